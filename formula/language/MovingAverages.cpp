// MA, EMA, SMA, DMA, MEMA, EXPMEMA, WMA, XMA, TMA: smoothing that carries its previous value
// (or window sum) from bar to bar and resumes it from the result's own cell before the start.
#include <algorithm>

#include <emmintrin.h>
#include <immintrin.h>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

bool anyValidBefore(const CCalcValue* x, int start)
{
    for (int j = start - 1; j >= 0; --j)
        if (x[j].IsValid())
            return true;
    return false;
}

// The smoothed value a full pass would carry into the start bar: bars without value keep the
// previous one, so it is the last valid cell before the start.
double previousCell(const CCalcDataInfo* out, int start)
{
    for (int j = start - 1; j >= 0; --j)
        if (out->Cells()[j].IsValid())
            return out->ValueAt(j);
    return kInvalidValue;
}

} // namespace

namespace {

// MA with a period that is the same on every bar: the period is rounded once and every cell
// written once. The same sliding sum as the general loop, bar for bar.
void movingAverageConstant(const CCalcValue* x, int n, double periodValue, CCalcValue* r)
{
    const long k = roundPeriod(periodValue);
    if (IsInvalid(periodValue) || k < 1) {
        for (int i = 0; i < n; ++i)
            r[i].Clear();
        return;
    }
    int i = 0;
    // Nothing before the first valid value, nor before the first whole window.
    for (; i < n && !x[i].IsValid(); ++i)
        r[i].Clear();
    const long first = std::max<long>(i, k - 1);
    for (; i < n && i < first; ++i)
        r[i].Clear();
    if (i == n)
        return;
    // The first window summed in bar order, then slid by a bar: the leaving value taken off
    // (while the sum has one) and the new one added, the same sums as bar by bar.
    double sum = 0.0;
    bool sumExists = false;
    for (long j = i - k + 1; j <= i; ++j)
        if (x[j].IsValid()) {
            sum += x[j].GetValue();
            sumExists = true;
        }
    r[i].SetValue(sumExists ? sum / periodValue : kInvalidValue);
    for (++i; i < n && !sumExists; ++i) {
        const double value = x[i].GetValue();
        if (!IsInvalid(value)) {
            sumExists = true;
            sum += value;
        }
        r[i].SetValue(sumExists ? sum / periodValue : kInvalidValue);
    }
    // Once the sum has a value it keeps one. Every bar first takes the leaving value off, then
    // adds the entering one, each rounded in turn: averages that meet (two lines crossing at a
    // tie) meet to the bit whatever else computed them. An empty cell takes off +0 and adds -0,
    // both of which leave every sum, a sum of -0 too, exactly as it was. The cells are read and
    // masked two at a time and the two averages divided together, off the chain of sums.
    // Where no cell is empty the masks are left out: a block of bars is slid on the cells as
    // they are while its new cells are checked for an empty one beside the chain, and slid
    // again with the masks if there was one. The leaving cells were new cells of earlier
    // blocks (or of the first window), checked then: emptyBefore is the end of the last
    // block, or window, that may hold an empty cell.
    const __m128d empty = _mm_set1_pd(kInvalidValue), divisor = _mm_set1_pd(periodValue);
    const __m128d negativeZero = _mm_set1_pd(-0.0);
    const double* values = reinterpret_cast<const double*>(x);
    double* results = reinterpret_cast<double*>(r);
    auto masked = [&](int end) {
        __m128d found = _mm_setzero_pd();
        for (; i < end; i += 2) {
            __m128d entering = _mm_loadu_pd(values + i), leaving = _mm_loadu_pd(values + i - k);
            const __m128d enteringEmpty = _mm_cmpeq_pd(entering, empty);
            found = _mm_or_pd(found, enteringEmpty);
            entering = _mm_or_pd(_mm_andnot_pd(enteringEmpty, entering),
                                 _mm_and_pd(enteringEmpty, negativeZero));
            leaving = _mm_andnot_pd(_mm_cmpeq_pd(leaving, empty), leaving);
            const double first = (sum - _mm_cvtsd_f64(leaving)) + _mm_cvtsd_f64(entering);
            sum = (first - _mm_cvtsd_f64(_mm_unpackhi_pd(leaving, leaving))) +
                  _mm_cvtsd_f64(_mm_unpackhi_pd(entering, entering));
            _mm_storeu_pd(results + i, _mm_div_pd(_mm_set_pd(sum, first), divisor));
        }
        return _mm_movemask_pd(found) != 0;
    };
    constexpr int kBlock = 256;
    long emptyBefore = i - k;
    for (long j = i - k; j < i; ++j)
        if (!x[j].IsValid())
            emptyBefore = i;
    while (i + kBlock <= n) {
        const int start = i, end = i + kBlock;
        if (start - k >= emptyBefore) {
            const double before = sum;
            __m128d found = _mm_setzero_pd();
            for (; i < end; i += 2) {
                const __m128d entering = _mm_loadu_pd(values + i);
                const __m128d leaving = _mm_loadu_pd(values + i - k);
                found = _mm_or_pd(found, _mm_cmpeq_pd(entering, empty));
                const double first = (sum - _mm_cvtsd_f64(leaving)) + _mm_cvtsd_f64(entering);
                sum = (first - _mm_cvtsd_f64(_mm_unpackhi_pd(leaving, leaving))) +
                      _mm_cvtsd_f64(_mm_unpackhi_pd(entering, entering));
                _mm_storeu_pd(results + i, _mm_div_pd(_mm_set_pd(sum, first), divisor));
            }
            if (_mm_movemask_pd(found) == 0)
                continue;
            sum = before;
            i = start;
        }
        if (masked(end))
            emptyBefore = end;
    }
    masked(n - (n - i) % 2);
    for (; i < n; ++i) {
        const double leaving = x[i - k].GetValue(), value = x[i].GetValue();
        sum = (sum - (IsInvalid(leaving) ? 0.0 : leaving)) + (IsInvalid(value) ? -0.0 : value);
        r[i].SetValue(sum / periodValue);
    }
}

// The weights of the four-bar step below: a, b and the products of the step's k-th bar.
struct StepWeights {
    double a, b, ab, bb, abb, bbb, abbb, bbbb;
};

// The four-bar step of smoothConstant, four steps (sixteen bars) at a time with 256-bit
// registers (AVX2, no multiply-add): the bars of the four steps are transposed so that each
// register holds the same bar of every step, the parts that do not need the value before the
// step (a * x1 and the three ahead sums) are computed for the four steps at once with the
// scalar step's products and sums in its order, and transposed back; then, step by step, the
// four cells are ahead + b^k * y in one register, and y for the next step is ahead4 + b^4 * y
// on its own (the chain from step to step stays one multiply and one add). The same bits as
// the scalar step. Stops at sixteen bars that hold an empty cell, or with fewer than sixteen
// left; returns the bar it stopped at, y in previous.
[[gnu::target("avx2")]] int smoothSixteens(const double* x, double* r, int i, int n,
                                           const StepWeights& w, double& previous)
{
    const __m256d empty = _mm256_set1_pd(kInvalidValue);
    const __m256d a = _mm256_set1_pd(w.a), ab = _mm256_set1_pd(w.ab),
                  abb = _mm256_set1_pd(w.abb), abbb = _mm256_set1_pd(w.abbb);
    const __m256d powers = _mm256_setr_pd(w.b, w.bb, w.bbb, w.bbbb);
    const double bbbb = w.bbbb;
    double y = previous;
    for (; i + 16 <= n; i += 16) {
        const __m256d g0 = _mm256_loadu_pd(x + i), g1 = _mm256_loadu_pd(x + i + 4),
                      g2 = _mm256_loadu_pd(x + i + 8), g3 = _mm256_loadu_pd(x + i + 12);
        const __m256d none =
            _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(g0, empty, _CMP_EQ_OQ),
                                      _mm256_cmp_pd(g1, empty, _CMP_EQ_OQ)),
                         _mm256_or_pd(_mm256_cmp_pd(g2, empty, _CMP_EQ_OQ),
                                      _mm256_cmp_pd(g3, empty, _CMP_EQ_OQ)));
        if (_mm256_movemask_pd(none) != 0)
            break;
        // xk: the k-th bar of each of the four steps.
        const __m256d t0 = _mm256_unpacklo_pd(g0, g1), t1 = _mm256_unpackhi_pd(g0, g1);
        const __m256d t2 = _mm256_unpacklo_pd(g2, g3), t3 = _mm256_unpackhi_pd(g2, g3);
        const __m256d x1 = _mm256_permute2f128_pd(t0, t2, 0x20);
        const __m256d x2 = _mm256_permute2f128_pd(t1, t3, 0x20);
        const __m256d x3 = _mm256_permute2f128_pd(t0, t2, 0x31);
        const __m256d x4 = _mm256_permute2f128_pd(t1, t3, 0x31);
        const __m256d first = _mm256_mul_pd(a, x1);
        const __m256d ahead2 = _mm256_add_pd(_mm256_mul_pd(a, x2), _mm256_mul_pd(ab, x1));
        const __m256d ahead3 = _mm256_add_pd(
            _mm256_mul_pd(a, x3), _mm256_add_pd(_mm256_mul_pd(ab, x2), _mm256_mul_pd(abb, x1)));
        const __m256d ahead4 =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a, x4), _mm256_mul_pd(ab, x3)),
                          _mm256_add_pd(_mm256_mul_pd(abb, x2), _mm256_mul_pd(abbb, x1)));
        // Back to one register per step: [a * x1, ahead2, ahead3, ahead4].
        const __m256d u0 = _mm256_unpacklo_pd(first, ahead2), u1 = _mm256_unpackhi_pd(first, ahead2);
        const __m256d u2 = _mm256_unpacklo_pd(ahead3, ahead4), u3 = _mm256_unpackhi_pd(ahead3, ahead4);
        const __m256d h[4] = {_mm256_permute2f128_pd(u0, u2, 0x20), _mm256_permute2f128_pd(u1, u3, 0x20),
                              _mm256_permute2f128_pd(u0, u2, 0x31), _mm256_permute2f128_pd(u1, u3, 0x31)};
        const __m128d low = _mm256_castpd256_pd128(ahead4), high = _mm256_extractf128_pd(ahead4, 1);
        const double last[4] = {_mm_cvtsd_f64(low), _mm_cvtsd_f64(_mm_unpackhi_pd(low, low)),
                                _mm_cvtsd_f64(high), _mm_cvtsd_f64(_mm_unpackhi_pd(high, high))};
        for (int step = 0; step < 4; ++step) {
            _mm256_storeu_pd(r + i + 4 * step,
                             _mm256_add_pd(h[step], _mm256_mul_pd(powers, _mm256_set1_pd(y))));
            y = last[step] + bbbb * y;
        }
    }
    previous = y;
    return i;
}

// The largest divisor whose recurrence is computed with multiplications: the weights'
// rounding moves a cell by about divisor / 2 units in the last place of the input's range, so
// longer periods keep the division.
constexpr double kLongestMultipliedPeriod = 1024;

// y = (gain * x + rest * y) / divisor from the first valid value on, bars without value empty
// and carrying y over (EMA: 2, p - 1, p + 1; SMA: m, p - m, p). The division is the step's
// slowest part and lies on the chain from bar to bar, so it becomes y = a * x + b * y with
// b = rest / divisor and a = 1 - b (exactly 1 - b, so a constant series stays constant): a
// multiply and an add on the chain.
void smoothConstant(const CCalcValue* x, int n, double gain, double rest, double divisor,
                    CCalcValue* r)
{
    int i = 0;
    for (; i < n && !x[i].IsValid(); ++i)
        r[i].Clear();
    if (i == n)
        return;
    double previous = x[i].GetValue();
    r[i++].SetValue(previous);
    if (divisor > kLongestMultipliedPeriod || gain + rest != divisor) {
        for (; i < n; ++i) {
            double value = x[i].GetValue();
            if (IsInvalid(value)) {
                r[i].Clear();
                continue;
            }
            previous = (gain * value + rest * previous) / divisor;
            r[i].SetValue(previous);
        }
        return;
    }
    const double b = rest / divisor, a = 1 - b;
    // Four bars a step: the k-th is a * x_k + a * b * x_(k-1) + ... + b^k * y, so all four come
    // from the value before them and the chain is a multiply and an add every four bars (the
    // weights' few more roundings stay within the drift above). A group with an empty cell goes
    // bar by bar, and so do the last bars.
    const double ab = a * b, bb = b * b, abb = ab * b, bbb = bb * b, abbb = abb * b,
                 bbbb = bbb * b;
    // Bar by bar over [from, to): a group with an empty cell, and the last bars.
    const auto byBar = [&](int from, int to) {
        for (int j = from; j < to; ++j) {
            const double value = x[j].GetValue();
            if (IsInvalid(value)) [[unlikely]] {
                r[j].Clear();
                continue;
            }
            previous = a * value + b * previous;
            r[j].SetValue(previous);
        }
    };
    // One step over bars i to i + 3.
    const auto step = [&](int i) {
        const double x1 = x[i].GetValue(), x2 = x[i + 1].GetValue(), x3 = x[i + 2].GetValue(),
                     x4 = x[i + 3].GetValue();
        if (IsInvalid(x1) || IsInvalid(x2) || IsInvalid(x3) || IsInvalid(x4)) [[unlikely]] {
            byBar(i, i + 4);
            return;
        }
        const double ahead2 = a * x2 + ab * x1;
        const double ahead3 = a * x3 + (ab * x2 + abb * x1);
        const double ahead4 = (a * x4 + ab * x3) + (abb * x2 + abbb * x1);
        r[i].SetValue(a * x1 + b * previous);
        r[i + 1].SetValue(ahead2 + bb * previous);
        r[i + 2].SetValue(ahead3 + bbb * previous);
        previous = ahead4 + bbbb * previous;
        r[i + 3].SetValue(previous);
    };
    // With 256-bit registers four steps at a time; sixteen bars with an empty cell go step by
    // step, as do the last steps.
    const bool wide = UseWideRegisters();
    const StepWeights weights{a, b, ab, bb, abb, bbb, abbb, bbbb};
    while (i + 4 <= n) {
        if (wide) {
            i = smoothSixteens(reinterpret_cast<const double*>(x), reinterpret_cast<double*>(r), i,
                               n, weights, previous);
            if (i + 4 > n)
                break;
        }
        for (int steps = 0; steps < 4 && i + 4 <= n; ++steps, i += 4)
            step(i);
    }
    for (; i + 2 <= n; i += 2) {
        const double first = x[i].GetValue(), second = x[i + 1].GetValue();
        if (IsInvalid(first) || IsInvalid(second)) [[unlikely]] {
            byBar(i, i + 2);
            continue;
        }
        const double ahead = a * second + ab * first;
        r[i].SetValue(a * first + b * previous);
        previous = ahead + bb * previous;
        r[i + 1].SetValue(previous);
    }
    byBar(i, n);
}

} // namespace

int evaluateMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    if (a.constant(1) && n > 0) {
        movingAverageConstant(x, n, a.series(1).ConstantValue(), out->WriteAll(n));
        return 1;
    }
    const CCalcValue* period = a.cells(1);
    beginResult(out, n);
    CCalcValue* r = out->Cells();
    double sum = 0.0;
    bool sumExists = false;
    long previousLength = 0;
    bool started = false;
    for (int i = 0; i < n; ++i) {
        double value = x[i].GetValue();
        double periodValue = period[i].GetValue();
        long k = roundPeriod(periodValue);
        if (!started) {
            if (IsInvalid(value))
                continue;
            started = true;
        }
        if (IsInvalid(periodValue) || k < 1) {
            sum = 0.0;
            sumExists = false;
            previousLength = k;
            continue;
        }
        double newSum;
        if (k == previousLength && i - k >= 0) {
            double leaving = x[i - k].GetValue();
            if (sumExists && !IsInvalid(leaving))
                sum -= leaving;
            if (!IsInvalid(value)) {
                sumExists = true;
                newSum = sum + value;
            } else {
                newSum = sum;
            }
        } else {
            sumExists = false;
            newSum = 0.0;
            if (i - k + 1 >= 0)
                for (long j = i - k + 1; j <= i; ++j)
                    if (x[j].IsValid()) {
                        newSum += x[j].GetValue();
                        sumExists = true;
                    }
        }
        if (sumExists)
            r[i].SetValue(newSum / periodValue);
        sum = newSum;
        previousLength = k;
    }
    return 1;
}

int evaluateEMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    if (a.constant(1) && n > 0) {
        // The period read once; the same expression per bar as below.
        const double p = a.series(1).ConstantValue();
        CCalcValue* r = out->WriteAll(n);
        if (IsInvalid(p) || !(p > 0)) {
            for (int i = 0; i < n; ++i)
                r[i] = x[i];
            return 1;
        }
        smoothConstant(x, n, 2, p - 1, p + 1, r);
        return 1;
    }
    const CCalcValue* period = a.cells(1);
    beginResult(out, n);
    CCalcValue* r = out->Cells();
    double previous = kInvalidValue;
    for (int i = 0; i < n; ++i) {
        double value = x[i].GetValue();
        if (IsInvalid(value))
            continue;
        double p = period[i].GetValue();
        double y = (!IsInvalid(previous) && !IsInvalid(p) && p > 0)
                       ? (2 * value + (p - 1) * previous) / (p + 1)
                       : value;
        r[i].SetValue(y);
        previous = y;
    }
    return 1;
}

int evaluateSMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    if (a.constant(1) && a.constant(2) && n > 0) {
        // Period and weight read once; the same expression per bar as below.
        const double p = a.series(1).ConstantValue(), m = a.series(2).ConstantValue();
        CCalcValue* r = out->WriteAll(n);
        if (IsInvalid(p) || IsInvalid(m) || p <= 0 || p < m || m <= 0) {
            for (int i = 0; i < n; ++i)
                r[i].Clear();
            return 1;
        }
        smoothConstant(x, n, m, p - m, p, r);
        return 1;
    }
    const CCalcValue* period = a.cells(1);
    const CCalcValue* weight = a.cells(2);
    beginResult(out, n);
    CCalcValue* r = out->Cells();
    double previous = kInvalidValue;
    for (int i = 0; i < n; ++i) {
        double value = x[i].GetValue(), p = period[i].GetValue(), m = weight[i].GetValue();
        if (IsInvalid(value) || IsInvalid(p) || IsInvalid(m) || p <= 0 || p < m || m <= 0)
            continue;
        double y = IsInvalid(previous) ? value : (m * value + (p - m) * previous) / p;
        r[i].SetValue(y);
        previous = y;
    }
    return 1;
}

int evaluateDMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    const CCalcValue* factor = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    CCalcValue* r = out->Cells();
    double previous = previousCell(out, s);
    for (int i = s; i < n; ++i) {
        double value = x[i].GetValue();
        if (IsInvalid(value))
            continue;
        double f = factor[i].GetValue();
        double y = (!IsInvalid(previous) && !IsInvalid(f) && f < 1) ? f * value + (1 - f) * previous
                                                                    : value;
        r[i].SetValue(y);
        previous = y;
    }
    return 1;
}

namespace {

// MEMA and EXPMEMA: seeded with a simple average of the first window.
template <typename Smooth>
int seededAverage(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                  Smooth smooth)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    const CCalcValue* period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    CCalcValue* r = out->Cells();
    double previous = previousCell(out, s);
    bool started = s > 0 && anyValidBefore(x, s);
    for (int i = s; i < n; ++i) {
        double value = x[i].GetValue();
        if (!started) {
            if (IsInvalid(value))
                continue;
            started = true;
        }
        double p = period[i].GetValue();
        long k = roundPeriod(p);
        if (IsInvalid(p) || k < 1)
            continue;
        double y;
        if (!IsInvalid(previous)) {
            if (IsInvalid(value))
                continue;
            y = smooth(value, previous, p);
        } else {
            if (i - k + 1 < 0)
                continue;
            double sum = 0.0;
            bool found = false;
            for (long j = i - k + 1; j <= i; ++j)
                if (x[j].IsValid()) {
                    sum += x[j].GetValue();
                    found = true;
                }
            if (!found)
                continue;
            y = sum / p;
        }
        r[i].SetValue(y);
        previous = y;
    }
    return 1;
}

} // namespace

int evaluateMEMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return seededAverage(item, arguments, out,
                         [](double x, double y, double p) { return ((p - 1) * y + x) / p; });
}

int evaluateEXPMEMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return seededAverage(item, arguments, out, [](double x, double y, double p) {
        return (2 * x + (p - 1) * y) / (p + 1);
    });
}

int evaluateWMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    const CCalcValue* period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    CCalcValue* r = out->Cells();
    bool started = s > 0 && anyValidBefore(x, s);
    for (int i = s; i < n; ++i) {
        if (!started) {
            if (!x[i].IsValid())
                continue;
            started = true;
        }
        double p = period[i].GetValue();
        if (IsInvalid(p) || p < 1)
            continue;
        long k = roundPeriod(p);
        if (i - k + 1 < 0)
            continue;
        double numerator = 0.0;
        bool found = false;
        for (long j = i - k + 1; j <= i; ++j)
            if (x[j].IsValid()) {
                numerator += static_cast<double>(k - (i - j)) * x[j].GetValue();
                found = true;
            }
        if (found)
            r[i].SetValue(numerator / (static_cast<double>(k) * (k + 1) / 2.0));
    }
    return 1;
}

int evaluateXMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    const CCalcValue* x = a.cells(0);
    const CCalcValue* period = a.cells(1);
    int n = a.length();
    beginWholeResult(out, n);
    CCalcValue* r = out->Cells();
    for (int i = 0; i < n; ++i) {
        double p = period[i].GetValue();
        long k = roundPeriod(p);
        if (IsInvalid(p) || k <= 0)
            continue;
        long first = i - k / 2, last = first + k - 1;
        if (first < 0)
            first = 0;
        if (last > n - 1)
            last = n - 1;
        double sum = 0.0;
        int count = 0;
        for (long j = first; j <= last; ++j)
            if (x[j].IsValid()) {
                sum += x[j].GetValue();
                ++count;
            }
        if (count)
            r[i].SetValue(sum / count);
    }
    return 1;
}

int evaluateTMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    const CCalcValue* factor = a.cells(1);
    const CCalcValue* weight = a.cells(2);
    int n = a.length();
    int s = beginResult(out, n);
    CCalcValue* r = out->Cells();
    double previous = s > 0 ? out->ValueAt(s - 1) : 0.0;
    if (IsInvalid(previous)) {
        // The previous pass left its last bar empty: resume from the last value written.
        previous = 0.0;
        for (int j = s - 1; j >= 0; --j)
            if (r[j].IsValid()) {
                previous = r[j].GetValue();
                break;
            }
    }
    for (int i = s; i < n; ++i) {
        double value = x[i].GetValue(), f = factor[i].GetValue(), m = weight[i].GetValue();
        if (IsInvalid(value) || IsInvalid(f) || IsInvalid(m))
            continue;
        double y = f * previous + m * value;
        r[i].SetValue(y);
        previous = y;
    }
    return 1;
}

} // namespace formula
