// Page commands (keys, keyboard-wizard numbers, tool-bar buttons) and the module's menu
// commands, as tables of (command, linkage records or layer shown).
#include "HolderTestSupport.h"
#include "MenuCommands.h"
#include "SundryBase.h"
#include "host/IToolBar.h"
#include "InfopopBase.h"
#include "infopop/IInfopop.h"
#include "tools/IPrintFrameNotify.h"
#include "userkeep/LoginAccount.h"

using namespace holder;
using namespace holder_test;

namespace {

// Starts a test on the QuoteReport layer of a DiagramView and drives the page the way the program
// does: keys as window messages, tool-bar buttons as linkage records, keyboard-wizard numbers by a
// direct call. Tests then read the shown layer's name and the logs of the fakes. Those logs only
// grow, so a test that expects an exact count or list clears them after its own preparation.
class HolderPageCommandTest : public HolderFixture {
protected:
    void SetUp() override
    {
        HolderFixture::SetUp();
        // The layouts go in before the holder is made, because the next line already names one of
        // their pages. The view pointer is taken last, once there is a holder to find it in.
        pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
        MakeHolder("DiagramView", "QuoteReport", 1200, 800);
        view = PageView();
    }
    // Puts a layer in front and makes the given security current, by default 600000. Going through
    // ShowLayer and SetCurrentCode leaves records and log entries behind, so callers clear the
    // logs after this call, not before it.
    void Stock(const char* layer, common::CodeProperty code = security(0, 0, "600000"))
    {
        // A failed ASSERT leaves only this helper, not the test that called it. If a layer can't
        // be shown, the test runs on with the old layer and security, and the later failures
        // follow from this one.
        ASSERT_TRUE(view->ShowLayer(layer, code, 1));
        view->SetCurrentCode(code, 1);
    }
    // SendMessage returns only after the window procedure has handled the key, so a test can check
    // the layer on the next line without pumping messages.
    void Key(UINT key) { ::SendMessage(view->GetSafeHwnd(), WM_KEYDOWN, key, 1); }
    // Windows reports F10 as a system key, so it arrives as WM_SYSKEYDOWN. A test that sent it
    // through Key would take a different path from the real keyboard.
    void SysKey(UINT key) { ::SendMessage(view->GetSafeHwnd(), WM_SYSKEYDOWN, key, 1); }
    // A button press reaches the view as record 1004. The button's name travels in toolbar_id, its
    // arguments in further pairs such as toolbar_wparam or toolbar_option.
    void ToolBar(const std::vector<std::pair<std::string, std::string>>& pairs) { Deliver(1004, pairs); }
    CDiagramView* view = nullptr;
};

// F1 goes back and forth between the chart and its deals: with Candleview "2", TechAnalysis leads
// to DealDetail, and from there the same key returns to TechAnalysis. F2 opens PriceBook.
TEST_F(HolderPageCommandTest, F1TwiceOnAKLinePage)
{
    Stock("TechAnalysis");
    // The test writes the parameter itself, in the place where the key handling looks for the
    // chart kind. It belongs to the layer, so it has to be written again once DealDetail has
    // become the current one.
    view->CurrentLayer()->m_parameters["Candleview"] = "2";
    Key(VK_F1);
    EXPECT_EQ(LayerName(), "DealDetail");
    view->CurrentLayer()->m_parameters["Candleview"] = "2"; // the chart stores its kind
    Key(VK_F1);
    EXPECT_EQ(LayerName(), "TechAnalysis");
    Key(VK_F2);
    EXPECT_EQ(LayerName(), "PriceBook");
}

// In PriceBook, F5 swaps the chart inside the layer instead of changing the page: Candleview "1"
// leads to notification 1005 with tech_type=2. On FenShiChart the same key changes the page to
// TechAnalysis, and Return there leads back.
TEST_F(HolderPageCommandTest, F5InPriceBookOnlyTellsTheLayer)
{
    Stock("PriceBook");
    view->CurrentLayer()->m_parameters["Candleview"] = "1";
    diagramLog().clear();
    Key(VK_F5);
    EXPECT_EQ(LayerName(), "PriceBook");
    EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 1005 tech_type=2").empty());
    Stock("FenShiChart");
    Key(VK_F5);
    EXPECT_EQ(LayerName(), "TechAnalysis");
    Key(VK_RETURN);
    EXPECT_EQ(LayerName(), "FenShiChart");
}

// The rows run in order on one view and nothing is reset between them, so each starts from the
// layer the row before it left. Moving a row can change what it sees, most clearly for the two 106
// rows, where only the first expects the tabbed region's notification.
TEST_F(HolderPageCommandTest, KeyboardNumbers)
{
    Stock("FenShiChart");
    struct Case {
        int command;
        const char* layer;
        const char* notified;
    } cases[] = {
        {200, "TechAnalysis", ""},
        {111, "QuoteReport", ""},
        // The layer's tabbed region hands 1022 to its shown diagram the first time only.
        {106, "BlockMonitor", "DiagramSingleFenShi#"},
        {106, "BlockMonitor", ""},
        {105, "BlockMonitor", ""},
        // The sector list has no strip: it hears every switch.
        {107, "BlockMonitor", "OnLayoutNotify 1022 block_market_type=42242 block_name=概念板块"},
        {108, "BlockMonitor", "OnLayoutNotify 1022 block_market_type=42241 block_name=地域板块"},
        {300, "FenShiChart", ""},
        {109, "FenShiChart", ""},
        {168, "FenShiChart", ""},
        {399, "FenShiChart", ""},
    };
    for (const Case& c : cases) {
        // Clearing here ties a notification to its own row. An empty third column means that
        // notifications aren't checked for that row, not that none were sent.
        diagramLog().clear();
        view->OnKeyboardCommand(4114, c.command);
        // The first 106 row checks two receivers: the sector list here, by the sector type and
        // name, and the tabbed region's diagram below, by the text in the table.
        if (c.command == 106 && *c.notified) {
            EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 1022 block_market_type=42244 block_name=行业板块").empty());
        }
        EXPECT_EQ(LayerName(), c.layer) << c.command;
        if (*c.notified) {
            EXPECT_FALSE(diagramLog().matching(c.notified).empty()) << c.command;
        }
    }
    // Checked once, after the last row, so it shows the security left by the whole sequence. The
    // stock 600000 set at the start has been replaced by index 000016.
    EXPECT_EQ(view->CurrentCode().codeId, common::CodeID(2, 0, "000016"));
}

// A ranking is asked for by name on the tool bar or by number on the keyboard. A known name is
// turned into its type, such as 深证B股综合 into 147; an unknown one falls back to 271, the type of
// A股综合. A keyboard number such as 280 is passed on as the type itself.
TEST_F(HolderPageCommandTest, RankingsByNumberAndName)
{
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {{"深证B股综合", "147"}, {"A股综合", "271"}, {"中小板综合", "150"}, {"没有这个", "271"}};
    // The panel has a layout of its own: the record names no owner, so it reaches it.
    for (const Case& c : cases) {
        // Both logs are emptied for each name, since the checks below ask for exactly one record
        // and exactly one panel call.
        mainWnd.sent.clear();
        mainWnd.calls.clear();
        ToolBar({{"toolbar_id", "rank"}, {"toolbar_wparam", c.name}});
        ASSERT_EQ(mainWnd.sent.size(), 1u) << c.name;
        EXPECT_EQ(mainWnd.sent[0].msgId, 10006);
        EXPECT_EQ(mainWnd.sent[0].record.GetParamText("type"), c.type) << c.name;
        EXPECT_EQ(mainWnd.sent[0].record.GetOwner(), "") << c.name;
        EXPECT_EQ(mainWnd.calls, std::vector<std::string>{"ShowPanel general_sort 1 public_owner"});
    }
    mainWnd.sent.clear();
    view->OnKeyboardCommand(4114, 280);
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_EQ(mainWnd.sent[0].record.GetParamText("type"), "280");
}

// Both keys depend on the kind of security. For stock 600000, F9 opens QuoteBrowser with an
// address made from the code, and F10 opens F10Info. For index 000001, F9 leaves the page alone;
// for sector 880001, F10 shows a message box instead of a page.
TEST_F(HolderPageCommandTest, F9AndF10Rules)
{
    Stock("FenShiChart");
    diagramLog().clear();
    Key(VK_F9);
    EXPECT_EQ(LayerName(), "QuoteBrowser");
    const auto opened = diagramLog().matching("OnLayoutNotify 1026");
    // Must be an ASSERT: the next check reads opened[0], which doesn't exist if no notification
    // came.
    ASSERT_FALSE(opened.empty());
    // The closing "&" belongs to the search text. It makes sure the company code ends right after
    // SH and that another parameter follows.
    EXPECT_NE(opened[0].find("option=https://example.test/Stocks?pubCode=600000&pubCompanyCode=SH&"), std::string::npos)
        << opened[0];
    // The security has to be set through Stock again, which also brings FenShiChart back in front
    // of the browser page that F9 opened.
    Stock("FenShiChart", security(2, 0, "000001"));
    diagramLog().clear();
    Key(VK_F9); // an index: nothing
    EXPECT_EQ(LayerName(), "FenShiChart");
    Stock("FenShiChart", security(4, 6, "880001"));
    SysKey(VK_F10);
    EXPECT_EQ(messageBoxes, std::vector<std::string>{"提示:暂无数据！"});
    Stock("FenShiChart");
    SysKey(VK_F10);
    EXPECT_EQ(LayerName(), "F10Info");
}

// The buttons are pressed one after another without going back to FenShiChart. The last row relies
// on this: an unknown id must leave the page as it was, which is Self from the row before.
TEST_F(HolderPageCommandTest, ToolBarButtons)
{
    Stock("FenShiChart");
    struct Case {
        std::vector<std::pair<std::string, std::string>> pairs;
        const char* layer;
    } cases[] = {
        {{{"toolbar_id", "tech"}}, "TechAnalysis"},
        {{{"toolbar_id", "fenshi"}}, "FenShiChart"},
        {{{"toolbar_id", "dealdetail"}}, "DealDetail"},
        {{{"toolbar_id", "buy"}}, "DealDetail"},
        {{{"toolbar_id", "multistock"}}, "multistock"},
        {{{"toolbar_id", "multiperiod"}}, "multiperiod"},
        {{{"toolbar_id", "stocka"}, {"toolbar_option", "x"}}, "QuoteReport"},
        {{{"toolbar_id", "self"}}, "Self"},
        {{{"toolbar_id", "nothing-like-this"}}, "Self"},
    };
    for (const auto& c : cases) {
        ToolBar(c.pairs);
        EXPECT_EQ(LayerName(), c.layer) << c.pairs[0].second;
    }
}

// 后退 with a page of the menu band's top buttons (页面功能, 浏览器) in front of the page view
// brings back the page the user came from (the F10 page), as it stands; with the page view in
// front it steps back through the pages.
TEST_F(HolderPageCommandTest, BackFromAPageInFrontOfTheViewShowsThePageTheUserCameFrom)
{
    Stock("FenShiChart");
    SysKey(VK_F10);
    ASSERT_EQ(LayerName(), "F10Info");
    // The fake main window now says that the page view's panel is open but not in front. This pair
    // of answers makes "back" raise the panel instead of stepping through the pages.
    mainWnd.open["quote_diagram"] = 1;
    mainWnd.active["quote_diagram"] = 0; // 页面功能's page in front
    mainWnd.calls.clear();
    ToolBar({{"toolbar_id", "back"}});
    // The first press must not use up a step of the page history. F10Info is still shown, so the
    // second press, with the panel in front, has FenShiChart to go back to.
    EXPECT_EQ(LayerName(), "F10Info");
    EXPECT_NE(std::find(mainWnd.calls.begin(), mainWnd.calls.end(), "ShowPanel quote_diagram 1 public_owner"),
              mainWnd.calls.end());
    mainWnd.active["quote_diagram"] = 1; // the page view in front again
    ToolBar({{"toolbar_id", "back"}});
    EXPECT_EQ(LayerName(), "FenShiChart");
}

// Each row presses one button from a fresh FenShiChart and names the effects to look for: the
// layer, a main window call, a notification, a record sent through the holder. Blank or zero
// columns are skipped. "refresh" takes two rows because a row holds one notification, and the
// button causes both a new data request and notification 1027.
TEST_F(HolderPageCommandTest, ToolBarButtonsOfPanelsPagesAndNotifications)
{
    // Only the key MxNewsInfo has an address, so the "headlines" row also proves which key the
    // button asks for.
    services().url = [](const std::string& key) {
        return key == "MxNewsInfo" ? std::string("https://news.test/") : std::string();
    };
    // Gives an address together with the placeholder text inside it. The button replaces each
    // occurrence with the current code, so "?c=CODE&d=CODE" becomes "?c=600000&d=600000"; the
    // placeholder stands there twice to show that one replacement isn't enough.
    services().productInfo = [](std::string& url, std::string& code) {
        url = "https://p.test/?c=CODE&d=CODE";
        code = "CODE";
        return true;
    };
    struct Case {
        std::vector<std::pair<std::string, std::string>> pairs;
        const char* layer;      // shown afterwards
        const char* mainCall;   // a call on the main window, or ""
        const char* notified;   // a notification the diagrams got (both parts), or ""
        const char* notified2;
        int sentId;             // a record sent through the holder, or 0
        const char* sentKey;
        const char* sentValue;
    } cases[] = {
        {{{"toolbar_id", "drawline"}}, "FenShiChart", "", "OnLayoutNotify 1013", "id=drawline", 0, "", ""},
        {{{"toolbar_id", "drawlinebtn"}}, "TechAnalysis", "", "OnLayoutNotify 1013", "id=drawlinebtn", 0, "", ""},
        {{{"toolbar_id", "statistic"}}, "FenShiChart", "", "OnLayoutNotify 1013", "id=statistic", 0, "", ""},
        {{{"toolbar_id", "risk"}, {"toolbar_wparam", "3"}}, "QuoteReport", "", "OnLayoutNotify 1013", "wparam=3", 0, "", ""},
        {{{"toolbar_id", "comprehensive"}}, "StockAndInfo", "", "", "", 0, "", ""},
        {{{"toolbar_id", "comprehensiveOption"}}, "AnalyseOption", "", "", "", 0, "", ""},
        {{{"toolbar_id", "quorvinAssistant"}}, "FenShiChart", "ShowPanel quote_quorvin_tool 1 public_owner", "", "", 0, "", ""},
        {{{"toolbar_id", "option_monitor"}}, "FenShiChart", "ShowPanel option_monitor 1 public_owner", "", "", 0, "", ""},
        {{{"toolbar_id", "history"}}, "FenShiChart", "ShowPanel react_of_history 1 public_owner", "", "", 10001, "view_from", "DiagramView"},
        {{{"toolbar_id", "openQuoteBrowser"}, {"toolbar_option", "https://q.test/"}, {"toolbar_module_id", "m1"}},
         "QuoteBrowser", "", "OnLayoutNotify 1026 id=openQuoteBrowser", "moduleId=m1", 0, "", ""},
        {{{"toolbar_id", "openQuoteBrowser"}}, "FenShiChart", "", "", "", 0, "", ""}, // no address: nothing
        {{{"toolbar_id", "openAdQuoteBrowser"}, {"toolbar_option", "https://ad.test/"}},
         "QuoteBrowser", "", "OnLayoutNotify 1026 id=openAdQuoteBrowser", "option=https://ad.test/", 0, "", ""},
        {{{"toolbar_id", "express"}, {"toolbar_wparam", "星空图"}}, "FenShiChart", "", "", "", 10003, "diagram_layout_name", "SkyMap"},
        {{{"toolbar_id", "express"}, {"toolbar_wparam", "江恩正方"}}, "FenShiChart", "ShowPanel jiange_diagram 1 public_owner",
         "", "", 10003, "diagram_layout_name", "DiagramJiangeSquare"},
        {{{"toolbar_id", "express"}, {"toolbar_wparam", "江恩六角"}}, "FenShiChart", "", "", "", 10003, "diagram_msg_id", "10001"},
        {{{"toolbar_id", "refresh"}}, "FenShiChart", "", "GetRequestData 600000", "f=1", 0, "", ""},
        {{{"toolbar_id", "refresh"}}, "FenShiChart", "", "OnLayoutNotify 1027", "", 0, "", ""},
        {{{"toolbar_id", "headlines"}}, "FenShiChart", "ExecuteCommand Infopop Web https://news.test/", "", "", 0, "", ""},
        {{{"toolbar_id", "productinfo"}}, "FenShiChart", "ExecuteCommand Infopop Web https://p.test/?c=600000&d=600000", "", "", 0, "", ""},
        {{{"toolbar_id", "home"}}, "Home", "", "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        // Comes before the clearing, because showing the layer and setting the code produce
        // entries of their own that could be taken for the button's work.
        Stock("FenShiChart");
        diagramLog().clear();
        mainWnd.calls.clear();
        layout.sent.clear();
        ToolBar(c.pairs);
        const std::string what = c.pairs[0].second + (c.pairs.size() > 1 ? " " + c.pairs[1].second : "");
        EXPECT_EQ(LayerName(), c.layer) << what;
        if (*c.mainCall) {
            EXPECT_NE(std::find(mainWnd.calls.begin(), mainWnd.calls.end(), c.mainCall), mainWnd.calls.end()) << what;
        }
        if (*c.notified) {
            EXPECT_FALSE(diagramLog().matching(c.notified, c.notified2).empty()) << what;
        }
        if (c.sentId) {
            ASSERT_FALSE(layout.sent.empty()) << what;
            // Looks at the last record only, so a button may send others before it.
            EXPECT_EQ(layout.sent.back().msgId, c.sentId) << what;
            EXPECT_EQ(layout.sent.back().record.GetParamText(c.sentKey), c.sentValue) << what;
        }
    }
    // Counted over the whole table: the "home" row opens the pop-up once, and none of the other
    // rows may open it.
    EXPECT_EQ(adPopups, 1) << "the home button opens the advertising pop-up";
}

// The main window is asked first on each press. If it answers that it went back itself, the page
// stays on FenShiChart; if not, the view steps back to QuoteReport, the layer the fixture started
// with.
TEST_F(HolderPageCommandTest, BackButtonOnlyWhenTheMainWindowHasNoBackOfItsOwn)
{
    Stock("FenShiChart");
    mainWnd.goBackAnswer = true;
    ToolBar({{"toolbar_id", "back"}});
    EXPECT_EQ(LayerName(), "FenShiChart");
    mainWnd.goBackAnswer = false;
    ToolBar({{"toolbar_id", "back"}});
    EXPECT_EQ(LayerName(), "QuoteReport");
    // Two calls for two presses: the view asks again each time and doesn't remember the earlier
    // answer.
    EXPECT_EQ(std::count(mainWnd.calls.begin(), mainWnd.calls.end(), "GoBack"), 2);
}

// F3 and F4 jump to a fixed index, 000001 and 399001, and F3 also changes the page from
// TechAnalysis to FenShiChart. Number 400 opens the short-term panel and tells it the type in
// record 10015.
TEST_F(HolderPageCommandTest, IndexKeysAndTheShortTermWizard)
{
    Stock("TechAnalysis");
    Key(VK_F3);
    EXPECT_EQ(LayerName(), "FenShiChart");
    EXPECT_EQ(view->CurrentCode().codeId, common::CodeID(2, 0, "000001"));
    Key(VK_F4);
    EXPECT_EQ(view->CurrentCode().codeId, common::CodeID(2, 1, "399001"));
    mainWnd.calls.clear();
    layout.sent.clear();
    view->OnKeyboardCommand(4114, 400);
    EXPECT_EQ(mainWnd.calls, std::vector<std::string>{"ShowPanel short_wizard 1 public_owner"});
    // This record goes out through the holder's layout, unlike the ranking records, which go
    // through the main window and are found in mainWnd.sent.
    ASSERT_EQ(layout.sent.size(), 1u);
    EXPECT_EQ(layout.sent[0].msgId, 10015);
    EXPECT_EQ(layout.sent[0].record.GetParamText("type"), "400");
}

// The type is compared without regard to case, so "POP" works like "pop".
TEST_F(HolderPageCommandTest, ExtendedLayoutOpensOnlyHttpAddresses)
{
    ToolBar({{"toolbar_id", "extendedlayout"}, {"toolbar_type", "POP"}, {"toolbar_url", "https://a.test/x"}});
    ToolBar({{"toolbar_id", "extendedlayout"}, {"toolbar_type", "pop"}, {"toolbar_url", "/bin/sh"}});
    ToolBar({{"toolbar_id", "extendedlayout"}, {"toolbar_type", "pop"}, {"toolbar_url", "file:///etc/passwd"}});
    // Checked after all three presses: only the https address was opened, while the plain path and
    // the file address were dropped.
    EXPECT_EQ(openedAddresses, std::vector<std::string>{"https://a.test/x"});
    // With the type "web" the address goes to the browser dialog through a main window command, so
    // it doesn't appear in openedAddresses.
    ToolBar({{"toolbar_id", "extendedlayout"}, {"toolbar_type", "web"}, {"toolbar_url", "https://b.test"}});
    EXPECT_EQ(mainWnd.calls.back(), "ExecuteCommand Infopop Web https://b.test");
}

TEST_F(HolderPageCommandTest, SelfSelectedPostsThroughTheMainWindow)
{
    // Cleared so that the count below covers only what F6 sends, not what the set-up left.
    mainWnd.sent.clear();
    Key(VK_F6);
    EXPECT_EQ(LayerName(), "Self");
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    // The record is posted, not sent, so its receivers handle it after the key has been dealt
    // with.
    EXPECT_EQ(mainWnd.sent[0].post, 1);
    EXPECT_EQ(mainWnd.sent[0].record.GetParamText("block_name"), "自选股");
}

// ---- menu commands of the module ----

class HolderMenuCommandTest : public ::testing::Test {
protected:
    // No holder and no view here: a menu command is followed only as far as the record or panel
    // call it hands to the main window.
    void SetUp() override { installTestServices(&mainWnd); }
    // The services point to the mainWnd member, so they're reset before the fixture and that
    // member are destroyed.
    void TearDown() override { resetServices(); }
    FakeMainWnd mainWnd;
};

// A command is a name and one text parameter, and turns into at most one record here. The
// "Panehost." prefix may be left out. Input that can't be used sends nothing: an unknown name, a
// null name, an unknown report kind, or "50015," with nothing after the comma.
TEST_F(HolderMenuCommandTest, CommandsAsLinkageRecords)
{
    struct Case {
        const char* command;
        const char* param;
        int msgId;   // 0: nothing sent
        int post;
        const char* key;
        const char* value;
    } cases[] = {
        {"Panehost.OpenSkyMap", "", 10003, 0, "diagram_layout_name", "SkyMap"},
        {"Panehost.OpenAnalyseReport", "strength", 10003, 0, "analyse_type", "2"},
        {"Panehost.OpenAnalyseReport", "other", 0, 0, "", ""},
        {"Panehost.PrintNow", "", 1003, 1, "print_type", "now"},
        {"Panehost.SelfBlock", "我的", 10003, 1, "block_name", "我的"},
        {"Panehost.SysBlock", "nosuch", 10003, 1, "tech_type", "1"},
        {"Panehost.BlockMonitor", "105", 10010, 1, "keyboard_cmd", "105"},
        {"Panehost.Market", "999019.OTHER.block", 10003, 1, "market_array", "999019.OTHER.block"},
        {"Panehost.SortOfCol", "50015,0", 10003, 1, "sort_col_id", "50015"},
        {"Panehost.SortOfCol", "50015,", 0, 0, "", ""},
        {"Panehost.FakeToolBar", "tech", 1004, 1, "toolbar_id", "tech"},
        // as the plug-in manager hands them, without the module id
        {"FakeToolBar", "rank", 1004, 1, "toolbar_id", "rank"},
        {"BlockMonitor", "106", 10010, 1, "keyboard_cmd", "106"},
        {"Panehost.HKStockConnect", "ignored", 10010, 1, "keyboard_cmd", "399"},
        {"Panehost.AHRelated", "", 10003, 0, "diagram_layout_name", "AHRelated"},
        {"panehost.opensky map", "", 0, 0, "", ""},
        {nullptr, "", 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        mainWnd.sent.clear();
        RunMenuCommand(c.command, c.param);
        // A std::string can't be made from a null pointer, so the null row needs a name of its own
        // for the failure text.
        const std::string what = c.command ? c.command : "null";
        if (c.msgId == 0) {
            EXPECT_TRUE(mainWnd.sent.empty()) << what;
            continue;
        }
        // Must stop the test when the count is wrong, because the lines below read sent[0].
        ASSERT_EQ(mainWnd.sent.size(), 1u) << what;
        EXPECT_EQ(mainWnd.sent[0].msgId, c.msgId) << what;
        EXPECT_EQ(mainWnd.sent[0].post, c.post) << what;
        EXPECT_EQ(mainWnd.sent[0].record.GetParamText(c.key), c.value) << what;
    }
}

// Covers the commands that open panels and those that carry a security. Codes come in different
// forms: "399006.SZ.index" gives code 399006 of market 2, 1, while a bare sector number such as
// "880001" gives market 4, 6.
TEST_F(HolderMenuCommandTest, PanelsAndSecurities)
{
    RunMenuCommand("Panehost.OpenInfoTree", "");
    // The repeat is intended: the first call shows the panel with 1, the second passes 3, so the
    // outcome depends on the calls before it.
    RunMenuCommand("Panehost.OpenInfoTree", "");
    EXPECT_EQ(mainWnd.calls, (std::vector<std::string>{"ShowPanel information 1 public_owner",
                                                        "ShowPanel information 3 public_owner"}));
    mainWnd.calls.clear();
    RunMenuCommand("Panehost.OpenJiangeSquare", "");
    EXPECT_EQ(mainWnd.calls, std::vector<std::string>{"ShowPanel jiange_diagram 1 public_owner"});
    // Only calls was cleared above, not sent, so the two records are everything sent since the
    // test began.
    ASSERT_EQ(mainWnd.sent.size(), 2u);
    EXPECT_EQ(mainWnd.sent[1].msgId, 10008);
    mainWnd.sent.clear();
    RunMenuCommand("Panehost.CodeChange", "399006.SZ.index");
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_EQ(mainWnd.sent[0].record.GetCodeID(), common::CodeID(2, 1, "399006"));
    mainWnd.sent.clear();
    RunMenuCommand("Panehost.SysBlock", "880001");
    EXPECT_EQ(mainWnd.sent[0].record.GetCodeID(), common::CodeID(4, 6, "880001"));
    // The menu band's sector entries carry the sector's name.
    mainWnd.sent.clear();
    // The sector's name, here "N", stands in front of its number and has to be cut off, so the
    // result is the same code as for plain "880001".
    RunMenuCommand("Panehost.SysBlock", "N880001");
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_EQ(mainWnd.sent[0].record.GetCodeID(), common::CodeID(4, 6, "880001"));
}

} // namespace

namespace {

// Writes down each request with its code, in the order of arrival, so that one comparison of the
// list checks what was called, for which security and in which order.
class RecordingSundry : public CSundryBase {
public:
    int ShowRelatedInfo(const common::CodeID& code) override
    {
        calls.push_back("related " + code.code);
        return 1;
    }
    int ShowStockBlocks(const common::CodeID& code) override
    {
        calls.push_back("blocks " + code.code);
        return 1;
    }
    void PrintPreview(IPrintFrameNotify* source) override
    {
        calls.push_back("preview");
        // Keeps the pointer only to compare it later; the recorder neither owns nor calls the
        // source.
        printed = source;
    }
    void PrintDirect(IPrintFrameNotify* source) override
    {
        calls.push_back("direct");
        printed = source;
    }
    std::vector<std::string> calls;
    IPrintFrameNotify* printed = nullptr;
};

// Records button states as "name state", for example "back 1". The other methods leave no trace,
// and the tool bar reports itself as ready, shown and not auto-hidden.
class RecordingToolBar : public IToolBar {
public:
    int SetButtonState(const std::string& name, int state) override
    {
        calls.push_back(name + " " + std::to_string(state));
        return 1;
    }
    int IsToolBarReady(int) override { return 1; }
    void HideToolBar() override {}
    void ShowToolBar() override {}
    int IsToolBarShown() override { return 1; }
    void MarkButton(const std::string&) override {}
    void WaitToolBarPaint() override {}
    int IsAutoHide() override { return 0; }
    std::vector<std::string> calls;
};

// Takes the browser dialog requests as "title address" and opens no window, so the finished
// address can be compared as text.
class RecordingInfopop : public quorvin_test::CInfopopBase {
public:
    void ShowWebDialog(HWND, const std::string& title, const std::string& address) override
    {
        calls.push_back(title + " " + address);
    }
    std::vector<std::string> calls;
};

} // namespace

// The same steps run four times, first with the three services present, then with one of them null
// at a time. A null service must silence only its own steps, and the run must still reach the
// checks of the others.
TEST_F(HolderPageCommandTest, EachMissingServiceSwitchesOffOnlyTheStepsThatNeedIt)
{
    // Which of the three services are there: tools, tool bar, browser dialogs.
    const bool present[][3] = {{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& with : present) {
        const std::string what = std::string("tools ") + (with[0] ? "1" : "0") + " toolbar " +
                                 (with[1] ? "1" : "0") + " infopop " + (with[2] ? "1" : "0");
        RecordingSundry tools;
        RecordingToolBar bar;
        RecordingInfopop dialogs;
        services().sundry = [&]() -> ISundry* { return with[0] ? &tools : nullptr; };
        services().toolBar = [&]() -> IToolBar* { return with[1] ? &bar : nullptr; };
        services().infopop = [&]() -> IInfopop* { return with[2] ? &dialogs : nullptr; };
        // The format has two %s and one %d on purpose. The %d must come out unchanged, which shows
        // that the text isn't handed to a printf-like function.
        services().url = [](const std::string& key) {
            return key == "ZXKFURL" ? std::string("https://kf.example/%s?u=%s&x=%d") : std::string();
        };
        // The space and the ampersand are there to need encoding: "u 1" must become "u%201" and
        // "uc&1" must become "uc%261", or the ampersand would start a new parameter in the
        // address.
        services().account = [](LoginUserInfo& user) {
            user.userId = "u 1";
            user.ucId = "uc&1";
            return true;
        };
        Stock("FenShiChart");
        // The keyboard number 104 asks for the related information and the button after it for the
        // stock's sectors. Both must pass on 600000, the code set by Stock.
        view->OnKeyboardCommand(4114, 104);
        ToolBar({{"toolbar_id", "blockadscription"}});
        Deliver(1003, {{"print_type", "preview"}});
        Deliver(1003, {{"print_type", "now"}});
        // An unknown print type must do nothing. The exact list of tool calls below would show an
        // extra entry if it printed.
        Deliver(1003, {{"print_type", "other"}});
        ToolBar({{"toolbar_id", "zxkf"}});
        const std::vector<std::string> toolCalls =
            with[0] ? std::vector<std::string>{"related 600000", "blocks 600000", "preview", "direct"}
                    : std::vector<std::string>{};
        EXPECT_EQ(tools.calls, toolCalls) << what;
        // The view hands itself over as the source to print. The cast turns it into the interface
        // pointer first, so that like is compared with like.
        if (with[0]) {
            EXPECT_EQ(tools.printed, static_cast<IPrintFrameNotify*>(view)) << what;
        }
        // The page's back and home buttons follow the shown layer.
        if (with[1]) {
            // Only the first two entries are fixed, those caused by showing FenShiChart; later
            // steps may set the buttons again.
            ASSERT_GE(bar.calls.size(), 2u) << what;
            EXPECT_EQ(bar.calls[0], "back 1") << what;
            EXPECT_EQ(bar.calls[1], "home 1") << what;
        }
        EXPECT_EQ(LayerName(), "FenShiChart") << what;
        // The online service: the format's two %s take "chat" and the user, percent-encoded;
        // nothing else of the format is read.
        const std::vector<std::string> web =
            with[2] ? std::vector<std::string>{"在线客服 https://kf.example/chat?u=u%201&x=%d&ucId=uc%261"}
                    : std::vector<std::string>{};
        EXPECT_EQ(dialogs.calls, web) << what;
    }
    // Nobody logged in: no online-service page.
    RecordingInfopop dialogs;
    // The dialogs are available again here, so an empty list can only come from the failed login,
    // not from a missing service.
    services().infopop = [&]() -> IInfopop* { return &dialogs; };
    services().account = [](LoginUserInfo&) { return false; };
    ToolBar({{"toolbar_id", "zxkf"}});
    EXPECT_TRUE(dialogs.calls.empty());
}

namespace {

// The window message with 1 shows the page and with 2 hides it. Showing passes SetStyle 1 to the
// layer's diagrams and enables "back"; hiding passes SetStyle 0.
TEST_F(HolderPageCommandTest, ActivatingThePageEnablesBackAwayFromHomeAndShowsOrHidesItsLayer)
{
    RecordingToolBar bar;
    services().toolBar = [&]() -> IToolBar* { return &bar; };
    Stock("FenShiChart");
    bar.calls.clear();
    diagramLog().clear();
    ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1000, 1, 1); // shown
    // The whole list is compared, so activation sets "back" and no other button.
    EXPECT_EQ(bar.calls, std::vector<std::string>{"back 1"});
    EXPECT_FALSE(diagramLog().matching("DiagramRStockTitleEx#", "SetStyle 1").empty());
    diagramLog().clear();
    ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1000, 2, 0); // hidden
    EXPECT_FALSE(diagramLog().matching("DiagramRStockTitleEx#", "SetStyle 0").empty());
    // Hiding must not show a diagram on the way, not even for a moment.
    EXPECT_TRUE(diagramLog().matching("SetStyle 1").empty());
    ASSERT_TRUE(view->ShowLayer("QuoteReport", EmptyCodeProperty(), 1)); // the home layer
    // Has to come after ShowLayer, since changing the layer sets the buttons too. What is left to
    // check is activation alone, which must not touch the buttons on the home layer.
    bar.calls.clear();
    ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1000, 1, 1);
    EXPECT_TRUE(bar.calls.empty());
}

} // namespace
