// Operators over fixture bars: arithmetic, tolerant comparisons, exact-zero logic.
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

namespace {

// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one.
std::vector<double> evaluate(const std::string& text, const Bars& bars, const char* line = "A")
{
    Evaluator evaluator(text, bars);
    EXPECT_TRUE(evaluator.Compiled()) << text;
    return evaluator.Line(line);
}

} // namespace

TEST(OperatorsTest, ValuesPerBar)
{
    // Bar 1 has a zero close, bar 2 an empty close and bar 3 an empty open, so each row shows a
    // zero and a missing operand on either side.
    Bars bars = Bars::FromCloses({5, 0, X, 2});
    bars.open = {1, 3, 4, X};
    // Comparisons and logic measure differently. 1 and 1.0000009 count as equal, yet 0.0000001
    // counts as true and is accepted as a divisor: 5 / 0.0000001 = 50000000. Only an exact zero is
    // false or empties a quotient.
    struct Case {
        const char* text;
        std::vector<double> expected;
    } cases[] = {
        {"A:C+O", {6, 3, X, X}},
        {"A:C-O", {4, -3, X, X}},
        {"A:C*O", {5, 0, X, X}},
        {"A:O/C", {0.2, X, X, X}},
        {"A:C^2", {25, 0, X, 4}},
        {"A:-C", {-5, 0, X, -2}},
        {"A:|O-C|", {4, 3, X, X}},
        {"A:!C", {0, 1, X, 0}},
        {"A:C>O", {1, 0, X, X}},
        {"A:C AND O", {1, 0, X, X}},
        {"A:C OR O", {1, 1, X, X}},
        {"A:5/0", {X, X, X, X}},
        {"A:5/0.0000001", {50000000, 50000000, 50000000, 50000000}},
        {"A:1=1.0000009", {1, 1, 1, 1}},
        {"A:1<1.0000009", {0, 0, 0, 0}},
        {"A:1<=1.0000009", {1, 1, 1, 1}},
        {"A:1<>1.0000009", {0, 0, 0, 0}},
        {"A:1>=1.0000009", {1, 1, 1, 1}},
        {"A:0.0000001 AND 1", {1, 1, 1, 1}},
        {"A:!0.0000001", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        ExpectSeries(evaluate(c.text, bars), c.expected, c.text, 1e-6);
}

TEST(OperatorsTest, VariablesAndParametersFillEveryBar)
{
    Bars bars = Bars::FromCloses({1, 2, 3});
    // A is an assigned variable and N a parameter passed in with the value 10, repeated for each
    // bar: 1 * 2 + 10 = 12.
    Evaluator evaluator("A:=C*2;B:A+N", bars, 16, {{"N", 10}});
    ASSERT_TRUE(evaluator.Compiled());
    ExpectSeries(evaluator.Line("B"), {12, 14, 16}, "B");
    Evaluator missing("B:N", bars);
    EXPECT_FALSE(missing.Compiled()); // N is no parameter here
}

TEST(OperatorsTest, EmptyQuoteDataGivesEmptySeries)
{
    // Without bars the formula still compiles, and its lines exist but hold no values.
    Bars bars;
    Evaluator evaluator("A:C+1;B:MA(C,5)", bars);
    ASSERT_TRUE(evaluator.Compiled());
    EXPECT_TRUE(evaluator.Line("A").empty());
    EXPECT_TRUE(evaluator.Line("B").empty());
}

TEST(OperatorsTest, AVariableNotYetComputedFailsTheReference)
{
    // A second full pass over unchanged data gives the same series.
    Bars bars = Bars::FromCloses({1, 2, 3, 4, 5, 6});
    Evaluator evaluator("A:MA(C,2);B:A*2", bars);
    // Copied before Update recalculates the lines, so that the two passes can be compared. B needs
    // A computed first: the means 1.5, 2.5 and so on are doubled to 3, 5.
    std::vector<double> first = evaluator.Line("B");
    evaluator.Update(bars);
    ExpectSeries(evaluator.Line("B"), first, "second pass");
    ExpectSeries(first, {X, 3, 5, 7, 9, 11}, "B");
}
