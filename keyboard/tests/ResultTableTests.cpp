/*
 * Exercises the wizard's result table without the wizard window: its rows, notices, painting, row
 * buttons and paging. A test runs a search on the table's own engine, calls OnRefresh to turn the
 * results into rows, then sends keys or clicks straight to the table. What the table reports
 * arrives in g_notices through a real owner window and in the recording main window, while fake
 * watch-list and tools services record button clicks. OnRefresh also previews a leading security,
 * so tests clear g_notices before the action they measure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "DrawDataList.h"
#include "Fakes.h"
#include "RecordingMainWnd.h"
#include "platform/headless.h"
#include "SundryBase.h"
#include "TestPaths.h"

#include <list>
#include <set>

#include "datacenter/ISelfBlockManager.h"

using namespace keyboard;
using keyboard::test::FakeCodes;

namespace {

// Copies the code text while the message is being handled, so no pointer from the sender is kept.
// The text stays empty for notices that bring no code property.
struct Notice {
    WPARAM code;
    std::string code_text; // the code property's code, when one came with it
};
std::vector<Notice> g_notices;

// Reads lParam as a code property for the three security notices alone; for other codes it must
// not be followed as a pointer. A null lParam leaves the text empty.
LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kKeyboardResultMessage) {
        Notice n{wParam, {}};
        if (wParam == NotifySecurity || wParam == NotifySecurityCtrl || wParam == NotifyPreview)
            if (auto* p = reinterpret_cast<common::CodeProperty*>(lParam))
                n.code_text = p->codeId.code;
        g_notices.push_back(n);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class ResultTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chartbase_test::InstallTestSections();
        ResetPyjcCache();
        g_notices.clear();
        // SetUp runs before each test, but a window class name can be registered just once per
        // process, hence the static flag.
        static bool registered = false;
        if (!registered) {
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = &OwnerProcedure;
            windowClass.lpszClassName = "KeyboardTestOwner";
            RegisterClass(&windowClass);
            registered = true;
        }
        owner = CreateWindowEx(0, "KeyboardTestOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
        // Names the window that receives the table's notices. TearDown takes it back before
        // destroying the window, so nothing is addressed to a dead handle.
        SetKeyboardWindows(owner, nullptr);
        // Key 60 is also the start of two stock codes, so the text "60" can give a command row
        // followed by security rows.
        cfg.shortcuts = {"60", "六十", "5"};
        codes.stocks = {FakeCodes::Make(0, 0, "600000", "浦发银行"),
                        FakeCodes::Make(0, 0, "600016", "民生银行"),
                        FakeCodes::Make(0, 1, "000001", "平安银行")};
        codes.sectors = {FakeCodes::Make(4, 4, "880600", "银行板块", "行业板块")};
    }
    void TearDown() override
    {
        SetKeyboardWindows(nullptr, nullptr);
        DestroyWindow(owner);
        platform::pumpMessages();
    }
    // The commands must be loaded before a search can find them, and the rectangle gives the table
    // the height that decides how many rows are shown.
    std::unique_ptr<CDrawDataList> MakeTable()
    {
        KeyboardServices s;
        s.keyboardCfg = &cfg;
        s.pyjc = &pyjc;
        s.codes = &codes;
        auto table = std::make_unique<CDrawDataList>(s, &mainWnd);
        table->InitTable();
        table->Engine().LoadCommands();
        table->SetRect(RECT{2, 37, 268, 258});
        return table;
    }
    static std::string Text(CDrawDataList& t, int row, int item)
    {
        std::string out;
        t.GetCellText(row, item, out);
        return out;
    }

    HWND owner = nullptr;
    keyboard::test::FakePyjc pyjc;
    keyboard::test::FakeKeyboardCfg cfg;
    FakeCodes codes;
    RecordingMainWnd mainWnd;
};

} // namespace

TEST_F(ResultTableTest, RowsKeepSectionOrderStopAt200AndMarkTheSeparator)
{
    codes.stocks.clear();
    cfg.shortcuts.clear();
    // The command ids run from 1 to 150 and so include 50 and 109, which filter 0 hides. The
    // search below uses filter 1 to keep all 150.
    for (int i = 0; i < 150; ++i)
        cfg.shortcuts.insert(cfg.shortcuts.end(),
                             {"7" + std::to_string(1000 + i), "命令", std::to_string(i + 1)});
    for (int i = 0; i < 100; ++i)
        codes.stocks.push_back(FakeCodes::Make(0, 0, std::to_string(710000 + i), "某某"));
    auto table = MakeTable();
    ASSERT_TRUE(table->Engine().Run("7", SourceCommands | SourceSecurities, 1));
    table->OnRefresh();
    // 150 commands and 100 securities match, 250 in all. The limit of 200 leaves room for 50
    // securities, so the last row is 710049.
    ASSERT_EQ(table->GetRowCount(), 200);
    EXPECT_EQ(Text(*table, 0, 0), "71000");
    EXPECT_EQ(Text(*table, 0, 2), "功能");
    EXPECT_EQ(Text(*table, 149, 0), "71149");
    EXPECT_EQ(Text(*table, 150, 0), "710000");
    EXPECT_EQ(Text(*table, 199, 0), "710049");
    EXPECT_EQ(table->GetItemExtent(0, 0), 0);
    EXPECT_EQ(table->GetItemExtent(150, 0), 1) << "the first security row carries the separator";
    EXPECT_EQ(table->GetItemExtent(151, 0), 0);
    // For item 2 the extent is a set of flags, the kind of row joined with the button it shows.
    // For item 0 it is the separator mark.
    EXPECT_EQ(table->GetItemExtent(150, 2), RowSecurity | RowAddButton);
    EXPECT_EQ(table->GetBeginActiveRow(), 0);
    EXPECT_TRUE(g_notices.empty()) << "a command row in front: no preview";

    // Securities only: no separator, the first row previewed.
    ASSERT_TRUE(table->Engine().Run("7100", SourceSecurities, 1));
    table->OnRefresh();
    EXPECT_EQ(table->GetItemExtent(0, 0), 0);
    // The notice is already there when OnRefresh returns; no messages are pumped in between.
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].code, NotifyPreview);
    EXPECT_EQ(g_notices[0].code_text, "710000");

    // A sector row's first item: the category the base data files it under, else its full name.
    auto filed = FakeCodes::Make(4, 4, "880700", "新能源车", "新能源车");
    filed->groupName = "概念板块";
    // The sectors are replaced after the table was built, and the next Run finds the new ones.
    codes.sectors = {filed, FakeCodes::Make(4, 4, "880701", "银行", "银行业指数成份")};
    ASSERT_TRUE(table->Engine().Run("88070", SourceBlocks, 1));
    table->OnRefresh();
    ASSERT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(Text(*table, 0, 0), "概念板块");
    EXPECT_EQ(Text(*table, 0, 1), "新能源车");
    // Four characters of two bytes each remain from a name of seven.
    EXPECT_EQ(Text(*table, 1, 0), "银行业指") << "cut to eight bytes";
}

TEST_F(ResultTableTest, EnterHandsTheChoiceToTheOwnerAndTheMainWindow)
{
    auto table = MakeTable();
    ASSERT_TRUE(table->Engine().Run("600000", SourceSecurities, 1));
    table->OnRefresh();
    g_notices.clear();
    // OnKey takes the state of Ctrl from the keyboard, not from its arguments, so the injected key
    // has to be pumped through before Enter. The release is pumped too, or the next Enter would
    // still count as Ctrl+Enter.
    platform::injectKey(VK_CONTROL, true);
    platform::pumpMessages();
    table->OnKey(VK_RETURN, 1, 0);
    platform::injectKey(VK_CONTROL, false);
    platform::pumpMessages();
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].code, NotifySecurityCtrl);
    EXPECT_EQ(g_notices[0].code_text, "600000");
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_EQ(mainWnd.sent[0].msgId, 10003);
    const CLinkageParam& record = mainWnd.sent[0].record;
    EXPECT_EQ(record.GetMsgType(), 10003);
    ASSERT_EQ(record.GetParamCount(), 3u);
    EXPECT_EQ(record.GetCodeID(), common::CodeID(0, 0, "600000"));
    EXPECT_EQ(record.GetParams().front(), (std::pair<std::string, std::string>{"diagram_msg_id", "1005"}));
    EXPECT_FALSE(record.HasParam("tech_type"));
    EXPECT_EQ(record.GetParamText("active_quote"), "1");
    EXPECT_EQ(record.GetParamText("source_module"), "搜索");
    EXPECT_EQ(mainWnd.shows, std::vector<std::string>{"quote_diagram/1/public_owner"});

    // Without Ctrl: 4096. A command: 4114 with its id and no linkage. A sector: linkage only.
    table->OnKey(VK_RETURN, 1, 0);
    EXPECT_EQ(g_notices.back().code, NotifySecurity);
    ASSERT_TRUE(table->Engine().Run("60", SourceCommands, 1));
    table->OnRefresh();
    g_notices.clear();
    table->OnKey(VK_RETURN, 1, 0);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].code, NotifyCommand);
    // The two records come from the two Enters on the security; the command added none.
    EXPECT_EQ(mainWnd.sent.size(), 2u);
    ASSERT_TRUE(table->Engine().Run("880600", SourceBlocks, 1));
    table->OnRefresh();
    g_notices.clear();
    table->OnKey(VK_RETURN, 1, 0);
    EXPECT_TRUE(g_notices.empty());
    ASSERT_EQ(mainWnd.sent.size(), 3u);
    // This parameter tells a sector's record from a security's, where it is absent.
    EXPECT_EQ(mainWnd.sent[2].record.GetParamText("tech_type"), "1");
}

TEST_F(ResultTableTest, PaintsMatchedPartsInTheHighlightColour)
{
    chartbase_test::TestRegionNode node(270, 260);
    auto table = MakeTable();
    node.Host(table.get());
    ASSERT_TRUE(table->Engine().Run("60", SourceCommands | SourceSecurities, 1));
    table->OnRefresh();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 270, 260);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 270, 260};
    // A new bitmap has no defined content. The grey fill makes every pixel the table leaves alone
    // the same on each run, which the byte comparison below needs.
    HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    table->Draw(dc);
    const std::string actual =
        (std::filesystem::temp_directory_path() / "keyboard_result_table.png").string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    // The leading "60" of the first security is in the highlight colour.
    bool highlighted = false;
    RECT row{};
    // Row 0 is the command with key 60, so the first security is row 1.
    table->GetRowRect(1, row);
    // Looks at the first 40 pixels of the row and stops at the first pixel within 40 of the
    // highlight colour in each channel.
    for (int x = row.left; x < row.left + 40 && !highlighted; ++x)
        for (int y = row.top; y < row.bottom && !highlighted; ++y)
            {
                // Text is anti-aliased: a pixel near the highlight colour (cyan here).
                const COLORREF c = GetPixel(dc, x, y), m = table->MatchColour();
                highlighted = std::abs(int(GetRValue(c)) - int(GetRValue(m))) < 40
                              && std::abs(int(GetGValue(c)) - int(GetGValue(m))) < 40
                              && std::abs(int(GetBValue(c)) - int(GetBValue(m))) < 40;
            }
    EXPECT_TRUE(highlighted);
    // The bitmap must leave the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const std::string golden = testpaths::testData("/golden/result_table.png");
    // With the variable set, to any value, the fresh picture replaces the golden one, so the
    // comparison below then compares equal files.
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    const std::string expected = read(golden);
    // A file that cannot be opened reads as an empty string, so a missing golden picture is
    // reported here and not as a difference.
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    // Compares the bytes of the PNG files, so a change in the encoding fails as well as a change
    // in the pixels. A plain EXPECT_TRUE keeps the binary content out of the message.
    EXPECT_TRUE(read(actual) == expected) << "painted " << actual << " differs from " << golden;
}

namespace {

// Gives the interface harmless answers so that a derived fake overrides just the calls its test is
// about. The included file fills in further members.
class GroupsBase : public ISelfBlockManager {
public:
    void registerCallBacker(ISelfBlockCallBacker*) override {}
    void unregisterCallBacker(ISelfBlockCallBacker*) override {}
    common::Result syncFromServer(const std::string&) override { return common::Result::ok(); }
    common::Result getGroupList(std::vector<std::string>& names) override
    {
        names = {"默认分组"};
        return common::Result::ok();
    }
#include "SelfBlockManagerUnusedSlots.inc"
};

// Watch-list groups holding a set of codes; removal takes a code out of all of them.
class HeldCodes : public GroupsBase {
public:
    std::set<std::string> held;
    int removals = 0;
    // Membership goes by the code text alone, without the market.
    bool isSelfStock(const common::CodeID& code) override { return held.count(code.code) > 0; }
    void deleteStockFromAllGroups(const common::CodeID& code) override
    {
        // Counts the call even if the code was not held, so a needless removal shows up in the
        // test.
        ++removals;
        held.erase(code.code);
    }
};

// The tools service's add-to-group dialog, confirmed by the user: the codes join the groups.
class AddingTools : public CSundryBase {
public:
    // Shares the set that the table asks about membership, so an add made here turns the row's
    // button into a remove button. The groups must outlive this object, which keeps a reference.
    explicit AddingTools(HeldCodes& groups) : m_groups(groups) {}
    int AddToSelfBlock(const std::vector<common::CodeProperty*>& codes, int, int) override
    {
        ++calls;
        for (common::CodeProperty* code : codes)
            m_groups.held.insert(code->codeId.code);
        return 1;
    }
    int calls = 0;

private:
    HeldCodes& m_groups;
};

} // namespace

TEST_F(ResultTableTest, RowButtonsRemoveAndAddThroughTheWatchListAndTheToolsService)
{
    HeldCodes groups;
    groups.held = {"880600"};
    AddingTools tools(groups);
    KeyboardServices s;
    s.keyboardCfg = &cfg;
    s.pyjc = &pyjc;
    s.codes = &codes;
    s.selfBlocks = &groups;
    s.sundry = &tools;
    CDrawDataList table(s, &mainWnd);
    table.InitTable();
    table.SetRect(RECT{2, 37, 268, 258});
    ASSERT_TRUE(table.Engine().Run("880600", SourceBlocks, 1));
    table.OnRefresh();
    ASSERT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(table.GetItemExtent(0, 2), RowBlock | RowRemoveButton) << "held sector: remove";
    RECT row{};
    ASSERT_TRUE(table.GetRowRect(0, row));
    auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    const RECT remove = table.ButtonRect(row, table.RemoveImage());
    // An image that failed to load would give an empty rectangle, and the clicks below would miss
    // for the wrong reason.
    ASSERT_GT(remove.right, remove.left) << "the shipped button image";

    // The cases share one table and run in order: each starts from the state the last one left,
    // and the counts add up. The fourth can add the sector because the third removed it, and it
    // ends with one removal and one add.
    struct Case {
        const char* what;
        int mode;
        POINT at;
        int64_t button;
        int removals, adds;
    } cases[] = {
        {"mode 0: the click only selects", 0, centre(remove), RowRemoveButton, 0, 0},
        {"beside the button: nothing", 1, POINT{row.left + 5, centre(row).y}, RowRemoveButton, 0, 0},
        {"remove from every group", 1, centre(remove), RowAddButton, 1, 0},
        {"add through the tools service", 1, centre(table.ButtonRect(row, table.AddImage())),
         RowRemoveButton, 1, 1},
    };
    for (const Case& c : cases) {
        table.SetRowButtonMode(c.mode);
        table.MouseDown(MK_LBUTTON, c.at, nullptr);
        table.MouseUp(MK_LBUTTON, c.at, nullptr);
        EXPECT_EQ(table.GetItemExtent(0, 2), RowBlock | c.button) << c.what;
        EXPECT_EQ(groups.removals, c.removals) << c.what;
        EXPECT_EQ(tools.calls, c.adds) << c.what;
    }

    // Without the tools service the add button does nothing.
    groups.held.clear();
    s.sundry = nullptr;
    // Keeps the default button mode, in which a click on a button acts, as the scrolled-row test
    // shows. The row rectangle of the first table is reused because both tables have the same
    // bounds and one row.
    CDrawDataList bare(s, &mainWnd);
    bare.InitTable();
    bare.SetRect(RECT{2, 37, 268, 258});
    ASSERT_TRUE(bare.Engine().Run("880600", SourceBlocks, 1));
    bare.OnRefresh();
    EXPECT_EQ(bare.GetItemExtent(0, 2), RowBlock | RowAddButton);
    const POINT add = centre(bare.ButtonRect(row, bare.AddImage()));
    bare.MouseDown(MK_LBUTTON, add, nullptr);
    bare.MouseUp(MK_LBUTTON, add, nullptr);
    EXPECT_EQ(bare.GetItemExtent(0, 2), RowBlock | RowAddButton);
    EXPECT_EQ(tools.calls, 1);
}

TEST_F(ResultTableTest, PageKeysMoveTheFirstShownRowAndActivateIt)
{
    codes.stocks.clear();
    for (int i = 0; i < 30; ++i)
        codes.stocks.push_back(FakeCodes::Make(0, 0, std::to_string(720000 + i), "某某"));
    auto table = MakeTable();
    ASSERT_TRUE(table->Engine().Run("72", SourceSecurities, 1));
    table->OnRefresh();
    ASSERT_EQ(table->GetRowCount(), 30);
    // 221 pixels less the top margin of 6 hold nine rows of 23.
    int shown = 0;
    // (221 - 6) / 23 is 9 with a remainder, and the partly visible tenth row does not count as
    // shown.
    for (int r = 0; r < 30; ++r)
        shown += table->IsRowShow(r) ? 1 : 0;
    ASSERT_EQ(shown, 9);
    g_notices.clear();
    // A page is nine rows. The first shown row can go no further than 30 - 9 = 21, so the third
    // step moves 3 rows instead of 9; on the way back 3 - 9 is held at 0.
    struct Step {
        UINT key;
        int active;
    } steps[] = {
        {VK_NEXT, 9}, {VK_NEXT, 18}, {VK_NEXT, 21}, {VK_NEXT, 21}, // the end of the range
        {VK_PRIOR, 12}, {VK_PRIOR, 3}, {VK_PRIOR, 0}, {VK_PRIOR, 0},
    };
    for (const Step& step : steps) {
        table->OnKey(step.key, 1, 0);
        EXPECT_EQ(table->GetBeginActiveRow(), step.active) << step.key;
        EXPECT_EQ(table->GetActiveRowsCount(), 1);
        EXPECT_TRUE(table->IsRowShow(step.active));
    }
    EXPECT_TRUE(g_notices.empty()) << "paging previews nothing";
}

TEST_F(ResultTableTest, AScrolledActiveRowIsHighlightedAcrossAndItsButtonWorks)
{
    codes.stocks.clear();
    for (int i = 0; i < 30; ++i)
        codes.stocks.push_back(FakeCodes::Make(0, 0, std::to_string(720000 + i), "某某"));
    HeldCodes groups;
    // This code is row 9, the first row shown after one page down, so its remove button differs
    // from the add button of row 0.
    groups.held = {"720009"};
    KeyboardServices s;
    s.keyboardCfg = &cfg;
    s.pyjc = &pyjc;
    s.codes = &codes;
    s.selfBlocks = &groups;
    chartbase_test::TestRegionNode node(270, 260);
    CDrawDataList table(s, &mainWnd);
    node.Host(&table);
    table.InitTable();
    table.SetRect(RECT{2, 37, 268, 258});
    ASSERT_TRUE(table.Engine().Run("72", SourceSecurities, 1));
    table.OnRefresh();
    RECT top{};
    ASSERT_TRUE(table.GetRowRect(0, top)); // the first shown row's place
    // The sample must fall on plain background, clear of text and button, because rows 0 and 9
    // differ in both.
    const POINT blank{top.left + (top.right - top.left) * 62 / 100, (top.top + top.bottom) / 2};
    // Paints into a new bitmap on every call, so the second sample cannot pick up pixels of the
    // first.
    auto paintedAt = [&](POINT at) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 270, 260);
        HGDIOBJ old = SelectObject(dc, bitmap);
        table.Draw(dc);
        const COLORREF c = GetPixel(dc, at.x, at.y);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return c;
    };
    const COLORREF unscrolled = paintedAt(blank); // row 0 active, nothing scrolled
    table.OnKey(VK_NEXT, 1, 0);
    ASSERT_EQ(table.GetBeginActiveRow(), 9);
    EXPECT_EQ(paintedAt(blank), unscrolled) << "the active row 9, shown first, looks like row 0 did";

    // Its remove button sits on the shown row, not nine rows further down (a table of its own:
    // a hosted one would hold the mouse in its drag loop).
    CDrawDataList clicked(s, &mainWnd);
    clicked.InitTable();
    clicked.SetRect(RECT{2, 37, 268, 258});
    ASSERT_TRUE(clicked.Engine().Run("72", SourceSecurities, 1));
    clicked.OnRefresh();
    clicked.OnKey(VK_NEXT, 1, 0);
    ASSERT_EQ(clicked.GetBeginActiveRow(), 9);
    // Uses the place row 0 had before scrolling, where row 9 now stands. A hit test that ignored
    // the scrolling would look for row 9 nine rows of 23, or 207 pixels, lower and miss this
    // click.
    const RECT remove = clicked.ButtonRect(top, clicked.RemoveImage());
    const POINT at{(remove.left + remove.right) / 2, (remove.top + remove.bottom) / 2};
    clicked.MouseDown(MK_LBUTTON, at, nullptr);
    clicked.MouseUp(MK_LBUTTON, at, nullptr);
    EXPECT_EQ(groups.removals, 1);
    // The row drops its remove button at once, without a new search or refresh.
    EXPECT_EQ(clicked.GetItemExtent(9, 2), RowSecurity | RowAddButton);
}
