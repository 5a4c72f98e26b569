// The text forms of CMxCalculate over a 5,000-row page of table quotes (change, change percent,
// order ratio, volume, average price, turnover, P/E: ns per cell, as a ratio to a plain
// snprintf per cell timed in the same run), and implied volatility of 1,000 options.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "chartbase/MxCalculate.h"
#include "config/IMxStringTable.h"
#include "util/StringTableCfg.h"

namespace {

// The configuration store's string table as the running client has it (the unit texts), so the
// formatter does not look for the store on every call as it does before the store is loaded.
class UnitTable : public IMxStringTable {
public:
    int GetTextByName(const char*, char*, unsigned, const char*) override { return -1; }
    int GetTextById(int id, char* buffer, unsigned size, const char*) override
    {
        const char* text = id == 10012 ? "千" : id == 10013 ? "万" : id == 10014 ? "亿" : nullptr;
        if (!text)
            return -1;
        const unsigned need = static_cast<unsigned>(std::strlen(text)) + 1;
        if (buffer && size >= need)
            std::memcpy(buffer, text, need);
        return static_cast<int>(need);
    }
};

void useUnitTable()
{
    static UnitTable table;
    GetStringTableCfg().setSection(&table);
}

struct Row {
    common::CodeProperty code;
    MxStockRealTime book;
    long price = 0;
    uint64_t volume = 0;
    double amount = 0;
};

std::vector<Row> makePage()
{
    std::mt19937 random(5000);
    std::vector<Row> rows(5000);
    for (Row& row : rows) {
        row.code.codeId = common::CodeID(0, 0, "600000");
        row.code.preClose = 10000 + random() % 5000;
        row.price = static_cast<long>(row.code.preClose) + static_cast<long>(random() % 1000) - 500;
        row.volume = random() % 100000000;
        row.amount = row.volume * (row.price / 1000.0);
        for (int w : {7, 9, 11, 13, 15, 17, 19, 21, 23, 25})
            row.book.words[w] = random() % 10000;
    }
    return rows;
}

common::FinanceData finance()
{
    common::FinanceData f;
    f.float_shares_A = 5e8;
    f.np_per_share = 420;
    return f;
}

constexpr int kCellsPerRow = 7;

void formatPage(const std::vector<Row>& rows, const common::FinanceData& f, char* text)
{
    for (const Row& row : rows) {
        CMxCalculate::GetZhangdie(1, static_cast<double>(row.price), row.code, text, 0.0);
        CMxCalculate::GetFudu(1, static_cast<double>(row.price), row.code, text, 0.0);
        CMxCalculate::GetWeiBi(&row.book, text);
        CMxCalculate::GetZongshou(row.volume, row.code, text);
        CMxCalculate::GetJunjia(row.amount, row.volume, row.code, text);
        CMxCalculate::GetHuanshou(row.volume, row.code, &f, text);
        CMxCalculate::GetShiying(row.price, row.code, &f, text);
        benchmark::DoNotOptimize(text);
    }
}

// The baseline: one bare snprintf of a value per cell, the least a text cell costs.
void snprintfPage(const std::vector<Row>& rows, char* text)
{
    for (const Row& row : rows) {
        for (int cell = 0; cell < kCellsPerRow; ++cell)
            std::snprintf(text, 64, " %.2lf", (row.price - row.code.preClose) / 1000.0);
        benchmark::DoNotOptimize(text);
    }
}

// The page's cells against the baseline in the same run, alternating so both see the same
// machine load. The target is 200 ns per cell on the CI machine, where a bare snprintf takes
// about 150 ns: a ratio of 1.3 or less ("meets_target" 1).
void BM_QuoteTextCells(benchmark::State& state)
{
    useUnitTable();
    const std::vector<Row> rows = makePage();
    const common::FinanceData f = finance();
    char text[64];
    double cellsSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        formatPage(rows, f, text);
        const auto middle = std::chrono::steady_clock::now();
        snprintfPage(rows, text);
        const auto end = std::chrono::steady_clock::now();
        cellsSeconds += std::chrono::duration<double>(middle - start).count();
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double cells = static_cast<double>(state.iterations() * rows.size() * kCellsPerRow);
    const double ratio = cellsSeconds / baselineSeconds;
    state.SetItemsProcessed(static_cast<int64_t>(cells));
    state.counters["ns_per_cell"] = cellsSeconds * 1e9 / cells;
    state.counters["snprintf_ns_per_cell"] = baselineSeconds * 1e9 / cells;
    state.counters["ratio_to_snprintf"] = ratio;
    state.counters["meets_target"] = ratio <= 1.3 ? 1 : 0;
}
BENCHMARK(BM_QuoteTextCells)->Unit(benchmark::kMillisecond);

void BM_ImpliedVolatility1000(benchmark::State& state)
{
    std::mt19937 random(1000);
    struct Option {
        OptionParam param;
        double price;
        int call;
    };
    std::vector<Option> options(1000);
    for (Option& o : options) {
        o.param.S = 2.5 + (random() % 100) / 100.0;
        o.param.K = 2.5 + (random() % 100) / 100.0;
        o.param.r = 0.02;
        o.param.T = (10 + random() % 300) / 365.0;
        o.param.sigma = 0.1 + (random() % 40) / 100.0;
        o.call = random() & 1;
        o.price = CMxCalculate::GetOptionPricing(o.param, o.call);
    }
    for (auto _ : state) {
        int solved = 0;
        for (const Option& o : options) {
            double vol = 0;
            solved += CMxCalculate::GetImpliedVolatility(vol, o.param, o.price, o.call);
        }
        benchmark::DoNotOptimize(solved);
    }
}
BENCHMARK(BM_ImpliedVolatility1000)->Unit(benchmark::kMicrosecond);

} // namespace
