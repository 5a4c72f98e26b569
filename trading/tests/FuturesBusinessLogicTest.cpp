// Futures business end to end against the counter peer: a cell type 1 account logs in through
// the futures logic, orders on the contract table and trading codes, refusals with the
// counter's text, withdrawals, positions and the largest amount to open; and the futures rows'
// own rules.
#include "FuturesFixture.h"
#include "business/BusinessAnswers.h"
#include "business/FuturesBusinessLogic.h"
#include "trading/IFuturesRequests.h"
#include "trading/IStockAnswers.h"
#include "trading/ITradeDataCore.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace trading {
namespace {

TEST_F(FuturesBusinessLogicTest, OrdersGoOnTheContractAndTradingCodeAndRefusalsKeepTheCountersText)
{
    // The fixture has logged in before the body runs, so the login request is already counted.
    EXPECT_EQ(counter.requestCount(28017), 1u) << "the futures login";
    struct Case {
        const char* what;
        const char* code;
        int side, direction;
        double price;
        int64_t amount;
        int result;
        const char* message; // "#" the entrust number
        // Tells a refusal by the counter from one made before sending: with false, the number of
        // 1004 requests must not grow.
        bool sent;
    };
    // The copper rows depend on a long position of 3 lots: closing 5 is refused and leaves it
    // whole, so closing 3 afterwards still fits. Amount and price are not checked before sending,
    // so those refusals carry the counter's text; the unknown contract is stopped earlier and its
    // text ends with the code.
    const Case cases[] = {
        {"open a long position", "if2601", 1, 1, 3500.2, 2, 1, "委托成功，委托编号：#", true},
        {"close above the long position", "cu2602", 2, 2, 71000, 5, 0, "可平仓数量不足", true},
        {"close within the long position", "cu2602", 2, 2, 71000, 3, 1, "委托成功，委托编号：#", true},
        {"amount 0", "m2605", 1, 1, 3100, 0, 0, "委托数量无效", true},
        {"price 0", "m2605", 1, 1, 0, 1, 0, "委托价格错误", true},
        {"a price below 0", "IF2601", 2, 1, -3500.2, 1, 0, "委托价格错误", true},
        {"a contract not in the table", "zz9999", 1, 1, 10, 1, 0, "合约代码不存在：zz9999", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Both counts are taken before the order and compared as differences, since requests and
        // orders pile up over the rows.
        size_t before = seen(1004), placed = 0;
        {
            std::lock_guard<std::mutex> guard(counter.futures().lock);
            placed = counter.futures().orders.size();
        }
        std::string message;
        EXPECT_EQ(futures->Entrust(row.code, row.side, row.direction, row.price, row.amount, 0, message, nullptr,
                                   nullptr, nullptr, 0, 0),
                  row.result);
        EXPECT_EQ(seen(1004), before + (row.sent ? 1 : 0));
        {
            std::lock_guard<std::mutex> guard(counter.futures().lock);
            // A refused order may reach the counter, but it must not be recorded there.
            EXPECT_EQ(counter.futures().orders.size(), placed + (row.result == 1 ? 1 : 0)) << "the counter's orders";
        }
        std::string expected = row.message;
        if (auto at = expected.find('#'); at != std::string::npos) {
            std::lock_guard<std::mutex> guard(counter.futures().lock);
            // The newest order is the one just placed, because "#" stands only in the rows that
            // are accepted.
            expected.replace(at, 1, counter.futures().orders.back().entrustNo);
        }
        EXPECT_EQ(message, expected);
    }
    counterpeer::Row first;
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        // Requests made before the orders, such as the login, come first in the record. The loop
        // below therefore looks for the first 1004, which belongs to the first table row, and
        // stops there so that later orders do not replace it.
        first = counter.futures().seen.front().second;
        for (const auto& [number, fields] : counter.futures().seen)
            if (number == 1004) {
                first = fields;
                break;
            }
    }
    // The order was given as "if2601"; what goes out is the spelling of the matching contract row.
    EXPECT_EQ(first["contract_code"], "IF2601") << "the table's own code";
    EXPECT_EQ(first["futu_exch_type"], "F4");
    EXPECT_EQ(first["futures_account"], "0112345678");
    // Prices go out as text with four decimals, so 3500.2 becomes 3500.2000.
    EXPECT_EQ(first["futu_entrust_price"], "3500.2000");
    EXPECT_EQ(first["entrust_amount"], "2");
    // Six of the seven orders were sent and all seven needed a contract lookup, yet one request
    // served them all.
    EXPECT_EQ(counter.requestCount(1510), 1u) << "the contract table is asked once";
    EXPECT_EQ(counter.requestCount(1500), 1u) << "the trading codes are asked once";
}

TEST_F(FuturesBusinessLogicTest, OrdersAreWithdrawnFromTheQueriedListAndPositionsAreFound)
{
    std::string message;
    ASSERT_EQ(futures->Entrust("IF2601", 1, 1, 3500, 1, 0, message, nullptr, nullptr, nullptr, 0, 0), 1);
    auto* query = dynamic_cast<ICommQuery*>(futures->CreateReqByType(40103));
    ASSERT_EQ(futures->QueryEntrust(query), 1);
    auto* orders = dynamic_cast<IFuturesEntrustList*>(query->GetAnswerList());
    ASSERT_NE(orders, nullptr);
    // The order placed above is the only one the list may show.
    ASSERT_EQ(orders->GetCount(), 1);
    // The row belongs to the answer list of the query, so it must be used before the query is
    // ended.
    IFuturesEntrustItem* order = orders->GetItem(0);
    EXPECT_TRUE(order->CanCancel());
    EXPECT_EQ(futures->WithdrawEntrust(order, message), 1);
    EXPECT_EQ(message, "撤单成功，委托编号：" + order->GetEntrustNo());
    // The list is not queried again: the second attempt uses the very row just withdrawn and must
    // be refused with a text of its own.
    EXPECT_EQ(futures->WithdrawEntrust(order, message), 0);
    EXPECT_EQ(message, "该委托不可撤单");
    query->DestroySelf(1);

    auto* holds = dynamic_cast<ICommQuery*>(futures->CreateReqByType(40102));
    ASSERT_EQ(futures->QueryHold(holds), 1);
    auto* positions = dynamic_cast<IFuturesHoldList*>(holds->GetAnswerList());
    ASSERT_NE(positions, nullptr);
    // The position is stored as "cu2602" and asked for in capitals; the second argument 1 picks
    // the long side, 2 the short one.
    IFuturesHoldItem* copper = positions->FindHold("CU2602", 1, 0);
    ASSERT_NE(copper, nullptr) << "codes match ignoring case";
    EXPECT_EQ(copper->GetRealAmount(), 3);
    // Of the 3 lots held, 1 was opened today.
    EXPECT_EQ(copper->GetTodayOpenAmount(), 1);
    EXPECT_EQ(positions->FindHold("cu2602", 2, 0), nullptr) << "no short copper position";
    holds->DestroySelf(1);
}

TEST_F(FuturesBusinessLogicTest, MaxOpenAmountIsTheBalanceOverOneLotsMargin)
{
    // Without a price or a code there is no margin to divide by, so the answer is 0 and no
    // division takes place.
    EXPECT_EQ(futures->GetMaxOpenAmount("IF2601", 0), 0) << "price 0";
    EXPECT_EQ(futures->GetMaxOpenAmount("", 3500), 0);
    ITradeDataCore* core = account->GetTradeDataCore();
    // The balance is refreshed into the core first, so that the expected value below is computed
    // from the account's real figure and not from a fixed number.
    ASSERT_EQ(core->Refresh(kDataFund, 1), 1);
    IDataItem* fund = core->GetFundList()->GetAt(0);
    ASSERT_NE(fund, nullptr);
    // One lot costs price times units per lot times margin rate: 3500 * 300 * 0.12 = 126000.
    double lot = 3500 * 300 * 0.12;
    // The cast cuts off the fraction, since part of a lot cannot be opened: a balance of 500000
    // would give 3.97 and so 3.
    EXPECT_EQ(futures->GetMaxOpenAmount("IF2601", 3500), static_cast<int64_t>(fund->GetDouble("enable_balance", 0) / lot));
    EXPECT_EQ(futures->GetMaxOpenAmount("zz9999", 3500), 0);
}

TEST_F(AutoCloseTest, TheOppositePositionIsClosedFirstAfterTheQuestion)
{
    // No short IF2601 position: the whole amount opens, at the price moved by one tick of 0.2.
    EXPECT_EQ(futures->OrderWithAutoClose("IF2601", 1, 3500, 1, 0, 2, 2), 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "下单：开仓 买 IF2601 2手 于价格3500.2,投机\r\n");
    // One sound at a time: an asynchronous sound asked while one plays is dropped.
    util::SoundPlayer::instance().waitIdle();
    // A long copper position of 3 and a sell of 5 in close mode 2: close 3, then open 2.
    goldens = {"futures_close_open_question_box", "futures_result_box"};
    EXPECT_EQ(futures->OrderWithAutoClose("cu2602", 2, 71000, 0, 0, 2, 5), 1);
    // The two names set before the call must both have been used up, so both the question box and
    // the result box were shown.
    EXPECT_TRUE(goldens.empty());
    ASSERT_EQ(questions.size(), 2u);
    // Both legs stand in one question, closing first: of the 5 lots, 3 close the long position and
    // the remaining 2 open a short one.
    EXPECT_EQ(questions[1], "下单：平仓 卖 cu2602 3手 于价格71000,投机\r\n下单：开仓 卖 cu2602 2手 于价格71000,投机\r\n");
    // Each entry is code, side and direction, then amount: "22" is sell to close, "21" sell to
    // open. The order of the entries proves that the close was sent before the open.
    EXPECT_EQ(counterOrders(), (std::vector<std::string>{"IF2601 11 2", "cu2602 22 3", "cu2602 21 2"}));
    // There is one box per call, not per order: the second call sent two orders and adds a single
    // box.
    EXPECT_EQ(informations.size(), 2u) << "each outcome is shown";
    EXPECT_EQ(sounds->waitFor(2), (std::vector<std::string>{"/sound/ok.wav", "/sound/ok.wav"}));

    // The next question is answered with cancel, which must end the call with 0 before an order
    // leaves.
    answer = IDCANCEL;
    EXPECT_EQ(futures->OrderWithAutoClose("IF2601", 1, 3500, 0, 0, 2, 1), 0);
    EXPECT_EQ(counterOrders().size(), 3u) << "cancelled: nothing is sent";
}

TEST_F(AutoCloseWithoutConfirmTest, NoQuestionAndARefusalPlaysTheFailureSound)
{
    // The call is made for its side effect and its result is ignored. Had the table been loaded
    // after the erase below, the order would be stopped locally and never meet the counter's
    // refusal.
    futures->GetMaxOpenAmount("m2605", 3100); // the logic holds the contract table from here on
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        auto& contracts = counter.futures().contracts;
        contracts.erase(std::remove_if(contracts.begin(), contracts.end(),
                                       [](const auto& contract) { return contract.code == "m2605"; }),
                        contracts.end()); // the counter no longer trades it
    }
    EXPECT_EQ(futures->OrderWithAutoClose("m2605", 1, 3100, 0, 0, 1, 5), 0);
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(informations.size(), 1u);
    EXPECT_NE(informations[0].find("合约代码不存在"), std::string::npos) << "the counter's text is shown";
    // The counter refused, so it has no order recorded although a request was made.
    EXPECT_TRUE(counterOrders().empty());
    EXPECT_EQ(sounds->waitFor(1), (std::vector<std::string>{"/sound/fail.wav"}));
}

// Contracts configured locally ("IsUseLocal" 1) stand for the counter's table.
class LocalContractsTest : public FuturesBusinessLogicTest {
protected:
    // The base fixture calls this hook, so the overrides have to be in place through the virtual
    // function and not by a later assignment.
    std::map<std::string, std::string> settings() override { return {{"IsUseLocal", "1"}, {"CodeMatchType", "2"}}; }
    void SetUp() override
    {
        // The contracts must be configured before the base SetUp, which logs in and creates the
        // futures logic.
        tradeConfig.accountContracts = {
            {{"ExchangeType", "F4"}, {"Code", "IF2601"}, {"AmountPerHand", "300"}, {"Price_step", "0.20"},
             {"OpenBailBalanceRatio", "0.12"}, {"Name", "沪深300股指2601"}},
            {{"ExchangeType", "F3"}, {"Code", "zz----"}, {"AmountPerHand", "5"}, {"Price_step", "5"}},
        };
        FuturesBusinessLogicTest::SetUp();
    }
};

TEST_F(LocalContractsTest, TheLocalTableIsTheContractListAndTheCounterIsNotAsked)
{
    auto* query = dynamic_cast<ICommQuery*>(futures->CreateReqByType(40108));
    EXPECT_EQ(futures->QueryContractInfo(query), 1);
    auto* contracts = dynamic_cast<IFuturesContractInfoList*>(query->GetAnswerList());
    ASSERT_NE(contracts, nullptr);
    ASSERT_EQ(contracts->GetCount(), 2);
    EXPECT_EQ(contracts->GetItem(1)->GetContractCode(), "zz----");
    EXPECT_EQ(contracts->GetItem(0)->GetAmountPerHand(), 300);
    EXPECT_EQ(contracts->GetItem(0)->GetValue("contract_name"), "沪深300股指2601");
    // The step "0.20" counts as one decimal, because the trailing zero carries no precision.
    EXPECT_EQ(contracts->GetItem(0)->GetPriceDecimals(), 1);
    // The same address means that the query handed out the logic's own list and not a copy.
    EXPECT_EQ(futures->GetContractList(), contracts) << "the logic keeps the same list";
    query->DestroySelf(1);
    EXPECT_EQ(seen(1510), 0u) << "the counter's table is not asked";
    // Match type 2 of the settings: a code is looked up with its digits as "-". "zz2609" finds
    // the local "zz----", which goes to the counter (and is refused there with its own text);
    // "IF2601" finds nothing and is never sent.
    std::string message;
    EXPECT_EQ(futures->Entrust("zz2609", 1, 1, 3500, 1, 0, message, nullptr, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(message, "合约代码不存在");
    // The wildcard code of the table row goes out, not the "zz2609" the caller gave.
    EXPECT_EQ(lastSeen(1004).at("contract_code"), "zz----");
    EXPECT_EQ(futures->Entrust("IF2601", 1, 1, 3500, 1, 0, message, nullptr, nullptr, nullptr, 0, 0), 0);
    // "IF2601" is turned into "IF----" for the lookup, and the local row spelled "IF2601" does not
    // equal that.
    EXPECT_EQ(message, "合约代码不存在：IF2601");
    EXPECT_EQ(seen(1004), 1u);
}

TEST(FuturesRowsTest, PriceStepsComeFromTheStepTextsDigits)
{
    // Each row holds the step text, its decimals and the step counted in units of the last
    // decimal: "0.20" is 2 units of 0.1. "0.29" shows why the digits of the text are used: as a
    // double, 0.29 * 100 is slightly below 29 and would be cut to 28.
    const std::tuple<const char*, int, int> steps[] = {{"0.20", 1, 2}, {"5", 0, 5}, {"0.29", 2, 29}, {nullptr, 0, 0}};
    for (const auto& [text, decimals, units] : steps) {
        CFuturesContractInfoItem contract;
        if (text)
            contract.SetValue("futu_price_step", text);
        EXPECT_EQ(contract.GetPriceDecimals(), decimals) << (text ? text : "(absent)");
        EXPECT_EQ(contract.GetPriceStepUnits(), units) << (text ? text : "(absent)");
        // A later change of the text must not show, because the first reading is kept. This holds
        // for the absent text too, whose 0 stays.
        contract.SetValue("futu_price_step", "0.001");
        EXPECT_EQ(contract.GetPriceDecimals(), decimals) << "kept once read";
    }
}

TEST(FuturesRowsTest, OrderRowRulesAndCodeMatching)
{
    CFuturesEntrustItem order;
    order.SetValue("business_amount", "2");
    order.SetValue("business_balance", "20000");
    order.SetValue("amount_per_hand", "10");
    // The average is the turnover over lots times units per lot: 20000 / (2 * 10) = 1000.
    EXPECT_EQ(order.GetAveragePrice(), "1000.0000");
    order.SetValue("amount_per_hand", "");
    EXPECT_EQ(order.GetAveragePrice(), "10000.0000") << "without amount_per_hand the divisor is 1";
    order.SetValue("business_amount", "0");
    // With nothing filled the price is 0.0000 and no division by zero takes place.
    EXPECT_EQ(order.GetAveragePrice(), "0.0000");
    order.SetValue("cancel_flag", "1");
    order.SetEntrustStatus(3);
    EXPECT_EQ(order.GetValue("cancel_flag"), "1");
    EXPECT_TRUE(order.CanCancel());
    // Status 3 left the cancel flag as it was; status 6 resets it to "0", and CanCancel follows.
    order.SetEntrustStatus(6);
    EXPECT_EQ(order.GetValue("cancel_flag"), "0");
    EXPECT_FALSE(order.CanCancel());

    auto* contracts = new CFuturesContractInfoList();
    IDataItem* row = contracts->CreateItem();
    row->SetValue("contract_code", "IF----");
    contracts->Add(row);
    // A new list starts with match type 1, under which "IF----" is an ordinary text.
    EXPECT_EQ(contracts->FindByContractCode("IF2601"), nullptr) << "match type 1 compares as given";
    contracts->SetCodeMatchType(2);
    // Type 2 replaces the digits of the code asked for, "if2601" to "if----", and the comparison
    // still ignores case.
    EXPECT_NE(contracts->FindByContractCode("if2601"), nullptr);
    EXPECT_EQ(contracts->FindByContractCode(""), nullptr);
    contracts->Release();
}

} // namespace
} // namespace trading
