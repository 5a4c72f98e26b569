// Fuzz target of the hqtcp reply decoding: the first byte chooses the reply (K-line and
// time-share replies and pushes, the four acknowledgements, the chip distribution), the rest is
// its body. Besides not crashing, every decoded series must hold one point per record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hqtcp/IndicatorReplies.h"

namespace {

template <typename Series, typename Records>
void checkSeries(const Series& indicators, const Records& records)
{
    for (const auto& [name, series] : indicators) {
        if (series.points.size() != records.size())
            std::abort();
        for (const auto& point : series.points)
            if (point.values.size() != series.lineStyles.size())
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const void* body = data + 1;
    const int length = static_cast<int>(size - 1);
    switch (data[0] % 9) {
    case 0: {
        const feedstore::KlineSeriesReply reply = feedstore::decodeKlineIndexReply(body, length);
        checkSeries(reply.indicators, reply.bars);
        break;
    }
    case 1: {
        const feedstore::TimeShareSeriesReply reply =
            feedstore::decodeTrendIndexReply(body, length);
        checkSeries(reply.indicators, reply.points);
        break;
    }
    case 2: {
        const feedstore::KlinePushReply push = feedstore::decodeKlineIndexPush(body, length);
        if (push.bars.size() > 1 || (push.bars.empty() && !push.indicators.empty()))
            std::abort();
        break;
    }
    case 3: {
        const feedstore::TimeSharePushReply push = feedstore::decodeTrendIndexPush(body, length);
        if (push.points.size() > 1 || (push.points.empty() && !push.indicators.empty()))
            std::abort();
        break;
    }
    case 4: {
        const feedstore::CostDistributionReply reply =
            feedstore::decodeCostDistributionReply(body, length);
        // Only a parsed reply with status 0 may be a success.
        if (reply.result().success != reply.status.ok())
            std::abort();
        break;
    }
    case 5:
        feedstore::decodeSubscribeKlineReply(body, length);
        break;
    case 6:
        feedstore::decodeUnsubscribeKlineReply(body, length);
        break;
    case 7:
        feedstore::decodeSubscribeTrendReply(body, length);
        break;
    default:
        feedstore::decodeUnsubscribeTrendReply(body, length);
        break;
    }
    return 0;
}
