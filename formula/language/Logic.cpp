// Logic functions: crossings, runs, windows of a condition, the conditional choice, NOT and
// TESTSKIP. Comparisons here are plain (no tolerance).
#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

// Marks the bars where the first series goes from at or below the second to strictly above it.
// With x = 5, 6 and y = 5, 5 the second bar gives 1, because equality on the earlier bar still
// counts as below. A bar where any of the four values is invalid keeps the empty cell that
// beginResult left.
int evaluateCROSS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    const CCalcValue *x = a.cells(0), *y = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        if (i == 0) {
            // Bar 0 has no earlier bar to compare, so it gets 0 rather than an empty cell, even
            // when its inputs are invalid.
            out->SetValueAt(0, 0.0);
            continue;
        }
        if (!x[i - 1].IsValid() || !y[i - 1].IsValid() || !x[i].IsValid() || !y[i].IsValid())
            continue;
        bool crossed =
            x[i - 1].GetValue() <= y[i - 1].GetValue() && x[i].GetValue() > y[i].GetValue();
        out->SetValueAt(i, crossed ? 1.0 : 0.0);
    }
    return 1;
}

// A crossing that counts only after x stayed strictly below y for the given number of bars. With a
// period of 3, bar 10 gives 1 when x > y there and x < y on bars 9, 8 and 7.
int evaluateLONGCROSS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *y = a.cells(1), *period = a.cells(2);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        if (!x[i].IsValid() || !y[i].IsValid())
            continue;
        double p = period[i].GetValue();
        if (IsInvalid(p) || p < 0)
            continue;
        long k = roundPeriod(p);
        // The i >= k test keeps the backward loop from reading before bar 0. A period of 0 leaves
        // the loop without a step, so the result is just x > y.
        bool result = x[i].GetValue() > y[i].GetValue() && i >= k;
        for (long j = i - 1; result && j >= i - k; --j)
            result = x[j].IsValid() && y[j].IsValid() && x[j].GetValue() < y[j].GetValue();
        out->SetValueAt(i, result ? 1.0 : 0.0);
    }
    return 1;
}

namespace {

// Shared body of UPNDAY and DOWNNDAY: k strict steps in one direction ending at the current bar.
// Equal neighbours break the run either way. Bars with too little history get 0, while an invalid
// value or a step count below 1 leaves the cell empty.
int runOfSteps(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out, bool rising)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *steps = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double m = steps[i].GetValue();
        if (!x[i].IsValid() || IsInvalid(m) || m < 1)
            continue;
        long k = roundPeriod(m);
        // k steps need k + 1 bars: for k = 3 at bar 10 the base is bar 7. Checking the base here
        // lets the loop test only x[j], since x[j - 1] was already found valid.
        bool result = i >= k && x[i - k].IsValid();
        for (long j = i - k + 1; result && j <= i; ++j) {
            if (!x[j].IsValid())
                result = false;
            else if (rising)
                result = x[j - 1].GetValue() < x[j].GetValue();
            else
                result = x[j - 1].GetValue() > x[j].GetValue();
        }
        out->SetValueAt(i, result ? 1.0 : 0.0);
    }
    return 1;
}

} // namespace

int evaluateUPNDAY(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return runOfSteps(item, arguments, out, true);
}

int evaluateDOWNNDAY(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return runOfSteps(item, arguments, out, false);
}

// Requires x > y on each of the last k bars, the current one included. An invalid pair on the
// current bar leaves the cell empty; one further back in the window gives 0.
int evaluateNDAY(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *y = a.cells(1), *period = a.cells(2);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        if (!x[i].IsValid() || !y[i].IsValid())
            continue;
        double p = period[i].GetValue();
        if (IsInvalid(p) || p < 1)
            continue;
        long k = roundPeriod(p);
        // The whole window must exist: k = 3 gives 0 on bars 0 and 1 and can first give 1 on bar
        // 2.
        bool result = i >= k - 1;
        for (long j = i; result && j >= i - k + 1; --j)
            result = x[j].IsValid() && y[j].IsValid() && x[j].GetValue() > y[j].GetValue();
        out->SetValueAt(i, result ? 1.0 : 0.0);
    }
    return 1;
}

// Remembers only the latest bar where the condition held, so each window is answered by one
// comparison instead of a scan, whatever its length.
int evaluateEXIST(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    long last = -1;
    for (int j = s - 1; j >= 0; --j)
        if (holds(x[j].GetValue())) {
            last = j;
            break;
        }
    for (int i = s; i < n; ++i) {
        // This must come before the period check, because a bar whose own period is unusable can
        // still be the hit that later bars look back to.
        if (holds(x[i].GetValue()))
            last = i;
        long k = roundPeriod(period[i].GetValue());
        if (!period[i].IsValid() || k <= 0)
            continue;
        // For k = 3 at bar 10 the latest hit must be at bar 8 or later. The test for last >= 0
        // keeps the initial -1 from counting when the window reaches before bar 0.
        out->SetValueAt(i, (last >= 0 && last >= i - k + 1) ? 1.0 : 0.0);
    }
    return 1;
}

int evaluateEVERY(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        long k = roundPeriod(period[i].GetValue());
        if (!period[i].IsValid() || k <= 0)
            continue;
        // Unlike NDAY, the window is cut at bar 0: k = 5 on bar 2 checks bars 0 to 2 and can
        // already give 1. An invalid condition value counts as not holding, so it gives 0, not an
        // empty cell.
        long first = i - k + 1 > 0 ? i - k + 1 : 0;
        bool result = true;
        for (long j = i; result && j >= first; --j)
            result = holds(x[j].GetValue());
        out->SetValueAt(i, result ? 1.0 : 0.0);
    }
    return 1;
}

// Tests whether x is non-zero on every bar from `from` bars ago to `to` bars ago. With 5 and 3 on
// bar 10 it reads bars 5, 6 and 7. A `from` smaller than `to` leaves the cell empty.
int evaluateLAST(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *from = a.cells(1), *to = a.cells(2);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        if (!from[i].IsValid() || !to[i].IsValid())
            continue;
        long first = roundPeriod(from[i].GetValue()), last = roundPeriod(to[i].GetValue());
        if (first < last)
            continue;
        bool current = (x[i].IsValid() && roundPeriod(x[i].GetValue()) != 0) || last != 0;
        bool result = current && i - first >= 0 && i - last >= 0;
        // A `from` of 0 means the window opens at bar 0, not at the current bar.
        long start = first != 0 ? i - first : 0;
        for (long j = start; result && j <= i - last; ++j)
            result = x[j].IsValid() && x[j].GetValue() != 0.0;
        out->SetValueAt(i, result ? 1.0 : 0.0);
    }
    return 1;
}

// Both branches are evaluated in full whatever the condition says, so a failure in the unused one
// still fails the call. An invalid condition leaves the cell empty; a near-zero one picks the
// second branch.
int evaluateIFC(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false, false}))
        return 0;
    const CCalcValue *condition = a.cells(0), *whenTrue = a.cells(1), *whenFalse = a.cells(2);
    int n = a.length();
    int s = beginResult(out, n);
    CCalcValue* r = out->Cells();
    // Plain cell assignment is enough while neither branch has extras; as soon as one has them,
    // every bar goes through CopyCellFrom, which is given the chosen series as well as the index.
    bool extras = a.series(1).HasExtras() || a.series(2).HasExtras();
    for (int i = s; i < n; ++i) {
        double value = condition[i].GetValue();
        if (IsInvalid(value))
            continue;
        if (!extras) {
            r[i] = IsNearZero(value) ? whenFalse[i] : whenTrue[i];
            continue;
        }
        out->CopyCellFrom(i, IsNearZero(value) ? a.series(2) : a.series(1), i);
    }
    return 1;
}

int evaluateNOT(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i)
        if (x[i].IsValid())
            out->SetValueAt(i, IsNearZero(x[i].GetValue()) ? 1.0 : 0.0);
    return 1;
}

// Evaluates its argument straight into out, without a local series, and so checks the pointers and
// the argument count itself.
int evaluateTESTSKIP(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    if (!item || !arguments || !out || arguments->empty())
        return 0;
    if (!item->CalcNode((*arguments)[0], out))
        return 0;
    // Bars before the start index are ignored, but from there on one zero or invalid value is
    // enough to set the skip flag and return 0, the same value a failed evaluation returns.
    for (int i = out->StartIndex(); i < out->GetSize(); ++i)
        if (!holds(out->ValueAt(i))) {
            item->SetSkip(1);
            return 0;
        }
    return 1;
}

} // namespace formula
