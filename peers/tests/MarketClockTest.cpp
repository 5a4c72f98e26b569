#include "peerkit/MarketClock.h"
#include "PeerMarket.h"
#include "QuotePeer.h"
#include "peerkit/TcpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

class MarketClockTest : public ::testing::Test {
protected:
    void TearDown() override { peerkit::closeMarketClock(); }
};

// A quote peer without a clock of its own, set up as the demo peers set it up.
std::unique_ptr<peerquote::QuotePeerService> quotePeerOnTheMarketClock()
{
    using namespace std::chrono;
    const sys_days day = floor<days>(sys_time<milliseconds>(
        milliseconds(int64_t(peerkit::marketNowMs()) + 8 * 3600 * 1000LL)));
    const year_month_day ymd(day);
    const uint32_t date = uint32_t(int(ymd.year()) * 10000 + unsigned(ymd.month()) * 100 +
                                   unsigned(ymd.day()));
    return std::make_unique<peerquote::QuotePeerService>(
        peerquote::QuotePeerOptions{}, std::make_shared<const peermarket::PeerMarket>(1, date));
}

TEST_F(MarketClockTest, AnOpenedMarketTradesFromTenThirtyBeijingTimeAsItsClockRuns)
{
    peerkit::openMarket();
    ASSERT_TRUE(peerkit::marketClockOpened());
    auto quote = quotePeerOnTheMarketClock();
    uint32_t date = 0, time = 0;
    quote->beijingNow(date, time);
    EXPECT_GE(time, 103000u);
    EXPECT_LT(time, 103100u) << "a minute passed while the test ran";
    EXPECT_EQ(date, quote->market().tradingDate());

    // The clock is stepped from 10:30 on (plus the few milliseconds the test takes).
    struct Step {
        int64_t byMinutes;
        int sessionMinutes;
    };
    const Step steps[] = {
        {0, 60},   // 09:30 .. 10:30
        {1, 61},   // the next minute trades
        {59, 120}, // 11:30: morning session over
        {45, 120}, // 12:15: lunch break, nothing moves
        {46, 121}, // 13:01
        {119, 240}, // 15:00: closed for the day
    };
    for (const Step& step : steps) {
        peerkit::stepMarketClock(step.byMinutes * 60 * 1000);
        EXPECT_EQ(quote->sessionMinutes(), step.sessionMinutes) << "after " << step.byMinutes;
    }

    peerkit::closeMarketClock();
    const auto system = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    EXPECT_LE(std::abs(int64_t(peerkit::marketNowMs()) - int64_t(system)), 1000);
}

TEST_F(MarketClockTest, TheOpeningMomentIsTodayInBeijing)
{
    // Beijing is UTC+8: the opened clock keeps the Beijing date of the system clock (read on
    // both sides of the opening, so a run across midnight finds one of the two).
    const auto systemMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const int64_t dayMs = 86400 * 1000LL, beijing = 8 * 3600 * 1000LL;
    const int64_t before = (systemMs() + beijing) / dayMs;
    peerkit::openMarket(0);
    const int64_t after = (systemMs() + beijing) / dayMs;
    const int64_t market = int64_t(peerkit::marketNowMs());
    EXPECT_TRUE((market + beijing) / dayMs == before || (market + beijing) / dayMs == after);
    EXPECT_LT((market + beijing) % dayMs, 5000);
}

// Milliseconds since 1970 UTC of a Beijing moment.
uint64_t beijingMs(const char* moment)
{
    uint32_t date = 0;
    int seconds = 0;
    EXPECT_TRUE(peerkit::parseBeijingMoment(moment, date, seconds)) << moment;
    peerkit::openMarketAt(date, seconds);
    const uint64_t ms = peerkit::marketNowMs() / 1000 * 1000;
    peerkit::closeMarketClock();
    return ms;
}

TEST_F(MarketClockTest, TheTradingDayBeginsAtTheCallAuctionOfAWeekday)
{
    // 2026-12-31 is a Thursday, 2027-01-01 a Friday.
    const struct {
        const char* moment;
        uint32_t tradingDay;
    } cases[] = {
        {"2026-12-30 00:30", 20261229}, // a night: yesterday's session
        {"2026-12-30 09:14:59", 20261229},
        {"2026-12-30 09:15", 20261230}, // the call auction: the new day
        {"2026-12-30 11:45", 20261230}, // lunch
        {"2026-12-30 15:30", 20261230}, // after the close: today's session
        {"2026-12-30 23:59:59", 20261230},
        {"2026-12-28 08:00", 20261225}, // Monday morning: last Friday
        {"2026-12-26 10:30", 20261225}, // Saturday
        {"2026-12-27 23:00", 20261225}, // Sunday
        {"2027-01-01 00:30", 20261231}, // the first night of a year: the year's last session
        {"2027-01-01 09:30", 20270101},
        {"2026-03-01 09:00", 20260227}, // a Sunday after the end of February
    };
    for (const auto& c : cases)
        EXPECT_EQ(peerkit::tradingDateAt(beijingMs(c.moment)), c.tradingDay) << c.moment;
}

TEST_F(MarketClockTest, AMarketMomentIsReadOrRefused)
{
    uint32_t date = 0;
    int seconds = 0;
    ASSERT_TRUE(peerkit::parseBeijingMoment("2026-12-31 23:59:30", date, seconds));
    EXPECT_EQ(date, 20261231u);
    EXPECT_EQ(seconds, 23 * 3600 + 59 * 60 + 30);
    ASSERT_TRUE(peerkit::parseBeijingMoment("2028-02-29 09:20", date, seconds));
    EXPECT_EQ(date, 20280229u);
    ASSERT_TRUE(peerkit::parseBeijingMoment("14:30", date, seconds));
    EXPECT_EQ(date, 0u) << "a time alone is today's";
    EXPECT_EQ(seconds, 14 * 3600 + 30 * 60);
    for (const char* bad : {"", "2026-12-30", "2026-13-01 10:00", "2026-00-10 10:00",
                            "2026-04-31 10:00", "2027-02-29 10:00", "2026-12-30 24:00",
                            "2026-12-30 10:60", "2026-12-30 10:30 tomorrow", "tomorrow", "25:00",
                            "9:60", "14:30x"}) {
        date = 7;
        EXPECT_FALSE(peerkit::parseBeijingMoment(bad, date, seconds)) << bad;
        EXPECT_EQ(date, 7u) << bad;
    }
}

TEST_F(MarketClockTest, AMarketSetAtNightServesTheLastSessionAsItClosed)
{
    // 00:30 Beijing of a Wednesday: the quote peer the demo sets up trades Tuesday, closed.
    peerkit::openMarketAt(20261230, 30 * 60);
    EXPECT_EQ(peerkit::marketTradingDate(), 20261229u);
    peerkit::TcpPeer peer;
    auto quote = peerquote::setupQuotePeer(peer);
    ASSERT_EQ(quote->market().tradingDate(), 20261229u);
    EXPECT_EQ(quote->sessionMinutes(), peermarket::kSessionMinutes);
    // The board shows that session's moves: most stocks closed away from their previous close.
    int stocks = 0, moved = 0;
    for (const auto& security : quote->market().securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        const peermarket::Snapshot s = quote->market().snapshot(security, quote->sessionMinutes());
        ++stocks;
        moved += s.latest != s.previousClose;
    }
    ASSERT_GT(stocks, 1000);
    EXPECT_GT(moved, stocks * 9 / 10);

    // At 09:15 the market clock reaches the new day (the demo sets its peers up on it again).
    peerkit::stepMarketClock((8 * 60 + 45) * 60 * 1000LL);
    EXPECT_EQ(peerkit::marketTradingDate(), 20261230u);
}

TEST_F(MarketClockTest, AMarketOpenedTodayTradesTodayUntilTheNextTradingDayBegins)
{
    peerkit::openMarket();
    const uint32_t today = peerkit::beijingDateOf(peerkit::marketNowMs());
    EXPECT_EQ(peerkit::marketTradingDate(), today) << "a weekend day too";
    // Past midnight that day stays the market's day (closed); from the next weekday's 09:15 on,
    // the calendar's day.
    peerkit::stepMarketClock((13 * 60 + 45) * 60 * 1000LL); // 00:15 of the next day
    EXPECT_EQ(peerkit::marketTradingDate(), today);
    peerkit::stepMarketClock(4 * 86400 * 1000LL); // four days on: a weekday's 00:15 at least once past
    EXPECT_GT(peerkit::marketTradingDate(), today);
}

} // namespace
