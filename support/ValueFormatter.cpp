/*
 * Turns numbers into short display texts in a caller's buffer, with a leading sign column,
 * optional large-number units and a percent mark. FormatDoubleText and the integer and value
 * variants fill a ValueFormatter and run it through runFormatter, which loads the unit texts
 * before Format reads them. FormatPriceText takes its own path and prints no units. Both paths
 * write through TextOut, which cuts text at kValueTextSize, so the caller's buffer must have at
 * least that many bytes.
 */
#include "util/ValueFormatter.h"

#include "util/StringTableCfg.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The unit suffixes shared by all formatting calls, held once in unitTexts() and filled by
// LoadUnitTexts.
struct UnitTexts {
    bool loaded = false;
    std::string wan;    // 万 (1e4)
    std::string yi;     // 亿 (1e8)
    std::string wanYi;  // 万亿 (1e12)
    std::string qian;   // 千, loaded beside the others
    std::string qianYi; // 千亿
};

UnitTexts& unitTexts()
{
    static UnitTexts texts;
    return texts;
}

// The writer of one formatting call: appends to the caller's buffer, never past its end.
class TextOut {
public:
    explicit TextOut(char* buffer) : m_buffer(buffer) { m_buffer[0] = '\0'; }
    void put(const char* text) { put(text, std::strlen(text)); }
    void put(const char* text, size_t n)
    {
        // One byte stays reserved for the terminator. Text that does not fit is cut without a
        // report, and the buffer remains a terminated string after each put.
        const size_t room = kValueTextSize - 1 - m_length;
        if (n > room)
            n = room;
        std::memcpy(m_buffer + m_length, text, n);
        m_length += n;
        m_buffer[m_length] = '\0';
    }
    void put(const std::string& text) { put(text.data(), text.size()); }
    void putChar(char c)
    {
        put(&c, 1);
    }
    void putDecimal(double value, int decimals)
    {
        char text[kValueTextSize];
        // Precision is held to 0..20 and the magnitude to 1e40, which bounds the number of digits
        // that can be produced.
        const int precision = decimals < 0 ? 0 : (decimals > 20 ? 20 : decimals);
        if (std::fabs(value) >= 1e40)
            value = value < 0 ? -1e40 : 1e40;
        // The digits printf's "%.*f" gives (correctly rounded), without its format parsing.
        const auto result =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
        if (result.ec == std::errc()) {
            put(text, static_cast<size_t>(result.ptr - text));
        } else {
            // Reached when to_chars reports that the digits do not fit; snprintf cuts them and
            // still terminates the text.
            std::snprintf(text, sizeof text, "%.*f", precision, value);
            put(text);
        }
    }
    void putInteger(long long value)
    {
        char text[kValueTextSize];
        const auto result = std::to_chars(text, text + sizeof text, value);
        put(text, static_cast<size_t>(result.ptr - text));
    }
    void putPadded(long long value, int width)
    {
        char text[kValueTextSize];
        // Zero-pads to the width, so 42 at width 6 gives "000042". A minus sign counts towards the
        // width, and widths above 40 are held to 40.
        std::snprintf(text, sizeof text, "%0*lld", width > 40 ? 40 : width, value);
        put(text);
    }

private:
    char* m_buffer;
    size_t m_length = 0;
};

// Converting a double outside the range of long long is undefined, so values are held just inside
// the limit of about 9.22e18. Otherwise the fraction is dropped towards zero.
long long truncated(double d)
{
    if (d >= 9.2e18)
        return 9200000000000000000LL;
    if (d <= -9.2e18)
        return -9200000000000000000LL;
    return static_cast<long long>(d);
}

// Prints d scaled by the flags: integerForm prints truncated whole numbers.
void printScaled(TextOut& out, double d, const ValueFormatter& f, bool integerForm)
{
    auto print = [&](double v) {
        if (integerForm)
            out.putInteger(truncated(v));
        else
            out.putDecimal(v, f.decimals);
    };
    const UnitTexts& units = unitTexts();
    if (f.flags & FORMAT_UNIT_AUTO) {
        const struct {
            double threshold;
            long long exact;
            const std::string* text;
        } steps[] = {{1e12, 1000000000000LL, &units.wanYi},
                     {1e8, 100000000LL, &units.yi},
                     {1e4, 10000LL, &units.wan}};
        // The steps run from the largest unit down and the first that fits wins, so their order
        // matters. With two decimals, 123456789 skips the first step and prints 1.23 with the yi
        // text.
        for (const auto& s : steps) {
            if (d < s.threshold)
                continue;
            // A nonzero exactValue can veto a unit that d alone would reach: with d at 1e8 but an
            // exactValue of 99999999, the yi step is passed over and the wan step prints 10000.
            if (f.exactValue != 0 && f.exactValue < s.exact)
                continue;
            print(d / s.threshold);
            out.put(*s.text);
            return;
        }
        // Below the smallest unit a positive number is rounded to a whole one whatever the
        // decimals, so 9999.6 prints 10000. Negative numbers reach no threshold and arrive here
        // unscaled, keeping their decimals.
        if (d > 0)
            out.putInteger(truncated(d + 0.5));
        else
            print(d);
        return;
    }
    if (f.flags & FORMAT_UNIT_YI) {
        if (d >= 1e8) {
            print(d / 1e8);
            out.put(units.yi);
        } else {
            // The small addition lifts values lying just under a whole number before truncation:
            // with no decimals, 2.999995 prints 3 instead of 2.
            print(d + 0.00001);
        }
        return;
    }
    if (f.flags & FORMAT_UNIT_WAN) {
        if (d >= 1e4) {
            print(d / 1e4);
            out.put(units.wan);
        } else {
            print(d);
        }
        return;
    }
    print(d);
}

bool runFormatter(ValueFormatter& f)
{
    LoadUnitTexts();
    if (f.divisor == 0)
        f.divisor = 1;
    return f.Format();
}

} // namespace

void LoadUnitTexts()
{
    UnitTexts& units = unitTexts();
    if (units.loaded)
        return;
    StringTableCfg& table = GetStringTableCfg();
    // Loaded once; but a call that comes before the configuration store is there does not
    // leave the units empty for the rest of the session: it tries again next time.
    if (!table.section())
        return;
    units.qian = table.GetString(10012, "system", "");
    units.wan = table.GetString(10013, "system", "");
    units.yi = table.GetString(10014, "system", "");
    // The two compound units are joined from texts already read, so they must follow the three
    // look-ups.
    units.wanYi = units.wan + units.yi;
    units.qianYi = units.qian + units.yi;
    units.loaded = true;
}

// Writes value divided by divisor, preceded by one column holding a space or sign. Returns false
// only when there is no output buffer.
bool ValueFormatter::Format()
{
    if (!output)
        return false;
    TextOut out(output);
    const double x = value;
    const double d = x / static_cast<double>(divisor == 0 ? 1 : divisor);
    // Negative zero compares equal to zero, so only its sign bit tells it apart. It prints the
    // dash before any zero flag is looked at.
    if (x == 0 && std::signbit(x)) {
        out.put(" -");
        return true;
    }
    // Several zero flags may be set together; this order decides which one wins, with blank first
    // and a plain 0 when none applies.
    if (std::fabs(x) < 0.000001) {
        if (flags & FORMAT_ZERO_BLANK) {
            out.put(" ");
        } else if (flags & FORMAT_ZERO_DECIMALS) {
            out.put(" ");
            out.putDecimal(0, decimals);
            // AppendPercent writes past TextOut's back, leaving its length stale, so nothing may
            // be put through out afterwards.
            AppendPercent();
        } else if (flags & FORMAT_ZERO_DASH) {
            out.put(" -");
        } else if (flags & FORMAT_PERCENT) {
            out.put(" ");
            out.putDecimal(0, decimals);
            out.put("%");
        } else {
            out.put(" 0");
        }
        return true;
    }
    // The sign compares the undivided, truncated value with base, so it marks a rise or fall
    // against a reference: 12 against base 10 gets a plus if that flag is set, while 10.9
    // truncates to 10 and gets none.
    const long long integerPart = truncated(x);
    char sign = ' ';
    if (integerPart > base && (flags & FORMAT_SIGN_PLUS))
        sign = '+';
    else if (integerPart < base && (flags & FORMAT_SIGN_MINUS))
        sign = '-';
    out.putChar(sign);
    // Negative decimals mean a zero-padded whole number of that width, with no unit scaling; zero
    // decimals mean truncated whole numbers.
    if (decimals < 0)
        out.putPadded(truncated(d), -decimals);
    else
        printScaled(out, d, *this, decimals == 0);
    AppendPercent();
    return true;
}

void ValueFormatter::AppendPercent()
{
    if (!(flags & FORMAT_PERCENT) || !output)
        return;
    const size_t length = std::strlen(output);
    // Both the mark and its terminator must fit; in a full buffer the mark is left out.
    if (length + 1 < static_cast<size_t>(kValueTextSize)) {
        output[length] = '%';
        output[length + 1] = '\0';
    }
}

bool FormatDoubleText(double value, int decimals, char* output)
{
    // Large amounts override the caller's decimals: above 1e11 one decimal is kept, and from 1e14
    // none. So 5e13 prints 50.0 and 1e14 prints 100, both with the wanYi text.
    if (value > 1e11)
        decimals = value / 1e11 < 1000 ? 1 : 0;
    ValueFormatter f;
    f.value = value;
    f.decimals = static_cast<int16_t>(decimals);
    f.flags = FORMAT_ZERO_DASH | FORMAT_UNIT_AUTO;
    f.output = output;
    return runFormatter(f);
}

namespace {
bool formatNumber(double value, int base, int64_t divisor, short decimals, char* output,
                  short flags, int64_t exact)
{
    ValueFormatter f;
    f.value = value;
    f.base = base;
    f.divisor = divisor;
    f.decimals = decimals;
    f.flags = static_cast<uint16_t>(flags);
    f.exactValue = exact;
    f.output = output;
    return runFormatter(f);
}
} // namespace

bool FormatIntText(unsigned value, int base, int64_t divisor, short decimals, char* output,
                   short flags, int64_t exact)
{
    return formatNumber(static_cast<double>(value), base, divisor, decimals, output, flags, exact);
}

bool FormatValueText(double value, int base, int64_t divisor, short decimals, char* output,
                     short flags, int64_t exact)
{
    return formatNumber(value, base, divisor, decimals, output, flags, exact);
}

bool FormatInt64Text(uint64_t value, int base, int64_t divisor, short decimals, char* output,
                     short flags, int64_t exact)
{
    // A double holds whole numbers exactly only up to 2^53; larger ones may be rounded here.
    return formatNumber(static_cast<double>(value), base, divisor, decimals, output, flags, exact);
}

bool FormatPriceText(int value, int base, int64_t divisor, short decimals, char* output, int flags)
{
    if (!output)
        return false;
    LoadUnitTexts();
    if (decimals > 10)
        decimals = 2;
    if (divisor == 0)
        divisor = 1;
    TextOut out(output);
    auto percent = [&] {
        if (flags & FORMAT_PERCENT)
            out.put("%");
    };
    // A zero value or negative divisor gets a placeholder. Unlike Format, the default here is the
    // dash, and the percent mark follows only the form with decimals.
    if (value == 0 || divisor < 0) {
        if (flags & FORMAT_ZERO_BLANK) {
            out.put(" ");
        } else if (!(flags & FORMAT_ZERO_DECIMALS)) {
            out.put(" -");
        } else {
            out.put(" ");
            out.putDecimal(0.000001, decimals);
            percent();
        }
        return true;
    }
    char sign = ' ';
    if (value > base && (flags & FORMAT_SIGN_PLUS))
        sign = '+';
    else if (value < base && (flags & FORMAT_SIGN_MINUS))
        sign = '-';
    if (decimals < 0) {
        out.putChar(sign);
        // Integer division drops the remainder before padding: 12345 by 100 at width 6 gives
        // "000123".
        out.putPadded(static_cast<long long>(value) / divisor, -decimals);
    } else if (decimals > 0) {
        out.putChar(sign);
        out.putDecimal(static_cast<double>(value) / static_cast<double>(divisor), decimals);
    } else {
        const float quotient = static_cast<float>(value) / static_cast<float>(divisor);
        // Without decimals, a quotient of at most 0.001 in size is shown as a placeholder: 1 by
        // 10000 gives the dash, while 0.4 still prints 0.
        if (std::fabs(quotient) > 0.001f) {
            out.putChar(sign);
            out.putDecimal(quotient, 0);
        } else {
            out.put((flags & FORMAT_ZERO_BLANK) ? " " : " -");
        }
    }
    percent();
    return true;
}
