// The futures push against the counter peer: the subscription and its cancellation, pushed
// fills updating the order and adding its deals, a deal pushed twice, a deal above the order's
// amount, an order the lists do not hold located and merged, and one locate per order.
#include "FuturesFixture.h"
#include "KeepingReceiver.h"
#include "TestPaths.h"
#include "business/BusinessAnswers.h"
#include "business/FuturesAutoPushLogic.h"
#include "business/FuturesBusinessLogic.h"
#include "engine/Trading.h"
#include "trading/ITradeDataCore.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <functional>

namespace trading {
namespace {

class FuturesPushTest : public FuturesBusinessLogicTest {
protected:
    void SetUp() override
    {
        FuturesBusinessLogicTest::SetUp();
        logic = dynamic_cast<CFuturesBusinessLogic*>(futures);
        // The login's one-shot timer starts the push on the UI thread a second after the login,
        // asking for the orders and deals again: the demo counter answers the deals with none,
        // which would take the place of the deals a case's fills pushed by then. The cases
        // begin once that start has run (its requests are answered before any a case sends).
        ASSERT_NE(logic, nullptr);
        ASSERT_TRUE(waitUntil([&] { return logic->autoPushLogic() != nullptr; })) << "the login's start";
        ASSERT_EQ(futures->StartAutoPush(), 1);
        push = logic->autoPushLogic();
        ASSERT_TRUE(waitUntil([&] { return push->subscribed() && counter.futuresSubscribers() == 1; }));
    }
    // Waits (pumping the UI thread's messages: the core tells its listeners there) until the
    // condition holds or 10 s passed.
    bool waitUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Places an order (located through the hand-off window) and, when asked, lists the orders
    // again.
    std::string place(int64_t amount, bool listed)
    {
        std::string message;
        const size_t located = locates();
        EXPECT_EQ(futures->Entrust("IF2601", 1, 1, 3500, amount, 0, message, nullptr, nullptr, nullptr, 0, 0), 1);
        // The hand-off window brings the accepted order back and it is located once.
        EXPECT_TRUE(waitUntil([&] { return locates() > located && push->pendingLocates() == 0; }));
        std::string number;
        {
            std::lock_guard<std::mutex> guard(counter.futures().lock);
            number = counter.futures().orders.back().entrustNo;
        }
        if (listed) {
            auto* query = dynamic_cast<ICommQuery*>(futures->CreateReqByType(40103));
            EXPECT_EQ(futures->QueryEntrust(query), 1);
            query->DestroySelf(1);
            EXPECT_TRUE(waitUntil([&] { return order(number) != ""; }));
        }
        return number;
    }
    // The order's "business_amount/entrust_status" in the logic's list, "" when not listed.
    // Read under the list's lock: the pushes change the rows on the engine's thread.
    std::string order(const std::string& number)
    {
        IFuturesEntrustList* orders = push->Entrusts();
        if (!orders)
            return "";
        std::string state;
        orders->Lock();
        for (int index = 0; index < orders->GetCount(); ++index)
            if (IFuturesEntrustItem* row = orders->GetItem(index); row && row->GetEntrustNo() == number)
                state = std::to_string(row->GetBusinessAmount()) + "/" + std::to_string(row->GetEntrustStatus());
        orders->Unlock();
        orders->Release();
        return state;
    }
    // The deals of the core: "bargain number:amount" each, newest first; read under the list's
    // lock from a copy of the core's list.
    std::vector<std::string> deals()
    {
        std::vector<std::string> listed;
        IDataList* copy = account->GetTradeDataCore()->CopyHeldList(kDataFuturesDeal);
        for (int index = 0; copy && index < copy->GetCount(); ++index)
            if (IDataItem* deal = copy->GetAt(index)) {
                std::string bargain = deal->GetValue("futu_business_no");
                if (bargain.empty())
                    bargain = deal->GetValue("business_id");
                listed.push_back(bargain + ":" + std::to_string(deal->GetInt64("business_amount", 0)));
            }
        if (copy)
            copy->Release();
        return listed;
    }
    size_t locates()
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        size_t count = 0;
        for (const auto& [function, fields] : counter.futures().seen)
            count += function == 1504 && fields.count("locate_entrust_no");
        return count;
    }
    counterpeer::Row dealRow(const std::string& number, const char* bargain, const char* amount, const char* total)
    {
        return {{"operation_sign", "B"}, {"entrust_no", number}, {"exchange_type", "F4"}, {"futu_code", "IF2601"},
                {"total_bg_amount", total}, {"respose_amount", amount}, {"respose_price", "3500.0"},
                {"bargain_no", bargain}, {"entrust_state", "7"}};
    }

    CFuturesBusinessLogic* logic = nullptr;
    CFuturesAutoPushLogic* push = nullptr;
};

TEST_F(FuturesPushTest, PartAndFullFillsUpdateTheOrderAndAddTheirDeals)
{
    std::string number = place(5, true);
    EXPECT_EQ(order(number), "0/2");
    size_t positionQueries = seen(1503);
    ASSERT_TRUE(counter.fillFuturesOrder(number, 2));
    ASSERT_TRUE(waitUntil([&] { return order(number) == "2/7" && deals().size() == 1; })) << order(number);
    ASSERT_TRUE(counter.fillFuturesOrder(number, 3));
    ASSERT_TRUE(waitUntil([&] { return order(number) == "5/8" && deals().size() == 2; })) << order(number);
    EXPECT_EQ(deals(), (std::vector<std::string>{"70002:3", "70001:2"})) << "newest first";
    EXPECT_TRUE(waitUntil([&] { return seen(1503) >= positionQueries + 2; })) << "positions asked again after a deal";
}

TEST_F(FuturesPushTest, AnAcceptedOrderIsLocatedThroughTheHandOffWindow)
{
    ASSERT_TRUE(waitUntil([&] {
        IFuturesEntrustList* orders = push->Entrusts();
        if (orders)
            orders->Release();
        return orders != nullptr;
    }));
    const size_t before = locates(), funds = seen(1508);
    std::string number = place(2, false);
    EXPECT_EQ(order(number), "0/2") << "located and listed";
    EXPECT_EQ(locates(), before + 1);
    EXPECT_TRUE(waitUntil([&] { return seen(1508) > funds; })) << "the funds asked again";
}

// An order sent asynchronously is answered to its receiver, and the futures logic's order
// answer handling then asks for the funds again and locates the order, as for a synchronous one.
TEST_F(FuturesPushTest, AnAsynchronouslyAnsweredOrderIsLocatedToo)
{
    ASSERT_TRUE(waitUntil([&] {
        IFuturesEntrustList* orders = push->Entrusts();
        if (orders)
            orders->Release();
        return orders != nullptr;
    }));
    auto* request = dynamic_cast<IReqFuturesEntrust*>(futures->CreateReqByType(40000));
    ASSERT_NE(request, nullptr);
    IDataItem* tradingCode = logic->FindTradeAccount("F4", 0);
    ASSERT_NE(tradingCode, nullptr);
    request->SetFutuExchType("F4");
    request->SetContractCode("IF2601");
    request->SetEntrustBs("1");
    request->SetFuturesDirection("1");
    request->SetFutuEntrustPrice(3500);
    request->SetEntrustAmount("2");
    request->SetHedgeType("0");
    request->SetFuturesAccount(tradingCode->GetValue("stock_account").c_str());
    request->SetValue("entrust_price", "3500.000000");
    KeepingReceiver receiver;
    request->SetNotifyObject(&receiver);
    const size_t before = locates(), funds = seen(1508);
    ASSERT_EQ(futures->SendEntrust(request), 1);
    ASSERT_TRUE(waitUntil([&] { return receiver.count() == 1; })) << "the receiver has the answer";
    std::string number;
    {
        std::lock_guard<std::mutex> guard(receiver.lock);
        EXPECT_EQ(receiver.received[0], request);
        number = request->GetEntrustNo();
    }
    ASSERT_FALSE(number.empty());
    EXPECT_TRUE(waitUntil([&] { return locates() == before + 1 && push->pendingLocates() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return order(number) == "0/2"; })) << "located and listed";
    EXPECT_TRUE(waitUntil([&] { return seen(1508) > funds; })) << "the funds asked again";
}

TEST_F(FuturesPushTest, TheDemoCountersOrdersFillByThemselvesInTwoHalves)
{
    counter.setFuturesFillAfterMs(30);
    std::string number = place(3, true);
    EXPECT_TRUE(waitUntil([&] { return order(number) == "3/8" && deals().size() == 2; })) << order(number);
    // The fills open a long position at the counter; the positions asked again after a deal
    // show it.
    auto held = [&] {
        IFuturesHoldList* holdings = push->Holdings();
        if (!holdings)
            return 0L;
        holdings->Lock();
        IFuturesHoldItem* row = holdings->FindHold("IF2601", 1, 0);
        long amount = row ? row->GetRealAmount() : 0;
        holdings->Unlock();
        holdings->Release();
        return amount;
    };
    EXPECT_TRUE(waitUntil([&] { return held() == 3; })) << held();
    std::lock_guard<std::mutex> guard(counter.futures().lock);
    EXPECT_EQ(counter.futures().orders.back().filled, 3);
}

// The demo counter's fills follow the contract's market: a buy above it waits (looked at again
// and again) and fills once the market comes down to its limit, at the market's price.
TEST_F(FuturesPushTest, TheDemoCountersOrdersWaitForTheMarketAndFillAtItsPrice)
{
    std::mutex lock;
    double index = 3510.0; // IF2601 moves with it from its previous settlement 3480.0
    std::atomic<int> looks{0};
    counter.setContractSource([&](const std::string& contract, double& ratio) {
        ++looks;
        std::lock_guard<std::mutex> guard(lock);
        ratio = index / 3480.0;
        return contract == "IF2601";
    });
    counter.setFuturesFillAfterMs(20);
    const std::string number = place(3, true); // a buy at 3500
    // The counter's fill thread looks at the market again and again; nothing fills meanwhile.
    const int before = looks;
    EXPECT_TRUE(waitUntil([&] { return looks >= before + 4; })) << "the counter does not look at the market";
    EXPECT_EQ(order(number), "0/2");
    EXPECT_TRUE(deals().empty());
    {
        std::lock_guard<std::mutex> guard(lock);
        index = 3490.0;
    }
    EXPECT_TRUE(waitUntil([&] { return order(number) == "3/8" && deals().size() == 2; })) << order(number);
    IDataList* copy = account->GetTradeDataCore()->CopyHeldList(kDataFuturesDeal);
    for (int at = 0; copy && at < copy->GetCount(); ++at)
        EXPECT_NEAR(copy->GetAt(at)->GetDouble("futu_business_price", 0), 3490.0, 1e-6) << "the market's price";
    if (copy)
        copy->Release();
    counter.setContractSource(nullptr); // before the source's state goes
}

TEST_F(FuturesPushTest, OrdersPlacedWhileAnEarlierFillWaitsFillToo)
{
    // The counter's fill thread waits for the earliest fill while the later orders add theirs:
    // its list of pending fills grows (and moves) under that wait.
    counter.setFuturesFillAfterMs(400);
    const std::vector<int64_t> amounts = {2, 3, 4};
    std::vector<std::string> numbers;
    for (int64_t amount : amounts)
        numbers.push_back(place(amount, false));
    for (size_t index = 0; index < numbers.size(); ++index)
        EXPECT_TRUE(waitUntil([&] { return order(numbers[index]) == std::to_string(amounts[index]) + "/8"; }))
            << numbers[index] << ": " << order(numbers[index]);
    EXPECT_TRUE(waitUntil([&] { return deals().size() == 6; })) << "two fills of each order: " << deals().size();
}

TEST_F(FuturesPushTest, RepeatedAndOversizedDealsAndUnknownOrders)
{
    std::string number = place(5, true);
    struct Case {
        const char* name;
        counterpeer::Row row;
        std::string state;           // the order after the push
        std::vector<std::string> deals;
    };
    const Case cases[] = {
        {"a deal", dealRow(number, "801", "2", "2"), "2/7", {"801:2"}},
        {"the same bargain number again", dealRow(number, "801", "2", "2"), "2/7", {"801:2"}},
        {"a deal above what is left is capped", dealRow(number, "802", "9", "11"), "5/7", {"802:9", "801:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row of an order nobody placed, pushed after the case's row, is located by a query:
        // once that query came, the case's row was handled (pushes are handled in order).
        static int marker = 900;
        const size_t before = locates();
        ASSERT_EQ(counter.pushFuturesRow(c.row), 1);
        ASSERT_EQ(counter.pushFuturesRow(dealRow(std::to_string(++marker), "", "0", "0")), 1);
        ASSERT_TRUE(waitUntil([&] { return locates() > before; }));
        EXPECT_EQ(order(number), c.state);
        EXPECT_EQ(deals(), c.deals);
    }

    // An order the lists do not hold (placed at the counter by another client) is located by a
    // query and merged with the counter's state.
    const std::string unknown = "9901";
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        counter.futures().orders.push_back({unknown, "IF2601", "F4", 1, 1, 4, "3500.0", 2});
    }
    ASSERT_TRUE(counter.fillFuturesOrder(unknown, 1));
    EXPECT_TRUE(waitUntil([&] { return order(unknown) == "1/7"; })) << order(unknown);
}

// A deal list answered anew replaces the core's list on the engine's thread and reaches the
// logic on the UI thread; a deal pushed in between is merged into the list the core holds, and
// the same deal pushed again is known.
TEST_F(FuturesPushTest, ADealPushedBeforeTheNewDealListReachesTheUiThreadStaysInTheCoresList)
{
    const std::string number = place(5, true);
    ITradeDataCore* core = account->GetTradeDataCore();
    ASSERT_TRUE(waitUntil([&] { return core->GetFuturesDealList() != nullptr; }));
    platform::pumpMessages(); // the logic was told of the list the core holds
    const IDataList* before = core->GetFuturesDealList();
    // Waits (the UI thread's messages left waiting) until the condition holds or 10 s passed.
    auto unpumped = [](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    push->RequestQuery(40105);
    ASSERT_TRUE(unpumped([&] { return core->GetFuturesDealList() != before; })) << "the deal list answered";
    // The deal, then a row of an order nobody placed: its locate tells both rows were handled.
    auto pushDeal = [&] {
        const size_t located = locates();
        ASSERT_EQ(counter.pushFuturesRow(dealRow(number, "801", "2", "2")), 1);
        ASSERT_EQ(counter.pushFuturesRow(dealRow("9980", "", "0", "0")), 1);
        ASSERT_TRUE(unpumped([&] { return locates() > located; }));
    };
    pushDeal();
    EXPECT_EQ(deals(), (std::vector<std::string>{"801:2"})) << "the deal is in the core's list";
    ASSERT_TRUE(waitUntil([&] { return push->pendingLocates() == 0; }));
    pushDeal();
    ASSERT_TRUE(waitUntil([&] { return push->pendingLocates() == 0; }));
    EXPECT_EQ(order(number), "2/7") << "the deal pushed again is taken once";
    EXPECT_EQ(deals(), (std::vector<std::string>{"801:2"}));
}

TEST_F(FuturesPushTest, ADealWithoutTotalIsLocatedOncePerOrder)
{
    std::string number = place(3, true);
    counterpeer::CounterFaults slow;
    slow.delayMs = 400; // the locate's answer comes after both pushes
    counter.setFaults(slow);
    size_t before = locates();
    counterpeer::Row row = dealRow(number, "", "0", "0");
    ASSERT_EQ(counter.pushFuturesRow(row), 1);
    ASSERT_EQ(counter.pushFuturesRow(row), 1);
    ASSERT_TRUE(waitUntil([&] { return push->pendingLocates() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return push->pendingLocates() == 0; }));
    counter.setFaults({});
    EXPECT_EQ(locates(), before + 1);
    EXPECT_EQ(order(number), "0/2") << "the located row replaced the listed one";
}

TEST_F(FuturesPushTest, StopCancelsTheSubscriptionAlsoBeforeItsAnswer)
{
    futures->StopAutoPush();
    ASSERT_TRUE(waitUntil([&] { return counter.futuresSubscribers() == 0; }));
    EXPECT_EQ(counter.futuresSubscriptions(), (std::vector<std::string>{"0/0", "2/1"}));
    EXPECT_FALSE(push->subscribed());

    counterpeer::CounterFaults slow;
    slow.delayMs = 300;
    counter.setFaults(slow);
    ASSERT_EQ(futures->StartAutoPush(), 1);
    futures->StopAutoPush(); // before the counter answered
    ASSERT_TRUE(waitUntil([&] { return counter.futuresSubscriptions().size() == 4; }));
    counter.setFaults({});
    EXPECT_EQ(counter.futuresSubscriptions(), (std::vector<std::string>{"0/0", "2/1", "0/0", "2/1"}));
    EXPECT_TRUE(waitUntil([&] { return counter.futuresSubscribers() == 0; }));
}

// The fuzz target's seed of a futures push reads as the push list with its packet type and the
// rows' fallback keys (so the seed is a real push).
TEST(FuturesPushRowsTest, APushMessageReadsAsTypedRowsWithTheirFallbacks)
{
    std::ifstream file(testpaths::sourceFolder("/trading/tests/data/answers/futures-push-60005"),
                       std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CTrading parser(0, nullptr, nullptr);
    parser.SetReqType(40002);
    ASSERT_EQ(parser.ParseData(bytes.data(), static_cast<int>(bytes.size())), 1);
    auto* pushes = dynamic_cast<CFuturesAutoPushList*>(parser.GetAnswerList());
    ASSERT_NE(pushes, nullptr);
    EXPECT_EQ(pushes->packetType(), 5) << "the push names its packet type in the unit \"packettype\"";
    ASSERT_EQ(pushes->GetCount(), 2);
    CFuturesAutoPushItem* deal = pushes->GetItem(0);
    EXPECT_EQ(deal->GetResponseAmount(), 2);
    EXPECT_EQ(deal->GetBargainNo(), "70001");
    EXPECT_EQ(deal->GetCode(), "IF2601");
    EXPECT_EQ(deal->GetEntrustState(), "7");
    CFuturesAutoPushItem* empty = pushes->GetItem(1);
    EXPECT_EQ(empty->GetOperationSign(), "b");
    EXPECT_EQ(empty->GetDirection(), 2);
    EXPECT_EQ(empty->GetResponseAmount(), 0) << "empty amounts read as 0";
    EXPECT_EQ(empty->GetBargainNo(), "");
    empty->SetValue("business_id", "5"); // the deal number's fallback
    EXPECT_EQ(empty->GetBargainNo(), "5");
    // The row's account is its trading code, whatever fund account it carries.
    empty->SetValue("trade_no", "F880001");
    empty->SetValue("fund_account", "100001");
    EXPECT_EQ(static_cast<IDataItem*>(empty)->GetFundAccount(), "F880001");
    parser.ReleaseAnswerList();

    CTrading answer(0, nullptr, nullptr);
    answer.SetReqType(40002);
    std::ifstream subscribed(testpaths::sourceFolder("/trading/tests/data/answers/futures-push-subscribed"),
                             std::ios::binary);
    bytes.assign((std::istreambuf_iterator<char>(subscribed)), std::istreambuf_iterator<char>());
    ASSERT_EQ(answer.ParseData(bytes.data(), static_cast<int>(bytes.size())), 1);
    auto* accepted = dynamic_cast<CFuturesAutoPushList*>(answer.GetAnswerList());
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->packetType(), 4) << "the subscription's own answer names no packet type: no push";
    answer.ReleaseAnswerList();
}

} // namespace
} // namespace trading
