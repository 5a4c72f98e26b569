#include "business/BusinessLogic.h"

#include "business/RequestFactory.h"
#include "engine/DataList.h"
#include "engine/OrderdeskObj.h"
#include "engine/ServiceLookup.h"
#include "trading/OrderdeskIds.h"
#include "engine/TradeLog.h"
#include "engine/Trading.h"
#include "platform/mmsystem.h"
#include "trading/IAccount.h"
#include "trading/IFuturesRequests.h"
#include "trading/IStockRequests.h"
#include "trading/ITradeConfigObj.h"
#include "trading/ITradeDataCore.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace trading {
namespace {

constexpr int kSyncTimeoutSeconds = 30;
constexpr int kLoginRedirectType = 10003;
constexpr int kBatchEntrustType = 20603;
// The order types whose asynchronous answers also reach a push logic.
constexpr int kFuturesOrderType = 40000;
constexpr int kAutoPushOrderType = 20601;

std::recursive_mutex& registryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::map<int64_t, CBusinessLogic*>& registry()
{
    static std::map<int64_t, CBusinessLogic*> logics;
    return logics;
}

int64_t g_nextHandle = 1;
std::atomic<IChannels*> g_channels{nullptr};
std::atomic<IMxDSEngine*> g_engine{nullptr};

std::string number(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void copyAnswerValues(IDataItem* row, IReqParam* request, int type)
{
    request->SetEntrustNo(row->GetEntrustNo().c_str());
    request->SetSerialNo(row->GetSerialNo().c_str());
    request->SetReportNo(row->GetValue("report_no").c_str());
    request->SetEntrustTime(row->GetValue("entrust_time").c_str());
    if (type < 0)
        return;
    request->SetValue("direct_no", row->GetValue("direct_no").c_str());
    request->SetValue("scheme_no", row->GetValue("scheme_no").c_str());
    if (type == kBatchEntrustType)
        for (const char* key : {"entrust_result", "entrustno_result", "reportno_result",
                                "seatno_result", "entrusttime_result", "entrust_errinfo_str",
                                "batch_no", "success_num"})
            request->SetValue(key, row->GetValue(key).c_str());
}

} // namespace

CBusinessLogic::CBusinessLogic()
{
    std::lock_guard<std::recursive_mutex> guard(registryLock());
    m_handle = g_nextHandle++;
    registry()[m_handle] = this;
}

CBusinessLogic::~CBusinessLogic()
{
    {
        std::lock_guard<std::recursive_mutex> guard(registryLock());
        registry().erase(m_handle);
    }
    if (m_bankList)
        m_bankList->Release();
    if (m_userInfoList)
        m_userInfoList->Release();
    if (m_stockAccountList)
        m_stockAccountList->Release();
}

int CBusinessLogic::AddRef()
{
    return CInterface::AddRef();
}

int CBusinessLogic::Release()
{
    // Under the registry lock, so a lookup never finds a logic whose last reference is going.
    std::lock_guard<std::recursive_mutex> guard(registryLock());
    return CInterface::Release();
}

CBusinessLogic* CBusinessLogic::findByHandle(int64_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(registryLock());
    auto found = registry().find(handle);
    if (found == registry().end())
        return nullptr;
    found->second->AddRef();
    return found->second;
}

void CBusinessLogic::setConnectionServices(IChannels* channels, IMxDSEngine* engine)
{
    g_channels.store(channels);
    g_engine.store(engine);
}

IMxDSEngine* CBusinessLogic::dataSourceEngine()
{
    if (IMxDSEngine* engine = g_engine.load())
        return engine;
    return static_cast<IMxDSEngine*>(lookUpService(kDataSourceEngineServiceId));
}

bool CBusinessLogic::OnEntrustAnswer(int, IBaseParam*)
{
    return false;
}

int CBusinessLogic::DoRequest(IBaseParam* request, int type, int queryFlag, ITrading* connection)
{
    if (!request)
        return 0;
    ICommQuery* asQuery = queryFlag ? dynamic_cast<ICommQuery*>(request) : nullptr;
    IReqParam* asOperation = queryFlag ? nullptr : dynamic_cast<IReqParam*>(request);
    std::string errorCode, messageText;
    if (!connection) {
        auto* created = new CTrading(1, g_channels.load(), g_engine.load());
        connection = created;
        connection->Reset();
    }
    connection->SetReqType(type);
    connection->SetAccount(m_account);
    for (int index = 0; index < request->GetCount(); ++index) {
        std::string name, value;
        request->GetAt(index, name, value);
        connection->SetInnerValue(name.c_str(), value.c_str());
    }
    if (type == kLoginRedirectType)
        connection->SetReqValue("accept_redirect", "1");

    int result = 0;
    if (request->IsSynchronous()) {
        if (!connection->SyncSend(kSyncTimeoutSeconds)) {
            messageText = connection->GetLastErrorText();
        } else {
            result = 1;
            IDataList* list = connection->GetAnswerList();
            IDataItem* first = list ? list->GetAt(0) : nullptr;
            if (list && !first && asQuery) {
                asQuery->SetAnswerList(list); // the request owns the (empty) list now
            } else if (first) {
                int error = first->GetErrorNo();
                bool keepList = false;
                if (error == 0) {
                    if (asQuery) {
                        asQuery->SetAnswerList(list);
                        keepList = true;
                    } else if (asOperation) {
                        copyAnswerValues(first, asOperation, type);
                    }
                    if (!asQuery)
                        messageText = first->GetErrorInfo();
                } else {
                    result = 0;
                    messageText = first->GetErrorInfo();
                    std::string text;
                    if (type == kLoginRedirectType && error == 301 &&
                        connection->GetUnitText(text, "access_redirect") == "1" && m_account) {
                        m_account->SetRedirect(1);
                        std::string target;
                        m_account->SetRedirectTarget(connection->GetUnitText(target, "jyjr").c_str());
                    }
                }
                errorCode = number(error);
                if (!keepList)
                    connection->ReleaseAnswerList();
            } else if (list) {
                connection->ReleaseAnswerList(); // an operation answered without rows
            }
        }
        connection->Release();
    } else {
        // Once sent, the request belongs to the answer: it may come back on the engine's thread
        // (and reach its owner) before AsyncSend returns, so its texts are set first.
        request->SetErrorCode("");
        request->SetMessageText("");
        connection->SetRequest(request);
        connection->SetIsQuery(queryFlag);
        // The receiver is registered before the request leaves: a fast answer must find it.
        if (HWND window = request->GetNotifyWindow())
            connection->AddWindow(window, kAnswerNotifyKey, request->GetNotifyParam());
        else
            connection->AddCallback(request->GetNotifyObject(), kAnswerNotifyKey,
                                    request->GetNotifyParam());
        if (connection->AsyncSend(this, -1))
            return 1;
        {
            messageText = connection->GetLastErrorText();
            connection->RemoveWindowOfKey(request->GetNotifyWindow(), kAnswerNotifyKey);
            connection->RemoveCallbackOfKey(request->GetNotifyObject(), kAnswerNotifyKey);
            connection->SetRequest(nullptr);
            // Nothing was sent, so no answer will come to delete the connection.
            connection->CancelAsync();
            connection->Release();
        }
    }
    request->SetErrorCode(errorCode.c_str());
    request->SetMessageText(messageText.c_str());
    return result;
}

int CBusinessLogic::DoRequestThen(IBaseParam* request, int type, int queryFlag,
                                  const std::function<void()>& answered)
{
    if (!request)
        return 0;
    const bool synchronous = request->IsSynchronous();
    int result = DoRequest(request, type, queryFlag, nullptr);
    if (result && synchronous && answered)
        answered();
    return result;
}

void CBusinessLogic::OnAsyncAnswer(ITrading* connection, int)
{
    if (!connection)
        return;
    IBaseParam* request = connection->GetRequest();
    if (!request)
        return;
    int queryFlag = connection->GetIsQuery();
    request->SetResult(connection->GetAsyncResult());
    request->SetMessageText(connection->GetLastErrorText().c_str());
    IDataList* list = connection->GetAnswerList();
    IDataItem* first = list && list->GetCount() > 0 ? list->GetAt(0) : nullptr;
    if (queryFlag) {
        if (first && first->GetErrorNo() != 0) {
            request->SetResult(0);
            request->SetErrorCode(number(first->GetErrorNo()).c_str());
            request->SetMessageText(first->GetErrorInfo().c_str());
        }
        if (auto* asQuery = dynamic_cast<ICommQuery*>(request); asQuery && list) {
            asQuery->SetAnswerList(list);
        } else if (list) {
            connection->ReleaseAnswerList();
        }
    } else {
        auto* asOperation = dynamic_cast<IReqParam*>(request);
        if (first && asOperation) {
            request->SetErrorCode(number(first->GetErrorNo()).c_str());
            request->SetMessageText(first->GetErrorInfo().c_str());
            copyAnswerValues(first, asOperation, -1);
        }
        if (list)
            connection->ReleaseAnswerList(); // nobody else takes an operation's answer list
    }
    AfterAnswer(connection, request);
}

void CBusinessLogic::AfterAnswer(ITrading* connection, IBaseParam* request)
{
    if (!connection || !request)
        return;
    if (request->GetResult() != 0)
        handOffOrderAnswer(connection->GetReqType(), request);
    if (connection->Fire(kAnswerNotifyKey, reinterpret_cast<LPARAM>(request)) == 0)
        request->DestroySelf(1);
    connection->SetRequest(nullptr);
}

void CBusinessLogic::handOffOrderAnswer(int type, IBaseParam* request)
{
    // An answered futures order (40000) goes to the futures logic's order answer handling, an
    // answered order of an auto-push stock account (20601) to its auto-push logic, as a
    // synchronous order's answer does: a copy naming this logic reaches it through the hand-off
    // window on the UI thread, where the push lists are kept (a logic of another kind, or one
    // without a push logic, leaves the copy). The request itself stays its receiver's.
    COrderdeskObj* service = COrderdeskObj::instance();
    if (!service)
        return;
    IBaseParam* copy = nullptr;
    WPARAM kind = 0;
    if (type == kFuturesOrderType) {
        if (auto* order = dynamic_cast<IReqFuturesEntrust*>(request)) {
            copy = order->Clone();
            kind = 2;
        }
    } else if (type == kAutoPushOrderType) {
        if (auto* order = dynamic_cast<IReqStockEntrust*>(request)) {
            copy = order->Clone();
            kind = 1;
        }
    }
    if (!copy)
        return;
    copy->SetValue("biz_handle", std::to_string(bizHandle()).c_str());
    if (!service->postEntrustAnswer(kind, copy))
        copy->DestroySelf(1);
}

int CBusinessLogic::autoPush()
{
    if (!m_autoPushRead && m_account)
        if (IAccountConfig* settings = m_account->GetAccountConfig()) {
            m_autoPush = settings->GetAutoPushFlag();
            m_autoPushRead = true;
        }
    return m_autoPush;
}

IStockAccountList* CBusinessLogic::GetStockAccountList()
{
    return m_stockAccountList;
}

void CBusinessLogic::OnTimer() {}

void CBusinessLogic::SetAccount(IAccount* account)
{
    m_account = account;
    m_autoPush = 0;
    m_autoPushRead = false;
    if (!account)
        return;
    autoPush();
    m_tradeDataCore = account->GetTradeDataCore();
}

int CBusinessLogic::query(ICommQuery* request, int type)
{
    return DoRequest(request, type, 1, nullptr);
}

int CBusinessLogic::operation(IBaseParam* request, int type)
{
    return DoRequest(request, type, 0, nullptr);
}

int CBusinessLogic::Send(ICommQuery* request)
{
    return request ? query(request, request->GetReqType()) : 0;
}

int CBusinessLogic::SendAgain(ICommQuery* request)
{
    return Send(request);
}

int CBusinessLogic::SendQuery(ICommQuery* request)
{
    return Send(request);
}

IBaseParam* CBusinessLogic::CreateReqByType(int type)
{
    return trading::CreateReqByType(type);
}

int CBusinessLogic::QueryStockAccount(ICommQuery* request)
{
    if (!request)
        return 0;
    if (m_stockAccountList && request->IsSynchronous() && request->GetParam() == 0) {
        m_stockAccountList->AddRef();
        request->SetAnswerList(m_stockAccountList);
        return 1;
    }
    // An asynchronous request belongs to its answer once sent (its receiver may have destroyed
    // it already): only a synchronous answer is looked at here.
    const bool synchronous = request->IsSynchronous();
    int result = query(request, request->GetReqType());
    if (result && synchronous && request->GetAnswerList()) {
        if (auto* list = dynamic_cast<IStockAccountList*>(request->GetAnswerList())) {
            if (m_stockAccountList)
                m_stockAccountList->Release();
            list->AddRef();
            m_stockAccountList = list;
        }
    }
    return result;
}

int CBusinessLogic::QueryBank(IReqQueryBank* request)
{
    if (!request)
        return 0;
    if (m_bankList) {
        m_bankList->AddRef();
        request->SetAnswerList(m_bankList);
        return 1;
    }
    const bool synchronous = request->IsSynchronous();
    int result = query(request, 10100);
    if (!result)
        return 0;
    if (!synchronous)
        return result; // the answer goes to the request's receiver; nothing to keep yet
    auto* list = dynamic_cast<IBankList*>(request->GetAnswerList());
    if (!list)
        return 0;
    list->AddRef();
    m_bankList = list;
    return result;
}

int CBusinessLogic::BankTransfer(IReqBankStockTransfer* request)
{
    if (!request)
        return 0;
    return operation(request, request->GetValue("transfer_direction") == "3" ? 10102 : 10101);
}

int CBusinessLogic::ChangePassword(IReqChangePassword* request)
{
    return operation(request, m_account && m_account->GetCellType() == 1 ? 40111 : 10200);
}

int CBusinessLogic::QueryUserInfo(IReqQueryUserInfo* request)
{
    if (!request)
        return 0;
    if (m_userInfoList && request->GetParam() == 0) {
        m_userInfoList->AddRef();
        request->SetAnswerList(m_userInfoList);
        return 1;
    }
    if (m_userInfoList) {
        m_userInfoList->Release();
        m_userInfoList = nullptr;
    }
    const bool synchronous = request->IsSynchronous();
    int result = query(request, 10201);
    if (!synchronous)
        return result; // the answer goes to the request's receiver; nothing to keep yet
    auto* list = dynamic_cast<IUserInfoList*>(request->GetAnswerList());
    if (!list)
        return 0;
    list->AddRef();
    m_userInfoList = list;
    return result;
}

int CBusinessLogic::ModifyUserInfo(IReqModifyUserInfo* request)
{
    return operation(request, 10202);
}

void CBusinessLogic::RemoveNotifyWindow(HWND window)
{
    if (m_account)
        m_account->RemoveTradingNotifyWindow(window);
}

void CBusinessLogic::RemoveNotifyCallback(INotifyCallback* callback)
{
    if (m_account)
        m_account->RemoveTradingNotifyCallback(callback);
}

int CBusinessLogic::StartOneShotTimer()
{
    if (UINT previous = m_timer.exchange(0); previous && timeKillEvent(previous) == TIMERR_NOERROR)
        Release(); // the reference of the timer that will not run now
    // The timer holds a reference, so the logic outlives a timer that is due or running.
    AddRef();
    UINT id = timeSetEvent(1000, 100, &CBusinessLogic::oneShotTick, reinterpret_cast<DWORD_PTR>(this),
                           TIME_ONESHOT);
    if (id)
        m_timer.store(id);
    else
        Release();
    // An account with the optional data kind has its asset accounts refreshed as well.
    if (m_account && m_account->GetRoleType())
        if (ITradeDataCore* core = m_account->GetTradeDataCore())
            core->Refresh(kDataStockAccount, 1);
    return 1;
}

void CBusinessLogic::unbind()
{
    if (UINT previous = m_timer.exchange(0); previous && timeKillEvent(previous) == TIMERR_NOERROR)
        Release(); // the reference of the timer that will not run now
    m_account = nullptr;
    m_tradeDataCore = nullptr;
}

void CALLBACK CBusinessLogic::oneShotTick(UINT timer, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* logic = reinterpret_cast<CBusinessLogic*>(user);
    // A one-shot timer is gone once it fired, so whether it is still this logic's timer is
    // told by the id it holds (a restart or kill has replaced or cleared it). The id stays
    // until the tick has run: unbind, finding it, kills the timer, which waits for this
    // callback before the account is let go.
    if (logic->m_timer.load() == timer && logic->m_account && logic->m_account->GetLoginResult() != 0)
        logic->OnTimer();
    UINT expected = timer;
    logic->m_timer.compare_exchange_strong(expected, 0);
    logic->Release();
}

IDataList* CBusinessLogic::CreateList()
{
    return new CDataList();
}

IDataItem* CBusinessLogic::FindWithdrawAndEntrust(const char* entrustNo)
{
    if (!entrustNo)
        return nullptr;
    for (IDataItem* item : m_withdrawAndEntrusts)
        if (item && item->GetEntrustNo() == entrustNo)
            return item;
    return nullptr;
}

} // namespace trading
