// The chip functions over a seeded random walk of day bars: WINNER(C) and COST(50), in
// nanoseconds per bar at 1,000, 10,000 and 100,000 bars, the spread between the sizes
// (largest over smallest; a pass that grows with the bars shows here) and the ratio to MA(C,20)'s
// pass over the same bars, measured in the same run. Sizes below 100,000 run their passes over
// pieces of the 100,000 bars, one calculator per piece. The bound is a spread of 1.3; the exit
// status is 1 when a function is over it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"

using namespace formula;

namespace {

constexpr int kBars = 100000;

KeyedSeries walkSeries(int from, int count)
{
    std::mt19937_64 random(20261217);
    std::normal_distribution<double> step(0.0, 0.12);
    std::uniform_real_distribution<double> spread(0.0, 0.25);
    std::uniform_int_distribution<int> volume(20000, 90000);
    KeyedSeries series;
    double close = 20.0;
    for (int i = 0; i < from + count; ++i) {
        const double open = close;
        close = std::max(1.0, std::round((close + step(random)) * 100.0) / 100.0);
        const double high = std::max(open, close) + std::round(spread(random) * 100.0) / 100.0;
        const double low = std::min(open, close) - std::round(spread(random) * 100.0) / 100.0;
        const double lots = volume(random);
        if (i < from)
            continue;
        series[KEY_DATE].emplace_back(19900101.0 + i);
        series[KEY_TIME].emplace_back(0.0);
        series[KEY_OPEN].emplace_back(open);
        series[KEY_HIGH].emplace_back(high);
        series[KEY_LOW].emplace_back(low);
        series[KEY_CLOSE].emplace_back(close);
        series[KEY_VOLUME].emplace_back(lots);
        series[KEY_AMOUNT].emplace_back(lots * 100 * close);
        for (uint16_t key = KEY_DDX; key <= KEY_DDZ; ++key)
            series[key].emplace_back();
    }
    return series;
}

std::unique_ptr<CFormulaCalcItem> makeItem(const char* text, int from, int count)
{
    return formulabench::MakeItem(text, walkSeries(from, count),
                                  std::make_shared<formulabench::FloatShares>());
}

double fastestOf(const std::function<void()>& work, int rounds)
{
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                            start)
                                  .count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string only = argc > 1 ? argv[1] : "";
    bool over = false;
    std::printf("Chip functions on a random walk: ns per bar, spread over the sizes, x MA(C,20)\n");
    std::printf("%-12s %10s %10s %10s %7s %10s\n", "function", "1,000", "10,000", "100,000",
                "spread", "x MA pass");
    for (const char* text : {"A:WINNER(C);", "A:COST(50);"}) {
        if (std::string(text).find(only) == std::string::npos)
            continue;
        double perBar[3], maPerBar[3];
        const int sizes[3] = {1000, 10000, kBars};
        for (int s = 0; s < 3; ++s) {
            std::vector<std::unique_ptr<CFormulaCalcItem>> items, averages;
            for (int from = 0; from + sizes[s] <= kBars; from += sizes[s]) {
                items.push_back(makeItem(text, from, sizes[s]));
                averages.push_back(makeItem("A:MA(C,20);", from, sizes[s]));
            }
            // The longest pass is long: fewer rounds as the size grows.
            const int rounds = s == 2 ? 1 : 2;
            perBar[s] = fastestOf(
                            [&] {
                                for (auto& item : items)
                                    item->Calculate();
                            },
                            rounds) /
                        kBars * 1e9;
            maPerBar[s] = fastestOf(
                              [&] {
                                  for (auto& item : averages)
                                      item->Calculate();
                              },
                              20) /
                          kBars * 1e9;
        }
        const double spread =
            *std::max_element(perBar, perBar + 3) / *std::min_element(perBar, perBar + 3);
        over = over || spread > 1.3;
        std::printf("%-12s %10.1f %10.1f %10.1f %7.2f %10.0f%s\n", text, perBar[0], perBar[1],
                    perBar[2], spread, perBar[2] / maPerBar[2], spread > 1.3 ? "  OVER" : "");
    }
    return over ? 1 : 0;
}
