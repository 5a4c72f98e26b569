// The formula engine against the loops a fast indicator library writes, in one run and one
// process, on a seeded random walk of 1,000,000 bars (a walk, not a smooth curve, so that
// branchy kernels meet the data they meet in a market).
//
// The plain loops work on plain doubles with no empty cells, written as a fast indicator
// library writes them, one loop per function:
// - MA: a running window sum, added and trimmed per bar, divided by the period;
// - EMA and SMA: the multiply-add recurrence y += (x - y) * alpha; MACD: its three averages
//   and two differences, each a loop of its own;
// - RSI: one loop over the closes, the gain or the loss of each bar (a branch) smoothed as
//   y = (y * (n - 1) + x) / n, and 100 * gain / (gain + loss);
// - STD: running sums of the window and of its squares, added and trimmed per bar. Over
//   doubles such sums drift from the window's own sums without bound; the walk's prices are
//   ticks of 0.01, so the loop keeps them in ticks, whole numbers whose sums are exact. Its
//   cells are then the exact deviations, and the engine's (the window summed in bar order,
//   as the function states, then g * squares - sum * sum) are as far from them as that
//   difference of two large sums rounds: they are compared within 1e-9, not 1e-12;
// - HHV and LLV: the index and value of the extreme, rescanned only when it leaves the window;
// - SAR: the same index of the extreme for the window's lowest low and highest high.
//
// Per case and size (1,000, 100,000 and 1,000,000 bars) it prints the engine's and the plain
// loop's nanoseconds per bar and their ratio. The bounds are set at 100,000 bars (1.0 for SAR,
// 0.8 for RSI, STD, HHV and LLV, 1.1 for EMA and MACD, 1.2 for SMA; MA, whose kernel is the
// plain loop's own chain of two dependent additions a bar, 1.03: that chain's 1.00 and the
// spread of these rounds): a ratio over its bound there is marked OVER, one over it at the
// other two sizes "over" (those sizes add the cost of a hundred calculators' passes, and the
// memory traffic of series of 8 MB, to what the bound is about). The last column is the run's
// own resolution at 100,000 bars: the plain loop is timed twice in every round (before and
// after the engine), and the two fastest times differ by that much. Cells further than 1e-12
// (relative to the line's largest magnitude; 1e-9 for STD, above) from the plain loop's are
// marked at every size. The columns before give the plain loop at 1,000,000 bars against the figure such
// a library takes on the development machines (ns per bar: SMA 1.85, EMA 2.8, MACD 10, RSI
// 7.5, STDDEV 5.6, MAX and MIN 4.5, SAR 6.9), so that the loop is seen to be at the library's
// speed and the engine's ratio to it a ratio to that limit. SAR's loop computes the function's
// own line, which needs the lowest low and highest high of an 11-bar window at every bar; the
// library's SAR has no window, so that loop stays above its figure, and a last line sets it
// against the library's SAR with its MAX and MIN over the window (15.9 ns), what the same line
// costs there. The 1,000-bar size runs its passes in turn over the
// first 100,000 bars cut into pieces, one calculator per piece, so that no pass meets bars the
// branch predictor has just learnt. Timings are the fastest of interleaved rounds. The exit
// status is 1 when a figure at 100,000 bars is over its bound or cells differ at any size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "language/KernelSupport.h"

using namespace formula;

namespace {

using Column = std::vector<double>;

struct Bars {
    Column open, high, low, close;
    size_t size() const { return close.size(); }
    Bars cut(size_t from, size_t count) const
    {
        auto part = [&](const Column& c) {
            return Column(c.begin() + static_cast<long>(from),
                          c.begin() + static_cast<long>(from + count));
        };
        return {part(open), part(high), part(low), part(close)};
    }
};

// A seeded random walk in price ticks of 0.01, kept above 1.
Bars randomWalk(int count)
{
    std::mt19937_64 random(20261217);
    std::normal_distribution<double> step(0.0, 0.12);
    std::uniform_real_distribution<double> spread(0.0, 0.25);
    Bars bars;
    double close = 20.0;
    for (int i = 0; i < count; ++i) {
        double open = close;
        close = std::max(1.0, std::round((close + step(random)) * 100.0) / 100.0);
        bars.open.push_back(open);
        bars.close.push_back(close);
        bars.high.push_back(std::max(open, close) + std::round(spread(random) * 100.0) / 100.0);
        bars.low.push_back(std::min(open, close) - std::round(spread(random) * 100.0) / 100.0);
    }
    return bars;
}

KeyedSeries keyedBars(const Bars& bars)
{
    KeyedSeries series;
    for (size_t i = 0; i < bars.size(); ++i) {
        series[KEY_DATE].emplace_back(19900101.0 + static_cast<double>(i));
        series[KEY_TIME].emplace_back(0.0);
        series[KEY_OPEN].emplace_back(bars.open[i]);
        series[KEY_HIGH].emplace_back(bars.high[i]);
        series[KEY_LOW].emplace_back(bars.low[i]);
        series[KEY_CLOSE].emplace_back(bars.close[i]);
        series[KEY_VOLUME].emplace_back(1000.0 + static_cast<double>(i % 100));
        series[KEY_AMOUNT].emplace_back(10000.0 + static_cast<double>(i % 1000));
        for (uint16_t key = KEY_DDX; key <= KEY_DDZ; ++key)
            series[key].emplace_back();
    }
    return series;
}

std::unique_ptr<CFormulaCalcItem> makeItem(const char* text, const Bars& bars)
{
    return formulabench::MakeItem(text, keyedBars(bars));
}

// ---- The plain loops. ----

void plainMA(const Column& xs, int k, Column& rs)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(xs.size());
    const double period = k;
    double sum = 0;
    int i = 0;
    for (; i < n && i < k - 1; ++i) {
        sum += x[i];
        r[i] = sum / period;
    }
    for (; i < n; ++i) {
        sum += x[i];
        r[i] = sum / period;
        sum -= x[i - k + 1];
    }
}

// y += (x - y) * alpha from the first bar on.
void plainSmooth(const Column& xs, double alpha, Column& rs)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const size_t n = xs.size();
    if (n == 0)
        return;
    double y = x[0];
    r[0] = y;
    for (size_t i = 1; i < n; ++i) {
        y += (x[i] - y) * alpha;
        r[i] = y;
    }
}

void plainEMA(const Column& xs, double p, Column& rs)
{
    plainSmooth(xs, 2.0 / (p + 1.0), rs);
}

void plainSMA(const Column& xs, double p, double m, Column& rs)
{
    plainSmooth(xs, m / p, rs);
}

// Running sums of the window and its squares in ticks of 0.01 (whole numbers: every sum is
// exact), added and trimmed per bar; the deviation is scaled back once.
void plainSTD(const Column& xs, int k, Column& rs, Column& ticks)
{
    const double* __restrict x = xs.data();
    double* __restrict t = ticks.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(xs.size());
    const double g = k, scale = 1.0 / (100.0 * std::sqrt((g - 1) * g));
    double sum = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
        const double tick = std::nearbyint(x[i] * 100.0);
        t[i] = tick;
        sum += tick;
        squares += tick * tick;
        if (i < k - 1) {
            r[i] = kInvalidValue;
            continue;
        }
        r[i] = std::sqrt(std::fabs(g * squares - sum * sum)) * scale;
        const double leaving = t[i - k + 1];
        sum -= leaving;
        squares -= leaving * leaving;
    }
}

// The extreme over the last k bars (over the bars so far before the first whole window),
// keeping the index of the extreme and rescanning only when it leaves the window.
template <typename Better> void plainExtreme(const Column& xs, int k, Column& rs, Better better)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(xs.size());
    if (n == 0)
        return;
    int at = 0;
    double best = x[0];
    r[0] = best;
    for (int i = 1, first = 2 - k; i < n; ++i, ++first) {
        const double value = x[i];
        if (at < first) {
            at = std::max(first, 0);
            best = x[at];
            for (int j = at + 1; j <= i; ++j)
                if (!better(best, x[j])) {
                    at = j;
                    best = x[j];
                }
        } else if (!better(best, value)) {
            at = i;
            best = value;
        }
        r[i] = best;
    }
}

// The lowest low and highest high of the windows of n + 1 bars ending at each bar, each
// through the index and value of its extreme.
struct WindowExtreme {
    int at = -1;
    double best = 0;
    template <typename Better> double next(const double* x, int i, int first, Better better)
    {
        if (at < first) {
            at = first;
            best = x[at];
            for (int j = at + 1; j <= i; ++j)
                if (!better(best, x[j])) {
                    at = j;
                    best = x[j];
                }
        } else if (!better(best, x[i])) {
            at = i;
            best = x[i];
        }
        return best;
    }
};

// SAR(n, step, limit) over the lows and highs of the last n + 1 bars.
void plainSAR(const Bars& bars, int n, double step, double limit, Column& r)
{
    const int length = static_cast<int>(bars.size());
    const double* __restrict high = bars.high.data();
    const double* __restrict low = bars.low.data();
    std::fill(r.begin(), r.end(), kInvalidValue);
    bool up = false, started = false;
    double extreme = 0, factor = step / 100.0;
    WindowExtreme lows, highs;
    for (int j = 0; j < n && j < length; ++j) {
        lows.next(low, j, 0, [](double p, double q) { return p < q; });
        highs.next(high, j, 0, [](double p, double q) { return p > q; });
    }
    for (int j = n; j < length; ++j) {
        const double lowest = lows.next(low, j, j - n, [](double p, double q) { return p < q; });
        const double highest = highs.next(high, j, j - n, [](double p, double q) { return p > q; });
        if (!started) {
            started = true;
            up = !(bars.close[0] <= bars.close[static_cast<size_t>(j - 1)]);
            r[static_cast<size_t>(j)] = up ? lowest : highest;
            extreme = up ? highest : lowest;
            continue;
        }
        double previous = r[static_cast<size_t>(j - 1)];
        double sar = (extreme - previous) * factor + previous;
        if (up && sar >= low[j]) {
            up = false;
            r[static_cast<size_t>(j)] = extreme;
            factor = step / 100.0;
            extreme = lowest;
        } else if (!up && high[j] >= sar) {
            up = true;
            r[static_cast<size_t>(j)] = extreme;
            factor = step / 100.0;
            extreme = highest;
        } else {
            r[static_cast<size_t>(j)] = sar;
            extreme = up ? highest : lowest;
            if ((up && high[j] > high[j - 1]) || (!up && low[j] < low[j - 1]))
                factor = std::min(factor + 0.02, limit / 100.0);
        }
    }
}

// RSI over the closes in one loop: each bar's gain or loss (a branch), both smoothed as
// y = (y * (n - 1) + x) / n from the first change on, and 100 * gain / (gain + loss).
void plainRSI(const Column& closes, int period, Column& rs)
{
    const double* __restrict c = closes.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(closes.size());
    if (n == 0)
        return;
    r[0] = kInvalidValue;
    const double keep = period - 1, divisor = period;
    double gain = 0, loss = 0;
    for (int i = 1; i < n; ++i) {
        const double change = c[i] - c[i - 1];
        double up = 0, down = 0;
        if (change < 0)
            down = -change;
        else
            up = change;
        if (i == 1) {
            gain = up;
            loss = down;
        } else {
            gain = (gain * keep + up) / divisor;
            loss = (loss * keep + down) / divisor;
        }
        const double total = gain + loss;
        r[i] = total != 0 ? 100 * (gain / total) : kInvalidValue;
    }
}

template <typename Operation>
void plainBinary(const Column& as, const Column& bs, Column& rs, Operation operation)
{
    const double* __restrict a = as.data();
    const double* __restrict b = bs.data();
    double* __restrict r = rs.data();
    const size_t n = as.size();
    for (size_t i = 0; i < n; ++i)
        r[i] = operation(a[i], b[i]);
}

template <typename Operation> void plainUnary(const Column& as, Column& rs, Operation operation)
{
    const double* __restrict a = as.data();
    double* __restrict r = rs.data();
    const size_t n = as.size();
    for (size_t i = 0; i < n; ++i)
        r[i] = operation(a[i]);
}

// The series of the plain loops, allocated once, as a hand-written indicator would keep them.
struct Scratch {
    std::vector<Column> columns;
    Column& operator[](size_t i) { return columns[i]; }
    explicit Scratch(size_t n) : columns(10, Column(n, kInvalidValue)) {}
};

struct Case {
    const char* name;
    const char* text;
    double bound;
    double library; // ns per bar of a fast library's loop on the development machines
    std::function<void(const Bars&, Scratch&)> plain;
    const char* checkLine; // the engine line compared with the plain loop's last output
    size_t plainOut;       // the scratch column holding it
    int firstCompared;     // the plain loop's cells before it are not the function's
    double cellBound = 1e-12;
};

std::vector<Case> cases()
{
    auto subtract = [](double a, double b) { return a - b; };
    return {
        // MA's kernel is the plain loop's own chain (the floor of its exact slide order, see
        // docs/formula.md): its bound is that floor and the spread of these rounds.
        {"MA(C,20)", "A:MA(C,20);", 1.03, 1.85,
         [](const Bars& b, Scratch& s) { plainMA(b.close, 20, s[0]); }, "A", 0, 19},
        {"EMA(C,20)", "A:EMA(C,20);", 1.1, 2.8,
         [](const Bars& b, Scratch& s) { plainEMA(b.close, 20, s[0]); }, "A", 0, 0},
        {"SMA(C,20,1)", "A:SMA(C,20,1);", 1.2, 2.8,
         [](const Bars& b, Scratch& s) { plainSMA(b.close, 20, 1, s[0]); }, "A", 0, 0},
        {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;", 1.1, 10,
         [subtract](const Bars& b, Scratch& s) {
             plainEMA(b.close, 12, s[0]);
             plainEMA(b.close, 26, s[1]);
             plainBinary(s[0], s[1], s[2], subtract); // DIF
             plainEMA(s[2], 9, s[3]);                 // DEA
             plainBinary(s[2], s[3], s[4], subtract);
             plainUnary(s[4], s[5], [](double x) { return x * 2; }); // MACD
         },
         "MACD", 5, 0},
        {"RSI", "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", 0.8, 7.5,
         [](const Bars& b, Scratch& s) { plainRSI(b.close, 6, s[0]); }, "RSI1", 0, 1},
        {"STD(C,20)", "A:STD(C,20);", 0.8, 5.6,
         [](const Bars& b, Scratch& s) { plainSTD(b.close, 20, s[0], s[1]); }, "A", 0, 19, 1e-9},
        {"HHV(H,20)", "A:HHV(H,20);", 0.8, 4.5,
         [](const Bars& b, Scratch& s) {
             plainExtreme(b.high, 20, s[0], [](double p, double q) { return p > q; });
         },
         "A", 0, 0},
        {"LLV(L,20)", "A:LLV(L,20);", 0.8, 4.5,
         [](const Bars& b, Scratch& s) {
             plainExtreme(b.low, 20, s[0], [](double p, double q) { return p < q; });
         },
         "A", 0, 0},
        {"SAR(10,2,20)", "A:SAR(10,2,20);", 1.0, 6.9,
         [](const Bars& b, Scratch& s) { plainSAR(b, 10, 2, 20, s[0]); }, "A", 0, 10},
    };
}

double secondsOf(const std::function<void()>& work, int repeats)
{
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        work();
        benchmark::ClobberMemory();
    }
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count() / repeats;
}

// Fastest time of one call over interleaved rounds, in seconds: in each round the plain loop,
// the engine, then the plain loop again. The second timing of the plain loop is the run's own
// resolution: the two differ only by what the machine did meanwhile.
struct Timing {
    double engine = 1e30, plain = 1e30, plainAgain = 1e30;
    // How far the plain loop's two timings lie apart, relative to the first.
    double resolution() const { return std::fabs(plainAgain / plain - 1); }
};

Timing timeRounds(const std::function<void()>& engine, const std::function<void()>& plain)
{
    engine();
    plain();
    double probe = std::max(secondsOf(engine, 1), 1e-7);
    int repeats = std::max(1, static_cast<int>(0.003 / probe));
    Timing t;
    for (int round = 0; round < 25; ++round) {
        t.plain = std::min(t.plain, secondsOf(plain, repeats));
        t.engine = std::min(t.engine, secondsOf(engine, repeats));
        t.plainAgain = std::min(t.plainAgain, secondsOf(plain, repeats));
    }
    return t;
}

// The largest distance of the engine's cells from the plain loop's, over the line's largest
// magnitude; 1 when a cell is empty on one side only or the line is missing.
double distance(const CFormulaCalcItem& item, const Case& c, const Column& plain)
{
    CFormulaOutputEntry* output = item.FindOutput(c.checkLine);
    if (!output || !output->GetSeries() || output->GetSeries()->GetSize() != int(plain.size()))
        return 1;
    const CCalcDataInfo& line = *output->GetSeries();
    double scale = 0, worst = 0;
    for (size_t i = static_cast<size_t>(c.firstCompared); i < plain.size(); ++i)
        if (plain[i] != kInvalidValue)
            scale = std::max(scale, std::fabs(plain[i]));
    for (size_t i = static_cast<size_t>(c.firstCompared); i < plain.size(); ++i) {
        double engine = line.ValueAt(static_cast<int>(i));
        if ((engine == kInvalidValue) != (plain[i] == kInvalidValue))
            return 1;
        if (engine != kInvalidValue)
            worst = std::max(worst, std::fabs(engine - plain[i]));
    }
    return scale > 0 ? worst / scale : worst;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // An argument picks the cases whose name contains it.
    const std::string only = argc > 1 ? argv[1] : "";
    // A second one picks one size (1000, 100000 or 1000000), for profiling.
    const int onlySize = argc > 2 ? std::atoi(argv[2]) : 0;
    constexpr int kLongest = 1000000, kPieced = 100000, kPiece = 1000;
    const Bars walk = randomWalk(kLongest);
    bool over = false;
    // The library's MAX and MIN, ns per bar, for SAR's window.
    constexpr double kLibraryExtreme = 4.5;
    double sarNote = 0, sarLibrary = 0;

    std::printf("Full pass on a random walk: engine and plain loop in ns per bar, their ratio\n");
    std::printf("%-13s %6s | %8s %8s %6s | %8s %8s %6s | %8s %8s %6s | %7s %6s | %6s\n", "case", "bound",
                "1k eng", "plain", "ratio", "100k eng", "plain", "ratio", "1M eng", "plain",
                "ratio", "library", "plain/", "a/a");
    for (const Case& c : cases()) {
        if (std::string(c.name).find(only) == std::string::npos)
            continue;
        std::printf("%-13s %6.2f", c.name, c.bound);
        std::string notes;
        double plainLongest = 0, resolution = -1;
        for (int size : {kPiece, kPieced, kLongest}) {
            if (onlySize && size != onlySize)
                continue;
            // The pieces: every size computes about the same number of bars per round.
            const int span = size == kPiece ? kPieced : size;
            std::vector<Bars> cuts;
            std::vector<std::unique_ptr<CFormulaCalcItem>> items;
            for (int from = 0; from + size <= span; from += size) {
                cuts.push_back(walk.cut(static_cast<size_t>(from), static_cast<size_t>(size)));
                items.push_back(makeItem(c.text, cuts.back()));
                if (!items.back()) {
                    std::printf("  does not compile\n");
                    return 1;
                }
            }
            // Each piece has its series of its own, as each chart keeps its calculator's lines.
            std::vector<Scratch> scratches(cuts.size(), Scratch(static_cast<size_t>(size)));
            const Timing timing = timeRounds(
                [&] {
                    for (auto& item : items)
                        item->Calculate();
                },
                [&] {
                    for (size_t piece = 0; piece < cuts.size(); ++piece)
                        c.plain(cuts[piece], scratches[piece]);
                });
            const double engine = timing.engine, plain = timing.plain;
            // The last piece's cells against the plain loop's.
            double apart = distance(*items.back(), c, scratches.back()[c.plainOut]);
            double ratio = engine / plain;
            std::printf(" | %8.2f %8.2f %6.2f", engine / span * 1e9, plain / span * 1e9, ratio);
            if (size == kLongest)
                plainLongest = plain / span * 1e9;
            // The bounds are set at 100,000 bars; the other sizes are shown beside them.
            if (ratio > c.bound) {
                if (size == kPieced)
                    over = true;
                notes += (size == kPieced ? " OVER@" : " over@") + std::to_string(size);
            }
            if (size == kPieced)
                resolution = timing.resolution();
            if (apart > c.cellBound) {
                over = true;
                char text[64];
                std::snprintf(text, sizeof text, " CELLS %.1e@%d", apart, size);
                notes += text;
            }
        }
        if (plainLongest > 0)
            std::printf(" | %7.2f %6.2f", c.library, plainLongest / c.library);
        if (resolution >= 0)
            std::printf(" | %5.1f%%", resolution * 100);
        if (plainLongest > 0 && std::string(c.name).rfind("SAR", 0) == 0) {
            sarLibrary = c.library + 2 * kLibraryExtreme;
            sarNote = plainLongest / sarLibrary;
        }
        std::printf("%s\n", notes.c_str());
    }
    if (sarNote > 0)
        std::printf("SAR's plain loop against the library's SAR with its MAX and MIN over the "
                    "window (%.2f ns): %.2f\n",
                    sarLibrary, sarNote);
    return over ? 1 : 0;
}
