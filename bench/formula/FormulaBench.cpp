// Formula evaluation over 100,000 bars: a full pass and a pass after one appended bar, in
// nanoseconds per bar (the "seconds_per_bar" counter, scaled).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "language/CalcItem.h"
#include "language/FormulaParser.h"
#include "language/FunctionTable.h"
#include "store/IndexFormula.h"

using namespace formula;

namespace {

constexpr int kBars = 100000;

const CFunctionTable& functions()
{
    static const CFunctionTable table;
    return table;
}

double closeAt(int i)
{
    return 10.0 + 3.0 * std::sin(i * 0.01) + 0.5 * std::sin(i * 0.37) + (i % 7) * 0.05;
}

KeyedSeries makeBars(int count)
{
    KeyedSeries series;
    for (uint16_t key = KEY_DATE; key <= KEY_DDZ; ++key)
        series[key].reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double close = closeAt(i);
        series[KEY_DATE].emplace_back(19900101.0 + i);
        series[KEY_TIME].emplace_back(0.0);
        series[KEY_OPEN].emplace_back(close - 0.1);
        series[KEY_HIGH].emplace_back(close + 0.3);
        series[KEY_LOW].emplace_back(close - 0.3);
        series[KEY_CLOSE].emplace_back(close);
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

void reportPerBar(benchmark::State& state, double barsPerIteration)
{
    state.counters["ns_per_bar"] =
        benchmark::Counter(barsPerIteration * static_cast<double>(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void fullPass(benchmark::State& state, const char* text)
{
    auto source = std::make_shared<CCalcDataSource>();
    source->SetSeries(makeBars(kBars));
    auto item = makeItem(text, source);
    if (!item) {
        state.SkipWithError("formula does not compile");
        return;
    }
    for (auto _ : state)
        item->Calculate();
    reportPerBar(state, kBars);
}

void appendedBar(benchmark::State& state, const char* text)
{
    auto source = std::make_shared<CCalcDataSource>();
    KeyedSeries bars = makeBars(kBars);
    source->SetSeries(bars);
    auto item = makeItem(text, source);
    if (!item) {
        state.SkipWithError("formula does not compile");
        return;
    }
    item->Calculate();
    int count = kBars;
    for (auto _ : state) {
        state.PauseTiming();
        double close = closeAt(count);
        bars[KEY_DATE].emplace_back(19900101.0 + count);
        bars[KEY_TIME].emplace_back(0.0);
        bars[KEY_OPEN].emplace_back(close - 0.1);
        bars[KEY_HIGH].emplace_back(close + 0.3);
        bars[KEY_LOW].emplace_back(close - 0.3);
        bars[KEY_CLOSE].emplace_back(close);
        bars[KEY_VOLUME].emplace_back(1000.0);
        bars[KEY_AMOUNT].emplace_back(10000.0);
        for (uint16_t key = KEY_DDX; key <= KEY_DDZ; ++key)
            bars[key].emplace_back();
        source->SetSeries(bars);
        state.ResumeTiming();
        item->CalculateFrom(count);
        ++count;
    }
    // Per bar of the series the pass runs over, comparable with the full pass.
    reportPerBar(state, kBars);
}

const char* kMa = "MA5:MA(C,5);";
const char* kEma = "E:EMA(C,12);";
const char* kMacd = "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;";

const char* kHhvLlv = "H20:HHV(C,20);L20:LLV(C,20);";
const char* kStd = "S:STD(C,20);";
const char* kZig = "Z:ZIG(3,5);";
const char* kSar = "S:SAR(10,2,20);";

} // namespace

BENCHMARK_CAPTURE(fullPass, HHV_LLV_C_20, kHhvLlv)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fullPass, STD_C_20, kStd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fullPass, ZIG_3_5, kZig)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fullPass, SAR_10_2_20, kSar)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fullPass, MA_C_5, kMa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fullPass, EMA_C_12, kEma)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fullPass, MACD, kMacd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(appendedBar, MA_C_5, kMa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(appendedBar, EMA_C_12, kEma)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(appendedBar, MACD, kMacd)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
