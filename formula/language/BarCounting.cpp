// Bar counting and positions: BARSCOUNT, BARSLAST, BARSLASTCOUNT, BARSSINCE, BARSSINCEN,
// BARSNEXT, BARSTATUS, CURRBARSCOUNT, TOTALBARSCOUNT, ISLASTBAR, DRAWNULL.
#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

// Any valid value other than exactly 0 holds, including negative and very small ones; an invalid
// value does not.
bool holdsExactly(double value)
{
    return !IsInvalid(value) && value != 0.0;
}

// The running counters keep no state of their own: a continued calculation reads the counter back
// from the result of the bar before start. At the first bar, or after an invalid result, it begins
// with initial.
long resumeCounter(const CCalcDataInfo* out, int start, long initial)
{
    if (start <= 0)
        return initial;
    double previous = out->ValueAt(start - 1);
    return IsInvalid(previous) ? initial : roundPeriod(previous);
}

// BARSLAST (0 on a holding bar) and BARSLASTCOUNT (1 there).
int barsSinceLast(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                  long onHold)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    int s = beginResult(out, n);
    // Counting starts from 0 before any bar has held. For the conditions 0, 0, 1, 0, 0 BARSLAST
    // gives 1, 2, 0, 1, 2 and BARSLASTCOUNT gives 1, 2, 1, 2, 3.
    long counter = resumeCounter(out, s, 0);
    for (int i = s; i < n; ++i) {
        if (holds(x[i].GetValue()))
            counter = onHold;
        else if (counter >= 0)
            counter += 1;
        out->SetValueAt(i, static_cast<double>(counter));
    }
    return 1;
}

} // namespace

int evaluateBARSLAST(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return barsSinceLast(item, arguments, out, 0);
}

int evaluateBARSLASTCOUNT(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return barsSinceLast(item, arguments, out, 1);
}

// A running total of the bars whose condition holds, the current one included: 1, 0, 1 gives 1, 1,
// 2.
int evaluateBARSCOUNT(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    int s = beginResult(out, n);
    long count = resumeCounter(out, s, 0);
    for (int i = s; i < n; ++i) {
        if (holds(x[i].GetValue()))
            ++count;
        out->SetValueAt(i, static_cast<double>(count));
    }
    return 1;
}

int evaluateBARSSINCE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    int s = beginResult(out, n);
    long counter = resumeCounter(out, s, -1);
    for (int i = s; i < n; ++i) {
        // The counter stays at -1 until the first holding bar makes it 0. From then on it rises on
        // each bar whatever the condition, so 0, 1, 0, 1 gives -1, 0, 1, 2.
        if (counter >= 0 || holds(x[i].GetValue()))
            ++counter;
        out->SetValueAt(i, static_cast<double>(counter));
    }
    return 1;
}

int evaluateBARSSINCEN(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double value = -1;
        if (period[i].IsValid()) {
            // The window ends at bar i and is cut off at bar 0. The search runs from its oldest
            // bar, so the farthest holding bar wins: for 0, 1, 0, 1 and a period of 3, bar 3
            // searches from bar 1 and gives 2. A window without a holding bar gives -1, as does an
            // invalid period or one of 0.
            long first = i - roundPeriod(period[i].GetValue()) + 1;
            for (long j = first > 0 ? first : 0; j <= i; ++j)
                if (holdsExactly(x[j].GetValue())) {
                    value = static_cast<double>(i - j);
                    break;
                }
        }
        out->SetValueAt(i, value);
    }
    return 1;
}

// Each result depends on later bars, so the whole series is worked out anew and nothing is resumed
// from the previous bar.
int evaluateBARSNEXT(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluateWhole({false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    beginWholeResult(out, n);
    int start = 0;
    for (int j = 0; j < n; ++j) {
        if (!holdsExactly(x[j].GetValue()))
            continue;
        for (int k = start; k <= j; ++k)
            out->SetValueAt(k, j - k);
        // The next stretch begins on the holding bar itself and overwrites its 0 with the distance
        // to the following one: 0, 0, 1, 0, 1 gives 2, 1, 2, 1, 0. Bars after the last holding bar
        // are not written by this loop.
        start = j;
    }
    return 1;
}

int evaluateBARSTATUS(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    if (!item || !out)
        return 0;
    int n = item->IsDataReady();
    if (n <= 0)
        return 0;
    out->Fill(n, 0.0);
    out->SetValueAt(0, 1.0);
    // Written after the first bar's 1, so a series of a single bar ends up with 2.
    out->SetValueAt(n - 1, 2.0);
    return 1;
}

int evaluateCURRBARSCOUNT(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    if (!item || !out)
        return 0;
    int n = item->IsDataReady();
    out->SetSize(n);
    for (int i = 0; i < n; ++i)
        out->SetValueAt(i, n - i);
    return 1;
}

int evaluateTOTALBARSCOUNT(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    if (!item || !out)
        return 0;
    // The first argument is the length and the second the value, so all bars carry the total.
    out->Fill(item->IsDataReady(), item->IsDataReady());
    return 1;
}

int evaluateISLASTBAR(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    if (!item || !out)
        return 0;
    int n = item->IsDataReady();
    // The flags depend on the length alone, so a result that already has n entries is kept. No
    // bars counts as success here, whereas BARSTATUS returns 0 for it.
    if (n <= 0 || out->GetSize() == n)
        return 1;
    out->Fill(n, 0.0);
    out->SetValueAt(n - 1, 1.0);
    return 1;
}

int evaluateDRAWNULL(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    if (!item || !out)
        return 0;
    // Sets the length of the result and writes no values.
    out->SetSize(item->IsDataReady());
    return 1;
}

} // namespace formula
