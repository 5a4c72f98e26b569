#include "engine/OrderdeskObj.h"

#include "business/AccountAnswers.h"
#include "engine/AccountMng.h"
#include "engine/TradeBizEngine.h"
#include "trading/IBaseParam.h"
#include "config/IMxInterfaceMng.h"
#include "engine/PacketFilter.h"
#include "engine/ServiceLookup.h"
#include "engine/Trading.h"
#include "engine/WndTrading.h"
#include "engine/TradeLog.h"
#include "engine/WindowPost.h"
#include "programmes/TradeProgrammes.h"
#include "trading/IMxDSEngine.h"
#include "trading/ITradeConfigObj.h"
#include "trading/IUiThreadCall.h"
#include "trading/OrderdeskIds.h"
#include "platform/winuser.h"

namespace trading {
namespace {

std::atomic<COrderdeskObj*> g_instance{nullptr};

constexpr UINT kNotifyAccount = 1025;
constexpr UINT kNotifyAccountCallback = 1026;
constexpr UINT kNotifyAccountEvent = 1028;
constexpr UINT kNotifyEntrustAnswer = 1027;
constexpr UINT kUiThreadCallMessage = 1030;
constexpr int kPostAttempts = 10;

ITradeConfigObj* findTradeConfig()
{
    if (void* service = lookUpService(kTradeConfigServiceId))
        return static_cast<ITradeConfigObj*>(service);
    return static_cast<ITradeConfigObj*>(lookUpService(kTradeConfigStandInServiceId));
}

} // namespace

COrderdeskObj* COrderdeskObj::instance()
{
    return g_instance.load();
}

COrderdeskObj* COrderdeskObj::createInstance()
{
    COrderdeskObj* existing = g_instance.load();
    if (existing)
        return existing;
    auto* created = new COrderdeskObj();
    if (!g_instance.compare_exchange_strong(existing, created)) {
        delete created;
        return existing;
    }
    return created;
}

COrderdeskObj::COrderdeskObj()
{
    m_tradeConfig = findTradeConfig();
    m_wndTrading = std::make_unique<CWndTrading>();
    if (m_wndTrading->Create()) {
        installPlatformPoster();
        m_window.store(m_wndTrading->handle());
    }
    m_packetFilter = std::make_unique<CTradePacketFilter>(new CORLIXPacketFilterStrategy());
    m_accountMng = new CAccountMng();
    if (!m_tradeConfig)
        MXLOG_INFO(tradeLogger(),
                   "trade configuration service %s is missing; trade settings "
                   "are skipped",
                   kTradeConfigServiceId);
}

COrderdeskObj::~COrderdeskObj()
{
    if (m_accountMng) {
        m_accountMng->CloseAll();
        m_accountMng->Release();
        m_accountMng = nullptr;
    }
    COrderdeskObj* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

void COrderdeskObj::Destroy()
{
    // Nothing new starts, the accounts close and only then the business objects go: a request
    // in flight keeps a bare pointer to its business object, and an answer reaches it only
    // while its account is open (Close waits for one being handed over). Released before the
    // accounts closed, a business object could still be called with an answer once freed.
    m_stopping.store(1);
    if (m_bizEngine)
        m_bizEngine->SetClosing(1);
    Shutdown();
    Stop();
    if (m_infoCenter) {
        m_infoCenter->Release();
        m_infoCenter = nullptr;
    }
    delete this;
}

void COrderdeskObj::Shutdown()
{
    if (m_accountMng)
        m_accountMng->CloseAll();
    m_profitMonitor.reset();
    m_window.store(nullptr);
    if (m_wndTrading) {
        m_wndTrading->Close();
        m_wndTrading.reset();
    }
    if (m_analogAccounts) {
        // Released once and forgotten, so a second shut-down cannot release it again.
        m_analogAccounts->Release();
        m_analogAccounts = nullptr;
    }
    delete m_excelFile;
    m_excelFile = nullptr;
    m_excelRW.store(nullptr);
}

void COrderdeskObj::Stop()
{
    m_stopping.store(1);
    if (m_bizEngine) {
        m_bizEngine->SetClosing(1);
        CTradeBizEngine* engine = m_bizEngine;
        m_bizEngine = nullptr;
        engine->Release();
    }
}

void COrderdeskObj::OnFrameClosing()
{
    // As in Destroy: the requests in flight take no answer any more before the business
    // objects they would hand it to are released.
    m_stopping.store(1);
    if (m_bizEngine)
        m_bizEngine->SetClosing(1);
    if (m_accountMng)
        m_accountMng->CloseConnections();
    Stop();
    if (m_accountMng)
        m_accountMng->StopChannels();
}

bool COrderdeskObj::postUiThreadCall(IUiThreadCall* call)
{
    HWND window = m_window.load();
    if (!window || stopping() || !call)
        return false;
    for (int attempt = 0; attempt < kPostAttempts; ++attempt)
        if (postToWindow(window, kUiThreadCallMessage, 0, reinterpret_cast<LPARAM>(call)))
            return true;
    return false;
}

bool COrderdeskObj::onUiThread() const
{
    HWND window = m_window.load();
    return !window || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

bool COrderdeskObj::postEntrustAnswer(WPARAM kind, IBaseParam* request)
{
    HWND window = m_window.load();
    if (!window || stopping() || !request)
        return false;
    for (int attempt = 0; attempt < kPostAttempts; ++attempt)
        if (postToWindow(window, kNotifyEntrustAnswer, kind, reinterpret_cast<LPARAM>(request)))
            return true;
    return false;
}

HWND COrderdeskObj::mainWindow() const
{
    return nullptr; // message boxes of the engine are owned by the desktop until the host hands its frame
}

IAccountMng* COrderdeskObj::GetAccountMng()
{
    return m_accountMng;
}

IReqHeart* COrderdeskObj::CreateTrading()
{
    auto* heart = new CReqHeart();
    heart->setSelfDelete(1);
    return heart;
}

int COrderdeskObj::QueryTradeConfig(int value)
{
    return m_tradeConfig ? m_tradeConfig->QueryValue(value) : 0;
}

void COrderdeskObj::post(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = m_window.load();
    if (!window || stopping())
        return;
    for (int attempt = 0; attempt < kPostAttempts; ++attempt)
        if (postToWindow(window, message, wParam, lParam))
            return;
}

void COrderdeskObj::PostNotify1025(LPARAM lParam)
{
    post(kNotifyAccount, 0, lParam);
}

void COrderdeskObj::PostNotify1026(LPARAM lParam)
{
    post(kNotifyAccountCallback, 0, lParam);
}

void COrderdeskObj::PostNotify1026Again(LPARAM lParam)
{
    PostNotify1026(lParam);
}

void COrderdeskObj::PostNotify1028(WPARAM wParam, LPARAM lParam)
{
    post(kNotifyAccountEvent, wParam, lParam);
}

int COrderdeskObj::SetSharedValue(int value)
{
    return m_sharedValue = value;
}

int COrderdeskObj::GetSharedValue()
{
    return m_sharedValue;
}

ExcelRWFile* COrderdeskObj::SetExcelRW(ExcelRWFile* readerWriter)
{
    m_excelRW.store(readerWriter);
    return readerWriter;
}

ExcelRWFile* COrderdeskObj::GetExcelRW()
{
    if (ExcelRWFile* registered = m_excelRW.load())
        return registered;
    delete m_excelFile;
    m_excelFile = new ExcelRWFile();
    // It registers itself through the service found by id; when that lookup reaches another
    // object (or none), this one still answers with what it made.
    if (!m_excelRW.load())
        m_excelRW.store(m_excelFile);
    return m_excelRW.load();
}

CTradeBizEngine* COrderdeskObj::GetTradeBizEngine()
{
    if (!m_bizEngine && !stopping())
        m_bizEngine = new CTradeBizEngine();
    return m_bizEngine;
}

CTradeArbitrageData* COrderdeskObj::CreateArbitrageData()
{
    return new CTradeArbitrageData();
}

CSqlite3QueryData* COrderdeskObj::CreateSqliteQueryData()
{
    return new CSqlite3QueryData();
}

IAnalogAccountList* COrderdeskObj::GetAnalogAccountList()
{
    if (!m_analogAccounts)
        m_analogAccounts = new CAnalogAccountList();
    return m_analogAccounts;
}

IInfoCenter* COrderdeskObj::GetInfoCenter()
{
    if (!m_infoCenter)
        m_infoCenter = new CInfoCenter();
    return m_infoCenter;
}

ITradeProfitMonitor* COrderdeskObj::GetProfitMonitor()
{
    if (!m_profitMonitor) {
        m_profitMonitor = std::make_unique<CTradeProfitMonitor>();
        auto* engine = static_cast<IMxDSEngine*>(lookUpService(kDataSourceEngineServiceId));
        IMxQuoteSys* section = nullptr;
        if (auto* quoteConfig =
                static_cast<IMxInterfaceMng*>(lookUpService(prefstore::kQuoteConfigServiceId)))
            section = quoteConfig->GetQuoteSys();
        m_profitMonitor->Initialize(engine, section);
    }
    return m_profitMonitor.get();
}

ILoadExcel* COrderdeskObj::GetLoadExcel()
{
    return GetExcelRW();
}

CTradePacketFilter* COrderdeskObj::GetPacketFilter()
{
    return m_packetFilter.get();
}

} // namespace trading
