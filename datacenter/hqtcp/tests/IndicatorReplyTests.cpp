// Reply bodies of the hqtcp exchanges into the data centre's records.
#include <gtest/gtest.h>

#include "hqtcp/IndicatorParse.h"
#include "hqtcp/IndicatorReplies.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace indicatorreplytests {

namespace {

std::string utf8(const char8_t* text)
{
    // Reads the literal's UTF-8 bytes as plain char. The texts expected further down are ordinary
    // literals, so the comparisons also cover the conversion from UTF-8.
    return reinterpret_cast<const char*>(text);
}

// Takes the same way as a received body: serialize, then decode from pointer and length. The
// buffer ends with this call, so a decoded reply must own all its data and not point into it.
template <typename Message, typename Decode> auto decode(const Message& message, Decode decoder)
{
    const std::string body = message.SerializeAsString();
    return decoder(body.data(), static_cast<int>(body.size()));
}

TEST(IndicatorReplyTest, RecordsAreScaledAndKeyedByTime)
{
    hqtcp::KlineRecord record;
    record.set_date(20240605);
    record.set_time(1500);
    // The prices 10.5, 11.25, 9.75 and 10 are exact as floats, so the scaled results can be
    // compared for equality.
    record.set_open(10.5F);
    record.set_high(11.25F);
    record.set_low(9.75F);
    record.set_close(10.0F);
    record.set_vol(123456);
    record.set_amt(1.25);
    record.set_turnoverrate(0.5F);
    const common::KlineBar bar = feedstore::toKlineBar(record);
    // The key is the date, then hour and minute, then five zeros: 20240605 and 1500 give
    // 20240605150000000.
    EXPECT_EQ(bar.time, 202406051500'00000ULL);
    EXPECT_EQ(bar.open, 10500.0);
    EXPECT_EQ(bar.high, 11250.0);
    EXPECT_EQ(bar.low, 9750.0);
    EXPECT_EQ(bar.close, 10000.0);
    EXPECT_EQ(bar.volume, 123456);
    // A bar's amount is multiplied by 10000, while its prices are multiplied by 1000 and the
    // turnover rate is left as it is.
    EXPECT_EQ(bar.amount, 12500.0);
    EXPECT_EQ(bar.turnoverRate, 0.5);

    hqtcp::TrendRecord trend;
    trend.set_date(20240605);
    trend.set_time(931);
    trend.set_price(10.01F);
    trend.set_avgprice(10.0F);
    trend.set_preclose(9.5F);
    trend.set_vol(5);
    trend.set_amt(50.5);
    const common::TimeShareData point = feedstore::toTimeShareData(trend);
    EXPECT_EQ(point.time, 202406050931'00000ULL);
    // 10.01 has no exact float, so the expected value repeats the multiplication in float before
    // widening. In float it rounds to 10010; widened first, it would be about 10010.0002 and the
    // comparison would fail.
    EXPECT_EQ(point.price, static_cast<double>(10.01F * 1000.0F));
    EXPECT_EQ(point.averagePrice, 10000.0);
    EXPECT_EQ(point.previousClose, 9500.0);
    EXPECT_EQ(point.volume, 5);
    // Unlike a bar's amount, the time-share amount is passed on without scaling.
    EXPECT_EQ(point.amount, 50.5);
    EXPECT_EQ(point.reserved, 0.0);
}

TEST(IndicatorReplyTest, KlineReplyGivesBarsAndTheirIndicatorSeries)
{
    hqtcp::KlineIndexRsp reply;
    for (uint32_t day : {20240603U, 20240604U}) {
        hqtcp::KlineRecord* record = reply.add_kline();
        record->set_date(day);
        // The day of the month serves as the close, so the bars close at 3 and 4, which become
        // 3000 and 4000. Time is left at 0, which makes the second record match the signal at
        // 202406040000.
        record->set_close(static_cast<float>(day % 100));
    }
    hqtcp::SignalGroupMap* group = reply.add_signalgroupmap();
    group->set_indexname(hqtcp::IndexName_BDXD);
    hqtcp::Line* line = group->mutable_signalgroup()->add_lines();
    line->set_name(utf8(u8"波段"));
    line->add_data(3);
    line->add_data(4);
    (*group->mutable_signalgroup()->mutable_signals())[202406040000ULL].add_texts()->set_content(
        utf8(u8"卖"));

    const feedstore::KlineSeriesReply out = decode(reply, feedstore::decodeKlineIndexReply);
    ASSERT_TRUE(out.status.ok());
    ASSERT_EQ(out.bars.size(), 2U);
    EXPECT_EQ(out.bars[1].close, 4000.0);
    const feedstore::IndicatorSeries& series = out.indicators.at(hqtcp::IndexName_BDXD);
    ASSERT_EQ(series.points.size(), 2U);
    // Value and text have both passed from UTF-8 into the encoding of the build's plain literals
    // on their way through the whole decoder.
    EXPECT_EQ(series.points[1].values.at(0).name, "波段");
    EXPECT_EQ(series.points[1].values.at(0).value, 4.0);
    EXPECT_EQ(series.points[1].signal.texts.at(0).content, "卖");
    // Point and bar share index and time key, so a chart can place the signal on its bar without
    // converting.
    EXPECT_EQ(series.points[1].time, out.bars[1].time);
}

TEST(IndicatorReplyTest, RefusedAndBrokenRepliesDeliverNoRecords)
{
    hqtcp::KlineIndexRsp refused;
    refused.set_code(3);
    refused.set_msg(utf8(u8"无权限"));
    // The refused reply carries a record on purpose: a code other than 0 must keep it from being
    // delivered, although the body itself parses well.
    refused.add_kline()->set_date(20240605);
    const feedstore::KlineSeriesReply kline = decode(refused, feedstore::decodeKlineIndexReply);
    // The two flags differ here: parsed says the body could be read, ok() also needs a code of 0.
    // Only a parsed reply has a code and message from the server.
    EXPECT_TRUE(kline.status.parsed);
    EXPECT_FALSE(kline.status.ok());
    EXPECT_EQ(kline.status.code, 3);
    EXPECT_EQ(kline.status.message, "无权限");
    EXPECT_TRUE(kline.bars.empty());

    // The claimed 127 bytes are followed by a single one, so reading fails in each message type,
    // whether or not it knows field 3.
    const char garbage[] = {'\x1a', '\x7f', '\x01'}; // field 3 claims 127 bytes
    EXPECT_FALSE(feedstore::decodeKlineIndexReply(garbage, 3).status.parsed);
    EXPECT_FALSE(feedstore::decodeTrendIndexReply(garbage, 3).status.parsed);
    EXPECT_FALSE(feedstore::decodeKlineIndexPush(garbage, 3).status.parsed);
    EXPECT_FALSE(feedstore::decodeTrendIndexPush(garbage, 3).status.parsed);
    EXPECT_FALSE(feedstore::decodeCostDistributionReply(garbage, 3).status.parsed);
    EXPECT_FALSE(feedstore::decodeSubscribeKlineReply(garbage, 3).parsed);
    // A null body with a length and a negative length must both come back as not parsed, without
    // the memory being read.
    EXPECT_FALSE(feedstore::decodeKlineIndexReply(nullptr, 5).status.parsed);
    EXPECT_FALSE(feedstore::decodeKlineIndexReply(garbage, -1).status.parsed);

    // An empty body is a success with nothing in it.
    EXPECT_TRUE(feedstore::decodeTrendIndexReply("", 0).status.ok());
    EXPECT_TRUE(feedstore::decodeUnsubscribeTrendReply("", 0).ok());

    hqtcp::SubscribeTrendIndexRsp acknowledgement;
    acknowledgement.set_code(-2);
    // A negative code must come through with its sign.
    EXPECT_EQ(decode(acknowledgement, feedstore::decodeSubscribeTrendReply).code, -2);
}

TEST(IndicatorReplyTest, PushesDeliverTheirLastRecordOnly)
{
    hqtcp::PushTrendIndexRsp push;
    for (uint32_t minute : {931U, 932U, 933U}) {
        hqtcp::TrendRecord* record = push.add_trends();
        record->set_date(20240605);
        record->set_time(minute);
        // The minute doubles as the price, so the delivered price names its record: 933000 can
        // only come from the third.
        record->set_price(static_cast<float>(minute));
    }
    hqtcp::SignalGroupMap* group = push.add_signalgroupmap();
    group->set_indexname(hqtcp::IndexName_LTZJJK);
    hqtcp::Line* line = group->mutable_signalgroup()->add_lines();
    // Two values against three records would drop the line from a history reply. In a push the
    // last value is used whatever the count.
    line->add_data(1);
    line->add_data(2);
    (*group->mutable_signalgroup()->mutable_signals())[202406050933ULL].add_icons();
    const feedstore::TimeSharePushReply out = decode(push, feedstore::decodeTrendIndexPush);
    ASSERT_TRUE(out.status.ok());
    ASSERT_EQ(out.points.size(), 1U);
    EXPECT_EQ(out.points[0].price, 933000.0);
    const feedstore::IndicatorPoint& point = out.indicators.at(hqtcp::IndexName_LTZJJK);
    EXPECT_EQ(point.values.at(0).value, 2.0);
    // The indicator time is that of the delivered record, since the signal at 9:33 is looked up
    // with the last record's time.
    EXPECT_EQ(point.time, out.points[0].time);

    // A push with no records delivers nothing and parses no indicators.
    hqtcp::PushKlineIndexRsp empty;
    // The group is there but no record is, so there is no time to look signals up with. The result
    // is still a success, and callers must expect empty lists with an ok status.
    empty.add_signalgroupmap()->set_indexname(hqtcp::IndexName_AI);
    const feedstore::KlinePushReply none = decode(empty, feedstore::decodeKlineIndexPush);
    EXPECT_TRUE(none.status.ok());
    EXPECT_TRUE(none.bars.empty());
    EXPECT_TRUE(none.indicators.empty());
}

TEST(IndicatorReplyTest, CostDistributionFiguresTimeTextAndFailure)
{
    hqtcp::CmfbByDateRsp reply;
    hqtcp::HqtcpChoumaRst& chouma = *reply.mutable_chouma();
    chouma.set_date(20240605);
    chouma.set_time(930);
    // The nine figures are numbered 1 to 9 in the order in which they are expected in the figures
    // array, so two swapped entries would fail by index in the loop below.
    chouma.set_closehuoliratio(1);
    chouma.set_avgcost(2);
    chouma.set_closeprice(3);
    chouma.set_concentration90(4);
    chouma.set_concentration70(5);
    chouma.set_percent90downcost(6);
    chouma.set_percent90upcost(7);
    chouma.set_percent70downcost(8);
    chouma.set_percent70upcost(9);
    for (int k = 1; k <= 2; ++k) {
        hqtcp::HqtcpChouma* entry = chouma.add_list();
        entry->set_price(10.0 * k);
        // Volumes are set from a floating-point product but arrive as 64-bit integers: the second
        // entry is 200 at price 20.
        entry->set_vol(100.0 * k);
        entry->set_huoliratio(0.5);
    }
    const feedstore::CostDistributionReply out =
        decode(reply, feedstore::decodeCostDistributionReply);
    ASSERT_TRUE(out.result().success);
    EXPECT_EQ(out.result().message, "成功");
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(out.distribution.figures[k], k + 1.0) << "figure " << k;
    EXPECT_EQ(out.distribution.date, "20240605");
    // The number 930 has only three digits, so the hour needs a leading zero to become 09:30.
    EXPECT_EQ(out.distribution.time, "09:30");
    ASSERT_EQ(out.distribution.priceVolumes.size(), 2U);
    EXPECT_EQ(out.distribution.priceVolumes[1], (std::pair<double, int64_t>{20.0, 200}));

    // Zero stands for no time and gives an empty text, so midnight cannot be shown as 00:00.
    EXPECT_EQ(feedstore::costDistributionTimeText(0), "");
    EXPECT_EQ(feedstore::costDistributionTimeText(1505), "15:05");

    // An absent distribution reads as all zero.
    const feedstore::CostDistributionReply absent = feedstore::decodeCostDistributionReply("", 0);
    ASSERT_TRUE(absent.result().success);
    // The date has no such special case: zero is simply written as "0", while the time beside it
    // is empty.
    EXPECT_EQ(absent.distribution.date, "0");
    EXPECT_TRUE(absent.distribution.time.empty());
    EXPECT_TRUE(absent.distribution.priceVolumes.empty());

    // A non-zero code is a failure carrying the server's code and text, with no figures.
    reply.set_code(7);
    reply.set_msg(utf8(u8"无数据"));
    const feedstore::CostDistributionReply refused =
        decode(reply, feedstore::decodeCostDistributionReply);
    EXPECT_FALSE(refused.result().success);
    EXPECT_EQ(refused.result().code, 7);
    EXPECT_EQ(refused.result().message, "无数据");
    EXPECT_TRUE(refused.distribution.priceVolumes.empty());
    reply.clear_msg();
    // The code is still 7 but the server's text is gone. The result must then bring some text of
    // its own, so that a failure is never shown without a message.
    EXPECT_FALSE(decode(reply, feedstore::decodeCostDistributionReply).result().message.empty());
    // The byte ff announces a further byte of the tag that never comes, so the body cannot be
    // parsed. That must count as a failure as well, although no code was read.
    EXPECT_FALSE(feedstore::decodeCostDistributionReply("\xff", 1).result().success);
}

} // namespace

} // namespace indicatorreplytests
