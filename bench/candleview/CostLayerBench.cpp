// The cost layers of the cost distribution diagram recomputed for a cursor move: 5,000 day bars
// over a price pane of 600 pixel rows (300 bins), layer 0 and ten day layers (11 layers), in
// the days-ago mode (each layer spreads almost every bar again) and the recent-days mode, with
// triangular spreading. The baseline, measured in the same run, is one pass over the same bars:
// layer 0 alone. Counters: "ms" per cursor move (budget 8 ms), "ratio" over the one pass
// (budget 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "CostLayer.h"

namespace {

using namespace candleview::cost;

std::vector<common::KlineBar> RandomWalkBars(size_t count)
{
    std::mt19937 random(7);
    std::normal_distribution<double> step(0, 0.015);
    std::uniform_real_distribution<double> width(0.005, 0.04);
    std::vector<common::KlineBar> bars;
    double price = 20000; // 20.000 in the chart's thousandths
    for (size_t i = 0; i < count; ++i) {
        price = std::clamp(price * (1 + step(random)), 5000.0, 60000.0);
        common::KlineBar bar;
        bar.time = (20000101ULL + i) * 1000000000ULL;
        bar.low = std::floor(price * (1 - width(random)));
        bar.high = std::ceil(price * (1 + width(random)));
        bar.close = price;
        bar.volume = int64_t(100000 + random() % 900000);
        bars.push_back(bar);
    }
    return bars;
}

void RunMode(benchmark::State& state, int mode)
{
    const std::vector<common::KlineBar> bars = RandomWalkBars(5000);
    double highest = 0, lowest = 0;
    GetBarPriceRange(bars, 0, int(bars.size()) - 1, highest, lowest);
    SpreadInput input;
    input.bars = &bars;
    input.kind = 1;
    input.scale = PriceScale{640, float(lowest), float(highest), float((highest - lowest) / 600.0)};
    std::vector<int> days;
    for (int n = 10; n <= 100; n += 10)
        days.push_back(n);
    CCostConfigArray layers;
    ApplyModeLayers(layers, mode, days, days, LayerColours{});
    CCostConfigArray single;
    ApplyModeLayers(single, 0, {}, {}, LayerColours{});

    using Clock = std::chrono::steady_clock;
    Clock::duration all{}, onePass{};
    int cursor = 4990;
    for (auto _ : state) {
        cursor = cursor == 4990 ? 4991 : 4990; // a cursor move between two bars
        const auto start = Clock::now();
        RecalculateLayers(layers, mode, input, cursor);
        const auto middle = Clock::now();
        RecalculateLayers(single, 0, input, cursor);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(layers[layers.GetSize() - 1].data());
        benchmark::DoNotOptimize(single[0].data());
        all += middle - start;
        onePass += end - middle;
    }
    state.counters["bins"] = double(layers[0].size());
    state.counters["layers"] = layers.GetSize();
    state.counters["ms"] =
        std::chrono::duration<double, std::milli>(all).count() / double(state.iterations());
    state.counters["one_pass_ms"] =
        std::chrono::duration<double, std::milli>(onePass).count() / double(state.iterations());
    state.counters["ratio"] = onePass.count() ? double(all.count()) / double(onePass.count()) : 0;
}

void BM_CostLayersDaysAgo(benchmark::State& state)
{
    RunMode(state, 1);
}
void BM_CostLayersRecentDays(benchmark::State& state)
{
    RunMode(state, 2);
}

} // namespace

BENCHMARK(BM_CostLayersDaysAgo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostLayersRecentDays)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
