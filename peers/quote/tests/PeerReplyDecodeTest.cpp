// The peer's hqtcp series replies read back by the client's own decoders: the figures arrive
// as the market traded them.
#include <gtest/gtest.h>

#include "IndicatorReplies.h"
#include "hqtcp/IndicatorReplies.h"

namespace {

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
    ASSERT_EQ(series.bars.size(), 1u);
    EXPECT_NEAR(series.bars[0].amount, 9427700.0, 0.01);
    EXPECT_EQ(series.bars[0].volume, 1306000);
    const feedstore::KlinePushReply push = feedstore::decodeKlineIndexPush(reply.data(), int(reply.size()));
    ASSERT_EQ(push.bars.size(), 1u);
    EXPECT_NEAR(push.bars[0].amount, 9427700.0, 0.01);
}

TEST(PeerReplyDecodeTest, TrendReplyCarriesTheMinutesAmount)
{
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
