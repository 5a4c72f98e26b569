/*
 * Checks which days count as trading days, which date the data belongs to and which session a time
 * falls in. A given set of trading days decides inside its own range; elsewhere a weekday that is
 * no holiday trades. The calendar is one shared object and the server clock is process-wide, so
 * the fixture loads known holidays before each test and clears everything afterwards.
 */
#include "common/TradeCalendar.h"
#include "common/TimeHelper.h"

#include <gtest/gtest.h>

namespace {

class TradeCalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calendar = common::ITradeCalendar::instance();
        // February 9 is a Friday and the 12th a Monday. With the weekend between them, no day
        // trades from the 9th to the 12th.
        calendar->setHolidays({20240101, 20240209, 20240212});
        calendar->setTradingDays({});
    }
    void TearDown() override
    {
        calendar->setHolidays({});
        calendar->setTradingDays({});
        TimeHelper::resetServerTime();
    }
    // Sets the server clock to a Beijing date and time.
    void serverAt(uint32_t date, uint32_t time)
    {
        // The local clock is not replaced here, so server time runs on from this value. The times
        // used leave minutes before the next session change.
        TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(date, time));
    }
    std::shared_ptr<common::ITradeCalendar> calendar;
};

} // namespace

TEST_F(TradeCalendarTest, WeekdaysWithoutHolidaysTradeUntilDaysAreGiven)
{
    EXPECT_EQ(common::ITradeCalendar::instance(), calendar);
    EXPECT_TRUE(calendar->isTradingDay(20240102));
    EXPECT_FALSE(calendar->isTradingDay(20240101)); // holiday
    EXPECT_FALSE(calendar->isTradingDay(20240106)); // Saturday
    EXPECT_FALSE(calendar->isTradingDay(20240230)); // no such day
    // The end date is included and the result runs from oldest to newest, stepping over the four
    // closed days.
    EXPECT_EQ(calendar->getTradingDays(20240213, 3),
              (std::vector<uint32_t>{20240207, 20240208, 20240213}));
    // January 1 is a holiday and December 30 and 31 are a weekend, which leads back to Friday the
    // 29th.
    EXPECT_EQ(calendar->getPrevTradingDay(20240102), 20231229u);
    EXPECT_EQ(calendar->getNextTradingDay(20240208), 20240213u);
    // Monday is the holiday, so Tuesday to Friday are left.
    EXPECT_EQ(calendar->countTradingDays(20240101, 20240107), 4);
}

TEST_F(TradeCalendarTest, TradingDaySetDecidesInsideItsRange)
{
    // 2024-01-02 is left out of the set on purpose: the set wins over the weekday rule.
    calendar->setTradingDays({20231229, 20240103, 20240104, 20240105, 20240108});
    EXPECT_FALSE(calendar->isTradingDay(20240102));
    EXPECT_TRUE(calendar->isTradingDay(20240103));
    // January 7 is a Sunday, so the search goes back to Friday the 5th.
    EXPECT_EQ(calendar->getTradingDays(20240107, 1), std::vector<uint32_t>{20240105});
    EXPECT_TRUE(calendar->getTradingDays(20240107, 0).empty());
    // Past the set's range the weekday rule applies again.
    EXPECT_TRUE(calendar->isTradingDay(20240109));
}

TEST_F(TradeCalendarTest, LiveDataDateAndSessions)
{
    serverAt(20240213, 91000000); // trading day, before the pre-open auction
    EXPECT_EQ(calendar->getDate(1), 20240213u);
    // Kind 3 still gives the previous trading day at 09:10 and changes to the current date by
    // 09:15, while kind 1 already gives the current date.
    EXPECT_EQ(calendar->getDate(3), 20240208u);
    EXPECT_FALSE(calendar->isBeforeAfterHours());
    serverAt(20240213, 91500000);
    EXPECT_EQ(calendar->getDate(3), 20240213u);
    EXPECT_TRUE(calendar->isBeforeAfterHours());
    EXPECT_FALSE(calendar->isTradingNow());
    serverAt(20240213, 100000000);
    EXPECT_TRUE(calendar->isTradingNow());
    serverAt(20240213, 150600000);
    EXPECT_FALSE(calendar->isBeforeAfterHours());
    serverAt(20240210, 100000000); // Saturday
    // From Saturday the 10th, the holiday on Friday pushes the date back to Thursday the 8th.
    EXPECT_EQ(calendar->getDate(3), 20240208u);
    EXPECT_EQ(calendar->getDate(2), 20240208u);
    EXPECT_FALSE(calendar->isTradingNow());
    // A kind that is not known gives 0.
    EXPECT_EQ(calendar->getDate(9), 0u);

    // These calls judge only the time passed in: the server clock still stands on a Saturday, yet
    // trading times are reported.
    EXPECT_TRUE(calendar->isBeforeOpen(92959999));
    EXPECT_FALSE(calendar->isInTradingTime(120000000));
    EXPECT_TRUE(calendar->isNoonBreak(120000000));
    // 15:00:00.000 itself still trades; one millisecond later is after the close.
    EXPECT_TRUE(calendar->isInTradingTime(150000000));
    EXPECT_TRUE(calendar->isAfterClose(150000001));
    EXPECT_TRUE(calendar->isAfterHoursTime(151000000));
    EXPECT_TRUE(calendar->isCallAuction(92000000));
}
