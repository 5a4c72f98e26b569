// CKLineSlice: see common/KLineSlice.h.
#include "common/KLineSlice.h"

#include <algorithm>

#include "common/TimeHelper.h"

namespace {

constexpr int kUnitMinute = 6, kUnitFive = 7, kUnitFifteen = 8, kUnitThirty = 9, kUnitSixty = 10;
constexpr int kUnitDay = 11, kUnitMonth = 13, kUnitQuarter = 14, kUnitYear = 15;

uint32_t dateOf(uint64_t time) { return static_cast<uint32_t>(time / 1000000000ULL); }
uint32_t timeOfDay(uint64_t time) { return static_cast<uint32_t>(time % 1000000000ULL); }

uint32_t scaledCount(uint32_t count, int factor)
{
    const uint64_t scaled = static_cast<uint64_t>(count) * static_cast<uint64_t>(factor);
    return static_cast<uint32_t>(std::min<uint64_t>(scaled, 65535));
}

} // namespace

common::KlineRequest CKLineSlice::checkAndConvertKLineRequest(int requestId,
                                                              const common::KlineRequest& request)
{
    m_slices.erase(requestId);
    common::KlineRequest sent = request;
    sent.periodCount = 1;
    const int count = request.periodCount;
    Slice slice;
    int factor = 1;
    if (request.period == kUnitSixty && count == 2) {
        slice.grouping = Grouping::MinuteBuckets;
        slice.size = 120;
        factor = 2;
    } else if (request.period == kUnitQuarter) {
        slice.grouping = Grouping::Quarter;
        sent.period = kUnitMonth;
        factor = 3;
    } else if (request.period == kUnitYear) {
        slice.grouping = Grouping::Year;
        sent.period = kUnitMonth;
        factor = 12;
    } else if (request.period == kUnitMinute && count > 1) {
        slice.grouping = Grouping::MinuteBuckets;
        slice.size = count;
        if (count % 60 == 0) {
            sent.period = kUnitSixty;
            factor = count / 60;
        } else if (count % 30 == 0) {
            sent.period = kUnitThirty;
            factor = count / 30;
        } else if (count % 15 == 0) {
            sent.period = kUnitFifteen;
            factor = count / 15;
        } else if (count % 5 != 0) {
            sent.period = kUnitMinute;
            factor = count;
        } else {
            sent.period = kUnitFive;
            factor = count / 5;
        }
    } else if (request.period == kUnitDay && count > 1) {
        slice.grouping = Grouping::BarCount;
        slice.size = count;
        factor = count;
    } else {
        return sent;
    }
    sent.maxCount = scaledCount(request.maxCount, factor);
    m_slices[requestId] = slice;
    return sent;
}

int64_t CKLineSlice::keyOf(const Slice& slice, uint64_t time)
{
    const uint32_t date = dateOf(time);
    switch (slice.grouping) {
    case Grouping::MinuteBuckets: {
        // A bar carries the end of its minutes: the 09:45 bar is the 15th trading minute.
        const int minute = std::max(0, TimeHelper::getOpenMinute(timeOfDay(time)) - 1);
        return static_cast<int64_t>(date) * 1000 + minute / std::max(1, slice.size);
    }
    case Grouping::Quarter:
        return static_cast<int64_t>(date / 10000) * 10 + ((date / 100) % 100 - 1) / 3;
    case Grouping::Year:
        return date / 10000;
    case Grouping::BarCount:
        break;
    }
    return -1;
}

common::KlineBar CKLineSlice::aggregate(const std::vector<common::KlineBar>& bars)
{
    common::KlineBar out = bars.front();
    for (size_t i = 1; i < bars.size(); ++i) {
        const common::KlineBar& bar = bars[i];
        out.high = std::max(out.high, bar.high);
        out.low = std::min(out.low, bar.low);
        out.volume += bar.volume;
        out.amount += bar.amount;
        out.turnoverRate += bar.turnoverRate;
    }
    out.time = bars.back().time;
    out.close = bars.back().close;
    return out;
}

std::vector<common::KlineBar> CKLineSlice::onHistoryKline(int requestId,
                                                          std::vector<common::KlineBar> bars)
{
    auto found = m_slices.find(requestId);
    if (found == m_slices.end())
        return bars;
    Slice& slice = found->second;
    slice.forming.clear();
    slice.formingKey = -1;
    std::vector<common::KlineBar> out;
    out.reserve(bars.size() / std::max(1, slice.size) + 1);
    for (const common::KlineBar& bar : bars) {
        bool next;
        if (slice.grouping == Grouping::BarCount) {
            next = slice.forming.empty() || static_cast<int>(slice.forming.size()) >= slice.size;
        } else {
            const int64_t key = keyOf(slice, bar.time);
            next = slice.forming.empty() || key != slice.formingKey;
            slice.formingKey = key;
        }
        if (next && !slice.forming.empty()) {
            out.push_back(aggregate(slice.forming));
            slice.forming.clear();
        }
        slice.forming.push_back(bar);
    }
    if (!slice.forming.empty())
        out.push_back(aggregate(slice.forming));
    return out;
}

common::KlineBar CKLineSlice::onRealTimeKline(int requestId, const common::KlineBar& bar)
{
    auto found = m_slices.find(requestId);
    if (found == m_slices.end())
        return bar;
    Slice& slice = found->second;
    if (!slice.forming.empty()) {
        common::KlineBar& newest = slice.forming.back();
        if (bar.time == newest.time) {
            newest = bar;
            return aggregate(slice.forming);
        }
        if (bar.time < newest.time)
            return aggregate(slice.forming);
    }
    bool next;
    if (slice.grouping == Grouping::BarCount) {
        next = static_cast<int>(slice.forming.size()) >= slice.size;
    } else {
        const int64_t key = keyOf(slice, bar.time);
        next = key != slice.formingKey;
        slice.formingKey = key;
    }
    if (next)
        slice.forming.clear();
    slice.forming.push_back(bar);
    return aggregate(slice.forming);
}

void CKLineSlice::stopSlice(int requestId) { m_slices.erase(requestId); }

uint64_t CKLineSlice::convert2KlineTime(uint64_t time, int periodUnit)
{
    const uint64_t date = dateOf(time);
    if (periodUnit >= kUnitMonth)
        return ((date / 100) * 100 + 1) * 1000000000ULL;
    if (periodUnit >= kUnitDay)
        return date * 1000000000ULL;
    return time / 100000ULL * 100000ULL;
}
