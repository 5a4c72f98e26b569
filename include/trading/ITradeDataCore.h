// The trade data core of one account: the meeting point of the account's current lists
// (capital, holdings, entrusts, deals, futures lists, account lists) and the listeners that
// want them. Data kinds are bits of a 16-bit mask. Operations in the system's slot order.
#pragma once

#include "trading/IBusinessAnswers.h"
#include "trading/IInterface.h"
#include "trading/IStockAnswers.h"

#include <string>

namespace trading {

class IAccount;
class IDataList;
class IDataItem;
class IStockEntrustMng;

enum TradeDataKind : unsigned {
    kDataFund = 0x1,
    kDataStockHold = 0x2,
    kDataStockEntrust = 0x4,
    kDataStockDeal = 0x8,
    kDataExtra1 = 0x10,
    kDataExtra2 = 0x20,
    kDataFuturesFund = 0x40,
    kDataFuturesEntrust = 0x80,
    kDataFuturesHold = 0x100,
    kDataFuturesDeal = 0x200,
    kDataFuturesContract = 0x400,
    kDataDirectOrder = 0x1000,
    kDataStockAccount = 0x2000,
    kDataStockEntrust2 = 0x4000,
    kDataStockDeal2 = 0x8000,
};

// Refresh's value: 1 synchronous; with this bit the list is known to be behind the counter (an
// order was just placed), so it is asked also within the refresh interval, and once more when
// a refresh already under way ends.
constexpr int kRefreshAfterChange = 0x2;

class ITradeDataCallBack {
public:
    virtual unsigned GetDataKinds() = 0;
    virtual void OnDataList(IDataList* list, unsigned kind, IAccount* account) = 0;
    virtual void OnDataChange(IDataItem* row, int change, unsigned kind, IAccount* account) = 0;

protected:
    ~ITradeDataCallBack() = default;
};

class ITradeDataCore {
public:
    virtual void Release() = 0;
    virtual int AddCallBack(ITradeDataCallBack* listener) = 0;
    virtual int RemoveCallBack(ITradeDataCallBack* listener) = 0;
    virtual IFundList* GetFundList() = 0;
    virtual IStockHoldList* GetStockHoldList() = 0;
    virtual IStockEntrustList* GetStockEntrustList() = 0;
    virtual IStockEntrustMng* GetStockEntrustMng() = 0;
    virtual IStockDealList* GetStockDealList() = 0;
    virtual IDataList* GetExtraList1() = 0;
    virtual void SetExtraList1(IDataList* list) = 0;
    virtual IDataList* GetExtraList2() = 0;
    virtual void SetExtraList2(IDataList* list) = 0;
    virtual IDataList* GetFuturesFundList() = 0;
    virtual void SetFuturesFundList(IDataList* list) = 0;
    virtual IDataList* GetFuturesEntrustList() = 0;
    virtual void SetFuturesEntrustList(IDataList* list) = 0;
    virtual IDataList* GetFuturesHoldList() = 0;
    virtual void SetFuturesHoldList(IDataList* list) = 0;
    virtual IDataList* GetFuturesDealList() = 0;
    virtual void SetFuturesDealList(IDataList* list) = 0;
    virtual IFuturesContractInfoList* GetFuturesContractInfoList() = 0;
    virtual void DeliverAll(unsigned mask) = 0;
    virtual void NotifyChange(IDataItem* row, int change, unsigned kinds) = 0;
    virtual int Reserved23() = 0;
    virtual void Reserved24(int value) = 0;
    virtual IStockEntrustList* GetDirectOrderList() = 0;
    virtual int Refresh(unsigned kind, int value) = 0;
    virtual IStockAccountList* GetStockAccountQueryList() = 0;
    virtual IStockEntrustList* GetStockEntrustList2() = 0;
    virtual IStockDealList* GetStockDealList2() = 0;
    virtual IStockAccountList* GetStockAccountList() = 0;
    virtual void SetStockAccountList(IStockAccountList* list) = 0;
    virtual IDataList* GetFutuAccountList() = 0;
    virtual void SetFutuAccountList(IDataList* list) = 0;
    virtual IDataList* GetCreditAccountList() = 0;
    virtual void SetCreditAccountList(IDataList* list) = 0;
    virtual std::string& LookupAccountValue(std::string& out, const char* listName,
                                            const char* valueKey, const char* matchValue,
                                            const char* matchKey) = 0;
    virtual ~ITradeDataCore() = default;
    virtual void Deliver(unsigned mask, ITradeDataCallBack* listener) = 0;
    // A copy of a handed-in list (extra, futures kinds), taken under the list's lock: the
    // owners replace those lists on their threads. The caller releases it; null when the core
    // holds none of that kind (or the kind is not a handed-in one).
    virtual IDataList* CopyHeldList(unsigned kind) = 0;
};

} // namespace trading
