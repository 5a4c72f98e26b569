/*
 * Supplies the plug-in's processor switches, text helpers, code tables and tolerant comparison.
 * The only shared changeable state is the pair of atomic flags, which limit the register width
 * reported as usable; the other functions depend on their arguments and constant tables alone.
 * Period names become chart codes in one table, and a second one turns those codes into PERIOD
 * numbers, so a change to a code must be made in both.
 */
#include "Utilities.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "KernelSupport.h"

namespace formula {

namespace {
// Both flags start as true, so the processor alone decides until a caller forbids a width. They
// are atomic because one thread may switch them while another reads.
std::atomic<bool> g_widestAllowed{true};
std::atomic<bool> g_wideAllowed{true};
} // namespace

bool UseWidestRegisters()
{
    // The processor is asked once, on the first call, and the answer kept; the flag is read again
    // every time. Allowing the width therefore cannot turn it on where the instructions are
    // absent.
    static const bool present = __builtin_cpu_supports("avx512f");
    return present && g_widestAllowed.load(std::memory_order_relaxed);
}

void AllowWidestRegisters(bool allowed)
{
    // Relaxed order is enough for a lone switch, but it publishes no other data to the thread that
    // reads it.
    g_widestAllowed.store(allowed, std::memory_order_relaxed);
}

bool UseWideRegisters()
{
    // Both features are required, so a processor with AVX2 but no FMA reports false.
    static const bool present = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return present && g_wideAllowed.load(std::memory_order_relaxed);
}

void AllowWideRegisters(bool allowed)
{
    g_wideAllowed.store(allowed, std::memory_order_relaxed);
}

int SplitToStringArray(const std::string& text, const char* delimiters,
                       std::vector<std::string>* out)
{
    if (!out)
        return 0;
    out->clear();
    std::string piece;
    for (char ch : text) {
        // strchr also finds the terminating zero of the delimiter list, so a zero byte in the text
        // would act as a delimiter without the explicit test. With null delimiters the whole text
        // is one piece.
        if (delimiters && ch != '\0' && std::strchr(delimiters, ch)) {
            if (!piece.empty())
                out->push_back(piece);
            piece.clear();
        } else {
            piece += ch;
        }
    }
    if (!piece.empty())
        out->push_back(piece);
    return static_cast<int>(out->size());
}

std::string MakeFormulaKey(const std::string& name, int kind)
{
    return name + "-" + std::to_string(kind);
}

int ConvertLineStyle(int style)
{
    // Each pair is input bit, drawing bit. Style 0x3 matches the first two pairs and gives
    // 0x200000 | 0x20000 = 0x220000; input bits not listed are dropped.
    static const int kMap[][2] = {
        {0x1, 0x200000}, {0x2, 0x20000}, {0x4, 0x10000},   {0x10, 0x1},     {0x20, 0x2},
        {0x40, 0x4},     {0x80, 0x8},    {0x100, 0x80000}, {0x200, 0x10},   {0x400, 0x20},
        {0x800, 0x40},   {0x1000, 0x40}, {0x2000, 0x100},  {0x8000, 0x400}, {0x10000, 0x800},
    };
    int result = 0;
    for (const auto& entry : kMap)
        if (style & entry[0])
            result |= entry[1];
    return result;
}

// Accepts the codes PeriodCodeFromName returns: "WEEK" is 128 and gives 6, while the -1 of an
// unknown name gives 9.
unsigned short PeriodNumberFromCode(short code)
{
    switch (code) {
    case 192:
        return 0;
    case 48:
        return 1;
    case 64:
        return 2;
    case 80:
        return 3;
    case 96:
        return 4;
    case 128:
        return 6;
    case 144:
        return 7;
    case 176:
        return 8;
    case -1:
        return 9;
    case 208:
        return 10;
    case 224:
        return 11;
    case 0:
        return 12;
    // "DAY", code 16, has no case of its own and gets its 5 here, as does any code not listed.
    default:
        return 5;
    }
}

std::string TrimNumberText(const std::string& text)
{
    // Without a point the zeros are significant: "100" must not become "1". With one, "12.500"
    // becomes "12.5" and "3.000" becomes "3".
    if (text.find('.') == std::string::npos)
        return text;
    std::string result = text;
    while (result.size() > 1 && result.back() == '0')
        result.pop_back();
    if (result.size() > 1 && result.back() == '.')
        result.pop_back();
    return result;
}

// Values closer than the tolerance count as equal: for 1.0000005 and 1, modes 1, 3 and 4 give 1
// and mode 2 gives 0. A NaN fails every comparison, so even mode 5 gives 0.
int CompareWithTolerance(double a, double b, int mode)
{
    const double tolerance = 1e-6;
    switch (mode) {
    case 0:
        return b - a > tolerance;
    case 1:
        return a - b < tolerance;
    case 2:
        return a - b > tolerance;
    case 3:
        return a - b > -tolerance;
    case 4:
        return std::fabs(a - b) < tolerance;
    case 5:
        return std::fabs(a - b) >= tolerance;
    default:
        return 0;
    }
}

// Names must match exactly, case included. Callers have to test for -1 and not for 0, because 0 is
// the valid code of "MINUTE0".
short PeriodCodeFromName(const std::string& name)
{
    static const struct {
        const char* name;
        short code;
    } kPeriods[] = {{"DAY", 16},        {"MINUTE0", 0},   {"WEEK", 128},    {"MINUTE1", 192},
                    {"MINUTE5", 48},    {"MINUTE15", 64}, {"MINUTE30", 80}, {"MINUTE60", 96},
                    {"MINUTE120", 176}, {"MONTH", 144},   {"SEASON", 208},  {"YEAR", 224}};
    for (const auto& period : kPeriods)
        if (name == period.name)
            return period.code;
    return -1;
}

} // namespace formula
