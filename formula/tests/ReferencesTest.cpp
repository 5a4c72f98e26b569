// References to other bars.
#include "FormulaFixture.h"
#include "language/Operators.h"

using namespace formula;
using namespace formula::test;

namespace {

// Weeks from Monday: the K-line time of the week that holds a date (for the tests' own slicing).
unsigned long long weekOf(unsigned long long dateTime, int term)
{
    long long date = static_cast<long long>(dateTime / 1000000000ULL);
    long long y = date / 10000, m = date / 100 % 100, d = date % 100;
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    return term == 12 ? static_cast<unsigned long long>((days + 3) / 7 + 1) : dateTime;
}

} // namespace

TEST(ReferencesTest, BackAndAhead)
{
    Bars data = Bars::FromCloses({10, 20, 30, 40});
    ExpectLine("A:REF(C,1)", data, {X, 10, 20, 30});
    ExpectLine("A:REF(C,BARSCOUNT(C)-1)", data, {10, 10, 10, 10});
    // The offset is invalid on bar 2 only: REF repeats what it held, REFV leaves the bar empty.
    ExpectLine("A:REF(C,1+0*(1/(DATE-1240103)))", data, {X, 10, 10, 30});
    ExpectLine("A:REFV(C,1+0*(1/(DATE-1240103)))", data, {X, 10, X, 30});
    ExpectLine("A:REF(C,50)", data, {X, X, X, X});
    ExpectLine("A:REF(C,-1)", data, {20, 30, 40, 40});
    ExpectLine("A:REFX(C,1)", data, {20, 30, 40, X});
    ExpectLine("A:REFXV(C,1)", data, {20, 30, 40, 40});
    ExpectLine("A:CONST(C)", data, {40, 40, 40, 40});
}

TEST(ReferencesTest, ReferenceByDate)
{
    Bars data = Bars::FromCloses({1, 2, 3});
    ExpectLine("A:REFDATE(C,1240102)", data, {2, 2, 2});
    ExpectLine("A:REFDATE(C,691231)", data, {X, X, X});
    ExpectLine("A:REFDATE(C,1991231)", data, {X, X, X}); // after today
    Bars intraday = Bars::FromCloses({1, 2, 3, 4});
    intraday.date = {20240101, 20240102, 20240102, 20240103};
    ExpectLine("A:REFDATE(C,1240102)", intraday, {3, 3, 3, 3});
}

TEST(ReferencesTest, ReferenceByCycle)
{
    SetKlineTimeConverter(weekOf);
    // 2024-01-01 is a Monday: bars 0..6 are one week, bars 7..9 the next.
    Bars data = Bars::FromCloses({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ExpectLine("A:REFCR(C,1,'WEEK')", data, {X, X, X, X, X, X, X, 7, 7, 7});
    ExpectLine("A:REFCR(C,0,'WEEK')", data, {7, 7, 7, 7, 7, 7, 7, 10, 10, 10});
    Evaluator lowerCase("A:REFCR(C,1,'week')", data);
    EXPECT_TRUE(lowerCase.Line("A").empty());
    SetKlineTimeConverter(nullptr);
    Evaluator withoutSlicing("A:REFCR(C,1,'WEEK')", data);
    EXPECT_TRUE(withoutSlicing.Line("A").empty());
}
