// Mathematical functions. LOG is the natural logarithm and LN the natural logarithm divided by
// ln(2.71828): stored formulas rely on both as they are.
#include <cmath>
#include <cstring>

#include "FormulaFixture.h"
#include "language/KernelSupport.h"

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

static void checkPairedCells()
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

// An expression whose operands are themselves +, -, *, /, MAX, MIN or ABS is computed in one
// pass; each line must hold the bits of the same expression taken apart into lines of one
// operation each (computed operation by operation), over 301 bars (blocks of 128 and an odd
// rest) with empty closes, equal opens and closes (zero differences and divisors) and NaNs.
static void checkNestedArithmetic()
{
    std::vector<double> closes, opens;
    for (int i = 0; i < 301; ++i) {
        const double close = 10 + 0.01 * ((i * 37) % 23) - 0.05 * (i % 7);
        closes.push_back(i % 41 == 7 ? X : close);
        opens.push_back(i % 5 == 0 ? close : close - 0.01 * ((i * 11) % 9 - 4));
    }
    const Bars bars = WithOpens(closes, opens);
    const std::pair<const char*, const char*> cases[] = {
        {"A:MAX(C-O,0);", "T1:C-O;A:MAX(T1,0);"},
        {"A:ABS(C-O);", "T1:C-O;A:ABS(T1);"},
        {"A:MIN(0,O-C)*2;", "T1:O-C;T2:MIN(0,T1);A:T2*2;"},
        {"A:(C-O)/(C-REF(C,1))*100;", "T1:C-O;T2:REF(C,1);T3:C-T2;T4:T1/T3;A:T4*100;"},
        {"A:100/(C-O)+ABS(O-C)/2;", "T1:C-O;T2:100/T1;T3:O-C;T4:ABS(T3);T5:T4/2;A:T2+T5;"},
        {"A:MAX(SQRT(C-O),MIN(C,O)-10);", "T1:C-O;T2:SQRT(T1);T3:MIN(C,O);T4:T3-10;A:MAX(T2,T4);"},
        {"A:(C-O)*(C+O)-(C*C-O*O);", "T1:C-O;T2:C+O;T3:T1*T2;T4:C*C;T5:O*O;T6:T4-T5;A:T3-T6;"},
        {"A:ABS(MA(C,3)-C)/MAX(H-L,0.01);", "T1:MA(C,3);T2:T1-C;T3:ABS(T2);T4:H-L;T5:MAX(T4,0.01);A:T3/T5;"},
    };
    for (const auto& [nested, apart] : cases) {
        Evaluator one(nested, bars), steps(apart, bars);
        ASSERT_TRUE(one.Compiled()) << nested;
        ASSERT_TRUE(steps.Compiled()) << apart;
        const std::vector<double> expected = steps.Line("A"), actual = one.Line("A");
        ASSERT_EQ(actual.size(), expected.size()) << nested;
        int wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::memcmp(&actual[i], &expected[i], sizeof(double)) != 0 && wrong++ < 3)
                ADD_FAILURE() << nested << " bar " << i << ": " << actual[i] << " against "
                              << expected[i];
    }
}

TEST(MathTest, PairedCellsKeepTheRules)
{
    checkPairedCells();
}

TEST(MathTest, NestedArithmeticKeepsTheBitsOfItsSteps)
{
    checkNestedArithmetic();
}

// The same in the forms a processor without 512-bit registers takes: the 256-bit ones, then
// those of a processor without these either.
TEST(MathTest, NarrowFormsKeepTheRules)
{
    for (bool wide : {true, false}) {
        struct Narrow {
            explicit Narrow(bool wide)
            {
                AllowWidestRegisters(false);
                AllowWideRegisters(wide);
            }
            ~Narrow()
            {
                AllowWidestRegisters(true);
                AllowWideRegisters(true);
            }
        } narrow(wide);
        SCOPED_TRACE(wide ? "256-bit forms" : "128-bit forms");
        checkPairedCells();
        checkNestedArithmetic();
    }
}
