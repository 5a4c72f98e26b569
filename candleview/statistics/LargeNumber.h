// Volumes and amounts of the statistics windows as short texts: 万, 亿 and 千亿 units, two
// decimals unless they read as zero, the integer part grouped by threes.
#pragma once

#include <string>

namespace candleview {

struct LargeNumberUnits {
    std::string tenThousand = "万", hundredMillion = "亿", thousand = "千";
};

// The units of the configuration's text table (section "system": 10013, 10014, 10012).
LargeNumberUnits ConfiguredLargeNumberUnits();

// 987654.32 -> "98.77万", 4321.00 -> "4,321", 1.2e11 -> "1.20千亿"; a value that is no number "-".
std::string FormatLargeNumber(double value, const LargeNumberUnits& units = LargeNumberUnits());

} // namespace candleview
