// The data tools' two heavy paths, each beside a baseline measured in the same run:
//   BM_StoreAppendDays   250 new days merged into a 20-year daily file (5,000 records) by the
//                        K-line store; "of_rewrite" its time as a share of writing the whole
//                        merged file once (encode and replace), "new_records" 250
//   BM_ExportAddColumns  a 5,000-row table of 30 columns widened by 10 AddColumn calls and turned
//                        into spreadsheet text; "of_once" its time as a share of the same 40
//                        columns added row by row once, "same_text" 1 when both texts match
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "export/DataOutputMng.h"
#include "klinestore/KlineStore.h"
#include "platform/sys/FileSystem.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::vector<common::KlineBar> days(int first, int count)
{
    std::vector<common::KlineBar> bars;
    for (int i = 0; i < count; ++i) {
        common::KlineBar bar;
        // Consecutive numbers stand in for trading days: only the order matters to the store.
        bar.time = (20000000ULL + uint64_t(first + i)) * 1000000000ULL;
        bar.open = bar.high = bar.low = bar.close = 10000 + i % 500;
        bar.volume = 1000 + i;
        bars.push_back(bar);
    }
    return bars;
}

void BM_StoreAppendDays(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / ("store-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "daily.kln").string();
    const auto old = days(0, 5000), added = days(5000, 250);
    auto merged = old;
    merged.insert(merged.end(), added.begin(), added.end());
    double appendSeconds = 0, rewriteSeconds = 0;
    int newRecords = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::sys::writeFileAtomic(path, klinestore::encodeFile(16, old));
        state.ResumeTiming();
        const auto begin = Clock::now();
        newRecords = klinestore::storeBars(path, 16, added).newRecords;
        const auto middle = Clock::now();
        platform::sys::writeFileAtomic(path, klinestore::encodeFile(16, merged));
        const auto end = Clock::now();
        appendSeconds += std::chrono::duration<double>(middle - begin).count();
        rewriteSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["of_rewrite"] = rewriteSeconds > 0 ? appendSeconds / rewriteSeconds : 0;
    state.counters["new_records"] = newRecords;
    fs::remove_all(folder);
}
BENCHMARK(BM_StoreAppendDays)->Unit(benchmark::kMillisecond);

std::string cell(int row, int column) { return std::to_string(row) + "." + std::to_string(column); }

void BM_ExportAddColumns(benchmark::State& state)
{
    constexpr int kRows = 5000, kFirst = 30, kAdded = 10;
    double addSeconds = 0, onceSeconds = 0;
    bool same = true;
    for (auto _ : state) {
        const auto begin = Clock::now();
        tools::CDataOutputMng widened;
        std::vector<std::string> heads;
        for (int column = 0; column < kFirst; ++column)
            heads.push_back("列" + std::to_string(column));
        widened.SetHeadRow(heads);
        for (int row = 0; row < kRows; ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < kFirst; ++column)
                cells.push_back(cell(row, column));
            widened.AddRow(cells);
        }
        for (int column = kFirst; column < kFirst + kAdded; ++column) {
            std::vector<std::string> values;
            for (int row = 0; row < kRows; ++row)
                values.push_back(cell(row, column));
            widened.AddColumn("列" + std::to_string(column), values);
        }
        const std::string widenedText = widened.Text(tools::Separator::Tab);
        const auto middle = Clock::now();
        tools::CDataOutputMng once;
        std::vector<std::string> allHeads;
        for (int column = 0; column < kFirst + kAdded; ++column)
            allHeads.push_back("列" + std::to_string(column));
        once.SetHeadRow(allHeads);
        for (int row = 0; row < kRows; ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < kFirst + kAdded; ++column)
                cells.push_back(cell(row, column));
            once.AddRow(cells);
        }
        const std::string onceText = once.Text(tools::Separator::Tab);
        const auto end = Clock::now();
        same = same && widenedText == onceText;
        addSeconds += std::chrono::duration<double>(middle - begin).count();
        onceSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["of_once"] = onceSeconds > 0 ? addSeconds / onceSeconds : 0;
    state.counters["same_text"] = same ? 1 : 0;
}
BENCHMARK(BM_ExportAddColumns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
