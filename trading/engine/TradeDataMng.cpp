/*
 * Fetches the rows of one data kind page by page and keeps them as that kind's current list.
 * Static creators tie a kind bit to a request type and a manager class. Refresh decides whether to
 * ask, Query sends the page request, and Collect gathers pages until a short one completes the
 * list and the listener is told. Asynchronous answers arrive through OnQvNotify, synchronous ones
 * are read in Query. m_lock guards the shared state but is not held while a query is sent or a
 * listener is told. The entrust manager can also locate one order and merge the answer into its
 * list.
 */
#include "engine/TradeDataMng.h"

#include "business/StockAnswers.h"
#include "engine/TradeLog.h"
#include "trading/IAccount.h"
#include "trading/IBusinessLogic.h"
#include "trading/IDataItem.h"
#include "trading/ITradeDataCore.h"

#include <chrono>
#include <ctime>
#include <map>
#include <utility>
#include <vector>

namespace trading {
namespace {

constexpr int kLocateRequestType = 20105;
constexpr int kLocateByOrder = 1;
constexpr int kLocateKind2 = 2;

// Uses the steady clock, so setting the system time does not stretch or cut the intervals in
// Refresh. A stored tick of 0 means not yet set.
uint64_t tickNow()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct CreatorRegistry {
    std::mutex lock;
    std::map<int, CTrdadeDataMngCreatorBase*> creators; // request type -> creator
    std::map<unsigned, int> kinds;                      // kind bit -> request type
};

// Made on first use, so a creator constructed during static initialisation finds it ready in
// whatever order that runs. It is complete before the first creator is and so destroyed after it,
// which lets the creators' destructors still use it.
CreatorRegistry& registry()
{
    static CreatorRegistry instance;
    return instance;
}

// One creator per data kind for the life of the process.
const CTrdadeDataMngCreator<CTradeStockFundMng> g_fundCreator{20100, 0x1};
const CTrdadeDataMngCreator<CTradeStockHoldMng> g_holdCreator{20103, 0x2};
const CTrdadeDataMngCreator<CTradeStockEntrustMng> g_entrustCreator{20105, 0x4};
const CTrdadeDataMngCreator<CTradeStockDealMng> g_dealCreator{20107, 0x8};
const CTrdadeDataMngCreator<CTradeDataMng> g_contractCreator{40108, 0x400};
const CTrdadeDataMngCreator<CTradeOrlixMainQueryMng> g_directOrderCreator{60060, 0x1000};
const CTrdadeDataMngCreator<CTradeOrlixWorkFlowMng> g_stockAccountCreator{60061, 0x2000};
const CTrdadeDataMngCreator<CTradeStockEntrustMng> g_entrust2Creator{60093, 0x4000};
const CTrdadeDataMngCreator<CTradeDataMng> g_deal2Creator{60094, 0x8000};

} // namespace

CTrdadeDataMngCreatorBase::CTrdadeDataMngCreatorBase(int requestType, unsigned kind)
    : m_requestType(requestType), m_kind(kind)
{
    CreatorRegistry& table = registry();
    std::lock_guard<std::mutex> guard(table.lock);
    table.creators.emplace(requestType, this); // a type registered twice keeps its first
    table.kinds.emplace(kind, requestType);
}

CTrdadeDataMngCreatorBase::~CTrdadeDataMngCreatorBase()
{
    CreatorRegistry& table = registry();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.creators.find(m_requestType);
    // A second creator for the same type was never stored and must not remove the first one's
    // entry. The kind entry stays; createTradeDataMng then finds no creator and returns null.
    if (found != table.creators.end() && found->second == this)
        table.creators.erase(found);
}

int tradeDataRequestType(unsigned kind)
{
    CreatorRegistry& table = registry();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.kinds.find(kind);
    return found == table.kinds.end() ? 0 : found->second;
}

// Goes from kind to request type to creator, for example 0x4 to 20105 to CTradeStockEntrustMng.
// Create runs under the registry's lock, which is not recursive, so a manager's constructor must
// not call back into the registry.
CTradeDataMng* createTradeDataMng(unsigned kind)
{
    CreatorRegistry& table = registry();
    std::lock_guard<std::mutex> guard(table.lock);
    auto type = table.kinds.find(kind);
    if (type == table.kinds.end())
        return nullptr;
    auto creator = table.creators.find(type->second);
    return creator == table.creators.end() ? nullptr : creator->second->Create();
}

// Takes over the reference to startList and releases it in the destructor. With null, list() gives
// null until a first refresh completes.
CTradeDataMng::CTradeDataMng(int requestType, unsigned kind, unsigned refreshIntervalMs,
                             IDataList* startList)
    : m_list(startList), m_refreshInterval(refreshIntervalMs), m_kind(kind), m_requestType(requestType)
{
}

CTradeDataMng::CTradeDataMng(int requestType, unsigned kind)
    : CTradeDataMng(requestType, kind, 1000, nullptr)
{
}

CTradeDataMng::~CTradeDataMng()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    bool answersOnTheirWay = m_pending > 0;
    if (answersOnTheirWay && m_account)
        m_account->RemoveTradingNotifyCallback(this); // their connections destroy the requests
    if (m_query && !answersOnTheirWay)
        m_query->DestroySelf(0);
    forgetCollecting();
    if (m_list)
        m_list->Release();
}

// Of the four, only query is destroyed by the manager; the others are borrowed and must stay valid
// while it uses them.
void CTradeDataMng::bind(IAccount* account, ITradeDataCore* listener, IBusinessLogic* logic,
                         ICommQuery* query)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_account = account;
    m_listener = listener;
    m_logic = logic;
    m_query = query;
}

// The size is both what a query asks for and the mark of a full page in Collect, so values of 0 or
// less are ignored.
void CTradeDataMng::setPageSize(int size)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (size > 0)
        m_pageSize = size;
}

void CTradeDataMng::setRefreshInterval(unsigned milliseconds)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_refreshInterval = milliseconds;
}

unsigned CTradeDataMng::refreshInterval() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_refreshInterval;
}

IDataList* CTradeDataMng::list() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_list;
}

int CTradeDataMng::state() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_state;
}

int64_t CTradeDataMng::lastCompletionTime() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_lastCompletionTime;
}

void CTradeDataMng::forgetCollecting()
{
    if (m_collecting)
        m_collecting->Release();
    m_collecting = nullptr;
}

// Starts a refresh unless one is running or the last finished within m_refreshInterval; both cases
// return 1 without a query. Bit 0 of the argument asks for a synchronous query, and
// kRefreshAfterChange overrides the interval.
int CTradeDataMng::Refresh(int synchronous)
{
    const bool changed = (synchronous & kRefreshAfterChange) != 0;
    synchronous &= 1;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        uint64_t now = tickNow();
        // The tick is set again for each page sent, so this measures the wait for one answer, not
        // the length of the whole refresh.
        if (m_lastSendTick && now - m_lastSendTick > kStaleQueryMs) {
            m_state = Failed;
        } else if (m_state == Querying) {
            // The running query may have read its rows before the change, so Collect starts
            // another refresh once this one completes.
            m_askAgain = m_askAgain || changed;
            return 1;
        }
        // With an interval of 1000 and a completion at tick 5000, a plain call at 5600 sends
        // nothing; at 6000 the difference is no longer below 1000 and a query goes out.
        if (!changed && m_lastCompletionTick && now - m_lastCompletionTick < m_refreshInterval)
            return 1;
        forgetCollecting();
        m_state = Querying;
    }
    return Query(synchronous, std::string());
}

// Asks for the page that follows start, using the same query object for each page. An asynchronous
// call returns after one send and Collect calls it again for the next page; a synchronous one
// loops here.
int CTradeDataMng::Query(int synchronous, const std::string& start)
{
    std::string position = start;
    for (;;) {
        ICommQuery* query;
        IBusinessLogic* logic;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            m_lastSendTick = tickNow();
            query = m_query;
            logic = m_logic;
            if (!query || !logic) {
                m_state = Failed;
                return 0;
            }
            query->SetRequestNum(m_pageSize);
            query->SetPositionStr(position.c_str());
            if (!synchronous)
                ++m_pending; // counted before the send: the answer may come first
        }
        if (!synchronous) {
            query->SetNotifyObject(this);
            int result = logic->SendQuery(query);
            if (!result) {
                std::lock_guard<std::recursive_mutex> guard(m_lock);
                // A failed send brings no answer, so the count is taken back. Left standing, it
                // would make the destructor expect an answer and leave the query undestroyed.
                --m_pending;
                m_state = Failed;
                MXLOG_INFO(tradeLogger(), "trade data kind %u: page query not sent: %s", m_kind,
                               query->GetMessageText().c_str());
            }
            return result;
        }
        query->SetNotifyObject(nullptr);
        int result = logic->SendQuery(query);
        IDataList* page = query->GetAnswerList();
        query->SetAnswerList(nullptr); // the page is the manager's now
        if (!result || !page) {
            if (page)
                page->Release();
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            m_state = Failed;
            MXLOG_INFO(tradeLogger(), "trade data kind %u: page query failed: %s", m_kind,
                           query->GetMessageText().c_str());
            return 0;
        }
        int collected = Collect(page, synchronous);
        if (collected != 0 || !synchronous)
            return collected;
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        position = m_nextPosition;
    }
}

// Takes over the caller's reference to page. With a page size of 100 and 250 rows, two pages of
// 100 each ask for more and the one of 50 completes the refresh; exactly 200 rows are completed by
// an empty third page.
int CTradeDataMng::Collect(IDataList* page, int synchronous)
{
    int count = page->GetCount();
    std::string last;
    // Read before the rows move, since RemoveAll below empties the page. The next query starts
    // from the last row's position.
    if (count > 0)
        if (IDataItem* row = page->GetAt(count - 1))
            last = row->GetPositionStr();
    IDataList* target = nullptr;   // the current list whose rows the gathered ones replace
    IDataList* gathered = nullptr;
    uint64_t completion = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_state != Querying) { // a late page of a refresh given up
            page->Release();
            return 0;
        }
        if (m_collecting) {
            // The rows move to the gathering list; the emptied page goes.
            m_collecting->Append(page, 0);
            page->RemoveAll();
            page->Release();
        } else {
            m_collecting = page;
        }
        if (count >= m_pageSize) {
            if (last.empty() || last == m_nextPosition) {
                // Asking again from the same place would never end.
                m_state = Failed;
                forgetCollecting();
                MXLOG_INFO(tradeLogger(), "trade data kind %u: a full page without a new position", m_kind);
                return 0;
            }
            m_nextPosition = last;
        } else {
            m_state = Complete;
            m_lastCompletionTime = static_cast<int64_t>(std::time(nullptr));
            m_lastCompletionTick = tickNow();
            m_nextPosition.clear();
            // Numbers the completions so that the swap below can tell it was overtaken: if this is
            // 4 and another refresh reaches 5 before target is locked, 4 differs from
            // m_completions and these rows are dropped.
            completion = ++m_completions;
            if (m_list) {
                target = m_list;
                target->AddRef();
                gathered = m_collecting;
            } else {
                m_list = m_collecting;
            }
            m_collecting = nullptr;
        }
    }
    if (target) {
        // The current list object stays (readers may hold it); its rows are replaced under its
        // lock, without the manager's (see the lock order in the header), by the rows gathered,
        // whose owner it becomes. A later refresh that completed meanwhile has the newer rows.
        target->Lock();
        bool newest;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            newest = completion == m_completions;
        }
        if (newest) {
            target->DeleteAll();
            target->Append(gathered, 0);
            // The rows belong to target now, so gathered lets go of them before its Release below.
            gathered->RemoveAll();
        }
        target->Unlock();
        gathered->Release();
        target->Release();
    }
    if (count >= m_pageSize)
        return synchronous ? 0 : Query(0, m_nextPosition);
    // Told with no lock held, because the listener's side comes back for the list and runs code of
    // its own.
    if (m_listener)
        m_listener->DeliverAll(m_kind);
    bool again = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Taken and cleared in one step, so a single follow-up refresh serves however many changes
        // were reported during the query.
        std::swap(again, m_askAgain);
    }
    if (again)
        Refresh(kRefreshAfterChange);
    return 1;
}

// Receives the answer to a page query. The request is the manager's own m_query, so only the page
// is taken out of it; unlike a locate request it is not destroyed here.
int CTradeDataMng::OnQvNotify(int, IBaseParam* request)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_pending > 0)
            --m_pending;
    }
    auto* query = dynamic_cast<ICommQuery*>(request);
    IDataList* page = query ? query->GetAnswerList() : nullptr;
    if (query)
        query->SetAnswerList(nullptr);
    if (query && request->GetResult() != 0 && page) {
        Collect(page, 0);
        return 1;
    }
    if (page)
        page->Release();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // In another state the refresh is already over or given up, and a failed answer must not
    // change its outcome.
    if (m_state == Querying) {
        m_state = Failed; // the current list stays as it was; nobody is told
        forgetCollecting();
    }
    MXLOG_INFO(tradeLogger(), "trade data kind %u: page answer failed: %s", m_kind,
                   request ? request->GetMessageText().c_str() : "");
    return 1;
}

int CTradeDataMng::OnNotify(int parameter, LPARAM value)
{
    return OnQvNotify(parameter, reinterpret_cast<IBaseParam*>(value));
}

// Starts with a list object, so the kind has one to deliver before the first answer; refreshes
// then replace the rows inside it.
CTradeStockFundMng::CTradeStockFundMng(int requestType, unsigned kind)
    : CTradeDataMng(requestType, kind, 1000, new CFundList())
{
}

CTradeStockHoldMng::CTradeStockHoldMng(int requestType, unsigned kind)
    : CTradeDataMng(requestType, kind, 1000, new CStockHoldList())
{
}

CTradeStockDealMng::CTradeStockDealMng(int requestType, unsigned kind)
    : CTradeDataMng(requestType, kind, 1000, new CStockDealList())
{
}

// With interval 0 the age test in Refresh cannot hold, so a call sends a query unless one is still
// running.
CTradeOrlixMainQueryMng::CTradeOrlixMainQueryMng(int requestType, unsigned kind)
    : CTradeDataMng(requestType, kind, 0, nullptr)
{
}

CTradeOrlixWorkFlowMng::CTradeOrlixWorkFlowMng(int requestType, unsigned kind)
    : CTradeDataMng(requestType, kind, 60000, nullptr)
{
}

// Starts with a list, which merge needs to put located orders into even before a first refresh.
CTradeStockEntrustMng::CTradeStockEntrustMng(int requestType, unsigned kind)
    : CTradeDataMng(requestType, kind, 1000, new CStockEntrustList())
{
}

int CTradeStockEntrustMng::LocateOrder(const LocateOrderInfo& order)
{
    return locate(kLocateByOrder, order);
}

int CTradeStockEntrustMng::LocateOrderKind2(const LocateOrderInfo& order)
{
    return locate(kLocateKind2, order);
}

// Makes a new request for each locate, so it can run beside a page refresh, which uses m_query.
// The notify parameter lets OnQvNotify tell its answer from a page.
int CTradeStockEntrustMng::locate(int parameter, const LocateOrderInfo& order)
{
    IBusinessLogic* owner = logic();
    if (!owner)
        return 0;
    IBaseParam* made = owner->CreateReqByType(kLocateRequestType);
    auto* request = dynamic_cast<IReqQueryStockEntrust*>(made);
    if (!request) {
        if (made)
            made->DestroySelf(0);
        return 0;
    }
    request->SetNotifyObject(this);
    request->SetNotifyParam(parameter);
    request->SetReqType(kLocateRequestType);
    if (parameter == kLocateByOrder) {
        request->SetEntrustNo(order.entrustNo.c_str());
        request->SetExchangeType(order.exchangeType.c_str());
    } else {
        request->SetValue("query_kind", "2");
    }
    request->SetValue("locate_entrust_no", order.entrustNo.c_str());
    request->SetValue("trade_unit", order.tradeUnit.c_str());
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Counted before the send, as with a page query, so the destructor knows that an answer is
        // still due.
        ++m_pending;
    }
    int result = owner->SendQuery(request);
    if (!result) {
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            --m_pending;
        }
        MXLOG_INFO(tradeLogger(), "locate of order %s not sent: %s", order.entrustNo.c_str(),
                       request->GetMessageText().c_str());
        // An unsent request gets no answer, so it is destroyed here, after its message was logged.
        // Once sent, it is destroyed by OnQvNotify, possibly before SendQuery returns, and must
        // not be touched here.
        request->DestroySelf(1);
    }
    return result;
}

// Parameters 1 and 2 mark locate answers, so a page query must not carry either as its notify
// parameter.
int CTradeStockEntrustMng::OnQvNotify(int parameter, IBaseParam* request)
{
    if (parameter != kLocateByOrder && parameter != kLocateKind2)
        return CTradeDataMng::OnQvNotify(parameter, request);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_pending > 0)
            --m_pending;
    }
    if (request) {
        merge(request);
        request->DestroySelf(1); // with the answer rows left in it
    }
    return 1;
}

// Updates known orders in place, so pointers to those rows stay good, and moves new ones into the
// current list. Changes are collected under the list's lock and told after it is released. The
// answer list still belongs to the request and goes with it.
void CTradeStockEntrustMng::merge(IBaseParam* request)
{
    auto* query = dynamic_cast<ICommQuery*>(request);
    IDataList* answer = query ? query->GetAnswerList() : nullptr;
    if (!answer || request->GetResult() == 0) {
        MXLOG_INFO(tradeLogger(), "locate answer failed: %s", request->GetMessageText().c_str());
        return;
    }
    std::vector<std::pair<IDataItem*, int>> changes;
    IDataList* held = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        held = m_list;
        if (held)
            held->AddRef();
    }
    if (!held)
        return;
    {
        // Under the list's lock only (see the lock order in the header).
        auto* current = dynamic_cast<IStockEntrustList*>(held);
        if (!current) {
            held->Release();
            return;
        }
        current->Lock();
        for (int index = 0; index < answer->GetCount();) {
            auto* fresh = dynamic_cast<IStockEntrustItem*>(answer->GetAt(index));
            if (!fresh) {
                ++index;
                continue;
            }
            if (IStockEntrustItem* found = current->FindSameEntrust(fresh)) {
                fresh->CopyTo(found);
                // Change code 1 stands for an updated row, 0 below for an added one.
                changes.emplace_back(found, 1);
                ++index;
            } else {
                current->Add(fresh); // the row moves over, not copied
                // The index stays because the next row moves into the gap: with rows A, B, C and
                // only B new, C is at index 1 after the removal and is looked at next.
                answer->RemoveAt(index);
                changes.emplace_back(fresh, 0);
            }
        }
        current->Unlock();
    }
    held->Release();
    if (ITradeDataCore* core = listener())
        for (const auto& [row, change] : changes)
            core->NotifyChange(row, change, kind());
}

} // namespace trading
