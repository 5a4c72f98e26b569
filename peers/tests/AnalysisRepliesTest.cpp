// The market-analysis peer's bodies in the forms its diagrams read: the rise-and-fall bands in
// the order of the distribution diagram's axis (涨, 9 ... 1, 0, -1 ... -9, 跌: the rises first),
// and the limit-up trend with one entry a minute from 09:30.
#include "AnalysisPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t k1030 = 1717554600000ull; // 2024-06-05 10:30:00 Beijing

uint64_t number(const std::string& body, size_t at, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(body.at(at + size_t(i)));
    return v;
}

struct Service {
    explicit Service(uint64_t clockMs)
    {
        peeranalysis::AnalysisPeerOptions options;
        options.clock = [clockMs] { return clockMs; };
        service = std::make_shared<peeranalysis::AnalysisPeerService>(
            options, std::make_shared<const peermarket::PeerMarket>(options.seed, 20240605));
    }
    std::shared_ptr<peeranalysis::AnalysisPeerService> service;
};

TEST(AnalysisRepliesTest, BandsRunFromTheRisesDownToTheFallsAsTheDiagramsAxisReads)
{
    Service run(k1030);
    const auto& market = run.service->market();
    for (uint32_t date : {20240605u, 20240604u}) {
        const std::string body = run.service->distributionBody(date);
        ASSERT_GE(body.size(), 18u);
        const int rising = int(number(body, 8, 4)), falling = int(number(body, 12, 4));
        ASSERT_EQ(number(body, 16, 2), 20u) << "one column between each two of the 21 labels";
        ASSERT_EQ(body.size(), 18u + 20 * 4);
        // The changes of the day's stocks, counted into the bands by the labels they lie between.
        std::vector<int> expected(20, 0);
        int up = 0, down = 0;
        const int minutes = run.service->sessionMinutes();
        for (const auto& security : market.securities()) {
            if (security.kind != peermarket::Stock)
                continue;
            double change = 0;
            if (date == 20240605) {
                const auto snap = market.snapshot(security, minutes);
                change = (snap.latest / snap.previousClose - 1) * 100;
            } else {
                const double previous = market.previousCloseOf(security, date);
                const auto& days = market.dailyBars(security);
                auto day = std::find_if(days.begin(), days.end(), [&](const auto& bar) { return bar.date == date; });
                if (day == days.end() || day == days.begin() || previous <= 0)
                    continue;
                change = (day->close / (day - 1)->close - 1) * 100;
            }
            if (std::fabs(change) < 1e-6)
                continue;
            // A rise in (n - 1, n] % lies under the labels n and n - 1 (column 10 - n), over 9 %
            // under 涨 and 9 (column 0); a fall in [-n, -(n - 1)) % in column 9 + n.
            const double size = std::ceil(std::fabs(change) - 1e-6);
            const int column = change > 0 ? (change > 9 ? 0 : 10 - int(size)) : (change < -9 ? 19 : 9 + int(size));
            ++expected[size_t(column)];
            (change > 0 ? up : down)++;
        }
        EXPECT_EQ(rising, up) << date;
        EXPECT_EQ(falling, down) << date;
        int risingColumns = 0, fallingColumns = 0;
        for (int column = 0; column < 20; ++column) {
            const int count = int(number(body, 18 + size_t(column) * 4, 4));
            EXPECT_EQ(count, expected[size_t(column)]) << date << " column " << column;
            (column < 10 ? risingColumns : fallingColumns) += count;
        }
        // The diagram paints the first ten red: they hold every rise and nothing else.
        EXPECT_EQ(risingColumns, rising) << date;
        EXPECT_EQ(fallingColumns, falling) << date;
    }
}

TEST(AnalysisRepliesTest, TheTrendHoldsEveryMinuteOfTheSessionFromTheOpen)
{
    struct Case {
        uint64_t clockMs;
        uint32_t date;
        size_t entries;
        uint64_t lastTime;
    } cases[] = {
        {k1030, 20240605, 61, 20240605103000000ull},                      // 09:30 and 60 minutes
        {k1030 + 5 * 3600 * 1000ull, 20240605, 241, 20240605150000000ull}, // after the close
        {k1030, 20240604, 241, 20240604150000000ull},                      // a day of the history
        {k1030 - 2 * 3600 * 1000ull, 20240605, 0, 0},                      // 08:30: nothing yet
    };
    for (const auto& c : cases) {
        Service run(c.clockMs);
        const std::string body = run.service->trendBody(c.date);
        ASSERT_GE(body.size(), 2u);
        ASSERT_EQ(number(body, 0, 2), c.entries) << c.date;
        ASSERT_EQ(body.size(), 2 + c.entries * 20);
        if (c.entries == 0)
            continue;
        EXPECT_EQ(number(body, 2, 8), uint64_t(c.date) * 1000000000ull + 93000000ull) << "09:30 first";
        EXPECT_EQ(number(body, 2 + (c.entries - 1) * 20, 8), c.lastTime);
        // Minutes in order, the noon break skipped (11:30 then 13:01).
        uint64_t before = 0;
        for (size_t i = 0; i < c.entries; ++i) {
            const uint64_t time = number(body, 2 + i * 20, 8);
            EXPECT_GT(time, before) << i;
            before = time;
            if (i == 121) {
                EXPECT_EQ(time % 1000000000ull, 130100000ull);
            }
        }
    }
    // The last entry of a day of the history is the day's close, as the strength counts it.
    Service run(k1030);
    const std::string trend = run.service->trendBody(20240604);
    const std::string strength = run.service->strengthBody(20240604, 20240604);
    ASSERT_EQ(number(strength, 0, 2), 1u);
    const std::string before = run.service->trendBody(20240603), earlier = run.service->trendBody(20240531);
    const auto upAtClose = [](const std::string& body) { return number(body, body.size() - 12, 4); };
    EXPECT_EQ(number(strength, 10, 4), upAtClose(trend) + upAtClose(before) + upAtClose(earlier));
}

// The stocks the market sends to a limit are counted from the minute they reach it: the counts
// rise through the session, and at the close they are the market's own.
TEST(AnalysisRepliesTest, TheTrendCountsTheStocksAtTheirLimits)
{
    Service run(k1030 + 5 * 3600 * 1000ull); // after the close
    const auto& market = run.service->market();
    const std::string body = run.service->trendBody(20240605);
    ASSERT_EQ(number(body, 0, 2), 241u);
    auto counts = [&](size_t entry) {
        return std::pair{number(body, 2 + entry * 20 + 8, 4), number(body, 2 + entry * 20 + 12, 4)};
    };
    uint64_t up = 0, down = 0;
    for (const auto& security : market.securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        const peermarket::Snapshot close = market.snapshot(security, peermarket::kSessionMinutes);
        up += close.latest >= close.limitUp - 0.005;
        down += close.latest <= close.limitDown + 0.005;
    }
    EXPECT_GE(up, 10u);
    EXPECT_GE(down, 5u);
    EXPECT_EQ(counts(240), std::pair(up, down));
    // Most reached the limit during the day; a few opened there (one-word boards).
    const uint64_t notOneWord = number(body, 2 + 240 * 20 + 16, 4);
    EXPECT_GT(notOneWord, 0u);
    EXPECT_LT(notOneWord, up);
    EXPECT_LT(counts(30).first, counts(240).first) << "stocks reach the limit during the day";
    EXPECT_LT(counts(30).second, counts(240).second);
}

} // namespace
