// Text forms of markets, code kinds and security ids ("600000.SH.stock").
#pragma once

#include "common/CodeID.h"

#include <string>

namespace util {

// 0 "SH", 1 "SZ", 2 "CSI", 3 "BJ", 4 "BK", 5 "EX", 6 "OTHER"; other numbers give "".
std::string marketTypeToString(int market);
// Upper-cased comparison with the texts above; anything else (also "") gives 6 (OTHER).
int marketTypeFromString(const std::string& text);
// 0 "stock", 1 "fund", 2 "index", 3 "bond", 4 "block"; other numbers give "".
std::string codeTypeToString(int kind);
// Lower-cased comparison with the texts above; anything else gives 0.
int codeTypeFromString(const std::string& text);

} // namespace util

// "600000.SH": the code key of the quote server and the code-property map.
std::string CodeIdToCodeMarket(const common::CodeID& id);
// "600000.SH.stock", for log lines.
std::string CodeIdToString(const common::CodeID& id);
// Three pieces set code, market and kind; two set code and market with kind 0; any other
// number of pieces returns false and leaves the id unchanged.
bool CodeIdFromString(const std::string& text, common::CodeID& out);
bool CodeIdFromString(common::CodeID& out, const std::string& text);
