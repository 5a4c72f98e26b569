// The stock auto-push logic: the subscription and its cancellation against the counter peer,
// pushed entrust states coalesced and applied on the timer tick, orders located when a push
// cannot complete them, pushed deals, and held stocks following real-time prices.
#include "AccountFixture.h"
#include "business/StockAnswers.h"
#include "business/StockAutoPushLogic.h"
#include "business/StockBusinessLogic.h"
#include "engine/QuoteAnswers.h"
#include "engine/TradeDataCore.h"
#include "engine/TradeBizEngine.h"
#include "trading/IInfoCenter.h"
#include "trading/IStockBatch.h"
#include "trading/IStockEntrustMng.h"
#include "trading/ITradeDataCore.h"
#include "platform/headless.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <cstring>

namespace trading {
namespace {

// Records the changes the trade data core passes on.
class Changes final : public ITradeDataCallBack {
public:
    // The mask leaves out capital and instruction orders, so the exact comparisons of recorded
    // changes below are written for held stocks, entrusts and deals alone.
    unsigned GetDataKinds() override { return kDataStockHold | kDataStockEntrust | kDataStockDeal; }
    void OnDataList(IDataList*, unsigned, IAccount*) override {}
    // The entrust number is copied out of the row, so a record stays valid after the list replaces
    // that row. A change without a row is recorded with an empty number instead of being lost. The
    // lock is needed because pushes from the counter are handled while the test thread reads the
    // records.
    void OnDataChange(IDataItem* row, int change, unsigned kind, IAccount*) override
    {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back({row ? row->GetEntrustNo() : "", change, kind});
    }
    struct Seen {
        std::string entrustNo;
        int change;
        unsigned kind;
        // Compares all three fields, so comparing whole vectors checks the order of the reports as
        // well as their content. In the tests below change 1 is an updated row and change 0 an
        // inserted one.
        bool operator==(const Seen&) const = default;
    };
    std::mutex lock;
    std::vector<Seen> seen;
};

// A push of one message type, as the connection hands it over: a 20600 request answered by
// a list of the push's rows.
IBaseParam* pushOf(int messageType, const std::vector<std::map<std::string, std::string>>& rows)
{
    // The request and its list are handed on as one object: the helper keeps no pointer to either,
    // and the tests do not touch a request again once it is delivered.
    auto* request = new CReqQueryStockAutoPush();
    request->SetReqType(20600);
    auto* list = new CStockAutoPushList();
    list->setPacketType(5);
    // The message type chooses the handling: the tests use 1000 for entrust states, 1001 for deals
    // and 2000 for instruction audits.
    list->setMessageType(messageType);
    for (const auto& values : rows) {
        // Rows keep the order of the vector, which the out-of-order cases depend on. A key missing
        // from the map is never set on the row; that is how a test builds a push without an amount
        // or a status.
        auto* row = new CStockAutoPushItem();
        for (const auto& [key, value] : values)
            row->SetValue(key.c_str(), value.c_str());
        list->Add(row);
    }
    request->SetAnswerList(list);
    return request;
}

// Gives each test a logged-in account whose order, holding and deal lists are already filled, and
// a push logic that listens to the core but is not started. A test then takes one of two ways: it
// hands pushes in with deliver() and ticks OnTimeEvent() itself, or it calls Start() and lets the
// counter peer push over the connection, in which case results arrive later and have to be waited
// for.
class StockAutoPushTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        stock = dynamic_cast<CStockBusinessLogic*>(
            COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account));
        ASSERT_NE(stock, nullptr);
        {
            // The counter's account is shared with the counter's own request handling, hence the
            // lock. The three orders are open buys of 300 at 9.5 with nothing filled and status 2,
            // and they must be there before the entrust refresh below, which is what brings them
            // into the client's list.
            std::lock_guard<std::mutex> guard(counter.account().lock);
            for (const char* number : {"1", "2", "3"})
                counter.account().orders.push_back(
                    counterpeer::Order{number, "600000", '1', 9.5, 300, 0, '2', "093000"});
        }
        core = account->GetTradeDataCore();
        // The lists are loaded before any callback is added, so the first load is neither seen by
        // the push logic nor counted among the recorded changes.
        ASSERT_EQ(core->Refresh(kDataStockEntrust, 1), 1);
        ASSERT_EQ(core->Refresh(kDataStockHold, 1), 1);
        ASSERT_EQ(core->Refresh(kDataStockDeal, 1), 1);
        push = std::make_unique<CStockAutoPushLogic>(account, stock, &engine);
        // Without this switch entrust pushes are ignored, so a test that leaves it off would see
        // no pending items at all.
        push->SetPushProcessing(true);
        core->AddCallBack(push.get());
        core->AddCallBack(&changes);
        changes.seen.clear();
    }
    void TearDown() override
    {
        // The recorder is taken off the core first, so nothing can report to it during the rest of
        // the teardown. The push logic was built on the account, the stock logic and the engine,
        // so it is destroyed before the base fixture takes those down.
        core->RemoveCallBack(&changes);
        push.reset();
        AccountFixture::TearDown();
    }
    // The logic answers 1 even for a push whose rows it drops, so this checks only that the
    // message was taken; what became of the rows has to be checked separately.
    void deliver(IBaseParam* request) { EXPECT_EQ(push->OnQvNotify(request), 1); }
    // Looks the order up under trade unit A1 and returns "(none)" for a missing row, so a missing
    // order is not mistaken for one with an empty status. It takes no list lock: it serves the
    // test that applies pushes on its own thread through OnTimeEvent().
    std::string statusOf(const char* number)
    {
        IStockEntrustItem* row = core->GetStockEntrustList()->FindEntrust(number, "A1");
        return row ? row->GetEntrustStatus() : "(none)";
    }
    // Waits until the counter has seen that many requests of a function.
    bool counterSaw(int function, size_t count)
    {
        // Waits at most 2000 x 5 ms, about ten seconds. The count is a total since the counter
        // started, so a caller waiting for one more request passes its earlier reading plus one.
        for (int round = 0; round < 2000 && counter.requestCount(function) < count; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return counter.requestCount(function) >= count;
    }
    // The counter counts a request when it arrives and keeps its subscribe flag once it has
    // handled it (after any delay): waits for that many flags.
    bool counterKeptFlags(size_t count)
    {
        // The lock is released before each sleep; held through it, it would keep the counter from
        // adding the very flag being waited for.
        for (int round = 0; round < 2000; ++round) {
            {
                std::lock_guard<std::mutex> guard(counter.account().lock);
                if (counter.account().subscribeFlags.size() >= count)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    IAccount* account = nullptr;
    CStockBusinessLogic* stock = nullptr;
    ITradeDataCore* core = nullptr;
    std::unique_ptr<CStockAutoPushLogic> push;
    Changes changes;
};

TEST(StockAutoPushLevelsTest, StatusesOnlyMoveUp)
{
    // The levels decide whether a push may replace a state. Status 7 (level 3) may follow 2 (level
    // 2), while a late 2 cannot undo 8 (level 100). Statuses 3 and 4 rank just under the final
    // ones. Anything but a single known digit gets -1, below every real status: "22" is not read
    // as "2".
    const std::pair<const char*, int> levels[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 99}, {"4", 99},
                                                  {"7", 3}, {"5", 100}, {"6", 100}, {"8", 100},
                                                  {"9", 100}, {"", -1}, {"A", -1}, {"22", -1}};
    for (const auto& [status, level] : levels)
        EXPECT_EQ(CStockAutoPushLogic::statusLevel(status), level) << status;
}

TEST_F(StockAutoPushTest, EntrustStatesAreCoalescedAndAppliedOnTheTick)
{
    // Three rows for one order in a single push, with levels 2, 100 and 2. They merge into one
    // pending item that keeps status 8 with amount 300 and price 9.50; the last row neither lowers
    // the status nor clears the amounts it does not carry.
    deliver(pushOf(1000, {{{"entrust_no", "1"}, {"exchange_type", "1"}, {"entrust_status", "2"}},
                          {{"entrust_no", "1"}, {"exchange_type", "1"}, {"entrust_status", "8"},
                           {"business_amount", "300"}, {"business_price", "9.50"}},
                          {{"entrust_no", "1"}, {"exchange_type", "1"}, {"entrust_status", "2"}}}));
    // Only the row of order 2 survives here: the row for order 3 is dropped for its entrust type
    // and the last one for its empty number. With the merged item of order 1 that leaves two
    // pending.
    deliver(pushOf(1000, {{{"entrust_no", "2"}, {"exchange_type", "1"}, {"entrust_status", "6"}},
                          {{"entrust_no", "3"}, {"exchange_type", "1"}, {"entrust_status", "2"},
                           {"entrust_type", "2"}}, // such pushes are dropped
                          {{"entrust_no", ""}, {"entrust_status", "6"}}}));
    EXPECT_EQ(push->pendingPushes(), 2u) << "one item per entrust number";
    EXPECT_EQ(statusOf("1"), "2") << "nothing is applied before the tick";
    // The test calls the tick directly, so the changes are applied on this thread and can be
    // checked as soon as it returns.
    push->OnTimeEvent();
    EXPECT_EQ(statusOf("1"), "8") << "the later push \"2\" did not undo the fill";
    EXPECT_EQ(core->GetStockEntrustList()->FindEntrust("1", "A1")->GetBusinessAmount(), 300);
    EXPECT_EQ(core->GetStockEntrustList()->FindEntrust("1", "A1")->GetBusinessPrice(), "9.50");
    EXPECT_EQ(statusOf("2"), "6");
    EXPECT_EQ(statusOf("3"), "2");
    EXPECT_EQ(push->pendingPushes(), 0u);
    // Exact equality also shows that order 1, pushed three times, is reported once, and that the
    // dropped push for order 3 is not reported.
    EXPECT_EQ(changes.seen, (std::vector<Changes::Seen>{{"1", 1, kDataStockEntrust}, {"2", 1, kDataStockEntrust}}));

    // An out-of-order push for an order further on changes nothing.
    deliver(pushOf(1000, {{{"entrust_no", "1"}, {"exchange_type", "1"}, {"entrust_status", "2"}}}));
    push->OnTimeEvent();
    EXPECT_EQ(statusOf("1"), "8");

    push->SetPushProcessing(false);
    deliver(pushOf(1000, {{{"entrust_no", "2"}, {"entrust_status", "8"}}}));
    // Read before any tick, so it shows that delivery queued nothing, not merely that nothing was
    // applied.
    EXPECT_EQ(push->pendingPushes(), 0u) << "without push processing entrust pushes are ignored";
}

TEST_F(StockAutoPushTest, APushForAnUnknownOrderWaitsTenTicks)
{
    // Order 77 is neither in the client's list nor at the counter, so no query can complete the
    // push. Waiting exists for orders that the list learns of a little later; the limit keeps a
    // hopeless push from staying pending for good.
    deliver(pushOf(1000, {{{"entrust_no", "77"}, {"exchange_type", "1"}, {"entrust_status", "6"}}}));
    for (int tick = 1; tick <= CStockAutoPushLogic::kMaxWaitTicks; ++tick)
        push->OnTimeEvent();
    EXPECT_EQ(push->pendingPushes(), 1u) << "kept for ten ticks";
    push->OnTimeEvent();
    EXPECT_EQ(push->pendingPushes(), 0u) << "dropped on the eleventh";
}

TEST_F(StockAutoPushTest, AFillWithoutAmountIsLocatedOnce)
{
    counterpeer::CounterFaults slow;
    slow.delayMs = 300; // the locate answer comes after the second push
    counter.setFaults(slow);
    // A baseline is taken because the counter's totals also include whatever the setup has already
    // asked.
    size_t asked = counter.requestCount(401);
    // Status 7 says part of the order is filled, but an amount of 0 cannot tell how much, so the
    // logic has to ask the counter for the order instead of applying the push as it stands.
    deliver(pushOf(1000, {{{"entrust_no", "2"}, {"exchange_type", "1"}, {"entrust_status", "7"},
                           {"business_amount", "0"}}}));
    push->OnTimeEvent();
    EXPECT_EQ(push->pendingLocates(), 1u);
    // The same state again, this time without the amount field, while the first query is still
    // unanswered. The open locate for order 2 must cover it, so no second 401 request may go out.
    deliver(pushOf(1000, {{{"entrust_no", "2"}, {"exchange_type", "1"}, {"entrust_status", "7"}}}));
    push->OnTimeEvent();
    // The request is counted on arrival but handled only after the delay, which leaves time to
    // change order 2 (index 1) below so that the answer carries a real fill of 100.
    ASSERT_TRUE(counterSaw(401, asked + 1));
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counter.account().orders[1].filled = 100;
        counter.account().orders[1].status = '7';
    }
    for (int round = 0; round < 2000 && push->pendingLocates() > 0; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(push->pendingLocates(), 0u) << "the locate answer came";
    EXPECT_EQ(counter.requestCount(401), asked + 1) << "the second push sent nothing";
    // Takes the delay off again so that the requests of the teardown are not slowed down.
    counter.setFaults({});
}

// An instruction's audit push (2000) becomes a notice in the information centre under the
// pushed trade unit: its product audit status where it has one, else its instruction status,
// unless the instruction list already shows it in that status; without a status, nothing.
TEST_F(StockAutoPushTest, InstructionAuditPushesBecomeNoticesUnlessAlreadyListed)
{
    {
        // Puts D3 on the counter with status 2 before the refresh, so the instruction list already
        // shows it when the push for it arrives.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counter.account().directOrders = {{"D3", "2"}};
    }
    ASSERT_EQ(core->Refresh(kDataDirectOrder, 1), 1);
    ASSERT_NE(core->GetDirectOrderList(), nullptr);
    ASSERT_EQ(core->GetDirectOrderList()->GetCount(), 1);
    IInfoCenter* centre = COrderdeskObj::instance()->GetInfoCenter();
    ASSERT_NE(centre, nullptr);
    const int before = centre->GetCount();
    // Expected row by row: D1 has both statuses and the product one wins, trimmed from " 1 " to
    // "1". D2 has only an instruction status, 3. "d3" with " 2" matches the listed D3 in status 2
    // despite the case and the space, so it is skipped. D4 has no status. That makes two notices.
    deliver(pushOf(2000, {{{"direct_no", "D1"}, {"prod_audit_status", " 1 "}, {"direct_status", "2"}, {"trade_unit", "A1"}},
                          {{"direct_no", "D2"}, {"audit_status", "3"}, {"trade_unit", "A1"}},
                          {{"direct_no", "d3"}, {"direct_status", " 2"}, {"trade_unit", "A1"}},
                          {{"direct_no", "D4"}, {"trade_unit", "A1"}}}));
    ASSERT_EQ(centre->GetCount(), before + 2) << "the listed instruction and the one without status tell nothing";
    struct Notice {
        const char* content;
    };
    const Notice expected[] = {{"指令[D2]状态：3"}, {"指令[D1]产品审核状态：1"}}; // the newest first
    for (int index = 0; index < 2; ++index) {
        IInfoItem* item = centre->GetInfoItem(index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetContent(), expected[index].content);
        EXPECT_EQ(item->GetType(), 2);
        EXPECT_EQ(item->GetLevel(), 2);
        EXPECT_EQ(centre->GetAt(index)->GetValue("info_account"), "A1");
    }
}

TEST_F(StockAutoPushTest, PushedDealsAreAddedOnce)
{
    std::map<std::string, std::string> deal{{"business_no", "D9"}, {"exchange_type", "1"},
                                            {"stock_code", "600000"}, {"business_amount", "100"},
                                            {"entrust_no", "1"}};
    // The pushed deal carries no stock name. The name expected below comes from this security,
    // found by its code and by market type 0x1101, which corresponds to exchange type 1.
    TickwellSecurity security;
    security.code.marketType = 0x1101;
    std::memcpy(security.code.code, "600000", 6);
    std::strcpy(security.name, "浦发银行");
    engine.addSecurity(security);
    int before = core->GetStockDealList()->GetCount();
    deliver(pushOf(1001, {deal, deal}));
    auto withReal = deal;
    // A new deal number, so the row cannot be refused as a duplicate of D9 and only its
    // real_status can keep it out.
    withReal["business_no"] = "D10";
    withReal["real_status"] = "2"; // not a real deal
    deliver(pushOf(1001, {withReal}));
    IStockDealList* deals = core->GetStockDealList();
    // Three rows were delivered and one was added: the second D9 is a duplicate by business_no,
    // and D10 is not a real deal.
    ASSERT_EQ(deals->GetCount(), before + 1);
    EXPECT_EQ(deals->GetAt(0)->GetValue("business_no"), "D9") << "inserted first";
    EXPECT_EQ(deals->GetAt(0)->GetValue("stock_name"), "浦发银行");
    std::lock_guard<std::mutex> guard(changes.lock);
    EXPECT_EQ(changes.seen.front(), (Changes::Seen{"1", 0, kDataStockDeal}));
}

// A 527 answer of one stock entry with its last price.
std::vector<uint8_t> quoteAnswer(uint16_t type, const char* code, int32_t lastPrice)
{
    // The buffer is zeroed, so fields not written below read as 0. The fixed head takes 20 bytes;
    // the entry head and the quote record follow it.
    std::vector<uint8_t> bytes(20 + kQuoteEntryHead + kStockQuoteRecord, 0);
    std::memcpy(bytes.data(), &type, 2);
    uint16_t count = 1;
    // The two packet types keep their entry count at byte 16 in different widths: two bytes in a
    // snapshot answer, one byte otherwise.
    if (type == kQuoteSnapshotType)
        std::memcpy(bytes.data() + 16, &count, 2);
    else
        bytes[16] = 1;
    uint16_t market = 0x1101;
    // The market and the code lie at bytes 24 and 26, inside the entry that starts at byte 20. The
    // price below goes to byte 20 + 40 + 12 = 72. The fields are copied bytewise because their
    // offsets need not suit the alignment of their types.
    std::memcpy(bytes.data() + 24, &market, 2);
    std::memcpy(bytes.data() + 26, code, 6);
    std::memcpy(bytes.data() + 20 + 40 + 12, &lastPrice, 4);
    return bytes;
}

TEST_F(StockAutoPushTest, HeldStocksFollowTheQuote)
{
    TickwellSecurity security;
    security.code.marketType = 0x1101;
    std::memcpy(security.code.code, "600000", 6);
    // Quotes carry prices as integers to be divided by this: 98760 / 1000 = 98.76.
    security.priceDivisor = 1000;
    engine.addSecurity(security);
    // This row pointer is used again after the quotes arrive, so the test also relies on the quote
    // updating the row in place instead of replacing it.
    IStockHoldItem* held = core->GetStockHoldList()->GetItem(0);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->GetStockCode(), "600000");
    const std::string listed = held->GetValue("last_price"); // as the counter listed it
    std::vector<uint8_t> other = quoteAnswer(kQuotePushType, "600000", 11000);
    push->OnReceive(other.data(), static_cast<int>(other.size()), 0);
    EXPECT_EQ(held->GetValue("last_price"), listed) << "other packet types change nothing";
    std::vector<uint8_t> cut = quoteAnswer(kQuoteSnapshotType, "600000", 98760);
    // The buffer itself is complete and only the stated length is one byte short, so it is the
    // length check that has to refuse it. The same quote at full length is accepted below.
    push->OnReceive(cut.data(), static_cast<int>(cut.size()) - 1, 0);
    EXPECT_EQ(held->GetValue("last_price"), listed) << "a short answer changes nothing";
    std::vector<uint8_t> quote = quoteAnswer(kQuoteSnapshotType, "600000", 98760);
    push->OnReceive(quote.data(), static_cast<int>(quote.size()), 0);
    EXPECT_DOUBLE_EQ(held->GetLastPrice(), 98.76);
    // The profit is recalculated together with the price: 5000 held at a cost of 9.8 gives 88.96 x
    // 5000 = 444800.
    EXPECT_NEAR(held->GetIncomeBalance(), (98.76 - 9.8) * 5000, 1e-6);
    std::lock_guard<std::mutex> guard(changes.lock);
    // Exactly one report: the two ignored packets must not notify the callbacks either.
    EXPECT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(changes.seen.front().kind, kDataStockHold);
}

TEST_F(StockAutoPushTest, TheCountersPushesKeepTheListsCurrent)
{
    auto* lists = dynamic_cast<CTradeDataCore*>(core);
    ASSERT_NE(lists, nullptr);
    for (unsigned kind : {kDataStockHold, kDataFund, kDataStockEntrust})
        lists->manager(kind)->setRefreshInterval(0); // a push's refresh may follow at once
    // The subscription is answered asynchronously. A fill made before the counter knows the
    // subscriber would reach nobody, so the test waits for the subscriber before it changes any
    // order.
    ASSERT_EQ(push->Start(), 1);
    for (int round = 0; round < 2000 && counter.subscribers() == 0; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(counter.subscribers(), 1u);
    // Polls for up to 1000 x 10 ms and tests once more at the end, so a result that comes during
    // the last sleep still counts.
    auto waitFor = [&](auto done) {
        for (int round = 0; round < 1000; ++round) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    auto orderIs = [&](const char* number, const char* status, int amount) {
        IStockEntrustList* orders = core->GetStockEntrustList();
        // The row belongs to the list and may be replaced once the lock is released, so the
        // comparison is finished under the lock and only its result is carried out.
        orders->Lock();
        IStockEntrustItem* row = orders->FindEntrust(number, "A1");
        bool same = row && row->GetEntrustStatus() == status && row->GetBusinessAmount() == amount;
        orders->Unlock();
        return same;
    };
    auto changesOf = [&](const char* number) {
        std::lock_guard<std::mutex> guard(changes.lock);
        return std::count_if(changes.seen.begin(), changes.seen.end(),
                             [&](const Changes::Seen& seen) { return seen.entrustNo == number && seen.kind == kDataStockEntrust; });
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* order;
        const char* status;
        int amount;
    };
    // The cases build on each other and must stay in this order: order 1 is filled by 100 and then
    // by 200 more, which makes 300 and status 8.
    const Case cases[] = {
        {"part filled", [&] { ASSERT_TRUE(counter.fillOrder("1", 100)); }, "1", "7", 100},
        {"then all", [&] { ASSERT_TRUE(counter.fillOrder("1", 200)); }, "1", "8", 300},
        {"withdrawn", [&] { counter.pushOrderState("3", "6", 0, ""); }, "3", "6", 0},
        {"out of order: the final state stays",
         [&] {
             counter.pushOrderState("2", "8", 300, "9.500");
             // Level 3 after level 100: the late part-fill must lower neither the status nor the
             // amount of 300.
             counter.pushOrderState("2", "7", 100, "9.500");
         },
         "2", "8", 300},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        test.act();
        EXPECT_TRUE(waitFor([&] { return orderIs(test.order, test.status, test.amount); }));
    }
    // Read before the duplicate is pushed. The push for order 44 goes out after the duplicate, so
    // by the time order 44 is merged the duplicate has had its turn, and an unchanged count means
    // it was ignored and not just late.
    size_t changedOne = changesOf("1");
    counter.pushOrderState("1", "8", 300, "9.500"); // a duplicate
    // An order placed elsewhere: located by query, then the push applies to it.
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        // The client's list has not seen this order, which the counter holds in status 2. The
        // query brings the row in, and the waiting push then moves it to 6.
        counter.account().orders.push_back(counterpeer::Order{"44", "000001", '2', 12.5, 100, 0, '2', "100000"});
    }
    counter.pushOrderState("44", "6", 0, "");
    EXPECT_TRUE(waitFor([&] { return orderIs("44", "6", 0); })) << "located and merged";
    EXPECT_EQ(changesOf("1"), changedOne) << "the duplicate changed nothing";

    // Deals, holdings and capital followed the fills.
    EXPECT_TRUE(waitFor([&] {
        IStockDealList* deals = core->GetStockDealList();
        deals->Lock();
        int count = deals->GetCount();
        deals->Unlock();
        return count >= 2;
    }));
    EXPECT_TRUE(waitFor([&] {
        IStockHoldList* holdings = core->GetStockHoldList();
        holdings->Lock();
        IStockHoldItem* row = holdings->GetItem(0);
        // 5000 + 100 + 200. Only the fills of order 1 count; the 300 pushed for order 2 was a bare
        // state message and moves no holding.
        bool moved = row && row->GetCurrentAmount() == 5300;
        holdings->Unlock();
        return moved;
    })) << "5000 held and 300 bought";
    EXPECT_EQ(push->Stop(), 1);
    // One request for the subscription and one for its cancellation.
    ASSERT_TRUE(counterSaw(60000, 2));
}

TEST_F(StockAutoPushTest, TheCountersFillSwitchFillsAnOpenOrderByItselfAndPushesEachFill)
{
    auto* lists = dynamic_cast<CTradeDataCore*>(core);
    ASSERT_NE(lists, nullptr);
    lists->manager(kDataStockEntrust)->setRefreshInterval(0);
    ASSERT_EQ(push->Start(), 1);
    for (int round = 0; round < 2000 && counter.subscribers() == 0; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(counter.subscribers(), 1u);
    // Switched on only after the subscription stands, so the first automatic fill already has a
    // receiver.
    counter.setStockFillAfterMs(30);
    // At the market price (10.00) and under it: with the switch neither fills at its entry;
    // the switch fills the first in two pushed halves at once, the second only once the market
    // comes down to it, at the market's price.
    std::vector<std::string> numbers;
    for (double price : {10.0, 9.5}) {
        auto* order = dynamic_cast<IReqStockEntrust*>(stock->CreateReqByType(20000));
        ASSERT_NE(order, nullptr);
        order->SetExchangeType("1");
        order->SetStockCode("600000");
        order->SetEntrustBs(1);
        order->SetEntrustPrice(price);
        order->SetEntrustAmount(300);
        order->SetEntrustProp("0");
        ASSERT_EQ(stock->Entrust(order), 1) << order->GetMessageText();
        order->DestroySelf(1);
        // Taken only after Entrust() has returned, since the counter needs this lock free to enter
        // the order. It is released at the end of each round, and the last order is the one just
        // placed.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        numbers.push_back(counter.account().orders.back().entrustNo);
        EXPECT_NE(counter.account().orders.back().status, '8') << "not filled at its entry: " << price;
    }
    auto filled = [&](const std::string& number, const char* price) {
        IStockEntrustList* orders = core->GetStockEntrustList();
        orders->Lock();
        IStockEntrustItem* row = orders->FindEntrust(number.c_str(), "A1");
        bool done = row && row->GetEntrustStatus() == "8" && row->GetBusinessAmount() == 300 &&
                    row->GetBusinessPrice() == price;
        orders->Unlock();
        return done;
    };
    // Counts the deals at the counter, not in the client's list, so it shows how many fills were
    // made and not how many pushes arrived.
    auto dealsOf = [&](const std::string& number) {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        return std::count_if(counter.account().deals.begin(), counter.account().deals.end(),
                             [&](const counterpeer::Deal& deal) { return deal.entrustNo == number; });
    };
    for (int round = 0; round < 1000 && !filled(numbers[0], "10.000"); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(filled(numbers[0], "10.000")) << "pushed part (150) then all (300)";
    EXPECT_EQ(dealsOf(numbers[0]), 2) << "two fills of the switch";
    EXPECT_EQ(dealsOf(numbers[1]), 0) << "the market stays above 9.50";
    // The limit of 9.5 is now above the market, so the order can fill, and at 9.400 instead of its
    // own limit.
    counter.setMarketPrice("600000", 9.4);
    for (int round = 0; round < 1000 && !filled(numbers[1], "9.400"); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(filled(numbers[1], "9.400")) << "filled at the market once it came down";
    EXPECT_EQ(dealsOf(numbers[1]), 2);
}

TEST_F(StockAutoPushTest, TwoAccountsSubscribeAndBothGetTheirPushes)
{
    // A second account on a connection of its own: a portfolio of the same counter client, so
    // the counter's fills reach both subscriptions.
    IAccount* second = loggedInAccount("P001", "123456");
    ASSERT_EQ(second->GetLoginResult(), 1);
    auto* secondStock = dynamic_cast<CStockBusinessLogic*>(
        COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(second));
    ASSERT_NE(secondStock, nullptr);
    ITradeDataCore* secondCore = second->GetTradeDataCore();
    ASSERT_EQ(secondCore->Refresh(kDataStockEntrust, 1), 1);
    auto secondPush = std::make_unique<CStockAutoPushLogic>(second, secondStock, &engine);
    secondPush->SetPushProcessing(true);
    secondCore->AddCallBack(secondPush.get());
    // Any refresh interval left above zero could hold back the refresh that a push asks for, in
    // either account.
    for (ITradeDataCore* lists : {core, secondCore})
        for (unsigned kind : {kDataStockHold, kDataFund, kDataStockEntrust, kDataStockDeal})
            dynamic_cast<CTradeDataCore*>(lists)->manager(kind)->setRefreshInterval(0);

    ASSERT_EQ(push->Start(), 1);
    ASSERT_EQ(secondPush->Start(), 1);
    // Both subscriptions must stand before the single fill, because a subscriber that joins later
    // would miss it.
    for (int round = 0; round < 2000 && counter.subscribers() < 2; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(counter.subscribers(), 2u);
    ASSERT_TRUE(counter.fillOrder("2", 300));
    auto filled = [](ITradeDataCore* lists) {
        IStockEntrustList* orders = lists->GetStockEntrustList();
        orders->Lock();
        IStockEntrustItem* row = orders->FindEntrust("2", "A1");
        bool done = row && row->GetEntrustStatus() == "8" && row->GetBusinessAmount() == 300;
        orders->Unlock();
        return done;
    };
    bool both = false;
    for (int round = 0; round < 1000 && !both; ++round) {
        both = filled(core) && filled(secondCore);
        if (!both)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked again one by one, so that a failure tells which of the two accounts missed the push.
    EXPECT_TRUE(filled(core)) << "the first account's list";
    EXPECT_TRUE(filled(secondCore)) << "the second account's list";
    EXPECT_EQ(push->Stop(), 1);
    EXPECT_EQ(secondPush->Stop(), 1);
    // Two accounts with one subscription and one cancellation each make four. Their arrival alone
    // is not enough for the last check, which reads flags that are kept only after handling.
    ASSERT_TRUE(counterSaw(60000, 4));
    ASSERT_TRUE(counterKeptFlags(4));
    // The second account's core lives on after this test body, so it must let go of the logic
    // before the logic is destroyed.
    secondCore->RemoveCallBack(secondPush.get());
    secondPush.reset();
    std::lock_guard<std::mutex> guard(counter.account().lock);
    // Flag 2 cancels and flag 0 subscribes, so two of them mean that each account cancelled once.
    EXPECT_EQ(std::count(counter.account().subscribeFlags.begin(), counter.account().subscribeFlags.end(), "2"), 2);
}

TEST_F(StockAutoPushTest, StopCancelsTheSubscriptionAlsoWhenItRacesTheAnswer)
{
    // Stop after the subscription was accepted.
    ASSERT_EQ(push->Start(), 1);
    // Stop() sends a cancellation only for a subscription already answered, so this half waits
    // until the answer has been taken in.
    for (int round = 0; round < 2000 && !push->subscribed(); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(push->subscribed());
    EXPECT_EQ(push->Stop(), 1);
    ASSERT_TRUE(counterSaw(60000, 2));
    // Stop before the answer: the answer cancels.
    counterpeer::CounterFaults slow;
    slow.delayMs = 200;
    counter.setFaults(slow);
    ASSERT_EQ(push->Start(), 1);
    // The 200 ms delay keeps the answer out, so Stop() can only note the wish and return 0. When
    // the answer comes, the logic sends the cancellation itself, which is the fourth request;
    // without it the counter would go on pushing to a stopped client.
    EXPECT_EQ(push->Stop(), 0) << "nothing to cancel yet";
    ASSERT_TRUE(counterSaw(60000, 4));
    ASSERT_TRUE(counterKeptFlags(4)) << "the answered cancellation";
    counter.setFaults({});
    engine.drain();
    std::lock_guard<std::mutex> guard(counter.account().lock);
    EXPECT_EQ(counter.account().subscribeFlags, (std::vector<std::string>{"0", "2", "0", "2"}));
}

} // namespace
} // namespace trading

namespace trading {
namespace {

// The orders of a batch join the order list once each (the batch's rows, named by the batch's
// stock account) and stay once each whichever way their fills come: pushed with the amount,
// pushed without it and located by the push logic, or located by the order list.
TEST_F(StockAutoPushTest, ABatchsOrdersAreListedOnceWhateverWayTheirFillsCome)
{
    auto* lists = dynamic_cast<CTradeDataCore*>(core);
    ASSERT_NE(lists, nullptr);
    lists->manager(kDataStockEntrust)->setRefreshInterval(0);
    ASSERT_EQ(push->Start(), 1);
    for (int round = 0; round < 2000 && counter.subscribers() == 0; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(counter.subscribers(), 1u);
    IStockEntrustMng* located = core->GetStockEntrustMng();
    ASSERT_NE(located, nullptr);
    // Fills the counter makes without pushing them, as a counter whose push was lost.
    auto fillQuietly = [&](const std::string& number) {
        // fillPart() changes the order inside the counter and hands back the order and the deal,
        // which are dropped here, so no push follows. 100 is the whole amount, so the order ends
        // in status 8.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counterpeer::Order after;
        counterpeer::Deal deal;
        ASSERT_TRUE(counter.account().fillPart(number, 100, after, deal));
    };
    struct Case {
        const char* how;
        std::function<void(const std::string& number)> fill;
    };
    const Case cases[] = {
        {"pushed with the amount", [&](const std::string& number) { ASSERT_TRUE(counter.fillOrder(number, 100)); }},
        {"pushed without the amount, located by the push logic",
         [&](const std::string& number) {
             fillQuietly(number);
             // A final status with amount 0 cannot be applied as it is, so the push logic has to
             // locate the order to learn the 100.
             counter.pushOrderState(number, "8", 0, "");
         }},
        {"located by the order list",
         [&](const std::string& number) {
             fillQuietly(number);
             ASSERT_EQ(located->LocateOrder({number.c_str(), "1", "A1"}), 1);
         }},
        {"located from it on",
         [&](const std::string& number) {
             fillQuietly(number);
             ASSERT_EQ(located->LocateOrderKind2({number.c_str(), "", "A1"}), 1);
         }},
    };
    // Walks the whole list because a lookup by number returns a single row and would hide a
    // duplicate. The number of rows is returned, and filled receives how many of them show status
    // 8 with 100.
    auto rowsOf = [&](const std::string& number, int& filled) {
        IStockEntrustList* orders = core->GetStockEntrustList();
        orders->Lock();
        int count = 0;
        filled = 0;
        for (int at = 0; at < orders->GetCount(); ++at)
            if (IStockEntrustItem* row = orders->GetItem(at); row && row->GetEntrustNo() == number) {
                ++count;
                filled += row->GetEntrustStatus() == "8" && row->GetBusinessAmount() == 100;
            }
        orders->Unlock();
        return count;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.how);
        auto* batch = dynamic_cast<IReqStockBatchEntrust*>(stock->CreateReqByType(20605));
        ASSERT_NE(batch, nullptr);
        for (const char* code : {"600000", "600519"}) {
            IStockBatchEntrustItem* row = batch->GetList()->NewItem();
            row->SetExchangeType("1");
            row->SetStockAccount("A1");
            row->SetStockCode(code);
            row->SetEntrustBs(1);
            row->SetEntrustPrice(1.0); // under the market: left open
            row->SetEntrustAmount(100);
            row->SetEntrustProp("0");
            row->SetEntrustType("0");
            batch->GetList()->Add(row);
        }
        ASSERT_EQ(stock->BatchEntrust1731(batch), 1);
        std::vector<std::string> numbers;
        // The batch answer writes each entrust number into its item. They are copied here because
        // the items go with the request when it is destroyed below.
        for (int at = 0; at < 2; ++at)
            numbers.push_back(batch->GetList()->GetItem(at)->GetEntrustNo());
        batch->DestroySelf(1);
        for (const std::string& number : numbers) {
            int filled = 0;
            // Checked before any fill: the row must come from the batch itself, so that each of
            // the four ways then meets an order already listed and has to update it instead of
            // adding another.
            ASSERT_EQ(rowsOf(number, filled), 1) << number << ": the batch's row";
            test.fill(number);
            // The comma expression first calls rowsOf() for its effect on filled and then tests
            // the fresh value; without the call the loop would go on testing the old one.
            for (int round = 0; round < 2000 && (rowsOf(number, filled), filled == 0); ++round) {
                platform::pumpMessages();
                // Every twentieth round of 5 ms makes a tick about every 100 ms. The second case
                // needs it, since pushes are applied and orders located from the tick.
                if (round % 20 == 19)
                    push->OnTimeEvent(); // the push logic's tick, as its timer gives it
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(rowsOf(number, filled), 1) << number << " listed once";
            EXPECT_EQ(filled, 1) << number << " shows its fill";
        }
    }
}

} // namespace
} // namespace trading
