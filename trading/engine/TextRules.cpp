#include "engine/TextRules.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace trading {
namespace {

bool isLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

} // namespace

bool equalsIgnoreCase(const char* left, const char* right)
{
    const auto* a = reinterpret_cast<const unsigned char*>(orEmpty(left));
    const auto* b = reinterpret_cast<const unsigned char*>(orEmpty(right));
    while (*a && *b) {
        if (isLeadByte(*a) || isLeadByte(*b)) {
            if (*a != *b)
                return false;
            ++a, ++b;
            if (*a != *b)
                return false;
            if (!*a)
                return true;
            ++a, ++b;
            continue;
        }
        if (foldAscii(*a) != foldAscii(*b))
            return false;
        ++a, ++b;
    }
    return *a == *b;
}

bool equalsIgnoreCase(const std::string& left, const char* right)
{
    return equalsIgnoreCase(left.c_str(), right);
}

int readInt32(const std::string& text)
{
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int64_t readInt64(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

long readLong(const std::string& text)
{
    return readInt32(text);
}

double readDouble(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

std::string formatInt32(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string formatInt64(int64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return buffer;
}

std::string formatFixed(double value, int decimals)
{
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (length < 0)
        return {};
    if (static_cast<size_t>(length) < sizeof buffer)
        return buffer;
    std::string large(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(large.data(), large.size(), "%.*f", decimals, value);
    large.resize(static_cast<size_t>(length));
    return large;
}

std::string formatOrderPrice(double value)
{
    return formatFixed(value + 0.00001, 4);
}

} // namespace trading
