// The value a page or a script gives back: empty, a truth value, an integer, a double, a GBK
// text or an error code.
#pragma once

#include <cstdint>
#include <string>

namespace widgetry {

struct WebVariant {
    enum Kind { Empty, Bool, Integer, Double, Text, Error };
    Kind kind = Empty;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0.0;
    std::string text; // GBK
    long error = 0;

    static WebVariant OfBool(bool value);
    static WebVariant OfInteger(int64_t value);
    static WebVariant OfDouble(double value);
    static WebVariant OfText(const std::string& gbk);
    static WebVariant OfError(long code);
    bool operator==(const WebVariant& other) const;
};

} // namespace widgetry
