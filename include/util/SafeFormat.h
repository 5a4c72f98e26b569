// printf-style texts filled without handing the text to printf. Texts that users can edit
// (string-table overrides, language overrides) carry conversions such as "%d" or "%.1f%%";
// passing them as a format would let a broken or hostile text read arbitrary arguments.
// SafeFormat reads the conversions itself and takes the values from a typed list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace util {

using FormatArgument = std::variant<long long, double, std::string>;

// Conversions d i u x X o c s f F e E g G with flags, width and precision, and "%%". Each
// conversion takes the next value and prints it in the conversion's form (a number given to
// "%s" prints as text, a text given to "%d" prints as its number). Conversions without a value
// left, "%n", "*" widths and unknown letters are copied as they stand.
std::string SafeFormat(const std::string& format, std::initializer_list<FormatArgument> values);

} // namespace util
