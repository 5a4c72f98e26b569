// Helpers shared by the operator and function handlers: argument evaluation into local or kept
// series, and the preparation of a result for a pass from its start index.
#pragma once

#include <cmath>
#include <initializer_list>

#include "CalcDataInfo.h"
#include "CalcItem.h"
#include "Utilities.h"

namespace formula {

// lround of a period value; the invalid value and other values beyond any bar count round to
// a sentinel below every real count instead of an unspecified result.
inline constexpr long kNoPeriod = -2147483647L - 1;
inline long roundPeriod(double value)
{
    if (!(value < 1e15 && value > -1e15))
        return kNoPeriod;
    return std::lround(value);
}

inline bool holds(double value)
{
    return !IsInvalid(value) && !IsNearZero(value);
}

// Evaluates argument `position` into a kept series (argument node as key, done count of the
// result) or into the caller's local series; null when the evaluation fails.
inline CCalcDataInfo* evaluateArgument(CFormulaCalcItem* item, const NodeArray* arguments,
                                       size_t position, CCalcDataInfo* out, bool kept,
                                       CCalcDataInfo& local, bool whole = false)
{
    if (position >= arguments->size())
        return nullptr;
    COperateNodeElement* node = (*arguments)[position];
    CCalcDataInfo* series = &local;
    if (kept)
        series = item->GetTempData(node, true);
    series->SetDoneCount(whole ? -1 : out->GetDoneCount());
    return item->CalcNode(node, series) ? series : nullptr;
}

// The evaluated arguments of one handler call, local or kept per position.
class HandlerArguments {
public:
    static constexpr size_t kMaximum = 6;
    HandlerArguments(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
        : m_item(item), m_arguments(arguments), m_out(out)
    {
    }
    // Evaluates the first keptFlags.size() arguments in order; false at the first failure or
    // when their lengths differ.
    bool evaluate(std::initializer_list<bool> keptFlags) { return evaluate(keptFlags, false); }
    // For functions that read every bar on every pass: the arguments are evaluated in full.
    bool evaluateWhole(std::initializer_list<bool> keptFlags) { return evaluate(keptFlags, true); }
    bool evaluate(std::initializer_list<bool> keptFlags, bool whole)
    {
        if (!m_item || !m_arguments || !m_out || keptFlags.size() > kMaximum)
            return false;
        size_t i = 0;
        for (bool kept : keptFlags) {
            m_series[i] = evaluateArgument(m_item, m_arguments, i, m_out, kept, m_locals[i], whole);
            if (!m_series[i])
                return false;
            ++i;
        }
        m_count = i;
        for (size_t j = 1; j < m_count; ++j)
            if (m_series[j]->GetSize() != m_series[0]->GetSize())
                return false;
        return true;
    }
    CCalcDataInfo* operator[](size_t i) const { return m_series[i]; }
    const CCalcValue* cells(size_t i) const { return m_series[i]->Cells(); }
    int length() const { return m_count ? m_series[0]->GetSize() : 0; }

private:
    CFormulaCalcItem* m_item;
    const NodeArray* m_arguments;
    CCalcDataInfo* m_out;
    CCalcDataInfo m_locals[kMaximum];
    CCalcDataInfo* m_series[kMaximum] = {};
    size_t m_count = 0;
};

// Resizes the result to n cells and empties the cells from the start index on, so a pass that
// recomputes a bar never keeps a stale value there.
inline int beginResult(CCalcDataInfo* out, int n)
{
    out->SetSize(n);
    int start = out->StartIndex();
    if (start > out->GetSize())
        start = out->GetSize();
    CCalcValue* cells = out->Cells();
    for (int i = start; i < out->GetSize(); ++i)
        cells[i].Clear();
    return start;
}

// Every bar recomputed (functions that read later bars or accumulate from bar 0).
inline void beginWholeResult(CCalcDataInfo* out, int n)
{
    out->SetSize(n);
    CCalcValue* cells = out->Cells();
    for (int i = 0; i < out->GetSize(); ++i)
        cells[i].Clear();
}

// Copies computed values into a result: whole when its done count lies outside its cells,
// else from its former last cell on. A done count equal to the length is a pass after an
// appended bar over a series the previous pass filled from the same values, so it takes the
// tail only as well.
inline void CopyVariableValues(const CCalcValueArray& values, CCalcDataInfo* out)
{
    int done = out->GetDoneCount();
    int old = out->GetSize();
    if (done < 0 || done > old || old == 0) {
        out->AssignValues(values);
        return;
    }
    int n = static_cast<int>(values.size());
    if (n <= 0)
        return;
    out->SetSize(n);
    int first = n < old ? 0 : old - 1;
    for (int i = first; i < n; ++i)
        out->GetAt(i)->CopyFrom(&values[static_cast<size_t>(i)]);
}

} // namespace formula
