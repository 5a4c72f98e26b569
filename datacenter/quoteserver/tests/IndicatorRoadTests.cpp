// The server's indicators on the whole road: a history K-line reply's series and a K-line push's
// point map reach the subscriber through the routers with their values, line styles and signals.
#include "PeerIndicatorChecks.h"
#include "QuoteRoadFixture.h"

using namespace quotetest;

namespace {

TEST_F(QuoteRoad, HistoryKlineSeriesReachTheSubscriberThroughTheRouter)
{
    auto recorder = std::make_shared<DataRecorder>();
    const common::KlineRequest request = klineRequest(recorder, 11, 120, {"BS"});
    const int id = history->generateRequestID();
    ASSERT_TRUE(history->requestKlineData(id, request).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    ASSERT_TRUE(peer->waitForReceived(2010, 1, 2000));

    const auto bars = market().klineBars(security("600000.SH"), 6, kSessionMinutes, 120, 0, 0);
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto& delivery = recorder->historyKlines[0];
    EXPECT_EQ(delivery.id, id);
    ASSERT_TRUE(delivery.result.success) << delivery.result.message;
    ASSERT_EQ(delivery.data.size(), bars.size());
    ASSERT_EQ(recorder->historyKlineIndicators.size(), 1u);
    EXPECT_GT(expectPeerSeries(recorder->historyKlineIndicators[0], bars, timesOf(delivery.data)),
              0u)
        << "no crossing in the series: the signals went untested";
}

TEST_F(QuoteRoad, KlinePushCarriesItsPointMapThroughTheRouter)
{
    // A stock whose last one-minute bar is a crossing, so the push carries a signal too.
    std::string key;
    std::vector<peermarket::Bar> bars;
    for (int k = 0; k < 100 && key.empty(); ++k) {
        const std::string candidate = std::to_string(600000 + k) + ".SH";
        if (!market().find(candidate))
            continue;
        // The bars the peer pushes: the latest 20 of level 1 (one minute).
        bars = market().klineBars(security(candidate), 1, kSessionMinutes, 20, 0, 0);
        if (!bars.empty() && peerquote::crossings(bars).back() != 0)
            key = candidate;
    }
    ASSERT_FALSE(key.empty()) << "no stock crossing at its last minute";

    auto recorder = std::make_shared<DataRecorder>();
    common::KlineSubscribe subscribe;
    subscribe.code = stock(key.substr(0, 6).c_str());
    subscribe.period = 6; // one-minute bars
    subscribe.callBacker = recorder;
    const int id = realTime->generateRequestID();
    ASSERT_TRUE(realTime->subscribeKline(id, subscribe).success);
    ASSERT_TRUE(
        recorder->waitFor([&] { return recorder->countFor(recorder->realTimeKlines, id); }));
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        const auto& push = recorder->realTimeKlines.back();
        EXPECT_EQ(push.id, id);
        ASSERT_TRUE(push.result.success) << push.result.message;
        ASSERT_EQ(push.data.size(), 1u);
        EXPECT_EQ(push.data[0].close, static_cast<double>(bars.back().close) * 1000.0);
        ASSERT_EQ(recorder->realTimeKlineIndicators.size(), recorder->realTimeKlines.size());
        expectPeerPoint(recorder->realTimeKlineIndicators.back(), bars, push.data[0].time);
    }
    ASSERT_TRUE(realTime->unsubscribeKline(id).success);
}

} // namespace
