// The hqtcp road against the quote server peer: history series with the server's indicators,
// the indicator subscriptions' pushes and their end, the chip distribution and its refusal.
#include <thread>

#include "IndicatorReplies.h"
#include "QuotePeerFixture.h"

using namespace quotetest;

namespace {

// Keeps every delivery with its indicators.
struct IndicatorRecorder : DataRecorder {
    std::vector<common::IndicatorData> historyIndicators, pushIndicators;
    std::vector<Delivery<common::TimeShareData>> realTimeTimeShares;
    std::vector<std::pair<common::Result, common::CostDistributionData>> distributions;

    void onHistoryKline(int id, const common::Result& r, const std::vector<common::KlineBar>& d,
                        const common::IndicatorData& indicators) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            historyIndicators.push_back(indicators);
        }
        DataRecorder::onHistoryKline(id, r, d, indicators);
    }
    void onHistoryTimeShare(int id, const common::Result& r,
                            const std::vector<common::TimeShareData>& d,
                            const common::IndicatorData& indicators) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            historyIndicators.push_back(indicators);
        }
        DataRecorder::onHistoryTimeShare(id, r, d, indicators);
    }
    void onRealTimeKline(int id, const common::Result& r, const std::vector<common::KlineBar>& d,
                         const common::IndicatorData& indicators) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            pushIndicators.push_back(indicators);
        }
        DataRecorder::onRealTimeKline(id, r, d, indicators);
    }
    void onRealTimeTimeShare(int id, const common::Result& r,
                             const std::vector<common::TimeShareData>& d,
                             const common::IndicatorData& indicators) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            pushIndicators.push_back(indicators);
        }
        add(realTimeTimeShares, id, r, d);
    }
    void onCostDistribution(int, const common::Result& r,
                            const common::CostDistributionData& data) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            distributions.emplace_back(r, data);
        }
        notify();
    }
};

const char* kIndicator = "IndexName_BS";

TEST_F(QuotePeerFixture, HistoryKlineIndicatorsAgreeWithTheBars)
{
    connectReady();
    auto recorder = std::make_shared<IndicatorRecorder>();
    common::KlineRequest request;
    request.code = stock("600000");
    request.period = 11;
    request.maxCount = 120;
    request.attachIndex = {"BS"};
    request.callBacker = recorder;
    ASSERT_TRUE(server->requestKlineData(5, request).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    ASSERT_TRUE(peer->waitForReceived(2010, 1, 2000));

    const auto expected = market().klineBars(security("600000.SH"), 6, kSessionMinutes, 120, 0, 0);
    const auto averages = peerquote::movingAverage(expected, 5);
    const auto crosses = peerquote::crossings(expected);
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto& delivery = recorder->historyKlines[0];
    EXPECT_EQ(delivery.id, 5);
    ASSERT_TRUE(delivery.result.success);
    ASSERT_EQ(delivery.data.size(), expected.size());
    EXPECT_EQ(delivery.data.back().time, expected.back().date * 1000000000ull);
    EXPECT_EQ(delivery.data.back().close, static_cast<double>(expected.back().close) * 1000.0);

    const common::IndicatorGroup& group = recorder->historyIndicators.at(0).at(kIndicator);
    ASSERT_EQ(group.lines.size(), 2u);
    EXPECT_EQ(group.lines[0].name, "MA5");
    EXPECT_EQ(group.lines[1].name, "MA10");
    ASSERT_EQ(group.lines[0].values.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(group.lines[0].values[k], averages[k]) << "bar " << k;
    // Every crossing of the averages is a signal on its own bar's time.
    std::vector<uint64_t> crossingTimes;
    for (size_t k = 0; k < expected.size(); ++k)
        if (crosses[k] != 0)
            crossingTimes.push_back(delivery.data[k].time);
    ASSERT_FALSE(crossingTimes.empty());
    ASSERT_EQ(group.signals.size(), crossingTimes.size());
    for (size_t k = 0; k < crossingTimes.size(); ++k) {
        EXPECT_EQ(group.signals[k].time, crossingTimes[k]);
        EXPECT_TRUE(group.signals[k].text == "金叉" || group.signals[k].text == "死叉");
    }
}

TEST_F(QuotePeerFixture, HistoryTimeShareIndicatorsCoverEveryMinute)
{
    connectReady();
    auto recorder = std::make_shared<IndicatorRecorder>();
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
    EXPECT_EQ(delivery.data.back().time,
              kTradingDate * 1000000000ull + minutes.back().time * 100000ull);
    const common::IndicatorGroup& group = recorder->historyIndicators.at(0).at(kIndicator);
    ASSERT_EQ(group.lines.size(), 2u);
    EXPECT_EQ(group.lines[1].values.size(), minutes.size());
    EXPECT_EQ(group.lines[1].values.back(), peerquote::movingAverage(minutes, 10).back());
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
        EXPECT_EQ(bar.data[0].close, static_cast<double>(minutes.back().close) * 1000.0);
        const auto& point = recorder->realTimeTimeShares.back();
        ASSERT_EQ(point.data.size(), 1u);
        EXPECT_EQ(point.data[0].price, static_cast<double>(minutes.back().close * 1000.0f));
        // The point map: each line's last value, as one-value lines.
        const common::IndicatorGroup& group = recorder->pushIndicators.back().at(kIndicator);
        ASSERT_EQ(group.lines.size(), 2u);
        ASSERT_EQ(group.lines[0].values.size(), 1u);
        EXPECT_EQ(group.lines[0].values[0], peerquote::movingAverage(minutes, 5).back());
    }

    ASSERT_TRUE(server->unsubscribeKline(61).success);
    ASSERT_TRUE(server->unsubscribeTimeShare(62).success);
    ASSERT_TRUE(peer->waitForReceived(2030, 1, 2000));
    ASSERT_TRUE(peer->waitForReceived(2060, 1, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a push already on its way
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
    request.code = stock("609999"); // a code the server does not know
    ASSERT_TRUE(server->requestCostDistributionData(72, request).success);
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->distributions.size() == 2; }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto& [result, data] = recorder->distributions[0];
    ASSERT_TRUE(result.success);
    EXPECT_EQ(data.date, "20240605");
    EXPECT_EQ(data.time, "09:30");
    EXPECT_FALSE(data.priceVolumes.empty());
    const auto days =
        market().klineBars(security("600000.SH"), 6, kSessionMinutes, 60, 0, 20240605);
    EXPECT_EQ(data.figures[2], static_cast<double>(days.back().close)); // closing price
    const auto& [refused, empty] = recorder->distributions[1];
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.code, 404);
    EXPECT_TRUE(empty.priceVolumes.empty());
}

} // namespace
