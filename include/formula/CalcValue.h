// Cells of the formula engine's calculation series, shared with the charts that read results.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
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

// One cell: a value and an optional owned drawing extra. Copies are deep.
class CCalcValue {
public:
    CCalcValue() = default;
    explicit CCalcValue(double value) : m_value(value) {}
    CCalcValue(const CCalcValue& other)
        : m_value(other.m_value),
          m_extra(other.m_extra ? new CCalcDrawExtra(*other.m_extra) : nullptr)
    {
    }
    CCalcValue(CCalcValue&& other) noexcept : m_value(other.m_value), m_extra(other.m_extra)
    {
        other.m_extra = nullptr;
    }
    CCalcValue& operator=(const CCalcValue& other)
    {
        if (this != &other) {
            m_value = other.m_value;
            SetExtra(other.m_extra ? new CCalcDrawExtra(*other.m_extra) : nullptr);
        }
        return *this;
    }
    CCalcValue& operator=(CCalcValue&& other) noexcept
    {
        if (this != &other) {
            delete m_extra;
            m_value = other.m_value;
            m_extra = other.m_extra;
            other.m_extra = nullptr;
        }
        return *this;
    }
    ~CCalcValue() { delete m_extra; }

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    bool IsValid() const { return m_value != kInvalidValue; }

    CCalcDrawExtra* GetExtra() const { return m_extra; }
    // Attaches an extra (the cell owns it), deleting the one it had.
    void SetExtra(CCalcDrawExtra* extra)
    {
        if (extra == m_extra)
            return;
        delete m_extra;
        m_extra = extra;
    }
    // Copies the value and, when the source has an extra, a deep copy of it; a source without
    // extra leaves the cell's own extra in place. Nothing for a null source.
    void CopyFrom(const CCalcValue* source)
    {
        if (!source || source == this)
            return;
        m_value = source->m_value;
        if (source->m_extra) {
            if (m_extra)
                *m_extra = *source->m_extra;
            else
                m_extra = new CCalcDrawExtra(*source->m_extra);
        }
    }
    // Back to a new cell: invalid and without extra.
    void Clear()
    {
        m_value = kInvalidValue;
        SetExtra(nullptr);
    }

private:
    double m_value = kInvalidValue;
    CCalcDrawExtra* m_extra = nullptr;
};

using CCalcValueArray = std::vector<CCalcValue>;

} // namespace formula
