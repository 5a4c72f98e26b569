// Unpacking of the indicator groups that come with the K-line and time-share replies and pushes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "datacenter/IndicatorRecords.h"
#include "datacenter/QuoteRecords.h"
#include "indicators.pb.h"

namespace feedstore {

using SignalGroupList = google::protobuf::RepeatedPtrField<hqtcp::SignalGroupMap>;

// Time key of a record: Date x 1000000000 + Time x 100000 (YYYYMMDDHHMM and five zeros).
constexpr uint64_t recordTimeKey(uint32_t date, uint32_t time)
{
    return uint64_t{date} * 1000000000ULL + uint64_t{time} * 100000ULL;
}

// Time key of a signal from its map key YYYYMMDDHHMM.
constexpr uint64_t signalTimeKey(uint64_t signalKey)
{
    return signalKey * 100000ULL;
}

// Finds the first record carrying a time key. Built once per reply, so placing the signals of
// every indicator costs a binary search each instead of a walk over the records. Records in
// ascending time (the usual reply) are searched in place; others through a sorted permutation.
class RecordTimeIndex {
public:
    explicit RecordTimeIndex(std::vector<uint64_t> times);
    std::optional<size_t> find(uint64_t time) const;

private:
    std::vector<uint64_t> m_times;
    std::vector<uint32_t> m_order; // empty when m_times is already in ascending order
};

} // namespace feedstore

namespace util {

// History replies: one point per record, signals placed on the record of their time. One work
// item per indicator on the threads of a parallel region.
void parseIndicatorsData(feedstore::SignalGroupList groups, feedstore::IndicatorSeriesMap& out,
                         const std::vector<common::KlineBar>& records);
void parseIndicatorsData(feedstore::SignalGroupList groups, feedstore::IndicatorSeriesMap& out,
                         const std::vector<common::TimeShareData>& records);

// Pushes: the last value of each line and the signal of the given time key.
void parseRealTimeIndicatorsData(feedstore::SignalGroupList groups,
                                 feedstore::IndicatorPointMap& out, uint64_t lastTime);

} // namespace util
