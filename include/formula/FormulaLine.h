// Result records the formula calculator fills for charts. Empty values here are 2147483647.0,
// not the engine's largest double.
#pragma once

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>
#include <vector>

namespace formula {

inline constexpr double kChartEmptyValue = 2147483647.0;

// The records are laid out naturally aligned (64-bit), so every member can be read through a
// reference or a pointer; only the pen entry is packed, as it is the chart's colour entry byte
// for byte.

// Buffers one plug-in makes for the other are made and released by type through this pair,
// so the code that allocated a buffer is the code that frees it:
//   0  len zero-filled bytes (null when len <= 0)       released with array delete
//   3  one drawing extra, a copy of *len when len != 0   delete
//   4  len empty value cells (null when len < 1)         array delete, every cell's extra freed
//   5  an empty text                                     delete
//   6  a text, a copy of *len up to its first zero when len != 0 (else empty)   delete
// Any other type: null, and nothing to release. A cell count too large to allocate fails as
// null instead of wrapping its size.
inline void* AllocByType(intptr_t len, int type);
inline void FreeByType(void* p, int type);

// Drawing data of one result cell.
struct MxDrawDataOther {
    uint8_t kind = 0;
    uint8_t p1 = 0;
    uint8_t p2 = 0;
    uint8_t p3 = 0;
    double value = kChartEmptyValue;
    char text[100] = {};
};

// One value cell of a result line; owns its extra.
struct MxDrawData {
    double value = kChartEmptyValue;
    MxDrawDataOther* other = nullptr;

    MxDrawData() = default;
    MxDrawData(const MxDrawData&) = delete;
    MxDrawData& operator=(const MxDrawData&) = delete;
    ~MxDrawData() { FreeOther(); }
    void SetValue(double x) { value = x; }
    // Most cells have no extra: they cost a test, not a call.
    void FreeOther()
    {
        if (other == nullptr)
            return;
        FreeByType(other, 3);
        other = nullptr;
    }
};

// The pen entry of a line as the chart's colour table gives it.
#pragma pack(push, 1)
struct FormulaLinePen {
    int16_t id = -1;
    char caption[16] = {};
    int32_t reserved = 0;
    int32_t colour = 0;
    int32_t penStyle = 0;
    int32_t penWidth = 0;
};
#pragma pack(pop)

// One output line of a calculated formula, prepared by the chart (value array sized to the bar
// count) and filled by IFormulaCalc::GetResult.
struct FormulaLine {
    int32_t chartValue = 0;
    MxDrawData* values = nullptr;
    int32_t count = 0;
    char name[20] = {};
    uint32_t style = 0;
    FormulaLinePen pen;
    int32_t background[4] = {}; // mode, direction, colour, stop colour
    double extraValue1 = kChartEmptyValue;
    int32_t chartInt1 = 0;
    double extraValue2 = kChartEmptyValue;
    int32_t chartInt2 = 0;
    int32_t chartInt3 = 0;
    int32_t chartInt4 = 0;
    int32_t chartInt5 = -1;
    char valueFormat[64] = {};
    std::vector<int32_t> klineColours;
    // Which pass of the calculator's output line the value cells hold, as GetResult left them
    // (0: none known). GetResult then writes only the cells the next pass changed; an owner
    // that writes value cells itself sets it to 0 (Resize and resizeValues do).
    uint64_t filledPass = 0;
    const MxDrawData* filledCells = nullptr;
    int32_t filledCount = 0;
    // What the last GetResult changed: the cells before firstChanged kept the values of the
    // pass filledFrom (0: the fill rewrote every cell, or is unknown). An owner that keeps a
    // second set of records of the pass filledFrom brings it to this one by copying the cells
    // from firstChanged on (SyncFrom).
    uint64_t filledFrom = 0;
    int32_t firstChanged = 0;
    // Cells allocated; count of them are the line's.
    int32_t capacity = 0;

    FormulaLine() = default;
    FormulaLine(const FormulaLine&) = delete;
    FormulaLine& operator=(const FormulaLine&) = delete;
    ~FormulaLine() { FreeByType(values, 4); }

    // Resizes the value array to n empty cells.
    void Resize(int n)
    {
        filledPass = 0;
        filledFrom = 0;
        FreeByType(values, 4);
        values = static_cast<MxDrawData*>(AllocByType(n, 4));
        count = values != nullptr ? n : 0;
        capacity = count;
    }
    // n cells, the first ones keeping their values and extras, new ones empty; the cells are
    // allocated again only when n outgrows them (with room for more), so a line that grows a
    // bar at a time is not copied at every bar. Cells dropped at the end lose their extras.
    // A line that grows still counts as filled from its pass (its first filledCount cells hold
    // it, moved with them when they are allocated again), so the next fill and SyncFrom write
    // only the changed cells and the new ones; one that shrinks does not.
    void SetCount(int n)
    {
        n = n > 0 ? n : 0;
        if (n > capacity) {
            const int grown = n + n / 8 + 64;
            auto* cells = static_cast<MxDrawData*>(AllocByType(grown, 4));
            if (cells == nullptr)
                return;
            for (int i = 0; i < count; ++i) {
                cells[i].value = values[i].value;
                cells[i].other = values[i].other;
                values[i].other = nullptr;
            }
            if (filledCells == values)
                filledCells = cells;
            FreeByType(values, 4);
            values = cells;
            capacity = grown;
        }
        for (int i = n; i < count; ++i) {
            values[i].value = kChartEmptyValue;
            values[i].FreeOther();
        }
        for (int i = count; i < n; ++i)
            values[i].value = kChartEmptyValue;
        if (n < count || filledCount > count)
            filledPass = 0;
        count = n;
    }
    // This line's cells become those of `shown`, a line of the same formula output that was
    // filled from the pass these cells hold: only its changed cells (and those past this
    // line's filled ones, when `shown` has more) are copied, unless these cells hold another
    // pass or either line has extras (then all are). The line then counts as filled with
    // `shown`'s pass.
    void SyncFrom(const FormulaLine& shown)
    {
        SetCount(shown.count);
        const bool known = shown.filledPass != 0 && shown.filledFrom != 0 &&
                           shown.filledFrom == filledPass && filledCount <= count &&
                           filledCells == values;
        const int from = known ? std::max(0, std::min(shown.firstChanged, filledCount)) : 0;
        for (int i = from; i < count; ++i) {
            values[i].value = shown.values[i].value;
            if (values[i].other != nullptr || shown.values[i].other != nullptr) {
                values[i].FreeOther();
                if (shown.values[i].other != nullptr)
                    values[i].other = static_cast<MxDrawDataOther*>(
                        AllocByType(reinterpret_cast<intptr_t>(shown.values[i].other), 3));
            }
        }
        filledPass = shown.filledPass;
        filledFrom = 0;
        filledCells = values;
        filledCount = count;
        firstChanged = count;
    }
    void AddStyle(uint32_t bits) { style |= bits; }

    // count empty cells. A kept array (same count) keeps its cells' extras; only the values are
    // emptied. count <= 0 frees the array.
    void resizeValues(int newCount, int currentCount)
    {
        filledPass = 0;
        filledFrom = 0;
        if (newCount <= 0) {
            FreeByType(values, 4);
            values = nullptr;
            count = 0;
            return;
        }
        if (newCount != currentCount || values == nullptr) {
            FreeByType(values, 4);
            values = nullptr;
            count = 0;
            values = static_cast<MxDrawData*>(AllocByType(newCount, 4));
            if (values == nullptr)
                return;
            count = newCount;
            capacity = newCount;
        }
        for (int i = 0; i < count; ++i)
            values[i].value = kChartEmptyValue;
    }

    // The text of a cell: its drawing extra's text, nothing for an empty value, else the value
    // through the line's format ("%.3f" without one; integer formats take the truncated value).
    void formatValue(std::string& out, const MxDrawData& cell) const
    {
        out.clear();
        if (cell.other != nullptr) {
            out.assign(cell.other->text, strnlen(cell.other->text, sizeof cell.other->text));
            return;
        }
        if (cell.value == kChartEmptyValue)
            return;
        char buffer[128];
        const std::string format(valueFormat, strnlen(valueFormat, sizeof valueFormat));
        if (format.find('%') == std::string::npos) {
            std::snprintf(buffer, sizeof buffer, "%.3f", cell.value);
        } else if (!validFormat(format)) {
            // A format the line's owner wrote badly never reaches printf.
            std::snprintf(buffer, sizeof buffer, "%.3f", cell.value);
        } else if (const char conversion = conversionOf(format);
                   conversion != 0 && std::strchr("dDiI", conversion) != nullptr) {
            std::snprintf(buffer, sizeof buffer, toInt64Format(format).c_str(),
                          static_cast<long long>(cell.value));
        } else {
            std::snprintf(buffer, sizeof buffer, format.c_str(), cell.value);
        }
        out = buffer;
    }

private:
    // Exactly one conversion, of the kinds d, i, f, e, g (any case), with flags, width and
    // precision; "%%" is text. An integer conversion prints the truncated value as a 64-bit
    // integer, a floating one the value itself: the argument always matches its conversion.
    static bool validFormat(const std::string& format)
    {
        int conversions = 0;
        for (size_t i = 0; i < format.size(); ++i) {
            if (format[i] != '%')
                continue;
            if (i + 1 < format.size() && format[i + 1] == '%') {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < format.size() && std::strchr("-+ #0123456789.", format[j]) != nullptr)
                ++j;
            if (j >= format.size() || std::strchr("dDiIfFeEgG", format[j]) == nullptr)
                return false;
            ++conversions;
            i = j;
        }
        return conversions == 1;
    }
    // The conversion letter of a valid format.
    static char conversionOf(const std::string& format)
    {
        for (size_t i = 0; i < format.size(); ++i) {
            if (format[i] != '%')
                continue;
            if (i + 1 < format.size() && format[i + 1] == '%') {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < format.size() && std::strchr("-+ #0123456789.", format[j]) != nullptr)
                ++j;
            return j < format.size() ? format[j] : 0;
        }
        return 0;
    }
    // The format with its integer conversion widened to long long.
    static std::string toInt64Format(const std::string& format)
    {
        std::string out;
        bool done = false;
        for (size_t i = 0; i < format.size(); ++i) {
            if (done || format[i] != '%') {
                out += format[i];
                continue;
            }
            out += '%';
            if (i + 1 < format.size() && format[i + 1] == '%') {
                out += format[++i];
                continue;
            }
            size_t j = i + 1;
            while (j < format.size() && std::strchr("-+ #0123456789.", format[j]) != nullptr)
                out += format[j++];
            out += "lld";
            i = j;
            done = true;
        }
        return out;
    }
};

inline void* AllocByType(intptr_t len, int type)
{
    switch (type) {
    case 0:
        return len > 0 ? new (std::nothrow) uint8_t[static_cast<size_t>(len)]() : nullptr;
    case 3: {
        auto* extra = new (std::nothrow) MxDrawDataOther();
        if (extra != nullptr && len != 0)
            *extra = *reinterpret_cast<const MxDrawDataOther*>(len);
        return extra;
    }
    case 4: {
        // The count must leave room for the array's own bookkeeping: a count whose bytes do
        // not fit is refused, never wrapped to a small block.
        constexpr intptr_t kMost =
            static_cast<intptr_t>((PTRDIFF_MAX - 4 * sizeof(size_t)) / sizeof(MxDrawData));
        if (len < 1 || len > kMost)
            return nullptr;
        return new (std::nothrow) MxDrawData[static_cast<size_t>(len)];
    }
    case 5:
        return new (std::nothrow) std::string();
    case 6: {
        auto* text = new (std::nothrow) std::string();
        if (text != nullptr && len != 0)
            text->assign(reinterpret_cast<const std::string*>(len)->c_str());
        return text;
    }
    default:
        return nullptr;
    }
}

inline void FreeByType(void* p, int type)
{
    if (p == nullptr)
        return;
    switch (type) {
    case 0:
        delete[] static_cast<uint8_t*>(p);
        break;
    case 3:
        delete static_cast<MxDrawDataOther*>(p);
        break;
    case 4:
        delete[] static_cast<MxDrawData*>(p);
        break;
    case 5:
    case 6:
        delete static_cast<std::string*>(p);
        break;
    default:
        break;
    }
}

// The layout both plug-ins compile (64-bit, naturally aligned; the pen entry packed): checked
// here so that a change on either side fails to build instead of misreading the other's records.
static_assert(sizeof(MxDrawDataOther) == 120);
static_assert(offsetof(MxDrawDataOther, value) == 8 && offsetof(MxDrawDataOther, text) == 16);
static_assert(sizeof(MxDrawData) == 16);
static_assert(offsetof(MxDrawData, value) == 0 && offsetof(MxDrawData, other) == 8);
static_assert(sizeof(FormulaLinePen) == 34 && alignof(FormulaLinePen) == 1);
static_assert(offsetof(FormulaLinePen, colour) == 22 && offsetof(FormulaLinePen, penWidth) == 30);
static_assert(offsetof(FormulaLine, values) == 8);
static_assert(offsetof(FormulaLine, count) == 16);
static_assert(offsetof(FormulaLine, name) == 20);
static_assert(offsetof(FormulaLine, style) == 40);
static_assert(offsetof(FormulaLine, pen) == 44);
static_assert(offsetof(FormulaLine, background) == 80);
static_assert(offsetof(FormulaLine, extraValue1) == 96);
static_assert(offsetof(FormulaLine, extraValue2) == 112);
static_assert(offsetof(FormulaLine, chartInt5) == 132);
static_assert(offsetof(FormulaLine, valueFormat) == 136);
static_assert(offsetof(FormulaLine, klineColours) == 200);
static_assert(offsetof(FormulaLine, filledPass) == 200 + sizeof(std::vector<int32_t>));
static_assert(sizeof(FormulaLine) == 240 + sizeof(std::vector<int32_t>));
static_assert(alignof(FormulaLine) == 8 && alignof(MxDrawDataOther) == 8);

} // namespace formula
