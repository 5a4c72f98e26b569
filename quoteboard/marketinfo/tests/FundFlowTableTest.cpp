// The capital-flow table: page sizing, readiness, the service query, the cells, its golden
// picture, and the table against a scripted capital-flow service (pages applied by the apply task, header sorting,
// the watch-list button, a sector chosen above loading its constituents, tables destroyed
// with a fetch running).
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <thread>

#include "FundFlowReport.h"
#include "GoldenSupport.h"
#include "QuoteboardTestSupport.h"

namespace {

using namespace quoteboard::marketinfo;
using namespace qbtest;

TEST(FundFlowRequestTest, PagesHoldEveryShownRow)
{
    // In the third case 50-row pages would split the shown rows: row 190 falls on page 3 (150-199)
    // and row 219 on page 4. Sizes 51 to 54 split them too; 55 is the first size from 50 up whose
    // page 3 (165-219) holds both ends. In the second case 75 is likewise the first size that puts
    // rows 45 and 74 on one page.
    const struct {
        int first, shown, index, size;
    } cases[] = {
        {0, 30, 0, 50},    // rows 0-29
        {45, 30, 0, 75},   // rows 45-74 fit rows 0-74
        {190, 30, 3, 55},  // rows 190-219 fit rows 165-219
        {0, 0, 0, 50},     // nothing shown yet counts 50 rows
        {0, 120, 0, 120},  // a tall table asks as many rows as it shows
        {0, 250, 0, 250},  // a page grows past 50 only to hold the shown rows
    };
    for (const auto& c : cases) {
        const FundFlowPage page = FundFlowPageFor(c.first, c.shown);
        EXPECT_EQ(page.index, c.index) << c.first << "+" << c.shown;
        EXPECT_EQ(page.size, c.size) << c.first << "+" << c.shown;
    }
}

TEST(FundFlowRequestTest, ReadinessNeedsATypeAndAPeriodWithItsDays)
{
    // A page index of -1 stands for a table that has not fetched yet. The preset periods accept
    // it, while period 5 needs both its days and an index of 0 or more.
    auto ready = [](int type, int period, const char* first, const char* last, int pageIndex) {
        FundFlowRequest request;
        request.tableType = type;
        request.period = period;
        request.firstDay = first;
        request.lastDay = last;
        request.pageIndex = pageIndex;
        return request.IsReady();
    };
    EXPECT_TRUE(ready(0, 1, "", "", -1));
    EXPECT_TRUE(ready(13, 4, "", "", -1));
    EXPECT_FALSE(ready(6, 1, "", "", -1)) << "no such table type";
    EXPECT_FALSE(ready(14, 1, "", "", 0));
    EXPECT_FALSE(ready(4, -1, "", "", 0)) << "no period";
    EXPECT_FALSE(ready(4, 5, "", "", 3)) << "a custom range without days";
    EXPECT_FALSE(ready(4, 5, "2024-05-01", "2024-05-10", -1)) << "custom days before any fetch";
    EXPECT_TRUE(ready(4, 5, "2024-05-01", "2024-05-10", 0));
}

TEST(FundFlowRequestTest, QueryCarriesPeriodSortAndPage)
{
    // Codes are translated on the way to the service: sort code 40 becomes field 4, direction 0
    // (ascending) becomes order 1, and the page index 3, counted from 0, becomes 4. The preset
    // period 2 goes out unchanged as the date type, with no dates.
    FundFlowRequest request;
    request.period = 2;
    request.sortCode = 40;
    request.sortDirection = 0;
    request.pageIndex = 3;
    request.pageSize = 55;
    FundFlowQuery query = FundFlowQueryOf(request);
    EXPECT_EQ(query.dateType, 2);
    EXPECT_TRUE(query.beginDate.empty());
    EXPECT_EQ(query.field, 4);
    EXPECT_EQ(query.order, 1);
    EXPECT_EQ(query.pageIndex, 4) << "the service counts pages from 1";
    EXPECT_EQ(query.pageSize, 55);

    // Period 5 is not sent as such: the query carries date type 0 and the two days instead.
    request.period = 5;
    request.firstDay = "2024-05-01";
    request.lastDay = "2024-05-10";
    // Pairs of sort code and expected service field. Codes 44 and 25 map to field 0.
    const std::pair<int, int> fields[] = {{9, 1}, {20, 2}, {12, 3}, {41, 5}, {42, 6}, {43, 7}, {44, 0}, {25, 0}};
    for (const auto& [code, field] : fields) {
        request.sortCode = code;
        EXPECT_EQ(FundFlowQueryOf(request).field, field) << code;
    }
    // Direction 2 gives order 0, beside 0 giving 1 here and 1 giving 2 in the header click test.
    request.sortDirection = 2;
    query = FundFlowQueryOf(request);
    EXPECT_EQ(query.dateType, 0);
    EXPECT_EQ(query.beginDate, "2024-05-01");
    EXPECT_EQ(query.endDate, "2024-05-10");
    EXPECT_EQ(query.order, 0);
}

TEST(FundFlowCellTest, NumbersSignsAndMissingValues)
{
    // The rates have different scales: priceChangeRate is already in percent, so 3.25 reads
    // "3.25%", while mainPositionChange is a fraction, so 0.0123 reads "1.23%". The colours follow
    // the sign: 8 above zero, 10 below, 9 for zero. The retail position change and the turnover
    // rate stay unset on purpose, for the missing-value checks below.
    FundFlowItem item;
    item.code = stock("600000");
    item.name = "浦发银行";
    item.price = 10.5;
    item.currentRate = -1;
    item.priceChangeRate = 3.25;
    item.mainFlow = -2500000;
    item.mainPositionChange = 0.0123;
    item.retailFlow = 0;
    const FundFlowCellText price = FundFlowCell(9, 1, item, false, 2);
    EXPECT_EQ(price.text, "10.50");
    EXPECT_EQ(price.colour, 10) << "the price takes the colour of the current rate";
    EXPECT_EQ(FundFlowCell(25, 1, item, false, 2).text, "3.25%");
    EXPECT_EQ(FundFlowCell(25, 1, item, false, 2).colour, 8);
    const FundFlowCellText flow = FundFlowCell(10084, 1, item, false, 2);
    EXPECT_EQ(flow.text.substr(0, 1), "-");
    EXPECT_NE(flow.text.find("万"), std::string::npos) << flow.text;
    EXPECT_EQ(flow.colour, 10);
    EXPECT_EQ(FundFlowCell(10085, 1, item, false, 2).text, "1.23%");
    EXPECT_EQ(FundFlowCell(10086, 1, item, false, 2).colour, 9);
    // a value the reply did not hold
    const FundFlowCellText missing = FundFlowCell(10087, 1, item, false, 2);
    EXPECT_EQ(missing.text, "-");
    EXPECT_EQ(missing.colour, 6);
    // The turnover column keeps its own colour 15 even when its value is missing, unlike the
    // position change above, which falls back to 6.
    EXPECT_EQ(FundFlowCell(10033, 1, item, false, 2).colour, 15);
    EXPECT_EQ(FundFlowCell(10033, 1, item, false, 2).text, "-");
    // the watch-list button and name
    EXPECT_EQ(FundFlowCell(10088, 1, item, false, 2).text, "+自选");
    EXPECT_EQ(FundFlowCell(10088, 1, item, true, 2).text, "-自选");
    EXPECT_EQ(FundFlowCell(4, 1, item, true, 2).colour, 7);
    EXPECT_EQ(FundFlowCell(4, 1, item, false, 2).colour, 6);
    // The second argument is the row number, which column 1 prints as it is. An unknown column id
    // is reported through found rather than by an empty text.
    EXPECT_EQ(FundFlowCell(1, 7, item, false, 2).text, "7");
    EXPECT_FALSE(FundFlowCell(20001, 1, item, false, 2).found);
}

// A capital-flow service that answers scripted pages and records what it was asked; a gate
// can hold a query while it runs.
class ScriptedFundFlow : public IFundFlowMgr {
public:
    // One recorded call. The kind tells which of the four query methods was used; key holds the
    // table type as text for "block" and the sector's key for "component", and is empty otherwise.
    struct Asked {
        std::string kind;
        std::string key;
        std::string condition;
        FundFlowQuery query;
    };
    int total = 120;
    // Set it before a table can start a fetch, because that plain write takes no lock; open()
    // clears it under the lock.
    bool gated = false;

    // Returns a copy made under the lock, since a fetch may append from another thread while the
    // test reads.
    std::vector<Asked> asked()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_asked;
    }
    // Waits for the first query to arrive; false means the time ran out. m_entered is never set
    // back, so later queries cannot be awaited with it.
    bool waitEntered(int milliseconds)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_change.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return m_entered; });
    }
    // The flag changes under the same lock that the held query's wait uses, so the wake-up cannot
    // fall between its check and its sleep.
    void open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        gated = false;
        m_change.notify_all();
    }

    // The one query that answers with sector codes; the other three answer with stocks.
    common::Result queryBlockFlow(int type, const FundFlowQuery& query, std::list<FundFlowItem>& rows,
                                  int& count) override
    {
        return answer({"block", std::to_string(type), "", query}, rows, count, true);
    }
    common::Result queryStockFlow(std::string condition, const FundFlowQuery& query, std::list<FundFlowItem>& rows,
                                  int& count) override
    {
        return answer({"stock", "", condition, query}, rows, count, false);
    }
    common::Result queryBlockComponentFlow(std::string key, std::string condition, const FundFlowQuery& query,
                                           std::list<FundFlowItem>& rows, int& count) override
    {
        return answer({"component", key, condition, query}, rows, count, false);
    }
    common::Result queryOptionalStockFlow(const FundFlowQuery& query, std::list<FundFlowItem>& rows,
                                          int& count) override
    {
        return answer({"optional", "", "", query}, rows, count, false);
    }

private:
    common::Result answer(Asked asked, std::list<FundFlowItem>& rows, int& count, bool sectors)
    {
        // The call is recorded and announced before the gate, so a test can see a query that is
        // still held. Waiting on the condition releases the lock, which lets asked() and open()
        // run meanwhile.
        std::unique_lock<std::mutex> guard(m_lock);
        m_asked.push_back(asked);
        m_entered = true;
        m_change.notify_all();
        m_change.wait(guard, [&] { return !gated; });
        // Service pages count from 1: with 50 rows a page and a total of 120, page 3 starts at row
        // 100 and yields rows 100-119. A page past the total yields no rows but still reports
        // success.
        const int first = (asked.query.pageIndex - 1) * asked.query.pageSize;
        for (int i = first; i < std::min(total, first + asked.query.pageSize); ++i) {
            FundFlowItem item;
            char code[16];
            std::snprintf(code, sizeof code, "%06d", (sectors ? 101000 : 600000) + i);
            item.code = sectors ? sector(code) : stock(code);
            item.name = (sectors ? "板块" : "股票") + std::to_string(i);
            item.price = 10 + i;
            item.currentRate = 1;
            item.priceChangeRate = 1;
            item.turnoverRate = 2;
            // Falls as the row index grows, from 120 million at row 0 with the default total, so
            // the rows already stand in descending order of main flow.
            item.mainFlow = 1000000.0 * (total - i);
            item.mainPositionChange = 0.01;
            item.retailFlow = -1000.0 * i;
            item.retailPositionChange = -0.01;
            rows.push_back(item);
        }
        // The size of the whole list, not of this page: a first page of 50 rows still reports 120.
        count = total;
        return common::Result::ok();
    }
    std::mutex m_lock;
    std::condition_variable m_change;
    std::vector<Asked> m_asked;
    bool m_entered = false;
};

constexpr const char* kColumns = "1,3,4,9,25,10033,10084,10085,10086,10087,10088";

// Tables get pointers to service and region. They are locals of the test bodies, so they are
// destroyed before these fixture members.
class FundFlowTableTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        const std::pair<int, const char*> ids[] = {{1, "序"}, {3, "代码"}, {4, "名称"}, {9, "现价"}, {25, "涨幅"},
                                                   {10033, "换手率"}, {10084, "主力资金/资金流向"}, {10085, "@增减仓"},
                                                   {10086, "散户资金/资金流向"}, {10087, "@增减仓"}, {10088, "添加自选"}};
        for (const auto& [id, name] : ids)
            columns.add(id, name);
        for (int i = 0; i < 5; ++i)
            stores.add(stock("60000" + std::to_string(i)), "股票" + std::to_string(i));
        watchLists.groups.push_back({"自选股", {}});
        // the turnover (15) and watch-list button (14) colours, which the shared section lacks
        colours.set(16, RGB(230, 230, 230));
        colours.set(17, RGB(200, 200, 255));
        // Drawing objects cached by an earlier test must not outlive the colours set here;
        // TearDown empties the cache again for the next test.
        DrawTool::EmptyCache();
    }
    void TearDown() override
    {
        DrawTool::EmptyCache();
        QuoteboardFixture::TearDown();
    }
    std::unique_ptr<CDrawFundFlowReport> made(int type, const char* title = nullptr, int height = 500)
    {
        // The table comes back inactive and without a period: a test still has to call
        // SetLinkValue(1) and SetDateRange, in either order, before anything is fetched.
        auto table = std::make_unique<CDrawFundFlowReport>(&service);
        CDrawBaseParam param;
        param.SetString("colInfo", kColumns);
        param.SetInt("Type", type);
        if (title != nullptr)
            param.SetString("title", title);
        table->SetRegionNode(&region);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so compile only in void functions.
        EXPECT_TRUE(table->Create(&param));
        table->SetRect(RECT{0, 0, 1100, height});
        return table;
    }
    // Cells are numbered down one column and then the next, with the header as row 0. In a table
    // of 51 rows, row 2 of the column at position 2 is cell 51 * 2 + 2 = 104. Data row n therefore
    // shows the service's row n - 1.
    static std::string cell(CDrawFundFlowReport& table, int columnId, int row)
    {
        std::string text;
        table.GetCellText(table.GetRowCount() * table.ColumnPosition(columnId) + row, 0, text);
        return text;
    }
    static POINT centre(CDrawFundFlowReport& table, int columnId, int row)
    {
        // The point given to GetCellRect is a cell position, column in x and row in y, while the
        // point returned is in pixels.
        RECT r{};
        EXPECT_TRUE(table.GetCellRect(POINT{table.ColumnPosition(columnId), row}, r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    ScriptedFundFlow service;
    TestRegion region;
};

TEST_F(FundFlowTableTest, PeriodRetitlesAndAPageFillsTheRows)
{
    auto table = made(4, "资金流向");
    table->SetDateRange(2, "", "", "");
    EXPECT_TRUE(service.asked().empty()) << "an inactive table asks nothing";
    EXPECT_EQ(table->GetTitle()->GetText(0), "(3日) 资金流向");
    table->SetLinkValue(1);
    ASSERT_TRUE(table->WaitForAppliedPages(1, 20000));
    const auto asked = service.asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, "stock");
    EXPECT_EQ(asked[0].condition.size(), 6u) << "the stock filter's mask travels with the request";
    EXPECT_EQ(asked[0].query.dateType, 2);
    EXPECT_EQ(asked[0].query.pageIndex, 1);
    EXPECT_EQ(asked[0].query.pageSize, 50);
    EXPECT_EQ(table->Total(), 120);
    // Fifty data rows and the header.
    EXPECT_GE(table->GetRowCount(), 51);
    EXPECT_EQ(cell(*table, 1, 1), "1");
    EXPECT_EQ(cell(*table, 3, 2), "600001");
    EXPECT_EQ(cell(*table, 4, 1), "股票0");
    EXPECT_EQ(cell(*table, 10088, 1), "+自选");
    // Row 50 is the last of the first page; its fraction of -0.01 shows as a percentage.
    EXPECT_EQ(cell(*table, 10087, 50), "-1.00%");
    EXPECT_EQ(table->GetLastActiveRow(), 1) << "the first page selects its first row";
    // the retitled header, the two-level flow headings, signed colours and the selected row
    expectGolden("fund_flow_table_3days", 1100, 500, [&](HDC dc) { table->Draw(dc); });
    table->SetDateRange(4, "", "", "");
    EXPECT_EQ(table->GetTitle()->GetText(0), "(10日) 资金流向");
    // Counts fetches since the table was made, so 2 means the one for the new period has ended.
    ASSERT_TRUE(table->WaitForEndedFetches(2, 20000));
    EXPECT_EQ(service.asked().back().query.dateType, 4);
    EXPECT_EQ(service.asked().back().query.pageIndex, 1) << "a new period starts at the first page";
}

TEST_F(FundFlowTableTest, HeaderClicksSortByTheServerAndSkipUnsortedColumns)
{
    auto table = made(4);
    table->SetLinkValue(1);
    table->SetDateRange(1, "", "", "");
    ASSERT_TRUE(table->WaitForAppliedPages(1, 20000));
    // the drawn table's click on a header cell (its press runs a capture loop on a window)
    auto click = [&](int columnId) {
        // OnFixedRowClick takes no point, so the mouse move has to put the cursor on the header
        // cell first.
        table->MouseMove(0, centre(*table, columnId, 0), nullptr);
        table->OnFixedRowClick();
    };
    click(10084); // 主力资金: descending first
    ASSERT_TRUE(table->WaitForEndedFetches(2, 20000));
    EXPECT_EQ(table->Request().sortCode, 40);
    EXPECT_EQ(table->Request().sortDirection, 1);
    EXPECT_EQ(service.asked().back().query.field, 4);
    EXPECT_EQ(service.asked().back().query.order, 2);
    ASSERT_TRUE(table->WaitForAppliedPages(2, 20000)); // its page selects a row: click after it
    click(10084); // again: ascending
    ASSERT_TRUE(table->WaitForEndedFetches(3, 20000));
    ASSERT_TRUE(table->WaitForAppliedPages(3, 20000));
    EXPECT_EQ(table->Request().sortDirection, 0);
    EXPECT_EQ(service.asked().back().query.order, 1);
    // The request keeps the main-flow sort in ascending order, and no fourth fetch is counted.
    click(1); // 序 has no server sort
    EXPECT_EQ(table->Request().sortCode, 40);
    EXPECT_EQ(table->Request().sortDirection, 0);
    EXPECT_EQ(table->EndedFetches(), 3);
}

TEST_F(FundFlowTableTest, WatchListButtonChangesOnlyWhenTheListsDo)
{
    auto table = made(4);
    table->SetLinkValue(1);
    table->SetDateRange(1, "", "", "");
    ASSERT_TRUE(table->WaitForAppliedPages(1, 20000));
    EXPECT_EQ(watchLists.listeners.count(table.get()), 1u) << "a stock table listens to the watch lists";
    // Row 2 holds the service's row 1, stock 600001, the same code that is added to the watch list
    // below.
    const POINT at = centre(*table, 10088, 2);
    table->MouseDown(MK_LBUTTON, at, nullptr);
    table->MouseUp(0, at, nullptr);
    table->MouseDBDown(MK_LBUTTON, at, nullptr);
    EXPECT_EQ(cell(*table, 10088, 2), "+自选") << "not before the watch-list manager reports";
    EXPECT_GE(table->PendingButtonCell(), 0);
    // The test plays the watch-list manager: it changes the list first and then reports, since the
    // table takes its button text and name colour from the list when told.
    watchLists.find("自选股")->push_back(stock("600001"));
    table->onSelfBlockChanged();
    EXPECT_EQ(cell(*table, 10088, 2), "-自选");
    EXPECT_EQ(table->GetItem(table->GetRowCount() * table->ColumnPosition(4) + 2, 0)->m_wColorID, 7);
    EXPECT_EQ(table->PendingButtonCell(), -1);
    // The destructor must take the table off the listeners, or a later report would call a
    // destroyed object.
    table.reset();
    EXPECT_TRUE(watchLists.listeners.empty());
}

TEST_F(FundFlowTableTest, SectorChosenAboveLoadsItsConstituentsForTheSamePeriod)
{
    // The service names this sector "板块0"; the name stored here is the one the notice and the
    // lower title are expected to carry.
    stores.add(sector("101000"), "银行");
    auto upper = made(1, nullptr, 300);
    auto lower = made(11, "成分股", 300);
    auto all = made(4, nullptr, 300);
    for (auto* table : {upper.get(), lower.get(), all.get()})
        table->SetLinkValue(1);
    // Only the upper table gets a period. The other two are active but not ready, so neither adds
    // a query of its own to the count checked below.
    upper->SetDateRange(3, "", "", "");
    ASSERT_TRUE(upper->WaitForAppliedPages(1, 20000));
    EXPECT_EQ(service.asked()[0].kind, "block");
    EXPECT_EQ(service.asked()[0].key, "1");
    // the first row of the page was selected: the page was told the sector
    const TestRegion::Notice* told = nullptr;
    // Runs to the end, so the latest 1002 notice is the one kept.
    for (const auto& notice : region.layer)
        if (notice.message == 1002)
            told = &notice;
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->values.at("block_name"), "银行");
    EXPECT_EQ(told->values.at("blockType"), "1");
    EXPECT_EQ(told->values.at("sel_dateType"), "3");
    CDrawBaseParam param;
    for (const auto& [key, value] : told->values)
        param.SetString(key, value);
    // The all-stocks table is told first; a query from it would show in the count taken after the
    // lower table's page.
    all->OnLayoutNotify(1002, &param);
    lower->OnLayoutNotify(1002, &param);
    ASSERT_TRUE(lower->WaitForAppliedPages(1, 20000));
    const auto asked = service.asked();
    ASSERT_EQ(asked.size(), 2u) << "the all-stocks table ignores the sector";
    EXPECT_EQ(asked[1].kind, "component");
    EXPECT_EQ(asked[1].key, "101000.BK");
    // The lower table was never given a period: it took 3 from the notice's sel_dateType.
    EXPECT_EQ(asked[1].query.dateType, 3);
    EXPECT_EQ(lower->Request().sectorName, "银行");
    EXPECT_EQ(lower->GetTitle()->GetText(0), "(5日)银行 成分股");
    // the same sector again asks nothing
    lower->OnLayoutNotify(1002, &param);
    EXPECT_EQ(service.asked().size(), 2u);
}

TEST_F(FundFlowTableTest, DestructionWaitsForTheRunningFetchAndTheNextOneNeverReachesIt)
{
    // Closed before the table exists, so the first fetch is sure to be held inside the service.
    service.gated = true;
    auto table = made(4);
    table->SetLinkValue(1);
    table->SetDateRange(1, "", "", "");
    ASSERT_TRUE(service.waitEntered(20000));
    table->SetDateRange(2, "", "", ""); // queued behind the running one
    // The destruction's first step comes before the running fetch is let go (else the queued
    // one could start, rightly, on a table still alive); the destructor then waits for it.
    table->BeginClosing();
    // The destructor blocks until the held fetch returns. Run on this thread it would never end,
    // as the gate is opened by the next line.
    std::thread ender([&] { table.reset(); });
    service.open(); // the queued fetch never runs
    ender.join();
    EXPECT_EQ(service.asked().size(), 1u);
}

} // namespace
