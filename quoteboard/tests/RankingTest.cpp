// The general ranking grid and the ranking unit against scripted routers: page codes, the lists
// each layout subscribes, answers filling their lists, navigation, selection and the chart
// linkage, the unit's halves, skipped rows, formats, sibling selection and the title command.
#include <thread>

#include "DrawQuoteGeneralSort.h"
#include "DrawQuoteGeneralSortUnit.h"
#include "GoldenSupport.h"
#include "QuoteboardTestSupport.h"
#include "RecordingMainWnd.h"
#include "modhost/IModulePluginMgr.h"

namespace {

using namespace qbtest;

// The real-time face that also keeps every quote-table subscription it was given.
class RecordingRealTime : public candletest::RealTimeFace {
public:
    using candletest::RealTimeFace::RealTimeFace;
    common::Result subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& s) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            subscriptions[id] = s;
        }
        return RealTimeFace::subscribeRTableQuoteBatch(id, s);
    }
    std::map<int, common::RTableQuoteSubscribe> subscriptions;
    std::mutex lock;
};

class RankingTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        realTime = std::make_shared<RecordingRealTime>(routers);
        quoteboard::Stores().routers.realTime = realTime;
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        for (int i = 0; i < 40; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            codes.push_back(stock(code));
            common::CodeProperty& p = stores.add(codes.back(), "股" + std::to_string(i));
            p.preClose = 10000;
        }
    }
    void TearDown() override
    {
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        QuoteboardFixture::TearDown();
    }
    // Records for codes [from, from + n), latest price rising with the index.
    std::vector<common::TableQuote> records(int from, int n, double change = 1.5)
    {
        std::vector<common::TableQuote> out;
        for (int i = from; i < from + n; ++i) {
            common::TableQuote q;
            q.code = codes[size_t(i)];
            q.latest = 10000 + 10 * i;
            q.changeRatio = change;
            q.fiveMinuteChange = change / 2;
            q.amount = 123456789.0;
            out.push_back(q);
        }
        return out;
    }
    int idOfKind(CDrawQuoteGeneralSort& grid, int kind)
    {
        for (const auto& [id, k] : grid.RequestMap())
            if (k == kind)
                return id;
        return -1;
    }
    template <class Table>
    void answer(Table& table, int id, const std::vector<common::TableQuote>& rows)
    {
        auto callback = routers->callbackOf(id);
        ASSERT_TRUE(callback);
        std::thread([&] { callback->onRealTimeQuoteTable(id, common::Result::ok(), rows); }).join();
        (void)table;
    }
    std::string text(CDrawTableBase& table, int cell, int item)
    {
        std::string out;
        table.GetCellText(cell, item, out);
        return out;
    }
    std::unique_ptr<CDrawQuoteGeneralSort> makeGrid(int pageCode = 0)
    {
        auto grid = std::make_unique<CDrawQuoteGeneralSort>(&colours);
        grid->SetRegionNode(&region);
        grid->Create(nullptr);
        grid->SetRect(RECT{0, 0, 900, 24 * 22});
        if (pageCode != 0) {
            CDrawBaseParam param;
            param.SetString("type", std::to_string(pageCode));
            grid->OnLayoutNotify(10006, &param);
        }
        return grid;
    }

    // Paints into a scratch bitmap (the title row's click rectangles come from painting).
    void paint(CDrawTableBase& table)
    {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 900, 600);
        HGDIOBJ old = SelectObject(dc, bitmap);
        table.Draw(dc);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }

    std::shared_ptr<RecordingRealTime> realTime;
    RecordingMainWnd main;
    TestRegion region;
    std::vector<common::CodeID> codes;
};

TEST_F(RankingTest, PageCodesSetSectorMinutesAndTitle)
{
    struct Case {
        std::vector<int> pages;
        std::string sector;
        int minutes;
        std::string title;
    };
    const Case cases[] = {
        {{174}, "999006", 5, "上A5分钟综合排名"},
        {{174, 170}, "999006", 1, "上A1分钟综合排名"},
        {{174, 175}, "999006", 10, "上A10分钟综合排名"},
        {{174, 176}, "999006", 15, "上A15分钟综合排名"},
        {{188}, "999008", 5, "深A5分钟综合排名"},
        {{282}, "999012", 5, "科创板5分钟综合排名"},
        {{282, 283}, "999012", 10, "科创板10分钟综合排名"},
        {{282, 284}, "999012", 15, "科创板15分钟综合排名"},
        {{144}, "999006", 0, "上证A股综合排名"},
        {{146, 275}, "999008", 0, "综合排名"},
        {{271, 999}, "999001", 0, "A股综合排名"},
        {{}, "", 0, "综合排名"},
    };
    for (const Case& c : cases) {
        auto grid = makeGrid();
        for (int page : c.pages) {
            CDrawBaseParam param;
            param.SetString("type", std::to_string(page));
            grid->OnLayoutNotify(10006, &param);
        }
        grid->GetRequestData(nullptr, nullptr, 0);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(grid->GetSectorCode(), c.sector);
        EXPECT_EQ(grid->GetMinuteCount(), c.minutes);
        EXPECT_EQ(grid->GetTitleText(), c.title);
        EXPECT_EQ(text(*grid, 22, 0), c.title); // the title row's middle cell
        // Every list subscribes the sector itself, kind 4 of market 6.
        for (const auto& [id, kind] : grid->RequestMap())
            EXPECT_EQ(realTime->subscriptions[id].codes,
                      (std::vector<common::CodeID>{common::CodeID(4, 6, c.sector)}));
    }
}

TEST_F(RankingTest, EachGridKeepsItsOwnFastTitles)
{
    auto fiveMinutes = makeGrid(174);
    auto plain = makeGrid(144);
    EXPECT_EQ(fiveMinutes->Titles()[3].title, "5分钟涨幅排名");
    EXPECT_EQ(fiveMinutes->Titles()[4].title, "5分钟跌幅排名");
    EXPECT_EQ(text(*fiveMinutes, 23, 0), "5分钟涨幅排名"); // column 1, row 1
    EXPECT_EQ(text(*fiveMinutes, 30, 0), "5分钟跌幅排名"); // column 1, row 8
    // A refresh of the second grid does not rewrite the first's titles.
    EXPECT_EQ(plain->Titles()[3].title, "快速涨幅排名");
    EXPECT_EQ(fiveMinutes->Titles()[3].title, "5分钟涨幅排名");
    // The fast lists still subscribe the rise speed.
    fiveMinutes->GetRequestData(nullptr, nullptr, 0);
    EXPECT_EQ(realTime->subscriptions[idOfKind(*fiveMinutes, 4)].sortField, 21);
}

TEST_F(RankingTest, LayoutsSubscribeNineListsOfSixOrFourListsOfTwenty)
{
    auto grid = makeGrid(174);
    grid->GetRequestData(nullptr, nullptr, 0);
    struct Expect {
        int kind, field, order;
    };
    auto check = [&](const std::vector<Expect>& expected, int pageSize) {
        auto requests = grid->RequestMap();
        ASSERT_EQ(requests.size(), expected.size());
        std::vector<int> ids;
        for (const auto& [id, kind] : requests)
            ids.push_back(id);
        // Subscribed in ascending kind order.
        std::sort(ids.begin(), ids.end());
        for (size_t i = 0; i < ids.size(); ++i) {
            const auto& s = realTime->subscriptions[ids[i]];
            EXPECT_EQ(requests[ids[i]], expected[i].kind);
            EXPECT_EQ(int(s.sortField), expected[i].field) << expected[i].kind;
            EXPECT_EQ(s.sortOrder, expected[i].order) << expected[i].kind;
            EXPECT_EQ(s.pageSize, pageSize);
            EXPECT_EQ(s.pageIndex, 0);
        }
    };
    check({{1, 12, 1}, {2, 12, 0}, {4, 21, 1}, {8, 21, 0}, {16, 16, 1}, {32, 16, 0}, {64, 24, 1},
           {128, 18, 1}, {256, 11, 1}},
          6);
    const auto nine = grid->RequestMap();
    grid->SwitchLayout(2, true);
    check({{1, 12, 1}, {2, 12, 0}, {4, 21, 1}, {128, 18, 1}}, 20);
    // The nine earlier lists were ended once each.
    auto ends = routers->endCounts();
    for (const auto& [id, kind] : nine)
        EXPECT_EQ(ends[id], 1);
    grid->SwitchLayout(1, true);
    check({{1, 12, 1}, {2, 12, 0}, {4, 21, 1}, {8, 21, 0}, {16, 16, 1}, {32, 16, 0}, {64, 24, 1},
           {128, 18, 1}, {256, 11, 1}},
          6);
    // Hiding ends them all.
    grid->SetStyle(0);
    EXPECT_TRUE(grid->RequestMap().empty());
}

// A list the router answers without success stays empty and its batch is ended at once (the
// router keeps what a server took of a partly failed batch until its id is ended).
TEST_F(RankingTest, FailedListsAreEndedAtOnce)
{
    routers->failSubscribe = true;
    auto grid = makeGrid(174); // the page code subscribes the nine lists
    EXPECT_TRUE(grid->RequestMap().empty());
    const auto asked = routers->idsOf("subscribeRTableQuoteBatch");
    ASSERT_EQ(asked.size(), 9u);
    EXPECT_EQ(routers->idsOf("unsubscribeRTableQuoteBatch"), asked);
    grid->SetStyle(0);
    auto ends = routers->endCounts();
    for (int id : asked)
        EXPECT_EQ(ends[id], 1) << id;
}

TEST_F(RankingTest, AClickOnTheLayoutTextSwitchesTheLayout)
{
    auto grid = makeGrid(174);
    grid->GetRequestData(nullptr, nullptr, 0);
    paint(*grid);
    const RECT four = grid->LayoutClickRect(1);
    ASSERT_LT(four.left, four.right);
    const size_t before = realTime->subscriptions.size();
    grid->MouseDown(MK_LBUTTON, POINT{(four.left + four.right) / 2, (four.top + four.bottom) / 2}, nullptr);
    EXPECT_EQ(grid->GetLayoutMode(), 2);
    EXPECT_EQ(grid->GetRowsPerList(), 20);
    EXPECT_EQ(realTime->subscriptions.size(), before + 4);
    EXPECT_EQ(text(*grid, 22 * 3, 0), "○3行3列-●1行4列");
    // After a paint the click rectangle of the current layout does nothing.
    paint(*grid);
    const RECT again = grid->LayoutClickRect(1);
    grid->MouseDown(MK_LBUTTON, POINT{(again.left + again.right) / 2, (again.top + again.bottom) / 2}, nullptr);
    EXPECT_EQ(grid->GetLayoutMode(), 2);
    EXPECT_EQ(realTime->subscriptions.size(), before + 4);
}

TEST_F(RankingTest, AnswersFillTheirListsAndOversizedOrUnknownOnesAreDropped)
{
    auto grid = makeGrid(174);
    grid->GetRequestData(nullptr, nullptr, 0);
    watchLists.groups = {{"我的自选", {codes[2]}}};
    answer(*grid, idOfKind(*grid, 1), records(0, 6, 1.5));
    answer(*grid, idOfKind(*grid, 2), records(10, 6, -2.25));
    answer(*grid, idOfKind(*grid, 256), records(20, 6));
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(text(*grid, 2 + r, 0), "股" + std::to_string(r));
        EXPECT_EQ(text(*grid, 9 + r, 0), "股" + std::to_string(10 + r));
        EXPECT_EQ(text(*grid, 22 * 2 + 16 + r, 0), "股" + std::to_string(20 + r));
    }
    EXPECT_EQ(text(*grid, 2, 1), " 10.00");
    EXPECT_EQ(text(*grid, 3, 1), " 10.01");
    EXPECT_EQ(text(*grid, 2, 2), " 1.50%");
    EXPECT_EQ(grid->GetItem(2, 1)->m_wColorID, 9);  // equal to the previous close
    EXPECT_EQ(grid->GetItem(3, 1)->m_wColorID, 8);  // above it
    EXPECT_EQ(grid->GetItem(9, 2)->m_wColorID, 10); // a fall
    EXPECT_EQ(grid->GetItem(4, 0)->m_wColorID, 9);  // in a watch list
    EXPECT_EQ(grid->GetItem(5, 0)->m_wColorID, 6);
    EXPECT_NE(text(*grid, 22 * 2 + 16, 2).find("亿"), std::string::npos);
    EXPECT_EQ(grid->GetItem(22 * 2 + 16, 2)->m_wColorID, 8);
    EXPECT_EQ(grid->ShownCount(), 18u);
    colours.set(33, RGB(255, 255, 0)); // entry of colour id 128
    DrawTool::EmptyCache();
    expectGolden("ranking_grid", 900, 24 * 22, [&](HDC dc) { ASSERT_TRUE(grid->Draw(dc)); });
    // Seven records do not fit a list of six; an ended request's answer is not taken.
    answer(*grid, idOfKind(*grid, 1), records(30, 7));
    EXPECT_EQ(text(*grid, 2, 0), "股0");
    const int ended = idOfKind(*grid, 64);
    grid->GetRequestData(nullptr, nullptr, 0);
    answer(*grid, ended, records(30, 6));
    EXPECT_EQ(text(*grid, 22 * 0 + 16, 0), "");
    // A security without a code property shows "-".
    std::vector<common::TableQuote> unknown = records(0, 1);
    unknown[0].code = stock("699999");
    answer(*grid, idOfKind(*grid, 1), unknown);
    EXPECT_EQ(text(*grid, 2, 0), "-");
}

TEST_F(RankingTest, NavigationWrapsOverBlocksColumnsAndEdges)
{
    auto grid = makeGrid();
    struct Case {
        POINT from;
        int dc, dr;
        POINT to;
    };
    const Case nine[] = {
        {{0, 7}, 0, 1, {0, 9}},   {{0, 21}, 0, 1, {1, 2}},  {{0, 2}, 0, -1, {2, 21}},
        {{0, 3}, -1, 0, {2, 17}}, {{2, 3}, 1, 0, {0, 10}},  {{0, 9}, 0, -1, {0, 7}},
        {{1, 5}, 1, 0, {2, 5}},   {{2, 16}, 1, 0, {0, 2}},
    };
    for (const Case& c : nine) {
        const POINT to = grid->Navigate(c.from, c.dc, c.dr);
        EXPECT_EQ(to.x, c.to.x) << c.from.x << "," << c.from.y;
        EXPECT_EQ(to.y, c.to.y) << c.from.x << "," << c.from.y;
    }
    grid->SwitchLayout(2, false);
    const Case four[] = {{{0, 21}, 0, 1, {1, 2}}, {{0, 2}, 0, -1, {3, 21}}, {{3, 5}, 1, 0, {0, 5}},
                         {{1, 8}, 0, 1, {1, 9}}};
    for (const Case& c : four) {
        const POINT to = grid->Navigate(c.from, c.dc, c.dr);
        EXPECT_EQ(to.x, c.to.x);
        EXPECT_EQ(to.y, c.to.y);
    }
}

TEST_F(RankingTest, MarkingAndEnterOpenTheChartAndCloseThePanel)
{
    auto grid = makeGrid(174);
    grid->GetRequestData(nullptr, nullptr, 0);
    answer(*grid, idOfKind(*grid, 1), records(0, 6));
    answer(*grid, idOfKind(*grid, 2), records(6, 6));
    // No mark yet: an arrow marks the first security of column 0.
    grid->OnKey(VK_DOWN, 1, 0);
    EXPECT_EQ(grid->GetMarkedCell(), 2);
    for (int i = 0; i < 6; ++i)
        grid->OnKey(VK_DOWN, 1, 0);
    EXPECT_EQ(grid->GetMarkedCell(), 9); // past the list title of row 8
    EXPECT_EQ(grid->GetCellType(2) & 0x80, 0u);
    EXPECT_EQ(grid->GetCellType(9) & 0x80, 0x80u);
    grid->OnKey(VK_RETURN, 1, 0);
    ASSERT_EQ(region.posted.size(), 1u);
    EXPECT_EQ(region.posted[0].message, 10003u);
    EXPECT_EQ(region.posted[0].values["diagram_msg_id"], "1005");
    EXPECT_EQ(region.posted[0].values["@owner"], "public_owner");
    EXPECT_EQ(grid->GetCurrentSecurity().codeId, codes[6]);
    // The page's list walks the grid: column 0's first list, then the second.
    ASSERT_EQ(region.codeList.size(), 12u);
    EXPECT_EQ(region.codeList[0], codes[0]);
    EXPECT_EQ(region.codeList[6], codes[6]);
    ASSERT_EQ(main.shows.size(), 1u);
    EXPECT_EQ(main.shows[0], "general_sort/3/public_owner");

    // A double click on a list title only clears the highlight; the arrows go on from the mark.
    RECT title;
    ASSERT_TRUE(grid->GetCellRect(8, title));
    grid->MouseDBDown(MK_LBUTTON, POINT{title.left + 5, (title.top + title.bottom) / 2}, nullptr);
    EXPECT_EQ(grid->GetCellType(9) & 0x80, 0u);
    EXPECT_EQ(main.shows.size(), 1u);
    grid->OnKey(VK_DOWN, 1, 0);
    EXPECT_EQ(grid->GetMarkedCell(), 10);
    // A double click on a security selects it and closes the panel.
    RECT cell;
    ASSERT_TRUE(grid->GetCellRect(4, cell));
    grid->MouseDBDown(MK_LBUTTON, POINT{cell.left + 5, (cell.top + cell.bottom) / 2}, nullptr);
    EXPECT_EQ(grid->GetCurrentSecurity().codeId, codes[2]);
    EXPECT_EQ(main.shows.size(), 2u);
    // Another key goes to the page as 1008.
    grid->OnKey('6', 1, 0);
    EXPECT_EQ(region.posted.back().message, 1008u);
    EXPECT_EQ(region.posted.back().values["keydown_value"], "54");
    grid->OnKey(VK_ESCAPE, 1, 0);
    EXPECT_EQ(main.shows.size(), 3u);
}

TEST_F(RankingTest, ALateAnswerNeverReachesADestroyedGrid)
{
    auto grid = makeGrid(174);
    grid->GetRequestData(nullptr, nullptr, 0);
    const int id = idOfKind(*grid, 1);
    auto callback = routers->callbackOf(id);
    grid.reset();
    // The relay outlives the grid and forwards nothing.
    std::thread([&] { callback->onRealTimeQuoteTable(id, common::Result::ok(), records(0, 6)); }).join();
    SUCCEED();
}

// ---- the ranking unit ----

class RankingUnitTest : public RankingTest {
protected:
    std::unique_ptr<CDrawQuoteGeneralSortUnit> makeUnit(int rowsShown, int minuteType = 0,
                                                        TestRegion* where = nullptr)
    {
        auto unit = std::make_unique<CDrawQuoteGeneralSortUnit>(&language, &colours);
        unit->SetRegionNode(where != nullptr ? where : &region);
        CDrawBaseParam param;
        param.SetString("title", "沪A涨幅");
        param.SetString("code", "999006.OTHER.block");
        param.SetString("linkCode", "A.SH");
        param.SetInt("minuteType", minuteType);
        param.SetInt("sortType", 12);
        unit->Create(&param);
        unit->SetRect(RECT{0, 0, 240, unitHeight(*unit, rowsShown)});
        unit->GetRequestData(nullptr, nullptr, 0);
        return unit;
    }
    int unitHeight(CDrawQuoteGeneralSortUnit& unit, int rows)
    {
        // Find the height that shows exactly that many rows.
        for (int h = 40; h < 1200; ++h) {
            unit.SetRect(RECT{0, 0, 240, h});
            if (unit.GetShowRowCount() == rows)
                return h;
        }
        return 0;
    }
};

TEST_F(RankingUnitTest, RankPageCommandTable)
{
    struct Case {
        int market;
        const char* kind;
        int page;
        int command;
    };
    const Case cases[] = {
        {0, "A", 3, 135},    {0, "B", 3, 136},     {0, "BOND", 3, 139}, {0, "FUND", 3, 141},
        {0, "STAR", 3, 158}, {0, "X", 3, 135},     {0, "A", 12, 174},   {0, "B", 12, 181},
        {0, "BOND", 12, 254}, {0, "FUND", 12, 174}, {0, "STAR", 12, 282}, {1, "A", 3, 137},
        {1, "B", 3, 138},    {1, "BOND", 3, 140},  {1, "FUND", 3, 142},  {1, "STAR", 3, 137},
        {1, "A", 12, 188},   {1, "B", 12, 195},    {1, "BOND", 12, 261}, {1, "STAR", 12, 188},
        {0, "AB", 3, 135},   {2, "A", 3, -1},      {0, "A", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDrawQuoteGeneralSortUnit::RankPageCommand({c.market, c.kind}, c.page), c.command)
            << c.market << c.kind << c.page;
    auto link = CDrawQuoteGeneralSortUnit::ParseLinkCode("STAR.SZ.0");
    EXPECT_EQ(link.market, 1);
    EXPECT_EQ(link.kind, "STAR");
}

TEST_F(RankingUnitTest, TwoSubscriptionsOfTenRankedByChangeOrSpeed)
{
    for (int minuteType : {0, 5}) {
        auto unit = makeUnit(20, minuteType);
        const auto& fallers = realTime->subscriptions[unit->FirstRequestId()];
        const auto& risers = realTime->subscriptions[unit->SecondRequestId()];
        EXPECT_EQ(fallers.sortOrder, 0);
        EXPECT_EQ(risers.sortOrder, 1);
        for (const auto* s : {&fallers, &risers}) {
            EXPECT_EQ(int(s->sortField), minuteType ? 21 : 12);
            EXPECT_EQ(s->pageSize, 10);
            EXPECT_EQ(s->codes, (std::vector<common::CodeID>{common::CodeID(4, 6, "999006")}));
        }
    }
    // Style 0 twice ends each subscription once.
    auto unit = makeUnit(20);
    const int first = unit->FirstRequestId(), second = unit->SecondRequestId();
    unit->SetStyle(0);
    unit->SetStyle(0);
    EXPECT_EQ(unit->FirstRequestId(), -1);
    auto ends = routers->endCounts();
    EXPECT_EQ(ends[first], 1);
    EXPECT_EQ(ends[second], 1);
}

TEST_F(RankingUnitTest, HalvesFillTheShownRows)
{
    auto unit = makeUnit(20);
    answer(*unit, unit->SecondRequestId(), records(0, 10, 1.5));
    answer(*unit, unit->FirstRequestId(), records(10, 10, -1.5));
    for (int r = 0; r < 20; ++r)
        EXPECT_EQ(text(*unit, r, 0), "股" + std::to_string(r));
    EXPECT_EQ(unit->GetCellType(10) & 4, 4u);
    EXPECT_EQ(text(*unit, 0, 2), "+1.50%");
    EXPECT_EQ(unit->GetItem(0, 2)->m_wColorID, 8);
    EXPECT_EQ(text(*unit, 10, 2), " -1.50%"); // the sign position holds a blank
    EXPECT_EQ(unit->GetItem(10, 2)->m_wColorID, 10);
    EXPECT_EQ(unit->RowCodes()[10], codes[10]);
    expectGolden("ranking_unit", 240, unitHeight(*unit, 20), [&](HDC dc) { ASSERT_TRUE(unit->Draw(dc)); });

    // Three records for the fallers rewrite rows 10 to 12 only; eleven are ignored.
    answer(*unit, unit->FirstRequestId(), records(30, 3, 0));
    EXPECT_EQ(text(*unit, 10, 0), "股30");
    EXPECT_EQ(text(*unit, 12, 0), "股32");
    EXPECT_EQ(text(*unit, 13, 0), "股13");
    EXPECT_EQ(text(*unit, 10, 2), " -");
    EXPECT_EQ(unit->GetItem(10, 2)->m_wColorID, 9);
    answer(*unit, unit->SecondRequestId(), records(20, 11));
    EXPECT_EQ(text(*unit, 0, 0), "股0");
}

TEST_F(RankingUnitTest, EightRowsAndASkippedEntry)
{
    // Rows fit in steps of two: 20, 18, ... 8.
    auto unit = makeUnit(8);
    auto risers = records(0, 10);
    risers[1].code = stock("699999"); // no code property: no row
    answer(*unit, unit->SecondRequestId(), risers);
    answer(*unit, unit->FirstRequestId(), records(10, 10));
    EXPECT_EQ(unit->GetRowCount(), 8);
    EXPECT_EQ(text(*unit, 0, 0), "股0");
    EXPECT_EQ(text(*unit, 1, 0), "股2");
    EXPECT_EQ(text(*unit, 2, 0), "股3");
    // The fallers start one row higher than the middle; the last row keeps what it had.
    EXPECT_EQ(text(*unit, 3, 0), "股10");
    EXPECT_EQ(text(*unit, 6, 0), "股13");
    EXPECT_EQ(text(*unit, 7, 0), "");
    EXPECT_EQ(unit->GetCellType(4) & 4, 4u);
    EXPECT_EQ(unit->GetCellType(10) & 4, 0u);
}

TEST_F(RankingUnitTest, SevenShownRowsTakeThreeOfEachHalf)
{
    // With a fitting step of one the unit can show an odd count: 7 rows are three risers,
    // three fallers and a last row left as it was.
    auto unit = makeUnit(20);
    unit->SetChangeRow(1);
    unit->SetRect(RECT{0, 0, 240, unitHeight(*unit, 7)});
    ASSERT_EQ(unit->GetShowRowCount(), 7);
    answer(*unit, unit->SecondRequestId(), records(0, 10));
    answer(*unit, unit->FirstRequestId(), records(10, 10));
    EXPECT_EQ(unit->GetRowCount(), 7);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(text(*unit, r, 0), "股" + std::to_string(r));
        EXPECT_EQ(text(*unit, r + 3, 0), "股" + std::to_string(10 + r));
    }
    EXPECT_EQ(text(*unit, 6, 0), "");
    EXPECT_EQ(unit->GetCellType(3) & 4, 4u);
}

TEST_F(RankingUnitTest, SelectionCommandsAndTheTitleButton)
{
    TestRegion layer;
    auto first = makeUnit(20, 0, &layer);
    auto second = makeUnit(20, 0, &layer);
    answer(*first, first->SecondRequestId(), records(0, 10));
    first->SetActiveRow(2);
    ASSERT_EQ(layer.layer.size(), 1u);
    EXPECT_EQ(layer.layer[0].message, 1016u);
    first->SetActiveRow(3); // a row was already active: no second notice
    EXPECT_EQ(layer.layer.size(), 1u);
    second->SetActiveRow(1);
    CDrawBaseParam notice;
    notice.SetString("this_addr", layer.layer.back().values["this_addr"]);
    first->OnLayoutNotify(1016, &notice);
    second->OnLayoutNotify(1016, &notice);
    EXPECT_EQ(first->GetActiveRowsCount(), 0);
    EXPECT_EQ(second->GetActiveRowsCount(), 1);

    first->SetActiveRow(4);
    common::CodeProperty current;
    ASSERT_TRUE(first->GetActiveCodeInfo(&current, nullptr));
    EXPECT_EQ(current.codeId, codes[4]);
    first->OnKey(VK_RETURN, 1, 0);
    ASSERT_FALSE(layer.posted.empty());
    EXPECT_EQ(layer.posted.back().message, 10003u);
    EXPECT_EQ(layer.posted.back().values["diagram_msg_id"], "1005");
    EXPECT_EQ(layer.posted.back().values["diagram_no_req_stocklist"], "1");
    EXPECT_EQ(layer.codeList.size(), 10u);
    CDrawBaseParam command;
    command.SetString("id", "tech");
    first->OnLayoutNotify(1013, &command);
    EXPECT_EQ(layer.posted.back().values["diagram_msg_id"], "1004");
    EXPECT_EQ(layer.posted.back().values["diagram_layout_name"], "TechAnalysis");
    EXPECT_TRUE(layer.codeList.empty());

    first->OnTitleBtnClick(1);
    EXPECT_EQ(layer.posted.back().message, 10010u);
    EXPECT_EQ(layer.posted.back().values["keyboard_cmd"], "174");
}

} // namespace

namespace {

using namespace qbtest;

// A router that delivers an answer on its own thread while it ends a route (as the data
// centre waits for a push in flight): ending must not hold what the answer needs.
TEST_F(RankingUnitTest, EndingWhileAnAnswerIsInFlightNeitherDeadlocksNorTakesIt)
{
    auto unit = makeUnit(20);
    auto grid = makeGrid(174);
    grid->GetRequestData(nullptr, nullptr, 0);
    routers->beforeEnd = [this](int id) {
        auto callback = routers->callbackOf(id);
        if (callback)
            std::thread([&] { callback->onRealTimeQuoteTable(id, common::Result::ok(), records(0, 6)); }).join();
    };
    unit->SetStyle(0);
    grid->SetStyle(0);
    routers->beforeEnd = nullptr;
    EXPECT_FALSE(unit->IsDataReady());
    EXPECT_EQ(grid->ShownCount(), 0u);
}

} // namespace
