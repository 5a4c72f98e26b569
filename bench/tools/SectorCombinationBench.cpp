// Union, intersection and difference of two 5,000-member sectors (half of them shared), against
// copying the 10,000 codes once in the same run. "copy_ratio" is the combination's time over
// the copy's; it stays a small constant factor as the sectors grow (one hash set, no pairwise
// search), which the 50,000-member run shows beside the 5,000-member one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "watchlist/SectorCombination.h"

namespace {

std::vector<common::CodeID> sector(int first, int count)
{
    std::vector<common::CodeID> codes;
    codes.reserve(size_t(count));
    char text[16];
    for (int at = first; at < first + count; ++at) {
        std::snprintf(text, sizeof text, "%06d", at);
        codes.emplace_back(0, at % 2, text);
    }
    return codes;
}

void combine(benchmark::State& state, tools::SectorOperation operation)
{
    const int members = int(state.range(0));
    const std::vector<common::CodeID> a = sector(0, members), b = sector(members / 2, members);
    double combined = 0, copied = 0;
    size_t results = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<common::CodeID> result = tools::combineSectors(a, b, operation);
        const auto middle = std::chrono::steady_clock::now();
        std::vector<common::CodeID> copy;
        copy.reserve(a.size() + b.size());
        copy.insert(copy.end(), a.begin(), a.end());
        copy.insert(copy.end(), b.begin(), b.end());
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result.data());
        benchmark::DoNotOptimize(copy.data());
        results = result.size();
        combined += std::chrono::duration<double>(middle - start).count();
        copied += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["copy_ratio"] = combined / copied;
    state.counters["result_codes"] = double(results);
}

void Union(benchmark::State& state) { combine(state, tools::SectorOperation::Union); }
void Intersection(benchmark::State& state) { combine(state, tools::SectorOperation::Intersection); }
void Difference(benchmark::State& state) { combine(state, tools::SectorOperation::Difference); }
BENCHMARK(Union)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Intersection)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Difference)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
