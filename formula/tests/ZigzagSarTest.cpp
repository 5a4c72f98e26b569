// Zigzag and parabolic stop-and-reverse vectors worked by hand.
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

namespace {

// All four prices are equal, so the expected turns follow from a single series whichever price a
// function reads.
Bars zigzagBars()
{
    Bars bars = Bars::FromCloses({10, 10.2, 12, 11.5, 10, 9.8, 10.5, 11});
    bars.open = bars.close;
    bars.high = bars.close;
    bars.low = bars.close;
    return bars;
}

// Bar i spans i to i+1, so each bar makes a new high and the lowest low stays 0 from bar 0 on.
Bars rising(int count)
{
    Bars bars;
    for (int i = 0; i < count; ++i) {
        bars.high.push_back(i + 1);
        bars.low.push_back(i);
        bars.close.push_back(i + 0.5);
        bars.open.push_back(i + 0.5);
    }
    return bars;
}

} // namespace

TEST(ZigzagTest, TurnsOnPercentMoves)
{
    // The pivots are 10, 12, 9.8 and 11, with straight lines between them. The fall from 12 to
    // 11.5 is about 4.2 per cent, too small to turn alone. Bar 3 is 12 - 2.2/3 = 11.266667.
    ExpectLine("A:ZIG(3,5)", zigzagBars(), {10, 11, 12, 11.266667, 10.533333, 9.8, 10.4, 11}, "A",
               1e-5);
    ExpectLine("A:ZIG(3,0)", zigzagBars(), {X, X, X, X, X, X, X, X});
    // The first bar serves as both a peak and a trough, which is why PEAK and TROUGH each start
    // with 10.
    ExpectLine("A:PEAK(3,5,1)", zigzagBars(), {10, X, 12, 12, 12, 12, 12, 12});
    ExpectLine("A:PEAKBARS(3,5,1)", zigzagBars(), {X, X, 0, 1, 2, 3, 4, 5});
    ExpectLine("A:TROUGH(3,5,1)", zigzagBars(), {10, X, X, X, X, 9.8, 9.8, 11});
    // Only one peak follows the first bar, so there is no second one back to report; a huge count
    // ends the same way.
    ExpectLine("A:PEAK(3,5,2)", zigzagBars(), {10, X, X, X, X, X, X, X});
    ExpectLine("A:PEAK(3,5,100000000)", zigzagBars(), {10, X, X, X, X, X, X, X});
    // A rise of exactly N per cent is a candidate.
    ExpectLine("A:ZIG(3,10)", Bars::FromCloses({10, 11, 9}), {10, 11, 9});
}

TEST(SarTest, StopAndReverseVectors)
{
    Bars bars = rising(20);
    std::vector<double> expected(20, X);
    expected[10] = 11;   // starts down at the highest high of bars 0..10
    expected[11] = 0;    // the high reaches the line: turns up at the extreme point
    expected[12] = 0.24; // (12 - 0) x 0.02
    // The step grows to 0.04 with the new high of 13: 0.24 + (13 - 0.24) x 0.04 = 0.7504.
    expected[13] = 0.7504;
    Evaluator sar("A:SAR(10,2,20)", bars);
    std::vector<double> values = sar.Line("A");
    for (int i = 0; i <= 13; ++i)
        if (IsInvalid(expected[static_cast<size_t>(i)]))
            EXPECT_TRUE(IsInvalid(values[static_cast<size_t>(i)])) << i;
        else
            EXPECT_NEAR(values[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 1e-9)
                << i;
    // While the trend is up the stop has to stay under each bar's low.
    for (int i = 12; i < 20; ++i)
        EXPECT_LT(values[static_cast<size_t>(i)], bars.low[static_cast<size_t>(i)]) << i;

    std::vector<double> turns(20, 0.0);
    // The flags mark only the bars where a direction begins: down at the start, then up.
    turns[10] = -1;
    turns[11] = 1;
    ExpectLine("A:SARTURN(10,2,20)", bars, turns);

    Evaluator tdx("A:SARTDX(10,2,20)", bars);
    std::vector<double> tdxValues = tdx.Line("A");
    EXPECT_TRUE(IsInvalid(tdxValues[8]));
    EXPECT_DOUBLE_EQ(tdxValues[9], 0.0);
    // SARTDX begins one bar earlier than SAR and already points up, with a first step of 0.04: (11
    // - 0) x 0.04 = 0.44.
    EXPECT_NEAR(tdxValues[10], 0.44, 1e-9);
}

TEST(SarTest, WindowRounding)
{
    Bars bars = rising(10);
    Evaluator sar("A:SAR(3.6,2,20)", bars);
    EXPECT_TRUE(IsInvalid(sar.Line("A")[3]));
    EXPECT_FALSE(IsInvalid(sar.Line("A")[4])); // a window of 4 (rounded)
    Evaluator tdx("A:SARTDX(3.6,2,20)", bars);
    EXPECT_TRUE(IsInvalid(tdx.Line("A")[1]));
    EXPECT_DOUBLE_EQ(tdx.Line("A")[2], 0.0); // a window of 3 (cut): the lowest low of bars 0..2
    // A window of zero, or one longer than the data, leaves the whole line empty.
    ExpectLine("A:SAR(0,2,20)", rising(3), {X, X, X});
    ExpectLine("A:SAR(5,2,20)", rising(3), {X, X, X});
}
