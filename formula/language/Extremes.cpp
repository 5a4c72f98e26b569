// Extremes over a window and their distances: HHV, LLV, HHVBARS, LLVBARS, HOD, LOD, TOPRANGE,
// LOWRANGE and the FINDHIGH/FINDLOW family.
#include <algorithm>
#include <type_traits>
#include <vector>

#include <immintrin.h>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

// Greater for the high functions, less for the low ones.
struct Higher {
    bool operator()(double a, double b) const { return a > b; }
};
struct Lower {
    bool operator()(double a, double b) const { return a < b; }
};

std::vector<int>& windowQueue()
{
    static thread_local std::vector<int> queue;
    return queue;
}

// Appends bar j (when valid) behind every queued bar it beats or equals.
template <typename Better>
[[gnu::always_inline]] inline void pushBest(std::vector<int>& queue, size_t head, const CCalcValue* x, int j, Better better)
{
    if (!x[j].IsValid())
        return;
    while (queue.size() > head && !better(x[queue.back()].GetValue(), x[j].GetValue()))
        queue.pop_back();
    queue.push_back(j);
}

// The cumulative extreme of the valid values before the start, as a full pass carries it.
template <typename Better> int cumulativeExtremeBar(const CCalcValue* x, int start, Better better)
{
    int bar = -1;
    for (int j = 0; j < start; ++j)
        if (x[j].IsValid() && (bar < 0 || better(x[j].GetValue(), x[bar].GetValue())))
            bar = j;
    return bar;
}

// The rest of a window extreme from bar `from` on, over a monotonic queue of bar numbers (best
// value first): the queue's head is the window's best valid value, the newest of equals. The
// queue of a window depends only on the window's bars, so it is rebuilt from them.
template <typename Better>
void queuedWindowExtreme(const CCalcValue* x, int from, int n, long k, CCalcValue* r,
                         Better better)
{
    std::vector<int>& queue = windowQueue();
    queue.clear();
    size_t head = 0;
    for (long j = from - k + 1; j < from; ++j)
        pushBest(queue, head, x, static_cast<int>(j), better);
    for (int i = from; i < n; ++i) {
        pushBest(queue, head, x, i, better);
        while (head < queue.size() && queue[head] < i - k + 1)
            ++head;
        r[i].SetValue(head < queue.size() ? x[queue[head]].GetValue() : kInvalidValue);
    }
}

std::vector<double>& blockTails()
{
    static thread_local std::vector<double> tails;
    return tails;
}

// True when every cell holds a number (none empty, none NaN), four cells a step.
bool allNumbers(const CCalcValue* x, int n)
{
    const double* values = reinterpret_cast<const double*>(x);
    const __m128d empty = _mm_set1_pd(kInvalidValue);
    __m128d found = _mm_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128d p = _mm_loadu_pd(values + i), q = _mm_loadu_pd(values + i + 2);
        const __m128d emptyCell = _mm_or_pd(_mm_cmpeq_pd(p, empty), _mm_cmpeq_pd(q, empty));
        found = _mm_or_pd(found, _mm_or_pd(_mm_cmpunord_pd(p, q), emptyCell));
    }
    bool numbers = _mm_movemask_pd(found) == 0;
    for (; i < n; ++i) {
        const double v = x[i].GetValue();
        numbers &= v == v && !IsInvalid(v);
    }
    return numbers;
}

// The window extreme over cells that all hold numbers, without a branch on the data: the bars
// are cut into blocks of k from bar 0; each bar gets the best of its block up to it (the head)
// and the best of its block from it on (the tail), and the window ending at bar i, which
// reaches from the tail of one block into the head of the next, is the better of the tail at
// its first bar and the head at i. Every best takes the newer bar among equals, as a scan of
// the window does; before the first whole window the head is the best of the bars so far.
template <typename Better>
void blockWindowExtreme(const CCalcValue* x, int n, long k, CCalcValue* r, Better better)
{
    std::vector<double>& tails = blockTails();
    tails.resize(static_cast<size_t>(n));
    double* tail = tails.data();
    const double* values = reinterpret_cast<const double*>(x);
    double* heads = reinterpret_cast<double*>(r);
    for (long start = 0; start < n; start += k) {
        const long end = std::min<long>(start + k, n);
        double head = values[start];
        heads[start] = head;
        for (long i = start + 1; i < end; ++i) {
            const double v = values[i];
            head = better(head, v) ? head : v;
            heads[i] = head;
        }
        double best = values[end - 1];
        tail[end - 1] = best;
        for (long i = end - 2; i >= start; --i) {
            const double v = values[i];
            best = better(v, best) ? v : best;
            tail[i] = best;
        }
    }
    for (long i = k; i < n; ++i) {
        const double fromTail = tail[i - k + 1], head = heads[i];
        heads[i] = better(fromTail, head) ? fromTail : head;
    }
}

// Windows of up to this many bars are scanned whole, four windows at a time, with 256-bit
// registers.
constexpr long kLongestScannedWindow = 32;

// The same extremes over cells that all hold numbers, on a processor with 256-bit registers
// (AVX2), for windows of up to 32 bars: the bars before the first whole window take the best
// so far, then every window is scanned from its first bar on, sixteen windows side by side. A
// step keeps the older best only when it is better (vmaxpd(a, b) is a > b ? a : b, vminpd
// a < b ? a : b), so every window's best is the newer of equals, as the blocks give it.
template <typename Better>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256d step(__m256d older, __m256d newer)
{
    if constexpr (std::is_same_v<Better, Higher>)
        return _mm256_max_pd(older, newer);
    else
        return _mm256_min_pd(older, newer);
}

template <typename Better>
[[gnu::target("avx2")]] void scannedWindowExtreme(const CCalcValue* x, int n, long k,
                                                  CCalcValue* r, Better better)
{
    const double* values = reinterpret_cast<const double*>(x);
    double* out = reinterpret_cast<double*>(r);
    long i = 0;
    double head = values[0];
    for (; i < n && i < k - 1; ++i) {
        head = i == 0 || better(head, values[i]) ? head : values[i];
        out[i] = head;
    }
    // Sixteen windows at a time: four chains of steps side by side.
    for (; i + 16 <= n; i += 16) {
        const double* first = values + (i - k + 1);
        __m256d b0 = _mm256_loadu_pd(first), b1 = _mm256_loadu_pd(first + 4),
                b2 = _mm256_loadu_pd(first + 8), b3 = _mm256_loadu_pd(first + 12);
        for (long t = 1; t < k; ++t) {
            b0 = step<Better>(b0, _mm256_loadu_pd(first + t));
            b1 = step<Better>(b1, _mm256_loadu_pd(first + t + 4));
            b2 = step<Better>(b2, _mm256_loadu_pd(first + t + 8));
            b3 = step<Better>(b3, _mm256_loadu_pd(first + t + 12));
        }
        _mm256_storeu_pd(out + i, b0);
        _mm256_storeu_pd(out + i + 4, b1);
        _mm256_storeu_pd(out + i + 8, b2);
        _mm256_storeu_pd(out + i + 12, b3);
    }
    for (; i + 4 <= n; i += 4) {
        const double* first = values + (i - k + 1);
        __m256d best = _mm256_loadu_pd(first);
        for (long t = 1; t < k; ++t)
            best = step<Better>(best, _mm256_loadu_pd(first + t));
        _mm256_storeu_pd(out + i, best);
    }
    for (; i < n; ++i) {
        const double* first = values + (i - k + 1);
        double best = first[0];
        for (long t = 1; t < k; ++t)
            best = better(best, first[t]) ? best : first[t];
        out[i] = best;
    }
}

// HHV/LLV with the same window of k >= 2 bars on every bar, every cell written once: the
// cumulative extreme until the first whole window, then the window's best valid value. The
// window's best is kept by its bar number and looked for again only when it leaves the window
// (what the queue gives, without its branches on every bar). A queue forgets every bar before
// a NaN, which an index of the best cannot tell, so the queue takes over at the first NaN.
template <typename Better>
void constantWindowExtreme(const CCalcValue* x, int n, long k, CCalcValue* r, Better better)
{
    if (allNumbers(x, n)) {
        if (k <= kLongestScannedWindow && UseWideRegisters())
            return scannedWindowExtreme(x, n, k, r, better);
        return blockWindowExtreme(x, n, k, r, better);
    }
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
    // The window's best valid bar (the newest of equals) and its value; -1 when none is valid.
    // Every bar is looked at for NaN once, when it enters the window.
    int best = -1;
    double bestValue = kInvalidValue;
    auto consider = [&](int j, double value) {
        // Selected rather than branched on: on a walk a new best comes at random.
        const bool takes = !IsInvalid(value) && (best < 0 || !better(bestValue, value));
        best = takes ? j : best;
        bestValue = takes ? value : bestValue;
    };
    if (i < n) {
        for (long j = i - k + 1; j < i; ++j) {
            if (x[j].GetValue() != x[j].GetValue())
                return queuedWindowExtreme(x, i, n, k, r, better);
            consider(static_cast<int>(j), x[j].GetValue());
        }
    }
    for (; i < n; ++i) {
        double value = x[i].GetValue();
        if (value != value) [[unlikely]]
            return queuedWindowExtreme(x, i, n, k, r, better);
        if (best < i - k + 1 && best >= 0) {
            best = -1;
            bestValue = kInvalidValue;
            for (long j = i - k + 1; j < i; ++j)
                consider(static_cast<int>(j), x[j].GetValue());
        }
        consider(i, value);
        r[i].SetValue(bestValue);
    }
}

template <typename Better>
int extremeValue(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                 Better better)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    if (n > 0 && a.constant(1) && !IsInvalid(a.series(1).ConstantValue()) &&
        roundPeriod(a.series(1).ConstantValue()) >= 2) {
        constantWindowExtreme(x, n, roundPeriod(a.series(1).ConstantValue()), out->WriteAll(n),
                              better);
        return 1;
    }
    beginResult(out, n);
    // A period that is the same on every bar is read and rounded once.
    const bool constant = a.constant(1);
    const double constantPeriod = constant ? a.series(1).ConstantValue() : kInvalidValue;
    const long constantWindow = constant ? roundPeriod(constantPeriod) : 0;
    const bool constantValid = !IsInvalid(constantPeriod);
    const CCalcValue* period = constant ? nullptr : a.cells(1);
    CCalcValue* r = out->Cells();
    double extreme = kInvalidValue;
    // The window's extreme is kept in a monotonic queue of bar numbers (best value first), so
    // a bar costs O(1) while the window length stays the same.
    std::vector<int>& queue = windowQueue();
    queue.clear();
    size_t head = 0;
    long queueLength = -1;
    for (int i = 0; i < n; ++i) {
        double value = x[i].GetValue();
        const bool periodValid = constant ? constantValid : period[i].IsValid();
        long k = constant ? constantWindow : roundPeriod(period[i].GetValue());
        if (k >= 2 && i - k >= 0) {
            if (k != queueLength) {
                queue.clear();
                head = 0;
                queueLength = k;
                for (long j = i - k + 1; j < i; ++j)
                    pushBest(queue, head, x, static_cast<int>(j), better);
            }
            pushBest(queue, head, x, i, better);
            while (head < queue.size() && queue[head] < i - k + 1)
                ++head;
        } else {
            queueLength = -1;
        }
        bool newExtreme = false;
        if (!IsInvalid(extreme)) {
            if (!IsInvalid(value) && better(value, extreme)) {
                newExtreme = true;
                extreme = value;
            }
        } else {
            if (IsInvalid(value))
                continue;
            extreme = value;
        }
        if (periodValid && k < 0)
            continue; // an empty window
        double result;
        if (!periodValid || k == 0 || newExtreme)
            result = extreme;
        else if (k == 1)
            result = value;
        else if (i - k >= 0)
            result = head < queue.size() ? x[queue[head]].GetValue() : kInvalidValue;
        else
            result = extreme;
        if (!IsInvalid(result))
            r[i].SetValue(result);
    }
    return 1;
}

template <typename Better>
int extremeBars(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                Better better)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    int bar = cumulativeExtremeBar(x, s, better);
    double extreme = bar >= 0 ? x[bar].GetValue() : kInvalidValue;
    if (bar < 0)
        bar = 0;
    for (int i = s; i < n; ++i) {
        double value = x[i].GetValue();
        long k = roundPeriod(period[i].GetValue());
        bool newExtreme = false;
        if (IsInvalid(extreme)) {
            if (IsInvalid(value))
                continue;
            bar = i;
            extreme = value;
        } else if (!IsInvalid(value) && better(value, extreme)) {
            newExtreme = true;
            bar = i;
            extreme = value;
        }
        if (period[i].IsValid() && k < 0)
            continue; // an empty window
        if (!period[i].IsValid() || k == 0) {
            out->SetValueAt(i, i - bar);
        } else if (k == 1 || newExtreme) {
            out->SetValueAt(i, 0);
        } else if (i - k >= 0) {
            long found = -1;
            for (long j = i - k + 1; j <= i; ++j)
                if (x[j].IsValid() && (found < 0 || better(x[j].GetValue(), x[found].GetValue())))
                    found = j;
            if (found >= 0)
                out->SetValueAt(i, static_cast<double>(i - found));
        } else {
            out->SetValueAt(i, i - bar);
        }
    }
    return 1;
}

template <typename Better>
int rank(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out, Better better)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        if (!x[i].IsValid())
            continue;
        long k = roundPeriod(period[i].GetValue());
        long first = (period[i].IsValid() && k > 0) ? std::max<long>(i - k + 1, 0) : 0;
        int count = 0;
        for (long j = first; j < i; ++j)
            if (x[j].IsValid() && better(x[j].GetValue(), x[i].GetValue()))
                ++count;
        out->SetValueAt(i, 1 + count);
    }
    return 1;
}

template <typename Better>
int range(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out, Better better,
          bool invalidEndsSearch)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    int s = beginResult(out, n);
    int seed = cumulativeExtremeBar(x, s, better);
    double extreme = seed >= 0 ? x[seed].GetValue() : kInvalidValue;
    for (int i = s; i < n; ++i) {
        if (!x[i].IsValid())
            continue;
        double value = x[i].GetValue();
        if (IsInvalid(extreme) || better(value, extreme)) {
            out->SetValueAt(i, i);
            extreme = value;
            continue;
        }
        for (int j = i - 1; j >= 0; --j) {
            bool ends = x[j].IsValid() ? !better(value, x[j].GetValue()) : invalidEndsSearch;
            if (ends) {
                out->SetValueAt(i, i - j - 1);
                break;
            }
        }
    }
    return 1;
}

// FINDHIGH, FINDLOW and their BARS forms.
int findExtreme(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out, bool high,
                bool bars)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false, false, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *offset = a.cells(1), *span = a.cells(2), *order = a.cells(3);
    int n = a.length();
    int s = beginResult(out, n);
    std::vector<int> window;
    for (int i = s; i < n; ++i) {
        double nv = offset[i].GetValue(), mv = span[i].GetValue(), tv = order[i].GetValue();
        if (IsInvalid(nv) || nv < 0 || IsInvalid(mv) || mv < 1 || IsInvalid(tv))
            continue;
        long end = i - roundPeriod(nv);
        if (end < 0)
            continue;
        long start = std::max<long>(end - roundPeriod(mv) + 1, 0);
        window.clear();
        for (long j = end; j >= start; --j)
            window.push_back(static_cast<int>(j));
        std::stable_sort(window.begin(), window.end(),
                         [&](int p, int q) { return x[p].GetValue() < x[q].GetValue(); });
        long count = static_cast<long>(window.size());
        long position = high ? count - roundPeriod(tv) : roundPeriod(tv) - 1;
        position = std::clamp<long>(position, 0, count - 1);
        int bar = window[static_cast<size_t>(position)];
        if (bars)
            out->SetValueAt(i, i - bar);
        else
            out->CopyCellFrom(i, a.series(0), bar);
    }
    return 1;
}

} // namespace

int evaluateHHV(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return extremeValue(item, arguments, out, Higher());
}
int evaluateLLV(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return extremeValue(item, arguments, out, Lower());
}
int evaluateHHVBARS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return extremeBars(item, arguments, out, Higher());
}
int evaluateLLVBARS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return extremeBars(item, arguments, out, Lower());
}
int evaluateHOD(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return rank(item, arguments, out, Higher());
}
int evaluateLOD(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return rank(item, arguments, out, Lower());
}
int evaluateTOPRANGE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return range(item, arguments, out, Higher(), true);
}
int evaluateLOWRANGE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return range(item, arguments, out, Lower(), false);
}
int evaluateFINDHIGH(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return findExtreme(item, arguments, out, true, false);
}
int evaluateFINDHIGHBARS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return findExtreme(item, arguments, out, true, true);
}
int evaluateFINDLOW(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return findExtreme(item, arguments, out, false, false);
}
int evaluateFINDLOWBARS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return findExtreme(item, arguments, out, false, true);
}

} // namespace formula
