/*
 * Turns a volume or amount into a short text with a unit. FormatLargeNumber scales the value,
 * prints two decimals and groups the integer digits, while ConfiguredLargeNumberUnits reads the
 * unit names from the text table, with built-in names for empty entries. The two meet only in
 * LargeNumberUnits, which the caller passes in.
 */
#include "LargeNumber.h"

#include <cmath>
#include <cstdio>

#include "util/StringTableCfg.h"

namespace candleview {

namespace {
std::string SystemText(int id, const char* fallback)
{
    std::string text = GetStringTableCfg().GetString(id, "system", fallback);
    return text.empty() ? std::string(fallback) : text;
}
} // namespace

LargeNumberUnits ConfiguredLargeNumberUnits()
{
    LargeNumberUnits units;
    units.tenThousand = SystemText(10013, "万");
    units.hundredMillion = SystemText(10014, "亿");
    units.thousand = SystemText(10012, "千");
    return units;
}

std::string FormatLargeNumber(double value, const LargeNumberUnits& units)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e30)
        return "-";
    std::string unit;
    // The lowest limit lies under 10000 so that rounding cannot print 10,000 without a unit:
    // 9999.5 becomes 0.99995, prints as 1.00 and ends as 1万.
    if (value > 99999999999.0) {
        value /= 1e11;
        unit = units.thousand + units.hundredMillion;
    } else if (value > 99999999.0) {
        value /= 1e8;
        unit = units.hundredMillion;
    } else if (value > 9999.0) {
        value /= 10000.0;
        unit = units.tenThousand;
    }
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.2f", value);
    std::string text = printed;
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point);
    if (fraction == ".00")
        fraction.clear();
    const size_t digitsStart = !whole.empty() && whole[0] == '-' ? 1 : 0;
    // A comma before every group of three digits counted from the right.
    std::string grouped = whole.substr(0, digitsStart);
    const size_t digits = whole.size() - digitsStart;
    for (size_t i = 0; i < digits; ++i) {
        // digits - i is the number of digits still to come: in 4321 three remain at i = 1, giving
        // 4,321.
        if (i > 0 && (digits - i) % 3 == 0)
            grouped += ',';
        grouped += whole[digitsStart + i];
    }
    grouped += fraction;
    grouped += unit;
    return grouped;
}

} // namespace candleview
