// Logic functions.
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

TEST(LogicTest, Crossings)
{
    ExpectLine("A:CROSS(C,O)", WithOpens({1, 2, 2, 3}, {2, 2, 1, 4}), {0, 0, 1, 0});
    // At the warm-up edge: bar 0 is 0, bars whose long average (or its previous bar) is
    // missing have no value.
    ExpectLine("A:CROSS(MA(C,2),MA(C,3))", Bars::FromCloses({3, 2, 1, 2, 4}), {0, X, X, 0, 1});
    ExpectLine("A:LONGCROSS(C,O,2)", WithOpens({1, 1, 3}, {2, 2, 2}), {0, 0, 1});
    ExpectLine("A:LONGCROSS(C,O,2)", WithOpens({1, 2, 3}, {2, 2, 2}), {0, 0, 0});
    ExpectLine("A:LONGCROSS(C,O,0)", WithOpens({1, 3}, {2, 2}), {0, 1});
}

TEST(LogicTest, RunsAndWindows)
{
    ExpectLine("A:UPNDAY(C,3)", Bars::FromCloses({1, 2, 3, 4}), {0, 0, 0, 1});
    ExpectLine("A:UPNDAY(C,3)", Bars::FromCloses({1, 2, 2, 3}), {0, 0, 0, 0});
    ExpectLine("A:DOWNNDAY(C,2)", Bars::FromCloses({3, 2, 1}), {0, 0, 1});
    ExpectLine("A:NDAY(C,O,3)", WithOpens({2, 2, 2}, {1, 1, 1}), {0, 0, 1});
    ExpectLine("A:EVERY(C,10)", Bars::FromCloses({1, 1, 1}), {1, 1, 1});
    ExpectLine("A:EVERY(C,10)", Bars::FromCloses({1, 0, 1}), {1, 0, 0});
    ExpectLine("A:EXIST(C,5)", Bars::FromCloses({0, 0, 0, 1, 0, 0, 0, 0, 0}),
               {0, 0, 0, 1, 1, 1, 1, 1, 0});
    ExpectLine("A:LAST(C,3,1)", Bars::FromCloses({1, 1, 1, 1, 0}), {0, 0, 0, 1, 1});
    ExpectLine("A:LAST(C,0,0)", Bars::FromCloses({1, 1, 0, 1}), {1, 1, 0, 0});
}

TEST(LogicTest, ChoiceAndNegation)
{
    Bars bars = WithOpens({2, 1, X}, {1, 2, 1});
    bars.high = {5, 6, 7};
    bars.low = {0.5, 0.6, 0.7};
    for (const char* name : {"IF", "IFC", "IFF", "IFN"})
        ExpectLine(std::string("A:") + name + "(C>O,H,L)", bars, {5, 0.6, X});
    ExpectLine("A:NOT(C)", Bars::FromCloses({0.000001, 2, X}), {1, 0, X});
}

TEST(LogicTest, TestSkipStopsTheLaterOutputs)
{
    Evaluator failing("A:C;B:TESTSKIP(C>O);D:C*2", WithOpens({2, 1}, {1, 2}));
    ASSERT_TRUE(failing.Compiled());
    EXPECT_EQ(failing.Line("A").size(), 2u);
    EXPECT_TRUE(failing.Line("D").empty());
    Evaluator passing("A:C;B:TESTSKIP(C>O);D:C*2", WithOpens({2, 3}, {1, 2}));
    ExpectSeries(passing.Line("D"), {4, 6}, "D");
}
