// The hqtcp road against the quote server peer: history series with the server's indicators,
// the indicator subscriptions' pushes and their end, the chip distribution and its refusal.
#include <thread>

#include "PeerIndicatorChecks.h"
#include "QuotePeerFixture.h"

using namespace quotetest;

namespace {

// Adds the time-share pushes and the chip distributions.
struct IndicatorRecorder : DataRecorder {
    // Entry i of this list and entry i of the indicator list below come from the same push, which
    // lets a test read the back of both as a pair.
    std::vector<Delivery<common::TimeShareData>> realTimeTimeShares;
    std::vector<feedstore::IndicatorPointMap> realTimeTimeShareIndicators;
    // The request id is not kept, so a test tells the distributions apart by the order in which
    // they arrive.
    std::vector<std::pair<common::Result, common::CostDistributionData>> distributions;

    void onRealTimeTimeShare(int id, const common::Result& r,
                             const std::vector<common::TimeShareData>& d,
                             const feedstore::IndicatorPointMap& indicators) override
    {
        // The points and their indicators are handed over in one call, which keeps the two lists
        // in step.
        addWith(realTimeTimeShares, id, r, d, realTimeTimeShareIndicators, indicators);
    }
    void onCostDistribution(int, const common::Result& r,
                            const common::CostDistributionData& data) override
    {
        {
            // The lock lives in its own block and is released before notify(), so that a waiting
            // test that wakes up finds the mutex free.
            std::lock_guard<std::mutex> lock(mutex);
            distributions.emplace_back(r, data);
        }
        notify();
    }
};

TEST_F(QuotePeerFixture, HistoryKlineIndicatorsAgreeWithTheBars)
{
    connectReady();
    auto recorder = std::make_shared<IndicatorRecorder>();
    // Period 11 is the day bar, level 6 of the market below. The named indicator is what makes the
    // server send its series along with the bars.
    const common::KlineRequest request = klineRequest(recorder, 11, 120, {"BS"});
    ASSERT_TRUE(server->requestKlineData(5, request).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    ASSERT_TRUE(peer->waitForReceived(2010, 1, 2000));

    const auto expected = market().klineBars(security("600000.SH"), 6, kSessionMinutes, 120, 0, 0);
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto& delivery = recorder->historyKlines[0];
    EXPECT_EQ(delivery.id, 5);
    ASSERT_TRUE(delivery.result.success);
    ASSERT_EQ(delivery.data.size(), expected.size());
    EXPECT_EQ(delivery.data.back().time, expected.back().date * 1000000000ull);
    // Compared exactly: the float close is widened to double and then multiplied, so the result
    // has to match to the last bit.
    EXPECT_EQ(delivery.data.back().close, static_cast<double>(expected.back().close) * 1000.0);
    // Values, line styles and every crossing as a signal on its own bar.
    ASSERT_EQ(recorder->historyKlineIndicators.size(), 1u);
    // The helper's count must be above zero. If the 120 bars held no signal at all, the comparison
    // of signals would pass without having compared one.
    EXPECT_GT(
        expectPeerSeries(recorder->historyKlineIndicators[0], expected, timesOf(delivery.data)),
        0u);
}

// A period without a K-line level (the tick period's unit 17 goes out as level 0) is refused by
// the server: a failure answer instead of one bar over the whole history, and no subscription.
TEST_F(QuotePeerFixture, APeriodWithoutALevelIsRefusedNotFoldedIntoABar)
{
    connectReady();
    auto recorder = std::make_shared<IndicatorRecorder>();
    // The call succeeds, because the client does send the request; the refusal comes back later as
    // an answer. It is tried with and without an indicator, to cover both forms of the request.
    ASSERT_TRUE(server->requestKlineData(21, klineRequest(recorder, 17, 120, {"BS"})).success);
    ASSERT_TRUE(server->requestKlineData(22, klineRequest(recorder, 17, 120)).success);
    common::KlineSubscribe kline;
    kline.code = stock("600000");
    kline.period = 17;
    kline.callBacker = recorder;
    ASSERT_TRUE(server->subscribeKline(23, kline).success);
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->historyKlines.size() == 2; }));
    // The refused subscription gives this test nothing to wait for. The round trip makes sure that
    // the server has dealt with it before its subscriptions are counted.
    ASSERT_TRUE(roundTrip());
    {
        // The lock ends with this block, before the test goes on to make more requests.
        std::lock_guard<std::mutex> lock(recorder->mutex);
        for (const auto& answer : recorder->historyKlines) {
            EXPECT_FALSE(answer.result.success) << "request " << answer.id;
            EXPECT_TRUE(answer.data.empty()) << "request " << answer.id;
        }
    }
    EXPECT_EQ(service->subscriptionCount(), 0u);
    // Every level the protocol defines still has its bars.
    for (int period = 6; period <= 16; ++period) {
        // A new recorder for each period, so that its first entry can only be the answer to that
        // period. The ids run from 36 to 46, clear of those used above.
        auto answered = std::make_shared<DataRecorder>();
        ASSERT_TRUE(server->requestKlineData(30 + period, klineRequest(answered, period, 50)).success);
        ASSERT_TRUE(answered->waitFor([&] { return !answered->historyKlines.empty(); }));
        std::lock_guard<std::mutex> lock(answered->mutex);
        EXPECT_FALSE(answered->historyKlines[0].data.empty()) << "period " << period;
    }
}

TEST_F(QuotePeerFixture, HistoryTimeShareIndicatorsCoverEveryMinute)
{
    connectReady();
    auto recorder = std::make_shared<IndicatorRecorder>();
    // The period is not part of a time-share request: the date and the named indicator settle what
    // is answered.
    common::TimeShareRequest request;
    request.code = stock("600000");
    request.date = kTradingDate;
    request.attachIndex = {"BS"};
    request.callBacker = recorder;
    ASSERT_TRUE(server->requestTimeShareData(6, request).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyTimeShares.empty(); }));
    const auto minutes = market().minuteBars(security("600000.SH"), kSessionMinutes);
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto& delivery = recorder->historyTimeShares[0];
    ASSERT_TRUE(delivery.result.success);
    ASSERT_EQ(delivery.data.size(), minutes.size());
    // The last minute is kept as hour and minute, so 1030 would become 103000000 behind the date.
    EXPECT_EQ(delivery.data.back().time,
              kTradingDate * 1000000000ull + minutes.back().time * 100000ull);
    ASSERT_EQ(recorder->historyTimeShareIndicators.size(), 1u);
    // The returned count is left alone here, unlike in the day bar test: these minutes are not
    // required to hold a signal.
    expectPeerSeries(recorder->historyTimeShareIndicators[0], minutes, timesOf(delivery.data));
}

TEST_F(QuotePeerFixture, IndicatorSubscriptionsPushTheirLastRecordAndStop)
{
    connectReady();
    auto recorder = std::make_shared<IndicatorRecorder>();
    common::KlineSubscribe kline;
    kline.code = stock("600000");
    kline.period = 6; // one-minute bars
    kline.callBacker = recorder;
    common::TimeShareSubscribe trend;
    trend.code = stock("600000");
    trend.callBacker = recorder;
    ASSERT_TRUE(server->subscribeKline(61, kline).success);
    ASSERT_TRUE(server->subscribeTimeShare(62, trend).success);
    // Two deliveries of each kind, because a single one would not show that the pushes keep
    // coming.
    ASSERT_TRUE(recorder->waitFor([&] {
        return recorder->countFor(recorder->realTimeKlines, 61) >= 2 &&
               recorder->countFor(recorder->realTimeTimeShares, 62) >= 2;
    }));
    const auto minutes = market().minuteBars(security("600000.SH"), kSessionMinutes);
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        const auto& bar = recorder->realTimeKlines.back();
        ASSERT_TRUE(bar.result.success);
        ASSERT_EQ(bar.data.size(), 1u); // only the last record of a push
        // Here the close is widened to double before it is multiplied by 1000.
        EXPECT_EQ(bar.data[0].close, static_cast<double>(minutes.back().close) * 1000.0);
        const auto& point = recorder->realTimeTimeShares.back();
        ASSERT_EQ(point.data.size(), 1u);
        // Here the product is made in float and widened afterwards. The two ways can differ in the
        // last digits, so with exact comparison each value needs its own order of steps.
        EXPECT_EQ(point.data[0].price, static_cast<double>(minutes.back().close * 1000.0f));
        // The point maps: each line's last value and the last bar's signal.
        ASSERT_EQ(recorder->realTimeKlineIndicators.size(), recorder->realTimeKlines.size());
        ASSERT_EQ(recorder->realTimeTimeShareIndicators.size(),
                  recorder->realTimeTimeShares.size());
        expectPeerPoint(recorder->realTimeKlineIndicators.back(), minutes, bar.data[0].time);
        expectPeerPoint(recorder->realTimeTimeShareIndicators.back(), minutes, point.data[0].time);
    }

    ASSERT_TRUE(server->unsubscribeKline(61).success);
    ASSERT_TRUE(server->unsubscribeTimeShare(62).success);
    // Waiting for both messages at the peer makes the pause that follows start after the server
    // has been told to stop.
    ASSERT_TRUE(peer->waitForReceived(2030, 1, 2000));
    ASSERT_TRUE(peer->waitForReceived(2060, 1, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a push already on its way
    // The counts are taken after the pause and compared with those after a longer one. The lock is
    // not held during the sleeps; otherwise a late push could not be recorded and the test would
    // pass for the wrong reason.
    size_t klines = 0, trends = 0;
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        klines = recorder->realTimeKlines.size();
        trends = recorder->realTimeTimeShares.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(350)); // several push intervals
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_EQ(recorder->realTimeKlines.size(), klines);
    EXPECT_EQ(recorder->realTimeTimeShares.size(), trends);
    // The service agrees: pushes have stopped because the subscriptions are gone, not because the
    // client drops them.
    EXPECT_EQ(service->subscriptionCount(), 0u);
}

TEST_F(QuotePeerFixture, CostDistributionIsDeliveredAndARefusalIsAFailure)
{
    connectReady();
    auto recorder = std::make_shared<IndicatorRecorder>();
    common::CostDistributionRequest request;
    request.code = stock("600000");
    request.period = 0;
    request.adjust = "q";
    request.date = "2024-06-05";
    request.time = "930";
    request.callBacker = recorder;
    ASSERT_TRUE(server->requestCostDistributionData(71, request).success);
    // The rest of the request is kept, so the unknown code is the one reason for the refusal.
    request.code = stock("609999"); // a code the server does not know
    // The client takes the request, since it cannot tell that the code is unknown; the failure
    // arrives through the recorder.
    ASSERT_TRUE(server->requestCostDistributionData(72, request).success);
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->distributions.size() == 2; }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    // The recorder keeps no id, so the first entry is taken as the answer to the first request.
    // This relies on the answers coming in the order of the requests.
    const auto& [result, data] = recorder->distributions[0];
    ASSERT_TRUE(result.success);
    EXPECT_EQ(data.date, "20240605");
    // The time was given as "930" and comes back with a leading zero and a colon.
    EXPECT_EQ(data.time, "09:30");
    EXPECT_FALSE(data.priceVolumes.empty());
    // The bars end at the requested date, so the last of them is the day of the distribution.
    const auto days =
        market().klineBars(security("600000.SH"), 6, kSessionMinutes, 60, 0, 20240605);
    // This figure is in plain price units and not in thousandths as bar prices are, so nothing is
    // multiplied here.
    EXPECT_EQ(data.figures[2], static_cast<double>(days.back().close)); // closing price
    const auto& [refused, empty] = recorder->distributions[1];
    EXPECT_FALSE(refused.success);
    // The server's own code reaches the caller in the result, next to an empty distribution.
    EXPECT_EQ(refused.code, 404);
    EXPECT_TRUE(empty.priceVolumes.empty());
}

} // namespace
