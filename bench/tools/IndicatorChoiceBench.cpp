// The "定义常用指标" page's start: the formula list read (a copy of 3,000 records, as the
// formula service hands it over) and then sorted by name with the stored tab bar marked, against
// the list read alone in the same run. "read_ratio" is the start's time over the read's; the
// sort keeps it a small factor (n log n on short names, one pass over the stored records).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "settings/IndicatorChoice.h"

namespace {

std::vector<formula::ExpPropery> formulaList(int count)
{
    std::vector<formula::ExpPropery> list;
    list.reserve(size_t(count));
    char name[32];
    for (int at = 0; at < count; ++at) {
        // Names in no order: a multiplicative step through the range.
        std::snprintf(name, sizeof name, "IDX%05d", int((long(at) * 7919) % count));
        formula::ExpPropery p;
        p.name = name;
        p.description = "指标说明";
        p.kind = 1;
        list.push_back(p);
    }
    return list;
}

void PageStart(benchmark::State& state)
{
    const std::vector<formula::ExpPropery> service = formulaList(int(state.range(0)));
    std::vector<TechIndex> stored;
    for (int at = 0; at < 12; ++at)
        stored.push_back(tools::makeTechIndex(service[size_t(at) * 97].name, "", 1, 0));
    stored.push_back(tools::makeTechIndex("更多指标", "", 0, 0));
    double started = 0, read = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<formula::ExpPropery> copy = service;
        tools::IndicatorChoice choice;
        choice.setFormulas(copy);
        choice.setStored(stored);
        const auto middle = std::chrono::steady_clock::now();
        std::vector<formula::ExpPropery> alone = service;
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(choice.entries().data());
        benchmark::DoNotOptimize(alone.data());
        started += std::chrono::duration<double>(middle - start).count();
        read += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["read_ratio"] = started / read;
}
BENCHMARK(PageStart)->Arg(3000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
