// Result records the formula calculator fills for charts. Empty values here are 2147483647.0,
// not the engine's largest double.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace formula {

inline constexpr double kChartEmptyValue = 2147483647.0;

#pragma pack(push, 1)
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
    void FreeOther()
    {
        delete other;
        other = nullptr;
    }
};

// The pen entry of a line as the chart's colour table gives it.
struct FormulaLinePen {
    int16_t id = -1;
    char caption[16] = {};
    int32_t reserved = 0;
    int32_t colour = 0;
    int32_t penStyle = 0;
    int32_t penWidth = 0;
};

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

    FormulaLine() = default;
    FormulaLine(const FormulaLine&) = delete;
    FormulaLine& operator=(const FormulaLine&) = delete;
    ~FormulaLine() { delete[] values; }

    // Resizes the value array to n empty cells.
    void Resize(int n)
    {
        delete[] values;
        values = n > 0 ? new MxDrawData[n] : nullptr;
        count = n > 0 ? n : 0;
    }
    void AddStyle(uint32_t bits) { style |= bits; }
};
#pragma pack(pop)

} // namespace formula
