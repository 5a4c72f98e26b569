#include "peerkit/MarketClock.h"
#include "PeerMarket.h"
#include "QuotePeer.h"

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
    // Beijing is UTC+8: the opened clock keeps the Beijing date of the system clock.
    const int64_t system = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    peerkit::openMarket(0);
    const int64_t market = int64_t(peerkit::marketNowMs());
    const int64_t dayMs = 86400 * 1000LL, beijing = 8 * 3600 * 1000LL;
    EXPECT_EQ((market + beijing) / dayMs, (system + beijing) / dayMs);
    EXPECT_LT((market + beijing) % dayMs, 5000);
}

} // namespace
