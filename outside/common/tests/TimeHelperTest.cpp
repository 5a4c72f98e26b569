/*
 * Checks the server clock, which gives Beijing time whatever the local zone, along with the date
 * conversions, the minute of the trading day and the service hours. Packed dates read YYYYMMDD and
 * packed times HHMMSSmmm, so 93005123 is 09:30:05.123. The fixture replaces the local clock with
 * its field now, and a test moves time by changing that field. Clock source, server time and TZ
 * are process-wide, so each test of the fixture starts from an unset server time and puts all
 * three back.
 */
#include "common/TimeHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// 2024-03-08 01:30:05.123 UTC = 2024-03-08 09:30:05.123 in Beijing.
constexpr uint64_t kMorning = 1709861405123ull;

class TimeHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads now at each call and holds this, so TearDown has to remove it before
        // the fixture is destroyed.
        TimeHelper::setClockSource([this] { return now; });
        TimeHelper::resetServerTime();
        const char* zone = std::getenv("TZ");
        // Copied, because a later setenv may invalidate the pointer from getenv. The optional
        // keeps an unset TZ apart from an empty one.
        savedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
    }
    void TearDown() override
    {
        TimeHelper::setClockSource(nullptr);
        TimeHelper::resetServerTime();
        // The zone the program ran in goes back (the test main pins one for every case).
        if (savedZone)
            setenv("TZ", savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes up the changed TZ here.
        tzset();
    }
    std::optional<std::string> savedZone;
    uint64_t now = 1700000000000ull;
};

} // namespace

TEST_F(TimeHelperTest, ServerTimeIsUnsetUntilInitialised)
{
    // Starting from 1 shows that a failed call writes zeros and does not leave the arguments
    // alone.
    uint32_t date = 1, time = 1;
    EXPECT_FALSE(TimeHelper::getServerTime(date, time));
    EXPECT_EQ(date, 0u);
    EXPECT_EQ(time, 0u);
}

TEST_F(TimeHelperTest, ServerTimeIsBeijingTimeWhateverTheZone)
{
    // Zones on both sides of Beijing: kMorning is still 2024-03-07 20:30 in New York and already
    // 15:30 in Kiritimati, so using the local zone would give a wrong date or time.
    for (const char* zone : {"UTC", "America/New_York", "Asia/Tokyo", "Pacific/Kiritimati"}) {
        setenv("TZ", zone, 1);
        tzset();
        SCOPED_TRACE(zone);
        TimeHelper::initServerTime(kMorning);
        uint32_t date = 0, time = 0;
        ASSERT_TRUE(TimeHelper::getServerTime(date, time));
        EXPECT_EQ(date, 20240308u);
        EXPECT_EQ(time, 93005123u);
        EXPECT_EQ(TimeHelper::getFormatServerDate(), "2024-03-08");
        EXPECT_EQ(TimeHelper::getFormatServerTime(), "09:30:05");
        EXPECT_EQ(TimeHelper::getFormatServerDateTime(), "2024-03-08 09:30:05");
    }
}

TEST_F(TimeHelperTest, ServerClockRunsOnWithTheLocalClock)
{
    TimeHelper::initServerTime(kMorning);
    // The server time is the reading plus what the local clock has advanced since: 09:30:05.123
    // plus 16 hours is 01:30:05.123 on the 9th, packed as 13005123.
    now += 16 * 3600 * 1000ull; // 16 hours later: past midnight in Beijing
    uint32_t date = 0, time = 0;
    ASSERT_TRUE(TimeHelper::getServerTime(date, time));
    EXPECT_EQ(date, 20240309u);
    EXPECT_EQ(time, 13005123u);
    EXPECT_EQ(TimeHelper::getLocalSecondTime(), static_cast<int64_t>(now / 1000));
    EXPECT_EQ(TimeHelper::getDayBeforeServerTime(1), 20240308u);
    // Counted from the server's date, 2024-03-09: 9 days back is February 29, and 21 more is
    // February 8.
    EXPECT_EQ(TimeHelper::getDayBeforeServerTime(30), 20240208u);
}

TEST_F(TimeHelperTest, DateConversions)
{
    // Accepted are '-', '/' or no separator, one-digit months and days, a leading blank and a time
    // after the date. Text that does not give a real calendar day yields 0.
    const std::pair<const char*, uint64_t> texts[] = {
        {"2024-01-05", 20240105},
        {"2024/1/5", 20240105},
        {"20240105", 20240105},
        {"2024-01-05 09:30:00", 20240105},
        {" 2023-12-31", 20231231},
        {"", 0},
        {"abc", 0},
        {"2024-02-30", 0},
        {"2024-13-01", 0},
        {"202401", 0},
        {"2024--01", 0},
    };
    for (const auto& [text, value] : texts)
        EXPECT_EQ(TimeHelper::convertDateToUint64(text), value) << text;

    // 2024 is a leap year, so the day before March 1 is February 29.
    EXPECT_EQ(TimeHelper::getDayBefore(20240301, 1), 20240229u);
    EXPECT_EQ(TimeHelper::getDayBefore(20230101, 1), 20221231u);
    // A negative count goes forward.
    EXPECT_EQ(TimeHelper::getDayBefore(20231231, -1), 20240101u);
    // 2023 has no February 29, and a date that does not exist gives 0.
    EXPECT_EQ(TimeHelper::getDayBefore(20230229, 1), 0u);
    EXPECT_EQ(TimeHelper::weekday(20240308), 5); // a Friday
    EXPECT_EQ(TimeHelper::weekday(19700101), 4);
    EXPECT_EQ(TimeHelper::beijingToMilliseconds(20240308, 93005123), kMorning);
    // 246000000 reads as 24:60:00.000, which is no time of day, so the result is 0.
    EXPECT_EQ(TimeHelper::beijingToMilliseconds(20240308, 246000000), 0u);
    // The packed form is the date times 10^9 plus the time: 20240308 and 093005123 side by side.
    EXPECT_EQ(TimeHelper::getDateTime(kMorning), 20240308093005123ull);
    EXPECT_EQ(TimeHelper::getMillisecondTime(20240308093005123ull), kMorning);
    // From 15:00 to 09:30 the next day is 18 h 30 min, or 66,600,000 ms. Packed values cannot be
    // subtracted directly, so both are converted first.
    EXPECT_EQ(TimeHelper::getMillisecondTime(20240308093000000ull) -
                  TimeHelper::getMillisecondTime(20240307150000000ull),
              (18 * 60 + 30) * 60 * 1000ull);
    EXPECT_EQ(TimeHelper::getMillisecondTime(20241332093000000ull), 0u);
}

TEST_F(TimeHelperTest, OpenMinutesOfTheTradingDay)
{
    // Minutes count from 09:30, stand at 120 through the noon break and go on from 13:00, so 13:01
    // is 121. Before the open the result is 0, and after 15:00 it stays at 240.
    const std::pair<uint32_t, int32_t> times[] = {
        {91500000, 0},    {93000000, 0},    {93100000, 1},    {113000000, 120},
        {120000000, 120}, {130100000, 121}, {150000000, 240}, {160000000, 240},
    };
    for (const auto& [time, minute] : times)
        EXPECT_EQ(TimeHelper::getOpenMinute(time), minute) << time;
}

TEST(TimeHelperServiceHours, BothEndsCountAndBadTextsUseTheDefault)
{
    // Hours that are empty, unreadable or run backwards fall back to the default, which contains
    // 10:00 and 12:00 but not 18:00. Read as a span over midnight, "18:00-08:00" would leave noon
    // outside, so the last row tells the two apart.
    const struct {
        const char* hours;
        uint32_t time; // HHMMSSmmm
        bool inside;
    } cases[] = {
        {"09:00-17:30", 90000000u, true},   {"09:00-17:30", 173000000u, true},
        {"09:00-17:30", 173100000u, false}, {"09:00-17:30", 85959999u, false},
        {"20:00-23:00", 210000000u, true},  {"20:00-23:00", 100000000u, false},
        {"", 100000000u, true},             {"late", 180000000u, false},
        {"18:00-08:00", 120000000u, true}, // backwards: the default
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeHelper::isInServiceTime(c.hours, c.time), c.inside) << c.hours << " " << c.time;
}
