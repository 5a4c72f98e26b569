// Texts of the reference panels built from outside formats: a string-table text used as the
// format of one number only when it is that and nothing else.
#pragma once

#include <string>

namespace quoteboard::panels {

// Whether `format` holds exactly one floating conversion (%f, %e, %g, %a, with flags, width
// and precision digits) and no other ("%%" is a percent sign).
bool HasOneFloatingConversion(const std::string& format);
// `format` applied to `value` when it passes the test above, else `fallback` (logged).
std::string FormatOneNumber(const std::string& format, const char* fallback, double value);

} // namespace quoteboard::panels
