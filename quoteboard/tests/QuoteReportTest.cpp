// The quote report against scripted routers: creation and columns, server paging, sorting,
// pushed pages and the selection, stopping, keys and double clicks.
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "QuoteboardTestSupport.h"
#include "common/Convert.h"
#include "journaler/MxLogger.h"

namespace {

using namespace qbtest;

// Shows exactly 30 data rows under the header (row height 22, top margin 7).
constexpr RECT kThirtyRows{0, 0, 600, 7 + 22 * 31 + 10};

// Each test builds its tables as locals. They are therefore destroyed before region, the fixture
// member whose address they are given, and a table never outlives the region it reports to.
class QuoteReportTest : public QuoteboardFixture {
protected:
    // Builds a ranking table of sector 880001, sorted by column 25 with sort type 1, and fills
    // members_ with the sector's securities in store order, so members_[n] stands in row n + 1
    // until a page reorders the rows. A second call in the same test replaces members_. The table
    // is not asked for quotes here; tests that need an open request call GetRequestData
    // themselves.
    std::unique_ptr<CDrawMiniQuoteReport> sectorTable(int members, const std::string& extra = "")
    {
        members_ = addSector("880001", members);
        CDrawBaseParam param;
        param.SetString("colInfo", "1,3,4,9,25,10,20017");
        param.SetString("code", "880001.BK.block");
        param.SetInt("defaultSort", 25);
        param.SetInt("defaultSortType", 1);
        // The parameter is set only for a non-empty page type, so by default the table is created
        // with no pageType at all.
        if (!extra.empty())
            param.SetString("pageType", extra);
        auto table = makeTable(param, &region, kThirtyRows);
        return table;
    }
    // The sectors 880001 to 880003 of the monitor's all-sectors list, each with its members, and
    // the monitor table's columns, sorted by rise, falling: the first sector's members.
    std::vector<common::CodeID> monitoredSectors(int members, CDrawBaseParam& table)
    {
        auto first = addSector("880001", members);
        addSector("880002", members);
        addSector("880003", members);
        // List 101002 is the one that the family 42242 selects in a sector switch. The monitor
        // tests send that switch and then get these three sectors in this order.
        stores.lists[101002] = {sector("880001"), sector("880002"), sector("880003")};
        table.SetString("colInfo", "1,4,25");
        table.SetString("pageType", "1792");
        table.SetInt("defaultSort", 25);
        table.SetInt("defaultSortType", 1);
        return first;
    }
    // Delivers a page on a thread of its own, as the data centre does, and waits until the
    // table task has written it.
    void push(CDrawMiniQuoteReport& table, const std::vector<QuoteTableEntry>& rows)
    {
        // The count is read before the page goes out. Read afterwards, it could already include
        // the new page, and the wait for before + 1 would then expect a page that never comes.
        const int before = table.WrittenPages();
        // The page carries the id of the request wanted now. A test that wants a stale or refused
        // id calls onQuoteRTableQuoteEx directly instead.
        const int id = table.GetWantedRequest().requestId;
        std::thread([&] { table.onQuoteRTableQuoteEx(id, common::Result::ok(), rows); }).join();
        // The join above only shows that the callback returned; the rows are written later by the
        // table task, hence the wait of up to five seconds. A failed assertion leaves push alone,
        // and the calling test goes on.
        ASSERT_TRUE(table.WaitForWrittenPages(before + 1, 5000)) << "the page was not written";
    }
    std::string cellText(CDrawMiniQuoteReport& table, int columnId, int row)
    {
        std::string text;
        // Cells are numbered down one column and then down the next, with the header as row 0 of
        // each. With 5 members a column has 6 rows, so column position 2, row 2 is cell 6 * 2 + 2
        // = 14.
        table.GetCellText(table.GetRowCount() * table.ColumnPosition(columnId) + row, 0, text);
        return text;
    }
    // Copies count members starting at index from. The range must lie inside members_, as nothing
    // checks it: slice(20, 70) needs at least 90 members.
    std::vector<common::CodeID> slice(size_t from, size_t count)
    {
        return std::vector<common::CodeID>(members_.begin() + from, members_.begin() + from + count);
    }
    void clickHeader(CDrawMiniQuoteReport& table, int columnId)
    {
        RECT rect;
        ASSERT_TRUE(table.GetCellRect(POINT{table.ColumnPosition(columnId), 0}, rect));
        // OnFixedRowClick takes no position, so this move to the middle of the header cell is what
        // tells the table which column is meant. Without it the click would act on whatever the
        // pointer was last over.
        table.MouseMove(0, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, nullptr);
        table.OnFixedRowClick();
    }

    TestRegion region;
    std::vector<common::CodeID> members_;
};

std::string readLog()
{
    // Messages may still be waiting in the logger, so they are flushed before the file is read. If
    // the file cannot be opened the result is an empty string, and a search in it finds nothing.
    journaler::flushAll();
    std::ifstream file(journaler::logFolder() + "/Quoteboard.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(QuoteReportTest, ColumnListsSkipEmptyItemsUnknownIdsAndFixColumnsByTheHorizontalRule)
{
    // Empty items are dropped, so "1,4,25,,9," gives 4 columns, and the unknown id 29 is left out
    // of "1,29,4", giving 2. With HorScroll 0 every column is fixed; with HorScroll 1 just the
    // first three of five are, and the rest can scroll.
    const struct {
        const char* columns;
        int horScroll;
        int count;
        int fixed;
    } cases[] = {
        {"1,4,25,,9,", 0, 4, 4},
        {"1,3,4,25,9", 1, 5, 3},
        {"1,3,4,25,9", 0, 5, 5},
        {"1,29,4", 0, 2, 2},
    };
    for (const auto& c : cases) {
        CDrawBaseParam param;
        param.SetString("colInfo", c.columns);
        param.SetInt("HorScroll", c.horScroll);
        auto table = makeTable(param, nullptr);
        EXPECT_EQ(table->GetColCount(), c.count) << c.columns;
        EXPECT_EQ(table->GetFixColCount(), c.fixed) << c.columns;
    }
    // The search text goes through the same GBK to UTF-8 conversion that the log text is expected
    // to have had, otherwise the bytes would not match.
    EXPECT_NE(readLog().find(Convert::gbk_2_utf8("迷你报价列信息 出错 id为29")), std::string::npos);

    CDrawMiniQuoteReport bare;
    // Creating a report without parameters must fail with 0 and leave a log line, not crash. The
    // object stays on the stack and is destroyed in that half-made state, so its destructor has to
    // cope with it as well.
    EXPECT_EQ(bare.Create(nullptr), 0);
    EXPECT_NE(readLog().find(Convert::gbk_2_utf8("迷你行情报价没有传入构造参数")), std::string::npos);
}

TEST_F(QuoteReportTest, PageTypesLoadTheirRowsAndSelfSelectedTablesTheirFirstGroup)
{
    auto members = addSector("880002", 5);
    stores.add(stock("600099"), "退市股").listingStatus = 213999;
    // Sector 880003 holds one ordinary stock, one whose listing status is 213999, and 600098,
    // which was never added to the stores. Page type 1536 is expected to keep the first alone,
    // while the sector still counts as one that contains members[0].
    stores.addSector(sector("880003"), "带退市", {members[0], stock("600099"), stock("600098")});
    watchLists.groups = {{"我的自选", {members[3], members[1]}}, {"第二组", {members[2]}}};
    // The page type decides where the rows come from: none or 1536 gives the members of the
    // sector, 1280 the sectors that hold the stock, and an unknown type such as 6666 nothing. An
    // empty code or "-1" picks the first watch list, whose name then becomes the group name; in
    // the other cases that name stays empty.
    const struct {
        const char* pageType;
        const char* code;
        std::vector<common::CodeID> rows;
        std::string group;
    } cases[] = {
        {"", "880002.BK.block", members, ""},
        {"1536", "880003.BK.block", {members[0]}, ""},
        {"1280", "600000.SH", {sector("880002"), sector("880003")}, ""},
        {"", "-1", {members[3], members[1]}, "我的自选"},
        {"", "", {members[3], members[1]}, "我的自选"},
        {"6666", "880002.BK.block", {}, ""},
    };
    for (const auto& c : cases) {
        CDrawBaseParam param;
        param.SetString("colInfo", "1,3,4");
        param.SetString("pageType", c.pageType);
        param.SetString("code", c.code);
        auto table = makeTable(param, nullptr);
        EXPECT_EQ(table->GetRowList(), c.rows) << c.pageType << " " << c.code;
        EXPECT_EQ(table->GetSelfGroupName(), c.group) << c.pageType << " " << c.code;
        // The row count includes the header, so even a table without securities has one row.
        EXPECT_EQ(table->GetRowCount(), int(c.rows.size()) + 1);
    }
    // The stock's sector table logs the user's click.
    ASSERT_FALSE(userLog.recentRecords().empty());
    // The event comes from the 1280 case. Three more tables are created after it, so finding it
    // last also shows that none of them logged a different event.
    EXPECT_EQ(userLog.recentRecords().back().eventName, "个股详情页个股所属板块点击");
}

// "Ａ股涨幅" (command 133) and "上Ａ涨幅" (135) reach the report as 4114: it asks for that market
// list ranked by rise; a command that names no list leaves the report as it was.
TEST_F(QuoteReportTest, AMarketListCommandShowsThatListRankedByRise)
{
    auto table = sectorTable(60);
    table->GetRequestData(nullptr, nullptr, 0);
    const common::CodeID shown = sector("880001");
    const struct {
        LPARAM command;
        const char* list;
    } cases[] = {{133, "999001"}, {135, "999006"}, {205, nullptr}};
    for (const auto& c : cases) {
        // For a command that names no list, the expected code is the one subscribed just before
        // it. The cases run on one table, so 133 leads to 999001, 135 to 999006, and 205 must
        // still show 999006.
        const common::CodeID before = table->GetSubscribedRequest().codes.empty() ? shown : table->GetSubscribedRequest().codes[0];
        EXPECT_EQ(table->OnDiagramMsg(4114, c.command), 1) << c.command;
        const PageRequest sent = table->GetSubscribedRequest();
        const common::CodeID expected = c.list ? common::CodeID(common::KIND_BLOCK, common::MARKET_OTHER, c.list) : before;
        EXPECT_EQ(sent.codes, std::vector<common::CodeID>{expected}) << c.command;
        EXPECT_EQ(sent.sortField, 12) << c.command;
        EXPECT_EQ(sent.sortDirection, 1) << "falling from the highest rise";
        EXPECT_EQ(sent.pageIndex, 0);
    }
    // Another message id with the same command is not taken, and the return value 0 says so.
    EXPECT_EQ(table->OnDiagramMsg(4115, 133), 0);

    // The page's report without a code of its own shows the watch list until such a command.
    CDrawBaseParam param;
    // With no code set the report starts on the watch list. The command must both end that state
    // and replace the code, since a report still treated as a watch list would go on showing the
    // user's own group.
    param.SetString("colInfo", "1,4,25,9,10,11,26,28,17,24");
    param.SetInt("defaultSort", 25);
    auto report = makeTable(param, &region, kThirtyRows);
    ASSERT_TRUE(report->IsSelfBlockReport());
    report->OnDiagramMsg(4114, 133);
    EXPECT_FALSE(report->IsSelfBlockReport());
    EXPECT_EQ(report->GetSubscribedRequest().codes,
              std::vector<common::CodeID>{common::CodeID(common::KIND_BLOCK, common::MARKET_OTHER, "999001")});
    EXPECT_EQ(report->GetSubscribedRequest().sortField, 12);
}

TEST_F(QuoteReportTest, TheFirstRequestIsPageZeroOfFiftyAndScrollingRepagesOnlyWhenShownRowsLeaveIt)
{
    auto table = sectorTable(300);
    ASSERT_EQ(table->GetShowRowCount() - table->GetFixRowCount(), 30);
    table->GetRequestData(nullptr, nullptr, 0);
    // Laying the table out already scrolled it to the top, which subscribed; the page's request
    // made a fresh subscription.
    const auto first = routers->idsOf("subscribeRTableQuoteBatch");
    ASSERT_FALSE(first.empty());
    // Laying out and asking may subscribe more than once, so the later checks count from this base
    // and do not assume a fixed number of first requests.
    const size_t base = first.size();
    PageRequest sent = table->GetSubscribedRequest();
    EXPECT_EQ(sent.pageSize, 50);
    EXPECT_EQ(sent.pageIndex, 0);
    EXPECT_EQ(sent.sortField, 12);
    EXPECT_EQ(sent.sortDirection, 1);
    EXPECT_EQ(sent.codes, std::vector<common::CodeID>{sector("880001")});
    EXPECT_GE(sent.requestId, 0);
    EXPECT_TRUE(table->HasTask());
    // One subscription is open at a time: of the base requests made so far, all but the newest
    // have been ended.
    EXPECT_EQ(routers->idsOf("unsubscribeRTableQuoteBatch").size(), base - 1);

    table->IScrollNotify_SetPosition(10, 1, 1); // rows 10..39: still page 0
    EXPECT_EQ(routers->idsOf("subscribeRTableQuoteBatch").size(), base);
    // A page has to cover all 30 shown rows. At position 40 these are rows 40 to 69, which a page
    // size of 50 splits at row 50 and one of 60 at row 60, so the size grows to 70 with index 0.
    // At 120, rows 120 to 149 fit page 2 of size 50, which is rows 100 to 149. Position 0 returns
    // to the first page.
    const struct {
        int position;
        int size;
        int index;
    } pages[] = {{40, 70, 0}, {120, 50, 2}, {0, 50, 0}};
    for (const auto& p : pages) {
        table->IScrollNotify_SetPosition(p.position, 1, 1);
        sent = table->GetSubscribedRequest();
        EXPECT_EQ(sent.pageSize, p.size) << p.position;
        EXPECT_EQ(sent.pageIndex, p.index) << p.position;
    }
    const auto subscribed = routers->idsOf("subscribeRTableQuoteBatch");
    const auto ended = routers->idsOf("unsubscribeRTableQuoteBatch");
    EXPECT_EQ(subscribed.size(), base + 3);
    ASSERT_EQ(ended.size(), base + 2) << "every replaced page is cancelled";
    // Comparing the ids in order, and not just their number, shows that each page is ended once,
    // in the order it was opened, and that the newest one is still open.
    EXPECT_EQ(std::vector<int>(subscribed.begin(), subscribed.end() - 1), ended);
}

TEST_F(QuoteReportTest, SortFieldsFollowTheTableAndTheFourCodeFamilies)
{
    CDrawMiniQuoteReport table;
    // The field sent to the server depends on the column and on the code's family: column 10 is
    // field 10 for 600000 but field 30 for 101004, and column 24 under 999028 gives 44. Field 44
    // marks a column that cannot be sorted by; a header click on such a column is ignored.
    const struct {
        const char* code;
        int column;
        int field;
    } cases[] = {
        {"600000", 10, 10},   {"101004", 10, 30},  {"101001", 25, 12},  {"101002", 9, 44},
        {"999017", 10033, 20}, {"999017", 17, 44}, {"999022", 23001, 27}, {"999032", 14, 35},
        {"999028", 22, 19},   {"999028", 24, 44},  {"", 20017, 44},     {"", 10087, 43},
        {"", 5, 0},           {"", 20006, 34},     {"101004", 20017, 44}, {"", 4, 44},
    };
    for (const auto& c : cases) {
        CDrawBaseParam param;
        param.SetString("colInfo", "1");
        param.SetString("code", std::string(c.code) + ".BK.block");
        // The unknown page type 6666 loads no rows, so each case needs only the code and a single
        // column. The column asked about does not have to be among those the table shows.
        param.SetString("pageType", "6666");
        CDrawMiniQuoteReport one;
        one.Create(&param);
        EXPECT_EQ(one.GetSortTypeByColumn(c.column), c.field) << c.code << " column " << c.column;
    }
}

TEST_F(QuoteReportTest, HeaderClicksFlipTheDirectionAndTheSelfSelectedCycleKeepsItsOwnOrder)
{
    auto ranking = sectorTable(60);
    ranking->GetRequestData(nullptr, nullptr, 0);
    clickHeader(*ranking, 9); // field 9, new: direction 1
    EXPECT_EQ(ranking->GetWantedRequest().sortField, 9);
    std::vector<int> directions;
    for (int i = 0; i < 3; ++i) {
        // The direction is noted before each click, so the list starts with the direction the
        // first click gave: 1, then 0, then 1. The last click flips it once more without being
        // noted.
        directions.push_back(ranking->GetWantedRequest().sortDirection);
        clickHeader(*ranking, 9);
    }
    EXPECT_EQ(directions, (std::vector<int>{1, 0, 1}));
    const size_t before = routers->idsOf("subscribeRTableQuoteBatch").size();
    clickHeader(*ranking, 20017); // sort field 44: nothing changes
    EXPECT_EQ(routers->idsOf("subscribeRTableQuoteBatch").size(), before);
    EXPECT_EQ(ranking->GetWantedRequest().sortField, 9);

    // A watch list has a third state that a ranking lacks: direction 2 stands for the group's own
    // order. Here the direction is noted after each click, so the cycle reads 1, 0, 2 and then 1
    // again.
    watchLists.groups = {{"我的自选", slice(0, 5)}};
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4,9");
    auto self = makeTable(param, &region, kThirtyRows);
    ASSERT_TRUE(self->IsSelfBlockReport());
    directions.clear();
    for (int i = 0; i < 4; ++i) {
        clickHeader(*self, 9);
        directions.push_back(self->GetWantedRequest().sortDirection);
    }
    EXPECT_EQ(directions, (std::vector<int>{1, 0, 2, 1}));
}

TEST_F(QuoteReportTest, PushedPagesFillTheRowsSelectRowOneAndKeepTheSelectedSecurity)
{
    auto table = sectorTable(100);
    table->GetRequestData(nullptr, nullptr, 0);
    // The table has 100 members but one page brings 50, so the row map holds 50 entries although
    // the table still has all its rows. Column 1 shows the running number of the row, hence "3" in
    // row 3.
    push(*table, page(slice(0, 50)));
    EXPECT_EQ(cellText(*table, 3, 1), "600000");
    EXPECT_EQ(cellText(*table, 4, 2), "股票1");
    EXPECT_EQ(cellText(*table, 1, 3), "3");
    EXPECT_EQ(table->GetLastActiveRow(), 1) << "the first page selects row 1";
    EXPECT_EQ(table->GetRowMap().size(), 50u);

    table->SetActiveRow(5); // 600004
    EXPECT_EQ(table->GetCurrentCode(), members_[4]);
    auto reordered = slice(0, 50);
    // The selected 600004 moves from index 4 to index 7 of the page, which is row 8. The selection
    // is held by security, not by row number, so it has to move along with it.
    std::swap(reordered[4], reordered[7]);
    push(*table, page(reordered));
    EXPECT_EQ(table->GetLastActiveRow(), 8) << "the selection follows its security";
    EXPECT_EQ(cellText(*table, 3, 8), "600004");

    push(*table, page(slice(50, 50))); // the selected security left the page
    EXPECT_EQ(table->GetLastActiveRow(), -1);

    // A push for an old id changes nothing; the next current page is written.
    const int old = table->GetWantedRequest().requestId;
    // Rows 40 to 69 do not fit the first page of 50, so this scroll opens a new request, and the
    // id kept above becomes stale.
    table->IScrollNotify_SetPosition(40, 1, 1);
    ASSERT_NE(table->GetWantedRequest().requestId, old);
    const int pages = table->WrittenPages();
    std::thread([&] { table->onQuoteRTableQuoteEx(old, common::Result::ok(), page(slice(0, 1))); }).join();
    push(*table, page(slice(20, 70)));
    // The count may rise by one only: the stale one-row page was delivered first, so writing it
    // would have made the rise two.
    EXPECT_EQ(table->WrittenPages(), pages + 1);
    EXPECT_EQ(cellText(*table, 3, 1), "600020");
}

// A first start: the table's pages come before the sector lists (downloaded after the login), so
// 所属行业 reads " -" on every row; once the sector manager tells of its lists, the rows held
// show their industries without waiting for another page of quotes (a closed market sends
// none), and the quotes written stay as they were.
TEST_F(QuoteReportTest, TheIndustryColumnFillsWhenTheSectorListsComeAfterThePage)
{
    // The table is built by hand because sectorTable has no column 32, the industry column this
    // test needs.
    members_ = addSector("880001", 3);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4,32,10");
    param.SetString("code", "880001.BK.block");
    param.SetInt("defaultSort", 25);
    param.SetInt("defaultSortType", 1);
    auto table = makeTable(param, &region, kThirtyRows);
    table->GetRequestData(nullptr, nullptr, 0);
    push(*table, page(members_));
    ASSERT_EQ(cellText(*table, 3, 1), "600000");
    const std::string price = cellText(*table, 10, 1);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(cellText(*table, 32, row), " -") << "row " << row;

    stores.add(sector("881001"), "软件开发");
    stores.add(sector("881002"), "家用电器");
    // The mapping is complete before the listeners are told, because they read the stores when the
    // call arrives. The third member gets no industry, so that its row shows the same " -" before
    // and after.
    stores.industry[members_[0]] = sector("881001");
    stores.industry[members_[1]] = sector("881002");
    const int repaints = region.invalidations();
    stores.tellSectorListeners();
    // The cells are read straight after the call, without waiting for a written page: the rows are
    // refilled inside the notification itself.
    EXPECT_EQ(cellText(*table, 32, 1), "软件开发");
    EXPECT_EQ(cellText(*table, 32, 2), "家用电器");
    EXPECT_EQ(cellText(*table, 32, 3), " -") << "a stock without an industry";
    EXPECT_EQ(cellText(*table, 10, 1), price) << "the quotes are not touched";
    EXPECT_GT(region.invalidations(), repaints) << "the table is painted again";

    // The last table gone, the relay leaves the manager.
    table.reset();
    EXPECT_TRUE(stores.sectorListeners.empty());
}

// A row chosen before its page came (End, or a click on rows still empty) is made active again
// by that page and then stays with its security: the next push of the page kept clearing it as
// a security that had left the page.
TEST_F(QuoteReportTest, ARowChosenBeforeItsPageStaysChosenAsLaterPagesCome)
{
    auto table = sectorTable(100);
    table->GetRequestData(nullptr, nullptr, 0);
    push(*table, page(slice(0, 50)));
    table->IScrollNotify_SetPosition(60, 1, 1);
    table->RemoveAllActiveRow();
    // Scrolled to 60, the table shows rows 61 to 90 counted with the header, so row 80 is in view
    // but has no quotes yet. The choice has to survive as a row number until the page names the
    // security in it.
    table->SetActiveRow(80); // its page is not there yet
    const PageRequest wanted = table->GetWantedRequest();
    ASSERT_LE(wanted.pageIndex * wanted.pageSize, 60);
    // The page is cut from the members exactly as the request asks. With page 1 of size 50 it
    // holds members 50 to 99, its first security goes to row 51, and row 80 is members_[79].
    const auto rows = slice(wanted.pageIndex * wanted.pageSize, wanted.pageSize);
    push(*table, page(rows));
    EXPECT_EQ(table->GetLastActiveRow(), 80);
    EXPECT_EQ(table->GetCurrentCode(), members_[79]);
    push(*table, page(rows));
    EXPECT_EQ(table->GetLastActiveRow(), 80) << "the row keeps its selection";
}

// A written page asks for its repaint once its rows are free: the host's paint, coming at once
// on the UI thread, draws the table instead of finding it busy and leaving it blank.
TEST_F(QuoteReportTest, TheRepaintAskedForByAWrittenPageFindsTheRowsFree)
{
    auto table = sectorTable(100);
    table->GetRequestData(nullptr, nullptr, 0);
    push(*table, page(slice(0, 50)));
    HDC dc = CreateCompatibleDC(nullptr);
    // A new memory DC has a bitmap of one pixel, so a larger one is selected before drawing. The
    // table's rectangle ends at 7 + 22 * 31 + 10 = 699, which the height of 720 covers.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 600, 720);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::atomic<int> drawn{0}, skipped{0};
    region.onInvalidate = [&] {
        // The paint runs on a thread of its own because the table's mutex is recursive: on the
        // thread that writes the rows it would be granted even while held, and the test could not
        // fail. The join makes the paint happen within the invalidation, so the mutex must be free
        // by then.
        std::thread([&] { (table->Draw(dc) ? drawn : skipped)++; }).join();
    };
    push(*table, page(slice(10, 50)));
    // The callback refers to local variables and to the DC, so it is removed before these go away.
    // Invalidations during the table's destruction would otherwise call into them.
    region.onInvalidate = nullptr;
    EXPECT_GE(drawn.load(), 1);
    EXPECT_EQ(skipped.load(), 0);
    // The old bitmap is put back first, since GDI does not delete a bitmap while it is selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The run command's screenshot waits for the shown tables' quotes: a table counts its rows once
// a paint has drawn them, not once its page is written (that paint comes later, on the UI thread).
TEST_F(QuoteReportTest, ATableCountsItsQuoteRowsOnceItHasPaintedThem)
{
    auto table = sectorTable(100);
    table->GetRequestData(nullptr, nullptr, 0);
    push(*table, page(slice(0, 50)));
    EXPECT_EQ(table->ShownQuoteRows(), 0) << "the page is written, not yet painted";
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 600, 720);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Draw returns 0 when it finds the rows busy. That would leave the row count at 0 for another
    // reason, so the test stops here instead of judging the count.
    ASSERT_TRUE(table->Draw(dc));
    EXPECT_GT(table->ShownQuoteRows(), 0) << "painted";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(QuoteReportTest, PagesPushedWhileRowsAreWrittenEndWithTheLastOneShown)
{
    auto table = sectorTable(100);
    table->GetRequestData(nullptr, nullptr, 0);
    const int id = table->GetWantedRequest().requestId;
    {
        // Holding the mutex on the test thread plays the part of a long write. If a push waited
        // for it, the join below would never return, because the lock is released only after that.
        std::lock_guard<std::recursive_timed_mutex> busy(table->TableMutex());
        std::thread([&] {
            table->onQuoteRTableQuoteEx(id, common::Result::ok(), page(slice(10, 50)));
            table->onQuoteRTableQuoteEx(id, common::Result::ok(), page(slice(30, 50)));
            table->onQuoteRTableQuoteEx(id, common::Result::ok(), page(slice(40, 50)));
        }).join(); // the push thread never waits for the table being written
        HDC dc = CreateCompatibleDC(nullptr);
        // Drawing has to happen on another thread, as the test thread owns the recursive mutex and
        // would simply enter it again. Draw gives up with 0 and does not wait.
        std::thread([&] { EXPECT_EQ(table->Draw(dc), 0) << "a paint while rows are written"; }).join();
        DeleteDC(dc);
    }
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000));
    // At most the page taken before the table was free, then the last one.
    for (int i = 0; i < 2 && cellText(*table, 3, 1) != "600040"; ++i)
        ASSERT_TRUE(table->WaitForWrittenPages(table->WrittenPages() + 1, 5000));
    EXPECT_EQ(cellText(*table, 3, 1), "600040");
    // Three pages were pushed, yet two writes at most are allowed. The task may have taken the
    // first page before it met the lock; of the pages that arrive meanwhile the newest replaces
    // the older ones, so 600040 ends up in row 1.
    EXPECT_LE(table->WrittenPages(), 2);
}

TEST_F(QuoteReportTest, HidingStopsTheSubscriptionAndTheTaskAndLaterPushesAreIgnored)
{
    auto table = sectorTable(60);
    table->GetRequestData(nullptr, nullptr, 0);
    const int id = table->GetWantedRequest().requestId;
    push(*table, page(slice(0, 50)));
    const size_t ended = routers->idsOf("unsubscribeRTableQuoteBatch").size();
    // Style 0 hides the table. That has to end the task, reset the wanted id to -1 and end the
    // open subscription, once and with the id that was subscribed last.
    table->SetStyle(0);
    EXPECT_FALSE(table->HasTask());
    EXPECT_EQ(table->GetWantedRequest().requestId, -1);
    ASSERT_EQ(routers->idsOf("unsubscribeRTableQuoteBatch").size(), ended + 1);
    EXPECT_EQ(routers->idsOf("unsubscribeRTableQuoteBatch").back(),
              routers->idsOf("subscribeRTableQuoteBatch").back());
    const int pages = table->WrittenPages();
    // The id was valid until the table was hidden. No wait is needed before checking the count,
    // because there is no task left that could write the page later.
    table->onQuoteRTableQuoteEx(id, common::Result::ok(), page(slice(10, 50)));
    EXPECT_EQ(table->WrittenPages(), pages);
    EXPECT_EQ(cellText(*table, 3, 1), "600000");
    // Shown again, the page asks anew and a new task writes.
    table->SetStyle(1);
    // Showing the table does not count on the old subscription: the page asks again, which gives a
    // new id, and push reads that new id.
    table->GetRequestData(nullptr, nullptr, 0);
    EXPECT_TRUE(table->HasTask());
    push(*table, page(slice(5, 50)));
    EXPECT_EQ(cellText(*table, 3, 1), "600005");
}

TEST_F(QuoteReportTest, ATableDestroyedWhilePagesArePushedIsNeverTouchedAfterwards)
{
    addSector("880001", 60);
    for (int round = 0; round < 20; ++round) {
        CDrawBaseParam param;
        param.SetString("colInfo", "1,3,4,9");
        param.SetString("code", "880001.BK.block");
        param.SetInt("defaultSort", 9);
        auto table = makeTable(param, &region, kThirtyRows);
        table->GetRequestData(nullptr, nullptr, 0);
        const int id = table->GetWantedRequest().requestId;
        auto rows = page(std::vector<common::CodeID>(20, stock("600001")));
        std::atomic<bool> stop{false};
        // The raw pointer is taken before the thread starts. Reading it from the unique_ptr inside
        // the thread would race with the reset below.
        CDrawMiniQuoteReport* target = table.get();
        // The data centre's router waits for a push in flight before it ends a route; the
        // scripted one does the same through beforeEnd.
        std::mutex inFlight;
        routers->beforeEnd = [&](int) { std::lock_guard<std::mutex> wait(inFlight); };
        std::thread pusher([&] {
            while (!stop) {
                std::lock_guard<std::mutex> busy(inFlight);
                // The second look at stop is needed: the thread may have passed the loop condition
                // before stop was set and obtained the mutex only after the table was destroyed.
                // Without it, the push would go to a table that is gone.
                if (stop)
                    break;
                target->onQuoteRTableQuoteEx(id, common::Result::ok(), rows);
            }
        });
        table->WaitForWrittenPages(1, 5000);
        // The order matters. Stop is set first, then the reset ends the subscription, where
        // beforeEnd waits for a push already running. Pushes that come later see stop under the
        // mutex and leave before touching the table.
        stop = true;
        table.reset();
        pusher.join();
        // The callback refers to this round's mutex. It is cleared after the join, before the next
        // round creates a table that may end subscriptions of its own.
        routers->beforeEnd = nullptr;
    }
    EXPECT_EQ(CDrawMiniQuoteReport::LiveInstanceCount(), 0);
}

TEST_F(QuoteReportTest, PageDownWrapsToTheTopAndPageUpOnTheFirstPageJumpsToTheEnd)
{
    auto table = sectorTable(70);
    const int end = table->GetScrollRange(1);
    ASSERT_GT(end, 0);
    std::vector<int> tops;
    for (int i = 0; i < 4; ++i) {
        table->OnKey(VK_NEXT, 1, 0);
        tops.push_back(table->GetMove().y);
        EXPECT_EQ(table->GetLastActiveRow(), 1 + table->GetMove().y) << "the first shown row is selected";
    }
    // With 30 of 70 rows shown, the first step goes to 30. A second full step to 60 would leave
    // part of the table empty, so it stops at the end of the scroll range; from there the next key
    // wraps to 0 and the cycle starts again.
    EXPECT_EQ(tops, (std::vector<int>{30, end, 0, 30}));
    table->OnKey(VK_PRIOR, 1, 0);
    EXPECT_EQ(table->GetMove().y, 0);
    // The first page up went from 30 to 0. Pressed again at the top, the key jumps to the end, the
    // mirror image of the wrap that page down makes.
    table->OnKey(VK_PRIOR, 1, 0);
    EXPECT_EQ(table->GetMove().y, end);
}

TEST_F(QuoteReportTest, EnterAndDoubleClickOpenTheChartWithThePagesCodeList)
{
    auto table = sectorTable(40);
    // No quotes have been pushed, so opening the chart works from the loaded row list alone. Row 3
    // is members_[2], because row 0 is the header.
    table->SetActiveRow(3);
    table->OnKey(VK_RETURN, 1, 0);
    ASSERT_FALSE(region.posted.empty());
    const TestRegion::Notice& posted = region.posted.back();
    EXPECT_EQ(posted.message, 10003u);
    EXPECT_EQ(posted.values.at("diagram_msg_id"), "1005");
    EXPECT_EQ(posted.values.at("diagram_no_req_stocklist"), "1");
    EXPECT_EQ(posted.values.at("code"), CodeIdToString(members_[2]));
    EXPECT_EQ(posted.values.at("@owner"), "public_owner");
    // The whole list goes to the region as well as the chosen code, so the chart can step through
    // the table's securities; the posted flag tells it not to ask for a list.
    EXPECT_EQ(region.codeList, members_);
    ASSERT_FALSE(region.selected.empty());
    EXPECT_EQ(region.selected.back(), members_[2]);

    RECT rect;
    ASSERT_TRUE(table->GetCellRect(POINT{table->ColumnPosition(4), 5}, rect));
    table->MouseDBDown(0, POINT{rect.left + 3, rect.top + 3}, nullptr);
    EXPECT_EQ(region.posted.size(), 2u);
    EXPECT_EQ(region.posted.back().values.at("code"), CodeIdToString(members_[4]));
}

TEST_F(QuoteReportTest, SelectingARowTellsThePageAndOtherTablesClearTheirsUnlessFixed)
{
    auto first = sectorTable(10, "1536");
    CDrawBaseParam fixed;
    fixed.SetString("colInfo", "1,3,4");
    fixed.SetString("code", "880001.BK.block");
    fixed.SetInt("fixSelect", 1);
    auto other = makeTable(fixed, &region, kThirtyRows);
    auto plain = sectorTable(10, "1536");
    // Creating the tables sends notices too. They are dropped so that the counts below belong to
    // the one selection.
    region.layer.clear();
    first->SetActiveRow(4);
    std::map<UINT, int> count;
    std::string from;
    for (const auto& notice : region.layer) {
        ++count[notice.message];
        if (notice.message == 1016)
            from = notice.values.at("this_addr");
    }
    EXPECT_EQ(count[1016], 1);
    EXPECT_EQ(count[1020], 1) << "a sector's members make the page's charts follow";
    CDrawBaseParam notice;
    // The region only records notices, so the test hands the 1016 to each table itself. The sender
    // is recognised by this_addr: first leaves its own notice alone, plain clears its row, and the
    // table with fixSelect keeps row 1.
    notice.SetString("this_addr", from);
    other->OnLayoutNotify(1016, &notice);
    plain->OnLayoutNotify(1016, &notice);
    first->OnLayoutNotify(1016, &notice);
    EXPECT_EQ(other->GetLastActiveRow(), 1) << "fixSelect keeps it";
    EXPECT_EQ(plain->GetLastActiveRow(), -1);
    EXPECT_EQ(first->GetLastActiveRow(), 4) << "its own notice";
}

// A table of a market or a sector's members has the page's charts follow the row the user
// selects (the 行情 page's time-sharing chart beside its 沪深A股 table).
TEST_F(QuoteReportTest, TheChartsOfThePageFollowTheSelectedRowOfAMemberList)
{
    const struct {
        const char* pageType;
        bool follows;
    } cases[] = {{"", true}, {"1536", true}};
    for (const auto& c : cases) {
        auto table = sectorTable(10, c.pageType);
        region.layer.clear();
        ASSERT_TRUE(table->SetActiveRow(3)) << c.pageType;
        // A notice without a code is recorded as an empty string. It then fails the comparison
        // with a readable message, where at() would throw.
        std::vector<std::string> followed;
        for (const auto& notice : region.layer)
            if (notice.message == 1020)
                followed.push_back(notice.values.count("code") ? notice.values.at("code") : "");
        EXPECT_EQ(followed, c.follows ? std::vector<std::string>{CodeIdToString(members_[2])}
                                      : std::vector<std::string>{})
            << "page type '" << c.pageType << "'";
    }
}

TEST_F(QuoteReportTest, ASectorChangeRetitlesAndReloadsOnlyForANewName)
{
    addSector("880005", 3);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4");
    param.SetString("pageType", "1536");
    param.SetString("code", "880001.BK.block");
    param.SetString("title", "板块880001 成分股");
    addSector("880001", 8);
    auto table = makeTable(param, &region, kThirtyRows);
    EXPECT_EQ(table->GetRowList().size(), 8u);
    CDrawBaseParam change;
    change.SetString("block_name", "板块880005");
    change.SetCode(sector("880005"));
    table->OnLayoutNotify(1002, &change);
    EXPECT_EQ(table->GetRowList().size(), 3u);
    // The sector name takes the place of the first word of the title, and the words after the
    // space stay.
    EXPECT_EQ(table->GetTitle()->GetText(0), "板块880005 成分股");
    // The parameter also carries an answer back: a table that takes the change sets this value in
    // the sender's parameter, and one that ignores it leaves the value unset.
    EXPECT_EQ(change.GetInt("block_change_draw_fenshi", 0), 84);
    CDrawBaseParam same;
    same.SetString("block_name", "板块880005");
    // The code differs but the name is the one already shown. The name alone decides, so the table
    // stays on 880005 and its rows are not loaded again.
    same.SetCode(sector("880001"));
    table->OnLayoutNotify(1002, &same);
    EXPECT_EQ(table->GetReportCode(), sector("880005")) << "the same name changes nothing";
    EXPECT_FALSE(same.GetInt("block_change_draw_fenshi", 0));

    // A name longer than the sector-name area is cut on a character boundary.
    common::CodeProperty longName(sector("880005"));
    // One single byte is followed by 300 two-byte characters. The 511 bytes kept are 1 + 255 * 2,
    // so the cut falls between two characters and leaves no half one at the end.
    longName.shortName = std::string(1, 'A') + std::string(600, '\xB0');
    table->SetCodeProperty(longName);
    EXPECT_EQ(table->GetBlockName().size(), 511u);
}

// The sector monitor: a sector-type table without a code lists the sectors of every family;
// each sector switch (105 to 108 of the page) names the families to list, and a chosen sector
// tells the page, whose member table follows.
TEST_F(QuoteReportTest, TheSectorMonitorListsTheFamiliesEachSwitchNames)
{
    addSector("880001", 2);
    addSector("880002", 2);
    addSector("880003", 2);
    stores.lists[101001] = {sector("880001")};
    stores.lists[101002] = {sector("880002")};
    stores.lists[101003] = {sector("880003")};
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4");
    param.SetString("pageType", "1792");
    param.SetString("title", "全部板块 板块监测");
    auto table = makeTable(param, &region, kThirtyRows);
    EXPECT_EQ(table->GetRowList(), (std::vector<common::CodeID>{sector("880001"), sector("880002"), sector("880003")}));
    // A monitor has no single sector to name in its request, so it sends the sectors themselves as
    // codes, in row order.
    EXPECT_EQ(table->GetWantedRequest().codes, table->GetRowList()) << "the sectors are asked by name";

    // The cases share one table and build on each other. Families 42241, 42242 and 42244 select
    // lists 101001, 101002 and 101003, and "|" joins several in the order given. An empty name
    // keeps the title while the rows still change; an unknown or empty family keeps both, even if
    // a name comes with it.
    const struct {
        const char* families;
        const char* name;
        std::vector<common::CodeID> rows;
        const char* title;
    } cases[] = {
        {"42244", "行业板块", {sector("880003")}, "行业板块 板块监测"},
        {"42242", "概念板块", {sector("880002")}, "概念板块 板块监测"},
        {"42241|42244", "", {sector("880001"), sector("880003")}, "概念板块 板块监测"},
        {"99999", "未知", {sector("880001"), sector("880003")}, "概念板块 板块监测"}, // kept
        {"", "", {sector("880001"), sector("880003")}, "概念板块 板块监测"},
    };
    for (const auto& c : cases) {
        CDrawBaseParam change;
        change.SetString("block_market_type", c.families);
        change.SetString("block_name", c.name);
        table->OnLayoutNotify(1022, &change);
        EXPECT_EQ(table->GetRowList(), c.rows) << c.families;
        EXPECT_EQ(table->GetTitle()->GetText(0), c.title) << c.families;
    }

    region.layer.clear();
    // After the last switch the rows are 880001 and 880003, so row 2 is 880003, the name looked
    // for below.
    table->SetActiveRow(2);
    bool told = false;
    for (const auto& notice : region.layer)
        if (notice.message == 1002 && notice.values.count("block_name") &&
            notice.values.at("block_name") == "板块880003")
            told = true;
    EXPECT_TRUE(told) << "the chosen sector goes to the member table";

    // Tables of other kinds do not hear a sector switch.
    CDrawBaseParam members;
    members.SetString("colInfo", "1,3,4");
    members.SetString("pageType", "1536");
    members.SetString("code", "880001.BK.block");
    auto memberTable = makeTable(members, &region, kThirtyRows);
    CDrawBaseParam change;
    change.SetString("block_market_type", "42244");
    memberTable->OnLayoutNotify(1022, &change);
    EXPECT_EQ(memberTable->GetRowList().size(), 2u);
}

// The sector monitor opens on lists sorted by the server: the rows first stand in the list's
// own order, the first page then brings another security into the selected row 1. The page
// follows that security from the paint that shows the page: the member table the sector, the
// charts the member; a later page that keeps the selection tells nothing again.
TEST_F(QuoteReportTest, TheFirstSortedPageHasThePageFollowTheSecurityItSelects)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 600, 720);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Collects what was sent under one message: the sector name for 1002, which goes to the member
    // table, and the security's code for the others, here 1020 to the charts.
    auto told = [&](UINT message) {
        std::vector<std::string> said;
        for (const auto& notice : region.layer)
            if (notice.message == message)
                said.push_back(message == 1002 ? notice.values.at("block_name") : notice.values.at("code"));
        return said;
    };

    CDrawBaseParam sectors;
    monitoredSectors(2, sectors);
    auto monitor = makeTable(sectors, &region, kThirtyRows);
    CDrawBaseParam family;
    family.SetString("block_market_type", "42242");
    family.SetString("block_name", "概念板块");
    monitor->OnLayoutNotify(1022, &family);
    // The switch itself selects the list's first sector and announces it. That is cleared, so that
    // what follows can only come from the pushed page.
    region.layer.clear();
    push(*monitor, page({sector("880003"), sector("880001"), sector("880002")}));
    EXPECT_EQ(monitor->GetLastActiveRow(), 1);
    EXPECT_EQ(monitor->GetCurrentCode(), sector("880003"));
    // The page changes the selection on the table task's thread, while the notice goes out with
    // the next paint on the thread that draws. Until then nothing may have been told.
    EXPECT_TRUE(told(1002).empty()) << "the table task tells the page nothing itself";
    monitor->Draw(dc);
    EXPECT_EQ(told(1002), std::vector<std::string>{"板块880003"}) << "the sector row 1 shows";
    monitor->Draw(dc);
    // The selected 880003 stays in row 1 and only the two rows below change places, so the paint
    // after this page has nothing to announce.
    push(*monitor, page({sector("880003"), sector("880002"), sector("880001")}));
    monitor->Draw(dc);
    EXPECT_EQ(told(1002).size(), 1u) << "a kept selection is told once";

    auto members = sectorTable(10, "1536");
    region.layer.clear();
    push(*members, page({members_[6], members_[0], members_[3]}));
    members->Draw(dc);
    EXPECT_EQ(told(1020), std::vector<std::string>{CodeIdToString(members_[6])}) << "the charts follow row 1";

    // A first page whose row 1 is the security already selected tells nothing new.
    auto same = sectorTable(10, "1536");
    region.layer.clear();
    // The list already stood with members_[0] in row 1, so this page selects the same security
    // again and the charts need no notice.
    push(*same, page({members_[0], members_[6]}));
    same->Draw(dc);
    EXPECT_TRUE(told(1020).empty());

    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A page's region hands every notice to each table of the page, as the page's layer does.
class PageRegion : public TestRegion {
public:
    // The pointers do not own the tables. They are entered after all tables exist and must be
    // removed before the first one is destroyed.
    std::vector<CDrawMiniQuoteReport*> tables;
    // Records the notice through the base class first, then passes it to each table, the sender
    // included. A table therefore has to recognise its own notices, or choosing a row would clear
    // it at once.
    void NotifyLayer(UINT message, IDrawBaseParam* param) override
    {
        TestRegion::NotifyLayer(message, param);
        for (CDrawMiniQuoteReport* table : tables)
            table->OnLayoutNotify(message, param);
    }
};

// The sector monitor page as its layout makes it: the sector list (keeping its selection) and
// the member table. From the first paint, the member table shows the members of the sector the
// list selects and the charts the member the member table selects; a click or an arrow key in
// the list changes the sector, a click in the member table the charts' member.
TEST_F(QuoteReportTest, TheSectorMonitorsTablesAndChartsAgreeFromTheFirstPaintAndFollowClicksAndKeys)
{
    // Declared before the tables, the region is destroyed after them, so a table can still reach
    // it while it is taken down.
    PageRegion host;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 600, 720);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto charts = [&] {
        std::string last;
        for (const auto& notice : host.layer)
            if (notice.message == 1020)
                last = notice.values.at("code");
        return last;
    };
    auto clickRow = [&](CDrawMiniQuoteReport& table, int row) {
        RECT rect;
        ASSERT_TRUE(table.GetCellRect(POINT{1, row}, rect));
        const POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        table.MouseDown(MK_LBUTTON, at, nullptr);
        table.MouseUp(0, at, nullptr);
    };

    CDrawBaseParam left;
    auto members = monitoredSectors(4, left);
    // The list keeps its selection when the member table announces a row of its own. Without this,
    // each member chosen would clear the sector it belongs to.
    left.SetInt("fixSelect", 1);
    left.SetString("title", "全部板块 板块监测");
    CDrawBaseParam right;
    right.SetString("colInfo", "1,4,25");
    // The member table is given no code. It shows nothing of its own choice and gets its sector
    // from the list's 1002 notice.
    right.SetString("pageType", "1536");
    right.SetInt("defaultSort", 25);
    right.SetInt("defaultSortType", 1);
    right.SetString("title", "- - 成分股");
    auto sectors = makeTable(left, &host, kThirtyRows);
    auto memberTable = makeTable(right, &host, kThirtyRows);
    host.tables = {sectors.get(), memberTable.get()};
    CDrawBaseParam family;
    family.SetString("block_market_type", "42242");
    family.SetString("block_name", "概念板块");
    sectors->OnLayoutNotify(1022, &family);
    ASSERT_EQ(memberTable->GetReportCode(), sector("880001")) << "the list's own first sector";

    push(*sectors, page({sector("880002"), sector("880003"), sector("880001")}));
    // The list is painted first, because its paint announces the sector that the page brought into
    // row 1. Only then does the member table hold the right sector, and the page pushed next
    // answers its new request.
    sectors->Draw(dc);
    memberTable->Draw(dc);
    EXPECT_EQ(memberTable->GetReportCode(), sector("880002"));
    EXPECT_EQ(memberTable->GetTitle()->GetText(0), "板块880002 成分股");
    EXPECT_EQ(sectors->GetLastActiveRow(), 1) << "the list keeps its sector selected";
    push(*memberTable, page({members[2], members[0], members[3], members[1]}));
    memberTable->Draw(dc);
    EXPECT_EQ(charts(), CodeIdToString(members[2])) << "the charts show the member table's row 1";
    EXPECT_EQ(sectors->GetLastActiveRow(), 1);

    // The pushed order is 880002, 880003, 880001, so row 3 is 880001, and the up key then moves to
    // row 2, which is 880003.
    clickRow(*sectors, 3); // 880001
    EXPECT_EQ(memberTable->GetReportCode(), sector("880001"));
    EXPECT_EQ(sectors->GetLastActiveRow(), 3);
    sectors->OnKey(VK_UP, 1, 0); // 880003
    EXPECT_EQ(memberTable->GetReportCode(), sector("880003"));
    EXPECT_EQ(memberTable->GetTitle()->GetText(0), "板块880003 成分股");
    push(*memberTable, page({members[1], members[3], members[0], members[2]}));
    memberTable->Draw(dc);
    EXPECT_EQ(charts(), CodeIdToString(members[1]));
    clickRow(*memberTable, 2);
    EXPECT_EQ(charts(), CodeIdToString(members[3]));
    EXPECT_EQ(sectors->GetLastActiveRow(), 2) << "a member chosen leaves the sector selected";

    // The locals are destroyed in reverse order, the member table before the list. With the
    // pointers still entered, a notice sent meanwhile would be passed on to a destroyed table.
    host.tables.clear();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(QuoteReportTest, ASelfSelectedRowDraggedInItsOwnOrderIsStoredAndAnnounced)
{
    auto members = addSector("880001", 6);
    watchLists.groups = {{"我的自选", members}};
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4");
    auto table = makeTable(param, &region, kThirtyRows);
    // The target is counted before the row is taken out: moving row 1 to before row 4 gives
    // members 1, 2, 0, 3, 4, 5. The new order is stored in the watch list and shown in the table
    // alike.
    table->MoveRow(1, 4); // the first row to before the fourth
    ASSERT_EQ(watchLists.covered.size(), 1u);
    EXPECT_EQ(watchLists.covered[0].second,
              (std::vector<common::CodeID>{members[1], members[2], members[0], members[3],
                                           members[4], members[5]}));
    EXPECT_EQ(table->GetRowList(), watchLists.covered[0].second);
    // Sorted by a column, a drag moves nothing in the group.
    table->SortByColumn(9, 1, false);
    table->SortByColumn(3, 1, false);
    table->MoveRow(1, 4);
    // Still one stored order: while a column sorts the table, row positions say nothing about the
    // group's own order, so the drag is not written to it.
    EXPECT_EQ(watchLists.covered.size(), 1u);
}

} // namespace

namespace {

using namespace qbtest;

// These tests set up their own parameters, since they need fewer columns or a router prepared
// before the table exists.
class QuoteReportEdgeTest : public QuoteboardFixture {
protected:
    TestRegion region;
};

TEST_F(QuoteReportEdgeTest, ARefusedSubscriptionAcceptsNoPagesUntilTheNextRequest)
{
    auto members = addSector("880001", 60);
    // Set before the table is made, because laying it out may already subscribe, and that attempt
    // has to be refused as well.
    routers->failSubscribe = true;
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4,9");
    param.SetString("code", "880001.BK.block");
    param.SetInt("defaultSort", 9);
    auto table = makeTable(param, &region, kThirtyRows);
    table->GetRequestData(nullptr, nullptr, 0);
    EXPECT_EQ(table->GetWantedRequest().requestId, -1);
    // After a refusal the wanted id is -1, the same as the id of this page. Comparing ids is
    // therefore not enough: a table without a valid request must turn the page away. The final
    // count of one written page shows that it did.
    table->onQuoteRTableQuoteEx(-1, common::Result::ok(), page(members));
    routers->failSubscribe = false;
    table->GetRequestData(nullptr, nullptr, 0);
    const int id = table->GetWantedRequest().requestId;
    ASSERT_GE(id, 0);
    std::thread([&] { table->onQuoteRTableQuoteEx(id, common::Result::ok(), page({members[7]})); }).join();
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000));
    EXPECT_EQ(table->WrittenPages(), 1);
    EXPECT_EQ(table->GetRowMap().at(1), members[7]);
}

TEST_F(QuoteReportEdgeTest, UpAndDownBringBackASelectionThatScrolledOutOfView)
{
    addSector("880001", 100);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4");
    param.SetString("code", "880001.BK.block");
    auto table = makeTable(param, &region, kThirtyRows);
    table->RemoveAllActiveRow();
    table->SetActiveRow(2);
    table->IScrollNotify_SetPosition(50, 1, 1);
    table->OnKey(VK_DOWN, 1, 0);
    // Row 2 is out of view at position 50. The key does not step on to row 3 but selects the first
    // shown row, 50 + 1 = 51.
    EXPECT_EQ(table->GetLastActiveRow(), 51) << "the first shown row";
    table->IScrollNotify_SetPosition(0, 1, 1);
    table->OnKey(VK_UP, 1, 0);
    // Back at position 0 the selected row 51 is hidden again, below the view this time. The shown
    // row count includes the header, so the last shown row is 31 - 1 = 30, and the next key moves
    // on normally to 29.
    EXPECT_EQ(table->GetLastActiveRow(), table->GetShowRowCount() - 1) << "the last shown row";
    table->OnKey(VK_UP, 1, 0);
    EXPECT_EQ(table->GetLastActiveRow(), table->GetShowRowCount() - 2) << "then the base moves it";
}

TEST_F(QuoteReportEdgeTest, AColourChangeEmptiesTheColourCacheAndAMarkChangeReappliesTheMarks)
{
    auto members = addSector("880001", 5);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4");
    param.SetString("code", "880001.BK.block");
    auto table = makeTable(param, &region, kThirtyRows);
    // The cell of the name column in row 2, which is members[1], the security marked below.
    // Numbering follows the columns, as in a table of rows times column position plus row.
    const int nameCell = table->GetRowCount() * table->ColumnPosition(4) + 2;
    EXPECT_FALSE(table->GetCellType(nameCell) & 0x100);
    const COLORREF before = DrawTool::GetColor(8);
    // The entry changes without the colour section reporting a change. DrawTool therefore goes on
    // returning the cached colour, and message 1015 only puts the marks on again: the name cell
    // gets the flag 0x100 and the mark's value 5.
    colours.set(10, RGB(1, 2, 3)); // the entry of colour id 8
    marks.mark(members[1], 5);
    EXPECT_EQ(DrawTool::GetColor(8), before) << "cached";
    table->OnLayoutNotify(1015, nullptr); // the colour section reports no change: marks
    EXPECT_TRUE(table->GetCellType(nameCell) & 0x100);
    EXPECT_EQ(table->GetItemExtent(nameCell, 0), 5);
    EXPECT_EQ(DrawTool::GetColor(8), before);
}

} // namespace

namespace {

using namespace qbtest;

class ScaledFonts : public chartbase_test::TestFontSection {
public:
    double GetScaleFactor() override { return factor; }
    // Public and changeable, so that a test can alter the scale while a table is alive and then
    // announce it with message 1029.
    double factor = 1.5;
};

class FontScaleTest : public QuoteboardFixture {
protected:
    // A member of the fixture, since the shared handles keep its address while the tables of the
    // test come and go.
    ScaledFonts scaled;
};

TEST_F(FontScaleTest, RowsAndColumnsFollowTheFontScaleOnlyWhenEnabled)
{
    addSector("880001", 5);
    quoteboard::Handles().font = &scaled;
    for (int enabled : {0, 1}) {
        // The first pass leaves the factor at 2.0, so it is set back before the second table is
        // created.
        scaled.factor = 1.5;
        CDrawBaseParam param;
        param.SetString("colInfo", "1,4");
        param.SetString("code", "880001.BK.block");
        param.SetInt("enableFontScale", enabled);
        TestRegion region;
        auto table = makeTable(param, &region);
        // With scaling enabled the base sizes are multiplied: 22 * 1.5 = 33 for the rows and 80 *
        // 1.5 = 120 for the column. Disabled, they stay at 22 and 80 whatever the factor is.
        EXPECT_EQ(table->GetRowHeight(), enabled ? 33 : 22);
        EXPECT_EQ(table->GetColInfo(1)->nWidth, enabled ? 120 : 80);
        scaled.factor = 2.0;
        table->OnLayoutNotify(1029, nullptr);
        // The new scale applies to the base size and not to the current one: 22 * 2.0 = 44, where
        // scaling the 33 again would give 66. The columns and the loaded rows must survive the
        // change.
        EXPECT_EQ(table->GetRowHeight(), enabled ? 44 : 22);
        EXPECT_EQ(table->GetColInfo(1)->nWidth, enabled ? 160 : 80);
        EXPECT_EQ(table->GetColCount(), 2);
        EXPECT_EQ(table->GetRowList().size(), 5u);
    }
}

} // namespace
