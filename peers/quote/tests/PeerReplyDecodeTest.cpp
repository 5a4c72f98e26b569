// The peer's hqtcp series replies read back by the client's own decoders: the figures arrive
// as the market traded them.
#include <gtest/gtest.h>

#include "IndicatorReplies.h"
#include "hqtcp/IndicatorReplies.h"

namespace {

// One day's bar whose figures agree with each other: 9427700 over 1306000 shares is about 7.22 a
// share, inside the low of 7.16 and the high of 7.34. The time is left alone, so a minute test has
// to set it.
peermarket::Bar dayBar()
{
    peermarket::Bar bar;
    bar.date = 20261218;
    bar.open = 7.33f;
    bar.high = 7.34f;
    bar.low = 7.16f;
    bar.close = 7.22f;
    bar.volume = 1306000;
    bar.amount = 9427700.0;
    return bar;
}

TEST(PeerReplyDecodeTest, KlineReplyAndPushCarryTheAmountTraded)
{
    const std::string reply = peerquote::writeKlineIndexReply(0, "", {dayBar()}, false);
    const feedstore::KlineSeriesReply series = feedstore::decodeKlineIndexReply(reply.data(), int(reply.size()));
    ASSERT_TRUE(series.status.ok());
    // Asserted, not expected: with no bar decoded, reading bars[0] below would go past the end.
    ASSERT_EQ(series.bars.size(), 1u);
    EXPECT_NEAR(series.bars[0].amount, 9427700.0, 0.01);
    EXPECT_EQ(series.bars[0].volume, 1306000);
    // The same bytes go through the push decoder too, so a change to the writer's layout has to
    // suit both readers.
    const feedstore::KlinePushReply push = feedstore::decodeKlineIndexPush(reply.data(), int(reply.size()));
    ASSERT_EQ(push.bars.size(), 1u);
    EXPECT_NEAR(push.bars[0].amount, 9427700.0, 0.01);
}

TEST(PeerReplyDecodeTest, TrendReplyCarriesTheMinutesAmount)
{
    // Only time, volume and amount are replaced; the prices stay the day's. 7220.0 over 1000
    // shares gives 7.22, the close and also the average passed to the writer.
    peermarket::Bar minute = dayBar();
    minute.time = 931;
    minute.volume = 1000;
    minute.amount = 7220.0;
    const std::string reply = peerquote::writeTrendIndexReply(0, "", {minute}, {7.22}, 7.38f, false);
    const feedstore::TimeShareSeriesReply series = feedstore::decodeTrendIndexReply(reply.data(), int(reply.size()));
    ASSERT_EQ(series.points.size(), 1u);
    EXPECT_NEAR(series.points[0].amount, 7220.0, 0.01);
    EXPECT_EQ(series.points[0].volume, 1000);
}

} // namespace

namespace {

// The cost distribution as the diagram reads it: the profit ratio and both concentrations in
// percent, the 70 % band inside the 90 % band, each holding its share of the volume.
TEST(PeerReplyDecodeTest, CostDistributionInTheDiagramsPercentsAndBands)
{
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, 20240605);
    for (const char* key : {"600000.SH", "000001.SZ", "600519.SH"}) {
        const peermarket::Security* security = market.find(key);
        ASSERT_NE(security, nullptr) << key;
        // The bars end on 20240604, the day before the market's own date, and days.back() is the
        // day the distribution is written for.
        const auto days = market.klineBars(*security, 6, 0, 60, 0, 20240604);
        ASSERT_EQ(days.size(), 60u);
        const std::string reply = peerquote::writeCostDistributionReply(0, "", days, 20240604, 0);
        const feedstore::CostDistributionReply read =
            feedstore::decodeCostDistributionReply(reply.data(), int(reply.size()));
        ASSERT_TRUE(read.status.ok()) << key;
        const auto& d = read.distribution;
        // The figures are told apart by position alone, so a reordering in the writer or the
        // decoder shows up here as wrong values, not as a compile error.
        const double profit = d.figures[0], average = d.figures[1], close = d.figures[2];
        const double concentration90 = d.figures[3], concentration70 = d.figures[4];
        const double low90 = d.figures[5], high90 = d.figures[6], low70 = d.figures[7], high70 = d.figures[8];
        EXPECT_EQ(d.date, "20240604");
        EXPECT_FLOAT_EQ(close, days.back().close);
        ASSERT_GT(d.priceVolumes.size(), 20u) << key;
        double total = 0, atOrBelowClose = 0, in90 = 0, in70 = 0;
        // Starting from 0 also requires the lowest level to have a price above zero.
        double lastPrice = 0;
        for (const auto& [price, volume] : d.priceVolumes) {
            EXPECT_GT(price, lastPrice) << "levels from low to high";
            lastPrice = price;
            total += double(volume);
            // The 1e-9 lets a level that equals the close count although its last bits differ.
            // With volumes 1, 2, 1 at 10, 11, 12 and a close of 11, 3 of 4 lie at or below it: 75
            // percent.
            atOrBelowClose += price <= close + 1e-9 ? double(volume) : 0;
            in90 += price >= low90 - 1e-9 && price <= high90 + 1e-9 ? double(volume) : 0;
            in70 += price >= low70 - 1e-9 && price <= high70 + 1e-9 ? double(volume) : 0;
        }
        EXPECT_NEAR(profit, atOrBelowClose * 100 / total, 0.01) << key << ": the profit ratio is a percent";
        // At least, not equal: a band takes in whole price levels, so its share can pass 90
        // percent.
        EXPECT_GE(in90 / total, 0.9) << key;
        EXPECT_GE(in70 / total, 0.7) << key;
        EXPECT_LT(in70, in90) << key << ": the 70 % band is the narrower one";
        EXPECT_LE(low90, low70);
        EXPECT_LE(high70, high90);
        EXPECT_LT(low70, high70);
        // Width over the sum of both ends, in percent: a band from 9 to 11 gives 2 / 20 * 100 =
        // 10.
        EXPECT_NEAR(concentration90, (high90 - low90) / (high90 + low90) * 100, 1e-9);
        EXPECT_NEAR(concentration70, (high70 - low70) / (high70 + low70) * 100, 1e-9);
        EXPECT_GT(concentration90, concentration70);
        // A concentration of 5 percent left as the fraction 0.05 would fail here.
        EXPECT_GT(concentration70, 0.1) << key << ": shown as 集中度%.1lf%%";
        EXPECT_GT(average, d.priceVolumes.front().first);
        EXPECT_LT(average, d.priceVolumes.back().first);
    }
}

} // namespace
