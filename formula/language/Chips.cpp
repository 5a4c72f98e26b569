// Chip distribution: how the shares spread over cost prices, from highs, lows, volumes and the
// tradable capital (WINNER, LWINNER, PWINNER, COST).
#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

struct ChipBars {
    const CCalcValue* high;
    const CCalcValue* low;
    const CCalcValue* volume;
    double capital;

    double below(int k, double x) const
    {
        double h = high[k].GetValue(), l = low[k].GetValue();
        if (x > h)
            return 1.0;
        if (x < l)
            return 0.0;
        if (CompareWithTolerance(h, l, 2))
            return (x - l) / (h - l);
        return 1.0;
    }
    // Share of the chips of bars a..b that cost less than x.
    double share(int a, int b, double x) const
    {
        double f = below(a, x);
        for (int k = a; k <= b; ++k) {
            double w = volume[k].GetValue() / capital;
            f = (1 - w) * f + w * below(k, x);
        }
        return f;
    }
};

// The common start; false when the chips cannot be had.
bool chipBars(CFormulaCalcItem* item, int length, ChipBars& bars)
{
    const CCalcValueArray& high = item->GetKeyedData(KEY_HIGH);
    const CCalcValueArray& low = item->GetKeyedData(KEY_LOW);
    const CCalcValueArray& volume = item->GetKeyedData(KEY_VOLUME);
    double capital = item->GetCapital();
    if (high.empty() || capital == 0.0 || IsInvalid(capital))
        return false;
    if (static_cast<int>(high.size()) != length || low.size() != high.size() ||
        volume.size() != high.size())
        return false;
    bars = {high.data(), low.data(), volume.data(), capital};
    return true;
}

} // namespace

int evaluateWINNER(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    ChipBars bars;
    if (!a.evaluate({false}) || !chipBars(item, a.length(), bars))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i)
        if (a.cells(0)[i].IsValid())
            out->SetValueAt(i, bars.share(0, i, a.cells(0)[i].GetValue()));
    return 1;
}

int evaluateLWINNER(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    ChipBars bars;
    if (!a.evaluate({false, false}) || !chipBars(item, a.length(), bars))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double price = a.cells(0)[i].GetValue(), count = a.cells(1)[i].GetValue();
        if (IsInvalid(price) || IsInvalid(count) || count < 1)
            continue;
        long first = i - roundPeriod(count) + 1;
        out->SetValueAt(i, bars.share(first > 0 ? static_cast<int>(first) : 0, i, price));
    }
    return 1;
}

int evaluatePWINNER(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    ChipBars bars;
    if (!a.evaluate({false, false}) || !chipBars(item, a.length(), bars))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double price = a.cells(0)[i].GetValue(), count = a.cells(1)[i].GetValue();
        if (IsInvalid(price) || IsInvalid(count) || count < 0)
            continue;
        long last = i - roundPeriod(count);
        if (last < 0)
            continue;
        out->SetValueAt(i, bars.share(0, static_cast<int>(last), price));
    }
    return 1;
}

int evaluateCOST(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    ChipBars bars;
    if (!a.evaluate({false}) || !chipBars(item, a.length(), bars))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double percent = a.cells(0)[i].GetValue();
        if (IsInvalid(percent))
            continue;
        double highest = bars.high[i].GetValue(), lowest = bars.low[i].GetValue();
        int start = i;
        for (int j = i; j >= 0; --j) {
            if (bars.high[j].GetValue() > highest)
                highest = bars.high[j].GetValue();
            if (bars.low[j].GetValue() < lowest)
                lowest = bars.low[j].GetValue();
            start = j;
            if (i - j > 250)
                break;
        }
        double share = -1, price = lowest;
        for (int r = 0; r < 50; ++r) {
            if (r > 0 && 100 * share - percent >= 0 && 100 * share - percent < 1)
                break;
            price = r == 0 ? lowest : r == 1 ? highest : (lowest + highest) / 2;
            share = bars.share(start, i, price);
            if (r == 0 && 100 * share >= percent)
                break;
            if (r == 1 && percent >= 100 * share)
                break;
            if (r >= 1) {
                if (percent > 100 * share)
                    lowest = price;
                else
                    highest = price;
            }
        }
        out->SetValueAt(i, price);
    }
    return 1;
}

} // namespace formula
