// The quote report under a live page: a 5,000-member sector, a 200-row page of 30 columns
// pushed again and again.
//   BM_PushCallback       the data centre's push callback (hand-over only), us per push
//   BM_PageWrite          push to written page, through the table task (includes its wake-up)
//   BM_WriteRows          the write itself: 200 rows x 30 cells formatted under the table mutex
//   BM_PageThrough        Page Down from the top of a 1,200-row list the server pages (上证A股,
//                         no rows of its own) to its last row and round to the top, each new
//                         page answered at once; the counter "ratio" is its time per key against
//                         one page pushed and written in the same run (BM_PageWrite's work)
//   BM_FullRepaint        a 1920 x 1080 report painted whole; the counter "ratio" is its time per
//                         cell against a plain drawn table of the same cells painted in the same
//                         run (the drawn table's own full repaint)
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "QuoteboardTestSupport.h"

namespace {

using namespace qbtest;

constexpr int kMembers = 5000;
constexpr int kPageRows = 200;
const char* kColumns = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,17,18,19,20,22,23,24,25,26,27,28,"
                       "10033,10034,10035,10037";

struct Bench {
    chartbase_test::TestColorSection colours;
    chartbase_test::TestFontSection fonts;
    TestColumns columns;
    TestMarks marks;
    TestLexipack language;
    TestStores stores;
    TestWatchLists watchLists;
    TestUserLog userLog;
    TestRegion region;
    std::shared_ptr<candletest::ScriptedRouters> routers = std::make_shared<candletest::ScriptedRouters>();
    std::vector<common::CodeID> members;
    std::vector<QuoteTableEntry> pageRows;
    std::unique_ptr<CDrawMiniQuoteReport> table;

    explicit Bench(RECT rect)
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
            stores.add(members.back(), "股票" + std::to_string(i));
        }
        stores.addSector(sector("880001"), "大板块", members);
        pageRows = page(std::vector<common::CodeID>(members.begin(), members.begin() + kPageRows));
        for (size_t i = 0; i < pageRows.size(); ++i) {
            common::TableQuote& q = pageRows[i].quote;
            q.open = 10050;
            q.high = 10800;
            q.low = 9800;
            q.amount = 3.2e8 + double(i);
            q.bidPrices[0] = q.latest - 10;
            q.offerPrices[0] = q.latest;
            q.bidVolumes[0] = 300;
            q.offerVolumes[0] = 500;
            q.turnoverRatio = 1.5;
        }
        CDrawBaseParam param;
        param.SetString("colInfo", kColumns);
        param.SetString("code", "880001.BK.block");
        param.SetInt("defaultSort", 25);
        param.SetInt("defaultSortType", 1);
        table = makeTable(param, &region, rect);
        table->GetRequestData(nullptr, nullptr, 0);
    }
    ~Bench()
    {
        table.reset();
        quoteboard::Stores() = quoteboard::DataStores();
        quoteboard::Handles() = quoteboard::ModuleHandles();
    }
    void pushAndWait()
    {
        const int before = table->WrittenPages();
        table->onQuoteRTableQuoteEx(table->GetWantedRequest().requestId, common::Result::ok(), pageRows);
        table->WaitForWrittenPages(before + 1, 10000);
    }
};

void BM_PushCallback(benchmark::State& state)
{
    Bench bench(RECT{0, 0, 1920, 1080});
    const int id = bench.table->GetWantedRequest().requestId;
    for (auto _ : state)
        bench.table->onQuoteRTableQuoteEx(id, common::Result::ok(), bench.pageRows);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PushCallback)->Unit(benchmark::kMicrosecond);

// The task's pass over a pending page: push, and the page is written (includes waking the task).
void BM_PageWrite(benchmark::State& state)
{
    Bench bench(RECT{0, 0, 1920, 1080});
    bench.pushAndWait();
    for (auto _ : state)
        bench.pushAndWait();
    state.counters["cells"] = double(kPageRows) * 30;
}
BENCHMARK(BM_PageWrite)->Unit(benchmark::kMillisecond);

// The write itself: a 200-row page formatted into its cells under the table mutex, with the
// code-property look-up of every row, as the task does it.
void BM_WriteRows(benchmark::State& state)
{
    Bench bench(RECT{0, 0, 1920, 1080});
    CDrawMiniQuoteReport& table = *bench.table;
    for (auto _ : state) {
        std::lock_guard<std::recursive_timed_mutex> guard(table.TableMutex());
        for (int i = 0; i < kPageRows; ++i)
            table.SetRowData(1 + i, bench.pageRows[size_t(i)], 0, false);
    }
    state.counters["cells"] = double(kPageRows) * 30;
}
BENCHMARK(BM_WriteRows)->Unit(benchmark::kMillisecond);

// Pages of the server list: rows index x size on, as the server sorts them (an empty page past
// the end).
std::vector<QuoteTableEntry> listPage(const std::vector<common::CodeID>& list, const PageRequest& request)
{
    const size_t begin = std::min(list.size(), size_t(request.pageIndex) * size_t(request.pageSize));
    const size_t end = std::min(list.size(), begin + size_t(request.pageSize));
    return page(std::vector<common::CodeID>(list.begin() + std::ptrdiff_t(begin), list.begin() + std::ptrdiff_t(end)));
}

void BM_PageThrough(benchmark::State& state)
{
    constexpr int kList = 1200;
    Bench bench(RECT{0, 0, 1920, 1080});
    const std::vector<common::CodeID> list(bench.members.begin(), bench.members.begin() + kList);
    // The baseline: one page pushed and written.
    bench.pushAndWait();
    double baseline = 0;
    constexpr int kBaselinePushes = 20;
    for (int i = 0; i < kBaselinePushes; ++i) {
        const auto a = std::chrono::steady_clock::now();
        bench.pushAndWait();
        baseline += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    }
    baseline /= kBaselinePushes;

    double paging = 0;
    long keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CDrawBaseParam param;
        param.SetString("colInfo", kColumns);
        param.SetString("code", "999006.OTHER.block");
        param.SetInt("defaultSort", 25);
        param.SetInt("defaultSortType", 1);
        auto table = makeTable(param, &bench.region, RECT{0, 0, 1920, 1080});
        state.ResumeTiming();
        const auto a = std::chrono::steady_clock::now();
        int answered = -1;
        // Answers every page the table asks for until it asks no more.
        auto answer = [&] {
            for (PageRequest sent = table->GetSubscribedRequest(); sent.requestId >= 0 && sent.requestId != answered;
                 sent = table->GetSubscribedRequest()) {
                const int before = table->WrittenPages();
                answered = sent.requestId;
                table->onQuoteRTableQuoteEx(sent.requestId, common::Result::ok(), listPage(list, sent));
                table->WaitForWrittenPages(before + 1, 10000);
            }
        };
        table->GetRequestData(nullptr, nullptr, 0);
        answer();
        do {
            table->OnKey(VK_NEXT, 1, 0);
            answer();
            ++keys;
        } while (table->GetMove().y != 0 && keys < 1000000);
        paging += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        if (table->GetRowCount() != kList + 1)
            state.SkipWithError("the table did not end at the list's end");
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["keys"] = double(keys) / double(state.iterations());
    state.counters["key_us"] = paging / double(keys) * 1e6;
    state.counters["page_us"] = baseline * 1e6;
    state.counters["ratio"] = (paging / double(keys)) / baseline;
}
BENCHMARK(BM_PageThrough)->Unit(benchmark::kMillisecond);

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void BM_FullRepaint(benchmark::State& state)
{
    Bench bench(RECT{0, 0, 1920, 1080});
    bench.pushAndWait();
    CDrawMiniQuoteReport& report = *bench.table;
    const int rows = std::min(report.GetShowRowCount(), report.GetRowCount());
    const int columns = std::min(report.GetShowColCount(), report.GetColCount());

    // The plain drawn table of the same cells, texts and sizes.
    CDrawTableBase plain;
    plain.SetStyle(WORD(0x4101));
    plain.SetColCount(columns);
    for (int c = 0; c < columns; ++c) {
        ColInfoStruct info = *report.GetColInfo(c);
        plain.SetColInfo(c, &info);
        for (int r = 0; r < rows; ++r) {
            std::string text;
            report.GetCellText(report.GetRowCount() * c + r, 0, text);
            CDrawItem* item = report.GetItem(report.GetRowCount() * c + r, 0);
            plain.CreateCell(text, item ? item->m_wColorID : 9, item ? item->m_wFontID : 2,
                             item ? item->m_dwType : 4, 0, 0, -1);
        }
    }
    plain.SetRowCount(rows);
    plain.SetFixRowCount(1);
    plain.SetFixColCount(columns);
    plain.SetRowHeight(report.GetRowHeight());
    plain.SetTableMargin(report.GetTableMargin());
    plain.SetRect(RECT{0, 0, 1920, 1080});

    Canvas canvas(1920, 1080);
    double reportSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        report.Draw(canvas.dc);
        const auto b = std::chrono::steady_clock::now();
        plain.Draw(canvas.dc);
        const auto c = std::chrono::steady_clock::now();
        reportSeconds += std::chrono::duration<double>(b - a).count();
        plainSeconds += std::chrono::duration<double>(c - b).count();
    }
    const double cells = double(rows) * columns;
    const double plainCells = double(std::min(plain.GetShowRowCount(), rows)) *
                              std::min(plain.GetShowColCount(), columns);
    state.counters["cells"] = cells;
    state.counters["report_us"] = reportSeconds / double(state.iterations()) * 1e6;
    state.counters["plain_us"] = plainSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = (reportSeconds / cells) / (plainSeconds / std::max(1.0, plainCells));
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
