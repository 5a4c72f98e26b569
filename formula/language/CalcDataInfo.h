// A calculation series: one cell per bar (0 the oldest) and the drawing attributes that the
// style and drawing functions set.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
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

// A series holds its cells in one of three ways: its own array; a view of cells that outlive
// it (the data source's bar series, an output line of the running pass), taken without a
// copy; or one value for every bar (a number or a parameter), which kernels read once. Read
// access (the const members) works on every form; every write access first gives the series
// its own cells, so a view is never written through. Drawing extras sit beside the cells,
// keyed by bar, only in the series that have them.
class CCalcDataInfo {
public:
    explicit CCalcDataInfo(int doneCount = -1) : m_doneCount(doneCount) {}
    // Copies are deep: the copy owns its cells (a constant stays a constant).
    CCalcDataInfo(const CCalcDataInfo& other) { *this = other; }
    CCalcDataInfo& operator=(const CCalcDataInfo& other)
    {
        if (this == &other)
            return *this;
        m_wholeCopy = other.m_wholeCopy;
        if (other.m_form == Form::Constant) {
            SetConstant(other.m_size, other.m_constant);
        } else {
            const CCalcValue* cells = other.Cells();
            int n = other.m_size;
            takeOwnArray(static_cast<size_t>(n));
            m_values.assign(cells, cells + n);
            m_size = n;
        }
        copyExtras(other);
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
    // Views and constants (most arguments) have no array to give back.
    ~CCalcDataInfo()
    {
        if (m_values.capacity() != 0)
            cellpool::release(std::move(m_values));
    }

    // Back to the state of CCalcDataInfo(-1), keeping the cells' array (with its size, which
    // whole-series writes take without initialising it) for the next pass to write.
    void Recycle()
    {
        m_wholeCopy = 1;
        m_form = Form::Owned;
        m_constantFilled = false;
        m_size = 0;
        m_constant = kInvalidValue;
        m_view = nullptr;
        m_extras.reset();
        m_callAttribute = 0;
        m_doneCount = -1;
        m_style = 0;
        m_color = 0;
        m_thickness = 1;
        for (int& part : m_gradient)
            part = 0;
        for (int& part : m_background)
            part = 0;
    }
    // Copies every field, the cells deeply.
    void Assign(const CCalcDataInfo& other)
    {
        if (this != &other)
            *this = other;
    }
    // The whole cell array replaced by a copy of the given one (its cells carry no extras, so
    // none are left); the whole-copy flag is cleared.
    void SetValues(const CCalcValueArray& values)
    {
        takeOwnArray(values.size());
        m_values.assign(values.begin(), values.end());
        m_size = static_cast<int>(values.size());
        m_extras.reset();
        m_wholeCopy = 0;
    }
    // The cells become a view of the array, which must outlive every read of this series
    // (or the series must Own() its cells before it does not); no extras.
    void Borrow(const CCalcValueArray& values)
    {
        Borrow(values.data(), static_cast<int>(values.size()));
    }
    void Borrow(const CCalcValue* cells, int n)
    {
        m_form = Form::View;
        m_view = cells;
        m_size = n;
        m_values.clear();
        m_extras.reset();
        m_wholeCopy = 0;
    }
    // A view of another series' cells, with a copy of its extras.
    void Borrow(const CCalcDataInfo& other)
    {
        if (&other == this)
            return;
        if (other.m_form == Form::Constant) {
            SetConstant(other.m_size, other.m_constant);
            m_extras.reset();
        } else {
            Borrow(other.Cells(), other.m_size);
        }
        copyExtras(other);
    }
    // n > 0: n cells holding x (extras kept); read once by kernels through ConstantValue().
    void SetConstant(int n, double x)
    {
        if (n <= 0)
            return;
        m_form = Form::Constant;
        m_constant = x;
        m_size = n;
        m_constantFilled = false;
        m_values.clear();
        trimExtras(n);
    }
    // Whether every cell holds the same value, set with SetConstant.
    bool IsConstant() const { return m_form == Form::Constant; }
    double ConstantValue() const { return m_constant; }
    // A view or a constant gets cells of its own (a constant its filled array).
    void Own()
    {
        if (m_form == Form::Owned)
            return;
        const CCalcValue* cells = m_form == Form::View ? m_view : nullptr;
        int n = m_size;
        if (cells) {
            takeOwnArray(static_cast<size_t>(n));
            m_values.assign(cells, cells + n);
        } else {
            fillConstant();
        }
        m_form = Form::Owned;
        m_view = nullptr;
    }

    // n > 0: n cells, every value x (extras kept).
    void Fill(int n, double x)
    {
        if (n <= 0)
            return;
        takeOwnArray(static_cast<size_t>(n));
        m_values.assign(static_cast<size_t>(n), CCalcValue(x));
        m_size = n;
        trimExtras(n);
    }
    // n > 0: resizes to n, then the given cell (a value and, when not null, its drawing extra)
    // is copied into every index from the last old cell on when the series grows (from 0 when
    // it was empty), into every cell when it shrinks. A cell without extra leaves each target's
    // extra in place, as CopyCellFrom does.
    void FillFrom(int n, CCalcValue cell, const CCalcDrawExtra* extra = nullptr)
    {
        if (n <= 0)
            return;
        int old = GetSize();
        SetSize(n);
        int first = n >= old ? (old - 1 > 0 ? old - 1 : 0) : 0;
        for (int i = first; i < n; ++i) {
            SetValueAt(i, cell.GetValue());
            if (extra)
                SetExtra(i, *extra);
        }
    }
    // The n cells made empty and without extras, ready for a kernel to write (n <= 0: the
    // current cells). A view or constant is dropped, not copied.
    void Reset(int n)
    {
        if (n <= 0)
            n = m_size;
        takeOwnArray(static_cast<size_t>(n));
        m_values.assign(static_cast<size_t>(n), CCalcValue());
        m_size = n;
        m_extras.reset();
    }
    // n > 0: n cells of its own, without extras, that the caller writes every one of before
    // any is read (their former contents are unspecified); the kernels' whole-series paths
    // write each cell once this way instead of emptying it first. n <= 0: Reset(n).
    CCalcValue* WriteAll(int n)
    {
        if (n <= 0) {
            Reset(n);
            return m_values.data();
        }
        if (m_form != Form::Owned || m_values.capacity() < static_cast<size_t>(n)) {
            m_form = Form::Owned;
            m_view = nullptr;
            cellpool::release(std::move(m_values));
            m_values = cellpool::acquire(static_cast<size_t>(n));
        }
        m_values.resize(static_cast<size_t>(n));
        m_size = n;
        m_extras.reset();
        return m_values.data();
    }
    CCalcValue* GetAt(int i)
    {
        if (i < 0 || i >= GetSize())
            return nullptr;
        Own();
        return &m_values[static_cast<size_t>(i)];
    }
    const CCalcValue* GetAt(int i) const { return i >= 0 && i < GetSize() ? Cells() + i : nullptr; }
    // n > 0: resizes; new cells invalid and without extra.
    void SetSize(int n)
    {
        if (n <= 0)
            return;
        Own();
        // A recycled array keeps its former length for whole-series writes: cells past the
        // series' own are not its cells, so they come back empty, not with a former value.
        if (m_values.size() > static_cast<size_t>(m_size))
            m_values.resize(static_cast<size_t>(m_size));
        takeOwnArray(static_cast<size_t>(n));
        m_values.resize(static_cast<size_t>(n));
        m_size = n;
        trimExtras(n);
    }
    int GetSize() const { return m_size; }

    // Raw access for kernels (size fixed by the caller). The writable form owns its cells.
    CCalcValue* Cells()
    {
        Own();
        return m_values.data();
    }
    const CCalcValue* Cells() const
    {
        if (m_form == Form::View)
            return m_view;
        if (m_form == Form::Constant)
            fillConstant();
        return m_values.data();
    }
    // The cells as an array of their own.
    const CCalcValueArray& Values() const
    {
        auto* self = const_cast<CCalcDataInfo*>(this);
        self->Own();
        // A recycled array keeps its former length; the cells past the series' own are not
        // its cells (a line left empty by a skipped pass has none).
        if (self->m_values.size() > static_cast<size_t>(m_size))
            self->m_values.resize(static_cast<size_t>(m_size));
        return m_values;
    }
    double ValueAt(int i) const
    {
        return m_form == Form::Constant ? m_constant : Cells()[i].GetValue();
    }
    void SetValueAt(int i, double x) { Cells()[i].SetValue(x); }
    // The cell made empty, its extra dropped.
    void ClearAt(int i)
    {
        Cells()[i].Clear();
        if (m_extras)
            m_extras->erase(i);
    }

    // Drawing extras, by bar.
    bool HasExtras() const { return m_extras && !m_extras->empty(); }
    const CCalcDrawExtra* ExtraAt(int i) const
    {
        if (!m_extras)
            return nullptr;
        auto it = m_extras->find(i);
        return it == m_extras->end() ? nullptr : &it->second;
    }
    // Attaches an extra to a bar, replacing the one it had.
    void SetExtra(int i, CCalcDrawExtra extra)
    {
        if (!m_extras)
            m_extras = std::make_unique<std::map<int, CCalcDrawExtra>>();
        (*m_extras)[i] = std::move(extra);
    }
    void DropExtra(int i)
    {
        if (m_extras)
            m_extras->erase(i);
    }
    // The value of the source's cell and, when the source has an extra there, a copy of it;
    // a source cell without extra leaves this cell's extra in place.
    void CopyCellFrom(int i, const CCalcDataInfo& source, int at)
    {
        SetValueAt(i, source.ValueAt(at));
        if (const CCalcDrawExtra* extra = source.ExtraAt(at))
            SetExtra(i, *extra);
    }
    // The source's cell replaces this one whole: value and extra, or no extra.
    void ReplaceCellWith(int i, const CCalcDataInfo& source, int at)
    {
        SetValueAt(i, source.ValueAt(at));
        if (const CCalcDrawExtra* extra = source.ExtraAt(at))
            SetExtra(i, *extra);
        else
            DropExtra(i);
    }
    // An empty cell replaces this one whole.
    void ReplaceCellWithEmpty(int i) { ClearAt(i); }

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
    enum class Form : uint8_t { Owned, View, Constant };

    // Own cells with room for n; a view or a constant is left behind (its cells not kept).
    void takeOwnArray(size_t n)
    {
        if (m_form != Form::Owned) {
            m_form = Form::Owned;
            m_view = nullptr;
            m_values.clear();
        }
        if (m_values.capacity() >= n)
            return;
        CCalcValueArray cells = cellpool::acquire(n);
        cells.assign(m_values.begin(), m_values.end());
        cellpool::release(std::move(m_values));
        m_values = std::move(cells);
    }
    void fillConstant() const
    {
        if (m_constantFilled && m_values.size() == static_cast<size_t>(m_size))
            return;
        auto* self = const_cast<CCalcDataInfo*>(this);
        if (self->m_values.capacity() < static_cast<size_t>(m_size)) {
            CCalcValueArray cells = cellpool::acquire(static_cast<size_t>(m_size));
            cellpool::release(std::move(self->m_values));
            self->m_values = std::move(cells);
        }
        self->m_values.assign(static_cast<size_t>(m_size), CCalcValue(m_constant));
        self->m_constantFilled = true;
    }
    void trimExtras(int n)
    {
        if (m_extras)
            m_extras->erase(m_extras->lower_bound(n), m_extras->end());
    }
    void copyExtras(const CCalcDataInfo& other)
    {
        if (other.HasExtras())
            m_extras = std::make_unique<std::map<int, CCalcDrawExtra>>(*other.m_extras);
        else
            m_extras.reset();
    }

    int m_wholeCopy = 1;
    Form m_form = Form::Owned;
    bool m_constantFilled = false;
    int m_size = 0;
    double m_constant = kInvalidValue;
    const CCalcValue* m_view = nullptr;
    CCalcValueArray m_values;
    std::unique_ptr<std::map<int, CCalcDrawExtra>> m_extras;
    int m_callAttribute = 0;
    int m_doneCount = -1;
    int m_style = 0;
    int m_color = 0;
    int m_thickness = 1;
};

} // namespace formula
