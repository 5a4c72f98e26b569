// Extremes and their distances over fixture bars.
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

// Runs formulas over short close series and compares the whole result line with worked values,
// with X for an invalid bar. The cases go from windowed highs and lows to the distance and rank of
// an extreme, then to searches that skip bars. The last test feeds 400 pseudo-random closes and a
// growing period to one evaluator and checks both lines against a plain rescan.
TEST(ExtremesTest, HighestAndLowest)
{
    Bars data = Bars::FromCloses({3, 1, 4, 1, 5, 9, 2, 6});
    ExpectLine("A:HHV(C,0)", data, {3, 3, 4, 4, 5, 9, 9, 9});
    ExpectLine("A:HHV(C,BARSCOUNT(C))", data, {3, 3, 4, 4, 5, 9, 9, 9});
    ExpectLine("A:HHV(C,1)", data, {3, 1, 4, 1, 5, 9, 2, 6});
    ExpectLine("A:HHV(C,-3)", data, {X, X, X, X, X, X, X, X});
    ExpectLine("A:HHV(C,3)", data, {3, 3, 4, 4, 5, 9, 9, 9});
    ExpectLine("A:LLV(C,3)", data, {3, 1, 1, 1, 1, 1, 2, 2});
    ExpectLine("A:HHV(C,5)", data, {3, 3, 4, 4, 5, 9, 9, 9});
    ExpectLine("A:HHV(C,3)", Bars::FromCloses({X, X, 2, 7, 1}), {X, X, 2, 7, 7});
}

TEST(ExtremesTest, DistancesAndRanks)
{
    // A tie keeps the earlier high: the second 5 is one bar from the first, and the closing 4 is
    // two bars from it.
    ExpectLine("A:HHVBARS(C,0)", Bars::FromCloses({3, 5, 5, 4}), {0, 0, 1, 2});
    ExpectLine("A:LLVBARS(C,2)", Bars::FromCloses({3, 5, 2, 4, 6}), {0, 1, 0, 1, 1});
    ExpectLine("A:HOD(C,20)", Bars::FromCloses({3, 5, 5, 4}), {1, 1, 1, 3});
    ExpectLine("A:LOD(C,20)", Bars::FromCloses({3, 5, 5, 4}), {1, 2, 2, 2});
    ExpectLine("A:TOPRANGE(C)", Bars::FromCloses({5, 3, 4, 6}), {0, 0, 1, 3});
    // An invalid bar ends the TOPRANGE count, so the 4 gets 0. LOWRANGE below counts through it: X
    // and 7 make 2 for the 6.
    ExpectLine("A:TOPRANGE(C)", Bars::FromCloses({5, 3, X, 4}), {0, 0, X, 0});
    ExpectLine("A:LOWRANGE(C)", Bars::FromCloses({5, 7, X, 6}), {0, 0, X, 2});
}

TEST(ExtremesTest, FindHighAndLow)
{
    Bars data = Bars::FromCloses({3, 1, 4, 1, 5, 9, 2, 6});
    ExpectLine("A:FINDHIGH(C,0,5,1)", data, {3, 3, 4, 4, 5, 9, 9, 9});
    // Bar 4 skips two bars and looks at bars 0 to 2, which hold 3, 1, 4. Rank 10 exceeds those
    // three values, so the lowest, 1, is the answer.
    ExpectLine("A:FINDHIGH(C,2,3,10)", data, {X, X, 3, 1, 1, 1, 1, 1});
    ExpectLine("A:FINDHIGH(C,0,3,1)", Bars::FromCloses({1, X, 2}), {1, X, X});
    ExpectLine("A:FINDLOWBARS(C,0,3,1)", Bars::FromCloses({2, 1, 1}), {0, 0, 0});
    ExpectLine("A:FINDHIGHBARS(C,0,3,1)", Bars::FromCloses({2, 2, 1}), {0, 1, 2});
    ExpectLine("A:FINDLOW(C,1,2,2)", data, {X, 3, 3, 4, 4, 5, 9, 9});
}

TEST(ExtremesTest, SlidingWindowMatchesADirectScan)
{
    std::vector<double> closes;
    unsigned state = 12345;
    for (int i = 0; i < 400; ++i) {
        // Unsigned arithmetic wraps, so each run gets the same series.
        state = state * 1103515245u + 12345u;
        closes.push_back((state >> 16) % 7 == 0 ? X : static_cast<double>((state >> 8) % 50));
    }
    // The period changes every 37 bars.
    Evaluator evaluator("A:HHV(C,3+INTPART(BARSCOUNT(1)/37));B:LLV(C,3+INTPART(BARSCOUNT(1)/37))",
                        Bars::FromCloses(closes));
    ASSERT_TRUE(evaluator.Compiled());
    std::vector<double> highs = evaluator.Line("A"), lows = evaluator.Line("B");
    double runningHigh = X, runningLow = X;
    for (int i = 0; i < 400; ++i) {
        long k = 3 + (i + 1) / 37;
        bool newHigh = false, newLow = false;
        if (!IsInvalid(closes[i])) {
            newHigh = IsInvalid(runningHigh) || closes[i] > runningHigh;
            newLow = IsInvalid(runningLow) || closes[i] < runningLow;
            bool first = IsInvalid(runningHigh);
            if (newHigh)
                runningHigh = closes[i];
            if (newLow)
                runningLow = closes[i];
            if (first)
                newHigh = newLow = false;
        }
        if (IsInvalid(runningHigh))
            continue;
        double high = X, low = X;
        for (long j = i - k + 1; j <= i && i - k >= 0; ++j)
            if (!IsInvalid(closes[j])) {
                high = IsInvalid(high) ? closes[j] : std::max(high, closes[j]);
                low = IsInvalid(low) ? closes[j] : std::min(low, closes[j]);
            }
        // Until bar k the running extreme is expected; from then on a bar that sets no new extreme
        // needs the rescanned one, as the old extreme may have left the window.
        double expectedHigh = (newHigh || i - k < 0) ? runningHigh : high;
        double expectedLow = (newLow || i - k < 0) ? runningLow : low;
        EXPECT_EQ(highs[i], expectedHigh) << "bar " << i;
        EXPECT_EQ(lows[i], expectedLow) << "bar " << i;
    }
}
