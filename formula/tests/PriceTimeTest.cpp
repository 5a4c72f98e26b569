// Price, volume and time functions over fixture bars.
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

TEST(PriceTimeTest, PricesAndVolumesAreCopied)
{
    // Each price column has its own values, so a mixed-up column would change a sum: 9 + 10.5 +
    // 8.5 + 10 = 38. V and VOL name the same series, so their sum is twice the volume, 2000.
    Bars bars = Bars::FromCloses({10, 11});
    bars.open = {9, 10.5};
    bars.high = {10.5, 11.5};
    bars.low = {8.5, 10};
    bars.volume = {1000, 2000};
    bars.amount = {10000, 22000};
    Evaluator evaluator("A:O+H+L+C;B:OPEN+HIGH+LOW+CLOSE;D:V+VOL;E:AMOUNT;F:DDX", bars);
    ASSERT_TRUE(evaluator.Compiled());
    ExpectSeries(evaluator.Line("A"), {38, 43}, "short names");
    ExpectSeries(evaluator.Line("B"), {38, 43}, "long names");
    ExpectSeries(evaluator.Line("D"), {2000, 4000}, "volume");
    ExpectSeries(evaluator.Line("E"), {10000, 22000}, "amount");
    ExpectSeries(evaluator.Line("F"), {X, X}, "DDX without values");
}

TEST(PriceTimeTest, CalendarParts)
{
    Bars bars = Bars::FromCloses({1, 2, 3});
    // Dates are written as year, month, day and times as hour, minute, second: 93500 is 9:35:00.
    // DATE counts its years from 1900, so 20240115 reads 1240115, and adding 19000000 restores it.
    bars.date = {20000101, 20240115, 20241231};
    bars.time = {93500, 150000, 0};
    Evaluator evaluator("A:DATE;B:YEAR;D:MONTH;E:DAY;F:HOUR;G:MINUTE;I:TIME;J:DATE+19000000", bars,
                        48);
    ASSERT_TRUE(evaluator.Compiled());
    ExpectSeries(evaluator.Line("A"), {1000101, 1240115, 1241231}, "DATE");
    ExpectSeries(evaluator.Line("B"), {2000, 2024, 2024}, "YEAR");
    ExpectSeries(evaluator.Line("D"), {1, 1, 12}, "MONTH");
    ExpectSeries(evaluator.Line("E"), {1, 15, 31}, "DAY");
    ExpectSeries(evaluator.Line("F"), {9, 15, 0}, "HOUR");
    ExpectSeries(evaluator.Line("G"), {35, 0, 0}, "MINUTE");
    ExpectSeries(evaluator.Line("I"), {93500, 150000, 0}, "TIME");
    ExpectSeries(evaluator.Line("J"), {20000101, 20240115, 20241231}, "DATE back");
}

TEST(PriceTimeTest, DailyBarsHaveNoTimeOfDay)
{
    // Daily bars give zeros here, not empty values, so a formula that compares times still gets a
    // number.
    Evaluator evaluator("F:HOUR;G:MINUTE;I:TIME", Bars::FromCloses({1, 2}));
    ExpectSeries(evaluator.Line("F"), {0, 0}, "HOUR");
    ExpectSeries(evaluator.Line("G"), {0, 0}, "MINUTE");
    ExpectSeries(evaluator.Line("I"), {0, 0}, "TIME");
}

TEST(PriceTimeTest, WeekdayHoldsBefore1970)
{
    // Weekdays run from Monday = 1 to Sunday = 7. Dates before 1970 must not break the count: the
    // day before Thursday 1970-01-01 is 3. An impossible date gives an empty value and does not
    // roll over into March.
    Bars bars = Bars::FromCloses({1, 2, 3, 4, 5, 6, 7});
    // Sunday, Monday, Wednesday 1969-12-31, Monday 1900-01-01, Thursday 1970-01-01,
    // no such day (2023-02-30), Thursday 2024-02-29.
    bars.date = {20240114, 20240115, 19691231, 19000101, 19700101, 20230230, 20240229};
    Evaluator evaluator("A:WEEKDAY", bars);
    ASSERT_TRUE(evaluator.Compiled());
    ExpectSeries(evaluator.Line("A"), {7, 1, 3, 1, 4, X, 4}, "WEEKDAY");
}

TEST(PriceTimeTest, PeriodNumberOfTheCalculation)
{
    // The last argument selects the calculation period, and PERIOD reports its own number for it:
    // 128 gives 6 for weeks, 16 gives 5 for days.
    Evaluator weekly("A:PERIOD", Bars::FromCloses({1, 2}), 128);
    ExpectSeries(weekly.Line("A"), {6, 6}, "week");
    Evaluator daily("A:PERIOD", Bars::FromCloses({1}), 16);
    ExpectSeries(daily.Line("A"), {5}, "day");
    // Even a function that needs no prices gives no values when there are no bars.
    Evaluator empty("A:PERIOD;B:C", Bars{});
    EXPECT_TRUE(empty.Line("A").empty());
    EXPECT_TRUE(empty.Line("B").empty());
}
