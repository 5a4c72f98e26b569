// Parabolic stop-and-reverse: SAR, SARTURN and SARTDX. SAR and SARTURN rebuild over all bars
// on every pass, so a pass after an appended bar equals a full pass.
#include <algorithm>
#include <cmath>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

struct PriceBars {
    const CCalcValue* high;
    const CCalcValue* low;
    const CCalcValue* close;
    double highAt(int j) const { return high[j].GetValue(); }
    double lowAt(int j) const { return low[j].GetValue(); }
};

bool priceBars(CFormulaCalcItem* item, int length, PriceBars& bars)
{
    const CCalcValueArray& open = item->GetKeyedData(KEY_OPEN);
    const CCalcValueArray& high = item->GetKeyedData(KEY_HIGH);
    const CCalcValueArray& low = item->GetKeyedData(KEY_LOW);
    const CCalcValueArray& close = item->GetKeyedData(KEY_CLOSE);
    if (open.empty() || static_cast<int>(open.size()) != length)
        return false;
    if (high.size() != open.size() || low.size() != open.size() || close.size() != open.size())
        return false;
    bars = {high.data(), low.data(), close.data()};
    return true;
}

[[gnu::always_inline]] inline void windowExtremes(const PriceBars& bars, int first, int last, double& lowest, double& highest)
{
    lowest = bars.lowAt(first);
    highest = bars.highAt(first);
    for (int j = first + 1; j <= last; ++j) {
        lowest = std::min(lowest, bars.lowAt(j));
        highest = std::max(highest, bars.highAt(j));
    }
}

// The SAR line over bars n..L-1; flags (SARTURN) instead of levels when turns is given. The
// two forms are compiled apart, so SAR's loop carries no test for the flags.
template <bool Turns>
void buildSarLine(const PriceBars& bars, int length, long n, double step, double limit,
                  CCalcValue* levels, CCalcValue* turns)
{
    bool up = false, started = false;
    double extreme = 0, factor = step / 100.0;
    for (int j = static_cast<int>(n); j < length; ++j) {
        double lowest, highest;
        windowExtremes(bars, j - static_cast<int>(n), j, lowest, highest);
        if (!started) {
            started = true;
            up = !(bars.close[0].GetValue() <= bars.close[j - 1].GetValue());
            levels[j].SetValue(up ? lowest : highest);
            extreme = up ? highest : lowest;
            if constexpr (Turns)
                turns[j].SetValue(up ? 1.0 : -1.0);
            continue;
        }
        double previous = levels[j - 1].GetValue();
        double sar = (extreme - previous) * factor + previous;
        if (up && sar >= bars.lowAt(j)) {
            up = false;
            levels[j].SetValue(extreme);
            factor = step / 100.0;
            extreme = lowest;
            if constexpr (Turns)
                turns[j].SetValue(-1.0);
        } else if (!up && bars.highAt(j) >= sar) {
            up = true;
            levels[j].SetValue(extreme);
            factor = step / 100.0;
            extreme = highest;
            if constexpr (Turns)
                turns[j].SetValue(1.0);
        } else {
            levels[j].SetValue(sar);
            extreme = up ? highest : lowest;
            if ((up && bars.highAt(j) > bars.highAt(j - 1)) ||
                (!up && bars.lowAt(j) < bars.lowAt(j - 1)))
                factor = std::min(factor + 0.02, limit / 100.0);
        }
    }
}

void buildSar(const PriceBars& bars, int length, long n, double step, double limit,
              CCalcValue* levels, CCalcValue* turns)
{
    if (turns)
        buildSarLine<true>(bars, length, n, step, limit, levels, turns);
    else
        buildSarLine<false>(bars, length, n, step, limit, levels, nullptr);
}

int sarFamily(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out, bool flags)
{
    HandlerArguments a(item, arguments, out);
    PriceBars bars;
    if (!a.evaluate({true, true, true}) || !priceBars(item, a.length(), bars))
        return 0;
    int length = a.length();
    beginWholeResult(out, length);
    if (flags)
        out->Fill(length, 0.0);
    // The levels behind SARTURN's flags: the node's own series, whose cells the next pass
    // writes again instead of allocating them.
    CCalcDataInfo* levels = nullptr;
    if (flags) {
        levels = item->GetTempData(NodeKeyOf(arguments), true);
        levels->Reset(length);
    }
    double lastN = 0, lastS = 0, lastM = 0;
    if (a.constant(0) && a.constant(1) && a.constant(2)) {
        // The same parameters on every bar: the line is built once, as the loop below does.
        double n = a.series(0).ConstantValue(), s = a.series(1).ConstantValue(),
               m = a.series(2).ConstantValue();
        if (IsInvalid(n) || IsInvalid(s) || IsInvalid(m))
            return 1;
        long window = roundPeriod(n);
        if (window <= 0 || window >= length || (n == lastN && s == lastS && m == lastM))
            return 1;
        buildSar(bars, length, window, s, m, flags ? levels->Cells() : out->Cells(),
                 flags ? out->Cells() : nullptr);
        return 1;
    }
    for (int i = 0; i < length; ++i) {
        double n = a.cells(0)[i].GetValue(), s = a.cells(1)[i].GetValue(),
               m = a.cells(2)[i].GetValue();
        if (IsInvalid(n) || IsInvalid(s) || IsInvalid(m))
            continue;
        long window = roundPeriod(n);
        if (window <= 0 || window >= length)
            continue;
        if (n == lastN && s == lastS && m == lastM)
            continue;
        lastN = n, lastS = s, lastM = m;
        buildSar(bars, length, window, s, m, flags ? levels->Cells() : out->Cells(),
                 flags ? out->Cells() : nullptr);
    }
    return 1;
}

} // namespace

int evaluateSAR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return sarFamily(item, arguments, out, false);
}

int evaluateSARTURN(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return sarFamily(item, arguments, out, true);
}

int evaluateSARTDX(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    PriceBars bars;
    if (!a.evaluateWhole({false, false, false}) || !priceBars(item, a.length(), bars))
        return 0;
    int length = a.length();
    beginWholeResult(out, length);
    double lastN = 0, lastS = 0, lastM = 0;
    bool up = true, started = false;
    double extreme = 0, factor = 0;
    for (int g = 0; g < length; ++g) {
        double nValue = a.cells(0)[g].GetValue(), s = a.cells(1)[g].GetValue(),
               m = a.cells(2)[g].GetValue();
        if (IsInvalid(nValue) || IsInvalid(s) || IsInvalid(m))
            continue;
        long n = nValue < 1e15 ? static_cast<long>(nValue) : 0;
        if (n < 1 || g < n - 1)
            continue;
        if (nValue == lastN && s == lastS && m == lastM)
            continue;
        lastN = nValue, lastS = s, lastM = m;
        factor = s / 100.0;
        for (int w = g; w < length; ++w) {
            if (w == n - 1 || !started) {
                // The first full window starts an up trend at its lowest low.
                double lowest, highest;
                windowExtremes(bars, std::max(0, w - static_cast<int>(n) + 1), w, lowest, highest);
                up = true;
                extreme = highest;
                out->SetValueAt(w, lowest);
                started = true;
                continue;
            }
            double previous = out->ValueAt(w - 1);
            double lowPrev = bars.lowAt(w - 1), lowNow = bars.lowAt(w);
            double highPrev = bars.highAt(w - 1), highNow = bars.highAt(w);
            double level;
            if (up && previous > lowNow) {
                up = false;
                factor = s / 100.0;
                level =
                    std::max({extreme - (extreme - std::min({previous, lowPrev, lowNow})) * factor,
                              highPrev, highNow});
                extreme = lowNow;
            } else if (up) {
                if (highNow > extreme) {
                    factor = std::min(factor + s / 100.0, m / 100.0);
                    extreme = highNow;
                }
                level = std::min({(extreme - previous) * factor + previous, lowPrev, lowNow});
            } else if (highNow > previous) {
                up = true;
                factor = s / 100.0;
                level = std::min(lowPrev, lowNow);
                extreme = highNow;
            } else {
                if (lowNow < extreme) {
                    factor = std::min(factor + s / 100.0, m / 100.0);
                    extreme = lowNow;
                }
                level = std::max({previous - (previous - extreme) * factor, highPrev, highNow});
            }
            out->SetValueAt(w, level);
        }
    }
    return 1;
}

} // namespace formula
