// Trade data managers: one current list of one data kind of an account (capital, holdings,
// entrusts, deals, contracts, direct orders, stock accounts), refreshed by a paged query. Pages
// of a fixed size are asked one after the other until a short one comes; the gathered rows then
// take the place of the current list's rows and the account's trade data core is told.
//
// Managers are made by the creators of a process-wide registry, keyed by request type, and a
// kind table that maps each data-kind bit to its request type.
#pragma once

#include "trading/IInterface.h"
#include "trading/IStockEntrustMng.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace trading {

class IAccount;
class IBaseParam;
class IBusinessLogic;
class ICommQuery;
class IDataList;
class ITradeDataCore;

// Receives the answer of an asynchronous request: the parameter registered with the request
// (0 unless set) and the answered request.
class IQvNotify {
public:
    virtual int OnQvNotify(int parameter, IBaseParam* request) = 0;

protected:
    ~IQvNotify() = default;
};

class CTradeDataMng : public IQvNotify, public INotifyCallback {
public:
    enum State { New = 0, Querying = 1, Complete = 2, Failed = 3 };
    static constexpr unsigned kStaleQueryMs = 30000; // a page unanswered this long has failed
    static constexpr int kDefaultPageSize = 1000;

    // A plain manager: refreshed once a second, no list until the first complete result.
    CTradeDataMng(int requestType, unsigned kind);
    // The manager takes the starting list's reference (null: none until the first refresh).
    CTradeDataMng(int requestType, unsigned kind, unsigned refreshIntervalMs, IDataList* startList);
    virtual ~CTradeDataMng();
    CTradeDataMng(const CTradeDataMng&) = delete;
    CTradeDataMng& operator=(const CTradeDataMng&) = delete;

    int OnQvNotify(int parameter, IBaseParam* request) override;
    // Starts a refresh unless one is running or the last one completed too recently; 1 when
    // nothing was started. A synchronous refresh asks every page before it returns. With
    // kRefreshAfterChange the interval does not hold it back, and one running is followed by
    // another (its answer may predate the change).
    virtual int Refresh(int synchronous);

    // Set by the data core; the query request is owned from here on.
    void bind(IAccount* account, ITradeDataCore* listener, IBusinessLogic* logic, ICommQuery* query);
    void setPageSize(int size);
    int pageSize() const { return m_pageSize; }
    void setRefreshInterval(unsigned milliseconds);

    IDataList* list() const;
    int state() const;
    unsigned kind() const { return m_kind; }
    int requestType() const { return m_requestType; }
    unsigned refreshInterval() const;
    int64_t lastCompletionTime() const;

    // The connection's notice of an answer: the value is the answered request.
    int OnNotify(int parameter, LPARAM value) override;

protected:
    int Query(int synchronous, const std::string& position);
    int Collect(IDataList* page, int synchronous);
    void forgetCollecting();

    IBusinessLogic* logic() const { return m_logic; }
    ITradeDataCore* listener() const { return m_listener; }
    // The manager's lock: state, lists and the count of answers still on their way. Lock
    // order: a list's lock before a manager's lock. The manager's lock is never held while a
    // list's lock is taken or anything outside the manager is called (the current list's rows
    // are replaced under the list's lock alone); listeners told with a list locked may ask the
    // core for its lists, which takes the managers' locks.
    mutable std::recursive_mutex m_lock;
    IDataList* m_list = nullptr; // the current list, owned reference
    int m_pending = 0;           // asynchronous requests sent whose answer has not come

private:
    unsigned m_refreshInterval;
    unsigned m_kind;
    int m_requestType;
    IBusinessLogic* m_logic = nullptr;
    IAccount* m_account = nullptr;
    int64_t m_lastCompletionTime = 0;
    uint64_t m_lastCompletionTick = 0;
    uint64_t m_lastSendTick = 0;
    ICommQuery* m_query = nullptr;
    IDataList* m_collecting = nullptr;
    int m_pageSize = kDefaultPageSize;
    uint64_t m_completions = 0; // refreshes completed; the newest one's rows are the list's
    std::string m_nextPosition; // where the next page starts: the last row's paging position
    int m_state = New;
    bool m_askAgain = false; // a change came while a refresh was under way
    ITradeDataCore* m_listener = nullptr;
};

// The manager of capital, holdings, deals: a typed empty list at the start.
class CTradeStockFundMng final : public CTradeDataMng {
public:
    CTradeStockFundMng(int requestType, unsigned kind);
};
class CTradeStockHoldMng final : public CTradeDataMng {
public:
    CTradeStockHoldMng(int requestType, unsigned kind);
};
class CTradeStockDealMng final : public CTradeDataMng {
public:
    CTradeStockDealMng(int requestType, unsigned kind);
};
// The main query of the direct orders: no list at the start, refreshed again at once.
class CTradeOrlixMainQueryMng final : public CTradeDataMng {
public:
    CTradeOrlixMainQueryMng(int requestType, unsigned kind);
};
// The stock accounts of the direct orders: refreshed at most once a minute.
class CTradeOrlixWorkFlowMng final : public CTradeDataMng {
public:
    CTradeOrlixWorkFlowMng(int requestType, unsigned kind);
};

// The entrust manager also finds single orders by query and merges them into its list.
class CTradeStockEntrustMng final : public CTradeDataMng, public IStockEntrustMng {
public:
    CTradeStockEntrustMng(int requestType, unsigned kind);

    int Refresh(int synchronous) override { return CTradeDataMng::Refresh(synchronous); }
    int LocateOrder(const LocateOrderInfo& order) override;
    int LocateOrderKind2(const LocateOrderInfo& order) override;
    int OnQvNotify(int parameter, IBaseParam* request) override;

private:
    int locate(int parameter, const LocateOrderInfo& order);
    void merge(IBaseParam* request);
};

// The registry of manager creators.
class CTrdadeDataMngCreatorBase {
public:
    CTrdadeDataMngCreatorBase(int requestType, unsigned kind);
    virtual ~CTrdadeDataMngCreatorBase();
    CTrdadeDataMngCreatorBase(const CTrdadeDataMngCreatorBase&) = delete;
    CTrdadeDataMngCreatorBase& operator=(const CTrdadeDataMngCreatorBase&) = delete;
    virtual CTradeDataMng* Create() = 0;

protected:
    int m_requestType;
    unsigned m_kind;
};

template <class Manager> class CTrdadeDataMngCreator final : public CTrdadeDataMngCreatorBase {
public:
    using CTrdadeDataMngCreatorBase::CTrdadeDataMngCreatorBase;
    CTradeDataMng* Create() override { return new Manager(m_requestType, m_kind); }
};

// The request type of a data kind (0 when the kind has none) and a new manager of that kind
// (null when there is no creator).
int tradeDataRequestType(unsigned kind);
CTradeDataMng* createTradeDataMng(unsigned kind);

} // namespace trading
