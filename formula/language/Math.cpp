// Mathematical functions, bar by bar. LOG is the natural logarithm and LN the natural
// logarithm divided by ln(2.71828), exactly as stored formulas have always read them.
#include <cmath>
#include <ctime>
#include <random>

#include <emmintrin.h>

#include "FunctionHandlers.h"
#include "KernelSupport.h"
#include "Operators.h"

namespace formula {

namespace {

template <typename Function>
int oneArgument(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                bool skipNotANumber, Function function)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    if (n <= 0) {
        beginResult(out, n);
        return 1;
    }
    // Every cell written once: empty where the argument is empty or the result is no number.
    CCalcValue* r = out->WriteAll(n);
    for (int i = 0; i < n; ++i) {
        double value = x[i].GetValue();
        double result = IsInvalid(value) ? kInvalidValue : function(value);
        if (skipNotANumber && std::isnan(result))
            result = kInvalidValue;
        r[i].SetValue(result);
    }
    return 1;
}

template <size_t Count, typename Function>
int severalArguments(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                     Function function)
{
    HandlerArguments a(item, arguments, out);
    bool ok = Count == 2   ? a.evaluate({false, false})
              : Count == 3 ? a.evaluate({false, false, false})
                           : a.evaluate({false, false, false, false, false, false});
    if (!ok)
        return 0;
    int n = a.length();
    if (n <= 0) {
        beginResult(out, n);
        return 1;
    }
    // A constant argument is read once; every cell is written once.
    const CCalcValue* cells[Count];
    double constants[Count];
    bool constant[Count];
    for (size_t k = 0; k < Count; ++k) {
        constant[k] = a.constant(k);
        constants[k] = constant[k] ? a.series(k).ConstantValue() : kInvalidValue;
        cells[k] = constant[k] ? nullptr : a.cells(k);
    }
    CCalcValue* r = out->WriteAll(n);
    double values[Count];
    for (int i = 0; i < n; ++i) {
        bool valid = true;
        for (size_t k = 0; k < Count && valid; ++k) {
            values[k] = constant[k] ? constants[k] : cells[k][i].GetValue();
            valid = !IsInvalid(values[k]);
        }
        r[i].SetValue(valid ? function(values) : kInvalidValue);
    }
    return 1;
}

double towardZero(double x)
{
    return x >= 0 ? std::floor(x) : std::ceil(x);
}

} // namespace

#define QUORVIN_MATH(NAME, SKIP, EXPRESSION)                                                       \
    int evaluate##NAME(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)     \
    {                                                                                              \
        return oneArgument(item, arguments, out, SKIP, [](double x) { return EXPRESSION; });       \
    }
// ABS clears the sign bit of every cell, two at a time: an empty cell (the largest positive
// double) stays empty and a negative number loses its sign, as std::fabs does.
int evaluateABS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    if (const int fused = evaluateElementwiseCall(item, evaluateABS, arguments, out); fused >= 0)
        return fused;
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false}))
        return 0;
    const int n = a.length();
    if (n <= 0) {
        beginResult(out, n);
        return 1;
    }
    const CCalcValue* cells = a.cells(0);
    CCalcValue* r = out->WriteAll(n);
    const double* x = reinterpret_cast<const double*>(cells);
    double* z = reinterpret_cast<double*>(r);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    int i = 0;
    // Two at a time where the arrays are apart (or the same), else cell by cell.
    if (cells == r || cells + n <= r || r + n <= cells)
        for (; i + 2 <= n; i += 2)
            _mm_storeu_pd(z + i, _mm_and_pd(_mm_loadu_pd(x + i), magnitude));
    for (; i < n; ++i)
        z[i] = std::fabs(x[i]);
    return 1;
}
QUORVIN_MATH(ACOS, true, std::acos(x))
QUORVIN_MATH(ASIN, true, std::asin(x))
QUORVIN_MATH(ATAN, true, std::atan(x))
QUORVIN_MATH(COS, true, std::cos(x))
QUORVIN_MATH(SIN, true, std::sin(x))
QUORVIN_MATH(TAN, true, std::tan(x))
QUORVIN_MATH(EXP, true, std::exp(x))
QUORVIN_MATH(SQRT, true, std::sqrt(x))
QUORVIN_MATH(LOG, true, std::log(x))
QUORVIN_MATH(LN, true, std::log(x) / std::log(2.71828))
QUORVIN_MATH(CEILING, false, std::ceil(x))
QUORVIN_MATH(FLOOR, false, std::floor(x))
QUORVIN_MATH(INTPART, false, towardZero(x))
QUORVIN_MATH(FRACPART, false, x - towardZero(x))
QUORVIN_MATH(ROUND, false, x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5))
QUORVIN_MATH(SIGN, false, IsNearZero(x) ? 0.0 : (x > 0 ? 1.0 : -1.0))
#undef QUORVIN_MATH

int evaluateRAND(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    // Seeded with the time in whole seconds at every evaluation; one draw per valid bar.
    std::minstd_rand generator(static_cast<uint32_t>(std::time(nullptr)));
    return oneArgument(item, arguments, out, false, [&](double n) {
        double drawn = static_cast<double>(generator() % 32768);
        return std::fmod(drawn, n);
    });
}

namespace {

// MAX and MIN of two series (or a series and a number), two cells at a time: maxpd(a, b) is
// a > b ? a : b and minpd(a, b) is a < b ? a : b, the scalar rules below to the bit (a NaN or
// a tie of zeros gives b); a cell where either side is empty is empty.
template <bool Largest>
int pairedExtreme(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    auto scalar = [](const double* v) {
        if constexpr (Largest)
            return v[1] < v[0] ? v[0] : v[1];
        else
            return v[1] > v[0] ? v[0] : v[1];
    };
    if (const int fused = evaluateElementwiseCall(
            item, Largest ? evaluateMAX : evaluateMIN, arguments, out);
        fused >= 0)
        return fused;
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false}))
        return 0;
    const int n = a.length();
    if (n <= 0) {
        beginResult(out, n);
        return 1;
    }
    const bool firstConstant = a.constant(0), secondConstant = a.constant(1);
    const CCalcValue* first = firstConstant ? nullptr : a.cells(0);
    const CCalcValue* second = secondConstant ? nullptr : a.cells(1);
    const double firstValue = firstConstant ? a.series(0).ConstantValue() : kInvalidValue;
    const double secondValue = secondConstant ? a.series(1).ConstantValue() : kInvalidValue;
    CCalcValue* r = out->WriteAll(n);
    // Two at a time where the arrays are apart (or the same), else cell by cell.
    auto apart = [&](const CCalcValue* cells) {
        return !cells || cells == r || cells + n <= r || r + n <= cells;
    };
    const double* x = reinterpret_cast<const double*>(first);
    const double* y = reinterpret_cast<const double*>(second);
    double* z = reinterpret_cast<double*>(r);
    const __m128d empty = _mm_set1_pd(kInvalidValue);
    const __m128d p0 = _mm_set1_pd(firstValue), q0 = _mm_set1_pd(secondValue);
    const int paired = apart(first) && apart(second) ? n - n % 2 : 0;
    int i = 0;
    for (; i < paired; i += 2) {
        const __m128d p = x ? _mm_loadu_pd(x + i) : p0, q = y ? _mm_loadu_pd(y + i) : q0;
        const __m128d none = _mm_or_pd(_mm_cmpeq_pd(p, empty), _mm_cmpeq_pd(q, empty));
        const __m128d value = Largest ? _mm_max_pd(p, q) : _mm_min_pd(p, q);
        _mm_storeu_pd(z + i, _mm_or_pd(_mm_and_pd(none, empty), _mm_andnot_pd(none, value)));
    }
    for (; i < n; ++i) {
        const double v[2] = {x ? x[i] : firstValue, y ? y[i] : secondValue};
        z[i] = IsInvalid(v[0]) || IsInvalid(v[1]) ? kInvalidValue : scalar(v);
    }
    return 1;
}

} // namespace

int evaluateMAX(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return pairedExtreme<true>(item, arguments, out);
}

int evaluateMIN(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return pairedExtreme<false>(item, arguments, out);
}

int evaluateMOD(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return severalArguments<2>(item, arguments, out,
                               [](const double* v) { return std::fmod(v[0], v[1]); });
}

int evaluatePOW(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return severalArguments<2>(item, arguments, out,
                               [](const double* v) { return std::pow(v[0], v[1]); });
}

int evaluateBETWEEN(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return severalArguments<3>(item, arguments, out, [](const double* v) {
        return ((v[1] <= v[0] && v[0] <= v[2]) || (v[2] <= v[0] && v[0] <= v[1])) ? 1.0 : 0.0;
    });
}

int evaluateMAX6(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return severalArguments<6>(item, arguments, out, [](const double* v) {
        double best = v[0];
        for (int k = 1; k < 6; ++k)
            if (!(best > v[k]))
                best = v[k];
        return best;
    });
}

int evaluateMIN6(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return severalArguments<6>(item, arguments, out, [](const double* v) {
        double best = v[0];
        for (int k = 1; k < 6; ++k)
            if (!(best < v[k]))
                best = v[k];
        return best;
    });
}

} // namespace formula
