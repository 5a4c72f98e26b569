// The self-selected report: one object for the diagram name and the service, column pages,
// the finance page toggle, code marks, group commands, keys, the context menu and the group
// notices.
#include "BlockDialogs.h"
#include "DrawQuoteReportSelfBlock.h"
#include "GoldenSupport.h"
#include "QuoteboardTestSupport.h"
#include "RecordingMainWnd.h"
#include "TestQuoteSys.h"
#include "host/IToolBar.h"
#include "config/IGraphCfg.h"
#include "export/TableText.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace selfblocktest {

namespace {

using namespace qbtest;

// Column pages stored by key and name, with a finance page name.
class PagedColumns : public TestColumns {
public:
    std::map<std::string, std::vector<std::pair<std::string, std::vector<unsigned>>>> pages;
    std::map<int, TableColProperty> own; // records that replace the shared ones
    std::vector<std::string> stored;

    TableColProperty* GetColumnProperty(int id) override
    {
        auto found = own.find(id);
        return found != own.end() ? &found->second : TestColumns::GetColumnProperty(id);
    }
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
    void SetDispColumns(const std::string& key, const std::string& name, const std::vector<unsigned>* pairs) override
    {
        stored.push_back(key + "/" + name);
        for (auto& [page, held] : pages[key])
            if (page == name)
                held = *pairs;
    }
    std::string GetFinanceGroupName() override { return "财务"; }
};

class ScaledFonts : public chartbase_test::TestFontSection {
public:
    double scale = 1.0;
    double GetScaleFactor() override { return scale; }
};

// The report with the modifier keys under the test's control.
class KeyedReport : public CDrawQuoteReportSelfBlock {
public:
    bool ctrl = false;
    bool alt = false;
    bool IsCtrlPressed() override { return ctrl; }
    bool IsShiftPressed() override { return false; }

    std::vector<SampleRecord>& samples() { return m_zsbxItems; }

protected:
    bool IsAltPressed() override { return alt; }
};

std::string g_editorInitial;
std::string g_editorAnswer;
std::string editMark(const std::string& initial, POINT)
{
    g_editorInitial = initial;
    return g_editorAnswer;
}

class SelfBlockTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        quoteboard::Handles().columns = &paged;
        quoteboard::Handles().tools = &tools;
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        for (int i = 0; i < 6; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%06d", 600100 + i);
            codes.push_back(stock(code));
            stores.add(codes.back(), "自选" + std::to_string(i));
        }
        watchLists.groups = {{"我的自选", {codes[0], codes[1], codes[2], codes[3]}}, {"第二组", {codes[4], codes[5]}}};
        paged.pages["default"] = {{"行情", {1, 60, 3, 60, 4, 80, 9, 64, 25, 60}}, {"财务", {1, 60, 4, 80, 40001, 70}}, {"空页", {}}};
        g_editorInitial.clear();
        g_editorAnswer.clear();
        CDrawQuoteReportSelfBlock::SetMarkTextEditor(&editMark);
    }
    void TearDown() override
    {
        report.reset();
        CDrawQuoteReportSelfBlock::SetMarkTextEditor(&quoteboard::EditMarkTextWithDialog);
        CDrawQuoteReportSelfBlock::DestroyInstance();
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        QuoteboardFixture::TearDown();
    }
    KeyedReport& make(CDrawBaseParam* param = nullptr)
    {
        report = std::make_unique<KeyedReport>();
        report->SetRegionNode(&region);
        CDrawBaseParam empty;
        report->Create(param != nullptr ? param : &empty);
        report->SetRect(RECT{0, 0, 600, 300});
        report->GetRequestData(nullptr, nullptr, 0);
        return *report;
    }
    std::vector<int> columnIds(CDrawTableBase& table)
    {
        std::vector<int> ids;
        for (int c = 0; c < table.GetColCount(); ++c)
            ids.push_back(table.GetColInfo(c)->nID);
        return ids;
    }
    void select(KeyedReport& r, std::initializer_list<int> rows)
    {
        r.RemoveAllActiveRow();
        for (int row : rows)
            r.SetActiveRow(row);
    }

    PagedColumns paged;
    TestSundry tools;
    RecordingMainWnd main;
    TestRegion region;
    std::vector<common::CodeID> codes;
    std::unique_ptr<KeyedReport> report;
};

TEST_F(SelfBlockTest, OneObjectForTheDiagramNameTheServiceAndTheInstance)
{
    void* first = quoteboard::DiagramInstance("DiagramQuoteReportSelfBlock");
    void* second = quoteboard::DiagramInstance("diagramquotereportselfblock");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    auto* report = static_cast<CDrawQuoteReportSelfBlock*>(static_cast<CDrawBase*>(first));
    EXPECT_EQ(static_cast<IDrawQuoteReportSelfBlock*>(report), IDrawQuoteReportSelfBlock::instance());
    EXPECT_EQ(quoteboard::ServiceObject("IDrawQuoteReportSelfBlock"), IDrawQuoteReportSelfBlock::instance());
    EXPECT_EQ(quoteboard::ServiceObject("idrawquotereportselfblock"), nullptr);
    // The holder releases the page's element: the report stays, detached and unsubscribed.
    report->SetRegionNode(&region);
    CDrawBaseParam param;
    report->Create(&param);
    report->SetRect(RECT{0, 0, 600, 300});
    report->GetRequestData(nullptr, nullptr, 0);
    static_cast<IDrawBase*>(report)->Release();
    EXPECT_EQ(report->GetRegionNode(), nullptr);
    EXPECT_FALSE(report->HasTask());
    EXPECT_EQ(quoteboard::DiagramInstance("DiagramQuoteReportSelfBlock"), first);
    EXPECT_EQ(report->ShowBlock("财务"), 1); // still a working object
    EXPECT_EQ(report->GetCurPage(), "财务");
}

TEST_F(SelfBlockTest, ColumnPagesLoadStoreAndFallBackToTheDefaultColumns)
{
    KeyedReport& r = make();
    EXPECT_EQ(r.GetCurPage(), "行情"); // the first stored page
    EXPECT_EQ(columnIds(r), (std::vector<int>{1, 3, 4, 9, 25}));
    EXPECT_EQ(r.GetFixColCount(), 3);
    EXPECT_EQ(r.GetColInfo(3)->nWidth, 64);
    EXPECT_EQ(r.GetRowCount(), 5); // the header and the group's four securities
    r.ShowBlock("空页");
    EXPECT_EQ(columnIds(r), (std::vector<int>{1, 3, 4, 9, 25, 10, 17, 5, 6, 7, 8, 14, 15, 23, 11, 24, 10033, 26,
                                              30, 31}));
    EXPECT_EQ(r.GetCurPage(), "");
    // A page that is not stored changes nothing.
    const auto before = columnIds(r);
    EXPECT_EQ(r.LoadPageColumns(&r.GetMarketInfo(), "无此页"), 0);
    EXPECT_EQ(columnIds(r), before);
    // An empty name shows the current page again (the report's own key), else the first.
    r.ShowBlock("财务");
    r.ShowBlock("");
    EXPECT_EQ(r.GetCurPage(), "财务");
    // A resized column is stored for the page.
    r.ReSize(1, 10);
    EXPECT_TRUE(r.ColumnsChanged());
    r.SaveColumnPage();
    ASSERT_EQ(paged.stored, (std::vector<std::string>{"default/财务"}));
    EXPECT_EQ(paged.pages["default"][1].second.size(), 6u);
    EXPECT_FALSE(r.ColumnsChanged());
}

TEST_F(SelfBlockTest, FontScaleWidthsAndTheFixedEmptyCaptionOfColumn33)
{
    TableColProperty wide;
    std::snprintf(wide.name, sizeof wide.name, "%s", "现价");
    wide.id = 9;
    wide.width = 64;
    paged.own[9] = wide;
    TableColProperty depositary;
    std::snprintf(depositary.name, sizeof depositary.name, "%s", "存托标记");
    depositary.id = 33;
    depositary.width = 30;
    paged.own[33] = depositary;
    ScaledFonts scaled;
    for (const auto& [scale, width] : std::vector<std::pair<double, int>>{{1.5, 81}, {2.0, 88}, {1.0, 64}}) {
        scaled.scale = scale;
        CDrawBaseParam param;
        param.SetInt("enableFontScale", 1);
        quoteboard::Handles().font = &scaled;
        KeyedReport& r = make(&param);
        r.LoadPageColumns(&r.GetMarketInfo(), "行情");
        EXPECT_EQ(r.GetColInfo(r.ColumnPosition(9))->nWidth, width) << scale;
        EXPECT_EQ(r.InsertColumnById(33, 0), 1);
        EXPECT_EQ(r.InsertColumnById(33, 0), 0); // already shown
        std::string caption;
        r.GetCellText(r.GetRowCount() * r.ColumnPosition(33), 0, caption);
        EXPECT_EQ(caption, "");
        EXPECT_EQ(r.GetFixColCount(), 4);
        quoteboard::Handles().font = nullptr;
    }
}

TEST_F(SelfBlockTest, TabTogglesTheFinancePage)
{
    KeyedReport& r = make();
    r.OnKey(VK_TAB, 1, 0);
    EXPECT_EQ(r.GetCurPage(), "财务");
    EXPECT_EQ(columnIds(r), (std::vector<int>{1, 4, 40001}));
    r.OnKey(VK_TAB, 1, 0);
    EXPECT_EQ(r.GetCurPage(), "行情");
    // Without a stored finance page the key does nothing.
    paged.pages["default"].erase(paged.pages["default"].begin() + 1);
    r.OnKey(VK_TAB, 1, 0);
    EXPECT_EQ(r.GetCurPage(), "行情");
}

// End and Home move the scroll bar with the rows, as the page keys do: a bar left where it
// was took the rows back there at the next layout (a page that changed the table's row count),
// so End on a market list showed its top again.
TEST_F(SelfBlockTest, EndAndHomeMoveTheScrollBarWithTheRows)
{
    std::vector<common::CodeID> many;
    for (int i = 0; i < 40; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%06d", 600300 + i);
        many.push_back(stock(code));
        stores.add(many.back(), "长" + std::to_string(i));
    }
    watchLists.groups = {{"我的自选", many}};
    KeyedReport& r = make();
    const int end = r.GetScrollRange(1);
    ASSERT_GT(end, 0);
    ASSERT_NE(r.GetVerScroll(), nullptr);
    r.OnKey(VK_END, 1, 0);
    EXPECT_EQ(r.GetMove().y, end);
    EXPECT_EQ(r.GetLastActiveRow(), r.GetRowCount() - 1);
    r.CalCulateSize();
    EXPECT_EQ(r.GetMove().y, end) << "the layout kept the end in view";
    r.OnKey(VK_HOME, 1, 0);
    EXPECT_EQ(r.GetMove().y, 0);
    EXPECT_EQ(r.GetLastActiveRow(), r.GetFixRowCount());
    r.CalCulateSize();
    EXPECT_EQ(r.GetMove().y, 0) << "the layout kept the top in view";
}

TEST_F(SelfBlockTest, MarksByCtrlDigitsCtrlDeleteAndCtrlS)
{
    KeyedReport& r = make();
    select(r, {1, 3});
    r.ctrl = true;
    r.OnKey('0', 1, 0);
    const std::string first = CodeIdToString(codes[0]);
    ASSERT_TRUE(marks.marks.count(first));
    EXPECT_EQ(marks.marks[first].type, 10);
    EXPECT_EQ(marks.marks[CodeIdToString(codes[2])].type, 10);
    const int name = r.GetRowCount() * r.ColumnPosition(4);
    EXPECT_EQ(r.GetItemExtent(name + 1, 0), 10);
    r.OnKey('7', 1, 0);
    EXPECT_EQ(marks.marks[first].type, 7);
    r.OnKey(VK_DELETE, 1, 0);
    EXPECT_TRUE(marks.marks.empty());
    EXPECT_EQ(r.GetItemExtent(name + 1, 0), 0);
    // Ctrl+S: the text of the last security is offered; the answer marks every selected one.
    g_editorAnswer = "关注";
    r.OnKey('S', 1, 0);
    EXPECT_EQ(marks.marks[first].type, -1);
    EXPECT_EQ(marks.marks[first].text, "关注");
    EXPECT_EQ(r.GetCellType(name + 3) & 0x100, 0x100u);
    EXPECT_EQ(r.GetTipText(name + 3, 0), "关注");
    g_editorAnswer.clear();
    r.OnKey('S', 1, 0);
    EXPECT_EQ(g_editorInitial, "关注");
    EXPECT_TRUE(marks.marks.empty());
    EXPECT_EQ(r.GetCellType(name + 3) & 0x100, 0u);
    // The key is cut at 64 characters.
    common::CodeID longCode(0, 0, std::string(80, '6'));
    r.SetCodeMark(4809, longCode);
    ASSERT_EQ(marks.marks.size(), 1u);
    EXPECT_EQ(marks.marks.begin()->first.size(), 64u);
}

TEST_F(SelfBlockTest, DeleteAltZAndF6)
{
    KeyedReport& r = make();
    select(r, {2, 4});
    r.OnKey(VK_DELETE, 1, 0);
    EXPECT_EQ(*watchLists.find("我的自选"), (std::vector<common::CodeID>{codes[0], codes[2]}));
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].msgId, 10011);
    EXPECT_EQ(r.GetRowCount(), 3);
    select(r, {1, 2});
    r.alt = true;
    r.OnKey('Z', 1, 0);
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"add:2"}));
    // A row highlighted by the table itself, as the page's select-code notice does: Alt+Z
    // still adds it (the menu's add did nothing in the running client).
    r.RemoveAllActiveRow();
    r.CDrawTableBase::SetActiveRow(1);
    r.OnKey('Z', 1, 0);
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"add:2", "add:1"}));
    r.alt = false;
    r.OnKey(VK_F6, 1, 1); // flags 1: nothing
    EXPECT_EQ(main.sent.size(), 1u);
    r.OnKey(VK_F6, 1, 0);
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[1].msgId, 10003);
    EXPECT_EQ(main.sent[1].record.GetParamText("diagram_layout_name"), "Self");
    EXPECT_EQ(main.sent[1].record.GetParamText("block_name"), "自选股");
    EXPECT_EQ(main.sent[1].post, 1);
    // A group that no longer exists: Delete goes to the base table.
    watchLists.groups.clear();
    select(r, {1});
    r.OnKey(VK_DELETE, 1, 0);
    EXPECT_EQ(main.sent.size(), 2u);
}

TEST_F(SelfBlockTest, TheContextMenuGreysWhatSeveralRowsOrNoMarkCannotDo)
{
    KeyedReport& r = make();
    struct Item {
        UINT id;
        std::string text;
        bool grey;
    };
    auto items = [](HMENU menu) {
        std::vector<Item> out;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            out.push_back({GetMenuItemID(menu, i), text, (state & MF_GRAYED) != 0});
        }
        return out;
    };
    select(r, {1, 2});
    HMENU menu = r.BuildContextMenu(true);
    auto shown = items(menu);
    std::map<UINT, bool> grey;
    for (const Item& item : shown)
        grey[item.id] = item.grey;
    EXPECT_TRUE(grey[4843]);
    EXPECT_TRUE(grey[4844]);
    EXPECT_TRUE(grey[4845]);
    EXPECT_TRUE(grey[4863]);
    EXPECT_TRUE(grey[4807]); // no selected security has a mark
    EXPECT_FALSE(grey[4838]);
    EXPECT_FALSE(grey[4850]);
    EXPECT_EQ(grey.count(4860), 1u); // not in "默认分组": add
    // The mark submenu: text, then ten types; the tenth names CTRL+0.
    HMENU marksMenu = GetSubMenu(menu, 5);
    ASSERT_NE(marksMenu, nullptr);
    auto markItems = items(marksMenu);
    ASSERT_EQ(markItems.size(), 11u);
    EXPECT_EQ(markItems[0].id, 4806u);
    EXPECT_EQ(markItems[10].id, 4818u);
    EXPECT_NE(markItems[10].text.find("CTRL+0"), std::string::npos);
    DestroyMenu(menu);
    marks.mark(codes[0], 3);
    select(r, {1});
    menu = r.BuildContextMenu(true);
    for (const Item& item : items(menu))
        if (item.id == 4843 || item.id == 4807) {
            EXPECT_FALSE(item.grey) << item.id;
        }
    DestroyMenu(menu);
    menu = r.BuildContextMenu(false);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(GetMenuItemID(menu, 0), 4850u);
    DestroyMenu(menu);
    // A chosen mark type marks the selection.
    r.RunMenuCommand(4812);
    EXPECT_EQ(marks.marks[CodeIdToString(codes[0])].type, 4);
}

// The submenu 标记当前代码 of a data row: mark type n shows mark n (image n - 1 of the mark
// pictures) as its checked and unchecked picture; 标记文字 has none.
TEST_F(SelfBlockTest, TheMarkTypesOfTheContextMenuShowTheirMarksPicture)
{
    KeyedReport& r = make();
    select(r, {1});
    HMENU menu = r.BuildContextMenu(true);
    HMENU marksMenu = GetSubMenu(menu, 5);
    ASSERT_NE(marksMenu, nullptr);
    ASSERT_EQ(GetMenuItemCount(marksMenu), 11);
    for (int position = 0; position < 11; ++position) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_CHECKMARKS | MIIM_ID;
        ASSERT_TRUE(GetMenuItemInfo(marksMenu, UINT(position), TRUE, &info));
        if (position == 0) {
            EXPECT_EQ(info.hbmpUnchecked, nullptr);
            continue;
        }
        EXPECT_EQ(info.wID, UINT(4808 + position));
        ASSERT_NE(info.hbmpUnchecked, nullptr) << position;
        EXPECT_EQ(info.hbmpChecked, info.hbmpUnchecked) << position;
        // The test language library's mark n - 1 is a square of its own colour.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, info.hbmpUnchecked);
        const int n = position - 1;
        EXPECT_EQ(GetPixel(dc, 8, 8), RGB(40 + n * 20, 200 - n * 15, 60 + n * 17)) << position;
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    DestroyMenu(menu);
    r.FreeMarkPictures();
}

TEST_F(SelfBlockTest, TheExportTakesTheHeaderAndOnlyTheRowsOnScreen)
{
    KeyedReport& r = make();
    int height = 40;
    for (; height < 300; ++height) { // the header and two data rows on screen
        r.SetRect(RECT{0, 0, 600, height});
        if (r.GetShowRowCount() == 3)
            break;
    }
    ASSERT_EQ(r.GetShowRowCount(), 3);
    r.RunMenuCommand(4850);
    const TestExporter& out = tools.exporter;
    EXPECT_EQ(out.head, (std::vector<std::string>{"序", "代码", "名称", "现价", "涨幅"}));
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_EQ(out.rows[0][1], codes[0].code);
    EXPECT_EQ(out.rows[1][1], codes[1].code);
    EXPECT_EQ(out.rows[1][2], "自选1");
    EXPECT_EQ(out.formats, 7);
    EXPECT_EQ(out.name, "Mx");
    EXPECT_EQ(out.rect.bottom, height);
    // Scrolled by one row: the rows then on screen.
    tools.exporter.rows.clear();
    r.IScrollNotify_SetPosition(1, 1, 0);
    r.ExportShownRows();
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_EQ(out.rows[0][1], codes[1].code);
    EXPECT_EQ(out.rows[1][1], codes[2].code);
}

// The watch-alert column holds a button ("+添加盯盘", "编辑盯盘"), not a value: the export leaves
// it out, header and cells, and keeps the code column.
TEST_F(SelfBlockTest, TheExportLeavesOutTheWatchAlertButtons)
{
    paged.pages["default"] = {{"行情", {1, 60, 3, 60, 4, 80, 10039, 108, 9, 64}}};
    KeyedReport& r = make();
    ASSERT_EQ(columnIds(r), (std::vector<int>{1, 3, 4, 10039, 9}));
    std::string button;
    r.GetCellText(r.GetRowCount() * 3 + 1, 0, button);
    ASSERT_FALSE(button.empty()) << "the first row shows its watch-alert button";
    r.RunMenuCommand(4850);
    const TestExporter& out = tools.exporter;
    EXPECT_EQ(out.head, (std::vector<std::string>{"序", "代码", "名称", "现价"}));
    ASSERT_FALSE(out.rows.empty());
    for (const auto& row : out.rows) {
        EXPECT_EQ(row.size(), 4u);
        for (const std::string& cell : row)
            EXPECT_EQ(cell.find("盯盘"), std::string::npos) << cell;
    }
    EXPECT_EQ(out.rows[0][1], codes[0].code);
}

// The shipped quote pages show the depositary mark column (33, its cells "R" or empty) after
// the row number, with no title above it. The exporter ends the head line at the first empty
// head, so the file's head line held "序" alone: the untitled column is headed by its name in
// the column list (a blank when the list has none), and every column after it keeps its title.
TEST_F(SelfBlockTest, TheExportHeadsAnUntitledColumnSoThatTheHeadLineIsWhole)
{
    paged.pages["default"] = {{"行情", {1, 42, 33, 32, 3, 80, 4, 80, 25, 60, 9, 60, 32, 90}}};
    for (const auto& [listed, heading] : std::vector<std::pair<std::string, std::string>>{
             {"存托标记", "存托标记"}, {"", " "}}) {
        TableColProperty mark;
        std::snprintf(mark.name, sizeof mark.name, "%s", listed.c_str());
        mark.id = 33;
        mark.width = 32;
        paged.own[33] = mark;
        KeyedReport& r = make();
        ASSERT_EQ(columnIds(r), (std::vector<int>{1, 33, 3, 4, 25, 9, 32}));
        std::string title;
        r.GetCellText(r.GetRowCount() * 1, 0, title);
        ASSERT_EQ(title, "") << "the mark column shows no title";
        r.RunMenuCommand(4850);
        const TestExporter& out = tools.exporter;
        EXPECT_EQ(out.head, (std::vector<std::string>{"序", heading, "代码", "名称", "涨幅", "现价", "所属行业"}))
            << listed;
        ASSERT_FALSE(out.rows.empty());
        EXPECT_EQ(out.rows[0].size(), out.head.size());
        EXPECT_EQ(out.rows[0][2], codes[0].code);
        // The file's head line, as the exporter writes a CSV.
        const std::string file = tools::delimitedText({}, out.head, {}, tools::Separator::Comma);
        EXPECT_EQ(file, "序," + heading + ",代码,名称,涨幅,现价,所属行业\r\n");
        tools.exporter = TestExporter();
    }
}

TEST_F(SelfBlockTest, GroupSwitchesAndNotices)
{
    CDrawBaseParam sorted; // a sorted report subscribes its page
    sorted.SetInt("defaultSort", 25);
    sorted.SetInt("defaultSortType", 1);
    KeyedReport& r = make(&sorted);
    const size_t subscriptions = routers->idsOf("subscribeRTableQuoteBatch").size();
    r.SetCurBlock("第二组");
    EXPECT_EQ(r.GetSelfGroupName(), "第二组");
    EXPECT_EQ(r.GetRowList(), (std::vector<common::CodeID>{codes[4], codes[5]}));
    EXPECT_STREQ(r.GetMarketInfo().blockName, "第二组");
    // The same group again asks for its rows again.
    const size_t afterSwitch = routers->idsOf("subscribeRTableQuoteBatch").size();
    EXPECT_GT(afterSwitch, subscriptions);
    r.SetCurBlock("第二组");
    EXPECT_GT(routers->idsOf("subscribeRTableQuoteBatch").size(), afterSwitch);
    // 1024 from this report is ignored; from another it reloads.
    watchLists.find("第二组")->push_back(codes[0]);
    CDrawBaseParam own;
    own.SetString("message_from", std::to_string(reinterpret_cast<intptr_t>(static_cast<CDrawMiniQuoteReport*>(&r))));
    r.OnLayoutNotify(1024, &own);
    EXPECT_EQ(r.GetRowList().size(), 2u);
    CDrawBaseParam other;
    other.SetString("message_from", "12345");
    r.OnLayoutNotify(1024, &other);
    EXPECT_EQ(r.GetRowList().size(), 3u);
    // Moving to another group goes through the manager's switch.
    std::list<common::CodeID> moved{codes[4]};
    r.MoveToGroup("我的自选", moved);
    EXPECT_EQ(watchLists.switched, (std::vector<std::string>{"第二组>我的自选:1"}));
    EXPECT_TRUE(moved.empty());
}

TEST_F(SelfBlockTest, LocalColumnsAreComputedFromThePropertiesFinanceAndSamples)
{
    for (const auto& [id, name] : std::vector<std::pair<int, const char*>>{
             {16, "每手"}, {20011, "平均价"}, {26001, "a"}, {26003, "b"}, {26005, "c"}, {26013, "d"}}) {
        TableColProperty record;
        std::snprintf(record.name, sizeof record.name, "%s", name);
        record.id = id;
        record.width = 60;
        paged.own[id] = record;
    }
    common::CodeProperty& first = stores.add(codes[0], "自选0");
    first.preClose = 12340;
    first.limitUpPrice = 13570;
    first.limitDownPrice = 11110;
    first.lotSize = 200;
    auto finance = std::make_shared<common::FinanceData>();
    finance->total_shares = 5e8;
    stores.finance[codes[1]] = finance;
    KeyedReport& r = make();
    common::ZSBXItem sample;
    sample.averagePrice = 7.5f;
    r.samples().push_back({codes[0], sample});
    ASSERT_EQ(r.GetRowList()[0], codes[0]);
    ASSERT_EQ(r.GetRowList()[1], codes[1]);
    struct Cell {
        std::string text;
        WORD colour;
        int64_t value;
    };
    auto cell = [&](int id, int row) {
        const int index = r.GetRowCount() * r.ColumnPosition(id) + row;
        Cell out{"", 0, 0};
        r.GetCellText(index, 0, out.text);
        out.colour = r.GetItem(index, 0)->m_wColorID;
        out.value = r.GetItemExtent(index, 0);
        return out;
    };
    r.SetItemExtent(r.GetRowCount() * r.ColumnPosition(9) + 1, 0, 77); // a value local columns leave alone
    char financeText[256] = {};
    CMxCalculate::GetTextByID(40001, finance.get(), financeText);
    struct Case {
        int id, row;
        std::string text;
        WORD colour;
        int64_t value;
    };
    const Case cases[] = {
        {5, 1, " 12.34", 9, 1234000},      {10022, 1, " 13.57", 8, 1357000},  {10023, 1, " 11.11", 10, 1111000},
        {16, 1, "200", 9, 200},           {16, 2, "100", 9, 100},           {26001, 1, " -", 7, 0},
        {26003, 1, " 0.000", 2, 0},        {26005, 1, "", 9, 0},             {26013, 2, " -", 2, 0},
        {20011, 1, " 7.50", 0, 750000},    {20011, 2, "", 0, 0},             {40001, 1, " -", 15, 0},
        {40001, 2, financeText, 15, int64_t(5e8 * 100000)}, {10034, 1, " -", 9, 0},
    };
    std::lock_guard<std::recursive_timed_mutex> table(r.TableMutex());
    for (const Case& c : cases) {
        r.EnsureColumn(c.id);
        ASSERT_GE(r.ColumnPosition(c.id), 0) << c.id;
        const Cell got = cell(c.id, c.row);
        EXPECT_EQ(got.text, c.text) << c.id << " row " << c.row;
        if (c.colour != 0) {
            EXPECT_EQ(got.colour, c.colour) << c.id;
        }
        EXPECT_EQ(got.value, c.value) << c.id << " row " << c.row;
    }
    // The quote columns only lose their quick-order flag.
    r.SetItemType(r.GetRowCount() * r.ColumnPosition(9) + 1, 0, 0x8, 0);
    r.FillLocalColumn(9);
    EXPECT_EQ(r.GetItemType(r.GetRowCount() * r.ColumnPosition(9) + 1, 0) & 0x8, 0u);
    EXPECT_EQ(cell(9, 1).value, 77);
}

TEST_F(SelfBlockTest, TheQuickOrderSwitchClearsItsMarksAndTheReportStyleGatesTheChartNotice)
{
    TestQuoteSys system;
    system.sellBuyQuickly = 1;
    quoteboard::Handles().system = &system;
    KeyedReport& r = make();
    EXPECT_TRUE(r.QuickOrderSupport());
    const int price = r.GetRowCount() * r.ColumnPosition(9) + 2;
    r.SetItemType(price, 0, 0x8, 0);
    // Another setting changed: the switch and the marks stay.
    CDrawBaseParam none;
    r.OnLayoutNotify(1015, &none);
    EXPECT_TRUE(r.QuickOrderSupport());
    EXPECT_EQ(r.GetItemType(price, 0) & 0x8, 0x8u);
    system.sellBuyQuickly = 0;
    r.OnLayoutNotify(1015, &none);
    EXPECT_FALSE(r.QuickOrderSupport());
    EXPECT_EQ(r.GetItemType(price, 0) & 0x8, 0u);

    // The chart notice of a security: sent for an existing group; for a group that is gone only
    // while the report style is not 1.
    const size_t before = region.layer.size();
    r.NotifyLayerCode(codes[0]);
    ASSERT_EQ(region.layer.size(), before + 1);
    EXPECT_EQ(region.layer.back().message, 1020u);
    EXPECT_EQ(region.layer.back().values["from_type"], "1");
    r.SetCurBlock("已删除");
    const size_t gone = region.layer.size();
    system.quoteReportStyle = 1;
    r.NotifyLayerCode(codes[0]);
    EXPECT_EQ(region.layer.size(), gone);
    system.quoteReportStyle = 0;
    r.NotifyLayerCode(codes[0]);
    EXPECT_EQ(region.layer.size(), gone + 1);
    quoteboard::Handles().system = nullptr;
}

class TestGraph : public IMxGraph {
public:
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    int GetHighlight(int* times, int* span) override
    {
        *times = 3;
        *span = 120;
        return 1;
    }
    std::string GetDoubleClickLayout() override { return "SelfDoubleClick"; }
};

class TestToolBar : public IToolBar {
public:
    std::vector<std::string> states;
    int SetButtonState(const std::string& name, int state) override
    {
        states.push_back(name + "=" + std::to_string(state));
        return 1;
    }
    int IsToolBarReady(int) override { return 1; }
    void HideToolBar() override {}
    void ShowToolBar() override {}
    int IsToolBarShown() override { return 1; }
    void MarkButton(const std::string&) override {}
    void WaitToolBarPaint() override {}
    int IsAutoHide() override { return 0; }
};

TEST_F(SelfBlockTest, TheGraphSectionsDoubleClickLayoutOpensForADataRow)
{
    KeyedReport& plain = make();
    EXPECT_EQ(plain.HighlightTimes(), 5); // without the section: the defaults
    EXPECT_EQ(plain.HighlightSpan(), 200);
    EXPECT_EQ(plain.DoubleClickLayout(), "");
    TestGraph graph;
    TestToolBar toolBar;
    quoteboard::Handles().graph = &graph;
    quoteboard::Handles().toolBar = &toolBar;
    KeyedReport& r = make();
    EXPECT_EQ(r.HighlightTimes(), 3);
    EXPECT_EQ(r.HighlightSpan(), 120);
    EXPECT_EQ(toolBar.states, std::vector<std::string>{"drawline=0"});
    // A double click on the name of the second row opens the configured layout for it.
    const int name = r.ColumnPosition(4);
    ASSERT_GE(name, 0);
    RECT cell{};
    ASSERT_TRUE(r.GetCellRect(r.GetRowCount() * name + 2, cell));
    const POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    r.MouseDown(MK_LBUTTON, at, nullptr);
    r.MouseUp(MK_LBUTTON, at, nullptr);
    region.posted.clear();
    r.MouseDBDown(MK_LBUTTON, at, nullptr);
    ASSERT_EQ(region.posted.size(), 1u);
    EXPECT_EQ(region.posted[0].message, 10003u);
    EXPECT_EQ(region.posted[0].values["diagram_layout_name"], "SelfDoubleClick");
    EXPECT_EQ(region.posted[0].values["diagram_msg_id"], "1004");
    quoteboard::Handles().graph = nullptr;
    quoteboard::Handles().toolBar = nullptr;
}

TEST_F(SelfBlockTest, GoldenPageOfTheGroup)
{
    colours.set(9, RGB(255, 200, 0)); // entry of colour id 7: names of the first group
    DrawTool::EmptyCache();
    KeyedReport& r = make();
    marks.mark(codes[1], 2);
    {
        std::lock_guard<std::recursive_timed_mutex> table(r.TableMutex());
        r.FillLocalColumn(4);
        r.FillLocalColumn(1);
    }
    select(r, {2});
    expectGolden("self_block_report", 600, 300, [&](HDC dc) { ASSERT_TRUE(r.Draw(dc)); });
}

} // namespace

namespace {

TEST(PageInfoTest, MarketInfoAndPageTypeGiveThePageRecord)
{
    struct Case {
        std::string marketInfo, pageType;
        int type, tag;
        std::string group, block;
    };
    const Case cases[] = {
        {"4352,4608", "", 4352, 4608, "default", ""},
        {"0x0200,0x8200,自选页,我的自选", "", 0x200, 0x8200, "自选页", "我的自选"},
        {"4352", "512", 512, 0, "default", ""},
        {"99999999999,abc", "x", 0, 0, "default", ""},
        // 16 double-byte characters do not fit 31 bytes: 15 stay, none is split.
        {"1,2,财务页面财务页面财务页面财务页面", "", 1, 2, "财务页面财务页面财务页面财务页", ""},
        {"", "", 0, 0, "default", ""},
        // A text ending in the first byte of a character loses that byte.
        {"1,2,财务\xB2,我的\xD7", "", 1, 2, "财务", "我的"},
        {"1,2,\x81,\xFE", "", 1, 2, "default", ""},
        // What follows a NUL is not part of the text: the lead byte before it has no trail.
        {std::string("1,2,g,ab\xA1\0x", 11), "", 1, 2, "g", "ab"},
    };
    for (const Case& c : cases) {
        PageInfo info;
        info.Parse(c.marketInfo, c.pageType);
        EXPECT_EQ(info.pageType, c.type) << c.marketInfo;
        EXPECT_EQ(info.pageTagType, c.tag) << c.marketInfo;
        EXPECT_EQ(info.GetColGroup(), c.group) << c.marketInfo;
        EXPECT_STREQ(info.blockName, c.block.c_str());
    }
    PageInfo a, b;
    a.Parse("1,2,g,n", "");
    b = a;
    b.name = "别名";
    EXPECT_TRUE(a == b); // the name is not compared
    b.coveredCodes.push_back(common::CodeID(0, 0, "600000"));
    EXPECT_FALSE(a == b);
}

} // namespace

} // namespace selfblocktest
