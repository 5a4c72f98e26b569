// Moving averages and smoothing over fixture bars, worked by hand.
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

namespace {

// Closes 1 to n, so that expected averages can be checked by head: upTo(3) is {1, 2, 3}.
std::vector<double> upTo(int n)
{
    std::vector<double> values;
    for (int i = 1; i <= n; ++i)
        values.push_back(i);
    return values;
}

struct Case {
    const char* text;
    std::vector<double> closes;
    std::vector<double> expected;
};

// The formula must draw a line named A. A failed ASSERT leaves only this helper, so the caller's
// loop still goes on to the next case.
void run(const Case& c)
{
    Evaluator evaluator(c.text, Bars::FromCloses(c.closes));
    ASSERT_TRUE(evaluator.Compiled()) << c.text;
    ExpectSeries(evaluator.Line("A"), c.expected, c.text);
}

} // namespace

TEST(MovingAveragesTest, MovingAverage)
{
    // Bar 10, whose close would be 11, is empty. Its five-bar window then sums 7 + 8 + 9 + 10 = 34
    // and still divides by 5, giving 6.8; the full value returns at bar 15 with 70 / 5 = 14.
    std::vector<double> gap = upTo(16);
    gap[10] = X;
    std::vector<double> ramp = upTo(22);
    // The period is rounded to count the bars but divides unrounded: 5.4 sums five closes, 15, and
    // yields 15 / 5.4. Periods below one, or longer than the series, leave every bar empty.
    const Case cases[] = {
        {"A:MA(C,5)", upTo(10), {X, X, X, X, 3, 4, 5, 6, 7, 8}},
        {"A:MA(C,5)", {X, X, X, 4, 5, 6, 7, 8}, {X, X, X, X, 1.8, 3, 4.4, 6}},
        {"A:MA(C,5)", gap, {X, X, X, X, 3, 4, 5, 6, 7, 8, 6.8, 7.8, 8.8, 9.8, 10.8, 14}},
        {"A:MA(C,5.4)", upTo(6), {X, X, X, X, 15 / 5.4, 20 / 5.4}},
        {"A:MA(C,1)", {3, 4, 5}, {3, 4, 5}},
        {"A:MA(C,0)", upTo(3), {X, X, X}},
        {"A:MA(C,-2)", upTo(3), {X, X, X}},
        {"A:MA(C,50)", upTo(3), {X, X, X}},
    };
    for (const Case& c : cases)
        run(c);
    // The period drops from 5 to 3 at bar 20 (DATE 1240121): the window is summed afresh.
    Evaluator changing("A:MA(C,5-2*(DATE>=1240121))", Bars::FromCloses(ramp));
    std::vector<double> values = changing.Line("A");
    // Closes 16 to 20 average 18 over five bars; 19 to 21 average 20 over three.
    EXPECT_NEAR(values[19], 18.0, 1e-9);
    EXPECT_NEAR(values[20], 20.0, 1e-9);
    EXPECT_NEAR(values[21], 21.0, 1e-9);
}

TEST(MovingAveragesTest, GrowingPeriodIsReadPerBar)
{
    // N = DATE - 1240100 is 1, 2, 3 ... : the running mean from bar 0.
    run({"A:MA(C,DATE-1240100)", upTo(4), {1, 1.5, 2, 2.5}});
}

TEST(MovingAveragesTest, Smoothing)
{
    // The first valid close seeds the EMA wherever it stands: 8 is copied, then (2 * 9 + 2 * 8) /
    // 4 = 8.5.
    std::vector<double> lateStart = {X, X, X, X, X, X, X, 8, 9};
    // The seeds differ. EMA, SMA and DMA start from the first close, MEMA and EXPMEMA from the
    // mean of the first N bars (2 for 1, 2, 3), and TMA from zero, so 0.5 * 2 = 1. XMA looks
    // ahead: with N = 5 its first bar averages closes 1 to 3.
    const Case cases[] = {
        {"A:EMA(C,3)", upTo(3), {1, 1.5, 2.25}},
        {"A:EMA(C,0)", {4, 7, 1}, {4, 7, 1}},
        {"A:EMA(C,3)", lateStart, {X, X, X, X, X, X, X, 8, 8.5}},
        {"A:EMA(C,3)", {2, X, 4}, {2, X, 3}},
        {"A:SMA(C,3,5)", upTo(3), {X, X, X}},
        {"A:SMA(C,5,1)", upTo(3), {1, 1.2, 1.56}},
        {"A:SMA(C,2,0)", upTo(3), {X, X, X}},
        {"A:DMA(C,1.2)", {4, 7, 1}, {4, 7, 1}},
        {"A:DMA(C,0)", {4, 7, 1}, {4, 4, 4}},
        {"A:DMA(C,0.5)", upTo(3), {1, 1.5, 2.25}},
        {"A:MEMA(C,3)", upTo(5), {X, X, 2, 8.0 / 3, 31.0 / 9}},
        {"A:EXPMEMA(C,3)", upTo(5), {X, X, 2, 3, 4}},
        {"A:EXPMEMA(C,3)", {X, 3, 6, 9, 12}, {X, X, 3, 6, 9}},
        {"A:WMA(C,3)", {1, X, 3, 4}, {X, X, 10.0 / 6, 3}},
        {"A:WMA(C,3)", upTo(4), {X, X, 14.0 / 6, 20.0 / 6}},
        {"A:XMA(C,5)", upTo(6), {2, 2.5, 3, 4, 4.5, 5}},
        {"A:XMA(C,4)", upTo(6), {1.5, 2, 2.5, 3.5, 4.5, 5}},
        {"A:TMA(C,0.5,0.5)", {2, 4, 6}, {1, 2.5, 4.25}},
        {"A:TMA(C,0.5,0.5)", {2, X, 6}, {1, X, 3.5}},
    };
    for (const Case& c : cases)
        run(c);
}

TEST(MovingAveragesTest, StyleListKeepsTheAverageValues)
{
    Evaluator evaluator("A:MA(C,2),LINETHICK2", Bars::FromCloses(upTo(3)));
    ASSERT_TRUE(evaluator.Compiled());
    ExpectSeries(evaluator.Line("A"), {X, 1.5, 2.5}, "styled MA");
}
