// The single, pop-up and docked views.
#include "HolderTestSupport.h"
#include "SpecialViews.h"

using namespace holder;
using namespace holder_test;

namespace {

// Opens the single, pop-up and docked views through MakeHolder, feeds them layout messages with
// Deliver or window messages with SendMessage, and reads the outcome from the current layer, the
// diagram log and the messages the view sent. Two tests also swap the parent's window procedure
// for a recording one. A plain window procedure has no fixture to write to, so its record and the
// replaced procedure are globals.
std::vector<std::pair<UINT, WPARAM>> g_parentMessages;
// Taken from what SetWindowLongPtr returns when the recorder goes in, and put back with the same
// call before the test ends.
WNDPROC g_parentProcedure = nullptr;

// Records the key reports and the system commands (kept from the window, which would close).
LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // 0x0400 is 1024, so 1024 + 1061 gives the 2085 named in the key test below. These messages
    // are noted and still passed on.
    if (message == 0x0400 + 1061 || message == 0x0400 + 1062 || message == 0x0400 + 1060)
        g_parentMessages.emplace_back(message, wParam);
    if (message == WM_SYSCOMMAND) {
        g_parentMessages.emplace_back(message, wParam);
        return 0;
    }
    // CallWindowProc is needed because SetWindowLongPtr may return a handle rather than a plain
    // function address.
    return ::CallWindowProc(g_parentProcedure, window, message, wParam, lParam);
}

class HolderSpecialViewTest : public HolderFixture {
protected:
    void SetUp() override
    {
        HolderFixture::SetUp();
        // The layouts must be loaded before a test calls MakeHolder, which picks its page by name.
        pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
        // The list is global and would otherwise carry messages over from an earlier test.
        g_parentMessages.clear();
    }
};

TEST_F(HolderSpecialViewTest, SingleViewWritesItsOwnPageForAKnownDiagram)
{
    auto* view = MakeHolder("DiagramSingleView", "DiagramRTick", 400, 300, "600000", 0x1101);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->CurrentLayer());
    EXPECT_EQ(LayerName(), "DiagramRTick");
    ASSERT_EQ(view->CurrentLayer()->m_root.m_diagrams.size(), 1u);
    // The location is the page name behind the "Quoteboard." prefix. The size is asserted first
    // because element 0 is read here.
    EXPECT_EQ(view->CurrentLayer()->m_root.m_diagrams[0]->location, "Quoteboard.DiagramRTick");
    KeyboardShowParam param;
    EXPECT_EQ(view->GetKeyboardParam(param), 1);
    EXPECT_EQ(param.sources, 11);
    EXPECT_EQ(param.commandFilter, 3);
    // A key nobody takes reaches the holder's parent repacked as 2085.
    g_parentProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(recordingProcedure)));
    ::SendMessage(view->GetSafeHwnd(), WM_KEYDOWN, 'A', MAKELPARAM(1, 0x1E));
    ::SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(g_parentProcedure));
    bool forwarded = false;
    for (auto& [message, key] : g_parentMessages)
        forwarded = forwarded || (message == 0x0400 + 1061 && key == 'A');
    EXPECT_TRUE(forwarded);
}

TEST_F(HolderSpecialViewTest, ASingleViewTakesTheWizardsSecurityAndAsksWithForce)
{
    auto* view = MakeHolder("DiagramSingleView", "DiagramRTick", 400, 300, "600000", 0x1101);
    ASSERT_NE(view, nullptr);
    // Clears what opening the page logged, so that the request found below comes from the chosen
    // security.
    diagramLog().clear();
    // Its address travels in the message. That works because SendMessage returns after the handler
    // has finished; a posted message could outlive this local.
    common::CodeProperty chosen = security(0, 0, "600004");
    ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1002, 4096, LPARAM(&chosen));
    EXPECT_EQ(view->CurrentCode().codeId, chosen.codeId);
    EXPECT_FALSE(diagramLog().matching("DiagramRTick#", "GetRequestData 600004 f=1").empty());
    EXPECT_EQ(LayerName(), "DiagramRTick");
}

// Alt+F4 in a chart: the view's layout does not take it, nobody above answers the report, and
// the key gets its default meaning (the top-level window is asked to close).
TEST_F(HolderSpecialViewTest, AnAltKeyNobodyTakesGetsItsDefaultMeaning)
{
    auto* view = MakeHolder("DiagramSingleView", "DiagramRTick", 400, 300, "600000", 0x1101);
    ASSERT_NE(view, nullptr);
    // Handles what creation left in the queue before the recorder goes in, since the record is
    // compared as a whole below.
    Pump();
    g_parentProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(recordingProcedure)));
    // Repeat count 1, scan code 0x3E from bit 16, and bit 29 for a held Alt key: together
    // 0x203E0001.
    constexpr LPARAM altDown = LPARAM(1) | (LPARAM(0x3E) << 16) | (LPARAM(1) << 29);
    ::SendMessage(view->GetSafeHwnd(), WM_SYSKEYDOWN, VK_F4, altDown);
    // Messages still queued must arrive while the recorder is in place, or the closing command
    // would reach the real procedure.
    Pump();
    ::SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(g_parentProcedure));
    // Order and number both count: first the key report to the parent, then the close command,
    // once each.
    const std::vector<std::pair<UINT, WPARAM>> expected{{0x0400 + 1062, VK_F4},
                                                         {WM_SYSCOMMAND, 0xF060}}; // SC_CLOSE
    EXPECT_EQ(g_parentMessages, expected);
}

TEST_F(HolderSpecialViewTest, SingleViewFromTheSingleDiagramGroupAndUnknownNames)
{
    auto* view = MakeHolder("DiagramSingleView", "SingleImpliedVolatilityKLine", 400, 300);
    ASSERT_TRUE(view->CurrentLayer());
    // This name brings a parameter for its diagram along with the page.
    EXPECT_EQ(view->CurrentLayer()->m_root.m_diagrams[0]->parameters.GetString("KLineType", ""), "2");
    // A code that is not known still yields an ID with its text kept.
    const common::CodeID unknown(0, 0, "999999");
    EXPECT_EQ(CDlgPanehost::SecurityFromLegacy("999999", 0x1101), unknown);
}

TEST_F(HolderSpecialViewTest, SingleViewRenamesDiagramMessages)
{
    auto* view = MakeHolder("DiagramSingleView", "DiagramRTick", 400, 300);
    diagramLog().clear();
    // 1005 arrives at the diagram as 1015 and 10011 as 1024, while 4242 keeps its number and its
    // parameters.
    Deliver(1005, {{"diagram_msg_id", "0"}});
    Deliver(10011, {});
    Deliver(4242, {{"k", "v"}});
    EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 1015").empty());
    EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 1024").empty());
    EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 4242 k=v").empty());
    EXPECT_NE(view, nullptr);
}

TEST_F(HolderSpecialViewTest, PopUpViewIgnoresDockedViewsAndServesItsPages)
{
    auto* view = MakeHolder("DiagramPopView", "DiagramSort", 400, 300);
    EXPECT_EQ(layout.listeners.size(), 5u);
    EXPECT_EQ(LayerName(), "DiagramSort");
    diagramLog().clear();
    // Sent twice with the same type; the sender's name alone decides whether the diagrams hear of
    // it.
    Deliver(10006, {{"type", "148"}, {"view_from", "DiagramDockView"}});
    EXPECT_TRUE(diagramLog().matching("OnLayoutNotify 10006").empty());
    Deliver(10006, {{"type", "148"}, {"view_from", "DiagramView"}});
    EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 10006", "type=148").empty());
    EXPECT_NE(view, nullptr);
    // Any other page name stays empty.
    holder->DestroyWindow();
    // The old holder, its parent and the listeners are all dropped by hand, so the second
    // MakeHolder does not meet the first view's remains.
    holder = nullptr;
    ::DestroyWindow(parent);
    layout.listeners.clear();
    auto* empty = MakeHolder("DiagramPopView", "QuoteReport", 400, 300);
    EXPECT_FALSE(empty->CurrentLayer());
}

TEST_F(HolderSpecialViewTest, TheGannPopUpSwitchesBetweenItsTwoPagesOnlyAndHandsThemTheSecurity)
{
    MakeHolder("DiagramPopView", "DiagramJiangeSquare", 600, 400);
    ASSERT_EQ(LayerName(), "DiagramJiangeSquare");
    Deliver(10003, {{"diagram_layout_name", "DiagramJiangeHexagon"}, {"diagram_msg_id", "0"}});
    EXPECT_EQ(LayerName(), "DiagramJiangeHexagon");
    // DiagramSort is a page this kind of view can open, as the test above shows, so the refusal
    // comes from the page the window was opened with.
    Deliver(10003, {{"diagram_layout_name", "DiagramSort"}, {"diagram_msg_id", "0"}}); // not this window's
    EXPECT_EQ(LayerName(), "DiagramJiangeHexagon");
    diagramLog().clear();
    const common::CodeID stock(0, 0, "600004");
    Deliver(10001, {{"view_from", "DiagramView"}, {"view_group", "-1"}}, &stock);
    EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 10001").empty());
    diagramLog().clear();
    Deliver(10001, {{"view_from", "DiagramDockView"}, {"view_group", "1"}}, &stock);
    // The whole log is checked, not just the notification: a docked view's security causes no
    // diagram call at all.
    EXPECT_TRUE(diagramLog().calls.empty());
}

TEST_F(HolderSpecialViewTest, TheReplayPageTakesThePageViewsAnswerAndTheReplayMoment)
{
    auto* view = MakeHolder("DiagramPopView", "DiagramReactOfHistory", 800, 600);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(LayerName(), "DiagramReactOfHistory");
    // MakeHolder was given no security, so the code checked after the answer can come from nowhere
    // else.
    EXPECT_TRUE(view->CurrentCode().codeId.code.empty());
    // The page view's answer to the chart's ask, as it comes through the main window.
    const common::CodeID stock(0, 0, "600004");
    diagramLog().clear();
    Deliver(10001, {{"view_from", "DiagramView"}, {"view_group", "-1"}}, &stock);
    EXPECT_EQ(view->CurrentCode().codeId.code, "600004");
    EXPECT_FALSE(diagramLog().matching("GetRequestData").empty());
    // The replay bar's moment reaches the page's diagrams as message 1014.
    diagramLog().clear();
    // The layout name is the page already shown, and diagram_msg_id gives the number the diagrams
    // receive. Date and Time travel along as parameters.
    Deliver(10003, {{"diagram_layout_name", "DiagramReactOfHistory"}, {"diagram_msg_id", "1014"},
                    {"Date", "20261229"}, {"Time", "100201"}});
    EXPECT_FALSE(diagramLog().matching("OnLayoutNotify 1014", "Time=100201").empty());
}

TEST_F(HolderSpecialViewTest, DockedViewsFollowTheirGroupOnly)
{
    // Stored before the view is made, because the view takes its group from here when it opens.
    storedGroups[7] = 2;
    auto* view = dynamic_cast<CDiagramDockView*>(MakeHolder("DiagramDockView", "FenShiChart", 800, 600, "600000", 0x1101));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ViewGroup(), 2);
    EXPECT_EQ(::SendMessage(view->GroupList(), CB_GETCURSEL, 0, 0), 2);
    ASSERT_NE(view->GroupButton(), nullptr);
    EXPECT_EQ(view->GroupButton()->GetCurSel(), 0); // the button starts at "未激活"
    EXPECT_EQ(LayerName(), "FenShiChart");
    // The tool bar sits at the top; the page below it.
    RECT bar{};
    ::GetWindowRect(view->ToolBar()->GetSafeHwnd(), &bar);
    // GetWindowRect gives screen coordinates, so only the bar's height is compared with the top of
    // the page.
    EXPECT_EQ(view->CurrentLayer()->m_area.top, bar.bottom - bar.top);
    const common::CodeID other(0, 0, "600006");
    // The view is in group 2. The first case has the wrong group, the second the wrong sender, the
    // third the wrong message; the last has all three right and is followed.
    struct Case {
        const char* from;
        const char* group;
        int msgId;
        bool follows;
    } cases[] = {
        {"DiagramDockView", "1", 10001, false},
        {"DiagramView", "2", 10001, false},
        {"DiagramDockView", "2", 10003, false},
        {"DiagramDockView", "2", 10001, true},
    };
    for (const Case& c : cases) {
        // Goes back to the first security in every round, so that a code taken over in one case
        // cannot pass for the next.
        view->SelectCodeIndex(0, 0);
        Deliver(c.msgId, {{"view_from", c.from}, {"view_group", c.group}}, &other);
        EXPECT_EQ(view->CurrentCode().codeId == other, c.follows) << c.from << " " << c.group;
    }
    // The second group list stores its choice the same way.
    ::SendMessage(view->GroupList(), CB_SETCURSEL, 1, 0);
    ::SendMessage(view->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(100, CBN_SELCHANGE), LPARAM(view->GroupList()));
    // CB_SETCURSEL does not raise CBN_SELCHANGE by itself, which is why the test sends the
    // WM_COMMAND too.
    EXPECT_EQ(view->ViewGroup(), 1);
    EXPECT_EQ(storedGroups[7], 1);
    // Choosing a group on the tool bar stores it for the dock key; announcements carry it.
    view->GroupButton()->SelectItem(3, TRUE);
    EXPECT_EQ(storedGroups[7], 3);
    layout.sent.clear();
    view->SelectCodeIndex(0, 0);
    ::SendMessage(view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-360))), 0);
    // One notch is 120, so -360 makes three steps, from index 0 to 3; a negative turn goes
    // forward.
    EXPECT_EQ(view->CurrentIndex(), 3); // three notches forward
    // back() on an empty list is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(layout.sent.empty());
    EXPECT_EQ(layout.sent.back().record.GetParamText("view_from"), "DiagramDockView");
    EXPECT_EQ(layout.sent.back().record.GetParamText("view_group"), "3");
    ::SendMessage(view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(100))), 0);
    // 100 / 120 would be 0 in whole numbers, yet the view moves one step, and a positive turn goes
    // back from 3 to 2.
    EXPECT_EQ(view->CurrentIndex(), 2); // a partial notch counts as one
}

} // namespace
