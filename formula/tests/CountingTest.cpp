// Bar counting, sums and counts, and signal filters.
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

// Each case runs a one-line formula over a few bars and compares the line cell by cell, oldest bar
// first, with X for an empty cell. The closes often serve directly as the condition, nonzero
// meaning true, so the expected cells can be counted by hand.
TEST(CountingTest, BarsSinceAndUntil)
{
    Bars signal = Bars::FromCloses({0, 0, 1, 0, 1, 0});
    ExpectLine("A:BARSLAST(C)", signal, {1, 2, 0, 1, 0, 1});
    ExpectLine("A:BARSLASTCOUNT(C)", signal, {1, 2, 1, 2, 1, 2});
    ExpectLine("A:BARSCOUNT(C)", signal, {0, 0, 1, 1, 2, 2});
    // Counts from the first signal, with -1 before it, while BARSLAST counts from the latest.
    ExpectLine("A:BARSSINCE(C)", signal, {-1, -1, 0, 1, 2, 3});
    // Counts to a later signal even on a signal bar: bar 2 gives 2, for bar 4. The last signal
    // gives 0, and bars after it are empty.
    ExpectLine("A:BARSNEXT(C)", signal, {2, 1, 2, 1, 0, X});
    // Looks for the first signal within the last 2 bars, so bar 4 no longer sees bar 2 and gives
    // 0.
    ExpectLine("A:BARSSINCEN(C,2)", signal, {-1, -1, 0, 1, 0, 1});
    // 0.000001 is no condition for the near-zero test, but is one for an exact zero test.
    Bars tiny = Bars::FromCloses({0.000001, 1});
    ExpectLine("A:BARSCOUNT(C)", tiny, {0, 1});
    ExpectLine("A:BARSSINCEN(C,5)", tiny, {0, 1});
    ExpectLine("A:BARSNEXT(C)", tiny, {1, 0});
    ExpectLine("A:BARSCOUNT(C)", Bars::FromCloses({4, 5, 6}), {1, 2, 3});
}

TEST(CountingTest, Positions)
{
    Bars five = Bars::FromCloses({1, 2, 3, 4, 5});
    ExpectLine("A:BARSTATUS", five, {1, 0, 0, 0, 2});
    // A single bar is both first and last; the last one's code wins.
    ExpectLine("A:BARSTATUS", Bars::FromCloses({1}), {2});
    ExpectLine("A:CURRBARSCOUNT", five, {5, 4, 3, 2, 1});
    ExpectLine("A:TOTALBARSCOUNT", five, {5, 5, 5, 5, 5});
    ExpectLine("A:ISLASTBAR", five, {0, 0, 0, 0, 1});
    ExpectLine("A:DRAWNULL", five, {X, X, X, X, X});
    Evaluator empty("A:BARSTATUS", Bars{});
    EXPECT_TRUE(empty.Line("A").empty());
}

TEST(CountingTest, SumsCountsProducts)
{
    Bars ramp = Bars::FromCloses({1, 2, 3, 4, 5});
    ExpectLine("A:SUM(C,0)", ramp, {1, 3, 6, 10, 15});
    ExpectLine("A:SUM(C,3)", ramp, {1, 3, 6, 9, 12});
    // A period of 0.4 acts as 0, which sums from the first bar.
    ExpectLine("A:SUM(C,0.4)", ramp, {1, 3, 6, 10, 15});
    ExpectLine("A:SUM(C,0)", Bars::FromCloses({1, X, 3}), {1, 1, 4});
    Bars six = Bars::FromCloses({1, 2, 3, 4, 5, 6});
    ExpectLine("A:COUNT(C>2,3)", six, {0, 0, 1, 2, 3, 3});
    // Unlike SUM, a period of 0 counts nothing here; -1 counts from the first bar.
    ExpectLine("A:COUNT(C>2,0)", six, {0, 0, 0, 0, 0, 0});
    ExpectLine("A:COUNT(C>2,-1)", six, {0, 0, 1, 2, 3, 4});
    ExpectLine("A:COUNT(C>2,20)", six, {0, 0, 1, 2, 3, 4});
    // The zero must leave the product with its bar: the last window is 3 x 4 x 5 = 60. Dividing it
    // out of a running product could not restore that.
    ExpectLine("A:MULAR(C,3)", Bars::FromCloses({2, 0, 3, 4, 5}), {X, X, 0, 0, 60});
    ExpectLine("A:MULAR(C/REF(C,1),0)", Bars::FromCloses({2, 4, 2}), {1, 2, 1});
    // The distance back to the bar where the sum reaches 10: 4, 8, then 12 at two bars back.
    ExpectLine("A:SUMBARS(C,10)", Bars::FromCloses({4, 4, 4}), {X, X, 2});
    ExpectLine("A:RANGE(5,5,6)", Bars::FromCloses({1}), {0});
    ExpectLine("A:RANGE(5.5,5,6)", Bars::FromCloses({1}), {1});
    ExpectLine("A:REVERSE(C)", Bars::FromCloses({1, X}), {-1, X});
}

TEST(CountingTest, SignalFilters)
{
    // The signal at bar 0 silences bars 1 and 2; bar 3 fires again and silences bar 5.
    ExpectLine("A:FILTER(C,2)", Bars::FromCloses({1, 1, 1, 1, 0, 1}), {1, 0, 0, 1, 0, 0});
    // A period beyond any bar count suppresses the rest (it ran before the first bar once).
    ExpectLine("A:FILTER(C,10000000000000000000000000000000000000000)", Bars::FromCloses({0, 1, 1, 1}), {0, 1, 0, 0});
    ExpectLine("A:FILTERX(C,2)", Bars::FromCloses({1, 1, 0, 1}), {0, 0, 0, 1});
    ExpectLine("A:FILTERX(C,5)", Bars::FromCloses({1, 1, 1}), {0, 0, 1});
    // Marks the signal bar and the one before it, 2 bars in all.
    ExpectLine("A:BACKSET(C,2)", Bars::FromCloses({0, 0, 1, 0}), {0, 1, 1, 0});
    Bars signals = WithOpens({1, 1, 0, 0}, {0, 0, 1, 1});
    // Mode 0 gives 1 for the first C signal and 2 for the first O signal after it; repeats give 0.
    ExpectLine("A:TFILTER(C,O,0)", signals, {1, 0, 2, 0});
    ExpectLine("A:TFILTER(C,O,1)", signals, {1, 0, X, X});
    ExpectLine("A:TFILTER(C,O,2)", signals, {X, X, 2, 0});
    Bars fiveMinutes = Bars::FromCloses({1, 2, 3, 4});
    fiveMinutes.date = {20040101, 20040101, 20040101, 20040101};
    fiveMinutes.time = {102000, 102500, 134500, 135000};
    // Times are given to the minute and both ends are included, so 102500 and 134500 stay.
    ExpectLine("A:TFILT(C,20040101,1025,20040101,1345)", fiveMinutes, {X, 2, 3, X});
    // Dates are not widened: 1040101 does not match 20040101, so every bar is empty.
    ExpectLine("A:TFILT(C,1040101,1025,1040101,1345)", fiveMinutes, {X, X, X, X});
}
