// Sector server records into quote records, and the cloud indicators into indicator maps.
#include "blockhqtcp/BlockRecords.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "common/Convert.h"
#include "support/FeedstoreLog.h"
#include "support/SignalSetReader.h"

namespace feedstore::block {

common::KlineBar toPlainKlineBar(const blockhqtcp::KlineRecord& record)
{
    common::KlineBar bar;
    bar.time = recordStamp(record.date(), record.time());
    bar.open = static_cast<double>(record.open() * 1000.0f);
    bar.high = static_cast<double>(record.high() * 1000.0f);
    bar.low = static_cast<double>(record.low() * 1000.0f);
    bar.close = static_cast<double>(record.close() * 1000.0f);
    bar.volume = static_cast<int64_t>(record.vol());
    bar.amount = record.amt();
    bar.turnoverRate = static_cast<double>(record.turnoverratio());
    return bar;
}

common::KlineBar toIndicatorKlineBar(const blockhqtcp::KlineRecord& record)
{
    common::KlineBar bar;
    bar.time = recordStamp(record.date(), record.time());
    bar.open = static_cast<double>(record.open()) * 1000.0;
    bar.high = static_cast<double>(record.high()) * 1000.0;
    bar.low = static_cast<double>(record.low()) * 1000.0;
    bar.close = static_cast<double>(record.close()) * 1000.0;
    bar.volume = static_cast<int64_t>(record.vol());
    bar.amount = record.amt() * 10000.0;
    bar.turnoverRate = static_cast<double>(record.turnoverratio());
    return bar;
}

common::TimeShareData toTimeShare(const blockhqtcp::TrendRecord& record)
{
    common::TimeShareData point;
    point.time = recordStamp(record.date(), record.time());
    point.price = static_cast<double>(record.price() * 1000.0f);
    point.volume = static_cast<int64_t>(record.vol());
    point.averagePrice = static_cast<double>(record.avgprice() * 1000.0f);
    point.amount = record.amt();
    point.reserved = 0;
    point.previousClose = static_cast<double>(record.preclose() * 1000.0f);
    return point;
}

common::DealTick toDealTick(const blockhqtcp::TickRecord& record)
{
    common::DealTick tick;
    tick.time = record.time();
    tick.price = static_cast<double>(record.newprice() * 1000.0f);
    tick.volume = record.vol();
    tick.dealCount = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(record.count())));
    tick.side = record.buyorsell();
    return tick;
}

namespace {

void copyName(char (&target)[32], const std::string& utf8)
{
    // A name that does not fit is cut at a whole GBK character.
    const std::string gbk = Convert::utf8_2_gbk(utf8);
    size_t length = 0;
    while (length < gbk.size()) {
        const size_t step = (static_cast<unsigned char>(gbk[length]) >= 0x81) ? 2 : 1;
        if (length + step > sizeof target - 1)
            break;
        length += step;
    }
    length = std::min(length, gbk.size());
    std::memcpy(target, gbk.data(), length);
    target[length] = '\0';
}

void lookUp(const CodeLookup& lookup, const std::string& text, common::CodeID& code)
{
    if (text.empty() || !lookup)
        return;
    common::CodeID found;
    if (lookup(text, found))
        code = found;
}

} // namespace

common::TableQuote toTableQuote(const blockhqtcp::PKRecord& record, const CodeLookup& lookup)
{
    common::TableQuote quote;
    lookUp(lookup, record.code(), quote.code);
    quote.previousClose = static_cast<double>(record.preclose() * 1000.0f);
    quote.open = static_cast<double>(record.open() * 1000.0f);
    quote.high = static_cast<double>(record.high() * 1000.0f);
    quote.low = static_cast<double>(record.low() * 1000.0f);
    quote.latest = static_cast<double>(record.close() * 1000.0f);
    quote.volume = record.totalvol();
    quote.amount = record.totalamt();
    quote.changeRatio = static_cast<double>(record.pxchangerate());
    quote.change = static_cast<double>(record.pxchange() * 1000.0f);
    quote.orderRatio = static_cast<double>(record.entrustrate());
    quote.turnoverRatio = static_cast<double>(record.turnoverratio());
    quote.pbRatio = static_cast<double>(record.pbrate());
    quote.peRatio = static_cast<double>(record.perate());
    quote.amplitude =
        static_cast<double>((record.high() - record.low()) / record.preclose() * 100.0f);
    quote.totalMarketValue = record.marketvalue();
    quote.circulatingMarketValue = record.circulationvalue();
    quote.risingCount = static_cast<uint32_t>(record.upcount());
    quote.fallingCount = static_cast<uint32_t>(record.downcount());
    quote.unchangedCount = static_cast<uint32_t>(record.flatecount());
    lookUp(lookup, record.topstockcode(), quote.leadingRiser);
    quote.leadingRiserChangeRatio = static_cast<double>(record.topstockpxchangerate());
    lookUp(lookup, record.lowstockcode(), quote.leadingFaller);
    quote.leadingFallerChangeRatio = static_cast<double>(record.lowstockpxchangerate());
    quote.upperLimitCount = static_cast<uint32_t>(record.topcount());
    quote.lowerLimitCount = static_cast<uint32_t>(record.lowcount());
    copyName(quote.leadingRiserName, record.topstockname());
    copyName(quote.leadingFallerName, record.lowstockname());
    return quote;
}

common::TableQuote toTableQuote(const blockhqtcp::ConstituentStockRecord& record,
                                const CodeLookup& lookup)
{
    common::TableQuote quote;
    lookUp(lookup, record.code(), quote.code);
    quote.latest = static_cast<double>(record.price() * 1000.0f);
    quote.changeRatio = static_cast<double>(record.pxchangerate());
    quote.turnoverRatio = static_cast<double>(record.turnoverratio());
    return quote;
}

namespace {

// First record of a stamp: the records in ascending order are searched in place, others
// through a stable sorted permutation (so the first record of a stamp still wins).
class StampIndex {
public:
    explicit StampIndex(std::vector<uint64_t> stamps) : m_stamps(std::move(stamps))
    {
        if (std::is_sorted(m_stamps.begin(), m_stamps.end()))
            return;
        m_order.resize(m_stamps.size());
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = static_cast<uint32_t>(i);
        std::stable_sort(m_order.begin(), m_order.end(),
                         [this](uint32_t a, uint32_t b) { return m_stamps[a] < m_stamps[b]; });
    }

    bool find(uint64_t stamp, size_t& at) const
    {
        if (m_order.empty()) {
            const auto found = std::lower_bound(m_stamps.begin(), m_stamps.end(), stamp);
            if (found == m_stamps.end() || *found != stamp)
                return false;
            at = static_cast<size_t>(found - m_stamps.begin());
            return true;
        }
        const auto found = std::lower_bound(
            m_order.begin(), m_order.end(), stamp,
            [this](uint32_t index, uint64_t wanted) { return m_stamps[index] < wanted; });
        if (found == m_order.end() || m_stamps[*found] != stamp)
            return false;
        at = *found;
        return true;
    }

private:
    std::vector<uint64_t> m_stamps;
    std::vector<uint32_t> m_order;
};

void fillGroup(const blockhqtcp::SignalGroupMap& group, IndicatorSeries& series,
               const StampIndex& index, size_t count)
{
    const blockhqtcp::SignalGroup& signalGroup = group.signalgroup();
    for (const auto& line : signalGroup.lines()) {
        std::string name = Convert::utf8_2_gbk(line.name());
        if (static_cast<size_t>(line.data_size()) != count) {
            FEEDSTORE_DEBUG("util::parseIndicatorsData",
                            "线数量与指标线中线条值数组的大小不一致!!! [%d]+[%s]", series.indexName,
                            name.c_str());
            continue;
        }
        for (size_t k = 0; k < count; ++k)
            series.points[k].values.push_back({name, line.data(static_cast<int>(k))});
        series.lineStyles.push_back({std::move(name), line.color(), line.isshowtitle(),
                                     line.type(), line.draw(), line.width()});
    }
    for (const auto& [key, signal] : signalGroup.signals()) {
        // Keys beyond YYYYMMDDHHMM would wrap when multiplied: no record has such a stamp.
        if (key > UINT64_MAX / 100000ULL)
            continue;
        const uint64_t stamp = key * 100000ULL;
        size_t at = 0;
        if (!index.find(stamp, at) || at >= count)
            continue;
        series.points[at].signal = readSignalSet(signal);
        series.points[at].time = stamp;
    }
}

template <typename Record>
void parseSeries(const SignalGroupList& groups, const std::vector<Record>& records,
                 IndicatorSeriesMap& out, bool parallel)
{
    if (groups.empty())
        return;
    std::vector<uint64_t> stamps;
    stamps.reserve(records.size());
    for (const Record& record : records)
        stamps.push_back(record.time);
    const StampIndex index(std::move(stamps));
    const size_t count = records.size();

    // Entries are made before the parallel part, which then never changes the map; every
    // indicator is one work item, so two groups of one IndexName never meet on two threads.
    std::map<int32_t, std::vector<int>> byName;
    for (int i = 0; i < groups.size(); ++i)
        byName[static_cast<int32_t>(groups.Get(i).indexname())].push_back(i);
    std::vector<std::pair<IndicatorSeries*, const std::vector<int>*>> items;
    items.reserve(byName.size());
    for (const auto& [name, members] : byName) {
        IndicatorSeries& series = out[name];
        series = IndicatorSeries{};
        series.indexName = name;
        items.emplace_back(&series, &members);
    }
    const int itemCount = static_cast<int>(items.size());
    // Two threads: on the build machine more of them cost more than they gain (docs/blockhqtcp.md).
#pragma omp parallel for schedule(static) num_threads(2) if (parallel && itemCount > 1)
    for (int i = 0; i < itemCount; ++i) {
        IndicatorSeries& series = *items[static_cast<size_t>(i)].first;
        series.points.assign(count, IndicatorPoint{});
        for (int member : *items[static_cast<size_t>(i)].second)
            fillGroup(groups.Get(member), series, index, count);
    }
}

} // namespace

void parseIndicatorsData(const SignalGroupList& groups, const std::vector<common::KlineBar>& records,
                         IndicatorSeriesMap& out, bool parallel)
{
    parseSeries(groups, records, out, parallel);
}

void parseIndicatorsData(const SignalGroupList& groups,
                         const std::vector<common::TimeShareData>& records,
                         IndicatorSeriesMap& out, bool parallel)
{
    parseSeries(groups, records, out, parallel);
}

void parseRealTimeIndicatorsData(const SignalGroupList& groups, IndicatorPointMap& out,
                                 uint64_t newestStamp)
{
    for (const auto& group : groups) {
        const int32_t name = static_cast<int32_t>(group.indexname());
        IndicatorPoint& point = out[name];
        const blockhqtcp::SignalGroup& signalGroup = group.signalgroup();
        for (const auto& line : signalGroup.lines()) {
            std::string lineName = Convert::utf8_2_gbk(line.name());
            if (line.data_size() == 0) {
                FEEDSTORE_DEBUG("util::parseRealTimeIndicatorsData", "线数量为空 [%d]+[%s]", name,
                                lineName.c_str());
                continue;
            }
            point.values.push_back({std::move(lineName), line.data(line.data_size() - 1)});
        }
        if (newestStamp % 100000ULL != 0)
            continue;
        const auto found = signalGroup.signals().find(newestStamp / 100000ULL);
        if (found != signalGroup.signals().end()) {
            point.signal = readSignalSet(found->second);
            point.time = newestStamp;
        }
    }
}

} // namespace feedstore::block
