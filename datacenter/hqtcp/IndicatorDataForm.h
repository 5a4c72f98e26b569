// The indicator series and points in the form the data centre's callbacks carry today
// (common::IndicatorData: lines and signals by indicator name).
#pragma once

#include "datacenter/QuoteRecords.h"
#include "hqtcp/IndicatorRecords.h"

namespace feedstore {

// Signal kinds of common::IndicatorSignal, in the order of a SignalSet's lists.
enum IndicatorSignalKind : int {
    SignalKind_Text = 1,
    SignalKind_Icon = 2,
    SignalKind_Line = 3,
    SignalKind_Stick = 4,
    SignalKind_Background = 5,
    SignalKind_CandleColor = 6,
};

// The indicator's name as the schema spells it ("IndexName_BS"), or its number as text.
std::string indicatorNameText(int32_t indexName);

// Each series becomes a group: one line per line style with one value per record, and one
// signal per signal item placed on a record (texts carry their content, the others their colour).
common::IndicatorData toIndicatorData(const IndicatorSeriesMap& series);
// Each point becomes a group of one-value lines and the signal of the pushed record.
common::IndicatorData toIndicatorData(const IndicatorPointMap& points);

} // namespace feedstore
