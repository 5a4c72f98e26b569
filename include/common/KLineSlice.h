// CKLineSlice: K-line periods the data centre does not serve, made from ones it does.
//
// A request asks for periodCount bars of its period unit per bar (units of the data centre:
// 6 one minute, 7 five, 8 fifteen, 9 thirty, 10 sixty minutes, 11 day, 12 week, 13 month,
// 14 quarter, 15 year). checkAndConvertKLineRequest turns it into a request of count 1 of a
// served base unit and remembers, under the caller's request id, how base bars group back into
// asked bars: 120 minutes from 60-minute bars, quarter and year from months, n minutes from the
// largest of 60, 30, 15, 5 and 1 minutes that divides n, n days from days. History bars and
// pushed bars are then converted back by request id: open of the first bar of a bucket, high
// and low over it, close of the last, volume, amount and turnover summed, the time of the last.
// Requests that need no conversion pass through unchanged. Not thread-safe: the owner locks.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "datacenter/QuoteRecords.h"

class CKLineSlice {
public:
    // The request that is actually sent; the same request when nothing is to convert.
    common::KlineRequest checkAndConvertKLineRequest(int requestId,
                                                     const common::KlineRequest& request);
    // History bars of the base period to bars of the asked period (unchanged when the id does
    // not convert). The last bucket stays open for pushes.
    std::vector<common::KlineBar> onHistoryKline(int requestId, std::vector<common::KlineBar> bars);
    // One pushed base bar to the asked bar it forms: the forming bucket is updated, or the next
    // one starts with it. A push older than the forming bucket's newest base bar gives that
    // bucket unchanged.
    common::KlineBar onRealTimeKline(int requestId, const common::KlineBar& bar);
    // Forgets the request id; later bars pass through unchanged.
    void stopSlice(int requestId);
    bool isSliced(int requestId) const { return m_slices.count(requestId) != 0; }

    // The bar-time key of a time yyyymmddHHMMSSmmm in a period unit: the date with a zero time
    // of day for day units and longer (the month's first day for months, quarters and years),
    // the time cut to its minute for minute units.
    static uint64_t convert2KlineTime(uint64_t time, int periodUnit);

private:
    enum class Grouping { MinuteBuckets, BarCount, Quarter, Year };
    struct Slice {
        Grouping grouping = Grouping::BarCount;
        int size = 1;                          // minutes per bucket, or base bars per bucket
        int64_t formingKey = -1;               // key of the forming bucket
        std::vector<common::KlineBar> forming; // its base bars, oldest first
    };
    static int64_t keyOf(const Slice& slice, uint64_t time);
    static common::KlineBar aggregate(const std::vector<common::KlineBar>& bars);

    std::map<int, Slice> m_slices;
};
