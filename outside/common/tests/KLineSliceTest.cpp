/*
 * Checks how long candles are built from shorter ones, and how callbacks are relayed to a target
 * that may go away. A CKLineSlice first gets the request under an id, which settles the base
 * period to ask for and how that id is grouped. onHistoryKline then folds the base bars into
 * buckets and onRealTimeKline carries the last bucket on, so the calls have to come in that order.
 * The relay tests use CountingTarget, whose hook lets a test hold a callback open or call back
 * into the relay from inside it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/KLineSlice.h"
#include "common/QuoteDataRelay.h"

namespace {

common::KlineBar bar(uint64_t time, double open, double high, double low, double close,
                     int64_t volume)
{
    common::KlineBar b;
    b.time = time;
    b.open = open;
    b.high = high;
    b.low = low;
    b.close = close;
    b.volume = volume;
    b.amount = volume * close;
    return b;
}

// Packs date and time as the digits of date, hour, minute, second and millisecond: at(20240605,
// 945) is 20240605094500000.
uint64_t at(uint32_t date, int hhmm) { return date * 1000000000ULL + hhmm * 100000ULL; }

common::KlineRequest request(int unit, int count, uint32_t maxCount)
{
    common::KlineRequest r;
    r.period = unit;
    r.periodCount = count;
    r.maxCount = maxCount;
    return r;
}

} // namespace

TEST(KLineSliceTest, RequestsGoOutInAServedBasePeriod)
{
    // Minute requests go out in the longest served period that divides the wanted one, which keeps
    // the count low: ten 45-minute bars are 450 minutes, so 30 bars of 15 minutes and not 90 of 5.
    // The last row would need 5 * 20000 = 100000 bars and is capped.
    struct Case {
        int unit, count;
        uint32_t maxCount;
        int sentUnit;
        uint32_t sentCount;
    } cases[] = {
        {10, 2, 100, 10, 200},   // 120 minutes from 60-minute bars
        {14, 1, 10, 13, 30},     // quarters from months
        {15, 1, 10, 13, 120},    // years from months
        {6, 45, 10, 8, 30},      // 45 minutes from 15-minute bars
        {6, 7, 10, 6, 70},       // 7 minutes from 1-minute bars
        {6, 90, 10, 9, 30},      // 90 minutes from 30-minute bars
        {6, 120, 10, 10, 20},    // 120 minutes written as minutes
        {6, 10, 10, 7, 20},      // 10 minutes from 5-minute bars
        {11, 3, 100, 11, 300},   // 3 days from days
        {11, 1, 100, 11, 100},   // days are served as they are
        {8, 1, 50, 8, 50},       // 15 minutes are served as they are
        {11, 5, 20000, 11, 65535}, // the count stops at 65535
    };
    for (const Case& c : cases) {
        CKLineSlice slice;
        const common::KlineRequest sent = slice.checkAndConvertKLineRequest(7, request(c.unit, c.count, c.maxCount));
        EXPECT_EQ(sent.period, c.sentUnit) << c.unit << "x" << c.count;
        EXPECT_EQ(sent.maxCount, c.sentCount) << c.unit << "x" << c.count;
        EXPECT_EQ(sent.periodCount, 1);
    }
}

TEST(KLineSliceTest, FortyFiveMinutesEqualAHandAggregationAndFollowPushes)
{
    const uint32_t d = 20240605;
    // 15-minute bars 09:45 .. 11:30 (8 bars) and 13:15, 13:30.
    std::vector<common::KlineBar> base = {
        bar(at(d, 945), 10.0, 10.5, 9.9, 10.2, 100), bar(at(d, 1000), 10.2, 10.8, 10.1, 10.7, 200),
        bar(at(d, 1015), 10.7, 10.9, 10.0, 10.1, 300), bar(at(d, 1030), 10.1, 10.2, 9.5, 9.6, 400),
        bar(at(d, 1045), 9.6, 9.9, 9.4, 9.8, 500), bar(at(d, 1100), 9.8, 10.0, 9.7, 9.9, 600),
        bar(at(d, 1115), 9.9, 10.3, 9.9, 10.3, 700), bar(at(d, 1130), 10.3, 10.4, 10.2, 10.2, 800),
        bar(at(d, 1315), 10.2, 11.0, 10.2, 10.9, 900), bar(at(d, 1330), 10.9, 11.1, 10.6, 10.6, 1000)};
    CKLineSlice slice;
    slice.checkAndConvertKLineRequest(3, request(6, 45, 10));
    // A bar carries its end time and the buckets count trading minutes, so 11:15, 11:30 and 13:15
    // form one bucket over the noon break: 700 + 800 + 900 = 2400. A bucket takes the time of its
    // last bar, so the forming one says 13:30 and not 14:00.
    const std::vector<common::KlineBar> out = slice.onHistoryKline(3, base);
    // By hand: 09:30-10:15, 10:15-11:00, 11:00-13:15 (across noon), 13:15-14:00 (forming).
    ASSERT_EQ(out.size(), 4u);
    struct Want {
        uint64_t time;
        double open, high, low, close;
        int64_t volume;
    } want[] = {{at(d, 1015), 10.0, 10.9, 9.9, 10.1, 600},
                {at(d, 1100), 10.1, 10.2, 9.4, 9.9, 1500},
                {at(d, 1315), 9.9, 11.0, 9.9, 10.9, 2400},
                {at(d, 1330), 10.9, 11.1, 10.6, 10.6, 1000}};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].time, want[i].time) << i;
        EXPECT_DOUBLE_EQ(out[i].open, want[i].open) << i;
        EXPECT_DOUBLE_EQ(out[i].high, want[i].high) << i;
        EXPECT_DOUBLE_EQ(out[i].low, want[i].low) << i;
        EXPECT_DOUBLE_EQ(out[i].close, want[i].close) << i;
        EXPECT_EQ(out[i].volume, want[i].volume) << i;
    }
    EXPECT_DOUBLE_EQ(out[0].amount, 100 * 10.2 + 200 * 10.7 + 300 * 10.1);

    // The forming bucket follows pushes: the 13:30 bar grows, then 13:45 joins it, then 14:15
    // starts the next bucket; an older push changes nothing.
    common::KlineBar pushed = slice.onRealTimeKline(3, bar(at(d, 1330), 10.9, 11.3, 10.6, 11.2, 1200));
    EXPECT_EQ(pushed.time, at(d, 1330));
    EXPECT_DOUBLE_EQ(pushed.high, 11.3);
    // A push with a time already held replaces that bar: the volume is 1200, not 1000 + 1200.
    EXPECT_EQ(pushed.volume, 1200);
    pushed = slice.onRealTimeKline(3, bar(at(d, 1345), 11.2, 11.4, 11.0, 11.0, 50));
    EXPECT_EQ(pushed.time, at(d, 1345));
    EXPECT_DOUBLE_EQ(pushed.open, 10.9);
    EXPECT_DOUBLE_EQ(pushed.high, 11.4);
    EXPECT_DOUBLE_EQ(pushed.close, 11.0);
    EXPECT_EQ(pushed.volume, 1250);
    // 13:00 is older than the newest bar; if it were merged, the volume would become 1251.
    pushed = slice.onRealTimeKline(3, bar(at(d, 1300), 1, 1, 1, 1, 1));
    EXPECT_EQ(pushed.volume, 1250);
    // 14:00 never arrived, yet 14:15 opens a new bucket: minute bars are placed by their time, not
    // by counting three to a bucket.
    pushed = slice.onRealTimeKline(3, bar(at(d, 1415), 11.0, 11.1, 10.9, 11.0, 70));
    EXPECT_EQ(pushed.time, at(d, 1415));
    EXPECT_DOUBLE_EQ(pushed.open, 11.0);
    EXPECT_EQ(pushed.volume, 70);

    // Once stopped, bars pass through.
    slice.stopSlice(3);
    // With slicing still on, 14:30 would join 14:15 and give 70 + 5 = 75.
    EXPECT_EQ(slice.onRealTimeKline(3, bar(at(d, 1430), 1, 2, 1, 2, 5)).volume, 5);
}

TEST(KLineSliceTest, QuartersYearsAndDayCountsGroupMonthsAndDays)
{
    auto month = [](uint32_t date, double close) { return bar(date * 1000000000ULL, close, close + 1, close - 1, close, 10); };
    CKLineSlice slice;
    slice.checkAndConvertKLineRequest(1, request(14, 1, 4));
    std::vector<common::KlineBar> months = {month(20230331, 1), month(20230428, 2), month(20230531, 3),
                                            month(20230630, 4), month(20230731, 5)};
    // March falls in the first quarter, April to June make the second (3 * 10 = 30, open 2 from
    // April, close 4 from June) and July begins the third.
    std::vector<common::KlineBar> quarters = slice.onHistoryKline(1, months);
    ASSERT_EQ(quarters.size(), 3u);
    EXPECT_EQ(quarters[1].volume, 30);
    EXPECT_DOUBLE_EQ(quarters[1].open, 2);
    EXPECT_DOUBLE_EQ(quarters[1].close, 4);
    // The first pushed month of a new quarter starts a new quarter bar.
    common::KlineBar pushed = slice.onRealTimeKline(1, month(20231031, 6));
    EXPECT_EQ(pushed.volume, 10);
    EXPECT_DOUBLE_EQ(pushed.open, 6);

    slice.checkAndConvertKLineRequest(2, request(15, 1, 2));
    EXPECT_EQ(slice.onHistoryKline(2, months).size(), 1u);

    // Days are paired by count: the 3rd with the 4th, and the 5th stays alone until the 6th is
    // pushed.
    slice.checkAndConvertKLineRequest(5, request(11, 2, 3));
    std::vector<common::KlineBar> days = {month(20240603, 1), month(20240604, 2), month(20240605, 3)};
    std::vector<common::KlineBar> twoDays = slice.onHistoryKline(5, days);
    ASSERT_EQ(twoDays.size(), 2u);
    EXPECT_EQ(twoDays[0].volume, 20);
    EXPECT_EQ(twoDays[1].volume, 10);
    EXPECT_EQ(slice.onRealTimeKline(5, month(20240606, 4)).volume, 20); // completes the pair
    EXPECT_EQ(slice.onRealTimeKline(5, month(20240607, 5)).volume, 10); // starts the next
}

TEST(KLineSliceTest, KlineTimeKeys)
{
    EXPECT_EQ(CKLineSlice::convert2KlineTime(20240605103512345ULL, 11), 20240605000000000ULL);
    EXPECT_EQ(CKLineSlice::convert2KlineTime(20240605103512345ULL, 13), 20240601000000000ULL);
    EXPECT_EQ(CKLineSlice::convert2KlineTime(20240605103512345ULL, 6), 20240605103500000ULL);
}

namespace {

class CountingTarget : public common::QuoteDataCallBacker {
public:
    // Atomic because the test thread reads the flag while another thread is inside the callback.
    // The plain fields below are read right after calls made on the reading thread itself.
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::function<void()> during;
    void onRealTimeKline(int id, const common::Result&, const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap&) override
    {
        inside = true;
        lastId = id;
        lastCount = static_cast<int>(bars.size());
        ++calls;
        if (during)
            during();
        inside = false;
    }
    void onCostDistribution(int, const common::Result& result,
                            const common::CostDistributionData&) override
    {
        lastMessage = result.message;
        ++calls;
    }
    int lastId = -1, lastCount = 0;
    std::string lastMessage;
};

} // namespace

TEST(QuoteDataRelayTest, ForwardsUnchangedUntilClearedAndClearWaitsForACallInFlight)
{
    CountingTarget target;
    auto relay = std::make_shared<common::QuoteDataRelay>(&target);
    relay->onRealTimeKline(42, common::Result::ok(), {common::KlineBar{}, common::KlineBar{}}, {});
    EXPECT_EQ(target.lastId, 42);
    EXPECT_EQ(target.lastCount, 2);
    relay->onCostDistribution(5, common::Result::fail("x"), {});
    EXPECT_EQ(target.lastMessage, "x");

    // A callback in flight holds the clear back until it has returned.
    std::atomic<bool> release{false};
    std::atomic<bool> entered{false};
    target.during = [&] {
        entered = true;
        while (!release)
            std::this_thread::yield();
    };
    std::thread pusher([&] { relay->onRealTimeKline(1, common::Result::ok(), {}, {}); });
    // The clearer may start only once the pusher is in the target. If it came first, the callback
    // would be dropped and nothing would be in flight to wait for.
    while (!entered)
        std::this_thread::yield();
    std::atomic<bool> cleared{false};
    std::thread clearer([&] {
        relay->clearTarget();
        cleared = true;
    });
    // The clearer cannot pass the relay's mutex while the pusher is inside the target.
    EXPECT_TRUE(target.inside.load());
    EXPECT_FALSE(cleared.load());
    // Has to come before the joins, as both threads wait for it, the pusher directly and the
    // clearer through the mutex.
    release = true;
    pusher.join();
    clearer.join();
    EXPECT_TRUE(cleared.load());
    const int before = target.calls;
    relay->onRealTimeKline(2, common::Result::ok(), {}, {});
    // Three calls have been counted by now, and a push after the clear is dropped without an
    // error.
    EXPECT_EQ(target.calls, before);
    EXPECT_FALSE(relay->hasTarget());
}

TEST(QuoteDataRelayTest, TargetMayClearTheRelayFromInsideItsCallback)
{
    CountingTarget target;
    auto relay = std::make_shared<common::QuoteDataRelay>(&target);
    // The clear runs on the thread that is already inside the relay, so a lock that one thread
    // cannot take twice would hang here.
    target.during = [&] { relay->clearTarget(); };
    relay->onRealTimeKline(1, common::Result::ok(), {}, {});
    relay->onRealTimeKline(2, common::Result::ok(), {}, {});
    EXPECT_EQ(target.calls, 1);
}
