// Trade data managers against the counter peer: paged refreshes, their intervals, failed and
// dropped pages, asynchronous refreshes and single orders located and merged.
#include "AccountFixture.h"
#include "engine/TradeBizEngine.h"
#include "engine/TradeDataCore.h"
#include "engine/TradeDataMng.h"
#include "trading/IStockAnswers.h"
#include "trading/IStockEntrustMng.h"
#include "trading/ITradeDataCore.h"

#include "platform/headless.h"

#include <thread>

namespace trading {
namespace {

// A listener that records what the core tells it and on which thread.
class DataListener final : public ITradeDataCallBack {
public:
    // The mask is fixed for the listener's life; the core asks for it through GetDataKinds.
    explicit DataListener(unsigned mask) : m_mask(mask) {}
    unsigned GetDataKinds() override { return m_mask; }
    void OnDataList(IDataList* list, unsigned kind, IAccount*) override
    {
        // The list is counted under its own lock: the engine's thread refills it meanwhile.
        int count = -1;
        // A null list is recorded as -1, which keeps it apart from an empty list with 0 rows.
        if (list) {
            list->Lock();
            count = list->GetCount();
            list->Unlock();
        }
        // Taken only after the list's lock is given back, so the two locks are never held together
        // here and cannot deadlock against each other.
        std::lock_guard<std::mutex> guard(m_lock);
        lists.emplace_back(kind, count);
        // The comparison adds 1 for a notice on a foreign thread and 0 otherwise.
        offUiThread += std::this_thread::get_id() != m_uiThread;
    }
    void OnDataChange(IDataItem* row, int change, unsigned kind, IAccount*) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The order number is stored as text at once, so the record stays valid if the row is
        // later freed. A null row gives an empty number.
        changes.push_back({row ? row->GetValue("entrust_no") : "", change, kind});
        offUiThread += std::this_thread::get_id() != m_uiThread;
    }
    // Runs the UI thread's queue (this thread's, where the hand-off window lives) until the
    // listener holds that many list deliveries and changes (bounded).
    bool waitFor(size_t listCount, size_t changeCount)
    {
        // Takes the lock for each check and lets it go again, because the callbacks run by
        // pumpMessages need the same lock.
        auto reached = [&] {
            std::lock_guard<std::mutex> guard(m_lock);
            return lists.size() >= listCount && changes.size() >= changeCount;
        };
        // At most 2000 rounds with 5 ms of sleep, roughly ten seconds, before giving up. The
        // counts are minimums, so tests that need an exact number compare the records afterwards.
        for (int round = 0; round < 2000 && !reached(); ++round) {
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return reached();
    }
    int offUiThread = 0; // notices told on any other thread
    struct Change {
        std::string entrustNo;
        int change;
        unsigned kind;
        bool operator==(const Change&) const = default;
    };
    // Pairs of the data kind and the row count at the time of delivery.
    std::vector<std::pair<unsigned, int>> lists;
    std::vector<Change> changes;

private:
    unsigned m_mask;
    // The listener must be constructed on the thread that pumps the messages, or offUiThread would
    // count the wrong notices.
    std::thread::id m_uiThread = std::this_thread::get_id();
    std::mutex m_lock;
};

class TradeDataMngTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        // The tests use manager() and other members of the concrete class, so the interface
        // pointer is cast and checked before any test body runs.
        core = dynamic_cast<CTradeDataCore*>(account->GetTradeDataCore());
        ASSERT_NE(core, nullptr);
    }
    // The counter's day holds that many open orders, numbered 1 on.
    void scriptOrders(int count)
    {
        // The counter's orders are changed only under its account lock, here and in the tests that
        // add or fill orders.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counter.account().orders.clear();
        for (int index = 1; index <= count; ++index)
            counter.account().orders.push_back(
                counterpeer::Order{std::to_string(index), "600000", '1', 9.5, 100, 0, '2', "093000"});
    }
    // Returns the manager of the fixture's own core, so its list, state and last refresh carry
    // over from call to call within a test.
    CTradeDataMng* entrusts(int pageSize)
    {
        CTradeDataMng* made = core->manager(kDataStockEntrust);
        made->setPageSize(pageSize);
        return made;
    }

    IAccount* account = nullptr;
    CTradeDataCore* core = nullptr;
};

// Each row pairs a data kind with what a newly created manager must report. For example, kind
// 0x1000 sends request type 60060, has no waiting interval and starts without a list.
TEST(TradeDataMngKindsTest, EachKindHasItsRequestTypeIntervalAndStartingList)
{
    struct Case {
        unsigned kind;
        int requestType;
        unsigned interval;
        bool startsWithList;
    };
    const Case cases[] = {
        {0x1, 20100, 1000, true},     {0x2, 20103, 1000, true},     {0x4, 20105, 1000, true},
        {0x8, 20107, 1000, true},     {0x400, 40108, 1000, false},  {0x1000, 60060, 0, false},
        {0x2000, 60061, 60000, false}, {0x4000, 60093, 1000, true}, {0x8000, 60094, 1000, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(tradeDataRequestType(row.kind), row.requestType);
        CTradeDataMng* made = createTradeDataMng(row.kind);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->requestType(), row.requestType);
        EXPECT_EQ(made->refreshInterval(), row.interval);
        EXPECT_EQ(made->list() != nullptr, row.startsWithList);
        EXPECT_EQ(made->state(), CTradeDataMng::New);
        EXPECT_EQ(made->pageSize(), 1000);
        // Of the kinds in the table, only 0x4 and 0x4000 offer the interface for locating single
        // orders.
        EXPECT_EQ((dynamic_cast<IStockEntrustMng*>(made) != nullptr), row.kind == 0x4 || row.kind == 0x4000);
        // A manager made directly by the factory, without a core, belongs to the caller.
        delete made;
    }
    for (unsigned none : {0x10u, 0x40u, 0x200u})
        EXPECT_EQ(createTradeDataMng(none), nullptr) << "held kinds have no manager";
}

// A page with fewer rows than the page size ends the refresh. 2500 orders come as 1000, 1000 and
// 500, so three requests go out; with exactly 1000 the first page is full and only the empty
// second one shows the end.
TEST_F(TradeDataMngTest, PagesAreAskedUntilAShortOne)
{
    struct Case {
        int rows;
        std::vector<std::string> positions;
    };
    const Case cases[] = {
        {2500, {"", "1000", "2000"}},
        {1000, {"", "1000"}}, // a full last page asks one more, empty page
        {3, {""}},
        {0, {""}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.rows);
        scriptOrders(row.rows);
        counter.clearPagePositions();
        auto* fresh = new CTradeDataCore(account); // a new manager: no refresh interval yet
        DataListener listener(kDataStockEntrust);
        fresh->AddCallBack(&listener);
        // Drops what AddCallBack may have delivered, so the check below counts the refresh alone.
        listener.lists.clear();
        // With 1 the call returns after the last page has been handled, so the results can be
        // checked without waiting.
        EXPECT_EQ(fresh->Refresh(kDataStockEntrust, 1), 1);
        EXPECT_EQ(counter.pagePositions(401), row.positions);
        ASSERT_NE(fresh->GetStockEntrustList(), nullptr);
        EXPECT_EQ(fresh->GetStockEntrustList()->GetCount(), row.rows);
        if (row.rows > 0) {
            // Orders are numbered from 1 in list order, so the last row carries the row count as
            // its number. This would catch pages joined in the wrong order.
            EXPECT_EQ(fresh->GetStockEntrustList()->GetItem(row.rows - 1)->GetEntrustNo(),
                      std::to_string(row.rows));
        }
        EXPECT_EQ(fresh->manager(kDataStockEntrust)->state(), CTradeDataMng::Complete);
        EXPECT_EQ(listener.lists, (std::vector<std::pair<unsigned, int>>{{kDataStockEntrust, row.rows}}))
            << "told once, after the last page";
        // The listener is still registered here. That works because it is a local object and
        // outlives this release.
        fresh->Release();
    }
}

TEST_F(TradeDataMngTest, ARefreshWithinTheIntervalAsksNothing)
{
    scriptOrders(5);
    CTradeDataMng* made = entrusts(1000);
    ASSERT_EQ(made->Refresh(1), 1);
    size_t asked = counter.requestCount(401);
    // The return value alone does not tell whether the counter was asked; the unchanged request
    // count does. Both calls must fall within the manager's interval of 1000 ms.
    EXPECT_EQ(made->Refresh(1), 1) << "1 when nothing was started";
    EXPECT_EQ(counter.requestCount(401), asked);

    // A manager refreshed again at once asks again.
    auto* fresh = new CTradeDataCore(account);
    // This manager belongs to a new core and has not refreshed yet, so the entrust refresh just
    // made does not hold it back.
    CTradeDataMng* capital = fresh->manager(kDataFund);
    ASSERT_EQ(capital->Refresh(1), 1);
    ASSERT_NE(fresh->GetFundList(), nullptr);
    EXPECT_EQ(fresh->GetFundList()->GetCount(), 1);
    EXPECT_EQ(fresh->GetFundList()->GetItem(0)->GetEnableBalance(), 1000000.0);
    fresh->Release();
}

// An order just placed (a combination's entrust) makes the list behind the counter: a refresh
// after that change asks within the interval too, and one asked while a refresh is under way
// (whose answer may predate the order) is followed by another, so the new order is listed.
TEST_F(TradeDataMngTest, ARefreshAfterAChangeAsksWithinTheIntervalAndAfterOneUnderWay)
{
    scriptOrders(2);
    CTradeDataMng* made = entrusts(1000);
    ASSERT_EQ(made->Refresh(1), 1);
    size_t asked = counter.requestCount(401);
    ASSERT_EQ(made->Refresh(1), 1);
    ASSERT_EQ(counter.requestCount(401), asked) << "within the interval";
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        // Puts a third order straight into the counter's day, which the client can learn of only
        // by asking again.
        counter.account().orders.push_back(counterpeer::Order{"3", "600000", '1', 9.5, 100, 0, '2', "093000"});
    }
    // The flags combine: 1 waits for the answer, and kRefreshAfterChange lifts the interval that
    // silenced the call before.
    EXPECT_EQ(made->Refresh(1 | kRefreshAfterChange), 1);
    EXPECT_EQ(counter.requestCount(401), asked + 1) << "asked after the change";
    EXPECT_EQ(core->GetStockEntrustList()->GetCount(), 3);

    // Under way: the one asked after a change follows it.
    DataListener listener(kDataStockEntrust);
    core->AddCallBack(&listener);
    listener.lists.clear();
    asked = counter.requestCount(401);
    // Without the flag 1 the call returns once the refresh is started, which leaves room for the
    // next order to arrive while it is under way.
    ASSERT_EQ(core->Refresh(kDataStockEntrust, kRefreshAfterChange), 1);
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counter.account().orders.push_back(counterpeer::Order{"4", "600000", '1', 9.5, 100, 0, '2', "093000"});
    }
    // Must not be swallowed by the refresh already running, since that one's answer may have been
    // formed before order 4 existed.
    EXPECT_EQ(core->Refresh(kDataStockEntrust, kRefreshAfterChange), 1);
    ASSERT_TRUE(listener.waitFor(2, 0)) << "two lists told";
    // Four orders fit on one page, so each of the two refreshes costs one request.
    EXPECT_EQ(counter.requestCount(401), asked + 2);
    // Only the last list is checked: the first may hold 3 or 4 rows, depending on when the counter
    // answered.
    EXPECT_EQ(listener.lists.back(), (std::pair<unsigned, int>{kDataStockEntrust, 4}));
    // The core lives on with the account while the listener ends with this test, so it has to be
    // taken out first.
    core->RemoveCallBack(&listener);
}

TEST_F(TradeDataMngTest, AFailedOrDroppedPageKeepsTheListAndTellsNobody)
{
    scriptOrders(3);
    // Fetched before the refresh and read after it: the refresh fills this same list object, so
    // callers may keep the pointer.
    IStockEntrustList* held = core->GetStockEntrustList();
    ASSERT_EQ(core->Refresh(kDataStockEntrust, 1), 1);
    ASSERT_EQ(held->GetCount(), 3);
    DataListener listener(kDataStockEntrust);
    core->AddCallBack(&listener);
    listener.lists.clear();

    // Enough orders to need a second page, as the fault strikes only at position 1000.
    scriptOrders(2500);
    counterpeer::CounterFaults faults;
    faults.dropAtPosition = "1000"; // the second page closes the connection
    counter.setFaults(faults);
    CTradeDataMng* made = core->manager(kDataStockEntrust);
    made->setPageSize(1000);
    made->setRefreshInterval(0); // the next refresh may start at once
    // The first page of 1000 rows did arrive, but the failed second one makes the whole refresh
    // return 0. None of those rows may show up in the held list.
    EXPECT_EQ(core->Refresh(kDataStockEntrust, 1), 0);
    EXPECT_EQ(made->state(), CTradeDataMng::Failed);
    EXPECT_EQ(core->GetStockEntrustList(), held) << "the list object stays";
    EXPECT_EQ(held->GetCount(), 3) << "the old rows stay";
    EXPECT_TRUE(listener.lists.empty());
    core->RemoveCallBack(&listener);
}

// Doubled answers must not double the rows, so 2500 orders stay 2500. A page cut short looks the
// same as a last page, so the refresh ends there as complete with 1000 + 500 = 1500 rows.
TEST_F(TradeDataMngTest, PagesSentTwiceOrCutShort)
{
    struct Case {
        const char* name;
        bool duplicate;
        const char* shortAt;
        int rows;
    };
    const Case cases[] = {
        {"every page sent twice", true, "", 2500}, // the second copy finds no request
        {"a short second page ends the list", false, "1000", 1500},
    };
    scriptOrders(2500);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        counterpeer::CounterFaults faults;
        faults.duplicateAnswers = row.duplicate;
        faults.shortAtPosition = row.shortAt;
        counter.setFaults(faults);
        // A new core for each case, so that the interval of the case before cannot suppress the
        // refresh.
        auto* fresh = new CTradeDataCore(account);
        EXPECT_EQ(fresh->Refresh(kDataStockEntrust, 1), 1);
        ASSERT_NE(fresh->GetStockEntrustList(), nullptr);
        EXPECT_EQ(fresh->GetStockEntrustList()->GetCount(), row.rows);
        fresh->Release();
    }
    counter.setFaults({});
}

TEST_F(TradeDataMngTest, AnAsynchronousRefreshGathersThePagesOnTheEngineThread)
{
    scriptOrders(2500);
    DataListener listener(kDataStockEntrust);
    core->AddCallBack(&listener);
    listener.lists.clear();
    CTradeDataMng* made = entrusts(1000);
    // The 1 says only that the refresh was started. The pages are gathered on the engine's thread,
    // and the finished list arrives through the message queue that waitFor pumps.
    ASSERT_EQ(core->Refresh(kDataStockEntrust, 0), 1);
    ASSERT_TRUE(listener.waitFor(1, 0));
    EXPECT_EQ(listener.lists.front(), (std::pair<unsigned, int>{kDataStockEntrust, 2500}));
    // The record is not cleared beforehand, so this also needs the fixture's login to have made no
    // request 401 of its own.
    EXPECT_EQ(counter.pagePositions(401), (std::vector<std::string>{"", "1000", "2000"}));
    EXPECT_EQ(made->state(), CTradeDataMng::Complete);
    EXPECT_EQ(listener.offUiThread, 0) << "the engine thread's refresh is told on the UI thread";
    core->RemoveCallBack(&listener);
}

TEST_F(TradeDataMngTest, LocatedOrdersAreMergedIntoTheList)
{
    scriptOrders(3);
    ASSERT_EQ(core->Refresh(kDataStockEntrust, 1), 1);
    IStockEntrustMng* orders = core->GetStockEntrustMng();
    ASSERT_NE(orders, nullptr);
    // The list delivered on adding is left in place, as the waits below pass 0 for lists and count
    // only changes.
    DataListener listener(kDataStockEntrust);
    core->AddCallBack(&listener);
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        // Index 1 is order number 2. It is filled on the counter while the client's list still
        // shows the old state.
        counter.account().orders[1].filled = 100;
        counter.account().orders[1].status = '8';
        for (const char* number : {"4", "5"})
            counter.account().orders.push_back(
                counterpeer::Order{number, "000001", '2', 12.5, 200, 0, '2', "100000"});
    }
    // By order: the known order 2 is changed in place.
    ASSERT_EQ(orders->LocateOrder({"2", "1", ""}), 1);
    // Waits for the first change. The count runs on, so the later wait asks for 3: this one plus
    // the two added orders.
    ASSERT_TRUE(listener.waitFor(0, 1));
    IStockEntrustList* list = core->GetStockEntrustList();
    // A located order is merged by itself; orders 4 and 5 already exist on the counter but must
    // not appear yet.
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->FindEntrust("2", "A1")->GetValue("entrust_status"), "8");
    // Kind 2 from order 4 on: two orders missing from the list are added.
    ASSERT_EQ(orders->LocateOrderKind2({"4", "", ""}), 1);
    ASSERT_TRUE(listener.waitFor(0, 3));
    // The middle value tells the two cases apart: 1 for a row changed in place, 0 for a row newly
    // added.
    EXPECT_EQ(listener.changes, (std::vector<DataListener::Change>{{"2", 1, kDataStockEntrust},
                                                               {"4", 0, kDataStockEntrust},
                                                               {"5", 0, kDataStockEntrust}}));
    EXPECT_EQ(list->GetCount(), 5);
    EXPECT_EQ(listener.offUiThread, 0) << "located orders are told on the UI thread, in order";
    EXPECT_NE(list->FindEntrust("5", "A1"), nullptr);
    core->RemoveCallBack(&listener);
}

} // namespace
} // namespace trading
