// The view base (history, code list, layer switches) and the page view's linkage records,
// back, PageUp and the wheel, on the built-in page layouts with the test module's diagrams.
#include "HolderTestSupport.h"
#include "chartbase/ICaptureSink.h"
#include "platform/headless.h"

using namespace holder;
using namespace holder_test;

namespace {

// Fixture for the page view tests. Open builds a holder on the built-in layouts; a test then
// drives the view by direct calls, by window messages or by linkage records given to Deliver.
// Results are read from the view itself, from the diagrams' log and from the recording members
// mainWnd, layout and userLogs. Several of these logs collect from creation on, so a test clears
// them just before the step it checks.
class HolderPageViewTest : public HolderFixture {
protected:
    void Open(const std::string& home = "QuoteReport", const std::string& code = "", int type = -1)
    {
        pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
        MakeHolder("DiagramView", home, 1200, 800, code, type);
        // A failed ASSERT leaves this helper alone, not the calling test, which would carry on
        // with a null view.
        ASSERT_NE(PageView(), nullptr);
    }
    CDiagramView* View() { return PageView(); }
    // Brings up a layer and its security in two steps, the layer first. The defaults give 600000
    // of market 0; the kind is fixed at 0.
    void ShowStock(const char* layer, const char* code = "600000", int market = 0)
    {
        ASSERT_TRUE(View()->ShowLayer(layer, security(0, market, code), 1));
        View()->SetCurrentCode(security(0, market, code), 1);
    }
};

TEST_F(HolderPageViewTest, CreationShowsTheHomeLayerAndKeepsTheBrowserReady)
{
    Open();
    EXPECT_EQ(LayerName(), "QuoteReport");
    EXPECT_EQ(View()->HomeLayer(), "QuoteReport");
    EXPECT_EQ(View()->History(), (std::vector<std::string>{"QuoteBrowser"}));
    EXPECT_EQ(View()->Cache().Size(), 2u);
    // Fifteen linkage messages registered with the layout window.
    EXPECT_EQ(layout.listeners.size(), 15u);
    EXPECT_EQ(holder->View()->GetDlgCtrlID(), 1000);
}

TEST_F(HolderPageViewTest, HistoryKeepsOneOfEachPairAndEmptiesAtHome)
{
    Open();
    ShowStock("FenShiChart");
    ShowStock("TechAnalysis");
    // FenShiChart is not added when TechAnalysis replaces it: the two charts count as a pair, so
    // the entry below them, QuoteReport, stays on top.
    EXPECT_EQ(View()->History(), (std::vector<std::string>{"QuoteBrowser", "QuoteReport"}));
    // The default security layer follows the chart shown last, independently of the history, which
    // did not change.
    EXPECT_EQ(View()->DefaultSecurityLayer(), "TechAnalysis");
    ShowStock("FenShiChart");
    EXPECT_EQ(View()->History(), (std::vector<std::string>{"QuoteBrowser", "QuoteReport"}));
    EXPECT_EQ(View()->DefaultSecurityLayer(), "FenShiChart");
    // Showing the current layer again changes nothing and notifies nobody.
    diagramLog().clear();
    // Comparing with CurrentLayer shows that the call hands back the existing layer. The log was
    // emptied just before, so a 1025 found here could come from this call alone.
    EXPECT_EQ(View()->ShowLayer("FenShiChart", security(0, 0, "600000"), 1), View()->CurrentLayer());
    EXPECT_TRUE(diagramLog().matching("OnLayoutNotify 1025").empty());
    ASSERT_TRUE(View()->ShowLayer("QuoteReport", EmptyCodeProperty(), 1));
    EXPECT_TRUE(View()->History().empty());
}

TEST_F(HolderPageViewTest, EscGoesBackStraightToTheHomeLayer)
{
    Open();
    ShowStock("FenShiChart");
    ShowStock("TechAnalysis");
    ::SendMessage(View()->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    // One Esc passes over FenShiChart, although it was shown in between, because the history holds
    // QuoteReport as its last entry.
    EXPECT_EQ(LayerName(), "QuoteReport");
    ::SendMessage(View()->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(LayerName(), "QuoteReport"); // no "home" page in the layouts
}

namespace {
// A window procedure is a plain function with no object of its own, so the recorded commands and
// the replaced procedure live at namespace scope.
std::vector<WPARAM> g_systemCommands;
WNDPROC g_frameProcedure = nullptr;
// Records the system commands the top-level window is given (and keeps it from closing).
LRESULT CALLBACK commandRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND) {
        g_systemCommands.push_back(wParam);
        // Returning here keeps SC_CLOSE from the original procedure, so the parent window survives
        // for the rest of the test.
        return 0;
    }
    return ::CallWindowProc(g_frameProcedure, window, message, wParam, lParam);
}
} // namespace

// Alt+F4 on a chart page: neither the layer nor the page takes it, and the top-level window is
// asked to close; Alt+F10 stays the page's own.
TEST_F(HolderPageViewTest, AnAltKeyThePageDoesNotTakeGetsItsDefaultMeaning)
{
    Open();
    ShowStock("FenShiChart");
    // Empties the message queue before the recorder is cleared and installed, so leftovers of
    // opening the page are not taken for results of the keys.
    Pump();
    g_systemCommands.clear();
    // The old procedure must be kept: the recorder forwards other messages to it, and it is put
    // back before the test ends.
    g_frameProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(commandRecorder)));
    // Layout of the key data: repeat count 1 in the low word and bit 29 set, which says that Alt
    // is held. Each message adds its scan code from bit 16 up, 0x3E for F4 and 0x44 for F10.
    constexpr LPARAM altDown = LPARAM(1) | (LPARAM(1) << 29);
    ::SendMessage(View()->GetSafeHwnd(), WM_SYSKEYDOWN, VK_F4, altDown | (LPARAM(0x3E) << 16));
    // The close command may arrive through the queue, so messages are pumped before the result is
    // read.
    Pump();
    EXPECT_EQ(g_systemCommands, std::vector<WPARAM>{0xF060}); // SC_CLOSE
    g_systemCommands.clear();
    ::SendMessage(View()->GetSafeHwnd(), WM_SYSKEYDOWN, VK_F10, altDown | (LPARAM(0x44) << 16));
    Pump();
    ::SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(g_frameProcedure));
    EXPECT_TRUE(g_systemCommands.empty());
    EXPECT_EQ(LayerName(), "F10Info");
}

TEST_F(HolderPageViewTest, CodeListSteps)
{
    Open();
    ShowStock("FenShiChart", "600000");
    ASSERT_EQ(View()->CurrentIndex(), 0);
    std::vector<common::CodeProperty> list;
    EXPECT_EQ(View()->GetCodeList(list), 5);
    // Asking for the index that is already current yields an empty security, which a caller must
    // tell apart from a real step.
    EXPECT_TRUE(View()->GoToCodeIndex(0).codeId.code.empty()); // the current index
    EXPECT_EQ(View()->GoToCodeIndex(99).codeId.code, "430001"); // clamped to the last
    // Unlike GoToCodeIndex, which clamps 99 to the last entry, SelectCodeIndex refuses an index
    // beyond the five entries and answers 0.
    EXPECT_EQ(View()->SelectCodeIndex(7, 0), 0);
    // Selecting by code finds the entry's position: 600004 is second, so the index becomes 1. An
    // empty code is refused below.
    EXPECT_EQ(View()->SelectCode(common::CodeID(0, 0, "600004"), 0), 1);
    EXPECT_EQ(View()->CurrentIndex(), 1);
    EXPECT_EQ(View()->SelectCode(common::CodeID(0, 0, ""), 0), 0);
    // A security of an unsupported kind is not merely ignored: it empties both the list and the
    // current security.
    View()->SetCurrentCode(security(7, 0, "X"), 1); // kind outside 0 to 4
    EXPECT_EQ(View()->GetCodeList(list), 0);
    EXPECT_TRUE(View()->CurrentCode().codeId.code.empty());
}

TEST_F(HolderPageViewTest, PageUpAndTheWheelWrapAround)
{
    Open();
    ShowStock("FenShiChart", "600000"); // list of four stocks, index 0
    std::vector<common::CodeProperty> five = {security(0, 0, "600000"), security(0, 0, "600004"),
                                              security(0, 0, "600006"), security(0, 1, "000001"),
                                              security(0, 0, "601000")};
    // Replaces the list with a known one while the index stays at 0, so the wrap can be worked out
    // by hand.
    View()->SetCodeList(five);
    ::SendMessage(View()->GetSafeHwnd(), WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_EQ(View()->CurrentIndex(), 4); // the first entry's previous is the fifth
    View()->SelectCodeIndex(1, 0);
    ::SendMessage(View()->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 360), MAKELPARAM(10, 10));
    // A wheel delta of 360 is three notches of 120, and each notch steps to the previous entry: 1,
    // 0, 4, 3.
    EXPECT_EQ(View()->CurrentIndex(), 3); // three up from the second of five
    ::SendMessage(View()->GetSafeHwnd(), WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(View()->CurrentIndex(), 4);
    EXPECT_FALSE(userLogs.empty());
    View()->SetCodeList({security(0, 0, "600000")});
    ::SendMessage(View()->GetSafeHwnd(), WM_KEYDOWN, VK_NEXT, 1);
    // With a single entry the next one is the same entry, so the index stays in range at 0.
    EXPECT_EQ(View()->CurrentIndex(), 0);
    // PageDown in the quote report is the report's.
    View()->SetCodeList(five);
    // The same key is tried on a list layer with five entries available, so an unchanged index
    // shows that the page did not step.
    ASSERT_TRUE(View()->ShowLayer("QuoteReport", EmptyCodeProperty(), 1));
    ::SendMessage(View()->GetSafeHwnd(), WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(View()->CurrentIndex(), 0);
}

// The rows run in order on one view, and each starts from the layer the row before left. The row
// with the unknown security expects FenShiChart because the first row showed it, and the last row
// goes back from the chart opened by the keyboard command. Inserting or moving a row can therefore
// change what later rows must expect.
TEST_F(HolderPageViewTest, LinkageRecordsMessageByMessage)
{
    Open();
    const common::CodeID stock(0, 0, "600000");
    const common::CodeID unknown(0, 0, "999999");
    struct Case {
        const char* what;
        int msgId;
        std::vector<std::pair<std::string, std::string>> pairs;
        // Null sends the record without a security, which is a different case from sending an
        // unknown one.
        const common::CodeID* code;
        const char* layer; // the layer shown afterwards
        const char* notified; // a layout notification the current layer's diagrams got, or ""
    } cases[] = {
        {"10003 with a security", 10003, {{"diagram_layout_name", "FenShiChart"}, {"diagram_msg_id", "0"}}, &stock,
         "FenShiChart", "OnLayoutNotify 0"},
        {"10003 with an unknown security", 10003, {{"diagram_layout_name", "TechAnalysis"}}, &unknown,
         "FenShiChart", ""},
        {"10003 from a docked view", 10003, {{"diagram_layout_name", "TechAnalysis"}, {"view_from", "DiagramDockView"}},
         &stock, "FenShiChart", ""},
        {"10003 1005 tech_type 2", 10003, {{"diagram_msg_id", "1005"}, {"tech_type", "2"}}, &stock, "TechAnalysis",
         "OnLayoutNotify 1005"},
        {"10001 of the page view itself", 10001, {{"view_from", "DiagramView"}}, &stock, "TechAnalysis", ""},
        {"10001 of another view", 10001, {{"view_from", "DiagramPopView"}, {"active_quote", "1"}}, &stock,
         "FenShiChart", "OnLayoutNotify 1025"},
        {"1005 becomes 1015", 1005, {{"tech_type", "1"}}, nullptr, "FenShiChart", "OnLayoutNotify 1015"},
        {"1009 becomes 1018", 1009, {}, nullptr, "FenShiChart", "OnLayoutNotify 1018"},
        {"10011 becomes 1024", 10011, {}, nullptr, "FenShiChart", "OnLayoutNotify 1024"},
        {"1014 becomes 1030", 1014, {}, nullptr, "FenShiChart", "OnLayoutNotify 1030"},
        {"10009 passes its pairs", 10009, {{"x", "1"}}, nullptr, "FenShiChart", "OnLayoutNotify 10009 x=1"},
        {"10003 QuoteReport without security", 10003, {{"diagram_layout_name", "QuoteReport"}}, nullptr,
         "QuoteReport", "f=1"},
        {"10003 for a pop-up page", 10003, {{"diagram_layout_name", "DiagramSort"}}, nullptr, "QuoteReport", ""},
        {"10010 keyboard command 201", 10010, {{"keyboard_cmd", "201"}}, nullptr, "TechAnalysis", "OnDiagramMsg 4114,201"},
        {"10005 back", 10005, {}, nullptr, "QuoteReport", ""},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a notification found below belongs to this row's record.
        diagramLog().clear();
        mainWnd.calls.clear();
        Deliver(c.msgId, c.pairs, c.code);
        EXPECT_EQ(LayerName(), c.layer) << c.what;
        // An empty string means that nothing is checked, not that the diagrams got no call. The
        // text is any part of a log entry: "f=1" matches a data request rather than a layout
        // notification.
        if (*c.notified) {
            EXPECT_FALSE(diagramLog().matching(c.notified).empty()) << c.what;
        }
    }
}

// The tech_type picks the chart by its low four bits: 18 is binary 10010, which leaves 2, as in
// the row for TechAnalysis. The last row depends on the one before it, whose TechAnalysis is then
// the chart shown last.
TEST_F(HolderPageViewTest, TheChartSwitchByTechTypeFollowsTheCurrentLayer)
{
    Open();
    const common::CodeID other(0, 0, "600004");
    struct Case {
        const char* current;
        const char* techType;
        const char* layer; // shown afterwards
    } cases[] = {
        {"DealDetail", "2", "DealDetail"},    // the detail pages keep themselves
        {"PriceBook", "1", "PriceBook"},
        {"FenShiChart", "1", "FenShiChart"},  // same kind: stays
        {"TechAnalysis", "1", "FenShiChart"},
        {"FenShiChart", "18", "TechAnalysis"}, // only the low four bits count
        {"DealDetail", "3", "TechAnalysis"},   // other types: the last chart layer shown
    };
    for (const Case& c : cases) {
        // Each row starts again with 600000, so finding 600004 afterwards shows that the record
        // changed the security, even where the layer stays.
        ShowStock(c.current);
        Deliver(10003, {{"diagram_msg_id", "1005"}, {"tech_type", c.techType}, {"active_quote", "1"}}, &other);
        EXPECT_EQ(LayerName(), c.layer) << c.current << " " << c.techType;
        EXPECT_EQ(View()->CurrentCode().codeId, other) << c.current << " " << c.techType;
    }
}

// A source sent without an owner is remembered and fills in for the next record that has none. The
// third delivery carries an owner: its source is used once, and afterwards neither it nor the
// older one is left, so the fourth reports "other".
TEST_F(HolderPageViewTest, ExposureRecordsKeepTheLastSourceUnlessItCameWithAnOwner)
{
    Open();
    const common::CodeID stock(0, 0, "600000");
    auto deliver = [&](const char* layer, const char* source, const char* owner) {
        auto* record = new CLinkageParam(10003);
        record->AddParam("diagram_layout_name", layer);
        record->AddParam("active_quote", "1");
        // An absent source is sent as no pair at all, not as a pair with an empty value.
        if (*source)
            record->AddParam("source_module", source);
        record->AddParam("policy_content", "p");
        record->SetOwner(owner);
        record->addParamCodeID(stock);
        // The record is marked for release and not deleted here, so the lambda must not touch it
        // after the send.
        record->SetRelease(1);
        ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1001, WPARAM(record), 0);
        // Gives the last entry of the whole log. A delivery that writes nothing would return the
        // text of an earlier one, which is why the log is emptied before the final check.
        return userLogs.empty() ? std::string() : userLogs.back();
    };
    EXPECT_EQ(deliver("FenShiChart", "自选股", ""), "个股曝光记录|自选股|浦发银行|600000.SH|p");
    EXPECT_EQ(deliver("TechAnalysis", "", ""), "个股曝光记录|自选股|浦发银行|600000.SH|p");
    EXPECT_EQ(deliver("FenShiChart", "排行", "[public_owner]quote_diagram"), "个股曝光记录|排行|浦发银行|600000.SH|p");
    EXPECT_EQ(deliver("TechAnalysis", "", ""), "个股曝光记录|other|浦发银行|600000.SH|p");
    userLogs.clear();
    deliver("QuoteReport", "自选股", ""); // no chart layer: no record
    EXPECT_TRUE(userLogs.empty());
}

// Steps received as records wrap like the keys: DOWN goes from 0 to 1, then two UPs go through 0
// to 4. The forwarded PageDown then leads from 4 to 0, while the one marked as coming from a
// DiagramView changes nothing.
TEST_F(HolderPageViewTest, StepAndKeyRecordsOfOtherWindows)
{
    Open();
    ShowStock("FenShiChart");
    ASSERT_EQ(View()->CurrentIndex(), 0);
    Deliver(10004, {{"direction", "DOWN"}});
    EXPECT_EQ(View()->CurrentIndex(), 1);
    Deliver(10004, {{"direction", "UP"}});
    Deliver(10004, {{"direction", "UP"}});
    EXPECT_EQ(View()->CurrentIndex(), 4); // wraps to the last of five
    // A key pressed elsewhere reaches the page as its own key press: PageDown steps on.
    Deliver(1008, {{"keydown_value", std::to_string(VK_NEXT)}, {"view_from", "DiagramPopView"}});
    // The forwarded key is handled as a key press of the page, so messages have to be pumped
    // before the index and the focus are checked.
    Pump();
    EXPECT_EQ(View()->CurrentIndex(), 0);
    EXPECT_EQ(::GetFocus(), View()->GetSafeHwnd());
    Deliver(1008, {{"keydown_value", std::to_string(VK_NEXT)}, {"view_from", "DiagramView"}}); // its own kind's
    Pump();
    EXPECT_EQ(View()->CurrentIndex(), 0);
}

TEST_F(HolderPageViewTest, ASecurityChosenInTheKeyboardWizardPicksThePageByTheCurrentLayer)
{
    Open();
    // The message carries a bare pointer to the caller's security. SendMessage returns after the
    // handling, so even a temporary lives long enough; posting it instead would not work.
    auto choose = [&](const common::CodeProperty& code) {
        ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1002, 4096, LPARAM(&code));
    };
    // From a list layer: the default security layer with the chosen security and its list.
    choose(security(0, 0, "600004"));
    EXPECT_EQ(LayerName(), "FenShiChart");
    EXPECT_EQ(View()->CurrentCode().codeId, common::CodeID(0, 0, "600004"));
    std::vector<common::CodeProperty> list;
    EXPECT_GT(View()->GetCodeList(list), 1);
    // The same kind on a security page: the page stays, the security changes.
    auto stockPage = View()->CurrentLayer();
    choose(security(0, 0, "600006"));
    EXPECT_EQ(View()->CurrentLayer(), stockPage);
    EXPECT_EQ(View()->CurrentCode().codeId, common::CodeID(0, 0, "600006"));
    // Another kind: the same page name of the index group.
    choose(security(2, 0, "000001"));
    EXPECT_EQ(LayerName(), "FenShiChart");
    EXPECT_NE(View()->CurrentLayer(), stockPage);
    EXPECT_EQ(View()->CurrentCode().codeId, common::CodeID(2, 0, "000001"));
    // The option analysis keeps its page and asks again with force.
    ASSERT_TRUE(View()->ShowLayer("AnalyseOption", EmptyCodeProperty(), 1));
    // Showing the layer may already have asked its diagrams for data; clearing the log ties the
    // request found below to the choice.
    diagramLog().clear();
    choose(security(0, 0, "600000"));
    EXPECT_EQ(LayerName(), "AnalyseOption");
    EXPECT_FALSE(diagramLog().matching("GetRequestData 600000", "f=1").empty());
}

// Opens the view once for each value of the setting. The value 7 selects no special page and ends
// on the home layer, QuoteReport, like an ordinary opening.
TEST_F(HolderPageViewTest, TheDefaultQuotePageSetting)
{
    struct Case {
        int setting;
        const char* layer;
        const char* notified;
    } cases[] = {{1, "StockAndInfo", ""}, {2, "Self", ""}, {3, "QuoteReport", "id=stockoptionSH"}, {7, "QuoteReport", ""}};
    for (const Case& c : cases) {
        const int setting = c.setting;
        // The setting is captured by value because the function stays installed after the loop
        // body's variable is gone. Other keys get back the default they were asked with. It has to
        // be in place before Open, which creates the view.
        services().systemInt = [setting](const std::string& key, int value) {
            return key == "//ViDevore/QuoteDefaultPage" ? setting : value;
        };
        diagramLog().clear();
        mainWnd.sent.clear();
        Open();
        EXPECT_EQ(LayerName(), c.layer) << c.setting;
        if (*c.notified) {
            EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 1013", c.notified).empty()) << c.setting;
        }
        EXPECT_EQ(mainWnd.sent.size(), c.setting == 2 ? 1u : 0u) << c.setting; // the self-selected list's post
        // The next round creates its own holder and parent, so this round's windows go first.
        // Clearing the pointer and the listeners keeps anything later from using the destroyed
        // holder.
        holder->DestroyWindow();
        holder = nullptr;
        ::DestroyWindow(parent);
        layout.listeners.clear();
    }
}

TEST_F(HolderPageViewTest, AskedToReopenItsLayoutThePageKeepsItsLayerAndAsksAgain)
{
    Open();
    ShowStock("FenShiChart");
    // Layer and history are noted before the record, so the test can show that the page asks for
    // its data again without being rebuilt or navigated.
    const auto before = View()->CurrentLayer();
    const auto history = View()->History();
    diagramLog().clear();
    Deliver(10013, {});
    EXPECT_EQ(View()->CurrentLayer(), before);
    EXPECT_EQ(View()->History(), history);
    EXPECT_FALSE(diagramLog().matching("GetRequestData 600000", "f=1").empty());
}

TEST_F(HolderPageViewTest, TheShownSecurityIsAnsweredToTheLayoutThatAsked)
{
    Open();
    ShowStock("TechAnalysis", "600004");
    auto ask = [this](const std::string& owner) {
        // Both outgoing logs are emptied on each call, so a test can tell which of the two ways
        // the answer took.
        mainWnd.sent.clear();
        layout.sent.clear();
        auto* record = new CLinkageParam(10008);
        record->SetOwner(owner);
        record->SetRelease(1);
        ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1001, WPARAM(record), 0);
    };
    // Asked through the main window (no layout named: a pop-up panel or a free window asks): the
    // answer goes back the same way, to every layout, marked as the page view's.
    ask("");
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_TRUE(layout.sent.empty());
    // Refers into mainWnd.sent, so it is valid until the next ask empties that list.
    const CLinkageParam& answer = mainWnd.sent[0].record;
    EXPECT_EQ(mainWnd.sent[0].msgId, 10001);
    EXPECT_EQ(mainWnd.sent[0].post, 0);
    EXPECT_TRUE(answer.GetOwner().empty());
    EXPECT_EQ(answer.GetParamText("view_from"), "DiagramView");
    common::CodeID code;
    ASSERT_TRUE(answer.GetCodeID(code));
    EXPECT_EQ(code.code, "600004");
    EXPECT_EQ(LayerName(), "TechAnalysis");
    // Asked from this page's own layout: announced to that layout as every change is.
    ask("[public_owner]quote_diagram");
    EXPECT_TRUE(mainWnd.sent.empty());
    ASSERT_EQ(layout.sent.size(), 1u);
    EXPECT_EQ(layout.sent[0].msgId, 10001);
}

TEST_F(HolderPageViewTest, ActivationShowsTheQuotePanel)
{
    Open();
    const common::CodeID stock(0, 0, "600000");
    Deliver(10003, {{"diagram_layout_name", "FenShiChart"}}, &stock);
    EXPECT_NE(std::find(mainWnd.calls.begin(), mainWnd.calls.end(), "ShowPanel quote_diagram 1 public_owner"),
              mainWnd.calls.end());
    // The panel is now reported as active, so the second record has no reason to show it and no
    // main window call may follow. The exposure entry is still written.
    mainWnd.calls.clear();
    mainWnd.active["quote_diagram"] = 1;
    Deliver(10003, {{"diagram_layout_name", "TechAnalysis"}}, &stock);
    EXPECT_TRUE(mainWnd.calls.empty());
    EXPECT_FALSE(userLogs.empty());
    EXPECT_NE(userLogs.back().find("个股曝光记录|other|浦发银行|600000.SH"), std::string::npos);
}

TEST_F(HolderPageViewTest, OutgoingRecordsCarryTheViewsIdentity)
{
    Open();
    // Drops what opening the page announced; the last record is then the one for the shown
    // security.
    layout.sent.clear();
    ShowStock("FenShiChart");
    ASSERT_FALSE(layout.sent.empty());
    const SentRecord& announced = layout.sent.back();
    EXPECT_EQ(announced.msgId, 10001);
    EXPECT_EQ(announced.record.GetParamText("view_from"), "DiagramView");
    EXPECT_EQ(announced.record.GetParamText("view_group"), "-1");
    EXPECT_EQ(announced.record.GetOwner(), "[public_owner]quote_diagram");
    EXPECT_EQ(announced.record.GetCodeID(), common::CodeID(0, 0, "600000"));
}

// The kind comes from the type, not from the code alone: 880001 becomes kind 2 with 0xA005 and
// kind 4 with 0xA001. A longer code is cut to six characters, 60000012 to 600000. The conversion
// is static, so no page is opened.
TEST_F(HolderPageViewTest, LegacyCodeAndTypeGiveTheInitialSecurity)
{
    struct Case {
        const char* code;
        int type;
        common::CodeID id;
    } cases[] = {
        {"600000", 0x1101, {0, 0, "600000"}}, {"399001", 0x1200, {2, 1, "399001"}},
        {"880001", 0xA005, {2, 6, "880001"}}, {"880001", 0xA001, {4, 6, "880001"}},
        {"60000012", 0x1101, {0, 0, "600000"}}, {"510050", 0x1104, {1, 0, "510050"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDlgPanehost::SecurityFromLegacy(c.code, c.type), c.id) << c.type;
}

TEST_F(HolderPageViewTest, KeyboardParametersByLayer)
{
    Open();
    ::SetFocus(View()->GetSafeHwnd());
    KeyboardShowParam param;
    ASSERT_EQ(View()->GetKeyboardParam(param), 1);
    EXPECT_EQ(param.commandFilter, 0);
    EXPECT_EQ(param.sources, 11);
    ShowStock("FenShiChart");
    View()->GetKeyboardParam(param);
    EXPECT_EQ(param.commandFilter, 2);
    EXPECT_EQ(param.sources, 15);
    // Typing into a text field elsewhere (the I-beam shows) never opens the wizard.
    HWND edit = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    ::SetFocus(edit);
    // The focus stays in the text field for both queries below, so the cursor shape is what makes
    // the answers differ. The previous cursor is kept and put back at the end.
    HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_EQ(View()->GetKeyboardParam(param), 0);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(View()->GetKeyboardParam(param), 1) << "the arrow: the page's keys";
    ::SetCursor(before);
    ::DestroyWindow(edit);
}

// A user's click on the page (focus elsewhere before) gives the view the keyboard focus, so
// the keys typed next reach the diagrams of the layer.
TEST_F(HolderPageViewTest, AClickGivesTheViewTheFocusAndTheKeysReachItsDiagrams)
{
    Open();
    ::SetFocus(parent);
    ASSERT_EQ(::GetFocus(), parent);
    CRect rect;
    ::GetWindowRect(View()->GetSafeHwnd(), &rect);
    // The centre of the window rectangle is in screen coordinates. Injected input is queued, so it
    // takes effect when the messages are pumped.
    platform::injectMouseClick(platform::MouseButton::Left, rect.CenterPoint().x, rect.CenterPoint().y);
    platform::pumpMessages();
    EXPECT_EQ(::GetFocus(), View()->GetSafeHwnd());
    diagramLog().clear();
    platform::injectKeyPress(VK_DOWN);
    platform::injectKeyPress(VK_NEXT);
    platform::pumpMessages();
    // The log shows virtual key codes in decimal: 40 is VK_DOWN and 34 is VK_NEXT.
    EXPECT_FALSE(diagramLog().matching("OnKey 40").empty());
    EXPECT_FALSE(diagramLog().matching("OnKey 34").empty());
}

TEST_F(HolderPageViewTest, AnEmptyViewClassGivesAnEmptyHolder)
{
    // Done by hand instead of through Open, which insists on a page view that does not exist here.
    pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
    MakeHolder("", "QuoteReport");
    EXPECT_EQ(holder->View(), nullptr);
    const common::CodeID stock(0, 0, "600000");
    Deliver(10003, {{"diagram_layout_name", "FenShiChart"}}, &stock); // ignored, released
    EXPECT_EQ(holder->KeyboardParam().hwndOwner, holder->GetSafeHwnd());
}

} // namespace

namespace {

// Counts how often the view reports the end of a capture, so a missing report and a repeated one
// both show.
class RecordingSink : public ICaptureSink {
public:
    int released = 0;
    void OnCaptureReleased() override { ++released; }
};

TEST_F(HolderPageViewTest, AReleaseOutsideTheClientEndsADiagramsCapture)
{
    Open();
    RecordingSink sink;
    // The view is given a pointer to a local object, so the capture has to end before the test
    // returns.
    View()->CaptureMouse(&sink);
    EXPECT_EQ(::GetCapture(), View()->GetSafeHwnd());
    ::SendMessage(View()->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5000, 5000));
    // The point 5000,5000 lies outside the 1200 by 800 holder, yet the button release still ends
    // the capture and tells the sink once.
    EXPECT_EQ(sink.released, 1);
    EXPECT_EQ(View()->ReleaseMouse(), 0); // nobody holds it any more
    CRequestCollector* collector = static_cast<CRequestCollector*>(View()->CurrentLayer()->m_root.CreateRequestCollector());
    collector->AddRequest("abc", 3);
    // A request with a null pointer is accepted and counted like the one with data, hence the
    // count of 2.
    collector->AddRequest(nullptr, 5);
    EXPECT_EQ(collector->Count(), 2u);
    // The collector is given up through its own Release, not by delete, and must not be used
    // afterwards.
    collector->Release();
}

} // namespace
