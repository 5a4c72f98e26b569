// Mathematical functions. LOG is the natural logarithm and LN the natural logarithm divided by
// ln(2.71828): stored formulas rely on both as they are.
#include <cmath>

#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

TEST(MathTest, OneArgument)
{
    Bars one = Bars::FromCloses({1});
    const std::pair<const char*, double> cases[] = {
        {"A:LOG(100)", std::log(100.0)},
        {"A:LN(2.71828)", 1.0},
        {"A:LN(100)", std::log(100.0) / std::log(2.71828)},
        {"A:SQRT(-4)", X},
        {"A:ACOS(2)", X},
        {"A:ROUND(2.5)", 3},
        {"A:ROUND(-2.5)", -3},
        {"A:INTPART(-3.5)", -3},
        {"A:FRACPART(-3.5)", -0.5},
        {"A:FLOOR(-3.5)", -4},
        {"A:CEILING(-3.5)", -3},
        {"A:SIGN(0.000005)", 0},
        {"A:SIGN(-0.0001)", -1},
        {"A:SIGN(3)", 1},
        {"A:ABS(-2)", 2},
        {"A:EXP(0)", 1},
        {"A:SIN(0)+COS(0)+TAN(0)+ATAN(0)+ASIN(0)", 1},
        {"A:MOD(5,3)", 2},
        {"A:MOD(-5,3)", -2},
        {"A:POW(2,3)", 8},
        {"A:BETWEEN(5,6,4)", 1},
        {"A:BETWEEN(4,4,6)", 1},
        {"A:BETWEEN(7,4,6)", 0},
        {"A:MAX6(1,2,9,3,4,5)", 9},
        {"A:MIN6(4,2,9,3,1,5)", 1},
        {"A:MAX(2,7)+MIN(2,7)", 9},
    };
    for (auto& [text, expected] : cases)
        ExpectLine(text, one, {expected});
    Evaluator logs("A:LN(0);B:LOG(0)", one);
    EXPECT_TRUE(std::isinf(logs.Line("A")[0]) && logs.Line("A")[0] < 0);
    EXPECT_TRUE(std::isinf(logs.Line("B")[0]) && logs.Line("B")[0] < 0);
}

TEST(MathTest, MissingInputsLeaveTheBarEmpty)
{
    Bars gap = Bars::FromCloses({5, X, 20});
    ExpectLine("A:MAX(C,10)", gap, {10, X, 20});
    ExpectLine("A:MIN6(1,2,3,4,5,C)", gap, {1, X, 1});
    ExpectLine("A:SQRT(C-10)", gap, {X, X, std::sqrt(10.0)});
}

TEST(MathTest, RandomNumbersLieBelowN)
{
    std::vector<double> closes(200, 1.0);
    Evaluator random("A:RAND(10)", Bars::FromCloses(closes));
    for (double value : random.Line("A")) {
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 10);
        EXPECT_EQ(value, std::floor(value));
    }
}

// MAX, MIN, ABS and the operators work several cells at a time: empty operands, a zero
// divisor and the cells left after the last whole group keep the cell-by-cell rules. The
// seven bars are repeated three times (21 bars: groups of eight and two, and one left).
static std::vector<double> thrice(const std::vector<double>& cells)
{
    std::vector<double> all;
    for (int i = 0; i < 3; ++i)
        all.insert(all.end(), cells.begin(), cells.end());
    return all;
}

TEST(MathTest, PairedCellsKeepTheRules)
{
    Bars bars = WithOpens(thrice({3, X, 5, 2, 0, 7, 1}), thrice({4, 4, X, 2, 0, -7, -0.5}));
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"A:MAX(C,O)", {4, X, X, 2, 0, 7, 1}},
        {"A:MIN(C,O)", {3, X, X, 2, 0, -7, -0.5}},
        {"A:MAX(C,4)", {4, X, 5, 4, 4, 7, 4}},
        {"A:MIN(4,O)", {4, 4, X, 2, 0, -7, -0.5}},
        {"A:ABS(O)", {4, 4, X, 2, 0, 7, 0.5}},
        {"A:C/O", {0.75, X, X, 1, X, -1, -2}},
        {"A:C/0", {X, X, X, X, X, X, X}},
        {"A:8/O", {2, 2, X, 4, X, -8.0 / 7, -16}},
        {"A:C-O", {-1, X, X, 0, 0, 14, 1.5}},
        {"A:(C+1)*O", {16, X, X, 6, 0, -56, -1}},
    };
    for (const auto& [text, expected] : cases)
        ExpectLine(text, bars, thrice(expected), "A", 1e-12);
}
