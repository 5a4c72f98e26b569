// The capital-flow table under a full page, beside a plain fill of the same cells in the same
// run:
//   BM_FundFlowPage  a 200-row page of the capital-flow service asked (SetDateRange), fetched
//                    and applied by the table's tasks, then painted; "page_ms" the time from
//                    the ask to the painted table, "fill_ms" the same 200 rows written straight
//                    into the cells and painted, "of_fill" the ratio
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "FundFlowReport.h"
#include "PanelTestSupport.h"

namespace {

using namespace paneltest;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 200;
constexpr const char* kColumns = "1,3,4,9,25,10033,10084,10085,10086,10087,10088";

struct Host : PanelFixture {
    using QuoteboardFixture::columns;
    Host() { SetUp(); }
    ~Host() override { TearDown(); }
    void TestBody() override {}
};

FundFlowItem Entry(int i)
{
    FundFlowItem item;
    char code[16];
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    item.code = stock(code);
    item.name = "股票" + std::to_string(i);
    item.price = 10 + i * 0.01;
    item.currentRate = i % 3 - 1;
    item.priceChangeRate = (i % 21 - 10) * 0.5;
    item.turnoverRate = 1.5;
    item.mainFlow = 1e6 * (kRows - i);
    item.mainPositionChange = 0.012;
    item.retailFlow = -1e4 * i;
    item.retailPositionChange = -0.004;
    return item;
}

// Answers every stock query with a whole page at once.
class PageService : public IFundFlowMgr {
public:
    common::Result queryBlockFlow(int, const FundFlowQuery& q, std::list<FundFlowItem>& r, int& t) override
    {
        return page(q, r, t);
    }
    common::Result queryStockFlow(std::string, const FundFlowQuery& q, std::list<FundFlowItem>& r, int& t) override
    {
        return page(q, r, t);
    }
    common::Result queryBlockComponentFlow(std::string, std::string, const FundFlowQuery& q, std::list<FundFlowItem>& r,
                                           int& t) override
    {
        return page(q, r, t);
    }
    common::Result queryOptionalStockFlow(const FundFlowQuery& q, std::list<FundFlowItem>& r, int& t) override
    {
        return page(q, r, t);
    }

private:
    common::Result page(const FundFlowQuery& q, std::list<FundFlowItem>& rows, int& total)
    {
        for (int i = 0; i < q.pageSize; ++i)
            rows.push_back(Entry((q.pageIndex - 1) * q.pageSize + i));
        total = kRows;
        return common::Result::ok();
    }
};

void BM_FundFlowPage(benchmark::State& state)
{
    Host host;
    for (int id : {1, 3, 4, 9, 25, 10033, 10084, 10085, 10086, 10087, 10088})
        host.columns.add(id, "列");
    TestRegion region;
    PageService service;
    const int height = (kRows + 2) * 22 + 30; // every row of the page in view
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1100, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // the host window shows a screen of the table: its clip, as in the running client
    IntersectClipRect(dc, 0, 0, 1100, 900);
    auto made = [&] {
        auto table = std::make_unique<CDrawFundFlowReport>(&service);
        CDrawBaseParam param;
        param.SetString("colInfo", kColumns);
        param.SetInt("Type", 4);
        table->SetRegionNode(&region);
        table->Create(&param);
        table->SetRect(RECT{0, 0, 1100, height});
        return table;
    };
    auto paged = made();
    paged->SetLinkValue(1);
    auto filled = made();
    filled->SetLinkValue(1); // shown like the paged one; without a period it asks nothing
    filled->CreateRowCell(kRows + 1);
    filled->CalCulateSize();
    double pageSeconds = 0, fillSeconds = 0;
    int iterations = 0, pages = 0;
    for (auto _ : state) {
        const int before = paged->AppliedPages();
        const auto start = Clock::now();
        paged->SetDateRange(1 + iterations % 4, "", "", "");
        if (!paged->WaitForAppliedPages(before + 1, 20000)) {
            state.SkipWithError("no page applied");
            break;
        }
        paged->Draw(dc);
        const auto paged_end = Clock::now();
        for (int row = 1; row <= kRows; ++row) {
            const FundFlowItem item = Entry(row - 1);
            for (int position = 0; position < filled->GetColCount(); ++position) {
                ColInfoStruct* info = filled->GetColInfo(position);
                const auto cell = quoteboard::marketinfo::FundFlowCell(info->nID, row, item, false, 2);
                if (cell.found)
                    filled->SetCellText(row + filled->GetRowCount() * position, 0, cell.text.c_str(), WORD(cell.colour),
                                        WORD(cell.font), cell.flags, 0, 0);
            }
        }
        filled->Draw(dc);
        const auto filled_end = Clock::now();
        pageSeconds += std::chrono::duration<double>(paged_end - start).count();
        fillSeconds += std::chrono::duration<double>(filled_end - paged_end).count();
        ++iterations;
        pages = paged->GetRowCount() - 1;
    }
    if (iterations > 0) {
        state.counters["page_ms"] = pageSeconds / iterations * 1e3;
        state.counters["fill_ms"] = fillSeconds / iterations * 1e3;
        state.counters["of_fill"] = pageSeconds / fillSeconds;
        state.counters["rows"] = pages;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

BENCHMARK(BM_FundFlowPage)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
