// QuoteWrapper: the answer side. Each callback finds the diagram request its data-centre id
// belongs to, applies its kind's rule to the request's record under the main lock (hold pushes
// back until the history answer, merge them into it, drop stale pushes, feed a blocking
// request) and delivers after releasing the lock, under the diagram's own request id.
#include <algorithm>
#include <cmath>

#include "QuoteWrapper.h"
#include "SharedLog.h"
#include "common/PerformanceTesting.h"

namespace {

using journaler::LOG_DEBUG;
using journaler::LOG_ERROR;

// Brings the time field of different item types to one unsigned 64-bit type, so the merge and
// buffer templates below can compare times whatever integer type an item uses.
template <class T>
uint64_t timeOf(const T& item)
{
    return static_cast<uint64_t>(item.time);
}

// base items older than the first inserted one, the inserted ones, base items newer than the
// last inserted one. Both lists are in time order.
template <class T>
std::vector<T> mergeRange(std::vector<T>&& base, std::vector<T>&& insert)
{
    // These early returns cover an empty list on either side, including both at once, and they
    // also guard the front and back calls below, which need at least one inserted item.
    if (insert.empty())
        return std::move(base);
    if (base.empty())
        return std::move(insert);
    const uint64_t first = timeOf(insert.front());
    const uint64_t last = timeOf(insert.back());
    // The inserted list owns its whole span, not just the times it holds. With base 1,2,3,4,5 and
    // insert 2,4, olderEnd stops at 2 and newerBegin at 5, so the result is 1,2,4,5 and base item
    // 3 is gone. The argument order therefore decides which side wins.
    auto olderEnd = std::find_if(base.begin(), base.end(),
                                 [&](const T& item) { return timeOf(item) >= first; });
    // Starting at olderEnd instead of the beginning keeps the two kept ranges of base from
    // overlapping, so no base item is moved out twice.
    auto newerBegin = std::find_if(olderEnd, base.end(),
                                   [&](const T& item) { return timeOf(item) > last; });
    std::vector<T> out;
    out.reserve(static_cast<size_t>(olderEnd - base.begin()) + insert.size() +
                static_cast<size_t>(base.end() - newerBegin));
    // Items are moved, not copied, which leaves hollow elements in the source vectors. A caller
    // that keeps its source must clear it afterwards.
    out.insert(out.end(), std::make_move_iterator(base.begin()), std::make_move_iterator(olderEnd));
    out.insert(out.end(), std::make_move_iterator(insert.begin()),
               std::make_move_iterator(insert.end()));
    out.insert(out.end(), std::make_move_iterator(newerBegin), std::make_move_iterator(base.end()));
    return out;
}

// Buffer rule before the history answer: the same time replaces the last item, a newer one is
// appended, an older one is dropped.
template <class T>
void bufferInOrder(std::vector<T>& buffer, const T& item)
{
    // Only the last item is compared, which is enough because these rules keep the buffer in
    // rising time order. Arrivals 5, 6, 6, 4 leave 5 and the second 6.
    if (!buffer.empty() && timeOf(item) == timeOf(buffer.back()))
        buffer.back() = item;
    else if (buffer.empty() || timeOf(item) > timeOf(buffer.back()))
        buffer.push_back(item);
}

// Buffer rule of ticks and call auction: the same time replaces the last item, else appended.
template <class T>
void bufferReplacingLast(std::vector<T>& buffer, const T& item)
{
    // An item older than the last one is still appended here, unlike in bufferInOrder. Neighbours
    // with equal times collapse into the later one: arrivals 5, 5, 6 leave the second 5 and 6.
    if (!buffer.empty() && timeOf(item) == timeOf(buffer.back()))
        buffer.back() = item;
    else
        buffer.push_back(item);
}

// Equality for dropping repeated short-term events. The floating-point value is compared with a
// tolerance, because the same event may arrive with a slightly different last digit; the other
// compared fields must match exactly.
bool sameShortTerm(const common::ShortTermEvent& a, const common::ShortTermEvent& b)
{
    return a.time == b.time && a.code == b.code && a.name == b.name &&
           a.eventType == b.eventType && std::fabs(a.doubleValue - b.doubleValue) < 1e-4;
}

int minuteOfDay(uint64_t time)
{
    // The last nine digits of a time are hour, minute, second and millisecond. For
    // 20240102093100000 the remainder is 93100000, the division leaves 931, and the result is 9 *
    // 60 + 31 = 571.
    const uint64_t hhmm = (time % 1000000000ULL) / 100000ULL;
    return static_cast<int>(hhmm / 100) * 60 + static_cast<int>(hhmm % 100);
}

// As minutes of the day these are 570, 690, 781 and 900. Both ends of each session count, giving
// 121 minutes in the morning and 120 in the afternoon, 241 in all. The afternoon starts at 13:01,
// so 13:00 is not an expected minute.
constexpr int kOpen = 9 * 60 + 30, kMorningEnd = 11 * 60 + 30, kAfternoonStart = 13 * 60 + 1;
constexpr int kClose = 15 * 60;
// Beyond every minute a time can carry (its hour field reaches 99): later points are deleted,
// never filled, so a malformed time cannot make the repair insert without end.
constexpr int kAfterClose = 1 << 30;

// Steps through the minutes a complete day must contain: 689 gives 690, 690 jumps over the lunch
// break to 781, and 900 gives kAfterClose, after which checkTimeShareData accepts nothing more.
int nextTradingMinute(int minute)
{
    if (minute == kMorningEnd)
        return kAfternoonStart;
    if (minute >= kClose)
        return kAfterClose;
    return minute + 1;
}

// Joins the indicator series of one answer to those already held for the same day. A new key is
// copied whole. For a known key the points are appended in order of arrival, without sorting or
// removing duplicates, while name and line styles are taken from the newer answer.
void mergeAuxiliary(feedstore::IndicatorSeriesMap& into, const feedstore::IndicatorSeriesMap& from)
{
    for (const auto& [key, series] : from) {
        auto found = into.find(key);
        if (found == into.end()) {
            into.emplace(key, series);
            continue;
        }
        found->second.points.insert(found->second.points.end(), series.points.begin(),
                                    series.points.end());
        found->second.indexName = series.indexName;
        found->second.lineStyles = series.lineStyles;
    }
}

} // namespace

// Resolves a data-centre id in two steps, first to its entry and then through the entry's request
// id to the shared record. The entry is handed out even when the record is gone, so callers can
// tell an unknown id from a request that has ended. Callers hold the main lock, and may use the
// entry pointer only while they hold it.
QuoteWrapper::RecordPtr QuoteWrapper::recordOf(const std::map<int, QuoteRequestEntry>& map, int id,
                                               QuoteRequestEntry** entry)
{
    auto found = map.find(id);
    if (found == map.end())
        return nullptr;
    if (entry)
        *entry = const_cast<QuoteRequestEntry*>(&found->second);
    auto record = m_requests.find(found->second.requestId);
    return record == m_requests.end() ? nullptr : record->second;
}

// ---- K-lines ----

void QuoteWrapper::onHistoryKline(int id, const common::Result& result,
                                  const std::vector<common::KlineBar>& bars,
                                  const feedstore::IndicatorSeriesMap& series)
{
    SU_LOG(LOG_DEBUG, "QuoteWrapper::onHistoryKline", "requestID[%d]", id);
    CPerformanceTesting probe("QuoteWrapper::onHistoryKline");
    if (reentered("QuoteWrapper::onHistoryKline", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::KlineBar> converted;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_historyIds, id, &entry);
        // The flag makes the first answer final: a repeated history answer for the same request
        // returns here and cannot merge or deliver twice.
        if (!record || record->historyAnswered)
            return;
        requestId = entry->requestId;
        // Set before the success check, so a failed answer also ends the buffering and later
        // pushes go straight through. On failure a blocking request is only woken, and an
        // asynchronous one gets no history callback.
        record->historyAnswered = true;
        if (!result.success) {
            if (record->synchronous) {
                record->dataArrived = true;
                record->wakeUp.notify_all();
            }
            return;
        }
        // The buffered pushes are the base and the history is inserted, so history wins wherever
        // they overlap. With pushes 3,4 and history 1,2,3 the result is history 1,2,3 followed by
        // push 4. The tick, call auction and short-term answers use the opposite order.
        std::vector<common::KlineBar> merged =
            mergeRange(std::move(record->bars), std::vector<common::KlineBar>(bars));
        // mergeRange may leave moved-from bars behind; clearing drops them before the vector is
        // used again.
        record->bars.clear();
        // Taken from the merged bars before m_slice converts them, because onRealTimeKline
        // compares the unconverted time of a pushed bar with it. The maximum keeps the limit from
        // moving backwards.
        if (!merged.empty())
            record->lastTime = std::max(record->lastTime, merged.back().time);
        converted = m_slice.onHistoryKline(requestId, std::move(merged));
        // A blocking request gets its bars through the record and not through the callback. The
        // bars are stored before dataArrived is set and the waiter is notified, all under the main
        // lock.
        if (record->synchronous) {
            record->bars = std::move(converted);
            record->dataArrived = true;
            record->wakeUp.notify_all();
            return;
        }
        if (converted.empty())
            return;
        // Copying the shared pointer keeps the callback object alive after the lock is released,
        // even if the request is cancelled before the delivery below.
        target = record->callback;
    }
    if (target && requestId != -1)
        target->onHistoryKline(requestId, result, converted, series);
}

void QuoteWrapper::onRealTimeKline(int id, const common::Result& result,
                                   const std::vector<common::KlineBar>& bars,
                                   const feedstore::IndicatorPointMap& points)
{
    if (reentered("QuoteWrapper::onRealTimeKline", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::KlineBar> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_realTimeIds, id, &entry);
        if (!record)
            return;
        requestId = entry->requestId;
        // A failed push goes to an asynchronous diagram with its bars unfiltered and leaves
        // lastTime alone. A blocking request ignores it and keeps waiting.
        if (!result.success) {
            if (record->synchronous)
                return;
            out = bars;
        } else if (!record->historyAnswered) {
            for (const common::KlineBar& bar : bars)
                bufferInOrder(record->bars, bar);
            return;
        } else {
            for (const common::KlineBar& bar : bars) {
                // Only strictly older bars are stale. An equal time is an update of the current
                // bar and must pass: with lastTime at 09:31, a 09:30 bar is skipped, a second
                // 09:31 bar is taken, and 09:32 moves the limit on.
                if (bar.time < record->lastTime)
                    continue;
                record->lastTime = bar.time;
                common::KlineBar slice = m_slice.onRealTimeKline(requestId, bar);
                // Several pushed bars can yield slices with the same time, and then only the
                // newest state is kept. Slices timed 10:00, 10:00, 10:05 become two. A blocking
                // request collects them in its record, an asynchronous one in the list for this
                // delivery.
                if (record->synchronous) {
                    if (!record->bars.empty() && record->bars.back().time == slice.time)
                        record->bars.back() = slice;
                    else
                        record->bars.push_back(slice);
                } else if (!out.empty() && out.back().time == slice.time) {
                    out.back() = slice;
                } else {
                    out.push_back(slice);
                }
            }
            if (record->synchronous || out.empty())
                return;
        }
        target = record->callback;
    }
    if (target && requestId != -1)
        target->onRealTimeKline(requestId, result, out, points);
}

// ---- time-sharing ----

void QuoteWrapper::checkTimeShareData(int requestId, std::vector<common::TimeShareData>& points)
{
    // The repair makes the list hold one point per trading minute from 09:30 up to its last valid
    // point. It reads the last and first points, so an empty list has to leave here.
    if (points.empty())
        return;
    // The walk below needs rising times. A stable sort keeps points of equal time in arrival
    // order, so the first of them is the one that survives.
    std::stable_sort(points.begin(), points.end(),
                     [](const common::TimeShareData& a, const common::TimeShareData& b) {
                         return a.time < b.time;
                     });
    // Shortcut for a complete morning, where 569 is the minute before the opening: a list ending
    // at 10:00 needs 600 - 569 = 31 points. The lunch break is not allowed for, so a complete list
    // ending in the afternoon takes the full walk and comes out unchanged.
    if (minuteOfDay(points.back().time) - 569 == static_cast<int>(points.size()))
        return;
    std::vector<common::TimeShareData> out;
    out.reserve(241);
    int expected = kOpen;
    // Until a point is accepted, gaps are filled from the first one received. If the list starts
    // at 09:32, the points for 09:30 and 09:31 are copies of it.
    common::TimeShareData previous = points.front();
    size_t i = 0;
    // Filling advances only the expected minute, deleting only the index, and a match both, so the
    // walk ends. Points at 09:30, 09:33, 09:33 give 09:30, filled 09:31 and 09:32, then the first
    // 09:33; the second is deleted because 09:34 is expected by then. Points in the lunch break or
    // after the close are deleted the same way.
    while (i < points.size()) {
        const common::TimeShareData& point = points[i];
        const int minute = minuteOfDay(point.time);
        if (minute > expected) {
            common::TimeShareData copy = previous;
            const uint64_t date = point.time / 1000000000ULL;
            // Builds a time with zero seconds on the date of the point that revealed the gap.
            // Expected minute 571 becomes 931, then 93100000, and is added to the shifted date.
            copy.time = date * 1000000000ULL +
                        static_cast<uint64_t>((expected / 60) * 100 + expected % 60) * 100000ULL;
            // The filled minute carries the previous price but no turnover, so it does not count
            // the previous minute's trades a second time.
            copy.volume = 0;
            copy.amount = 0;
            SU_LOG(LOG_DEBUG, "QuoteWrapper::checkTimeShareData",
                   "QuoteWrapper：checkTimeShareData：RequestID[%d],补充一笔数据[time:%lld,price:%lf]",
                   requestId, static_cast<long long>(copy.time), copy.price);
            out.push_back(copy);
            expected = nextTradingMinute(expected);
        } else if (minute < expected) {
            SU_LOG(LOG_DEBUG, "QuoteWrapper::checkTimeShareData",
                   "QuoteWrapper：checkTimeShareData：RequestID[%d],删除一笔数据[time:%lld,price:%lf]",
                   requestId, static_cast<long long>(point.time), point.price);
            ++i;
        } else {
            previous = point;
            out.push_back(point);
            expected = nextTradingMinute(expected);
            ++i;
        }
    }
    points.swap(out);
}

void QuoteWrapper::onHistoryTimeShare(int id, const common::Result& result,
                                      const std::vector<common::TimeShareData>& points,
                                      const feedstore::IndicatorSeriesMap& series)
{
    SU_LOG(LOG_DEBUG, "QuoteWrapper::onHistoryTimeShare",
           "QuoteWrapper：收到历史分时数据回调：RequestID[%d],Ret[%s],data[%d]", id,
           result.message.c_str(), static_cast<int>(points.size()));
    if (reentered("QuoteWrapper::onHistoryTimeShare", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::map<uint32_t, TimeShareDay> days;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_historyIds, id, &entry);
        if (!entry) {
            SU_LOG(LOG_ERROR, "QuoteWrapper::onHistoryTimeShare",
                   "QuoteWrapper 未匹配-收到的历史分时数据回调：RequestID[%d]", id);
            return;
        }
        // One request can wait for several days, each under its own data-centre id. An id is taken
        // off the list once answered, so a second answer for the same day is refused here.
        if (!record || !record->historyIds.count(id)) {
            SU_LOG(LOG_ERROR, "QuoteWrapper::onHistoryTimeShare",
                   "QuoteWrapper：未匹配-收到的历史分时数据：RequestID[%d]", id);
            return;
        }
        requestId = entry->requestId;
        // The slot may already hold pushes buffered by onRealTimeTimeShare under the same date,
        // which is why the points below are merged and not simply assigned.
        TimeShareDay& day = record->days[entry->date];
        mergeAuxiliary(day.auxiliary, series);
        std::vector<common::TimeShareData> received = points;
        // Only the history is repaired, on a copy and before merging, so pushes buffered for the
        // day are neither filled up nor deleted.
        checkTimeShareData(requestId, received);
        // The list that starts earlier becomes the base and the other one replaces its overlap.
        // History 09:30 to 10:00 with pushes 10:00 and 10:01 gives history up to 09:59 and then
        // both pushes. On an equal start the points already held win. An empty answer falls to the
        // last branch and leaves them as they are.
        if (day.points.empty())
            day.points = std::move(received);
        else if (!received.empty() && day.points.front().time < received.front().time)
            day.points = mergeRange(std::move(day.points), std::move(received));
        else
            day.points = mergeRange(std::move(received), std::move(day.points));
        record->historyIds.erase(id);
        // The entry stays for the cancel; its answer is in.
        if (!record->historyIds.empty())
            return;
        for (const auto& [date, each] : record->days)
            if (!each.points.empty())
                record->lastTime = std::max(record->lastTime, each.points.back().time);
        // Set only when the last outstanding day is in. Until then pushes go on being buffered, so
        // the diagram cannot see a live point before its history.
        record->historyAnswered = true;
        days = record->days;
        target = record->callback;
    }
    if (!target || requestId == -1)
        return;
    // The map is ordered by date, so the diagram gets one callback per day, oldest first, all
    // under the same request id.
    for (const auto& [date, day] : days)
        target->onHistoryTimeShare(requestId, result, day.points, day.auxiliary);
}

void QuoteWrapper::onRealTimeTimeShare(int id, const common::Result& result,
                                       const std::vector<common::TimeShareData>& points,
                                       const feedstore::IndicatorPointMap& indicators)
{
    SU_LOG(LOG_DEBUG, "QuoteWrapper::onRealTimeTimeShare",
           "QuoteWrapper:收到的实时分时数据回调：RequestID[%d],Ret[%s]", id, result.message.c_str());
    if (reentered("QuoteWrapper::onRealTimeTimeShare", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::TimeShareData> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_realTimeIds, id, &entry);
        if (!entry)
            SU_LOG(LOG_ERROR, "QuoteWrapper::onRealTimeTimeShare",
                   "QuoteWrapper 未匹配-收到的实时分时数据回调：RequestID[%d]", id);
        if (record) {
            requestId = entry->requestId;
            if (!result.success) {
                out = points;
                target = record->callback;
            } else if (!record->historyAnswered) {
                // Buffers under the date of the id's entry, the same slot that onHistoryTimeShare
                // merges into.
                std::vector<common::TimeShareData>& buffer = record->days[entry->date].points;
                for (const common::TimeShareData& point : points)
                    bufferInOrder(buffer, point);
                return;
            } else {
                for (const common::TimeShareData& point : points) {
                    if (point.time < record->lastTime)
                        continue;
                    record->lastTime = point.time;
                    out.push_back(point);
                }
                if (out.empty())
                    return;
                target = record->callback;
            }
        }
    }
    // Reached with no target when the id is unknown, its record is gone or the record has no
    // callback. Pushes that were buffered or entirely stale have already returned above.
    if (!target || requestId == -1) {
        SU_LOG(LOG_ERROR, "QuoteWrapper::onRealTimeTimeShare",
               "QuoteWrapper:onRealTimeTimeShare回调接口已释放：RequestID[%d]", id);
        return;
    }
    target->onRealTimeTimeShare(requestId, result, out, indicators);
}

// ---- deal ticks, call auction, short-term ----

void QuoteWrapper::onHistoryDealTick(int id, const common::Result& result,
                                     const std::vector<common::DealTick>& ticks)
{
    if (reentered("QuoteWrapper::onHistoryDealTick", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::DealTick> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_historyIds, id, &entry);
        if (!record || record->historyAnswered)
            return;
        requestId = entry->requestId;
        record->historyAnswered = true;
        if (result.success) {
            // Here the history is the base and the buffered ticks are inserted, so pushes win the
            // overlap. History 1,2,3 with pushes 3,4 gives history 1,2 and then both pushes.
            out = mergeRange(std::vector<common::DealTick>(ticks), std::move(record->ticks));
            record->ticks.clear();
            if (!out.empty())
                record->lastTime = std::max(record->lastTime, out.back().time);
        } else {
            out = ticks;
        }
        // The waiter is woken after a failure too, otherwise it would go on waiting for an answer
        // that has already come. Ticks are stored for it only on success.
        if (record->synchronous) {
            if (result.success)
                record->ticks = std::move(out);
            record->dataArrived = true;
            record->wakeUp.notify_all();
            return;
        }
        target = record->callback;
    }
    if (target && requestId != -1)
        target->onHistoryDealTick(requestId, result, out);
}

void QuoteWrapper::onRealTimeDealTick(int id, const common::Result& result,
                                      const std::vector<common::DealTick>& ticks)
{
    if (reentered("QuoteWrapper::onRealTimeDealTick", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::DealTick> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_realTimeIds, id, &entry);
        if (!record)
            return;
        requestId = entry->requestId;
        // A blocking request wants just the latest tick, so this comes before the buffering rule
        // and does not depend on the history answer. Empty or failed pushes do not wake the
        // waiter.
        if (record->synchronous) {
            if (result.success && !ticks.empty()) {
                record->ticks.assign(1, ticks.back());
                record->dataArrived = true;
                record->wakeUp.notify_all();
            }
            return;
        }
        if (!result.success) {
            out = ticks;
        } else if (!record->historyAnswered) {
            for (const common::DealTick& tick : ticks)
                bufferReplacingLast(record->ticks, tick);
            return;
        } else {
            // Once the history is in, ticks of equal time are all passed on; they are collapsed
            // only while being buffered.
            for (const common::DealTick& tick : ticks) {
                if (tick.time < record->lastTime)
                    continue;
                record->lastTime = tick.time;
                out.push_back(tick);
            }
            if (out.empty())
                return;
        }
        target = record->callback;
    }
    if (target && requestId != -1)
        target->onRealTimeDealTick(requestId, result, out);
}

void QuoteWrapper::onHistoryCallaction(int id, const common::Result& result,
                                       const std::vector<common::CallAuctionItem>& items)
{
    if (reentered("QuoteWrapper::onHistoryCallaction", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::CallAuctionItem> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_historyIds, id, &entry);
        if (!record || record->historyAnswered)
            return;
        requestId = entry->requestId;
        record->historyAnswered = true;
        if (result.success) {
            // Same order as for ticks, with buffered pushes replacing the history they overlap. A
            // failed answer skips the merge and passes on its own items. This kind has no blocking
            // path.
            out = mergeRange(std::vector<common::CallAuctionItem>(items),
                             std::move(record->callAuctions));
            record->callAuctions.clear();
            if (!out.empty())
                record->lastTime = std::max(record->lastTime, out.back().time);
        } else {
            out = items;
        }
        target = record->callback;
    }
    if (target && requestId != -1)
        target->onHistoryCallaction(requestId, result, out);
}

void QuoteWrapper::onRealTimeCallAuction(int id, const common::Result& result,
                                         const std::vector<common::CallAuctionItem>& items)
{
    // Failed auction pushes are dropped before any lookup, whereas the K-line, time-sharing, tick
    // and short-term pushes report the failure to the diagram.
    if (!result.success || reentered("QuoteWrapper::onRealTimeCallAuction", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::CallAuctionItem> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_realTimeIds, id, &entry);
        if (!record)
            return;
        requestId = entry->requestId;
        if (!record->historyAnswered) {
            for (const common::CallAuctionItem& item : items)
                bufferReplacingLast(record->callAuctions, item);
            return;
        }
        for (const common::CallAuctionItem& item : items) {
            if (item.time < record->lastTime)
                continue;
            record->lastTime = item.time;
            out.push_back(item);
        }
        if (out.empty())
            return;
        target = record->callback;
    }
    if (target && requestId != -1)
        target->onRealTimeCallAuction(requestId, result, out);
}

void QuoteWrapper::onHistoryShortTerm(int id, const common::Result& result,
                                      const std::vector<common::ShortTermEvent>& items)
{
    if (reentered("QuoteWrapper::onHistoryShortTerm", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::ShortTermEvent> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_historyIds, id, &entry);
        if (!record || record->historyAnswered)
            return;
        requestId = entry->requestId;
        record->historyAnswered = true;
        if (result.success) {
            out = mergeRange(std::vector<common::ShortTermEvent>(items),
                             std::move(record->shortTerms));
            record->shortTerms.clear();
            if (!out.empty())
                record->lastTime = std::max<uint64_t>(record->lastTime, timeOf(out.back()));
        } else {
            out = items;
        }
        target = record->callback;
    }
    if (target && requestId != -1)
        target->onHistoryShortTerm(requestId, result, out);
}

void QuoteWrapper::onRealTimeShortTerm(int id, const common::Result& result,
                                       const std::vector<common::ShortTermEvent>& items)
{
    if (reentered("QuoteWrapper::onRealTimeShortTerm", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    std::vector<common::ShortTermEvent> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_realTimeIds, id, &entry);
        if (!record)
            return;
        requestId = entry->requestId;
        if (!result.success) {
            out = items;
        } else if (!record->historyAnswered) {
            for (const common::ShortTermEvent& item : items) {
                // Several different events can share one time, so replacing the last item would
                // lose some. Each new event is compared with all held ones, and only a full repeat
                // is dropped: two codes at the same time both stay.
                const bool seen = std::any_of(record->shortTerms.begin(), record->shortTerms.end(),
                                              [&](const auto& held) { return sameShortTerm(held, item); });
                if (!seen)
                    record->shortTerms.push_back(item);
            }
            return;
        } else {
            for (const common::ShortTermEvent& item : items) {
                // After the history answer only the time is checked, so an event with the same
                // time as the last one goes out without a comparison of its content.
                if (timeOf(item) < record->lastTime)
                    continue;
                record->lastTime = timeOf(item);
                out.push_back(item);
            }
            if (out.empty())
                return;
        }
        target = record->callback;
    }
    if (target && requestId != -1)
        target->onRealTimeShortTerm(requestId, result, out);
}

// ---- quote tables and after hours ----

void QuoteWrapper::onRealTimeQuoteTable(int id, const common::Result& result,
                                        const std::vector<common::TableQuote>& rows)
{
    SU_LOG(LOG_DEBUG, "QuoteWrapper::onRealTimeQuoteTable",
           "RealTimeQuote:收到的行情报价数据回调：RequestID[%d],Ret[%s]", id, result.message.c_str());
    if (reentered("QuoteWrapper::onRealTimeQuoteTable", id))
        return;
    // A plain pointer, unlike the shared callback of the diagrams: copying it does not keep the
    // receiver alive, so the receiver has to outlive the delivery after the lock is released.
    IQuoteWrapperCallBacker* receiver = nullptr;
    std::vector<QuoteTableEntry> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_realTimeIds, id, &entry);
        if (!record)
            return;
        requestId = entry->requestId;
        if (result.success && record->synchronous) {
            record->tableRows = rows;
            record->dataArrived = true;
            record->wakeUp.notify_all();
            return;
        }
        receiver = record->tableReceiver;
        if (!receiver)
            return;
        if (result.success) {
            out.reserve(rows.size());
            if (record->mergeIntoCache) {
                // The cache lock is taken inside the main lock, here and in onRealTimeAfterHours.
                // Code that needs both must keep this order to avoid a deadlock.
                std::lock_guard<std::mutex> cacheGuard(m_cacheLock);
                for (const common::TableQuote& row : rows) {
                    QuoteTableEntry& cached = cacheEntry(row.code);
                    // Only the quote part is overwritten, so after-hours values stored earlier for
                    // this code stay and go out with the new quote. The entry is copied while the
                    // cache lock is held.
                    cached.quote = row;
                    out.push_back(cached);
                }
                record->tableRows = rows;
            } else {
                for (const common::TableQuote& row : rows) {
                    QuoteTableEntry fresh;
                    fresh.quote = row;
                    out.push_back(fresh);
                }
            }
        }
    }
    // A failed answer is delivered as well, with an empty list, so the receiver learns of it from
    // the result.
    if (requestId != -1)
        receiver->onQuoteRTableQuoteEx(requestId, result, out);
}

void QuoteWrapper::onRealTimeAfterHours(int id, const common::Result& result,
                                        const std::vector<common::AfterHoursQuote>& items)
{
    if (reentered("QuoteWrapper::onRealTimeAfterHours", id))
        return;
    IQuoteWrapperCallBacker* receiver = nullptr;
    std::vector<QuoteTableEntry> out;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        // After-hours answers are looked up among the history ids, although they go to the same
        // receiver method as the pushed quote tables.
        RecordPtr record = recordOf(m_historyIds, id, &entry);
        if (!record || !record->tableReceiver)
            return;
        requestId = entry->requestId;
        receiver = record->tableReceiver;
        if (result.success) {
            std::lock_guard<std::mutex> cacheGuard(m_cacheLock);
            for (const common::AfterHoursQuote& item : items) {
                QuoteTableEntry& cached = cacheEntry(item.code);
                // The counterpart of the quote table merge: only the after-hours fields change,
                // and the copy sent out also carries the quote part held in the cache.
                cached.afterHoursPrice = item.price;
                cached.afterHoursFirst = item.volume;
                cached.afterHoursSecond = item.secondCount;
                out.push_back(cached);
            }
        }
    }
    if (requestId != -1)
        receiver->onQuoteRTableQuoteEx(requestId, result, out);
}

// ---- cost distribution ----

void QuoteWrapper::onCostDistribution(int id, const common::Result& result,
                                      const common::CostDistributionData& data)
{
    if (reentered("QuoteWrapper::onCostDistribution", id))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> target;
    int requestId = -1;
    {
        MainLock lock(*this);
        QuoteRequestEntry* entry = nullptr;
        RecordPtr record = recordOf(m_historyIds, id, &entry);
        // No answered flag is checked or set here, so each answer for a live id is passed on,
        // failed ones included.
        if (!record)
            return;
        requestId = entry->requestId;
        target = record->callback;
    }
    // Like every other answer, delivered outside the main lock.
    if (target && requestId != -1)
        target->onCostDistribution(requestId, result, data);
}
