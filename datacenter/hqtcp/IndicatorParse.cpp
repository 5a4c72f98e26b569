// Indicator groups into indicator series (history) and indicator points (pushes).
#include "hqtcp/IndicatorParse.h"

#include <algorithm>
#include <numeric>

#include "common/Convert.h"
#include "support/FeedstoreLog.h"
#include "support/SignalSetReader.h"

namespace feedstore {

// Unpacks protobuf indicator groups, for history replies into a point per record and for pushes
// into one point per indicator. For history, the record times go into a search index once, map
// entries are made for the indicators, and then parallel workers fill one entry each, using the
// shared index only for reading. Lines are laid over the records by position, signals by time. A
// push needs no index: it takes the last value of a line and looks up the signal of the one given
// time.
RecordTimeIndex::RecordTimeIndex(std::vector<uint64_t> times) : m_times(std::move(times))
{
    // Equal neighbours count as sorted. m_order then stays empty, which is how find() knows to
    // search m_times directly.
    if (std::is_sorted(m_times.begin(), m_times.end()))
        return;
    // Only positions are sorted; m_times keeps the record order, so a position found is still a
    // record's position.
    m_order.resize(m_times.size());
    std::iota(m_order.begin(), m_order.end(), 0U);
    // Stable, so that among equal times the first record comes first.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](uint32_t a, uint32_t b) { return m_times[a] < m_times[b]; });
}

std::optional<size_t> RecordTimeIndex::find(uint64_t time) const
{
    if (m_order.empty()) {
        // lower_bound stops at the first time not below the wanted one. With times 10, 20, 20, 30,
        // a search for 20 gives position 1; a search for 25 stops at 30, which differs, so nothing
        // is found.
        const auto found = std::lower_bound(m_times.begin(), m_times.end(), time);
        if (found == m_times.end() || *found != time)
            return std::nullopt;
        return static_cast<size_t>(found - m_times.begin());
    }
    // Times 30, 10, 20 have the order 1, 2, 0. A search for 20 stops at the second entry, and the
    // result is the 2 stored there, the record's own position.
    const auto found = std::lower_bound(
        m_order.begin(), m_order.end(), time,
        [this](uint32_t index, uint64_t wanted) { return m_times[index] < wanted; });
    if (found == m_order.end() || m_times[*found] != time)
        return std::nullopt;
    return *found;
}

namespace {

LineStyle toLineStyle(const hqtcp::Line& line, std::string name)
{
    return {std::move(name), line.color(), line.isshowtitle(),
            line.type(),     line.draw(),  line.width()};
}

// Fills one indicator's entry; the entry belongs to this work item alone.
void fillSeries(const hqtcp::SignalGroupMap& group, IndicatorSeries& series,
                const RecordTimeIndex& index, size_t recordCount)
{
    series.indexName = static_cast<int32_t>(group.indexname());
    // There is a point for every record, even if no line or signal reaches it, so point k stays
    // with record k.
    series.points.assign(recordCount, IndicatorPoint{});
    const hqtcp::SignalGroup& signalGroup = group.signalgroup();
    for (const auto& line : signalGroup.lines()) {
        std::string name = Convert::utf8_2_gbk(line.name());
        // With a different count, values cannot be matched to records by position. The line is
        // left out whole, values and style, which keeps value j of a point in step with line style
        // j.
        if (static_cast<size_t>(line.data_size()) != recordCount) {
            FEEDSTORE_DEBUG("util::parseIndicatorsData",
                            "线数量与指标线中线条值数组的大小不一致!!! [%d]+[%s]", series.indexName,
                            name.c_str());
            continue;
        }
        for (size_t k = 0; k < recordCount; ++k)
            series.points[k].values.push_back({name, line.data(static_cast<int>(k))});
        // The name is moved only here, after the points have taken their copies.
        series.lineStyles.push_back(toLineStyle(line, std::move(name)));
    }
    for (const auto& [key, signal] : signalGroup.signals()) {
        const uint64_t time = signalTimeKey(key);
        // If several records share this time, only the first of them gets the signal.
        const std::optional<size_t> position = index.find(time);
        if (!position || *position >= series.points.size())
            continue; // no record of this time: the signal has nowhere to go
        IndicatorPoint& point = series.points[*position];
        point.signal = readSignalSet(signal);
        point.time = time;
    }
}

// Works for any record type with a time member holding the record time key.
template <typename Record>
void parseSeries(const feedstore::SignalGroupList& groups, IndicatorSeriesMap& out,
                 const std::vector<Record>& records)
{
    const int count = groups.size();
    if (count < 1)
        return;
    std::vector<uint64_t> times;
    times.reserve(records.size());
    for (const Record& record : records)
        times.push_back(record.time);
    // Built before the parallel loop and only read inside it, so the workers need no lock.
    const RecordTimeIndex index(std::move(times));

    // Entries are made before the parallel part, which then never changes the map. When an
    // indicator is listed twice the later listing fills it; the earlier one is skipped, so no
    // two workers ever write one entry.
    std::vector<IndicatorSeries*> targets(static_cast<size_t>(count), nullptr);
    // Maps an indicator to its last listing. Listings 7, 9, 7 give 7 to position 2 and 9 to
    // position 1, so the target of position 0 stays null.
    std::map<int32_t, int> owner;
    for (int i = 0; i < count; ++i) {
        const int32_t name = static_cast<int32_t>(groups.Get(i).indexname());
        auto [entry, fresh] = owner.insert_or_assign(name, i);
        if (!fresh)
            FEEDSTORE_DEBUG("util::parseIndicatorsData", "指标重复出现，以后一项为准 [%d]", name);
        (void)entry;
        out.try_emplace(name);
    }
    // Pointers are taken after the last insertion, so no later change to the map can affect them.
    for (const auto& [name, i] : owner)
        targets[static_cast<size_t>(i)] = &out.find(name)->second;

#pragma omp parallel for schedule(static)
    for (int i = 0; i < count; ++i) {
        // A null target marks an earlier listing of a repeated indicator.
        if (targets[static_cast<size_t>(i)] != nullptr)
            fillSeries(groups.Get(i), *targets[static_cast<size_t>(i)], index, records.size());
    }
}

} // namespace
} // namespace feedstore

namespace util {

// The bars must be converted already: signals are matched against their time, and lines against
// their number.
void parseIndicatorsData(feedstore::SignalGroupList groups, feedstore::IndicatorSeriesMap& out,
                         const std::vector<common::KlineBar>& records)
{
    feedstore::parseSeries(groups, out, records);
}

void parseIndicatorsData(feedstore::SignalGroupList groups, feedstore::IndicatorSeriesMap& out,
                         const std::vector<common::TimeShareData>& records)
{
    feedstore::parseSeries(groups, out, records);
}

// An indicator gets its entry even when its lines are empty and no signal matches. The time is
// then left unset.
void parseRealTimeIndicatorsData(feedstore::SignalGroupList groups,
                                 feedstore::IndicatorPointMap& out, uint64_t lastTime)
{
    for (const auto& group : groups) {
        const int32_t name = static_cast<int32_t>(group.indexname());
        feedstore::IndicatorPoint& point = out[name];
        const hqtcp::SignalGroup& signalGroup = group.signalgroup();
        for (const auto& line : signalGroup.lines()) {
            std::string lineName = Convert::utf8_2_gbk(line.name());
            // Without values there is no last one, and the index below would be -1.
            if (line.data_size() == 0) {
                FEEDSTORE_DEBUG("util::parseRealTimeIndicatorsData", "线数量为空 [%d]+[%s]", name,
                                lineName.c_str());
                continue;
            }
            point.values.push_back({std::move(lineName), line.data(line.data_size() - 1)});
        }
        // The map holds one signal per key, so at most one can match the given time.
        const auto found = signalGroup.signals().find(lastTime / 100000ULL);
        // The division drops the last five digits, so the remainder must be 0 for a true match. A
        // time of 1200000 finds key 12; 1200001 also looks up key 12 but is refused.
        if (lastTime % 100000ULL == 0 && found != signalGroup.signals().end()) {
            point.signal = feedstore::readSignalSet(found->second);
            point.time = lastTime;
        }
    }
}

} // namespace util
