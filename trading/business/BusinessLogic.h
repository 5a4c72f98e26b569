// CBusinessLogic: the base of every per-account business logic. It runs requests through
// trading connections (synchronously with a 30-second wait, or asynchronously with the answer
// handed to the request's window or object), keeps the account's bank, user information and
// stock account lists, and starts the logic's deferred work one second after login.
//
// Live logics are found by an opaque handle ("biz_handle" of the requests they place), looked
// up in a registry: a handle of a logic that is gone finds nothing.
#pragma once

#include "engine/Interface.h"
#include "trading/IBusinessLogic.h"
#include "trading/ITrading.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace trading {

class IAccount;
class IWithdrawAndEntrust;
class ITradeDataCore;
class IChannels;
class IMxDSEngine;

class CBusinessLogic : public CInterface, public virtual IBusinessLogic, public ITradingAsyncCallBack {
public:
    CBusinessLogic();
    ~CBusinessLogic() override;

    int AddRef() override;
    int Release() override;

    virtual int DoRequest(IBaseParam* request, int type, int query, ITrading* connection);
    virtual void AfterAnswer(ITrading* connection, IBaseParam* request);
    virtual IStockAccountList* GetStockAccountList();
    virtual void OnTimer();
    // Takes over an entrust answer the hand-off window brings back (message 1027, kind 1 stock,
    // 2 futures); false when this logic has no use for it (then the caller destroys it).
    virtual bool OnEntrustAnswer(int kind, IBaseParam* request);

    void SetAccount(IAccount* account) override;
    int Send(ICommQuery* query) override;
    int QueryStockAccount(ICommQuery* query) override;
    int SendQuery(ICommQuery* query) override;
    IBaseParam* CreateReqByType(int type) override;
    int SendAgain(ICommQuery* query) override;
    int QueryBank(IReqQueryBank* query) override;
    int BankTransfer(IReqBankStockTransfer* request) override;
    int ChangePassword(IReqChangePassword* request) override;
    int QueryUserInfo(IReqQueryUserInfo* query) override;
    int ModifyUserInfo(IReqModifyUserInfo* request) override;
    void RemoveNotifyWindow(HWND window) override;
    void RemoveNotifyCallback(INotifyCallback* callback) override;
    int StartOneShotTimer() override;
    IDataList* CreateList() override;
    void SplitAmountByAccounts(IStockAccountList* accounts, int64_t total, int unit, int divisor,
                               int mode, const char* capacityKey, uint8_t fillRemainder) override;

    void OnAsyncAnswer(ITrading* connection, int requestType) override;

    // The first pending withdraw-and-entrust item with that entrust number (exact match). The
    // items belong to the derived logics; the array holds them as records.
    IDataItem* FindWithdrawAndEntrust(const char* entrustNo);
    std::vector<IDataItem*>& withdrawAndEntrusts() { return m_withdrawAndEntrusts; }

    // How long withdraw-and-place-again waits for the confirmation, and 清仓 for the quotes of
    // positions that have none yet (10 s; shorter in tests).
    static void setConfirmWaitMs(int milliseconds);
    static int confirmWaitMs();

    // Called when the logic's account goes: its start timer will not run, and the account is
    // forgotten (the timer's reference may keep the logic a little longer than the account).
    void unbind();

    // The handle requests carry as "biz_handle" (decimal text), never 0.
    int64_t bizHandle() const { return m_handle; }
    // The live logic of a handle with a reference taken for the caller, or null.
    static CBusinessLogic* findByHandle(int64_t handle);

    // The services new connections use (the plug-in manager's when not set); for tests.
    static void setConnectionServices(IChannels* channels, IMxDSEngine* engine);
    // The data source engine set for tests, else the plug-in manager's.
    static IMxDSEngine* dataSourceEngine();

protected:
    IAccount* account() const { return m_account; }
    // Runs the request as DoRequest does; `answered` follows a success only while the request is
    // still the caller's, that is a synchronous one: an asynchronous request belongs to its
    // answer once sent (its receiver may have destroyed it already), so nothing reads it after.
    int DoRequestThen(IBaseParam* request, int type, int queryFlag, const std::function<void()>& answered);
    // Non-zero when the account's counter pushes its order events (its settings say so). A
    // logic made before the login named the fund account reads the settings once they exist.
    int autoPush();
    // Pumps the UI thread's queue until the predicate holds (none: until the deadline) or the
    // deadline passes; false on the deadline or a quit message (re-posted for the outer loop).
    // A thread timer wakes the wait at the deadline, so it blocks and never spins.
    static bool pumpUntil(int64_t deadlineMs, bool (*done)(void*), void* context, bool& quit);
    // Waits, dispatching messages, until the pending withdraw-and-entrust item of the entrust
    // number is confirmed ("handle" "1", set by its owner) or the confirm wait since start ends.
    bool waitForWithdrawal(const std::string& entrustNo, int64_t startMs, bool& quit);
    // The item leaves the pending array (it is the caller's; a later answer must not reach it).
    void forgetWithdrawAndEntrust(IDataItem* item);
    // The withdraw-and-entrust procedure. `withdraw` names the order on the request made of
    // withdrawType and sends it (-1: the request is not of the kind wanted); an asynchronous
    // item's order is placed on the answer. A synchronous item's order is placed only once the
    // withdrawal is confirmed and the item's delay passed: `place` fills and sends the request
    // made of orderType (-1 alike), and the item gets its message and the new order's number.
    int withdrawThenPlace(IWithdrawAndEntrust* item, int withdrawType, int orderType,
                          const std::function<int(IBaseParam*)>& withdraw,
                          const std::function<int(IBaseParam*)>& place);

private:
    void handOffOrderAnswer(int type, IBaseParam* request);
    static void CALLBACK oneShotTick(UINT timer, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    int query(ICommQuery* request, int type);
    int operation(IBaseParam* request, int type);

    IAccount* m_account = nullptr;
    IBankList* m_bankList = nullptr;
    IUserInfoList* m_userInfoList = nullptr;
    IStockAccountList* m_stockAccountList = nullptr;
    std::vector<IDataItem*> m_withdrawAndEntrusts;
    std::atomic<int> m_autoPush{0};
    std::atomic<bool> m_autoPushRead{false};
    ITradeDataCore* m_tradeDataCore = nullptr;
    std::atomic<UINT> m_timer{0};
    int64_t m_handle;
};

} // namespace trading
