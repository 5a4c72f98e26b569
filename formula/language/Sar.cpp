// Parabolic stop-and-reverse: SAR, SARTURN and SARTDX. SAR and SARTURN rebuild over all bars
// on every pass, so a pass after an appended bar equals a full pass.
#include <algorithm>
#include <cmath>
#include <vector>

#include <emmintrin.h>
#include <immintrin.h>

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

// Windows of up to this many bars have their extremes computed for all bars at once.
constexpr long kShortestRescan = 32;

// The lowest low and highest high of the windows [j - n, j] for every j >= n, into lowest[j]
// and highest[j]: each window taken in bar order with the same std::min and std::max as a
// lone window, two windows at a time (minpd(b, a) is b < a ? b : a, std::min(a, b); maxpd(b,
// a) is b > a ? b : a, std::max(a, b)), so the same values to the bit, NaN and signed zeros
// included.
// Eight windows at a time on a processor with 512-bit registers (vminpd and vmaxpd are the
// same rules); returns the first bar not done.
[[gnu::target("avx512f")]] int eightWindowExtremes(const double* low, const double* high,
                                                   int length, long n, double* lowest,
                                                   double* highest)
{
    int j = static_cast<int>(n);
    for (; j + 8 <= length; j += 8) {
        const int first = j - static_cast<int>(n);
        __m512d lo = _mm512_loadu_pd(low + first), hi = _mm512_loadu_pd(high + first);
        for (int t = first + 1; t <= j; ++t) {
            // (The masked forms, every lane set, name their source register.)
            lo = _mm512_mask_min_pd(lo, 0xFF, _mm512_loadu_pd(low + t), lo);
            hi = _mm512_mask_max_pd(hi, 0xFF, _mm512_loadu_pd(high + t), hi);
        }
        _mm512_storeu_pd(lowest + j, lo);
        _mm512_storeu_pd(highest + j, hi);
    }
    return j;
}

// Four windows at a time on a processor with 256-bit registers (vminpd and vmaxpd again),
// from bar j on; returns the first bar not done.
[[gnu::target("avx2")]] int fourWindowExtremes(const double* low, const double* high, int j,
                                               int length, long n, double* lowest,
                                               double* highest)
{
    for (; j + 4 <= length; j += 4) {
        const int first = j - static_cast<int>(n);
        __m256d lo = _mm256_loadu_pd(low + first), hi = _mm256_loadu_pd(high + first);
        for (int t = first + 1; t <= j; ++t) {
            lo = _mm256_min_pd(_mm256_loadu_pd(low + t), lo);
            hi = _mm256_max_pd(_mm256_loadu_pd(high + t), hi);
        }
        _mm256_storeu_pd(lowest + j, lo);
        _mm256_storeu_pd(highest + j, hi);
    }
    return j;
}

void allWindowExtremes(const PriceBars& bars, int length, long n, double* lowest,
                       double* highest)
{
    const double* low = reinterpret_cast<const double*>(bars.low);
    const double* high = reinterpret_cast<const double*>(bars.high);
    int j = UseWidestRegisters() ? eightWindowExtremes(low, high, length, n, lowest, highest)
                                 : static_cast<int>(n);
    if (UseWideRegisters())
        j = fourWindowExtremes(low, high, j, length, n, lowest, highest);
    for (; j + 2 <= length; j += 2) {
        const int first = j - static_cast<int>(n);
        __m128d lo = _mm_loadu_pd(low + first), hi = _mm_loadu_pd(high + first);
        for (int t = first + 1; t <= j; ++t) {
            lo = _mm_min_pd(_mm_loadu_pd(low + t), lo);
            hi = _mm_max_pd(_mm_loadu_pd(high + t), hi);
        }
        _mm_storeu_pd(lowest + j, lo);
        _mm_storeu_pd(highest + j, hi);
    }
    for (; j < length; ++j)
        windowExtremes(bars, j - static_cast<int>(n), j, lowest[j], highest[j]);
}

// The window's extremes: read from the arrays when they were computed for all bars at once,
// else from the window itself.
struct WindowExtremes {
    const PriceBars& bars;
    long n;
    const double* lowest;
    const double* highest;
    [[gnu::always_inline]] void at(int j, double& low, double& high) const
    {
        if (lowest) {
            low = lowest[j];
            high = highest[j];
        } else {
            windowExtremes(bars, j - static_cast<int>(n), j, low, high);
        }
    }
};

// The accelerated factor when the trend made a new extreme, else the factor: a select, not a
// branch (the new extreme comes on about every other bar, unforeseeably).
[[gnu::always_inline]] inline double raiseWhen(bool raise, double factor, double raised)
{
    const __m128d mask = _mm_castsi128_pd(_mm_set1_epi64x(-static_cast<long long>(raise)));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(mask, _mm_set_sd(raised)),
                                   _mm_andnot_pd(mask, _mm_set_sd(factor))));
}

// The SAR line over bars n..L-1; flags (SARTURN) instead of levels when turns is given. The
// two forms are compiled apart, so SAR's loop carries no test for the flags.
template <bool Turns>
void buildSarLine(const PriceBars& bars, int length, long n, double step, double limit,
                  CCalcValue* levels, CCalcValue* turns)
{
    // Short windows: every window's extremes first, several windows at a time.
    static thread_local std::vector<double> lows, highs;
    const bool precomputed = n <= kShortestRescan;
    if (precomputed) {
        lows.resize(static_cast<size_t>(length));
        highs.resize(static_cast<size_t>(length));
        allWindowExtremes(bars, length, n, lows.data(), highs.data());
    }
    const WindowExtremes windows{bars, n, precomputed ? lows.data() : nullptr,
                                 precomputed ? highs.data() : nullptr};
    bool up = false, started = false;
    // The level of the bar before, kept in a register rather than read back from the cell
    // just written (the read would wait for the store on every bar).
    double extreme = 0, factor = step / 100.0, level = 0;
    const double initial = step / 100.0, most = limit / 100.0;
    for (int j = static_cast<int>(n); j < length; ++j) {
        double lowest, highest;
        windows.at(j, lowest, highest);
        if (!started) {
            started = true;
            up = !(bars.close[0].GetValue() <= bars.close[j - 1].GetValue());
            level = up ? lowest : highest;
            levels[j].SetValue(level);
            extreme = up ? highest : lowest;
            if constexpr (Turns)
                turns[j].SetValue(up ? 1.0 : -1.0);
            continue;
        }
        const double previous = level;
        double sar = (extreme - previous) * factor + previous;
        if (up && sar >= bars.lowAt(j)) {
            up = false;
            level = extreme;
            levels[j].SetValue(level);
            factor = initial;
            extreme = lowest;
            if constexpr (Turns)
                turns[j].SetValue(-1.0);
        } else if (!up && bars.highAt(j) >= sar) {
            up = true;
            level = extreme;
            levels[j].SetValue(level);
            factor = initial;
            extreme = highest;
            if constexpr (Turns)
                turns[j].SetValue(1.0);
        } else {
            level = sar;
            levels[j].SetValue(level);
            extreme = up ? highest : lowest;
            const bool further = up ? bars.highAt(j) > bars.highAt(j - 1)
                                    : bars.lowAt(j) < bars.lowAt(j - 1);
            factor = raiseWhen(further, factor, std::min(factor + 0.02, most));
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
