// Bodies of the main quote server's protobuf replies and pushes (package hqtcp) turned into the
// data centre's records: K-line and time-share series with their indicators, the status replies
// of the indicator subscriptions and the chip distribution of one day.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Result.h"
#include "datacenter/IndicatorRecords.h"
#include "datacenter/QuoteRecords.h"
#include "indicators.pb.h"

namespace feedstore {

// Record conversions; prices are multiplied by 1000.
common::KlineBar toKlineBar(const hqtcp::KlineRecord& record);
common::TimeShareData toTimeShareData(const hqtcp::TrendRecord& record);
// An absent distribution reads as all zero with no entries.
common::CostDistributionData toCostDistribution(const hqtcp::HqtcpChoumaRst& distribution);
// "%02d:%02d" of an HHMM time; empty for 0.
std::string costDistributionTimeText(uint32_t time);

// What a reply's head says before anything is converted.
struct ReplyStatus {
    bool parsed = false; // false: the body is not a message of the expected type
    int32_t code = 0;    // the server's status; 0 is success
    std::string message; // the server's error text (GBK)
    bool ok() const { return parsed && code == 0; }
};

struct KlineSeriesReply {
    ReplyStatus status;
    std::vector<common::KlineBar> bars;
    IndicatorSeriesMap indicators;
};

struct TimeShareSeriesReply {
    ReplyStatus status;
    std::vector<common::TimeShareData> points;
    IndicatorSeriesMap indicators;
};

// A push delivers its last record and the indicator values at that record.
struct KlinePushReply {
    ReplyStatus status;
    std::vector<common::KlineBar> bars;
    IndicatorPointMap indicators; // empty when the push holds no record
};

struct TimeSharePushReply {
    ReplyStatus status;
    std::vector<common::TimeShareData> points;
    IndicatorPointMap indicators;
};

struct CostDistributionReply {
    ReplyStatus status;
    common::CostDistributionData distribution;
    // Success only for a parsed reply with status 0; the server's code and text otherwise.
    common::Result result() const;
};

// Each decoder parses the body as its message and, when the status is 0, converts it; a
// failed parse or a non-zero status leaves the records empty. Bodies may be of any content.
KlineSeriesReply decodeKlineIndexReply(const void* body, int length);            // 2011
TimeShareSeriesReply decodeTrendIndexReply(const void* body, int length);        // 2041
KlinePushReply decodeKlineIndexPush(const void* body, int length);               // 2022
TimeSharePushReply decodeTrendIndexPush(const void* body, int length);           // 2052
CostDistributionReply decodeCostDistributionReply(const void* body, int length); // 4001
// The acknowledgements 2021, 2031, 2051, 2061: status only.
ReplyStatus decodeSubscribeKlineReply(const void* body, int length);
ReplyStatus decodeUnsubscribeKlineReply(const void* body, int length);
ReplyStatus decodeSubscribeTrendReply(const void* body, int length);
ReplyStatus decodeUnsubscribeTrendReply(const void* body, int length);

// Converting a parsed series reply (the K-line task works on its own copy of the reply).
void convertKlineReply(const hqtcp::KlineIndexRsp& reply, KlineSeriesReply& out);

} // namespace feedstore
