// Small helpers of the charts: the special-indicator lookups by name and id, the market text of
// a security key and an exact double-to-integer comparison. The tables themselves live in
// SpecialIndicators (one definition for every chart); the security key is the support
// library's CodeIdToCodeMarket ("600000.SH").
#pragma once

#include <string>

#include "util/CodeText.h"

// The id of a special indicator (1 to 18), 0 for any other name (byte-wise, case-sensitive).
int GetSpecialIndicatorId(const std::string& name);
// The strategy indicator's name (id 6), "" when the table lacks it.
std::string GetStrategyIndicatorName();
// "SH", "SZ", "CSI", "BJ", "BK", "EX", "OTHER" for 0 to 6, "" for any other number.
std::string GetMarketText(int market);
// Exact comparison; NaN is equal to nothing.
bool IsEqualToInt(const double& value, int n);
