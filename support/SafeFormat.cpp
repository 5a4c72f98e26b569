/*
 * Formats text in the manner of printf, but with typed arguments. SafeFormat rebuilds each
 * conversion from checked characters, picks the length modifier itself and converts the argument
 * to the matching type, so a mismatch between format and argument becomes a conversion instead of
 * undefined behaviour. Arguments are used from left to right.
 */
#include "util/SafeFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace util {
namespace {

long long asInteger(const FormatArgument& v)
{
    if (auto p = std::get_if<long long>(&v))
        return *p;
    // Truncates towards zero: 2.9 becomes 2. Text gives its leading number, so "12abc" is 12 and
    // "abc" is 0.
    if (auto p = std::get_if<double>(&v))
        return static_cast<long long>(*p);
    return std::strtoll(std::get<std::string>(v).c_str(), nullptr, 10);
}

double asDouble(const FormatArgument& v)
{
    if (auto p = std::get_if<double>(&v))
        return *p;
    if (auto p = std::get_if<long long>(&v))
        return static_cast<double>(*p);
    return std::strtod(std::get<std::string>(v).c_str(), nullptr);
}

std::string asText(const FormatArgument& v)
{
    if (auto p = std::get_if<std::string>(&v))
        return *p;
    char buffer[64];
    if (auto p = std::get_if<long long>(&v))
        std::snprintf(buffer, sizeof buffer, "%lld", *p);
    else
        std::snprintf(buffer, sizeof buffer, "%g", std::get<double>(v));
    return buffer;
}

} // namespace

std::string SafeFormat(const std::string& format, std::initializer_list<FormatArgument> values)
{
    const std::vector<FormatArgument> args(values);
    size_t next = 0;
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion, parsed by us; the pieces we pass
        // on to snprintf are rebuilt from checked characters only.
        size_t j = i + 1;
        std::string spec = "%";
        while (j < format.size() && std::strchr("-+ #0", format[j]))
            spec += format[j++];
        int digits = 0;
        // A width stops at three digits. In "%1234d" the 4 is then taken as the conversion, which
        // is unknown, so the text comes out unchanged. A "*" ends up the same way and takes no
        // argument.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && digits < 3) {
            spec += format[j++];
            ++digits;
        }
        if (j < format.size() && format[j] == '.') {
            spec += format[j++];
            digits = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && digits < 2) {
                spec += format[j++];
                ++digits;
            }
        }
        // Length letters are dropped, as each branch below adds the one that fits its value:
        // "%hd", "%ld" and "%d" all become "%lld".
        while (j < format.size() && std::strchr("hlLqjzt", format[j]))
            ++j;
        const char conversion = j < format.size() ? format[j] : '\0';
        // The conversion must be tested for zero first, because strchr also finds the terminator.
        const bool known = conversion && std::strchr("diuxXocsfFeEgG", conversion);
        // An unknown conversion, or one with no argument left, is copied as it stands and uses up
        // no argument.
        if (!known || next >= args.size()) {
            out.append(format, i, (j < format.size() ? j + 1 : j) - i);
            // When the format ends inside a conversion, j is its size, so i passes the end and the
            // loop stops.
            i = j + 1;
            continue;
        }
        const FormatArgument& value = args[next++];
        // snprintf cuts a longer result to 511 characters, for example one with a width of 999.
        char buffer[512];
        if (std::strchr("di", conversion)) {
            spec += "lld";
            std::snprintf(buffer, sizeof buffer, spec.c_str(), asInteger(value));
        } else if (std::strchr("uxXo", conversion)) {
            // The value is passed as 64 bits, so -1 with "%x" prints sixteen f's.
            spec += "ll";
            spec += conversion;
            std::snprintf(buffer, sizeof buffer, spec.c_str(),
                          static_cast<unsigned long long>(asInteger(value)));
        } else if (conversion == 'c') {
            spec += 'c';
            std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<int>(asInteger(value)));
        } else if (conversion == 's') {
            spec += 's';
            const std::string text = asText(value);
            std::snprintf(buffer, sizeof buffer, spec.c_str(), text.c_str());
            // A plain "%s" too long for the buffer is added whole; with flags, width or precision
            // the cut stays.
            if (text.size() >= sizeof buffer && spec == "%s") {
                out += text;
                i = j + 1;
                continue;
            }
        } else {
            spec += conversion;
            std::snprintf(buffer, sizeof buffer, spec.c_str(), asDouble(value));
        }
        out += buffer;
        i = j + 1;
    }
    return out;
}

} // namespace util
