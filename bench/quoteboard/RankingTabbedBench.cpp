// The ranking grid and the tabbed report under load.
//   BM_GridPush          one push into each of the grid's nine lists (9 answers of 6 records);
//                        "ratio": its time against writing the same 162 items into a plain drawn
//                        table of the same layout, measured in the same run
//   BM_TabbedPageSwitch  the tabbed report on a 5,000-security market page switching its column
//                        page (columns rebuilt, rows rewritten, the page subscribed again);
//                        "ratio": its time against writing every cell of the page once into a
//                        plain drawn table of the same shape, measured in the same run
//   BM_LocalColumnFill   the locally computed finance column written over the 5,000 rows;
//                        "ratio": against writing one column of a plain drawn table
#include <benchmark/benchmark.h>

#include <chrono>

#include "DrawQuoteGeneralSort.h"
#include "DrawQuoteReportSTARMarketEx.h"
#include "QuoteboardTestSupport.h"

namespace {

using namespace qbtest;

constexpr int kMembers = 5000;

class PagedColumns : public TestColumns {
public:
    std::map<std::string, std::vector<std::pair<std::string, std::vector<unsigned>>>> pages;
    int GetTableGroups(const char* key, std::vector<std::string>* out) override
    {
        for (const auto& [name, pairs] : pages[key])
            out->push_back(name);
        return int(out->size());
    }
    int GetDispColumns(const std::string& key, const std::string& name, std::vector<unsigned>** out) override
    {
        for (auto& [page, pairs] : pages[key])
            if (page == name) {
                *out = &pairs;
                return int(pairs.size());
            }
        return -1;
    }
};

struct World {
    chartbase_test::TestColorSection colours;
    chartbase_test::TestFontSection fonts;
    PagedColumns columns;
    TestMarks marks;
    TestLexipack language;
    TestStores stores;
    TestWatchLists watchLists;
    TestUserLog userLog;
    TestRegion region;
    std::shared_ptr<candletest::ScriptedRouters> routers = std::make_shared<candletest::ScriptedRouters>();
    std::vector<common::CodeID> members;

    World()
    {
        CChartbaseApp::Get().SetSections(&colours, &fonts);
        useUnitTable();
        quoteboard::Handles().columns = &columns;
        quoteboard::Handles().codeMarks = &marks;
        quoteboard::Handles().language = &language;
        quoteboard::DataStores& s = quoteboard::Stores();
        s.properties = &stores;
        s.sectors = &stores;
        s.watchLists = &watchLists;
        s.userLog = &userLog;
        s.routers.history = std::make_shared<candletest::HistoryFace>(routers);
        s.routers.realTime = std::make_shared<candletest::RealTimeFace>(routers);
        for (int i = 0; i < kMembers; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            members.push_back(stock(code));
            stores.add(members.back(), "股票" + std::to_string(i)).preClose = 10000;
        }
        stores.addSector(sector("999006"), "上证A股", members);
        columns.pages["default"] = {
            {"行情", {1, 60, 3, 60, 4, 80, 9, 60, 25, 60, 10, 60, 17, 60, 5, 60, 6, 60, 7, 60, 8, 60}},
            {"财务", {1, 60, 3, 60, 4, 80, 40001, 70, 9, 60, 25, 60}}};
    }
    ~World()
    {
        quoteboard::Handles() = quoteboard::ModuleHandles();
        quoteboard::Stores() = quoteboard::DataStores();
        CChartbaseApp::Get().SetSections(nullptr, nullptr);
    }
};

std::vector<common::TableQuote> records(const std::vector<common::CodeID>& codes, int from)
{
    std::vector<common::TableQuote> out;
    for (int i = 0; i < 6; ++i) {
        common::TableQuote q;
        q.code = codes[size_t(from + i)];
        q.latest = 10000 + 10 * i;
        q.changeRatio = 1.5 - i;
        q.amount = 1.2e8;
        out.push_back(q);
    }
    return out;
}

void BM_GridPush(benchmark::State& state)
{
    World world;
    CDrawQuoteGeneralSort grid;
    grid.SetRegionNode(&world.region);
    grid.Create(nullptr);
    grid.SetRect(RECT{0, 0, 900, 528});
    grid.GetRequestData(nullptr, nullptr, 0);
    std::vector<std::pair<int, std::vector<common::TableQuote>>> answers;
    int from = 0;
    for (const auto& [id, kind] : grid.RequestMap()) {
        answers.push_back({id, records(world.members, from)});
        from += 6;
    }
    // The baseline: the same items written into a plain drawn table of the grid's layout.
    CDrawTableBase plain;
    plain.SetColCount(3);
    plain.SetRowCount(22);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 22; ++r) {
            std::vector<ItemConstructionStruct> items(3);
            for (auto& item : items)
                item.dRatio = 1.0 / 3;
            plain.CreateCell(&items, 0, -1);
        }
    double gridSeconds = 0, plainSeconds = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [id, rows] : answers)
            grid.onRealTimeQuoteTable(id, common::Result::ok(), rows);
        auto middle = std::chrono::steady_clock::now();
        for (int list = 0; list < 9; ++list)
            for (int row = 0; row < 6; ++row) {
                const int cell = 22 * (list / 3) + 7 * (list % 3) + 2 + row;
                plain.SetCellText(cell, 0, "股票1", 6, 1, 0, 0, 0);
                plain.SetCellText(cell, 1, " 10.00", 8, 15, 0, 0, 0);
                plain.SetCellText(cell, 2, " 1.50%", 8, 15, 0, 0, 0);
            }
        auto end = std::chrono::steady_clock::now();
        gridSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
        ++rounds;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.counters["ratio"] = plainSeconds > 0 ? gridSeconds / plainSeconds : 0;
}
BENCHMARK(BM_GridPush)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A plain drawn table of `columns` x `rows` one-item cells.
void plainTable(CDrawTableBase& plain, int columns, int rows)
{
    plain.SetStyle(0x1);
    plain.SetColCount(columns);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            plain.CreateCell("", 2, 2, 0x1, 0, 0, -1);
    plain.SetRowCount(rows);
}

void BM_TabbedPageSwitch(benchmark::State& state)
{
    World world;
    CDrawQuoteReportSTARMarketEx report;
    report.SetRegionNode(&world.region);
    CDrawBaseParam param;
    param.SetString("pageType", "512");
    param.SetString("code", "999006.BK.block");
    param.SetInt("defaultSort", 25);
    param.SetInt("defaultSortType", 1);
    param.SetInt("noTabLeft", 1);
    report.Create(&param);
    report.SetRect(RECT{0, 0, 1200, 800});
    report.ShowBlock("行情");
    // The baseline: every cell of the page's shape written once into a plain drawn table.
    const int rows = report.GetRowCount();
    CDrawTableBase quotePlain, financePlain;
    plainTable(quotePlain, 11, rows);
    plainTable(financePlain, 6, rows);
    bool finance = true;
    double switchSeconds = 0;
    int64_t switches = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        report.ShowBlock(finance ? "财务" : "行情");
        auto end = std::chrono::steady_clock::now();
        finance = !finance;
        switchSeconds += std::chrono::duration<double>(end - start).count();
        ++switches;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // The baseline after the switches (run apart, so neither evicts the other's cells): the same
    // number of passes, each writing every cell of the page's shape once.
    double plainSeconds = 0;
    for (int64_t i = 0; i < switches; ++i) {
        CDrawTableBase& plain = i % 2 == 0 ? financePlain : quotePlain;
        const int cells = plain.GetCellCount();
        auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < cells; ++c)
            plain.SetCellText(c, 0, " 10.00", 8, 15, 0, 0, 0);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plain.GetCell(cells - 1));
        plainSeconds += std::chrono::duration<double>(end - start).count();
    }
    state.counters["rows"] = double(report.GetRowCount() - 1);
    state.counters["ratio"] = plainSeconds > 0 ? switchSeconds / plainSeconds : 0;
}
BENCHMARK(BM_TabbedPageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LocalColumnFill(benchmark::State& state)
{
    World world;
    // Every member has finance data: the column's text and value come from it.
    for (size_t i = 0; i < world.members.size(); ++i) {
        auto finance = std::make_shared<common::FinanceData>();
        finance->total_shares = 1e8 + double(i) * 1e5;
        world.stores.finance[world.members[i]] = finance;
    }
    CDrawQuoteReportSTARMarketEx report;
    report.SetRegionNode(&world.region);
    CDrawBaseParam param;
    param.SetString("code", "999006.BK.block");
    param.SetInt("noTabLeft", 1);
    report.Create(&param);
    report.SetRect(RECT{0, 0, 1200, 800});
    report.ShowBlock("财务");
    // The baseline: one column's cells written into a plain drawn table, measured apart.
    CDrawTableBase plain;
    plainTable(plain, 1, report.GetRowCount());
    double fillSeconds = 0;
    int64_t fills = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        report.FillLocalColumn(40001);
        auto end = std::chrono::steady_clock::now();
        fillSeconds += std::chrono::duration<double>(end - start).count();
        ++fills;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    double plainSeconds = 0;
    for (int64_t i = 0; i < fills; ++i) {
        auto start = std::chrono::steady_clock::now();
        for (int c = 1; c < plain.GetCellCount(); ++c)
            plain.SetCellText(c, 0, " 1.00亿", 15, 0, 0, 0, 0);
        plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::string text;
    report.GetCellText(report.GetRowCount() * report.ColumnPosition(40001) + 1, 0, text);
    if (text == " -")
        state.SkipWithError("the finance column was not filled");
    state.counters["rows"] = double(report.GetRowCount() - 1);
    state.counters["ratio"] = plainSeconds > 0 ? fillSeconds / plainSeconds : 0;
}
BENCHMARK(BM_LocalColumnFill)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
