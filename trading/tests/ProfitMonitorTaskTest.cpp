// One stop-loss and take-profit watch: the limits it works out from the fill, which order rows
// move it, which quotes fire its one protective order, and the texts of the outcomes.
#include "programmes/ProfitMonitorTask.h"

#include <gtest/gtest.h>

#include <vector>

using namespace trading;

namespace {

struct SentOrder {
    int direction;
    double price;
    int amount;
};

class ProfitMonitorTaskTest : public ::testing::Test {
protected:
    CProfitMonitorTask task(int direction)
    {
        CProfitMonitorTask made;
        made.number = 1;
        made.direction = direction;
        made.entrustNo = "E1";
        made.code = "600000";
        made.state = kTaskWaitingForFill;
        return made;
    }
    static QuotePrices latest(int price)
    {
        QuotePrices prices{};
        prices[5] = price;
        return prices;
    }
    CProfitMonitorTask::Entruster recorder(bool accept = true)
    {
        return [this, accept](const CProfitMonitorTask& task, int direction, double price, std::string& message) {
            sent.push_back({direction, price, task.fillAmount});
            message = accept ? "委托已提交" : "资金不足";
            return accept;
        };
    }
    std::vector<SentOrder> sent;
};

TEST_F(ProfitMonitorTaskTest, LimitsFromTheFillPriceByMode)
{
    struct Case {
        int direction, mode;
        double offset;
        bool stopLoss;
        int expected;
    } cases[] = {
        {1, kLimitPercent, 5, true, 9500},      // a buy at 10.00, stop loss 5 %
        {1, kLimitPercent, 5, false, 10500},
        {2, kLimitDifference, 0.5, false, 9500}, // a sell at 10.00, take profit 0.5 below
        {2, kLimitDifference, 0.5, true, 10500},
        {1, kLimitFixed, 12.3, true, 12300},     // a fixed price whatever the fill
        {2, kLimitFixed, 12.3, false, 12300},
        {1, 7, 5, true, 10000},                  // an unknown mode leaves the fill
        {3, kLimitPercent, 5, true, 10000},      // so does an unknown direction
    };
    for (const Case& c : cases) {
        CProfitMonitorTask t = task(c.direction);
        ProfitMonitorSide& side = c.stopLoss ? t.loss : t.profit;
        side = {true, c.mode, c.offset, 0, 5, 5, 0};
        ASSERT_TRUE(t.OnOrderRow("E1", '8', 10.0, 300));
        EXPECT_EQ(side.price, c.expected) << c.direction << " mode " << c.mode << " offset " << c.offset;
        EXPECT_EQ(t.baseState(), kTaskMonitoring);
        EXPECT_EQ(t.fillAmount, 300);
    }
}

TEST_F(ProfitMonitorTaskTest, OrderRowsMoveOnlyTheirOwnWaitingTask)
{
    struct Case {
        const char* entrustNo;
        char status;
        double price;
        int amount;
        bool changed;
        int state;
        const char* result;
    } cases[] = {
        {"E1", '5', 10.0, 100, true, kTaskMonitoring, ""}, // part filled: monitoring with 100
        {"E1", '8', 10.0, 300, true, kTaskMonitoring, ""},
        {"E1", '8', 0.0, 300, false, kTaskWaitingForFill, ""}, // no price: waits
        {"E1", '8', 10.0, 0, false, kTaskWaitingForFill, ""},
        {"E1", '7', 10.0, 100, false, kTaskWaitingForFill, ""},
        {"E1", '6', 0.0, 0, true, kTaskFinished, "委托单已撤单，操作终止。"},
        {"E1", '9', 0.0, 0, true, kTaskFinished, "委托单是废单，操作终止。"},
        {"E12", '8', 10.0, 300, false, kTaskWaitingForFill, ""}, // another order
    };
    for (const Case& c : cases) {
        CProfitMonitorTask t = task(1);
        t.state |= kTaskPaused;
        EXPECT_EQ(t.OnOrderRow(c.entrustNo, c.status, c.price, c.amount), c.changed) << c.status;
        EXPECT_EQ(t.baseState(), c.state) << c.status;
        EXPECT_EQ(t.paused(), c.state != kTaskFinished) << "a paused task follows its order; finishing clears the pause";
        EXPECT_EQ(t.resultText, c.result);
    }
    CProfitMonitorTask done = task(1);
    ASSERT_TRUE(done.OnOrderRow("E1", '8', 10.0, 300));
    EXPECT_FALSE(done.OnOrderRow("E1", '6', 0, 0)) << "a monitoring task no longer follows its order";
}

TEST_F(ProfitMonitorTaskTest, AQuoteAcrossALimitFiresOneOppositeOrder)
{
    // A buy at 10.00: stop loss 5 % on the latest price, take profit 0.3 above on the first bid.
    CProfitMonitorTask bought = task(1);
    bought.loss = {true, kLimitPercent, 5, 0, 5, 6, 0.01};
    bought.profit = {true, kLimitDifference, 0.3, 0, 6, 6, 0};
    ASSERT_TRUE(bought.OnOrderRow("E1", '8', 10.0, 300));
    EXPECT_FALSE(bought.OnQuote("600000", latest(9501), recorder(), 100));
    EXPECT_FALSE(bought.OnQuote("600001", latest(9500), recorder(), 100)) << "another code";
    EXPECT_FALSE(bought.OnQuote("600000", latest(0), recorder(), 100)) << "no price decides nothing";
    ASSERT_TRUE(sent.empty());

    // Both limits crossed in one quote (latest low, bid high): only the stop loss goes out.
    QuotePrices both = latest(9400);
    both[6] = 10400;
    ASSERT_TRUE(bought.OnQuote("600000", both, recorder(), 100));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].direction, 2);
    EXPECT_NEAR(sent[0].price, 10.39, 1e-9) << "first bid / 1000 minus the entrust offset";
    EXPECT_EQ(sent[0].amount, 300);
    EXPECT_EQ(bought.resultText, "执行买入止损成功，委托已提交");
    EXPECT_EQ(bought.baseState(), kTaskFinished);
    EXPECT_EQ(bought.lastEntrustTime, 100);
    EXPECT_FALSE(bought.OnQuote("600000", both, recorder(), 101)) << "a finished task never fires again";
    EXPECT_EQ(sent.size(), 1u);

    // A sell at 10.00 with take profit 0.5 below: 9500 fires a buy, priced with the offset added.
    CProfitMonitorTask sold = task(2);
    sold.profit = {true, kLimitDifference, 0.5, 0, 5, 5, 0.02};
    ASSERT_TRUE(sold.OnOrderRow("E1", '8', 10.0, 200));
    EXPECT_FALSE(sold.OnQuote("600000", latest(9501), recorder(false), 1));
    ASSERT_TRUE(sold.OnQuote("600000", latest(9500), recorder(false), 1));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].direction, 1);
    EXPECT_NEAR(sent[1].price, 9.52, 1e-9);
    EXPECT_EQ(sold.resultText, "执行卖出止盈失败，资金不足") << "a refused order still finishes the task";
    EXPECT_EQ(sold.baseState(), kTaskFinished);

    // A paused task takes no quotes; an account without an order path finishes with a failure.
    CProfitMonitorTask paused = task(1);
    paused.loss = {true, kLimitPercent, 5, 0, 5, 5, 0};
    ASSERT_TRUE(paused.OnOrderRow("E1", '8', 10.0, 100));
    paused.state |= kTaskPaused;
    EXPECT_FALSE(paused.OnQuote("600000", latest(9000), recorder(), 1));
    paused.state &= ~kTaskPaused;
    ASSERT_TRUE(paused.OnQuote("600000", latest(9000), nullptr, 1));
    EXPECT_EQ(paused.resultText, "执行买入止损失败，无法下单");
    std::string message;
    EXPECT_FALSE(EnterProtectiveOrder(nullptr, paused, 2, 9.0, message));
    EXPECT_FALSE(message.empty());
}

} // namespace
