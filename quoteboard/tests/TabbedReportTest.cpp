// The market tab strip and the tabbed report: tabs from the report tab section, their widths
// and arrows, page menus with extra items and 25-item columns, selection by block name and by
// securities, caption cutting, and the report following the strip's pages with its left
// column-page tabs.
#include <thread>

#include "DrawQuoteReportSTARMarketEx.h"
#include "DrawQuoteTabCtrlEx.h"
#include "QuoteColumnSetting.h"
#include "GoldenSupport.h"
#include "TestQuoteSys.h"
#include "QuoteboardTestSupport.h"
#include "config/IQuoteReportCfg.h"
#include "config/IReportTabCfg.h"
#include "platform/headless.h"

namespace {

using namespace qbtest;

// Groups of tab items as the report tab section hands them out.
class TestReportTabs : public IMxReportTab {
public:
    std::vector<std::vector<TabItem>> groups;
    std::vector<unsigned> defaults;
    std::vector<std::vector<TabItem>> userGroups;

    int Save() override { return 1; }
    int IsModified() override { return 0; }
    int GetDefaultTabGroups(TabGroupTable& out, std::vector<unsigned>& selections) override
    {
        return hand(groups, out, selections, defaults);
    }
    int GetUserTabGroups(TabGroupTable& out, std::vector<unsigned>& selections) override
    {
        return hand(userGroups, out, selections, {});
    }
    static TabItem item(const std::string& name, const std::string& block = "", common::CodeID code = {},
                        int tag = 0x8300, const std::string& group = "")
    {
        TabItem t;
        std::snprintf(t.name, sizeof t.name, "%s", name.c_str());
        std::snprintf(t.blockName, sizeof t.blockName, "%s", block.c_str());
        std::snprintf(t.colGroup, sizeof t.colGroup, "%s", group.c_str());
        t.pageType = 0x200;
        t.pageTagType = tag;
        t.code = code;
        return t;
    }

private:
    int hand(std::vector<std::vector<TabItem>>& from, TabGroupTable& out, std::vector<unsigned>& selections,
             const std::vector<unsigned>& chosen)
    {
        m_tables.emplace_back();
        for (auto& group : from) {
            m_tables.back().emplace_back();
            for (auto& one : group)
                m_tables.back().back().push_back(&one);
        }
        for (auto& group : m_tables.back())
            out.push_back(&group);
        selections.insert(selections.end(), chosen.begin(), chosen.end());
        return int(out.size());
    }
    std::list<std::vector<TabGroup>> m_tables;
};

class RecordingOwner : public IDrawQuoteTabCtrlExNotify {
public:
    std::vector<std::string> pages;
    std::vector<int> extras;
    void OnPageChanged(const PageInfo* page) override { pages.push_back(page != nullptr ? page->name : "(null)"); }
    void OnExtraCommand(int id) override { extras.push_back(id); }
    void InvalidateStrip(RECT*, int) override {}
    HWND GetOwnerWnd() override { return window; }
    HWND window = nullptr;
    void OnLayoutChanged(RECT*) override {}
};

common::CodeID market(const std::string& code) { return common::CodeID(common::KIND_BLOCK, common::MARKET_OTHER, code); }

class TabStripTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        quoteboard::Handles().tools = &tools;
        host = std::make_unique<chartbase_test::TestRegionNode>(400, 300);
        owner.window = host->Window();
        previous = platform::setPopupMenuTracker([this](const platform::PopupMenuRequest& r) {
            menus.push_back(r.menu);
            items.clear();
            for (int i = 0; i < GetMenuItemCount(r.menu); ++i) {
                char text[128] = {};
                GetMenuString(r.menu, UINT(i), text, sizeof text, MF_BYPOSITION);
                items.push_back({GetMenuItemID(r.menu, i), text});
            }
            return choice;
        });
    }
    void TearDown() override
    {
        platform::setPopupMenuTracker(previous);
        QuoteboardFixture::TearDown();
    }
    std::unique_ptr<chartbase_test::TestRegionNode> host;
    TestReportTabs section;
    RecordingOwner owner;
    TestSundry tools;
    platform::PopupMenuTracker previous;
    std::vector<HMENU> menus;
    std::vector<std::pair<UINT, std::string>> items;
    UINT choice = 0;
};

TEST_F(TabStripTest, TabsAreEvenlyNarrowedOrAHundredWideAndOverlapByOnePixel)
{
    for (int i = 0; i < 10; ++i)
        section.groups.push_back({TestReportTabs::item("页" + std::to_string(i))});
    CDrawQuoteTabCtrlEx strip(&owner, &section);
    strip.Create();
    ASSERT_EQ(strip.TabCount(), 10);
    EXPECT_EQ(owner.pages, (std::vector<std::string>{"页0"}));
    strip.SetStripRect(RECT{0, 0, 800, 24});
    EXPECT_EQ(strip.Tab(0)->rect.right - strip.Tab(0)->rect.left, 80);
    EXPECT_EQ(strip.Tab(1)->rect.left, 79);
    // A single page without extra items has no arrow.
    EXPECT_EQ(strip.Tab(1)->arrowRect.right, 0);
    const RECT rest = strip.SetStripRect(RECT{0, 0, 1200, 24});
    EXPECT_EQ(strip.Tab(0)->rect.right - strip.Tab(0)->rect.left, 100);
    EXPECT_EQ(strip.Tab(3)->rect.left, 297);
    EXPECT_EQ(rest.left, strip.Tab(9)->rect.right);
    // A click on another tab's body only makes it current.
    strip.OnMouseDown(POINT{297 + 20, 12});
    EXPECT_EQ(strip.CurrentTab(), 3);
    EXPECT_EQ(owner.pages.back(), "页3");
    EXPECT_TRUE(menus.empty());
}

TEST_F(TabStripTest, WatchListTabsGetTheManagementItemAndSubPagesGoInColumnsOfTwentyFive)
{
    watchLists.groups = {{"我的自选", {}}, {"第二组", {}}};
    section.groups.push_back({TestReportTabs::item("沪深A股", "", market("999001"))});
    section.groups.push_back({TestReportTabs::item("我的自选", "我的自选", {}, 0x8200),
                              TestReportTabs::item("第二组", "第二组", {}, 0x8200)});
    std::vector<TabItem> sectors{TestReportTabs::item("行业板块")};
    sectors[0].childCount = 30;
    for (int i = 0; i < 30; ++i)
        sectors.push_back(TestReportTabs::item("行业" + std::to_string(i), "行业" + std::to_string(i)));
    section.groups.push_back(sectors);
    CDrawQuoteTabCtrlEx strip(&owner, &section);
    strip.Create();
    strip.SetStripRect(RECT{0, 0, 600, 24});
    ASSERT_EQ(strip.TabCount(), 3);
    EXPECT_EQ(strip.Tab(0)->extraIds.size(), 0u);
    ASSERT_EQ(strip.Tab(1)->extraIds, (std::vector<unsigned>{4609}));
    EXPECT_GT(strip.Tab(1)->arrowRect.right, 0);

    HMENU menu = strip.BuildPageMenu(1);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
    char text[64] = {};
    GetMenuString(menu, 3, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "自选股管理");
    EXPECT_EQ(GetMenuItemID(menu, 3), 3u);
    DestroyMenu(menu);

    menu = strip.BuildPageMenu(2);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    HMENU sub = GetSubMenu(menu, 0);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(GetMenuItemCount(sub), 30);
    EXPECT_EQ(GetMenuState(sub, 25, MF_BYPOSITION) & MF_MENUBARBREAK, UINT(MF_MENUBARBREAK));
    EXPECT_EQ(GetMenuState(sub, 24, MF_BYPOSITION) & MF_MENUBARBREAK, 0u);
    DestroyMenu(menu);

    // The arrow of the watch-list tab: choosing the extra item opens the management dialog.
    choice = 3;
    const RECT arrow = strip.Tab(1)->arrowRect;
    strip.OnMouseDown(POINT{arrow.left + 2, 12});
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"manage"}));
    EXPECT_EQ(owner.extras, (std::vector<int>{4609}));
    // Choosing the second page of it makes it current.
    choice = 2;
    strip.OnMouseDown(POINT{strip.Tab(1)->arrowRect.left + 2, 12});
    EXPECT_EQ(strip.CurrentTab(), 1);
    EXPECT_EQ(owner.pages.back(), "第二组");
}

TEST_F(TabStripTest, SelectionByBlockNameAndBySecurities)
{
    auto withCovered = TestReportTabs::item("三只", "", market("999100"));
    withCovered.secondCodes = {stock("600000"), stock("600001"), stock("600002")};
    section.groups.push_back({withCovered, TestReportTabs::item("隐藏", "科技", {}, 0x8100)});
    section.groups.push_back({TestReportTabs::item("个股", "", stock("600001")),
                              TestReportTabs::item("科技", "科技", market("880001"))});
    CDrawQuoteTabCtrlEx strip(&owner, &section);
    EXPECT_FALSE(strip.SelectByBlockName("科技")); // no tabs yet
    strip.Create();
    owner.pages.clear();
    // A name only a page of tag 0x8100 carries is not found; the later page with it is.
    EXPECT_TRUE(strip.SelectByBlockName("科技"));
    EXPECT_EQ(strip.CurrentTab(), 1);
    EXPECT_EQ(owner.pages, (std::vector<std::string>{"科技"}));
    EXPECT_FALSE(strip.SelectByBlockName("无此板块"));
    EXPECT_EQ(owner.pages.size(), 1u);
    // Back on the three-code page: an exact search still looks for the page of the code itself.
    ASSERT_TRUE(strip.SelectByCode(market("999100"), true));
    EXPECT_EQ(strip.CurrentTab(), 0);
    EXPECT_TRUE(strip.SelectByCode(stock("600001"), true));
    EXPECT_EQ(strip.CurrentTab(), 1);
    EXPECT_EQ(owner.pages.back(), "个股");
    strip.SelectByCode(market("999100"), true);
    EXPECT_TRUE(strip.SelectByCode(stock("600001"), false)); // covered: stays
    EXPECT_EQ(strip.CurrentTab(), 0);
    const common::CodeID three[] = {stock("600000"), stock("600001"), stock("600002")};
    EXPECT_TRUE(strip.SelectByCodes(three, 3));
    EXPECT_EQ(strip.CurrentTab(), 0);
    EXPECT_FALSE(strip.SelectByCodes(three, 2)); // no page of 600000's own
}

TEST_F(TabStripTest, GroupsReadAgainChangeOnlyTheTabsWhosePagesChanged)
{
    // The system sector group before its lists came (headings only) and after; its default
    // page is its second one.
    auto heading = [](const char* name) {
        TabItem t = TestReportTabs::item(name, "", {}, 0);
        t.pageType = 0;
        return t;
    };
    auto sectorTab = [](const char* name) { return TestReportTabs::item(name, name, {}, 0x8200); };
    section.groups.push_back({TestReportTabs::item("上证A股", "", market("999006")),
                              TestReportTabs::item("上证债券", "", market("999029"))});
    section.groups.push_back({heading("地域板块"), heading("概念板块"), heading("行业板块")});
    section.defaults = {0, 1};
    CDrawQuoteTabCtrlEx strip(&owner, &section);
    strip.Create();
    strip.SetStripRect(RECT{0, 0, 600, 24});
    ASSERT_EQ(strip.Tab(1)->GetCurrentPageName(), "概念板块");
    choice = 2; // the first tab's menu: 上证债券
    strip.OnMouseDown(POINT{strip.Tab(0)->arrowRect.left + 2, 12});
    strip.OnMouseDown(POINT{strip.Tab(1)->rect.left + 20, 12}); // the sector tab's body
    ASSERT_EQ(strip.CurrentTab(), 1);
    ASSERT_EQ(owner.pages, (std::vector<std::string>{"上证A股", "上证债券", "概念板块"}));

    // Nothing changed: nothing happens, the owner is not told.
    EXPECT_FALSE(strip.UpdateGroups());
    EXPECT_EQ(owner.pages.size(), 3u);

    // The lists came: the sector tab shows its default page as a start with them does, the
    // owner is told; the first tab keeps the page chosen in its menu.
    section.groups[1] = {heading("地域板块"), sectorTab("北京板块"), sectorTab("上海板块"),
                         heading("概念板块"), heading("行业板块"), sectorTab("银行")};
    EXPECT_TRUE(strip.UpdateGroups());
    ASSERT_EQ(strip.TabCount(), 2);
    EXPECT_EQ(strip.Tab(1)->GetCurrentPageName(), "北京板块");
    EXPECT_EQ(strip.Tab(1)->pageCount, 6);
    EXPECT_EQ(owner.pages.back(), "北京板块");
    EXPECT_EQ(strip.Tab(0)->GetCurrentPageName(), "上证债券");
    EXPECT_EQ(strip.CurrentTab(), 1);
    EXPECT_GT(strip.Tab(1)->arrowRect.right, strip.Tab(1)->arrowRect.left);
    CDrawQuoteTabCtrlEx later(&owner, &section);
    later.Create();
    EXPECT_EQ(later.Tab(1)->GetCurrentPageName(), strip.Tab(1)->GetCurrentPageName());

    // A page the tab was moved to stays by its name where the lists moved it.
    choice = 6; // 银行
    strip.OnMouseDown(POINT{strip.Tab(1)->arrowRect.left + 2, 12});
    ASSERT_EQ(strip.Tab(1)->GetCurrentPageName(), "银行");
    section.groups[1].insert(section.groups[1].begin() + 3, sectorTab("深圳板块"));
    const size_t told = owner.pages.size();
    EXPECT_TRUE(strip.UpdateGroups());
    EXPECT_EQ(strip.Tab(1)->curPageIndex, 6);
    EXPECT_EQ(strip.Tab(1)->GetCurrentPageName(), "银行");
    EXPECT_EQ(owner.pages.size(), told); // the same page: the owner has nothing to switch
}

TEST_F(TabStripTest, ACaptionWiderThanItsTabIsCutOnACharacterBoundary)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HFONT font = DrawTool::GetFont(5, false);
    if (font != nullptr)
        SelectObject(dc, font);
    const std::string caption = "上海证券交易所科创板股票";
    for (int width : {40, 53, 61, 70, 85}) {
        const std::string cut = CDrawQuoteTabCtrlEx::FitCaption(dc, caption, width);
        ASSERT_GE(cut.size(), 2u);
        EXPECT_EQ(cut.substr(cut.size() - 2), "..");
        const std::string kept = cut.substr(0, cut.size() - 2);
        EXPECT_EQ(kept.size() % 2, 0u) << width; // whole double-byte characters only
        EXPECT_EQ(caption.compare(0, kept.size(), kept), 0);
    }
    EXPECT_EQ(CDrawQuoteTabCtrlEx::FitCaption(dc, "A股", 400), "A股");
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// ---- the tabbed report ----

class PagedColumnsForTabs : public TestColumns {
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
    std::string GetFinanceGroupName() override { return "财务"; }
};

std::string g_settingKey;
bool runSetting(const std::string& key, const std::string&, HWND, std::string& chosen)
{
    g_settingKey = key;
    chosen = "财务";
    return true;
}

class TabbedReportTest : public TabStripTest {
protected:
    void SetUp() override
    {
        TabStripTest::SetUp();
        quoteboard::Handles().columns = &paged;
        quoteboard::Handles().reportTabs = &section;
        paged.pages["default"] = {{"行情", {1, 60, 3, 60, 4, 80, 9, 64, 25, 60}}, {"财务", {1, 60, 4, 80, 40001, 70}},
                                  {"自选行情", {1, 60, 4, 80}}};
        paged.pages["bond"] = {{"债券", {1, 60, 3, 60, 4, 80, 21001, 60}}};
        addSector("999006", 8);
        section.groups.push_back({TestReportTabs::item("上证A股", "", sector("999006")),
                                  TestReportTabs::item("上证债券", "", market("999029"), 0x8300, "bond")});
        section.groups.push_back({TestReportTabs::item("我的自选", "我的自选", {}, 0x8200)});
        watchLists.groups = {{"我的自选", {stock("600001"), stock("600002")}}};
        g_settingKey.clear();
        CDrawQuoteReportSTARMarketEx::SetColumnSettingRunner(&runSetting);
    }
    void TearDown() override
    {
        report.reset();
        CDrawQuoteReportSTARMarketEx::SetColumnSettingRunner(&quoteboard::RunColumnSetting);
        TabStripTest::TearDown();
    }
    CDrawQuoteReportSTARMarketEx& make(int noTabLeft = 0)
    {
        report = std::make_unique<CDrawQuoteReportSTARMarketEx>();
        report->SetRegionNode(&region);
        CDrawBaseParam param;
        param.SetInt("noTabLeft", noTabLeft);
        param.SetInt("defaultSort", 25);
        param.SetInt("defaultSortType", 1);
        report->Create(&param);
        report->SetRect(RECT{0, 0, 640, 320});
        return *report;
    }
    std::vector<std::string> leftTabs(CDrawQuoteReportSTARMarketEx& r)
    {
        std::vector<std::string> out;
        for (int i = 0; i < r.PageTabs()->GetSize(); ++i)
            out.push_back(r.PageTabs()->GetAt(i)->GetCaption());
        return out;
    }
    PagedColumnsForTabs paged;
    TestRegion region;
    std::unique_ptr<CDrawQuoteReportSTARMarketEx> report;
};

TEST_F(TabbedReportTest, TheFirstPageOfTheStripIsShownWithItsColumnPagesOnTheLeft)
{
    CDrawQuoteReportSTARMarketEx& r = make();
    EXPECT_EQ(r.GetMarketInfo().name, "上证A股");
    EXPECT_EQ(r.GetReportCode(), sector("999006"));
    EXPECT_EQ(r.GetCurPage(), "行情");
    ASSERT_NE(r.PageTabs(), nullptr);
    EXPECT_EQ(leftTabs(r), (std::vector<std::string>{"行情", "财务", "设置"}));
    // The table lies right of the left tabs and above the strip.
    const RECT table = r.GetTableRect();
    EXPECT_GE(table.left, r.PageTabs()->GetRect().right - 1);
    EXPECT_LE(table.bottom, 320 - CDrawQuoteTabCtrlEx::BackgroundHeight());
    EXPECT_EQ(r.Strip()->GetStripRect().top, 320 - CDrawQuoteTabCtrlEx::BackgroundHeight());
    // A page of another column group shows that group's first page and its tabs.
    r.Strip()->SelectByCode(market("999029"), true);
    EXPECT_EQ(r.GetCurPage(), "债券");
    EXPECT_EQ(leftTabs(r), (std::vector<std::string>{"债券", "设置"}));
    // The watch-list page: rows from the group.
    EXPECT_TRUE(r.Strip()->SelectByBlockName("我的自选"));
    EXPECT_EQ(r.GetRowList(), (std::vector<common::CodeID>{stock("600001"), stock("600002")}));
    EXPECT_EQ(r.GetCurPage(), "行情");
}

TEST_F(TabbedReportTest, TheSettingTabOpensTheColumnSettingAndNoTabLeftHasNone)
{
    CDrawQuoteReportSTARMarketEx& r = make();
    r.OnTabChanged(r.PageTabs()->GetAt(2), nullptr);
    EXPECT_EQ(g_settingKey, "default");
    EXPECT_EQ(r.GetCurPage(), "财务");
    r.OnTabChanged(r.PageTabs()->GetAt(0), nullptr);
    EXPECT_EQ(r.GetCurPage(), "行情");
    // The header page menu lists the stored pages, then the setting item.
    HMENU menu = r.BuildHeaderMenu();
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 0), 4819u);
    EXPECT_EQ(GetMenuItemID(menu, 4), 4803u);
    DestroyMenu(menu);
    r.RunHeaderCommand(4820);
    EXPECT_EQ(r.GetCurPage(), "财务");

    CDrawQuoteReportSTARMarketEx& flat = make(1);
    EXPECT_EQ(flat.PageTabs(), nullptr);
    EXPECT_EQ(flat.GetTableRect().left, 0);
    // Lower than the strip band: the strip takes it all, the table nothing.
    flat.SetRect(RECT{0, 0, 640, 10});
    EXPECT_EQ(flat.Strip()->GetStripRect().bottom, 10);
    EXPECT_EQ(flat.GetTableRect().right - flat.GetTableRect().left, 0);
}

TEST_F(TabbedReportTest, NoticesSelectPagesAndSort)
{
    CDrawQuoteReportSTARMarketEx& r = make();
    CDrawBaseParam none;
    none.SetString("market_array", "");
    r.OnLayoutNotify(1003, &none);
    EXPECT_EQ(r.GetMarketInfo().name, "上证A股");
    CDrawBaseParam markets;
    markets.SetString("market_array", CodeIdToString(market("999029")) + ",x");
    markets.SetInt("sort_col_id", 9);
    r.OnLayoutNotify(1003, &markets);
    EXPECT_EQ(r.GetMarketInfo().name, "上证债券");
    EXPECT_EQ(r.GetWantedRequest().sortField, r.GetSortTypeByColumn(9)); // sorted before the switch
    CDrawBaseParam block;
    block.SetString("block_name", "我的自选");
    r.OnLayoutNotify(1002, &block);
    EXPECT_EQ(r.GetMarketInfo().name, "我的自选");
    // 4114: an index id selects the page of its index code (none here: nothing changes).
    EXPECT_EQ(r.OnDiagramMsg(4114, 135), 1);
    EXPECT_EQ(r.GetMarketInfo().name, "我的自选");
    int flag = 1;
    std::vector<common::CodeID> codes;
    EXPECT_EQ(CDrawQuoteReportSTARMarketEx::IndexCodeById(158, flag, codes), 1);
    EXPECT_EQ(codes[0], market("999012"));
    EXPECT_EQ(CDrawQuoteReportSTARMarketEx::IndexCodeById(5, flag, codes), -1);
    EXPECT_EQ(flag, 0);
}

// The wizard's rise lists ("Ａ股涨幅" 133, "上Ａ涨幅" 135) show their market ranked by rise,
// highest first, whatever order the table had; a quote list ("上Ａ报价" 113) selects its market
// and keeps the order.
TEST_F(TabbedReportTest, ARiseListCommandShowsItsMarketRankedByRise)
{
    section.groups.push_back({TestReportTabs::item("沪深A股", "", market("999001")),
                              TestReportTabs::item("上证Ａ股", "", market("999006"))});
    CDrawQuoteReportSTARMarketEx& r = make();
    const int rise = r.GetSortTypeByColumn(25), price = r.GetSortTypeByColumn(9);
    ASSERT_NE(rise, price);
    const struct {
        LPARAM command;
        const char* page;
        bool ranked;
    } cases[] = {{133, "沪深A股", true}, {135, "上证Ａ股", true}, {113, "上证Ａ股", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(r.SortByColumn(9, 0, true)); // the user's own order: by price, rising
        EXPECT_EQ(r.OnDiagramMsg(4114, c.command), 1) << c.command;
        EXPECT_EQ(r.GetMarketInfo().name, c.page) << c.command;
        EXPECT_EQ(r.GetWantedRequest().sortField, c.ranked ? rise : price) << c.command;
        EXPECT_EQ(r.GetWantedRequest().sortDirection, c.ranked ? 1 : 0) << c.command;
    }
}

// The UI thread lays the report out while the table task writes a page on the pool (the page's
// new rows are sized from the rectangle the layout sets); the page lands whole.
TEST_F(TabbedReportTest, ALayoutWhileTheTableTaskWritesAPage)
{
    CDrawQuoteReportSTARMarketEx& r = make();
    r.GetRequestData(nullptr, nullptr, 0);
    const int id = r.GetWantedRequest().requestId;
    ASSERT_GT(id, 0);
    const std::vector<common::CodeID> members = {stock("600000"), stock("600001"), stock("600002")};
    const int before = r.WrittenPages();
    std::thread feed([&] { r.onQuoteRTableQuoteEx(id, common::Result::ok(), page(members)); });
    for (int i = 0; i < 200; ++i)
        r.SetRect(RECT{0, 0, 640 + i % 5, 320});
    feed.join();
    ASSERT_TRUE(r.WaitForWrittenPages(before + 1, 5000));
    common::CodeID first;
    ASSERT_TRUE(r.GetRowCodeID(1, first));
    EXPECT_EQ(first, members.front());
}

// The report tab section's system sector group as it is built from the sector manager: per
// category a heading, then the sectors listed whose code property names them; its default page
// is its second one.
class SectorTabs : public IMxReportTab {
public:
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    int GetDefaultTabGroups(TabGroupTable& out, std::vector<unsigned>& selections) override
    {
        m_builds.emplace_back();
        std::vector<std::vector<TabItem>>& build = m_builds.back();
        build.push_back({TestReportTabs::item("上证A股", "", sector("999006")),
                         TestReportTabs::item("上证债券", "", market("999029"), 0x8300, "bond")});
        build.emplace_back();
        for (const auto& [category, name] : {std::pair{101001, "地域板块"}, {101002, "概念板块"}, {101003, "行业板块"}}) {
            std::vector<common::CodeID> sectors;
            if (!quoteboard::Sectors()->getBlockList(category, sectors).success)
                sectors.clear();
            TabItem heading;
            std::snprintf(heading.name, sizeof heading.name, "%s", name);
            heading.childCount = int(sectors.size());
            build.back().push_back(heading);
            for (const common::CodeID& code : sectors) {
                common::PtrCodeProperty property;
                if (quoteboard::Properties()->getCodeProperty(code, property).success && property)
                    build.back().push_back(
                        TestReportTabs::item(property->shortName, property->shortName, code, 0x8200));
            }
        }
        for (auto& group : build) {
            m_tables.emplace_back();
            for (TabItem& item : group)
                m_tables.back().push_back(&item);
            out.push_back(&m_tables.back());
        }
        selections.insert(selections.end(), {0, 1});
        return int(out.size());
    }
    int GetUserTabGroups(TabGroupTable& out, std::vector<unsigned>&) override { return int(out.size()); }

private:
    std::list<std::vector<std::vector<TabItem>>> m_builds;
    std::list<TabGroup> m_tables;
};

TEST_F(TabbedReportTest, TheSectorTabOfAFirstStartReadsAsOnALaterStartOnceTheListsCome)
{
    SectorTabs tabs;
    quoteboard::Handles().reportTabs = &tabs;
    // A first start: the strip is built before the sector lists are downloaded.
    CDrawQuoteReportSTARMarketEx& first = make();
    ASSERT_EQ(first.Strip()->TabCount(), 2);
    ASSERT_EQ(first.Strip()->Tab(1)->GetCurrentPageName(), "概念板块"); // the next heading
    first.Strip()->SelectByCode(market("999029"), true);
    ASSERT_EQ(first.GetMarketInfo().name, "上证债券");

    // The lists come; the manager tells its listeners, the report's next paint shows them.
    stores.addSector(sector("880101"), "北京板块", {stock("600000")});
    stores.addSector(sector("880102"), "上海板块", {stock("600001")});
    stores.addSector(sector("880201"), "人工智能", {stock("600000")});
    stores.addSector(sector("880301"), "银行", {stock("600001")});
    stores.lists = {{101001, {sector("880101"), sector("880102")}},
                    {101002, {sector("880201")}},
                    {101003, {sector("880301")}}};
    // The report's strip and the tables' one relay (their rows' industries) listen.
    EXPECT_EQ(stores.sectorListeners.size(), 2u);
    stores.tellSectorListeners();
    auto paint = [&](CDrawQuoteReportSTARMarketEx& r) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 640, 320);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_TRUE(r.Draw(dc));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    };
    paint(first);
    const std::string shown = first.Strip()->Tab(1)->GetCurrentPageName();
    EXPECT_EQ(first.Strip()->Tab(1)->pageCount, 7);
    // The page the user is on stays, and so does the table.
    EXPECT_EQ(first.Strip()->CurrentTab(), 0);
    EXPECT_EQ(first.Strip()->Tab(0)->GetCurrentPageName(), "上证债券");
    EXPECT_EQ(first.GetMarketInfo().name, "上证债券");

    // A later start: the lists were there before the strip.
    std::unique_ptr<CDrawQuoteReportSTARMarketEx> keep = std::move(report);
    CDrawQuoteReportSTARMarketEx& later = make();
    EXPECT_EQ(later.Strip()->Tab(1)->GetCurrentPageName(), "北京板块");
    EXPECT_EQ(shown, later.Strip()->Tab(1)->GetCurrentPageName());
    // Each report listens while it lives (and the relay while a table lives).
    EXPECT_EQ(stores.sectorListeners.size(), 3u);
    keep.reset();
    EXPECT_EQ(stores.sectorListeners.size(), 2u);
    report.reset();
    EXPECT_TRUE(stores.sectorListeners.empty());
    quoteboard::Handles().reportTabs = nullptr;
}

TEST_F(TabbedReportTest, GoldenReportWithStripAndLeftTabs)
{
    CDrawQuoteReportSTARMarketEx& r = make();
    expectGolden("tabbed_report", 640, 320, [&](HDC dc) { ASSERT_TRUE(r.Draw(dc)); });
}

TEST_F(TabbedReportTest, OverlayShowsTheHoveredTabsPageAndPrintOutlinesTheStrip)
{
    colours.set(171, RGB(230, 230, 230)); // the text of explanation tips
    CDrawQuoteReportSTARMarketEx& r = make();
    const POINT onFirstTab{30, 320 - CDrawQuoteTabCtrlEx::BackgroundHeight() / 2};
    // The strip's tip follows the current page of the tab.
    r.Strip()->SelectByCode(market("999029"), true);
    r.MouseMove(0, onFirstTab, nullptr);
    EXPECT_EQ(r.Strip()->Tip().CurrentItem(), 0);
    r.Strip()->Tip().UpdateTip(onFirstTab);
    ASSERT_TRUE(r.Strip()->Tip().Visible());
    expectGolden("tabbed_report_tip", 640, 320, [&](HDC dc) {
        ASSERT_TRUE(r.Draw(dc));
        ASSERT_TRUE(r.DrawOverlay(dc));
    });
    // Away from the strip the tip goes and the table takes the move.
    r.MouseMove(0, POINT{300, 100}, nullptr);
    EXPECT_EQ(r.Strip()->Tip().CurrentItem(), -1);
    r.Strip()->SelectByBlockName("我的自选");
    expectGolden("tabbed_report_print", 640, 320, [&](HDC dc) {
        RECT all{0, 0, 640, 320};
        HBRUSH paper = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, paper);
        DeleteObject(paper);
        ASSERT_TRUE(r.DrawPrint(dc));
    });
}

} // namespace

namespace {

class TestChangeItem : public IChangeTabItemInfo {
public:
    int type = 0;
    std::string value, id;
    std::vector<common::CodeID> codes;
    int GetType() override { return type; }
    const char* GetValue() override { return value.c_str(); }
    const char* GetId() override { return id.c_str(); }
    const common::CodeID* GetCodes() override { return codes.empty() ? nullptr : codes.data(); }
    common::CodeID GetCode(unsigned index) override { return index < codes.size() ? codes[index] : common::CodeID(); }
    int GetCodeCount() override { return int(codes.size()); }
};

class TestReportConfig : public IQuoteReportConfig {
public:
    std::vector<TestChangeItem> items;
    int GetCount() override { return int(items.size()); }
    IChangeTabItemInfo* GetItem(int index) override
    {
        return index >= 0 && index < GetCount() ? &items[size_t(index)] : nullptr;
    }
};

TEST_F(TabbedReportTest, ToolCommandsSwitchTabsByTheConfiguredItemsAndSort)
{
    TestReportConfig config;
    TestChangeItem bond;
    bond.id = "bond";
    bond.codes = {market("999029")};
    TestChangeItem self;
    self.id = "mine";
    self.type = 1;
    self.value = "我的自选";
    config.items = {bond, self};
    quoteboard::Handles().reportConfig = &config;
    TestQuoteSys system;
    quoteboard::Handles().system = &system;
    CDrawQuoteReportSTARMarketEx& r = make();
    CDrawBaseParam command;
    command.SetString("id", "BOND"); // ids compare without case
    r.OnLayoutNotify(1013, &command);
    EXPECT_EQ(r.GetMarketInfo().name, "上证债券");
    EXPECT_EQ(r.GetWantedRequest().sortField, r.GetSortTypeByColumn(25));
    command.SetString("id", "mine");
    r.OnLayoutNotify(1013, &command);
    EXPECT_EQ(r.GetMarketInfo().name, "我的自选");
    command.SetString("id", "unknown");
    r.OnLayoutNotify(1013, &command);
    EXPECT_EQ(r.GetMarketInfo().name, "我的自选");
    // In report style 1 a page change also un-zooms the report's region.
    EXPECT_TRUE(region.zooms.empty());
    system.quoteReportStyle = 1;
    command.SetString("id", "bond");
    r.OnLayoutNotify(1013, &command);
    EXPECT_EQ(region.zooms, std::vector<int>{0});
    quoteboard::Handles().system = nullptr;
    quoteboard::Handles().reportConfig = nullptr;
}

} // namespace
