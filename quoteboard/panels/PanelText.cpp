// One-number formats from the string table: checked before they reach snprintf, since a
// table text is outside input and a stray conversion would read arguments never passed.
#include "PanelText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "QuoteboardModule.h"
#include "journaler/MxLogger.h"

namespace quoteboard::panels {

// Goes from percent sign to percent sign and gives up at the first conversion that is not
// floating. "%.2f%%" passes; "%s", "%*f" (the star would read an argument of its own) and a text
// without any conversion do not.
bool HasOneFloatingConversion(const std::string& format)
{
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t at = i + 1;
        while (at < format.size() && std::strchr("-+ #0", format[at]) != nullptr)
            ++at;
        while (at < format.size() && std::isdigit(static_cast<unsigned char>(format[at])))
            ++at;
        if (at < format.size() && format[at] == '.') {
            ++at;
            while (at < format.size() && std::isdigit(static_cast<unsigned char>(format[at])))
                ++at;
        }
        // One l is accepted because printf gives %lf the meaning of %f. %Lf fails the letter test
        // below; it would expect a long double.
        if (at < format.size() && format[at] == 'l')
            ++at;
        if (at >= format.size() || std::strchr("fFeEgGaA", format[at]) == nullptr)
            return false;
        ++conversions;
        i = at;
    }
    return conversions == 1;
}

std::string FormatOneNumber(const std::string& format, const char* fallback, double value)
{
    const char* used = format.c_str();
    if (!HasOneFloatingConversion(format)) {
        MXLOG_ERROR(Logger(), "字符串表的格式不可用: %s", format.c_str());
        // The fallback is not tested, so the caller must pass a format of exactly one floating
        // number.
        used = fallback;
    }
    char text[256] = {};
    std::snprintf(text, sizeof text, used, value);
    return text;
}

} // namespace quoteboard::panels
