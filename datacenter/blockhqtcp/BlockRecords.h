// Records of the sector quote server turned into the data centre's quote records: bars, trend
// points, deal ticks, sector table records and the indicator maps of the cloud indicators.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "block.pb.h"
#include "datacenter/IndicatorRecords.h"
#include "datacenter/QuoteRecords.h"

namespace feedstore::block {

using SignalGroupList = google::protobuf::RepeatedPtrField<blockhqtcp::SignalGroupMap>;
using CodeLookup = std::function<bool(const std::string& text, common::CodeID& code)>;

// Date x 1000000000 + Time (HHMM) x 100000: the 17-digit stamp YYYYMMDDHHMMSSmmm.
constexpr uint64_t recordStamp(uint32_t date, uint32_t time)
{
    return uint64_t{date} * 1000000000ULL + uint64_t{time} * 100000ULL;
}

// Bars of the plain K-line reply: prices float x 1000 in single precision, amount unscaled.
common::KlineBar toPlainKlineBar(const blockhqtcp::KlineRecord& record);
// Bars of the indicator replies and pushes: prices widened, then x 1000; amount x 10000.
common::KlineBar toIndicatorKlineBar(const blockhqtcp::KlineRecord& record);
common::TimeShareData toTimeShare(const blockhqtcp::TrendRecord& record);
common::DealTick toDealTick(const blockhqtcp::TickRecord& record);
// One sector record; codes the lookup does not know leave their identity empty.
common::TableQuote toTableQuote(const blockhqtcp::PKRecord& record, const CodeLookup& lookup);
// One constituent of a sector: its identity, latest price (x 1000 in single precision), change
// ratio and turnover ratio; the rest of the record stays empty.
common::TableQuote toTableQuote(const blockhqtcp::ConstituentStockRecord& record,
                                const CodeLookup& lookup);

// History replies: one point per record, signals placed on the record of their stamp. The
// indicators are filled in parallel, one indicator per work item; groups that share an
// IndexName are merged in reply order by the same work item.
void parseIndicatorsData(const SignalGroupList& groups, const std::vector<common::KlineBar>& records,
                         IndicatorSeriesMap& out, bool parallel = true);
void parseIndicatorsData(const SignalGroupList& groups,
                         const std::vector<common::TimeShareData>& records,
                         IndicatorSeriesMap& out, bool parallel = true);
// Pushes: the last value of each line and the signal of the newest record's stamp.
void parseRealTimeIndicatorsData(const SignalGroupList& groups, IndicatorPointMap& out,
                                 uint64_t newestStamp);

} // namespace feedstore::block
