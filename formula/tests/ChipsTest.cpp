// Chip distribution over two hand-worked bars: capital 1000 shares (100000 over a lot of 100).
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

namespace {

class Capital : public ICalcMarketData {
public:
    double capital = 100000;
    double GetFinanceValue(int id) override { return id == 40003 ? capital : kInvalidValue; }
    double GetDynaValue(int) override { return kInvalidValue; }
    CCalcValueArray GetIndexSeries(uint16_t) override { return {}; }
    CCalcValueArray GetServiceSeries(int, int) override { return {}; }
};

std::vector<double> chips(const std::string& text, double capital = 100000)
{
    Bars bars = Bars::FromCloses({10, 12});
    bars.high = {11, 13};
    bars.low = {9, 11};
    bars.volume = {100, 200};
    Evaluator evaluator(text, bars);
    auto market = std::make_shared<Capital>();
    market->capital = capital;
    evaluator.Source().SetMarketData(market);
    evaluator.Item().Calculate();
    return evaluator.Line("A");
}

} // namespace

TEST(ChipsTest, WinnerShares)
{
    // Bar 0 turns over 10 %, bar 1 20 %: below 12 lie 1 x 0.8 + 0.5 x 0.2 of the chips.
    ExpectSeries(chips("A:WINNER(C)"), {0.5, 0.9}, "WINNER");
    ExpectSeries(chips("A:WINNER(100)"), {1, 1}, "above every high");
    ExpectSeries(chips("A:WINNER(1)"), {0, 0}, "below every low");
    ExpectSeries(chips("A:LWINNER(C,1)"), {0.5, 0.5}, "last bar only");
    ExpectSeries(chips("A:LWINNER(C,0)"), {X, X}, "no bars");
    ExpectSeries(chips("A:PWINNER(C,1)"), {X, 1}, "chips of bar 0 at 12");
    EXPECT_TRUE(chips("A:WINNER(C)", kInvalidValue).empty());
}

TEST(ChipsTest, CostBounds)
{
    ExpectSeries(chips("A:COST(0)"), {9, 9}, "lowest low");
    ExpectSeries(chips("A:COST(100)"), {11, 13}, "highest high");
    std::vector<double> half = chips("A:COST(50)");
    ASSERT_EQ(half.size(), 2u);
    EXPECT_NEAR(half[0], 10.0, 0.05);
    EXPECT_GT(half[1], 9.0);
    EXPECT_LT(half[1], 13.0);
}
