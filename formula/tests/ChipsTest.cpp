// Chip distribution over two hand-worked bars: capital 1000 shares (100000 over a lot of 100).
#include <cmath>
#include <random>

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

namespace {

// WINNER bar by bar as its definition reads: the share below the bar's price of the chips of
// bars 0..i, each bar's turnover laid over the chips before it.
std::vector<double> winnerBarByBar(const Bars& bars, const std::vector<double>& price,
                                   double capital)
{
    auto below = [&](size_t k, double x) {
        double h = bars.high[k], l = bars.low[k];
        if (x > h)
            return 1.0;
        if (x < l)
            return 0.0;
        return h - l > 1e-6 ? (x - l) / (h - l) : 1.0;
    };
    std::vector<double> out(price.size(), X);
    for (size_t i = 0; i < price.size(); ++i) {
        if (IsInvalid(price[i]))
            continue;
        double f = below(0, price[i]);
        for (size_t k = 0; k <= i; ++k) {
            double w = bars.volume[k] / capital;
            f = (1 - w) * f + w * below(k, price[i]);
        }
        out[i] = f;
    }
    return out;
}

} // namespace

TEST(ChipsTest, WinnerInOneSweepKeepsTheBarByBarShares)
{
    // A walk in ticks with turnovers from 0.002 % to 30 % a bar (the sums are rescaled many
    // times at the larger ones), bars without range, closes on their highs and lows, empty
    // closes; then bars the sweep cannot take (a bar trading the whole capital, a NaN close),
    // which keep the bar-by-bar cells exactly.
    struct Case {
        const char* what;
        double turnover;
        int special; // 0 none, 1 a bar over the capital, 2 a NaN close
    };
    const Case cases[] = {{"tiny turnover", 2e-5, 0}, {"usual turnover", 0.01, 0},
                          {"heavy turnover", 0.3, 0}, {"a bar over the capital", 0.01, 1},
                          {"a NaN close", 0.01, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double capital = 1e6;
        std::mt19937 random(5);
        std::uniform_int_distribution<int> step(-15, 15), spread(0, 20), share(50, 150);
        Bars bars;
        double close = 30;
        for (int i = 0; i < 1500; ++i) {
            const double open = close;
            close = std::max(1.0, close + step(random) * 0.01);
            bars.close.push_back(i % 97 == 5 ? X : close);
            bars.open.push_back(open);
            const bool flat = i % 13 == 0;
            bars.high.push_back(flat ? close : std::max(open, close) + spread(random) * 0.01);
            bars.low.push_back(flat ? close : std::min(open, close) - spread(random) * 0.01);
            bars.volume.push_back(capital * c.turnover * share(random) / 100.0);
            if (i % 11 == 3 && !IsInvalid(bars.close.back()))
                bars.close.back() = bars.high.back();
            if (i % 17 == 4 && !IsInvalid(bars.close.back()))
                bars.close.back() = bars.low.back();
        }
        if (c.special == 1)
            bars.volume[700] = capital * 1.5;
        if (c.special == 2)
            bars.close[800] = std::sqrt(-1.0);
        bars.amount.assign(bars.close.size(), 1.0);
        Evaluator evaluator("A:WINNER(C);", bars);
        auto market = std::make_shared<Capital>();
        market->capital = capital * 100; // shares, over a lot of 100
        evaluator.Source().SetMarketData(market);
        evaluator.Item().Calculate();
        const std::vector<double> swept = evaluator.Line("A");
        const std::vector<double> expected = winnerBarByBar(bars, bars.close, capital);
        ASSERT_EQ(swept.size(), expected.size());
        double worst = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (IsInvalid(expected[i]) || std::isnan(expected[i])) {
                EXPECT_EQ(IsInvalid(swept[i]), IsInvalid(expected[i])) << "bar " << i;
                continue;
            }
            if (c.special != 0) {
                EXPECT_EQ(swept[i], expected[i]) << "bar " << i;
            }
            worst = std::max(worst, std::fabs(swept[i] - expected[i]));
        }
        // The shares lie in [0, 1]: the bound is taken against 1.
        EXPECT_LE(worst, 1e-12);
    }
}
