// The per-account business logic: makes requests by type, runs them against the counter and
// keeps the account's cached lists. Operations in the system's slot order.
#pragma once

#include "platform/wintypes.h"
#include "trading/IAccountAnswers.h"
#include "trading/IAccountRequests.h"
#include "trading/IBaseParam.h"
#include "trading/IInterface.h"
#include "trading/IStockAnswers.h"

#include <cstdint>

namespace trading {

class IAccount;

class IBusinessLogic : public virtual IInterface {
public:
    virtual void SetAccount(IAccount* account) = 0;
    virtual int Send(ICommQuery* query) = 0;
    virtual int QueryStockAccount(ICommQuery* query) = 0;
    virtual int SendQuery(ICommQuery* query) = 0;
    virtual IBaseParam* CreateReqByType(int type) = 0;
    // Slot 5 repeats slot 1.
    virtual int SendAgain(ICommQuery* query) = 0;
    virtual int QueryBank(IReqQueryBank* query) = 0;
    virtual int BankTransfer(IReqBankStockTransfer* request) = 0;
    virtual int ChangePassword(IReqChangePassword* request) = 0;
    virtual int QueryUserInfo(IReqQueryUserInfo* query) = 0;
    virtual int ModifyUserInfo(IReqModifyUserInfo* request) = 0;
    virtual void RemoveNotifyWindow(HWND window) = 0;
    virtual void RemoveNotifyCallback(INotifyCallback* callback) = 0;
    virtual int StartOneShotTimer() = 0;
    virtual IDataList* CreateList() = 0;
    virtual void SplitAmountByAccounts(IStockAccountList* accounts, int64_t total, int unit,
                                       int divisor, int mode, const char* capacityKey,
                                       uint8_t fillRemainder) = 0;

protected:
    ~IBusinessLogic() = default;
};

} // namespace trading
