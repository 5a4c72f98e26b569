// Window statistics.
#include <cmath>

#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

// The closes 1 to 5 have mean 3 and squared deviations 4+1+0+1+4 = 10, which DEVSQ returns as is.
// STD, VAR and COVAR divide by N-1 (10/4 = 2.5), STDP and VARP by N (10/5 = 2). AVEDEV is
// (2+1+0+1+2)/5 = 1.2.
TEST(StatisticsTest, WindowFormulas)
{
    Bars ramp = Bars::FromCloses({1, 2, 3, 4, 5});
    ExpectLine("A:STD(C,5)", ramp, {X, X, X, X, std::sqrt(2.5)});
    ExpectLine("A:STDP(C,5)", ramp, {X, X, X, X, std::sqrt(2.0)});
    ExpectLine("A:VAR(C,5)", ramp, {X, X, X, X, 2.5});
    ExpectLine("A:VARP(C,5)", ramp, {X, X, X, X, 2.0});
    ExpectLine("A:DEVSQ(C,5)", ramp, {X, X, X, X, 10});
    ExpectLine("A:AVEDEV(C,5)", ramp, {X, X, X, X, 1.2});
    ExpectLine("A:COVAR(C,C,5)", ramp, {X, X, X, X, 2.5});
    ExpectLine("A:STD(C,2)", ramp,
               {X, std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5)});
}

TEST(StatisticsTest, SmallestWindowsAndMissingValues)
{
    Bars ramp = Bars::FromCloses({1, 2, 3});
    // With one bar the N-1 divisor is zero, so STD and VAR stay empty; the divisor N still gives
    // 0.
    ExpectLine("A:STD(C,1)", ramp, {X, X, X});
    ExpectLine("A:VAR(C,1)", ramp, {X, X, X});
    ExpectLine("A:STDP(C,1)", ramp, {0, 0, 0});
    ExpectLine("A:VARP(C,1)", ramp, {0, 0, 0});
    Bars gap = Bars::FromCloses({1, 2, X, 4, 5});
    // The missing close counts as 0 here: 1, 2, 0, 4, 5 have mean 2.4 and squared deviations of
    // 17.2, and 17.2/4 = 4.3. AVEDEV leaves the same window empty.
    ExpectLine("A:STD(C,5)", gap, {X, X, X, X, std::sqrt(4.3)});
    ExpectLine("A:AVEDEV(C,5)", gap, {X, X, X, X, X});
    ExpectLine("A:VAR(C,5)", Bars::FromCloses({X, X, X, X, X}), {X, X, X, X, X});
}

TEST(StatisticsTest, Regression)
{
    ExpectLine("A:SLOPE(C,3)", Bars::FromCloses({1, 3, 5}), {X, X, 2});
    // The fitted line is read at the window's last bar (5), not one bar ahead (7).
    ExpectLine("A:FORCAST(C,3)", Bars::FromCloses({1, 3, 5}), {X, X, 5}, "A", 1e-9);
    ExpectLine("A:SLOPE(C,1)", Bars::FromCloses({1, 3}), {X, X});
    // Bar numbers beyond 46340 square without overflow.
    std::vector<double> line;
    for (int i = 0; i < 50010; ++i)
        line.push_back(2.0 * i);
    Evaluator far("A:SLOPE(C,3);B:FORCAST(C,3)", Bars::FromCloses(line));
    EXPECT_NEAR(far.Line("A").back(), 2.0, 1e-6);
    EXPECT_NEAR(far.Line("B").back(), line.back(), 1e-4);
}
