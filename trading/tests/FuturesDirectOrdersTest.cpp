// The futures logic's further operations against the counter peer: orders of a trade unit,
// instructions with their audit and cancellation, investment advice, the booked withdrawal,
// the history and statement queries, the largest amounts to open per trade unit, and the
// push-handling switch.
#include "FuturesFixture.h"
#include "business/FuturesAutoPushLogic.h"
#include "business/FuturesBusinessLogic.h"
#include "trading/IStockAnswers.h"
#include "trading/ITradeDataCore.h"

namespace trading {
namespace {

using FuturesDirectOrdersTest = FuturesBusinessLogicTest;

TEST_F(FuturesDirectOrdersTest, OrdersOfATradeUnitInstructionsAndAdviceKeepTheirNumbers)
{
    struct Case {
        const char* name;
        // Each operation has its own parameters, so a row wraps its call and passes just the text
        // out.
        std::function<int(std::string&)> send;
        int result;
        const char* message; // the message out
        // 0 marks a call that must be refused before anything is sent; the checks of the counter's
        // record are then skipped.
        int function;        // the counter's function that saw it
        const char* key;     // a value it carried
        const char* value;
    };
    // The order of the rows matters: the counter numbers orders one after the other, so the first
    // two must come out as 9001 and 9002. The advice differs in that its text repeats the number
    // "A9" given by the caller.
    const Case cases[] = {
        {"an order of a trade unit",
         [&](std::string& m) {
             return futures->EntrustWithTradeUnit("IF2601", 1, 1, 3500, 1, 0, "U1", m, nullptr, nullptr, nullptr, 0, 0);
         },
         1, "委托成功，委托编号：9001", 1004, "trade_unit", "U1"},
        {"with a direct number",
         [&](std::string& m) {
             return futures->EntrustWithDirectNo("IF2601", 2, 1, 3500, 1, 0, "U1", "D77", m, nullptr, nullptr, nullptr,
                                                 0, 0);
         },
         1, "委托成功，委托编号：9002", 1004, "direct_no", "D77"},
        {"an instruction",
         [&](std::string& m) {
             return futures->DirectEntrust("cu2602", 1, 1, 71000, 2, 0, "U1", m, nullptr, nullptr, nullptr, 0, 0);
         },
         1, "指令下达成功，指令编号：D501！", 28150, "futu_exch_type", "F1"},
        {"an instruction of an unknown contract",
         [&](std::string& m) {
             return futures->DirectEntrust("zz9999", 1, 1, 1, 1, 0, "U1", m, nullptr, nullptr, nullptr, 0, 0);
         },
         0, "合约代码不存在：zz9999", 0, "", ""},
        {"investment advice",
         [&](std::string& m) {
             return futures->SubmitInvestAdvice("m2605", 2, 1, 3080, 3, 0, "U1", "A9", m, nullptr, nullptr, nullptr,
                                                0, 0);
         },
         1, "投资建议[A9]已下达,请等待审核！", 28148, "direct_type", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        // Two rows share function 1004, so growth by one is checked, not a total.
        size_t before = c.function ? seen(c.function) : 0;
        EXPECT_EQ(c.send(message), c.result);
        EXPECT_EQ(message, c.message);
        if (c.function) {
            EXPECT_EQ(seen(c.function), before + 1);
            // The latest request of the function is read, which is this row's own because it was
            // sent just above.
            EXPECT_EQ(lastSeen(c.function)[c.key], c.value);
        }
    }
    // Advice names its contract under other keys than orders and instructions do: futu_code and
    // exchange_type in place of contract_code and futu_exch_type.
    EXPECT_EQ(lastSeen(28148)["futu_code"], "m2605");
    EXPECT_EQ(lastSeen(28148)["exchange_type"], "F2");

    // The instruction's audit and cancellation name it by its number; an unknown one is refused.
    for (auto [type, number, result, text] :
         {std::tuple{60071, "D501", 1, "指令审核成功，指令编号：D501！"}, std::tuple{60072, "D501", 1, "指令撤销成功，指令编号：D501！"},
          std::tuple{60072, "D999", 0, "指令不存在"}}) {
        // D501 is the number the counter gave to the instruction in the table above, so these
        // steps depend on that row having succeeded. The audit comes before the cancellation of
        // the same instruction.
        SCOPED_TRACE(std::to_string(type) + " " + number);
        IBaseParam* request = futures->CreateReqByType(type);
        ASSERT_NE(request, nullptr);
        request->SetValue("direct_no", number);
        // The type chooses the operation: 60071 is the audit, and both 60072 rows are
        // cancellations.
        EXPECT_EQ(type == 60071 ? futures->SendDirectAudit(request) : futures->SendDirectCancel(request), result);
        EXPECT_EQ(request->GetMessageText(), text);
        request->DestroySelf(1);
    }
}

TEST_F(FuturesDirectOrdersTest, BookedWithdrawalHistoryAndStatement)
{
    IBaseParam* withdrawal = futures->CreateReqByType(40201);
    ASSERT_NE(withdrawal, nullptr);
    withdrawal->SetValue("occur_balance", "1000");
    EXPECT_EQ(futures->SendPreWithdrawal(withdrawal), 1);
    EXPECT_EQ(withdrawal->GetMessageText(), "预约取款成功");
    // The same request is sent again with a sum above what can be withdrawn. Setting the key
    // replaces the first sum, and the refusal must replace the success text left by the first
    // sending.
    withdrawal->SetValue("occur_balance", "99999999");
    EXPECT_EQ(futures->SendPreWithdrawal(withdrawal), 0);
    EXPECT_EQ(withdrawal->GetMessageText(), "可取资金不足");
    withdrawal->DestroySelf(1);

    std::string message;
    // This order is what the entrust history finds below; without it the first query would come
    // back empty.
    ASSERT_EQ(futures->Entrust("IF2601", 1, 1, 3500, 1, 0, message, nullptr, nullptr, nullptr, 0, 0), 1);
    struct Case {
        int type;
        int function;
        int rows;
    };
    // The deal history expects 0 rows, since the order placed above has not been filled.
    for (const Case& c : {Case{40104, 1505, 1}, Case{40106, 1507, 0}, Case{40109, 1521, 1}}) {
        SCOPED_TRACE(c.type);
        auto* query = dynamic_cast<ICommQuery*>(futures->CreateReqByType(c.type));
        ASSERT_NE(query, nullptr);
        // Each query type has its own method, and the type created above must match the one
        // called.
        int result = c.type == 40104   ? futures->QueryEntrustHistory(query)
                     : c.type == 40106 ? futures->QueryDealHistory(query)
                                       : futures->QueryBill(query);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(seen(c.function), 1u);
        // The list must exist even for a query without rows; an empty result is a list with count
        // 0, not a null.
        ASSERT_NE(query->GetAnswerList(), nullptr);
        EXPECT_EQ(query->GetAnswerList()->GetCount(), c.rows);
        query->DestroySelf(1);
    }
}

TEST_F(FuturesDirectOrdersTest, TheLargestAmountToOpenPerTradeUnit)
{
    // The funds come into the core with the auto-push logic's query.
    ASSERT_EQ(futures->StartAutoPush(), 1);
    ITradeDataCore* core = account->GetTradeDataCore();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The answer arrives while messages are handled, so the loop pumps them itself; sleeping alone
    // could wait for something that never runs. The deadline uses the steady clock, which a change
    // of the system time does not move.
    while (!core->GetFuturesFundList() && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Tells a timeout from an arrival, so the amounts below are not compared against missing
    // funds.
    ASSERT_NE(core->GetFuturesFundList(), nullptr);
    // One lot needs 3500 * 300 * 0.12 = 126000, and 500000 / 126000 is 3.97, cut to 3 lots.
    const int64_t lots = static_cast<int64_t>(500000.0 / (3500 * 300 * 0.12));
    struct Case {
        const char* unit;
        double price;
        int64_t amount;
    };
    // Unit names match ignoring case, so "u1" gets the funds of "U1". The unknown "U9" has none
    // and gives 0, as does a price of 0.
    for (const Case& c : {Case{"U1", 3500, lots}, Case{"u1", 3500, lots}, Case{"U9", 3500, 0}, Case{"U1", 0, 0}}) {
        SCOPED_TRACE(std::string(c.unit) + " at " + std::to_string(c.price));
        EXPECT_EQ(futures->GetMaxOpenAmountForUnit("IF2601", c.price, c.unit), c.amount);
        EXPECT_EQ(futures->GetMaxOpenAmountAll("IF2601", 0, c.price, c.unit), c.amount);
    }
    EXPECT_EQ(futures->GetMaxOpenAmountForUnit("zz9999", 3500, "U1"), 0) << "an unknown contract";
    // A price this close to 0 counts as none. Dividing by its tiny margin would give an absurdly
    // large number of lots.
    EXPECT_EQ(futures->GetMaxOpenAmountAll("IF2601", 0, 0.000001, ""), 0) << "no price";
}

TEST_F(FuturesDirectOrdersTest, WithPushHandlingOffPushedFillsChangeNothing)
{
    // Handling is switched off before the start. The subscription must still go out, because the
    // switch concerns what is done with a push and not whether pushes arrive.
    futures->SetPushEnabled(0);
    ASSERT_EQ(futures->StartAutoPush(), 1);
    // The push logic is not part of the interface the tests use, so the concrete class is needed
    // to watch its state.
    CFuturesAutoPushLogic* push = dynamic_cast<CFuturesBusinessLogic*>(futures)->autoPushLogic();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Both ends must be ready: the logic has its subscription accepted and the counter lists one
    // subscriber. A row pushed earlier could reach nobody.
    while (!(push->subscribed() && counter.futuresSubscribers() == 1) && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(push->subscribed());
    // The locate queries the counter saw: the entrust numbers asked for.
    auto located = [&] {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        std::vector<std::string> numbers;
        // Function 1504 may also be asked without a number, so only requests carrying the locate
        // key count.
        for (const auto& [function, fields] : counter.futures().seen)
            if (function == 1504 && fields.count("locate_entrust_no"))
                numbers.push_back(fields.at("locate_entrust_no"));
        return numbers;
    };
    // A row of an order nobody holds is located when pushes are handled.
    ASSERT_EQ(counter.pushFuturesRow({{"operation_sign", "B"}, {"entrust_no", "9999"}, {"exchange_type", "F4"},
                                      {"total_bg_amount", "0"}, {"respose_amount", "1"}, {"bargain_no", "1"}}),
              1);
    // The switch is read as each push comes: the second is sent once the first came.
    while (push->pushesReceived() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The push is counted although handling is off, which gives a sure sign that it has come in
    // before the switch is turned.
    ASSERT_EQ(push->pushesReceived(), 1u);
    futures->SetPushEnabled(1);
    ASSERT_EQ(counter.pushFuturesRow({{"operation_sign", "B"}, {"entrust_no", "9998"}, {"exchange_type", "F4"},
                                      {"total_bg_amount", "0"}}),
              1);
    // The second row works as a marker: once its locate query is seen, the first row has long been
    // dealt with, so a missing 9999 means that it was ignored and not merely late.
    while (located().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(located(), std::vector<std::string>{"9998"}) << "only the row pushed with handling on";
}

// The counter answers codes of other asset properties too.
class FuturesStartTest : public FuturesBusinessLogicTest {
protected:
    void SetUp() override
    {
        // The extra codes must be in place before the base SetUp, because the login there reads
        // them. The second value of each pair is the asset property; of 0, 7, 8 and 3, only 3 may
        // remain.
        counter.futures().otherCodes = {{"1", "0"}, {"2", "7"}, {"1", "8"}, {"2", "3"}};
        FuturesBusinessLogicTest::SetUp();
    }
};

TEST_F(FuturesStartTest, AfterLoginTheTradeDataCoreHoldsTheCodesAndPushesAreAskedFor)
{
    auto* logic = dynamic_cast<CFuturesBusinessLogic*>(futures);
    ITradeDataCore* core = account->GetTradeDataCore();
    ASSERT_NE(core, nullptr);
    IStockAccountList* codes = core->GetStockAccountList();
    // The login itself must have filled the list, since the test makes no query.
    ASSERT_NE(codes, nullptr);
    std::vector<std::string> properties;
    for (int index = 0; index < codes->GetCount(); ++index)
        properties.push_back(codes->GetAt(index)->GetValue("asset_prop"));
    // The four rows of property 9 are the futures trading codes, and the one of 3 follows them.
    // The comparison covers order as well as content.
    EXPECT_EQ(properties, (std::vector<std::string>{"9", "9", "9", "9", "3"})) << "rows of 0, 7 and 8 go";
    // The timer's start runs on the UI thread: the subscription goes out with nobody asking.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The push logic may not exist yet, so its pointer is tested before its state in every round.
    while (!(logic->autoPushLogic() && logic->autoPushLogic()->subscribed()) &&
           std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(logic->autoPushLogic(), nullptr);
    EXPECT_TRUE(logic->autoPushLogic()->subscribed());
}

// A stock counter whose server entry tells whether it takes futures orders too.
class StockCounterStartTest : public AccountFixture {
protected:
    // The futures logic the login left for a stock account (none: null), once its push
    // subscription was accepted when there is one.
    CFuturesBusinessLogic* futuresAfterLogin(const char* futuresToo)
    {
        // The server entry must be changed before the login, which decides from it whether a
        // futures logic is created.
        tradeConfig.servers["1"].type = 0;
        tradeConfig.servers["1"].attributes["ORLIXFutu"] = futuresToo;
        IAccount* account = loggedInAccount();
        EXPECT_EQ(account->GetLoginResult(), 1);
        // A null from the engine passes through the cast as null, so the caller can tell that
        // there is no futures logic.
        auto* logic = dynamic_cast<CFuturesBusinessLogic*>(
            COrderdeskObj::instance()->GetTradeBizEngine()->GetFuturesBiz(account));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Without a logic the loop ends at once, so the negative case does not wait out the 10
        // seconds.
        while (logic && !(logic->autoPushLogic() && logic->autoPushLogic()->subscribed()) &&
               std::chrono::steady_clock::now() < deadline) {
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // After a timeout the logic is returned unsubscribed, so callers check the subscription
        // themselves.
        return logic;
    }
};

TEST_F(StockCounterStartTest, ACounterTakingFuturesStartsTheFuturesLogicAtLogin)
{
    CFuturesBusinessLogic* logic = futuresAfterLogin("1");
    ASSERT_NE(logic, nullptr);
    ASSERT_NE(logic->autoPushLogic(), nullptr);
    EXPECT_TRUE(logic->autoPushLogic()->subscribed());
    // One subscriber shows that the login subscribed once and not a second time through another
    // path.
    EXPECT_EQ(counter.futuresSubscribers(), 1u);
}

TEST_F(StockCounterStartTest, AnyOtherStockCounterHasNoFuturesLogic)
{
    // The attribute "0" on an otherwise equal server entry must leave the engine without a futures
    // logic for the account.
    EXPECT_EQ(futuresAfterLogin("0"), nullptr);
}

} // namespace
} // namespace trading
