// Cells of the formula engine's calculation series, shared with the charts that read results.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace formula {

// The formula engine's empty cell: the largest double, compared by exact equality.
inline constexpr double kInvalidValue = DBL_MAX;

inline bool IsInvalid(double value)
{
    return value == kInvalidValue;
}

// Drawing data a drawing function attaches to a cell.
struct CCalcDrawExtra {
    uint8_t kind = 0;
    uint8_t param1 = 0;
    uint8_t param2 = 0;
    uint8_t param3 = 0;
    std::vector<double> values;
    std::string text;
};

// One cell: a plain double, the invalid value in place. Cells copy as bytes; the drawing
// extras a few functions make are kept beside the series that holds the cells.
class CCalcValue {
public:
    constexpr CCalcValue() = default;
    constexpr explicit CCalcValue(double value) : m_value(value) {}

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    bool IsValid() const { return m_value != kInvalidValue; }
    // Back to an empty cell.
    void Clear() { m_value = kInvalidValue; }

private:
    double m_value = kInvalidValue;
};

static_assert(sizeof(CCalcValue) == sizeof(double));
static_assert(std::is_trivially_copyable_v<CCalcValue>);

using CCalcValueArray = std::vector<CCalcValue>;

} // namespace formula
