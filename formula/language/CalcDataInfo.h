// A calculation series: one cell per bar (0 the oldest) and the drawing attributes that the
// style and drawing functions set.
#pragma once

#include <cstdint>
#include <vector>

#include "formula/CalcValue.h"

namespace formula {

// Style bits a series carries into its output line.
enum SeriesStyle : int {
    SERIES_NO_TEXT = 0x2,
    SERIES_NO_LINE = 0x4,
    SERIES_OWN_COLOUR = 0x8,
    SERIES_STICK = 0x10,
    SERIES_COLORSTICK = 0x20,
    SERIES_VOLSTICK = 0x40,
    SERIES_LINESTICK = 0x80,
    SERIES_DDESTICK = 0x100,
    SERIES_CROSSDOT = 0x200,
    SERIES_CIRCLEDOT = 0x400,
    SERIES_POINTDOT = 0x800,
    SERIES_DOTLINE = 0x1000,
    SERIES_DRAWING_ITEMS = 0x2000,
    SERIES_STRIP = 0x4000,
    SERIES_BACKGROUND = 0x8000,
    SERIES_MAIN_COLOURS = 0x10000,
};

// Cell arrays of finished series are kept per thread and handed to new series, so a pass over
// many bars does not fault fresh pages in for every node it evaluates.
namespace cellpool {
CCalcValueArray acquire(size_t cells);
void release(CCalcValueArray&& cells);
} // namespace cellpool

class CCalcDataInfo {
public:
    explicit CCalcDataInfo(int doneCount = -1) : m_doneCount(doneCount) {}
    CCalcDataInfo(const CCalcDataInfo& other) { *this = other; }
    CCalcDataInfo& operator=(const CCalcDataInfo& other)
    {
        if (this == &other)
            return *this;
        m_wholeCopy = other.m_wholeCopy;
        reserveCells(other.m_values.size());
        m_values = other.m_values;
        m_callAttribute = other.m_callAttribute;
        m_doneCount = other.m_doneCount;
        m_style = other.m_style;
        m_color = other.m_color;
        m_thickness = other.m_thickness;
        for (int k = 0; k < 3; ++k)
            m_gradient[k] = other.m_gradient[k];
        for (int k = 0; k < 4; ++k)
            m_background[k] = other.m_background[k];
        return *this;
    }
    ~CCalcDataInfo() { cellpool::release(std::move(m_values)); }

    // Copies every field, the cells deeply.
    void Assign(const CCalcDataInfo& other)
    {
        if (this != &other)
            *this = other;
    }
    // The cells become a copy of the array; the whole-copy flag is cleared.
    void AssignValues(const CCalcValueArray& values)
    {
        reserveCells(values.size());
        m_values = values;
        m_wholeCopy = 0;
    }
    // n > 0: n cells, every value x (extras kept).
    void Fill(int n, double x)
    {
        if (n <= 0)
            return;
        reserveCells(static_cast<size_t>(n));
        m_values.resize(static_cast<size_t>(n));
        for (CCalcValue& cell : m_values)
            cell.SetValue(x);
    }
    // n > 0: resizes to n and copies the cell into every index from max(old size - 1, 0), or
    // from 0 when the series shrinks.
    void FillTailWith(int n, const CCalcValue& cell)
    {
        if (n <= 0)
            return;
        int old = GetSize();
        reserveCells(static_cast<size_t>(n));
        m_values.resize(static_cast<size_t>(n));
        int first = n >= old ? (old - 1 > 0 ? old - 1 : 0) : 0;
        for (int i = first; i < n; ++i)
            m_values[static_cast<size_t>(i)].CopyFrom(&cell);
    }
    CCalcValue* GetAt(int i)
    {
        return i >= 0 && i < GetSize() ? &m_values[static_cast<size_t>(i)] : nullptr;
    }
    const CCalcValue* GetAt(int i) const
    {
        return i >= 0 && i < GetSize() ? &m_values[static_cast<size_t>(i)] : nullptr;
    }
    // n > 0: resizes; new cells invalid and without extra.
    void SetSize(int n)
    {
        if (n <= 0)
            return;
        reserveCells(static_cast<size_t>(n));
        m_values.resize(static_cast<size_t>(n));
    }
    int GetSize() const { return static_cast<int>(m_values.size()); }

    // Raw access for kernels (size fixed by the caller).
    CCalcValue* Cells() { return m_values.data(); }
    const CCalcValue* Cells() const { return m_values.data(); }
    const CCalcValueArray& Values() const { return m_values; }
    double ValueAt(int i) const { return m_values[static_cast<size_t>(i)].GetValue(); }
    void SetValueAt(int i, double x) { m_values[static_cast<size_t>(i)].SetValue(x); }

    int GetDoneCount() const { return m_doneCount; }
    void SetDoneCount(int n) { m_doneCount = n; }
    int StartIndex() const { return m_doneCount > 0 ? m_doneCount : 0; }
    int GetCallAttribute() const { return m_callAttribute; }
    void SetCallAttribute(int value) { m_callAttribute = value; }
    int GetStyle() const { return m_style; }
    void AddStyle(int bits) { m_style |= bits; }
    void SetStyle(int bits) { m_style = bits; }
    int GetColor() const { return m_color; }
    void SetColor(int color) { m_color = color; }
    int GetThickness() const { return m_thickness; }
    void SetThickness(int thickness) { m_thickness = thickness; }
    int GetWholeCopy() const { return m_wholeCopy; }

    // First colour, second colour, direction (STRIP, gradients).
    int m_gradient[3] = {0, 0, 0};
    // Kind (0 plain, 1 gradient), colour or first colour, second colour, direction.
    int m_background[4] = {0, 0, 0, 0};

private:
    void reserveCells(size_t n)
    {
        if (m_values.capacity() >= n)
            return;
        CCalcValueArray cells = cellpool::acquire(n);
        for (CCalcValue& cell : m_values)
            cells.push_back(std::move(cell));
        cellpool::release(std::move(m_values));
        m_values = std::move(cells);
    }

    int m_wholeCopy = 1;
    CCalcValueArray m_values;
    int m_callAttribute = 0;
    int m_doneCount = -1;
    int m_style = 0;
    int m_color = 0;
    int m_thickness = 1;
};

} // namespace formula
