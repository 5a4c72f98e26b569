// Text rules shared by records and rows: GBK-aware case-insensitive name matching, the
// C-library style number reading of value texts, and the number forms written to the wire.
#pragma once

#include <cstdint>
#include <string>

namespace trading {

// Compares two GBK texts ignoring the case of ASCII letters; the trail byte of a double-byte
// character is compared exactly (trail bytes can fall in the ASCII letter range).
bool equalsIgnoreCase(const char* left, const char* right);
bool equalsIgnoreCase(const std::string& left, const char* right);

// Leading blanks skipped, optional sign, stops at the first character that is not part of
// the number; 0 when there is no leading number. 32-bit reads saturate like atoi.
int readInt32(const std::string& text);
int64_t readInt64(const std::string& text);
long readLong(const std::string& text);
double readDouble(const std::string& text);

std::string formatInt32(int value);                  // "%d"
std::string formatInt64(int64_t value);              // "%I64d"
std::string formatFixed(double value, int decimals); // "%.Nf"; "%f" and "%lf" are 6
// Order prices: "%.4f" of the value plus 0.00001, so 2.00005 (held just below its decimal
// value in binary) is written 2.0001.
std::string formatOrderPrice(double value);

inline const char* orEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace trading
