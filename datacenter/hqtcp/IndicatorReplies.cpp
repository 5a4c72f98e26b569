// Decoding of the hqtcp replies and conversion of their records.
#include "hqtcp/IndicatorReplies.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/Convert.h"
#include "hqtcp/IndicatorParse.h"

namespace feedstore {

// Turns message bodies into the data centre's records. A decoder parses the bytes, reads the
// status from the message and, only if that is a success, converts the content; the subscription
// replies stop at the status. Series replies convert their records first and their indicators
// second, because the indicator parser needs the finished record times. Pushes go the same way but
// keep only their last record. A failed step returns the result as filled so far, so callers must
// look at the status before the records.
common::KlineBar toKlineBar(const hqtcp::KlineRecord& record)
{
    common::KlineBar bar;
    // The same key form as signalTimeKey() gives, which lets signals find their bar. A time of 935
    // adds 93500000 to the date's part.
    bar.time = recordTimeKey(record.date(), record.time());
    // The cast comes before the multiplication, so the scaling is done in double precision: 12.5
    // becomes 12500.
    bar.open = static_cast<double>(record.open()) * 1000.0;
    bar.high = static_cast<double>(record.high()) * 1000.0;
    bar.low = static_cast<double>(record.low()) * 1000.0;
    bar.close = static_cast<double>(record.close()) * 1000.0;
    bar.volume = static_cast<int64_t>(record.vol());
    // Amounts are scaled by 10000 here, while toTimeShareData() takes them over unscaled.
    bar.amount = record.amt() * 10000.0;
    bar.turnoverRate = static_cast<double>(record.turnoverrate());
    return bar;
}

common::TimeShareData toTimeShareData(const hqtcp::TrendRecord& record)
{
    common::TimeShareData point;
    point.time = recordTimeKey(record.date(), record.time());
    // Scaled in single precision, as the server's own figures are.
    point.price = static_cast<double>(record.price() * 1000.0F);
    point.volume = static_cast<int64_t>(record.vol());
    point.averagePrice = static_cast<double>(record.avgprice() * 1000.0F);
    point.amount = record.amt();
    point.previousClose = static_cast<double>(record.preclose() * 1000.0F);
    return point;
}

// Hours are the digits above the last two: 935 gives "09:35" and 1500 gives "15:00".
std::string costDistributionTimeText(uint32_t time)
{
    if (time == 0)
        return {};
    // The largest 32-bit time gives "42949672:95", so the text fits with room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(time / 100),
                  static_cast<int>(time % 100));
    return text;
}

// A volume as the server sends it (a double) in whole shares: a value no share count can
// have (not a number, beyond the 64-bit range) is cut to the range instead of being undefined.
static int64_t volumeOf(double volume)
{
    // Needs its own test, because not-a-number compares false with both limits below and would
    // reach the cast.
    if (std::isnan(volume))
        return 0;
    // The limit lies a little below 2^63, about 9.223e18, so whatever passes it fits the cast. A
    // volume of 9.21e18 already becomes the maximum.
    if (volume >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (volume <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    // The cast cuts toward zero: 1234.9 becomes 1234.
    return static_cast<int64_t>(volume);
}

common::CostDistributionData toCostDistribution(const hqtcp::HqtcpChoumaRst& distribution)
{
    common::CostDistributionData data;
    // The order of the data centre's record: closing profit ratio, average cost, closing price,
    // 90 % and 70 % concentration, 90 % lower and upper cost, 70 % lower and upper cost.
    data.figures[0] = distribution.closehuoliratio();
    data.figures[1] = distribution.avgcost();
    data.figures[2] = distribution.closeprice();
    data.figures[3] = distribution.concentration90();
    data.figures[4] = distribution.concentration70();
    data.figures[5] = distribution.percent90downcost();
    data.figures[6] = distribution.percent90upcost();
    data.figures[7] = distribution.percent70downcost();
    data.figures[8] = distribution.percent70upcost();
    data.time = costDistributionTimeText(distribution.time());
    // A date of 0 becomes the text "0", unlike a time of 0, which becomes an empty text.
    data.date = std::to_string(distribution.date());
    data.priceVolumes.reserve(distribution.list_size());
    for (const auto& entry : distribution.list())
        data.priceVolumes.emplace_back(entry.price(), volumeOf(entry.vol()));
    return data;
}

namespace {

// A null body is accepted only with length 0. Empty input goes on to the parser, since a protobuf
// message with nothing set is written as no bytes.
template <typename Message> bool parseBody(Message& message, const void* body, int length)
{
    if (length < 0 || (body == nullptr && length > 0))
        return false;
    return message.ParseFromArray(body, length);
}

// Sets parsed without checking, so it may be called only after parseBody() has succeeded.
template <typename Message> ReplyStatus statusOf(const Message& message)
{
    ReplyStatus status;
    status.parsed = true;
    status.code = message.code();
    status.message = Convert::utf8_2_gbk(message.msg());
    return status;
}

template <typename Message> ReplyStatus decodeStatus(const void* body, int length)
{
    Message message;
    // The default status returned here has parsed false, so ok() is false although its code is 0.
    if (!parseBody(message, body, length))
        return {};
    return statusOf(message);
}

// Appends in message order, so record k of the message is element k of an empty out. Inside this
// template, Convert is the function passed in, not the text converter used by statusOf().
template <typename Records, typename Convert, typename Out>
void convertAll(const Records& records, Convert convert, std::vector<Out>& out)
{
    out.reserve(static_cast<size_t>(records.size()));
    for (const auto& record : records)
        out.push_back(convert(record));
}

} // namespace

void convertKlineReply(const hqtcp::KlineIndexRsp& reply, KlineSeriesReply& out)
{
    // The status is stored before the test, so a refused reply still brings its code and text to
    // the caller.
    out.status = statusOf(reply);
    if (!out.status.ok())
        return;
    convertAll(reply.kline(), toKlineBar, out.bars);
    // Must follow the bars: with out.bars still empty, lines with values would fail the size check
    // and signals would find no record.
    util::parseIndicatorsData(reply.signalgroupmap(), out.indicators, out.bars);
}

KlineSeriesReply decodeKlineIndexReply(const void* body, int length)
{
    KlineSeriesReply out;
    hqtcp::KlineIndexRsp reply;
    // If parsing fails, out keeps its default status, which tells the caller that no message was
    // read.
    if (parseBody(reply, body, length))
        convertKlineReply(reply, out);
    return out;
}

TimeShareSeriesReply decodeTrendIndexReply(const void* body, int length)
{
    TimeShareSeriesReply out;
    hqtcp::TrendIndexRsp reply;
    if (!parseBody(reply, body, length))
        return out;
    out.status = statusOf(reply);
    if (!out.status.ok())
        return out;
    convertAll(reply.trends(), toTimeShareData, out.points);
    // As with bars, the points must be complete first, because their times and their number place
    // the indicator values.
    util::parseIndicatorsData(reply.signalgroupmap(), out.indicators, out.points);
    return out;
}

KlinePushReply decodeKlineIndexPush(const void* body, int length)
{
    KlinePushReply out;
    hqtcp::PushKlineIndexRsp push;
    if (!parseBody(push, body, length))
        return out;
    out.status = statusOf(push);
    // Without a record there is no time to look up a signal with, and the index below would be -1.
    // The status can still be a success here, so callers must check that bars is not empty.
    if (!out.status.ok() || push.kline_size() == 0)
        return out;
    out.bars.push_back(toKlineBar(push.kline(push.kline_size() - 1)));
    // Takes the time from the converted bar, since the lookup expects the full time key, not the
    // message's date and time.
    util::parseRealTimeIndicatorsData(push.signalgroupmap(), out.indicators, out.bars.back().time);
    return out;
}

TimeSharePushReply decodeTrendIndexPush(const void* body, int length)
{
    TimeSharePushReply out;
    hqtcp::PushTrendIndexRsp push;
    if (!parseBody(push, body, length))
        return out;
    out.status = statusOf(push);
    // A successful push without records likewise returns with no points and no indicators.
    if (!out.status.ok() || push.trends_size() == 0)
        return out;
    out.points.push_back(toTimeShareData(push.trends(push.trends_size() - 1)));
    util::parseRealTimeIndicatorsData(push.signalgroupmap(), out.indicators,
                                      out.points.back().time);
    return out;
}

common::Result CostDistributionReply::result() const
{
    // Tested before the code, which is 0 in an unparsed status and would otherwise read as
    // success.
    if (!status.parsed)
        return {false, "筹码分布回报解析失败", -1};
    if (status.code != 0) {
        common::Result failed{false, status.message, status.code};
        // A failure always gets some text: with code 7 and no server message, the text ends in 7.
        if (failed.message.empty())
            failed.message = "筹码分布回报错误：返回码" + std::to_string(status.code);
        return failed;
    }
    return common::Result::ok();
}

CostDistributionReply decodeCostDistributionReply(const void* body, int length)
{
    CostDistributionReply out;
    hqtcp::CmfbByDateRsp reply;
    if (!parseBody(reply, body, length))
        return out;
    out.status = statusOf(reply);
    // On any other status the distribution keeps its defaults, and result() reports the failure.
    if (out.status.ok())
        out.distribution = toCostDistribution(reply.chouma());
    return out;
}

// A refusal has parsed true and a non-zero code, an unreadable body has parsed false, so callers
// can tell the two apart.
ReplyStatus decodeSubscribeKlineReply(const void* body, int length)
{
    return decodeStatus<hqtcp::SubscribeKlineIndexRsp>(body, length);
}

ReplyStatus decodeUnsubscribeKlineReply(const void* body, int length)
{
    return decodeStatus<hqtcp::UnsubscribeKlineIndexRsp>(body, length);
}

ReplyStatus decodeSubscribeTrendReply(const void* body, int length)
{
    return decodeStatus<hqtcp::SubscribeTrendIndexRsp>(body, length);
}

// Like the other three status decoders, it differs only in the message type it parses.
ReplyStatus decodeUnsubscribeTrendReply(const void* body, int length)
{
    return decodeStatus<hqtcp::UnsubscribeTrendIndexRsp>(body, length);
}

} // namespace feedstore
