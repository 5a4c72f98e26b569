/*
 * Computes eight window and smoothing functions the plain way and offers them as a function table
 * that can replace the engine's. Each handler evaluates its arguments, returns 0 if that fails,
 * and otherwise fills the output cells and returns 1. Apart from MA, which takes any period
 * series, the handlers cover constant periods and pass other calls to the engine's own function of
 * the same name. ReferenceTable puts the handlers into its rows, and ReferenceFunctions hands out
 * the single table.
 */
#include "ReferenceKernels.h"

#include <cmath>
#include <vector>

#include "FormulaFixture.h"
#include "language/KernelSupport.h"

namespace formula::test {

namespace {

// y = (gain * x + rest * y) / divisor from the first valid value on.
void divideEveryStep(const CCalcValue* x, int n, double gain, double rest, double divisor,
                     CCalcValue* r)
{
    int i = 0;
    for (; i < n && !x[i].IsValid(); ++i)
        r[i].Clear();
    // With no valid value at all, stopping here avoids reading past the last cell.
    if (i == n)
        return;
    double previous = x[i].GetValue();
    r[i++].SetValue(previous);
    for (; i < n; ++i) {
        double value = x[i].GetValue();
        if (IsInvalid(value)) {
            // A gap empties its own bar but keeps the previous average, which the next valid value
            // continues from: with gain 2, rest 2 and divisor 4, the values 2, empty, 4 give 2,
            // empty, 3.
            r[i].Clear();
            continue;
        }
        // Dividing at each step is part of the result: multiplying by a reciprocal could round the
        // last bits differently, and the difference would carry on through later bars.
        previous = (gain * value + rest * previous) / divisor;
        r[i].SetValue(previous);
    }
}

int referenceEMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    if (a.constant(1) && n > 0) {
        const double p = a.series(1).ConstantValue();
        CCalcValue* r = out->WriteAll(n);
        // An empty, zero or negative period means no smoothing, so the input is copied with its
        // gaps.
        if (IsInvalid(p) || !(p > 0)) {
            for (int i = 0; i < n; ++i)
                r[i] = x[i];
            return 1;
        }
        divideEveryStep(x, n, 2, p - 1, p + 1, r);
        return 1;
    }
    // Looked up in the engine's table and not in the reference one, which would lead straight back
    // to this handler.
    const BuiltinFunction* engine = Functions().FindFunction("EMA");
    return engine->Invoke(item, arguments, out);
}

int referenceSMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    if (a.constant(1) && a.constant(2) && n > 0) {
        const double p = a.series(1).ConstantValue(), m = a.series(2).ConstantValue();
        CCalcValue* r = out->WriteAll(n);
        // The weight must satisfy 0 < m <= p. Otherwise every bar is empty, unlike EMA, which
        // copies its input.
        if (IsInvalid(p) || IsInvalid(m) || p <= 0 || p < m || m <= 0) {
            for (int i = 0; i < n; ++i)
                r[i].Clear();
            return 1;
        }
        // For p = 5 and m = 1 this is (x + 4 * y) / 5: closes 1 and 2 give 1, then 1.2.
        divideEveryStep(x, n, m, p - m, p, r);
        return 1;
    }
    const BuiltinFunction* engine = Functions().FindFunction("SMA");
    return engine->Invoke(item, arguments, out);
}

// HHV/LLV over a constant window of k >= 2 bars through a monotonic queue of bar numbers, the
// cumulative extreme until the first whole window.
template <typename Better>
void queuedExtreme(const CCalcValue* x, int n, long k, CCalcValue* r, Better better)
{
    // Bar numbers from head on are ascending and their values get strictly worse, so the best
    // value of the window is at head. Bars that left the window are skipped by moving head, not
    // erased.
    std::vector<int> queue;
    size_t head = 0;
    auto push = [&](int j) {
        if (!x[j].IsValid())
            return;
        // A bar no better than the new one can never win again, because it also leaves the window
        // earlier. For highs 5, 3, 4 the 3 is dropped when 4 arrives; of equal values the newest
        // stays.
        while (queue.size() > head && !better(x[queue.back()].GetValue(), x[j].GetValue()))
            queue.pop_back();
        queue.push_back(j);
    };
    // The best valid value since bar 0, kept up to date beyond the first window as well.
    double extreme = kInvalidValue;
    int i = 0;
    for (; i < n && i - k < 0; ++i) {
        double value = x[i].GetValue();
        if (!IsInvalid(extreme)) {
            if (!IsInvalid(value) && better(value, extreme))
                extreme = value;
        } else {
            extreme = value;
        }
        r[i].SetValue(extreme);
    }
    // Bars before i that share its window are queued first, as the loop above did not queue any.
    // With k = 5 and i = 5 these are bars 1 to 4; bar 5 is pushed below.
    if (i < n)
        for (long j = i - k + 1; j < i; ++j)
            push(static_cast<int>(j));
    for (; i < n; ++i) {
        double value = x[i].GetValue();
        push(i);
        while (head < queue.size() && queue[head] < i - k + 1)
            ++head;
        double result;
        // A value that beats all earlier ones is the answer without asking the queue. Otherwise
        // the head of the queue is, or an empty result if the window has no valid bar.
        if (!IsInvalid(extreme)) {
            if (!IsInvalid(value) && better(value, extreme)) {
                extreme = value;
                result = value;
            } else {
                result = head < queue.size() ? x[queue[head]].GetValue() : kInvalidValue;
            }
        } else if (IsInvalid(value)) {
            result = kInvalidValue;
        } else {
            extreme = value;
            result = head < queue.size() ? x[queue[head]].GetValue() : kInvalidValue;
        }
        r[i].SetValue(result);
    }
}

// The queue is used only for a constant, valid period that rounds to 2 or more; other calls go to
// the engine's function called name. The comparison must be strict, as the queue drops ties by it.
template <typename Better>
int referenceExtreme(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                     const char* name, Better better)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    int n = a.length();
    if (n > 0 && a.constant(1) && !IsInvalid(a.series(1).ConstantValue()) &&
        roundPeriod(a.series(1).ConstantValue()) >= 2) {
        queuedExtreme(a.cells(0), n, roundPeriod(a.series(1).ConstantValue()), out->WriteAll(n),
                      better);
        return 1;
    }
    return Functions().FindFunction(name)->Invoke(item, arguments, out);
}

int referenceHHV(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return referenceExtreme(item, arguments, out, "HHV", [](double a, double b) { return a > b; });
}

int referenceLLV(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return referenceExtreme(item, arguments, out, "LLV", [](double a, double b) { return a < b; });
}

// STD, VAR and AVEDEV over a constant window: each bar's window summed on its own, in order.
template <typename Formula>
int referenceWindow(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                    const char* name, long smallest, Formula formula)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    if (!a.constant(1))
        return Functions().FindFunction(name)->Invoke(item, arguments, out);
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    beginResult(out, n);
    // The rounded k counts the bars, while the unrounded g goes into the formula: 5.4 takes five
    // bars but divides by 5.4.
    const double g = a.series(1).ConstantValue();
    const long k = roundPeriod(g);
    for (int i = 0; i < n; ++i) {
        // Bars without a whole window, or with a window below the function's smallest, are not
        // written and stay as beginResult left them.
        if (IsInvalid(g) || k < smallest || i + 1 < k)
            continue;
        double count = 0, sum = 0, squares = 0;
        for (long j = i - k + 1; j <= i; ++j) {
            if (!x[j].IsValid())
                continue;
            count += 1;
            sum += x[j].GetValue();
            squares += x[j].GetValue() * x[j].GetValue();
        }
        if (count == 0)
            continue;
        // The formula also gets a pointer to the window's first cell, for those that need a second
        // pass over the values.
        double result = formula(count, sum, squares, g, x + (i - k + 1), k);
        if (!std::isnan(result) && !IsInvalid(result))
            out->Cells()[i].SetValue(result);
    }
    return 1;
}

int referenceSTD(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    // For 1, 2, 3 and g = 3: 3 * 14 - 36 = 6, divided by 2 * 3, gives 1. Rounding can push the
    // difference just below zero, and fabs keeps the root defined. The smallest window of 2 keeps
    // g - 1 away from zero.
    return referenceWindow(item, arguments, out, "STD", 2,
                           [](double, double sum, double squares, double g, auto, long) {
                               return std::sqrt(std::fabs(g * squares - sum * sum) /
                                                ((g - 1) * g));
                           });
}

int referenceVAR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    // The same quotient without root or fabs, so a sign caused by rounding is kept.
    return referenceWindow(item, arguments, out, "VAR", 2,
                           [](double, double sum, double squares, double g, auto, long) {
                               return (g * squares - sum * sum) / ((g - 1) * g);
                           });
}

int referenceAVEDEV(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    // One empty bar in the window makes the result invalid, and referenceWindow then leaves the
    // cell unwritten. For 1, 2, 3 the mean is 2 and the result (1 + 0 + 1) / 3.
    return referenceWindow(item, arguments, out, "AVEDEV", 1,
                           [](double count, double sum, double, double g,
                              const CCalcValue* window, long k) {
                               if (count < k)
                                   return kInvalidValue;
                               double mean = sum / g, deviation = 0;
                               for (long j = 0; j < k; ++j)
                                   deviation += std::fabs(window[j].GetValue() - mean);
                               return deviation / g;
                           });
}

// MA bar by bar, in the steps' own order, over any period series: a window slid from bar to
// bar takes the leaving value off the sum, then adds the new one; a new window length sums
// the window afresh.
int referenceMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    const int n = a.length();
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    beginResult(out, n);
    CCalcValue* r = out->Cells();
    double sum = 0.0;
    bool sumExists = false, started = false;
    long previousLength = 0;
    for (int i = 0; i < n; ++i) {
        const double value = x[i].GetValue(), periodValue = period[i].GetValue();
        const long k = roundPeriod(periodValue);
        // Bars before the first valid value change no state, so previousLength is still 0 and the
        // first window is summed afresh.
        if (!started) {
            if (IsInvalid(value))
                continue;
            started = true;
        }
        if (IsInvalid(periodValue) || k < 1) {
            sum = 0.0;
            previousLength = k;
            continue;
        }
        double newSum;
        // Sliding needs the same length as on the bar before and a bar that leaves. With k = 5,
        // bar 4 still sums bars 0 to 4 itself; bar 5 is the first to slide and drops bar 0.
        if (k == previousLength && i - k >= 0) {
            const double leaving = x[i - k].GetValue();
            if (sumExists && !IsInvalid(leaving))
                sum = sum - leaving;
            if (!IsInvalid(value)) {
                sumExists = true;
                newSum = sum + value;
            } else {
                newSum = sum;
            }
        } else {
            sumExists = false;
            newSum = 0.0;
            // Until the window is whole, sumExists stays false and the cell is not written.
            if (i - k + 1 >= 0)
                for (long j = i - k + 1; j <= i; ++j)
                    if (x[j].IsValid()) {
                        newSum = newSum + x[j].GetValue();
                        sumExists = true;
                    }
        }
        // Divides by the unrounded period, and by the full period even if some bars of the window
        // are empty.
        if (sumExists)
            r[i].SetValue(newSum / periodValue);
        sum = newSum;
        previousLength = k;
    }
    return 1;
}

// Starts as a complete function table and exchanges eight handlers; the remaining rows keep what
// the base class put there.
class ReferenceTable : public CFunctionTable {
public:
    ReferenceTable()
    {
        replace("MA", referenceMA);
        replace("EMA", referenceEMA);
        replace("SMA", referenceSMA);
        replace("HHV", referenceHHV);
        replace("LLV", referenceLLV);
        replace("STD", referenceSTD);
        replace("VAR", referenceVAR);
        replace("AVEDEV", referenceAVEDEV);
    }

private:
    // The rows are the table's own; this table is never shared with the engine's.
    void replace(const char* name, FunctionHandler handler)
    {
        // The name must exist in the table, since the found row is used without a check.
        const_cast<BuiltinFunction*>(FindFunction(name))->handler = handler;
    }
};

} // namespace

const CFunctionTable& ReferenceFunctions()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ReferenceTable table;
    return table;
}

} // namespace formula::test
