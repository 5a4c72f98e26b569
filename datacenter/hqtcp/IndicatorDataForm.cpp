// Indicator series and points into common::IndicatorData.
#include "hqtcp/IndicatorDataForm.h"

#include "indicators.pb.h"

namespace feedstore {

// Regroups parsed indicators by name text into plain lines and one flat list of signals. A series
// gives lines with a value per record, a point gives lines holding a single value. Both
// conversions take their group key from the same name lookup and pass their signals through the
// same helper, so the two results use the same keys, signal kinds and texts.
std::string indicatorNameText(int32_t indexName)
{
    // The check comes first because protobuf gives an empty name for an undefined number, and such
    // indicators would then share one group.
    if (hqtcp::IndexName_IsValid(indexName))
        return hqtcp::IndexName_Name(static_cast<hqtcp::IndexName>(indexName));
    return std::to_string(indexName);
}

namespace {

// Entries are added kind by kind, all with the record's time; an empty set adds nothing.
void appendSignals(const SignalSet& set, uint64_t time, std::vector<common::IndicatorSignal>& out)
{
    for (const auto& text : set.texts)
        out.push_back({time, SignalKind_Text, text.content});
    // An icon carries its type number as decimal text, not a colour.
    for (size_t k = 0; k < set.icons.size(); ++k)
        out.push_back({time, SignalKind_Icon, std::to_string(set.icons[k].type)});
    for (const auto& line : set.lines)
        out.push_back({time, SignalKind_Line, line.color});
    for (const auto& stick : set.sticks)
        out.push_back({time, SignalKind_Stick, stick.color});
    for (const auto& background : set.backgrounds)
        out.push_back({time, SignalKind_Background, background.color});
    for (const auto& color : set.candleColors)
        out.push_back({time, SignalKind_CandleColor, color.color});
}

} // namespace

common::IndicatorData toIndicatorData(const IndicatorSeriesMap& series)
{
    common::IndicatorData data;
    for (const auto& [name, one] : series) {
        common::IndicatorGroup& group = data[indicatorNameText(name)];
        group.lines.resize(one.lineStyles.size());
        for (size_t line = 0; line < one.lineStyles.size(); ++line) {
            group.lines[line].name = one.lineStyles[line].name;
            group.lines[line].attributes = static_cast<int>(one.lineStyles[line].type);
            group.lines[line].values.reserve(one.points.size());
        }
        for (const IndicatorPoint& point : one.points) {
            // Value k of a point belongs to line style k. Values beyond the last style are
            // dropped, and a point with fewer values leaves the later lines shorter.
            for (size_t line = 0; line < point.values.size() && line < group.lines.size(); ++line)
                group.lines[line].values.push_back(point.values[line].value);
            // The parser sets a point's time only when it places a signal there, so 0 means there
            // is none to add.
            if (point.time != 0)
                appendSignals(point.signal, point.time, group.signals);
        }
    }
    return data;
}

common::IndicatorData toIndicatorData(const IndicatorPointMap& points)
{
    common::IndicatorData data;
    for (const auto& [name, point] : points) {
        common::IndicatorGroup& group = data[indicatorNameText(name)];
        // A point holds no line styles, so the attributes are 0.
        for (const IndicatorValue& value : point.values)
            group.lines.push_back({value.name, {value.value}, 0});
        if (point.time != 0)
            appendSignals(point.signal, point.time, group.signals);
    }
    return data;
}

} // namespace feedstore
