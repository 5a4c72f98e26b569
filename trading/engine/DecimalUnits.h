// Prices and money in integer units of a decimal place, so that comparisons and step
// arithmetic never accumulate binary floating-point error: the step "0.29" at two decimals is
// exactly 29 units (0.29 * 100 truncated in double precision would be 28).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trading {

// The decimal text (optional blanks and sign, digits, optional point and digits) in units of
// 10^-decimals; digits beyond the scale are rounded half away from zero. Nothing for a text
// without digits. decimals lies in 0..9.
std::optional<int64_t> decimalTextToUnits(const std::string& text, int decimals);

// The double nearest in units of 10^-decimals (rounded, not truncated).
int64_t doubleToUnits(double value, int decimals);

// Units of 10^-decimals back to a double for interfaces that carry doubles.
double unitsToDouble(int64_t units, int decimals);

} // namespace trading
