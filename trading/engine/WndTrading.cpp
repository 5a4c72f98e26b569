#include "engine/WndTrading.h"

#include "business/BusinessLogic.h"
#include "engine/AccountMng.h"
#include "engine/OrderdeskObj.h"
#include "engine/TradeLog.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"
#include "trading/IBaseParam.h"
#include "trading/ITrading.h"
#include "trading/IUiThreadCall.h"

namespace trading {
namespace {

constexpr const char* kClassName = "AfxWnd140";
constexpr const char* kWindowName = "TradingWnd";
constexpr DWORD kStyle = 0x80;
constexpr UINT kTradingCallback = WM_USER + 1;
constexpr UINT kAccountStatus = WM_USER + 2;
constexpr UINT kEntrustAnswer = WM_USER + 3;
constexpr UINT kAccountChange = WM_USER + 4;
constexpr UINT kUiThreadCall = WM_USER + 6;

void entrustAnswer(WPARAM kind, IBaseParam* request)
{
    if ((kind != 1 && kind != 2) || !request)
        return;
    int64_t handle = request->GetInt64("biz_handle", 0);
    CBusinessLogic* logic = handle ? CBusinessLogic::findByHandle(handle) : nullptr;
    if (!logic) {
        // Nobody takes the answer over; it is not kept for ever.
        if (handle)
            MXLOG_INFO(tradeLogger(), "entrust answer for business logic %lld dropped: the "
                       "logic is gone", static_cast<long long>(handle));
        request->DestroySelf(1);
        return;
    }
    if (!logic->OnEntrustAnswer(static_cast<int>(kind), request))
        request->DestroySelf(1);
    logic->Release();
}

// The notices name the account by its id: one removed since the post is skipped.
void accountNotice(bool status, WPARAM wParam, LPARAM lParam)
{
    COrderdeskObj* service = COrderdeskObj::instance();
    auto* manager = service ? dynamic_cast<CAccountMng*>(service->GetAccountMng()) : nullptr;
    if (!manager)
        return;
    uint32_t id = static_cast<uint32_t>(status ? lParam : static_cast<LPARAM>(wParam));
    IAccount* account = manager->findById(id);
    if (status) {
        if (account)
            manager->CallAccountStatus(account);
    } else if (account || id == 0) {
        manager->NotifyAccountChange(account, static_cast<int>(lParam));
    }
}

} // namespace

CWndTrading::~CWndTrading()
{
    Close();
}

bool CWndTrading::Create()
{
    WNDCLASS existing;
    if (!GetClassInfo(nullptr, kClassName, &existing)) {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = kClassName;
        RegisterClass(&windowClass);
    }
    m_handle = CreateWindowEx(0, kClassName, kWindowName, kStyle, 0, 0, 0, 0, nullptr, nullptr,
                              nullptr, nullptr);
    if (!m_handle) {
        MXLOG_ERROR(tradeLogger(), "the hidden window \"%s\" could not be created; answers will "
                    "not reach the UI thread", kWindowName);
        return false;
    }
    // The class belongs to the class library; this window alone gets the trading handlers.
    SetWindowLongPtr(m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndTrading::procedure));
    return true;
}

void CWndTrading::Close()
{
    if (m_handle && IsWindow(m_handle))
        SendMessage(m_handle, WM_CLOSE, 0, 0);
    if (m_handle && IsWindow(m_handle))
        DestroyWindow(m_handle);
    m_handle = nullptr;
}

LRESULT CWndTrading::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kTradingCallback:
        if (auto* connection = reinterpret_cast<ITrading*>(lParam))
            connection->FireAsyncCallBack();
        return 1;
    case kAccountStatus:
    case kAccountChange:
        accountNotice(message == kAccountStatus, wParam, lParam);
        return 1;
    case kEntrustAnswer:
        entrustAnswer(wParam, reinterpret_cast<IBaseParam*>(lParam));
        return 1;
    case kUiThreadCall:
        if (auto* call = reinterpret_cast<IUiThreadCall*>(lParam))
            call->Run();
        return 1;
    default:
        return 0;
    }
}

LRESULT CALLBACK CWndTrading::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kTradingCallback:
    case kAccountStatus:
    case kEntrustAnswer:
    case kAccountChange:
    case kUiThreadCall:
        return handle(message, wParam, lParam);
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace trading
