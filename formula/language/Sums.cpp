// Sums, counts and products: SUM, COUNT, MULAR, SUMBARS, RANGE, REVERSE.
#include <cmath>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

// Sums the last k bars, or everything since bar 0 when the period is invalid, below 1 or longer
// than the bars before it. Invalid cells are skipped and so add nothing.
int evaluateSUM(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluateWhole({true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    beginWholeResult(out, n);
    double running = 0;
    for (int i = 0; i < n; ++i) {
        // Updated before the period is looked at, so the running total covers every bar up to i
        // whichever branch follows. Once it is NaN it stays NaN.
        if (x[i].IsValid() && !std::isnan(running))
            running += x[i].GetValue();
        double p = period[i].GetValue();
        long k = roundPeriod(p);
        // With k = 3, bar 2 gives i - k = -1 and takes the running total of bars 0 to 2, which is
        // the same three bars. Bar 5 goes on to sum bars 3 to 5.
        if (IsInvalid(p) || p < 1 || i - k < 0) {
            out->SetValueAt(i, running);
            continue;
        }
        // Each window is added up afresh, so a NaN affects only the windows that contain it; the
        // loop stops early because such a sum cannot recover.
        double sum = 0;
        for (long j = i - k + 1; j <= i && !std::isnan(sum); ++j)
            if (x[j].IsValid())
                sum += x[j].GetValue();
        out->SetValueAt(i, sum);
    }
    return 1;
}

// Counts the bars in the window on which the condition holds, using the running count whenever the
// window reaches back to bar 0.
int evaluateCOUNT(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    // The running count from bar 0 is what the previous bars held, not the window count.
    long running = 0;
    // Calculation may start at bar s, so the count over the earlier bars has to be rebuilt before
    // the main loop goes on from it.
    for (int j = 0; j < s; ++j)
        if (holds(x[j].GetValue()))
            ++running;
    for (int i = s; i < n; ++i) {
        if (holds(x[i].GetValue()))
            ++running;
        // An invalid period is read as 0, not as "all bars". Once rounded to 0 it puts first at i
        // + 1, the loop below never runs and the bar gets 0.
        double p = period[i].IsValid() ? period[i].GetValue() : 0.0;
        if (p < 0) {
            out->SetValueAt(i, static_cast<double>(running));
            continue;
        }
        // Bar 9 with period 4 gives first = 6, so bars 6 to 9 are counted. A first of 0 or less
        // means the window covers all history, which running already holds.
        long first = i - roundPeriod(p) + 1;
        if (first <= 0) {
            out->SetValueAt(i, static_cast<double>(running));
            continue;
        }
        long count = 0;
        for (long j = first; j <= i; ++j)
            if (holds(x[j].GetValue()))
                ++count;
        out->SetValueAt(i, static_cast<double>(count));
    }
    return 1;
}

// Multiplies the valid values of the last k bars. For 2, 3, 4 with period 2, bar 1 gives 6 and bar
// 2 gives 12.
int evaluateMULAR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluateWhole({true, true}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    beginWholeResult(out, n);
    double product = 1;
    for (int i = 0; i < n; ++i) {
        long k = roundPeriod(period[i].GetValue());
        if (x[i].IsValid() && !std::isnan(product))
            product *= x[i].GetValue();
        // Without a usable period the bar gets the product since bar 0, which is still 1 if no
        // valid value has come yet.
        if (!period[i].IsValid() || k <= 0) {
            if (!std::isnan(product))
                out->SetValueAt(i, product);
            continue;
        }
        // A window longer than the available history writes nothing, whereas evaluateSUM falls
        // back to the running total.
        if (i - k + 1 < 0)
            continue;
        double windowProduct = 1;
        // Tells a window without valid values, which writes nothing, from one whose product really
        // is 1.
        bool found = false;
        for (long j = i - k + 1; j <= i; ++j)
            if (x[j].IsValid()) {
                windowProduct *= x[j].GetValue();
                found = true;
            }
        if (found && !std::isnan(windowProduct))
            out->SetValueAt(i, windowProduct);
    }
    return 1;
}

// Walks back from each bar until the sum reaches the target and returns the distance walked. For
// 1, 2, 3 with target 5, bar 2 adds 3 and then 2, stops at bar 1 and gives 1.
int evaluateSUMBARS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *target = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        if (!target[i].IsValid())
            continue;
        double sum = 0;
        for (int j = i; j >= 0; --j) {
            if (x[j].IsValid())
                sum += x[j].GetValue();
            // Tested after each bar, the current one included, so the result is 0 when that bar
            // alone suffices. If even bar 0 does not reach the target, no value is written.
            if (sum >= target[i].GetValue()) {
                out->SetValueAt(i, i - j);
                break;
            }
        }
    }
    return 1;
}

// Both bounds are exclusive: 10 within 10 and 20 gives 0. A bar with any invalid input gets no
// value.
int evaluateRANGE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false, false}))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double value = a.cells(0)[i].GetValue(), low = a.cells(1)[i].GetValue(),
               high = a.cells(2)[i].GetValue();
        if (IsInvalid(value) || IsInvalid(low) || IsInvalid(high))
            continue;
        out->SetValueAt(i, value > low && value < high ? 1.0 : 0.0);
    }
    return 1;
}

// Changes the sign of each valid value; the order of the bars stays as it is.
int evaluateREVERSE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false}))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i)
        if (a.cells(0)[i].IsValid())
            out->SetValueAt(i, -a.cells(0)[i].GetValue());
    return 1;
}

} // namespace formula
