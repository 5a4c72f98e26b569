// Window statistics: AVEDEV, DEVSQ, STD, STDP, VAR, VARP, SLOPE, FORCAST, COVAR. The window
// is the last lround(N) bars; divisions use the period value N itself.
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include <emmintrin.h>
#include <immintrin.h>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

struct WindowSums {
    double count = 0, sum = 0, squares = 0, weighted = 0, positions = 0, positionSquares = 0;
};

constexpr int kSideBySide = 8;

// The count, sum and sum of squares of the valid values of the windows of k bars ending at
// bars k - 1 .. k + 6 of x, each window summed in bar order as a lone window is, so every sum
// is the same to the bit. A bar's chains of additions wait on each other; eight windows at a
// time keep the adders busy. An empty cell adds a zero (the sums' sign of zero is never read).
using Doubles = double __attribute__((vector_size(16)));
using Masks = long long __attribute__((vector_size(16)));

// Adds two neighbouring cells to two windows' sums; with Masked, an empty cell adds a zero.
template <bool Masked>
[[gnu::always_inline]] inline void addPair(const CCalcValue* cells, Doubles& sum, Doubles& squares)
{
    Doubles value;
    std::memcpy(&value, cells, sizeof value);
    if constexpr (Masked) {
        constexpr Doubles empty = {kInvalidValue, kInvalidValue};
        Masks valid = value != empty;
        value = reinterpret_cast<Doubles>(reinterpret_cast<Masks>(value) & valid);
    }
    sum += value;
    squares += value * value;
}

// The sums of the windows ending at bars k - 1 + 2p and k + 2p in totals[p] and squares[p].
template <bool Masked>
void sumWindowsSideBySide(const CCalcValue* x, long k, Doubles* totals, Doubles* squares)
{
    // Pairs of doubles (every 64-bit target adds two at a time), in named variables so that
    // they stay in registers.
    static_assert(kSideBySide == 8);
    Doubles s0 = {}, s1 = {}, s2 = {}, s3 = {}, q0 = {}, q1 = {}, q2 = {}, q3 = {};
    for (long j = 0; j < k; ++j) {
        addPair<Masked>(x + j, s0, q0);
        addPair<Masked>(x + j + 2, s1, q1);
        addPair<Masked>(x + j + 4, s2, q2);
        addPair<Masked>(x + j + 6, s3, q3);
    }
    totals[0] = s0, totals[1] = s1, totals[2] = s2, totals[3] = s3;
    squares[0] = q0, squares[1] = q1, squares[2] = q2, squares[3] = q3;
}

// The same sums for the sixteen windows ending at bars k - 1 .. k + 14, four to a register,
// on a processor with 256-bit registers (AVX2 and FMA): twice the windows per addition, and
// eight chains of additions side by side. Each lane adds the same values in the same order,
// so the same bits.
constexpr int kSideBySideWide = 16;
using Doubles4 = double __attribute__((vector_size(32)));
using Masks4 = long long __attribute__((vector_size(32)));

template <bool Masked>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline Doubles4 wideCells(const CCalcValue* cells)
{
    Doubles4 value;
    std::memcpy(&value, cells, sizeof value);
    if constexpr (Masked) {
        const Doubles4 empty = {kInvalidValue, kInvalidValue, kInvalidValue, kInvalidValue};
        const Masks4 valid = value != empty;
        value = reinterpret_cast<Doubles4>(reinterpret_cast<Masks4>(value) & valid);
    }
    return value;
}

// A product rounded on its own before it is added: the multiply-add target below would
// otherwise let the compiler fuse it into the addition.
[[gnu::always_inline, gnu::target("avx2,fma")]] inline Doubles4 roundedWide(Doubles4 product)
{
    asm("" : "+x"(product));
    return product;
}

// The additions wait on the two adders; two of the four sums go through the multiply-add
// units instead, as x * 1 + s, which is x + s rounded once: the same bits as the addition.
template <bool Masked>
[[gnu::target("avx2,fma")]] void sumSixteenWindows(const CCalcValue* x, long k, Doubles* totals,
                                                  Doubles* squares)
{
    __m256d one = _mm256_set1_pd(1.0);
    asm("" : "+x"(one)); // kept a multiplication, not folded into an addition
    Doubles4 s0 = {}, s1 = {}, s2 = {}, s3 = {}, q0 = {}, q1 = {}, q2 = {}, q3 = {};
    for (long j = 0; j < k; ++j) {
        const Doubles4 v0 = wideCells<Masked>(x + j), v1 = wideCells<Masked>(x + j + 4),
                       v2 = wideCells<Masked>(x + j + 8), v3 = wideCells<Masked>(x + j + 12);
        s0 = reinterpret_cast<Doubles4>(_mm256_fmadd_pd(reinterpret_cast<__m256d>(v0), one,
                                                        reinterpret_cast<__m256d>(s0)));
        q0 += roundedWide(v0 * v0);
        s1 = reinterpret_cast<Doubles4>(_mm256_fmadd_pd(reinterpret_cast<__m256d>(v1), one,
                                                        reinterpret_cast<__m256d>(s1)));
        q1 += roundedWide(v1 * v1);
        s2 += v2;
        q2 += roundedWide(v2 * v2);
        s3 += v3;
        q3 += roundedWide(v3 * v3);
    }
    std::memcpy(totals, &s0, sizeof s0);
    std::memcpy(totals + 2, &s1, sizeof s1);
    std::memcpy(totals + 4, &s2, sizeof s2);
    std::memcpy(totals + 6, &s3, sizeof s3);
    std::memcpy(squares, &q0, sizeof q0);
    std::memcpy(squares + 2, &q1, sizeof q1);
    std::memcpy(squares + 4, &q2, sizeof q2);
    std::memcpy(squares + 6, &q3, sizeof q3);
}

// The same sums for the thirty-two windows ending at bars k - 1 .. k + 30, eight to a
// register, on a processor with 512-bit registers.
constexpr int kSideBySideWidest = 32;
using Doubles8 = double __attribute__((vector_size(64)));
using Masks8 = long long __attribute__((vector_size(64)));

template <bool Masked>
[[gnu::always_inline, gnu::target("avx512f")]] inline Doubles8 widestCells(const CCalcValue* cells)
{
    Doubles8 value;
    std::memcpy(&value, cells, sizeof value);
    if constexpr (Masked) {
        const Doubles8 empty = {kInvalidValue, kInvalidValue, kInvalidValue, kInvalidValue,
                                kInvalidValue, kInvalidValue, kInvalidValue, kInvalidValue};
        const Masks8 valid = value != empty;
        value = reinterpret_cast<Doubles8>(reinterpret_cast<Masks8>(value) & valid);
    }
    return value;
}

// A target attribute brings its own floating-point options, and with them the multiply-add
// contraction the rest of the engine is built without: a product passed through here is
// rounded on its own before it is added, as everywhere else.
template <typename Vector>
[[gnu::always_inline, gnu::target("avx512f")]] inline Vector rounded(Vector product)
{
    asm("" : "+v"(product));
    return product;
}

template <bool Masked>
[[gnu::target("avx512f")]] void sumThirtyTwoWindows(const CCalcValue* x, long k, Doubles* totals,
                                                    Doubles* squares)
{
    Doubles8 s0 = {}, s1 = {}, s2 = {}, s3 = {}, q0 = {}, q1 = {}, q2 = {}, q3 = {};
    for (long j = 0; j < k; ++j) {
        const Doubles8 v0 = widestCells<Masked>(x + j), v1 = widestCells<Masked>(x + j + 8),
                       v2 = widestCells<Masked>(x + j + 16), v3 = widestCells<Masked>(x + j + 24);
        s0 += v0;
        q0 += rounded(v0 * v0);
        s1 += v1;
        q1 += rounded(v1 * v1);
        s2 += v2;
        q2 += rounded(v2 * v2);
        s3 += v3;
        q3 += rounded(v3 * v3);
    }
    std::memcpy(totals, &s0, sizeof s0);
    std::memcpy(totals + 4, &s1, sizeof s1);
    std::memcpy(totals + 8, &s2, sizeof s2);
    std::memcpy(totals + 12, &s3, sizeof s3);
    std::memcpy(squares, &q0, sizeof q0);
    std::memcpy(squares + 4, &q1, sizeof q1);
    std::memcpy(squares + 8, &q2, sizeof q2);
    std::memcpy(squares + 12, &q3, sizeof q3);
}

// Formulas without a form for two windows at once.
struct NoPairs {};

// The variance family over two whole windows at once: the scalar formula's operations lane by
// lane (a lane's square root and division are the same correctly rounded operations), so the
// same bits.
template <bool Sample, bool Root> struct VariancePairs {
    Doubles operator()(Doubles sum, Doubles squares, double g) const
    {
        const Doubles period = {g, g};
        Doubles spread = period * squares - sum * sum;
        if constexpr (Root) {
            const Masks magnitude = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
            spread = reinterpret_cast<Doubles>(reinterpret_cast<Masks>(spread) & magnitude);
        }
        const double divisor = Sample ? (g - 1) * g : g * g;
        spread = spread / Doubles{divisor, divisor};
        if constexpr (Root)
            return reinterpret_cast<Doubles>(_mm_sqrt_pd(reinterpret_cast<__m128d>(spread)));
        return spread;
    }
    // The same operations over the eight pairs of a block of sixteen windows, four lanes to a
    // register (AVX2 without multiply-add: no product is fused into the subtraction). A result
    // that is not a number leaves its cell empty.
    [[gnu::target("avx2")]] static void wide(const Doubles* sums, const Doubles* squares, double g,
                                             CCalcValue* r)
    {
        const double divisor = Sample ? (g - 1) * g : g * g;
        const __m256d period = _mm256_set1_pd(g), by = _mm256_set1_pd(divisor);
        const __m256d empty = _mm256_set1_pd(kInvalidValue);
        const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
        for (int part = 0; part < kSideBySideWide / 4; ++part) {
            const __m256d sum = _mm256_loadu_pd(reinterpret_cast<const double*>(sums + 2 * part));
            const __m256d square =
                _mm256_loadu_pd(reinterpret_cast<const double*>(squares + 2 * part));
            __m256d spread =
                _mm256_sub_pd(_mm256_mul_pd(period, square), _mm256_mul_pd(sum, sum));
            if constexpr (Root)
                spread = _mm256_and_pd(spread, magnitude);
            spread = _mm256_div_pd(spread, by);
            if constexpr (Root)
                spread = _mm256_sqrt_pd(spread);
            const __m256d number = _mm256_cmp_pd(spread, spread, _CMP_ORD_Q);
            _mm256_storeu_pd(reinterpret_cast<double*>(r + 4 * part),
                             _mm256_blendv_pd(empty, spread, number));
        }
    }
    // The same operations over the sixteen pairs of a block of thirty-two windows, eight
    // lanes to a register; a lane's division and square root are the same correctly rounded
    // operations as above. A result that is not a number leaves its cell empty.
    [[gnu::target("avx512f")]] static void widest(const Doubles* sums, const Doubles* squares,
                                                  double g, CCalcValue* r)
    {
        const double divisor = Sample ? (g - 1) * g : g * g;
        const __m512d period = _mm512_set1_pd(g), by = _mm512_set1_pd(divisor);
        const __m512d empty = _mm512_set1_pd(kInvalidValue);
        for (int part = 0; part < kSideBySideWidest / 8; ++part) {
            const __m512d sum = _mm512_loadu_pd(reinterpret_cast<const double*>(sums + 4 * part));
            const __m512d square =
                _mm512_loadu_pd(reinterpret_cast<const double*>(squares + 4 * part));
            __m512d spread = _mm512_sub_pd(rounded(_mm512_mul_pd(period, square)),
                                           rounded(_mm512_mul_pd(sum, sum)));
            if constexpr (Root)
                spread = _mm512_castsi512_pd(_mm512_and_si512(
                    _mm512_castpd_si512(spread), _mm512_set1_epi64(0x7fffffffffffffffLL)));
            spread = _mm512_div_pd(spread, by);
            if constexpr (Root)
                spread = _mm512_mask_sqrt_pd(spread, 0xFF, spread);
            const __mmask8 number = _mm512_cmp_pd_mask(spread, spread, _CMP_ORD_Q);
            _mm512_storeu_pd(reinterpret_cast<double*>(r + 8 * part),
                             _mm512_mask_blend_pd(number, empty, spread));
        }
    }
};

// Whether any of the n cells is empty, four at a time.
bool anyEmptyCell(const CCalcValue* x, int n)
{
    const double* values = reinterpret_cast<const double*>(x);
    const __m128d empty = _mm_set1_pd(kInvalidValue);
    __m128d found = _mm_setzero_pd(), alsoFound = _mm_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        found = _mm_or_pd(found, _mm_cmpeq_pd(_mm_loadu_pd(values + i), empty));
        alsoFound = _mm_or_pd(alsoFound, _mm_cmpeq_pd(_mm_loadu_pd(values + i + 2), empty));
    }
    bool any = _mm_movemask_pd(_mm_or_pd(found, alsoFound)) != 0;
    for (; i < n; ++i)
        any = any || !x[i].IsValid();
    return any;
}

// The number of empty cells before each bar, n + 1 entries.
const std::vector<int>& emptyCellsBefore(const CCalcValue* x, int n)
{
    static thread_local std::vector<int> counts;
    counts.resize(static_cast<size_t>(n) + 1);
    int empty = 0;
    counts[0] = 0;
    for (int i = 0; i < n; ++i) {
        empty += !x[i].IsValid();
        counts[static_cast<size_t>(i) + 1] = empty;
    }
    return counts;
}

// Runs the shared window rule and hands each bar's window to the formula. The period is read
// and rounded once when it is the same on every bar; the position sums are summed only for
// the formulas that read them.
template <bool Positions, typename Formula, typename Pairs = NoPairs>
int windowStatistic(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                    long smallestWindow, Formula formula, Pairs pairs = {})
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    const bool constant = a.constant(1);
    const double constantPeriod = constant ? a.series(1).ConstantValue() : kInvalidValue;
    const long constantWindow = constant ? roundPeriod(constantPeriod) : 0;
    const CCalcValue* period = constant ? nullptr : a.cells(1);
    // Whole windows of one length write every cell (an empty one where the window gives no
    // value), so their cells are not emptied first.
    const bool windows = !Positions && constant && !IsInvalid(constantPeriod) &&
                         constantWindow >= smallestWindow && constantWindow <= n;
    CCalcValue* r = windows ? out->WriteAll(n) : nullptr;
    if (!windows) {
        beginResult(out, n);
        r = out->Cells();
    }
    int i = 0;
    if constexpr (!Positions) {
        if (windows) {
            // Whole windows of one length: eight to thirty-two of them summed side by side
            // (as wide as the processor's registers go), their counts
            // from the number of empty cells (a count of ones added in bar order is that
            // number exactly).
            const long k = constantWindow;
            // Without empty cells every window is whole and no count is needed.
            const std::vector<int>* empty = anyEmptyCell(x, n) ? &emptyCellsBefore(x, n) : nullptr;
            i = static_cast<int>(k - 1);
            for (int bar = 0; bar < i; ++bar)
                r[bar].Clear();
            // The widest blocks the processor has, then narrower ones for the bars left.
            const int widest = UseWidestRegisters() ? kSideBySideWidest
                               : UseWideRegisters()  ? kSideBySideWide
                                                     : kSideBySide;
            const bool wide = UseWideRegisters();
            for (int block = widest; block >= kSideBySide; block /= 2) {
                if (block == kSideBySideWide && !wide)
                    continue;
                for (; i + block <= n; i += block) {
                    const CCalcValue* first = x + (i - k + 1);
                    Doubles totals[kSideBySideWidest / 2], squares[kSideBySideWidest / 2];
                    const bool whole = !empty || (*empty)[static_cast<size_t>(i + block)] ==
                                                     (*empty)[static_cast<size_t>(i - k + 1)];
                    if (block == kSideBySideWidest)
                        (whole ? sumThirtyTwoWindows<false> : sumThirtyTwoWindows<true>)(
                            first, k, totals, squares);
                    else if (block == kSideBySideWide)
                        (whole ? sumSixteenWindows<false> : sumSixteenWindows<true>)(
                            first, k, totals, squares);
                    else if (whole)
                        sumWindowsSideBySide<false>(first, k, totals, squares);
                    else
                        sumWindowsSideBySide<true>(first, k, totals, squares);
                    if constexpr (!std::is_same_v<Pairs, NoPairs>) {
                        if (whole && block == kSideBySideWidest) {
                            Pairs::widest(totals, squares, constantPeriod, r + i);
                            continue;
                        }
                        if (whole && block == kSideBySideWide) {
                            Pairs::wide(totals, squares, constantPeriod, r + i);
                            continue;
                        }
                        if (whole) {
                            for (int pair = 0; pair < block / 2; ++pair) {
                                const Doubles result =
                                    pairs(totals[pair], squares[pair], constantPeriod);
                                for (int lane = 0; lane < 2; ++lane)
                                    r[i + 2 * pair + lane].SetValue(
                                        std::isnan(result[lane]) ? kInvalidValue : result[lane]);
                            }
                            continue;
                        }
                    }
                    for (int lane = 0; lane < block; ++lane) {
                        const int bar = i + lane;
                        WindowSums sums;
                        sums.count = static_cast<double>(
                            empty ? k - ((*empty)[static_cast<size_t>(bar) + 1] -
                                         (*empty)[static_cast<size_t>(bar - k + 1)])
                                  : k);
                        r[bar].Clear();
                        if (sums.count == 0)
                            continue;
                        sums.sum = totals[lane / 2][lane % 2];
                        sums.squares = squares[lane / 2][lane % 2];
                        double result = formula(sums, constantPeriod, bar, x + (bar - k + 1), k);
                        if (!std::isnan(result) && !IsInvalid(result))
                            r[bar].SetValue(result);
                    }
                }
            }
        }
    }
    for (; i < n; ++i) {
        if (windows)
            r[i].Clear();
        double g = constant ? constantPeriod : period[i].GetValue();
        long k = constant ? constantWindow : roundPeriod(g);
        if (IsInvalid(g) || k < smallestWindow || i + 1 < k)
            continue;
        WindowSums sums;
        for (long j = i - k + 1; j <= i; ++j) {
            if (!x[j].IsValid())
                continue;
            double value = x[j].GetValue();
            sums.count += 1;
            sums.sum += value;
            sums.squares += value * value;
            if constexpr (Positions) {
                double position = static_cast<double>(j);
                sums.weighted += position * value;
                sums.positions += position;
                sums.positionSquares += position * position;
            }
        }
        if (sums.count == 0)
            continue;
        double result = formula(sums, g, i, x + (i - k + 1), k);
        if (!std::isnan(result) && !IsInvalid(result))
            r[i].SetValue(result);
    }
    return 1;
}

} // namespace

int evaluateAVEDEV(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return windowStatistic<false>(
        item, arguments, out, 1,
        [](const WindowSums& w, double g, int, const CCalcValue* window, long k) {
            if (w.count < k)
                return kInvalidValue;
            double mean = w.sum / g, deviation = 0;
            for (long j = 0; j < k; ++j)
                deviation += std::fabs(window[j].GetValue() - mean);
            return deviation / g;
        });
}

int evaluateDEVSQ(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return windowStatistic<false>(
        item, arguments, out, 1,
        [](const WindowSums& w, double g, int, const CCalcValue* window, long k) {
            double mean = w.sum / g, squares = 0;
            for (long j = 0; j < k; ++j)
                if (window[j].IsValid()) {
                    double d = window[j].GetValue() - mean;
                    squares += d * d;
                }
            return squares;
        });
}

int evaluateSTD(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return windowStatistic<false>(
        item, arguments, out, 2, [](const WindowSums& w, double g, int, const CCalcValue*, long) {
            return std::sqrt(std::fabs(g * w.squares - w.sum * w.sum) / ((g - 1) * g));
        },
        VariancePairs<true, true>{});
}

int evaluateSTDP(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return windowStatistic<false>(item, arguments, out, 1,
                           [](const WindowSums& w, double g, int, const CCalcValue*, long) {
                               return std::sqrt(std::fabs(g * w.squares - w.sum * w.sum) / (g * g));
                           },
                           VariancePairs<false, true>{});
}

int evaluateVAR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return windowStatistic<false>(item, arguments, out, 2,
                           [](const WindowSums& w, double g, int, const CCalcValue*, long) {
                               return (g * w.squares - w.sum * w.sum) / ((g - 1) * g);
                           },
                           VariancePairs<true, false>{});
}

// The population variance, the counterpart of VAR as STDP is of STD.
int evaluateVARP(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return windowStatistic<false>(item, arguments, out, 1,
                           [](const WindowSums& w, double g, int, const CCalcValue*, long) {
                               return (g * w.squares - w.sum * w.sum) / (g * g);
                           },
                           VariancePairs<false, false>{});
}

namespace {

double slopeOf(const WindowSums& w, double g)
{
    return (g * w.weighted - w.sum * w.positions) /
           (g * w.positionSquares - w.positions * w.positions);
}

} // namespace

int evaluateSLOPE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return windowStatistic<true>(
        item, arguments, out, 1,
        [](const WindowSums& w, double g, int, const CCalcValue*, long) { return slopeOf(w, g); });
}

int evaluateFORCAST(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return windowStatistic<true>(item, arguments, out, 1,
                           [](const WindowSums& w, double g, int i, const CCalcValue*, long) {
                               double b = slopeOf(w, g);
                               return i * b + w.sum / g - b * (w.positions / g);
                           });
}

int evaluateCOVAR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *y = a.cells(1), *period = a.cells(2);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double g = period[i].GetValue();
        long k = roundPeriod(g);
        if (IsInvalid(g) || k < 2 || i + 1 < k)
            continue;
        double count = 0, sumX = 0, sumY = 0, products = 0;
        for (long j = i - k + 1; j <= i; ++j) {
            if (!x[j].IsValid() || !y[j].IsValid())
                continue;
            count += 1;
            sumX += x[j].GetValue();
            sumY += y[j].GetValue();
            products += x[j].GetValue() * y[j].GetValue();
        }
        if (count == 0)
            continue;
        double result = (g * products - sumX * sumY) / ((g - 1) * g);
        if (!std::isnan(result))
            out->SetValueAt(i, result);
    }
    return 1;
}

} // namespace formula
