// The formula engine against plain loops, in one run and one process. Each formula is compiled
// once and recomputed in full over 100,000 bars; the baseline is a hand-written loop of the same
// functions over the same bars, one loop per function (nothing fused), each doing the kernel's
// arithmetic on plain doubles and writing one output series. Printed per formula: nanoseconds
// per bar of both and their ratio (at most 1.5; MA, EMA and MACD at most 1.2). Then the engine's
// full recompute at 1,000, 10,000 and 100,000 bars, per bar, which must stay flat (largest at
// most 1.3 times the smallest). Timings are the fastest of interleaved rounds. The exit status
// is 1 when a figure is over its bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "language/CalcItem.h"
#include "language/FormulaParser.h"
#include "language/FunctionTable.h"
#include "language/KernelSupport.h"
#include "store/IndexFormula.h"

using namespace formula;

namespace {

constexpr double kEmpty = kInvalidValue;
using Column = std::vector<double>;

const CFunctionTable& functions()
{
    static const CFunctionTable table;
    return table;
}

// Periodic over 1,000 bars, so the shorter series have the same shape as the longest.
double closeAt(int i)
{
    return 10.0 + 3.0 * std::sin((i % 1000) * 0.0062831853) + 0.5 * std::sin(i * 0.37) +
           (i % 7) * 0.05;
}

struct Bars {
    Column open, high, low, close;
};

Bars plainBars(int count)
{
    Bars bars;
    for (int i = 0; i < count; ++i) {
        double close = closeAt(i);
        bars.open.push_back(close - 0.1);
        bars.high.push_back(close + 0.3 + (i % 5) * 0.02);
        bars.low.push_back(close - 0.3 - (i % 3) * 0.02);
        bars.close.push_back(close);
    }
    return bars;
}

KeyedSeries keyedBars(const Bars& bars)
{
    KeyedSeries series;
    int count = static_cast<int>(bars.close.size());
    for (int i = 0; i < count; ++i) {
        size_t at = static_cast<size_t>(i);
        series[KEY_DATE].emplace_back(19900101.0 + i);
        series[KEY_TIME].emplace_back(0.0);
        series[KEY_OPEN].emplace_back(bars.open[at]);
        series[KEY_HIGH].emplace_back(bars.high[at]);
        series[KEY_LOW].emplace_back(bars.low[at]);
        series[KEY_CLOSE].emplace_back(bars.close[at]);
        series[KEY_VOLUME].emplace_back(1000.0 + i % 100);
        series[KEY_AMOUNT].emplace_back(10000.0 + i % 1000);
        for (uint16_t key = KEY_DDX; key <= KEY_DDZ; ++key)
            series[key].emplace_back();
    }
    return series;
}

std::unique_ptr<CFormulaCalcItem> makeItem(const char* text,
                                           std::shared_ptr<CCalcDataSource> source)
{
    CFormulaParser parser(&functions());
    parser.SetSource(text);
    if (!parser.Compile())
        return nullptr;
    auto* formula = new CIndexFormula();
    formula->m_name = "BENCH";
    formula->SetTable(parser.DetachResult());
    auto item = std::make_unique<CFormulaCalcItem>(&functions(), std::move(source));
    item->SetFormula(formula);
    return item;
}

bool empty(double x)
{
    return x == kEmpty;
}

// ---- Plain loops: each function's arithmetic on doubles, one output series per loop. ----

void plainMA(const Column& xs, double p, Column& rs)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(xs.size());
    const long k = std::lround(p);
    int i = 0;
    for (; i < n && empty(x[i]); ++i)
        r[i] = kEmpty;
    double sum = 0.0;
    bool exists = false;
    long previous = 0;
    for (; i < n; ++i) {
        double value = x[i], next;
        if (k == previous && i - k >= 0) {
            double leaving = x[i - k];
            if (exists && !empty(leaving))
                sum -= leaving;
            if (!empty(value)) {
                exists = true;
                next = sum + value;
            } else {
                next = sum;
            }
        } else {
            exists = false;
            next = 0.0;
            if (i - k + 1 >= 0)
                for (long j = i - k + 1; j <= i; ++j)
                    if (!empty(x[j])) {
                        next += x[j];
                        exists = true;
                    }
        }
        r[i] = exists ? next / p : kEmpty;
        sum = next;
        previous = k;
    }
}

void plainEMA(const Column& xs, double p, Column& rs)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(xs.size());
    const double weight = p - 1, divisor = p + 1;
    int i = 0;
    for (; i < n && empty(x[i]); ++i)
        r[i] = kEmpty;
    if (i == n)
        return;
    double previous = x[i];
    r[i++] = previous;
    for (; i < n; ++i) {
        if (empty(x[i])) {
            r[i] = kEmpty;
            continue;
        }
        previous = (2 * x[i] + weight * previous) / divisor;
        r[i] = previous;
    }
}

void plainSMA(const Column& xs, double p, double m, Column& rs)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(xs.size());
    const double rest = p - m;
    int i = 0;
    for (; i < n && empty(x[i]); ++i)
        r[i] = kEmpty;
    if (i == n)
        return;
    double previous = x[i];
    r[i++] = previous;
    for (; i < n; ++i) {
        if (empty(x[i])) {
            r[i] = kEmpty;
            continue;
        }
        previous = (m * x[i] + rest * previous) / p;
        r[i] = previous;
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
        r[i] = empty(a[i]) || empty(b[i]) ? kEmpty : operation(a[i], b[i]);
}

template <typename Operation>
void plainWithConstant(const Column& as, double y, Column& rs, Operation operation)
{
    const double* __restrict a = as.data();
    double* __restrict r = rs.data();
    const size_t n = as.size();
    for (size_t i = 0; i < n; ++i)
        r[i] = empty(a[i]) ? kEmpty : operation(a[i], y);
}

void plainREF(const Column& xs, long shift, Column& rs)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const long n = static_cast<long>(xs.size());
    for (long i = 0; i < n; ++i)
        r[i] = i >= shift ? x[i - shift] : kEmpty;
}

void plainSTD(const Column& xs, double g, Column& rs)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(xs.size());
    const long k = std::lround(g);
    for (int i = 0; i < n; ++i) {
        r[i] = kEmpty;
        if (i + 1 < k)
            continue;
        double count = 0, sum = 0, squares = 0;
        for (long j = i - k + 1; j <= i; ++j) {
            if (empty(x[j]))
                continue;
            count += 1;
            sum += x[j];
            squares += x[j] * x[j];
        }
        if (count == 0)
            continue;
        double result = std::sqrt(std::fabs(g * squares - sum * sum) / ((g - 1) * g));
        if (!std::isnan(result) && !empty(result))
            r[i] = result;
    }
}

// The window extreme over a monotonic queue of bars, the cumulative extreme before the first
// whole window; better(a, b) is true when a beats b.
template <typename Better> void plainExtreme(const Column& xs, long k, Column& rs, Better better)
{
    const double* __restrict x = xs.data();
    double* __restrict r = rs.data();
    const int n = static_cast<int>(xs.size());
    static std::vector<int> queue;
    queue.clear();
    size_t head = 0;
    bool primed = false;
    double extreme = kEmpty;
    for (int i = 0; i < n; ++i) {
        double value = x[i];
        if (i - k >= 0) {
            if (!primed)
                for (long j = i - k + 1; j < i; ++j)
                    if (!empty(x[j])) {
                        while (queue.size() > head && !better(x[queue.back()], x[j]))
                            queue.pop_back();
                        queue.push_back(static_cast<int>(j));
                    }
            primed = true;
            if (!empty(value)) {
                while (queue.size() > head && !better(x[queue.back()], value))
                    queue.pop_back();
                queue.push_back(i);
            }
            while (head < queue.size() && queue[head] < i - k + 1)
                ++head;
        }
        bool newExtreme = false;
        if (!empty(extreme)) {
            if (!empty(value) && better(value, extreme)) {
                newExtreme = true;
                extreme = value;
            }
        } else if (empty(value)) {
            r[i] = kEmpty;
            continue;
        } else {
            extreme = value;
        }
        double result = newExtreme || i - k < 0 ? extreme
                                                : (head < queue.size() ? x[queue[head]] : kEmpty);
        r[i] = result;
    }
}

void plainSAR(const Bars& bars, long n, double step, double limit, Column& r)
{
    const int length = static_cast<int>(bars.close.size());
    std::fill(r.begin(), r.end(), kEmpty);
    bool up = false, started = false;
    double extreme = 0, factor = step / 100.0;
    for (int j = static_cast<int>(n); j < length; ++j) {
        double lowest = bars.low[j - n], highest = bars.high[j - n];
        for (int w = j - static_cast<int>(n) + 1; w <= j; ++w) {
            lowest = std::min(lowest, bars.low[w]);
            highest = std::max(highest, bars.high[w]);
        }
        if (!started) {
            started = true;
            up = !(bars.close[0] <= bars.close[j - 1]);
            r[j] = up ? lowest : highest;
            extreme = up ? highest : lowest;
            continue;
        }
        double previous = r[j - 1];
        double sar = (extreme - previous) * factor + previous;
        if (up && sar >= bars.low[j]) {
            up = false;
            r[j] = extreme;
            factor = step / 100.0;
            extreme = lowest;
        } else if (!up && bars.high[j] >= sar) {
            up = true;
            r[j] = extreme;
            factor = step / 100.0;
            extreme = highest;
        } else {
            r[j] = sar;
            extreme = up ? highest : lowest;
            if ((up && bars.high[j] > bars.high[j - 1]) || (!up && bars.low[j] < bars.low[j - 1]))
                factor = std::min(factor + 0.02, limit / 100.0);
        }
    }
}

// Scratch series of the plain loops, allocated once, as a hand-written indicator would keep.
struct Scratch {
    std::vector<Column> columns;
    Column& operator[](size_t i) { return columns[i]; }
    explicit Scratch(size_t n) : columns(10, Column(n, kEmpty)) {}
};

auto subtract = [](double a, double b) { return a - b; };
auto multiply = [](double a, double b) { return a * b; };
auto divide = [](double a, double b) { return b == 0.0 ? kEmpty : a / b; };
auto maximum = [](double a, double b) { return b < a ? a : b; };

struct Case {
    const char* name;
    const char* text;
    double limit;
    std::function<void(const Bars&, Scratch&)> plain;
    const char* checkLine; // the engine line compared with the plain loop's last output
    size_t plainOut;       // scratch column holding it
};

std::vector<Case> cases()
{
    return {
        {"MA(C,20)", "A:MA(C,20);", 1.2,
         [](const Bars& b, Scratch& s) { plainMA(b.close, 20, s[0]); }, "A", 0},
        {"EMA(C,20)", "A:EMA(C,20);", 1.2,
         [](const Bars& b, Scratch& s) { plainEMA(b.close, 20, s[0]); }, "A", 0},
        {"SMA(C,20,1)", "A:SMA(C,20,1);", 1.5,
         [](const Bars& b, Scratch& s) { plainSMA(b.close, 20, 1, s[0]); }, "A", 0},
        {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;", 1.2,
         [](const Bars& b, Scratch& s) {
             plainEMA(b.close, 12, s[0]);
             plainEMA(b.close, 26, s[1]);
             plainBinary(s[0], s[1], s[2], subtract); // DIF
             plainEMA(s[2], 9, s[3]);                 // DEA
             plainBinary(s[2], s[3], s[4], subtract);
             plainWithConstant(s[4], 2, s[5], multiply); // MACD
         },
         "MACD", 5},
        {"RSI", "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", 1.5,
         [](const Bars& b, Scratch& s) {
             plainREF(b.close, 1, s[0]); // LC
             plainBinary(b.close, s[0], s[1], subtract);
             plainWithConstant(s[1], 0, s[2], maximum);
             plainSMA(s[2], 6, 1, s[3]);
             plainBinary(b.close, s[0], s[4], subtract);
             for (size_t i = 0; i < s[4].size(); ++i)
                 s[5][i] = empty(s[4][i]) ? kEmpty : std::fabs(s[4][i]);
             plainSMA(s[5], 6, 1, s[6]);
             plainBinary(s[3], s[6], s[7], divide);
             plainWithConstant(s[7], 100, s[8], multiply);
         },
         "RSI1", 8},
        {"STD(C,20)", "A:STD(C,20);", 1.5,
         [](const Bars& b, Scratch& s) { plainSTD(b.close, 20, s[0]); }, "A", 0},
        {"HHV(H,20)", "A:HHV(H,20);", 1.5,
         [](const Bars& b, Scratch& s) {
             plainExtreme(b.high, 20, s[0], [](double p, double q) { return p > q; });
         },
         "A", 0},
        {"LLV(L,20)", "A:LLV(L,20);", 1.5,
         [](const Bars& b, Scratch& s) {
             plainExtreme(b.low, 20, s[0], [](double p, double q) { return p < q; });
         },
         "A", 0},
        {"SAR(10,2,20)", "A:SAR(10,2,20);", 1.5,
         [](const Bars& b, Scratch& s) { plainSAR(b, 10, 2, 20, s[0]); }, "A", 0},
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

// Fastest time of one call over interleaved rounds of both, in seconds.
void timeBoth(const std::function<void()>& first, const std::function<void()>& second,
              double& firstSeconds, double& secondSeconds)
{
    first();
    second();
    double probe = std::max(secondsOf(first, 1), 1e-7);
    int repeats = std::max(1, static_cast<int>(0.004 / probe));
    firstSeconds = secondSeconds = 1e30;
    for (int round = 0; round < 40; ++round) {
        firstSeconds = std::min(firstSeconds, secondsOf(first, repeats));
        secondSeconds = std::min(secondSeconds, secondsOf(second, repeats));
    }
}

double fastestOf(const std::function<void()>& work)
{
    double seconds = 0, unused = 0;
    timeBoth(work, [] {}, seconds, unused);
    return seconds;
}

bool sameCells(const CFormulaCalcItem& item, const char* line, const Column& plain)
{
    CFormulaOutputEntry* output = item.FindOutput(line);
    if (!output || !output->GetSeries() || output->GetSeries()->GetSize() != int(plain.size()))
        return false;
    for (size_t i = 0; i < plain.size(); ++i) {
        double engine = output->GetSeries()->ValueAt(static_cast<int>(i));
        if (std::memcmp(&engine, &plain[i], sizeof engine) != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // An argument picks the formulas whose name contains it.
    const std::string only = argc > 1 ? argv[1] : "";
    auto picked = [&](const Case& c) { return std::string(c.name).find(only) != std::string::npos; };
    constexpr int kBars = 100000;
    const Bars bars = plainBars(kBars);
    auto source = std::make_shared<CCalcDataSource>();
    source->SetSeries(keyedBars(bars));
    bool over = false;

    std::printf("Full pass over %d bars, engine against a plain loop of the same functions\n",
                kBars);
    std::printf("%-14s %12s %12s %7s %6s\n", "formula", "engine ns/bar", "plain ns/bar", "ratio",
                "bound");
    for (const Case& c : cases()) {
        if (!picked(c))
            continue;
        auto item = makeItem(c.text, source);
        if (!item) {
            std::printf("%-14s does not compile\n", c.name);
            over = true;
            continue;
        }
        Scratch scratch(kBars);
        double engine = 0, plain = 0;
        timeBoth([&] { item->Calculate(); }, [&] { c.plain(bars, scratch); }, engine, plain);
        double ratio = engine / plain;
        bool same = sameCells(*item, c.checkLine, scratch[c.plainOut]);
        bool bad = ratio > c.limit || !same;
        over = over || bad;
        std::printf("%-14s %12.2f %12.2f %7.2f %6.2f%s%s\n", c.name, engine / kBars * 1e9,
                    plain / kBars * 1e9, ratio, c.limit, ratio > c.limit ? "  OVER" : "",
                    same ? "" : "  CELLS DIFFER");
    }

    std::printf("\nFull recompute per bar (engine), ns/bar; spread = largest / smallest, bound "
                "1.3\n");
    std::printf("%-14s %10s %10s %10s %7s\n", "formula", "1,000", "10,000", "100,000", "spread");
    // A size below 100,000 bars runs its passes in turn over the 100,000 bars cut into pieces
    // of that size, one calculator per piece, so that every pass meets bars the branch
    // predictor has not just learnt and every size reads the same bars.
    const int sizes[3] = {1000, 10000, 100000};
    for (const Case& c : cases()) {
        if (!picked(c))
            continue;
        double perBar[3];
        for (int k = 0; k < 3; ++k) {
            const int size = sizes[k], pieces = kBars / size;
            std::vector<std::shared_ptr<CCalcDataSource>> sources;
            std::vector<std::unique_ptr<CFormulaCalcItem>> items;
            for (int piece = 0; piece < pieces; ++piece) {
                Bars cut;
                auto from = [&](const Column& column) {
                    return Column(column.begin() + piece * size,
                                  column.begin() + (piece + 1) * size);
                };
                cut = {from(bars.open), from(bars.high), from(bars.low), from(bars.close)};
                sources.push_back(std::make_shared<CCalcDataSource>());
                sources.back()->SetSeries(keyedBars(cut));
                items.push_back(makeItem(c.text, sources.back()));
            }
            // One round computes every piece once: 100,000 bars at every size.
            perBar[k] = fastestOf([&] {
                            for (auto& item : items)
                                item->Calculate();
                        }) /
                        kBars * 1e9;
        }
        double spread = *std::max_element(perBar, perBar + 3) / *std::min_element(perBar, perBar + 3);
        over = over || spread > 1.3;
        std::printf("%-14s %10.2f %10.2f %10.2f %7.2f%s\n", c.name, perBar[0], perBar[1],
                    perBar[2], spread, spread > 1.3 ? "  OVER" : "");
    }
    return over ? 1 : 0;
}
