#include "engine/Account.h"

#include "config/IMxCommunication.h"
#include "config/IMxInterfaceMng.h"

#include "engine/Interface.h"
#include "engine/OrderdeskObj.h"
#include "engine/ServiceLookup.h"
#include "engine/TradeBizEngine.h"
#include "engine/TradeDataCore.h"
#include "engine/TradeLog.h"
#include "engine/TradeTexts.h"
#include "engine/TradingSettings.h"
#include "engine/Trading.h"
#include "programmes/BasketTradeMng.h"
#include "programmes/CombineTradeMng.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"
#include "trading/IMxDSEngine.h"
#include "trading/ITradeConfigObj.h"
#include "trading/ITrading.h"
#include "trading/IUiThreadCall.h"
#include "trading/OrderdeskIds.h"
#include "journaler/MxLogger.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace trading {
namespace {

std::mutex g_servicesLock;
const AccountServices* g_services = nullptr;
std::atomic<int> g_waitMs{30000};
std::atomic<int> g_closeWaitMs{100};

AccountServices lookUpServices()
{
    {
        std::lock_guard<std::mutex> guard(g_servicesLock);
        if (g_services)
            return *g_services;
    }
    AccountServices found;
    void* config = lookUpService(kTradeConfigServiceId);
    found.tradeConfig = static_cast<ITradeConfigObj*>(config ? config : lookUpService(kTradeConfigStandInServiceId));
    found.channelManager = static_cast<IChannelManager*>(lookUpService(kChannelManagerServiceId));
    found.channels = static_cast<IChannels*>(lookUpService(kChannelsServiceId));
    found.engine = static_cast<IMxDSEngine*>(lookUpService(kDataSourceEngineServiceId));
    if (auto* quoteConfig = static_cast<IMxInterfaceMng*>(lookUpService(prefstore::kQuoteConfigServiceId)))
        found.communication = quoteConfig->GetCommunication();
    return found;
}

// Whether the calling thread is the UI thread (also when there is no hand-off window to reach
// one through).
bool onUiThread()
{
    COrderdeskObj* service = COrderdeskObj::instance();
    return !service || service->onUiThread();
}

} // namespace

// A failed manual reconnect's box, shown on the UI thread, where the client's skin and the
// host's hooks for shown dialogs are (a box of the reconnect thread's own keeps the platform's
// look), while the reconnect thread waits for it to be closed as it waited for a box of its
// own. The UI thread cannot show it while it waits for that very thread (CAccount::Close,
// WaitReconnectThread), nor after its hand-off window went: while the reconnect thread is waited
// for, a box not yet begun goes back to it, and it shows the box itself as before; one on the
// screen already is no longer waited for.
class ReconnectBox final : public CInterface, public IUiThreadCall {
public:
    ReconnectBox(std::string text, std::string caption) : m_text(std::move(text)), m_caption(std::move(caption)) {}
    void Cancel() override { giveBack(); }
    void Run() override
    {
        bool show = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            show = m_state == State::Waiting;
            if (show)
                m_state = State::Shown;
        }
        if (show) {
            MessageBox(nullptr, m_text.c_str(), m_caption.c_str(), MB_OK);
            std::lock_guard<std::mutex> guard(m_lock);
            m_state = State::Closed;
            m_changed.notify_all();
        }
        Release();
    }
    // The UI thread will not run the box soon (it waits for the reconnect thread).
    void giveBack()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_state == State::Waiting)
            m_state = State::GivenBack;
        else if (m_state == State::Shown)
            m_state = State::LeftShown;
        m_changed.notify_all();
    }
    // On the reconnect thread: waits until the box was closed, given back or left on the screen;
    // true when it came back to be shown by the caller.
    bool cameBack()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_state != State::Waiting && m_state != State::Shown; });
        return m_state == State::GivenBack;
    }
    const std::string& text() const { return m_text; }
    const std::string& caption() const { return m_caption; }

private:
    enum class State { Waiting, Shown, Closed, GivenBack, LeftShown };
    const std::string m_text, m_caption;
    std::mutex m_lock;
    std::condition_variable m_changed;
    State m_state = State::Waiting;
};

namespace {

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void copyField(char (&field)[256], const std::string& value)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, value.data(), std::min<size_t>(value.size(), 255));
}

} // namespace

void wipeSecret(std::string& text)
{
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

void CAccount::setServices(const AccountServices* services)
{
    std::lock_guard<std::mutex> guard(g_servicesLock);
    g_services = services;
}

void CAccount::setReconnectWaits(int waitMs, int closeMs)
{
    g_waitMs.store(waitMs);
    g_closeWaitMs.store(closeMs);
}

CAccount::CAccount() : m_services(lookUpServices()) {}

CAccount::~CAccount()
{
    joinReconnectThread(g_closeWaitMs.load());
    delete m_basketTradeMng;
    if (m_combineTradeMng)
        m_combineTradeMng->Destroy();
    if (m_ownsConnection && m_handle && m_services.channelManager)
        m_services.channelManager->Close(m_handle);
    if (m_tradeDataCore)
        m_tradeDataCore->Release();
    if (m_accountConfig)
        m_accountConfig->Release();
    wipeSecrets();
}

IBasketTradeMng* CAccount::GetBasketTradeMng()
{
    if (!m_basketTradeMng) {
        auto* made = new CBasketTradeMng(CBasketTradeMng::servicesOf(this));
        made->Init();
        m_basketTradeMng = made;
    }
    return m_basketTradeMng;
}

ICombineTradeMng* CAccount::GetCombineTradeMng()
{
    if (!m_combineTradeMng) {
        auto* made = new CCombineTradeMng(CCombineTradeMng::servicesOf(this));
        made->Init();
        m_combineTradeMng = made;
    }
    return m_combineTradeMng;
}

int CAccount::Release()
{
    delete this;
    return 0;
}

void CAccount::wipeSecrets()
{
    wipeSecret(m_password);
    wipeSecret(m_commPassword);
    for (StringMap* map : {&m_accountData, &m_loginParams})
        for (auto& [name, value] : *map)
            wipeSecret(value);
    m_accountData.clear();
    m_loginParams.clear();
}

void CAccount::SetPassword(const char* value)
{
    wipeSecret(m_password);
    m_password = text(value);
}

void CAccount::SetCommPassword(const char* value)
{
    wipeSecret(m_commPassword);
    m_commPassword = text(value);
}

void CAccount::joinReconnectThread(int waitMs)
{
    std::unique_lock<std::mutex> guard(m_threadLock);
    if (!m_reconnectThread.joinable())
        return;
    // While the thread is waited for, it shows its box itself (ReconnectBox): the waiting
    // thread may be the UI thread, which then runs no message, and a box handed to the UI thread
    // just before is taken back.
    ++m_threadWaiters;
    if (m_boxOnUiThread)
        m_boxOnUiThread->giveBack();
    if (!m_threadDone.wait_for(guard, std::chrono::milliseconds(waitMs), [this] { return !m_reconnectRunning; })) {
        // A thread cannot be killed safely: it is told to stop and joined; its one login is
        // bounded by the channel's own time-outs.
        m_stopFlag = 1;
        TRADE_LOG_AS(10000, "CAccount::WaitReconnectThread", "%d reconnect still running after %d ms; joining",
                     static_cast<int>(m_id), waitMs);
    }
    std::thread thread = std::move(m_reconnectThread);
    guard.unlock();
    thread.join();
    guard.lock();
    --m_threadWaiters;
}

void CAccount::showFailureBox(const std::string& text, const std::string& caption)
{
    auto* box = new ReconnectBox(text, caption);
    bool handedOver = false;
    {
        std::lock_guard<std::mutex> guard(m_threadLock);
        COrderdeskObj* service = COrderdeskObj::instance();
        if (service && m_threadWaiters == 0 && !onUiThread()) {
            box->AddRef(); // the UI thread's, released by Run
            handedOver = service->postUiThreadCall(box);
            if (handedOver)
                m_boxOnUiThread = box;
            else
                box->Release();
        }
    }
    bool showHere = !handedOver;
    if (handedOver) {
        showHere = box->cameBack();
        std::lock_guard<std::mutex> guard(m_threadLock);
        m_boxOnUiThread = nullptr;
    }
    if (showHere)
        MessageBox(nullptr, box->text().c_str(), box->caption().c_str(), MB_OK);
    box->Release();
}

void CAccount::Close()
{
    joinReconnectThread(g_closeWaitMs.load());
    m_closing = true;
    // An answer being handed to a business object ends before the engine lets the call below
    // return; later ones see the flag and are dropped, so no answer reaches a freed object.
    IMxDSEngine* engine = m_services.engine ? m_services.engine
                                            : static_cast<IMxDSEngine*>(lookUpService(kDataSourceEngineServiceId));
    if (engine)
        engine->UnregisterSink(0);
    // The basket runs read holdings through the stock business released below, also from a
    // change of the trade data already posted to the UI thread: they let go of both first.
    if (auto* baskets = dynamic_cast<CBasketTradeMng*>(m_basketTradeMng))
        baskets->Detach();
    if (m_kind == 0)
        if (COrderdeskObj* service = COrderdeskObj::instance())
            if (CTradeBizEngine* engine = service->existingTradeBizEngine())
                engine->RemoveAccountBiz(this);
    // The connections are released once each: a self-deleting one whose answer came may be
    // deleting itself on the timer's thread right now, so each is held by a reference taken
    // under the list's lock, and its own reference is given up only where its self-delete has
    // not done so. One already going is left in the list: it removes itself there.
    std::vector<ITrading*> held, uncounted, going;
    {
        std::lock_guard<std::mutex> guard(m_tradingLock);
        for (ITrading* trading : m_tradings) {
            auto* counted = dynamic_cast<CInterface*>(trading);
            if (!counted)
                uncounted.push_back(trading);
            else if (counted->AddRefUnlessGone())
                held.push_back(trading);
            else
                going.push_back(trading);
        }
        m_tradings = going;
    }
    for (ITrading* trading : held) {
        if (auto* connection = dynamic_cast<CTrading*>(trading))
            connection->dropOwnReference();
        else
            trading->Release();
        trading->Release(); // the reference taken above
    }
    for (ITrading* trading : uncounted)
        trading->Release();
    // Those going reach this account from their destruction: it is waited for (a moment: they
    // are past their last reference), so that none reaches the account once it is released.
    if (!going.empty()) {
        std::unique_lock<std::mutex> guard(m_tradingLock);
        const bool left = m_tradingRemoved.wait_for(guard, std::chrono::seconds(2), [&] {
            return std::none_of(going.begin(), going.end(), [&](ITrading* trading) {
                return std::find(m_tradings.begin(), m_tradings.end(), trading) != m_tradings.end();
            });
        });
        if (!left)
            MXLOG_ERROR(tradeLogger(), "an account closed while %zu of its connections were still going",
                        going.size());
    }
    wipeSecret(m_password);
    wipeSecret(m_commPassword);
}

void CAccount::CloseConnections()
{
    std::lock_guard<std::mutex> guard(m_tradingLock);
    for (ITrading* trading : m_tradings)
        trading->CancelAsync();
}

void CAccount::WaitReconnectThread()
{
    joinReconnectThread(g_waitMs.load());
}

void CAccount::SetServerName(const char* name)
{
    std::string wanted = text(name);
    if (wanted == m_serverName)
        return;
    m_serverName = wanted;
    ITradeConfigObj* config = m_services.tradeConfig;
    if (!config)
        return;
    ITradeServerEntry* entry = config->GetServerEntry(m_serverName.c_str());
    if (!entry)
        return;
    if (ITradeConfigPairList* pairs = entry->GetEntries()) {
        for (int index = 0; index < pairs->GetCount(); ++index)
            if (ITradeConfigPair* pair = pairs->GetAt(index))
                m_loginParams[text(pair->GetName())] = text(pair->GetValue());
        pairs->Release();
    }
    m_cellType = entry->GetType();
    m_cellName = text(entry->GetDisplayName());
    m_cellNameZ = text(entry->GetSecondDisplayName());
    m_cellText3 = text(entry->GetAttribute("CellText3"));
    m_cellText4 = text(entry->GetAttribute("CellText4"));
    m_cellNumber = entry->GetHeaderNumber();
    m_branchNo = std::to_string(entry->GetBranchNumber());
    m_branchNo2 = m_branchNo;
    entry->Release();
}

void CAccount::SetIp(uint32_t address)
{
    if (address == m_ip)
        return;
    m_ip = address;
    // Network byte order: the first byte in memory is the address's first byte.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&m_ip);
    char station[16];
    std::snprintf(station, sizeof station, "%.3d%.3d%.3d%.3d", bytes[0], bytes[1], bytes[2], bytes[3]);
    m_stationText = station;
}

IAccountConfig* CAccount::GetAccountConfig()
{
    // Asked for once the login has named the fund account: settings of the server alone
    // kept before that would stand for the account's own for the rest of its life.
    if (!m_accountConfig && m_services.tradeConfig && !m_fundAccount.empty())
        m_accountConfig =
            m_services.tradeConfig->GetAccountConfig(m_serverName.c_str(), m_fundAccount.c_str());
    return m_accountConfig;
}

ITradeDataCore* CAccount::GetTradeDataCore()
{
    if (!m_tradeDataCore)
        m_tradeDataCore = new CTradeDataCore(this);
    return m_tradeDataCore;
}

int CAccount::GetServerKind()
{
    if (m_kind >= 1 && m_kind <= 11)
        return m_kind;
    switch (m_kind) {
    case 0: return 1000;
    case 12: return 14;
    case 13: return 15;
    case 14: return 16;
    case 15: return 17;
    case 16: return 9002;
    case 17: return 9001;
    case 18: case 19: case 20: return m_kind;
    default: return 0;
    }
}

int CAccount::Login(std::string& error, int reconnect, int force, const char* server)
{
    int64_t start = nowMs();
    TRADE_LOG_AS(5000, "CAccount::Login", "%s BEGIN:", ("AccountType:" + std::to_string(m_kind)).c_str());
    {
        std::lock_guard<std::mutex> guard(m_loginLock);
        if (m_loginBusy) {
            error = quoteTextOf(10499);
            TRADE_LOG_AS(5000, "CAccount::Login", "%s END:%d", "busy", static_cast<int>(nowMs() - start));
            return 0;
        }
        m_loginBusy = true;
    }
    struct Busy {
        CAccount* self;
        ~Busy()
        {
            std::lock_guard<std::mutex> guard(self->m_loginLock);
            self->m_loginBusy = false;
        }
    } busy{this};
    m_loginResult = 0;
    int result = 0;
    switch (m_kind) {
    case 0: result = LoginTrade(error, reconnect); break;
    case 1: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 13: case 14: case 15:
        result = LoginPacket(error, reconnect, force, server);
        break;
    case 2: result = LoginLevel2(error, reconnect, force, server); break;
    case 3: case 4: case 17: result = LoginComposer(error, reconnect, force, server); break;
    case 12: result = LoginHX(error, reconnect, force, server); break;
    case 19: case 20: result = LoginStarOrPush(error, reconnect, force, server); break;
    case 18: result = LoginChannel(error, force, server); break;
    default: break; // kind 16 and unknown kinds log in to nothing
    }
    TRADE_LOG_AS(5000, "CAccount::Login", "%s END:%d", ("AccountType:" + std::to_string(m_kind)).c_str(),
                 static_cast<int>(nowMs() - start));
    return result;
}

int CAccount::RetryLogin()
{
    ++m_loginRetries;
    if (m_loginRetries >= 6)
        return 0;
    std::string error;
    m_loginResult = Login(error, 0, 0, "");
    return m_loginResult;
}

int CAccount::SetForcedOffline(int flag)
{
    if (!m_services.channelManager || m_handle <= 0)
        return 0;
    m_forcedOffline = flag;
    if (flag)
        m_stopFlag = 1;
    if (COrderdeskObj* service = COrderdeskObj::instance()) {
        m_status = 5;
        service->PostNotify1026(static_cast<LPARAM>(m_id));
    }
    return 1;
}

int CAccount::SetConnectHandle(int handle)
{
    TRADE_LOG_AS(10000, "CAccount::SetConnectHandle", "%d-%d", m_kind, handle);
    m_handle = handle;
    m_connected = handle != 0 ? 1 : 0;
    return m_connected;
}

void CAccount::AddTrading(ITrading* trading)
{
    std::lock_guard<std::mutex> guard(m_tradingLock);
    if (trading && std::find(m_tradings.begin(), m_tradings.end(), trading) == m_tradings.end())
        m_tradings.push_back(trading);
}

void CAccount::RemoveTrading(ITrading* trading)
{
    std::lock_guard<std::mutex> guard(m_tradingLock);
    auto found = std::find(m_tradings.begin(), m_tradings.end(), trading);
    if (found != m_tradings.end()) {
        m_tradings.erase(found);
        m_tradingRemoved.notify_all();
    }
}

std::vector<ITrading*> CAccount::heldTradings()
{
    std::vector<ITrading*> held;
    std::lock_guard<std::mutex> guard(m_tradingLock);
    for (ITrading* trading : m_tradings) {
        // One already going removes itself from the list once this lock is free; it is left.
        auto* counted = dynamic_cast<CInterface*>(trading);
        if (counted && counted->AddRefUnlessGone())
            held.push_back(trading);
    }
    return held;
}

// The connections' notice locks are taken after the list's lock is let go: a request sent
// from inside an answer's notice holds its connection's notice lock and then takes the list's.
void CAccount::RemoveTradingNotifyWindow(HWND window)
{
    for (ITrading* trading : heldTradings()) {
        trading->RemoveWindow(window);
        trading->Release();
    }
}

void CAccount::RemoveTradingNotifyCallback(INotifyCallback* callback)
{
    for (ITrading* trading : heldTradings()) {
        trading->RemoveCallback(callback);
        trading->Release();
    }
}

void CAccount::StartReconnect()
{
    if (m_stopFlag)
        return;
    std::lock_guard<std::mutex> guard(m_threadLock);
    if (m_reconnectRunning)
        return;
    if (m_reconnectThread.joinable())
        m_reconnectThread.join(); // finished: only its handle is left
    m_reconnectRunning = true;
    m_reconnectThread = std::thread([this] {
        ReconnectProc(this);
        std::lock_guard<std::mutex> done(m_threadLock);
        m_reconnectRunning = false;
        m_threadDone.notify_all();
    });
}

int CAccount::Reconnect(const char* server)
{
    m_manualServer = text(server);
    m_manualReconnect = 1;
    m_stopFlag = 0;
    StartReconnect();
    return 1;
}

int CAccount::ReconnectProc(CAccount* account)
{
    if (!account)
        return 0;
    int64_t start = nowMs();
    std::string tag = "AccountType:" + std::to_string(account->m_kind);
    TRADE_LOG_AS(5000, "CAccount::ReconnectProc", "%s BEGIN:", tag.c_str());
    std::string error;
    int result = 0;
    if (account->m_manualReconnect) {
        int keptResult = account->m_loginResult, keptConnected = account->m_connected;
        std::string server = account->m_manualServer;
        result = account->Login(error, 1, 1, server.c_str());
        account->m_manualReconnect = 0;
        account->m_manualServer.clear();
        if (result) {
            account->m_loginResult = 1;
            account->m_connected = 1;
        } else {
            account->m_loginResult = keptResult;
            account->m_connected = keptConnected;
            std::string shown;
            if (error.empty()) {
                char line[512];
                std::snprintf(line, sizeof line, quoteTextOf(10443).c_str(), server.c_str());
                shown = line;
            } else {
                shown = server + error;
            }
            account->showFailureBox(shown, systemTextOf(10064));
        }
    } else {
        result = account->Login(error, 1, 0, "");
    }
    if (COrderdeskObj* service = COrderdeskObj::instance()) {
        account->m_status = result ? 3 : 4;
        service->PostNotify1026(static_cast<LPARAM>(account->m_id));
    }
    TRADE_LOG_AS(5000, "CAccount::ReconnectProc", "%s END:%d", tag.c_str(), static_cast<int>(nowMs() - start));
    return result;
}

std::string CAccount::GetDisplayName()
{
    std::string name = m_cellType == 5 && m_assetProp == "Z" ? m_cellNameZ : m_cellName;
    char text[512];
    std::snprintf(text, sizeof text, "%s-%s(%s)", name.c_str(), m_fundAccount.c_str(), m_clientName.c_str());
    return text;
}

void CAccount::SetRedirectTarget(const char* target)
{
    if (m_services.channelManager)
        m_services.channelManager->Redirect(target ? target : "");
}

int CAccount::Connect(int channelType, const char* server, void* credentials, int)
{
    if (!m_services.channelManager)
        return 0;
    int handle = m_services.channelManager->Connect(channelType, server ? server : "",
                                                    static_cast<const SslCredentials*>(credentials));
    if (handle)
        m_handle = handle;
    return handle;
}

int CAccount::GetSslCredentials(SslCredentials* record)
{
    if (!record)
        return 0;
    if (record->connectionType == 0)
        record->connectionType = 2; // the information connection type of this client
    int type = record->connectionType;
    if (type == 2 || type == 5 || type == 6) {
        std::string home = journaler::installFolder() + "/";
        copyField(record->caName, "mxca");
        copyField(record->certificateFile, home + "public/credentials/cert.pem");
        copyField(record->keyFile, home + "public/credentials/key.pem");
        copyField(record->keyPassPhrase, tradingSettings().keyPassPhrase);
    } else {
        copyField(record->caName, "");
        copyField(record->certificateFile, "");
        copyField(record->keyFile, "");
        copyField(record->keyPassPhrase, "");
    }
    return 1;
}

} // namespace trading
