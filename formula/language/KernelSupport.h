// Helpers shared by the operator and function handlers: argument evaluation into local or kept
// series, and the preparation of a result for a pass from its start index.
#pragma once

#include <cmath>
#include <initializer_list>
#include <new>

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

// Whether the kernels take their 512-bit forms: the processor has them and they are allowed.
// AllowWidestRegisters(false) makes every kernel take the forms a processor without them
// takes, so that the tests check those forms too on a processor that has them.
bool UseWidestRegisters();
void AllowWidestRegisters(bool allowed);
// The same for the 256-bit forms (AVX2 and FMA: no product is fused into an addition, a
// multiply-add by one stands for an addition), taken where a processor has them and the
// 512-bit forms are not taken; with both turned off every kernel takes its 128-bit (SSE2) or
// plain form, so the tests check all three roads on one processor.
bool UseWideRegisters();
void AllowWideRegisters(bool allowed);

inline bool holds(double value)
{
    return !IsInvalid(value) && !IsNearZero(value);
}

// Evaluates argument `position` into the caller's local series; null when the evaluation
// fails. Every pass is a full pass, so nothing is kept between passes.
inline CCalcDataInfo* evaluateArgument(CFormulaCalcItem* item, const NodeArray* arguments,
                                       size_t position, CCalcDataInfo& local)
{
    if (position >= arguments->size())
        return nullptr;
    COperateNodeElement* node = (*arguments)[position];
    local.SetDoneCount(-1);
    return item->CalcNode(node, &local) ? &local : nullptr;
}

// The evaluated arguments of one handler call, each in a local series (a view or a constant
// where the argument is bar data, a line or a number).
class HandlerArguments {
public:
    static constexpr size_t kMaximum = 6;
    HandlerArguments(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
        : m_item(item), m_arguments(arguments), m_out(out)
    {
    }
    // Only the locals an evaluation made are destroyed (a handler reads two or three).
    ~HandlerArguments()
    {
        for (size_t i = 0; i < m_made; ++i)
            local(i).~CCalcDataInfo();
    }
    HandlerArguments(const HandlerArguments&) = delete;
    HandlerArguments& operator=(const HandlerArguments&) = delete;
    // Evaluates the first flags.size() arguments in order; false at the first failure or when
    // their lengths differ. Every pass is a full pass: the flags (once whether an argument was
    // kept between passes) only count the arguments.
    bool evaluate(std::initializer_list<bool> keptFlags) { return evaluate(keptFlags, false); }
    bool evaluateWhole(std::initializer_list<bool> keptFlags) { return evaluate(keptFlags, true); }
    bool evaluate(std::initializer_list<bool> keptFlags, bool whole)
    {
        if (!m_item || !m_arguments || !m_out || keptFlags.size() > kMaximum)
            return false;
        (void)whole;
        size_t i = 0;
        for (size_t k = 0; k < keptFlags.size(); ++k) {
            if (i == m_made) {
                new (&m_storage[i]) CCalcDataInfo(-1);
                ++m_made;
            }
            m_series[i] = evaluateArgument(m_item, m_arguments, i, local(i));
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
    const CCalcValue* cells(size_t i) const
    {
        return static_cast<const CCalcDataInfo*>(m_series[i])->Cells();
    }
    // Argument i holds one value on every bar (a number or parameter).
    bool constant(size_t i) const { return m_series[i]->IsConstant(); }
    const CCalcDataInfo& series(size_t i) const { return *m_series[i]; }
    int length() const { return m_count ? m_series[0]->GetSize() : 0; }

private:
    CFormulaCalcItem* m_item;
    const NodeArray* m_arguments;
    CCalcDataInfo* m_out;
    CCalcDataInfo& local(size_t i) { return *std::launder(reinterpret_cast<CCalcDataInfo*>(&m_storage[i])); }

    // The locals are made as the arguments are evaluated, not all six up front.
    struct Storage {
        alignas(CCalcDataInfo) unsigned char bytes[sizeof(CCalcDataInfo)];
    };
    Storage m_storage[kMaximum];
    size_t m_made = 0;
    CCalcDataInfo* m_series[kMaximum] = {};
    size_t m_count = 0;
};

// Resizes the result to n cells, every one empty and without extra; the start bar to
// compute from (always 0: every pass is a full pass).
inline int beginResult(CCalcDataInfo* out, int n)
{
    out->Reset(n);
    return 0;
}

// Every bar recomputed (functions that read later bars or accumulate from bar 0).
inline void beginWholeResult(CCalcDataInfo* out, int n)
{
    out->Reset(n);
}

// The result takes the values without a copy: a view of the data source's bar series.
inline void CopyVariableValues(const CCalcValueArray& values, CCalcDataInfo* out)
{
    out->Borrow(values);
}

// The result takes another series' cells and extras without a copy (an output line of the
// running pass).
inline void CopyVariableValues(const CCalcDataInfo& series, CCalcDataInfo* out)
{
    out->Borrow(series);
}

} // namespace formula
