// Panels of the main frame against test window entities: each host kind opened and reopened,
// tabs of docking panes, moves between kinds with the same view and windows, hiding, renaming;
// the layout view and the layout pane view of a page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include "common/XmlTree.h"

#include "FrameTestServices.h"
#include "common/LinkageParam.h"
#include "GoldenImage.h"
#include "HostLog.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "HostTestSupport.h"
#include "LayoutView.h"
#include "MainFrame.h"
#include "PanelHosts.h"
#include "QuorvinView.h"
#include "Scripted.h"
#include "InfopopBase.h"
#include "infopop/IInfopop.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"

namespace fs = std::filesystem;

namespace {

// Feeds the fixture's panel table: SetUp parses it into the configuration before the frame is
// shown, and the tests open panels by the names given here. The layout attribute picks an element
// of kLayouts. The position letter picks the host kind that GetPanelLocation reports: M gives 1, P
// gives 2, L gives 3, while D yields no host window at all. The widths and heights are checked as
// exact numbers further down, so a change here changes expected values there.
const char* kConfig = R"(<SysConfig><Panels>
    <Panel name="page" position="M" caption="页" layout="page"><OtherPosition position="L" size="200,0"/><OtherPosition position="P" size="500,400"/></Panel>
    <Panel name="other" position="M" caption="另一页" layout="page"/>
    <Panel name="left1" position="L" caption="左一" layout="single" size="200,0"/>
    <Panel name="left2" position="L" caption="左二" layout="single" size="200,0"/>
    <Panel name="right" position="R" caption="右" layout="single" size="150,0"/>
    <Panel name="bottom" position="BX" caption="底" layout="single" size="0,100"/>
    <Panel name="popup" position="P" caption="弹出" layout="tabs" size="400,300"><OtherPosition position="M"/></Panel>
    <Panel name="nest" position="M" caption="套" layout="nested"/>
    <Panel name="fixed" position="M" caption="定" layout="fixed"/>
    <Panel name="nothing" position="D" caption="无" layout="single"/>
    <Panel name="band" position="TF" caption="带" layout="single" size="0,56"/>
    <Panel name="new_inline_page_name" position="M" caption="新" layout=""/>
    </Panels></SysConfig>)";

// Each child of SysLayout is one layout, found by its element name. The location strings become
// Entity::location, which is what Find and Count compare, so they must stay distinct wherever a
// test needs one particular window. ChildLayout is the exception: it makes a nested layout window,
// reached by its caption. The declaration says GB2312 while the text is plain ASCII, so the bytes
// read the same in either encoding.
const char* kLayouts = R"(<?xml version="1.0" encoding="GB2312"?><SysLayout>
    <single><Node><Window caption="one" location="T.One"/></Node></single>
    <tabs><Node><Window caption="a" location="T.A"/><Window caption="b" location="T.B"/><Window caption="c" location="T.C"/></Node></tabs>
    <nested><Node location="L" size="100"><Window caption="inner" location="ChildLayout"/></Node>
          <Node location="R" spliter="no"><Window caption="one" location="T.Side"/></Node></nested>
    <fixed spliter="no"><Node location="L" size="100"><Window caption="x" location="T.X"/></Node><Node location="R"><Window caption="y" location="T.Y"/></Node></fixed>
    <page focus_window="chart"><Node location="L" size="0"><Window caption="list" location="T.List"/></Node>
          <Node location="R" size="200"><Window caption="chart" location="T.Chart"/><Window caption="news" location="T.News"/></Node></page>
    </SysLayout>)";

// A hosted window that keeps what the host hands it, so a test can walk from the window back to
// its panel, layout window and main window. Both pointers are borrowed and stay null until
// SetBizContext is called.
class Entity : public TestBizWindow {
public:
    Entity(HWND parent, std::string location) : TestBizWindow(parent), location(std::move(location)) {}
    int SetBizContext(IMainWnd* main, ILayoutPanel* panel, IMxParam*) override
    {
        mainWnd = main;
        owner = panel;
        return 1;
    }
    ILayoutPanel* GetBizOwner() override { return owner; }
    std::string location;
    IMainWnd* mainWnd = nullptr;
    ILayoutPanel* owner = nullptr;
};

// Fixture state shared by the tests: the base supplies the home directory, configuration, frame
// and created entities, and this class adds the layouts and records what the host would otherwise
// show or start.
class PanelTest : public FrameFixture<Entity> {
protected:
    void SetUp() override
    {
        // The order matters: home must be set before the layout path is built from it, and the
        // layouts, callbacks and configuration must be in place before ShowFrame brings up the
        // frame that uses them.
        UseHome("quorvin-panels-");
        std::ofstream(home / "public/layout/sys_layout.xml") << kLayouts;
        host::HostServices& s = host::hostServices();
        // Prompts are stored as kind, colon, text, so a message of kind 0 is compared as "0:"
        // followed by its wording, and a test can also prove silence by the count not growing.
        s.messagePrompt = [this](HWND, int kind, const std::string& text) {
            prompts.push_back(std::to_string(kind) + ":" + text);
        };
        // Answers true without starting anything, so the caller goes on as if the program had been
        // launched.
        s.startProgram = [this](const std::string& program, const std::string&) {
            started.push_back(program);
            return true;
        };
        config.Parse(kConfig, nullptr, TIXML_ENCODING_LEGACY);
        ShowFrame();
    }
    // Counts the windows made for one location. Find hands back a single entity and so can't
    // reveal a duplicate; this can.
    int Count(const std::string& location)
    {
        int n = 0;
        for (auto& e : entities)
            n += e->location == location;
        return n;
    }
    // Returns the commands received since the last call and empties the list. Messages are pumped
    // before the copy because some commands are posted rather than sent; without that they would
    // turn up in a later comparison. The entity must not be null.
    static std::vector<std::pair<WPARAM, LPARAM>> Take(Entity* e)
    {
        platform::pumpMessages();
        auto out = e->commands;
        e->commands.clear();
        return out;
    }

    std::vector<std::string> prompts;
    std::vector<std::string> started;
};

using Cmd = std::pair<WPARAM, LPARAM>;

TEST_F(PanelTest, EachKindOpensAndReopensWithoutANewWindow)
{
    struct Case {
        const char* name;
        int location;
        const char* entity;
    } cases[] = {{"page", 1, "T.List"}, {"left1", 3, "T.One"}, {"popup", 2, "T.A"}};
    // Panels opened in earlier rounds stay open, so the later kinds are checked with the others
    // already present in the frame.
    for (const Case& c : cases) {
        ASSERT_EQ(frame.OpenPanel(c.name, "public_owner", -1, 1), 1) << c.name;
        HWND host = frame.FindPanelWindow(c.name);
        ASSERT_NE(host, nullptr) << c.name;
        EXPECT_EQ(frame.GetPanelLocation(c.name), c.location) << c.name;
        CQuorvinView* view = frame.PanelView(c.name);
        ASSERT_NE(view, nullptr);
        // Taken after the first open, so an unchanged size after the second open proves that the
        // existing windows were reused and not made again.
        size_t made = entities.size();
        ASSERT_EQ(frame.OpenPanel(c.name, "public_owner", -1, 1), 1) << c.name;
        EXPECT_EQ(frame.FindPanelWindow(c.name), host) << c.name;
        EXPECT_EQ(frame.PanelView(c.name), view) << c.name;
        EXPECT_EQ(entities.size(), made) << c.name;
        EXPECT_EQ(frame.IsPanelOpen(c.name, "public_owner"), 1);
        // Both answers follow from the location number: 2 is a pop-up, 1 is the document area, and
        // a docking pane with 3 must answer 0 to both questions.
        EXPECT_EQ(frame.IsPanelPopup(c.name, "public_owner"), c.location == 2 ? 1 : 0);
        EXPECT_EQ(frame.IsPanelInDocumentArea(c.name, "public_owner"), c.location == 1 ? 1 : 0);
        ASSERT_NE(Find(c.entity), nullptr);
        EXPECT_TRUE(IsWindowVisible(Find(c.entity)->GetHwnd())) << c.name;
        // The hosted window's panel leads back to the page's layout view.
        EXPECT_EQ(Find(c.entity)->GetBizOwner()->GetLayoutWindow(), static_cast<ILayoutWindow*>(view));
        EXPECT_EQ(Find(c.entity)->mainWnd, static_cast<IMainWnd*>(&frame));
    }
    EXPECT_EQ(Count("T.One"), 1);
}

// Closing the frame with a docking pane and a pop-up open: each docking pane that deletes itself
// has left the frame's docking manager first, and the pop-up that goes after the frame no longer
// reaches it (the frame object here outlives its window, as the application's does).
TEST_F(PanelTest, ClosingTheFrameLeavesNoPaneBehindAndThePopupGoesAfterIt)
{
    ASSERT_EQ(frame.OpenPanel("left1", "public_owner", -1, 1), 1);
    ASSERT_EQ(frame.OpenPanel("left2", "public_owner", -1, 1), 1); // a tab of left1's group
    ASSERT_EQ(frame.OpenPanel("popup", "public_owner", -1, 1), 1);
    // The handle is fetched while the frame is still alive, because the checks after the close
    // must identify the pop-up without asking the frame.
    HWND popup = frame.FindPanelWindow("popup");
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(frame.GetDockingManager()->GetPaneList().empty());
    // Destroying the main window must take the docking panes with it but leave the pop-up
    // standing. Messages are pumped afterwards so that posted clean-up has run before the pane
    // lists are inspected.
    ASSERT_TRUE(DestroyWindow(frame.Hwnd()));
    platform::pumpMessages();
    EXPECT_TRUE(frame.GetDockingManager()->GetPaneList().empty());
    EXPECT_TRUE(frame.GetDockingManager()->DockedPanes().empty());
    ASSERT_TRUE(IsWindow(popup));
    // The pop-up outlives the frame's window, so the test closes it itself; this close has to
    // succeed with the main window already gone.
    EXPECT_TRUE(DestroyWindow(popup));
    platform::pumpMessages();
    EXPECT_FALSE(IsWindow(popup));
}

// A described panel whose position has no host is a quiet success: it answers 1 and creates
// neither window nor entity. A name without a description answers 0 and prompts. The single prompt
// counted after both calls shows that the first one said nothing.
TEST_F(PanelTest, NoHostUnknownNamesAndTradeGrant)
{
    EXPECT_EQ(frame.OpenPanel("nothing", "public_owner", -1, 1), 1);
    EXPECT_EQ(frame.FindPanelWindow("nothing"), nullptr);
    EXPECT_TRUE(entities.empty());
    EXPECT_EQ(frame.OpenPanel("unknown", "public_owner", -1, 1), 0);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "0:命令执行失败.\n错误:找不到面板描述信息(unknown).");
    EXPECT_EQ(frame.ShowPanel("unknown", 1, "public_owner"), 0);
}

TEST_F(PanelTest, SecondPaneOnASideBecomesATabAndAnEdgePaneSpansTheWidth)
{
    ASSERT_EQ(frame.OpenPanel("left1", "public_owner", -1, 1), 1);
    ASSERT_EQ(frame.OpenPanel("right", "public_owner", -1, 1), 1);
    ASSERT_EQ(frame.OpenPanel("left2", "public_owner", -1, 1), 1);
    // FromHandlePermanent finds only windows that already have a lasting C++ object and makes no
    // temporary wrapper. A missing or wrongly typed host therefore ends as a null pointer, caught
    // by the assertion below.
    auto* left1 = dynamic_cast<CDockableView*>(CWnd::FromHandlePermanent(frame.FindPanelWindow("left1")));
    auto* left2 = dynamic_cast<CDockableView*>(CWnd::FromHandlePermanent(frame.FindPanelWindow("left2")));
    ASSERT_TRUE(left1 && left2);
    EXPECT_TRUE(left2->IsTabbed());
    EXPECT_EQ(left1->GetParentTabbedPane(), left2->GetParentTabbedPane());

    // The right pane is measured before the bottom pane opens, since the point is what the new
    // pane does to it: its width stays the same and its lower edge ends at or above the bottom
    // pane.
    HWND right = frame.FindPanelWindow("right");
    CRect rightBefore;
    GetWindowRect(right, &rightBefore);
    ASSERT_EQ(frame.OpenPanel("bottom", "public_owner", -1, 1), 1);
    CRect bottom, frameClient, rightAfter;
    GetWindowRect(frame.FindPanelWindow("bottom"), &bottom);
    // This rectangle is in client coordinates while the others are in screen coordinates, so just
    // its width may be compared with theirs.
    GetClientRect(frame.Hwnd(), &frameClient);
    GetWindowRect(right, &rightAfter);
    EXPECT_EQ(bottom.Width(), frameClient.Width());
    EXPECT_EQ(rightAfter.Width(), rightBefore.Width());
    EXPECT_LE(rightAfter.bottom, bottom.top);
}

TEST_F(PanelTest, HidingTheActiveInlinePageActivatesThePreviousOne)
{
    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    ASSERT_EQ(frame.OpenPanel("other", "public_owner", -1, 1), 1);
    EXPECT_EQ(frame.IsPanelActive("other", "public_owner"), 1);
    Entity* list = Find("T.List");
    Take(list);
    // Type 3 hides the panel but keeps its host, which is why the handle can still be looked up
    // afterwards. The page opened earlier becomes active and moves to the front of InlinePanels.
    ASSERT_EQ(frame.ShowPanel("other", 3, "public_owner"), 1);
    EXPECT_FALSE(IsWindowVisible(frame.FindPanelWindow("other")));
    EXPECT_EQ(frame.IsPanelActive("page", "public_owner"), 1);
    EXPECT_EQ(frame.InlinePanels().front(), "page");
    // A hidden panel is still open; hiding a closed one opens it hidden.
    EXPECT_EQ(frame.IsPanelOpen("other", "public_owner"), 1);
    ASSERT_EQ(frame.ShowPanel("left1", 3, "public_owner"), 1);
    EXPECT_NE(frame.FindPanelWindow("left1"), nullptr);
    EXPECT_EQ(frame.IsPanelVisible("left1", "public_owner"), 0);
}

TEST_F(PanelTest, MovesBetweenKindsKeepTheViewWindowsAndHotKeys)
{
    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("page");
    Entity* chart = Find("T.Chart");
    ASSERT_NE(chart, nullptr);
    HWND chartWindow = chart->GetHwnd();
    HWND inlineHost = frame.FindPanelWindow("page");
    // The hot key is registered through the view, so its record names the current host window.
    // That record has to follow the page through every move below.
    view->RegisterHotKey(1, 'K', 0, chart);
    ASSERT_NE(GetHotKeyManager()->KeyRecords('K', 0), nullptr);
    size_t made = entities.size();

    // The steps form a chain, each starting where the last one ended. Type 2 sends the inline page
    // to docking (3) and, from there, back to inline (1); type 5 does the same with a pop-up (2).
    // Reordering the rows would change the expected locations.
    struct Step {
        int type; // ShowPanel type
        int location;
    } steps[] = {{2, 3}, {2, 1}, {5, 2}, {5, 1}, {4, 3}}; // float twice comes back; restore docks
    for (const Step& step : steps) {
        ASSERT_EQ(frame.ShowPanel("page", step.type, "public_owner"), 1) << step.type;
        platform::pumpMessages();
        EXPECT_EQ(frame.GetPanelLocation("page"), step.location) << step.type;
        EXPECT_EQ(frame.PanelView("page"), view) << step.type;
        EXPECT_TRUE(IsWindow(chartWindow));
        HWND host = frame.FindPanelWindow("page");
        EXPECT_TRUE(IsChild(host, chartWindow)) << step.type;
        // A move gives the view a new host, so the record must name that host. A record left on
        // the old one would tie the key to a window that no longer holds the page.
        EXPECT_EQ(GetHotKeyManager()->KeyRecords('K', 0)->front().host, host) << step.type;
        // The previous host may be gone, or may still exist, but it must no longer contain the
        // chart window. The comparison with the current host covers a move that keeps the same
        // handle.
        EXPECT_FALSE(IsWindow(inlineHost) && inlineHost != host && IsChild(inlineHost, chartWindow));
        // Despite its name, from here on the variable holds the host of the step just finished,
        // ready for the next round's check.
        inlineHost = host;
    }
    EXPECT_EQ(entities.size(), made);
    Take(chart);
}

TEST_F(PanelTest, ATakenRenameIsRefused)
{
    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    ASSERT_EQ(frame.OpenPanel("new_inline_page_name", "public_owner", -1, 1), 1);
    // The name is taken by an open page, so the rename is refused with a prompt and the panel
    // keeps its old name. That is why the next rename, to a free name, can still find it.
    EXPECT_EQ(frame.RenameInlinePanel("new_inline_page_name", "page"), 0);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "0:命名失败.\n【page】已存在.");
    EXPECT_EQ(frame.RenameInlinePanel("new_inline_page_name", "mine"), 1);
    EXPECT_NE(frame.FindPanelWindow("mine"), nullptr);
    EXPECT_EQ(frame.FindPanelWindow("new_inline_page_name"), nullptr);
    EXPECT_EQ(frame.RenameInlinePanel("new_inline_page_name", "again"), 0); // no message: nothing is there
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(PanelTest, LayoutViewOwnersShowAndExtra)
{
    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("page");
    Entity* chart = Find("T.Chart");
    Entity* news = Find("T.News");
    Entity* list = Find("T.List");
    ASSERT_TRUE(chart && news && list);
    CLayoutView* first = view->GetLayoutView("page", "public_owner");
    // Layout copies are keyed by owner and layout name together, so the same layout opened for
    // "second" is a separate entry with windows of its own.
    EXPECT_EQ(view->GetLayoutKeyOf(chart), "[public_owner]page");

    // Another owner keeps a second copy; the first comes back without new windows.
    ASSERT_EQ(view->OpenLayout(".", "page", "second", 1, 0), 1);
    EXPECT_EQ(view->LayoutCount(), 2u);
    EXPECT_NE(view->GetLayoutView("page", "second"), first);
    EXPECT_FALSE(IsWindowVisible(first->m_hWnd));
    size_t made = entities.size();
    // Commands left over from opening and from switching owners are dropped here, so the exact
    // lists below contain just what bringing the first copy back causes.
    Take(chart), Take(news), Take(list);
    ASSERT_EQ(view->OpenLayout(".", "page", "public_owner", 1, 0), 1);
    EXPECT_EQ(entities.size(), made);
    EXPECT_TRUE(IsWindowVisible(first->m_hWnd));
    EXPECT_EQ(Take(list), (std::vector<Cmd>{{1, 1}}));
    EXPECT_EQ(Take(chart), (std::vector<Cmd>{{5, 0}, {1, 1}})); // focus sent, shown posted
    EXPECT_EQ(Take(news), (std::vector<Cmd>{{1, 0}}));          // on a hidden tab

    // A fourth argument of 0 hides the layout, seen as {2, 0} at the list window. Those commands
    // are drained before the next open. There the last argument is 7, which arrives as {8, 7}
    // ahead of the shown command {1, 1}; the earlier open with 0 sent no command 8.
    ASSERT_EQ(view->OpenLayout(".", "page", "public_owner", 0, 0), 1);
    EXPECT_EQ(Take(list), (std::vector<Cmd>{{2, 0}}));
    Take(chart), Take(news);
    ASSERT_EQ(view->OpenLayout(".", "page", "public_owner", 1, 7), 1);
    EXPECT_EQ(Take(chart), (std::vector<Cmd>{{5, 0}, {8, 7}, {1, 1}}));
    EXPECT_EQ(Take(list), (std::vector<Cmd>{{8, 7}, {1, 1}}));

    // A target that names no nested layout window.
    EXPECT_EQ(view->OpenLayout("nowhere", "single", "public_owner", 1, 0), 0);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no prompt
    // came.
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), "0:打开子布局[single]失败.\ntarget=nowhere");
    EXPECT_EQ(view->ResizeHost(10, 10), 0);     // an inline page
    EXPECT_EQ(view->SetHostCaption("x"), 0);
}

TEST_F(PanelTest, ResizeHostGivesAFixedTopPaneItsNewHeightForGood)
{
    // The band across the top asks for the height its bars need; the frame's later layouts
    // (a resize of the main window) keep it instead of the configured one.
    ASSERT_EQ(frame.OpenPanel("band", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("band");
    ASSERT_NE(view, nullptr);
    // The view's parent window is the pane whose height counts. The lambda copies this handle and
    // measures again on each call, so it reports the current height.
    HWND pane = ::GetParent(view->m_hWnd);
    auto height = [pane] {
        RECT r{};
        ::GetWindowRect(pane, &r);
        return int(r.bottom - r.top);
    };
    // The starting height is the 56 from the band's configured size "0,56". The loop then asks for
    // one larger and one smaller value, so growing and shrinking are both covered.
    EXPECT_EQ(height(), 56);
    for (int asked : {88, 31}) {
        EXPECT_EQ(view->ResizeHost(600, asked), 1);
        EXPECT_EQ(height(), asked);
        // On the second pass the frame already has this size, so moving it may change nothing; the
        // explicit RecalcLayout makes sure that a layout runs before the height is read again.
        MoveWindow(frame.Hwnd(), 0, 0, 900, 650, TRUE);
        frame.RecalcLayout(TRUE);
        EXPECT_EQ(height(), asked);
    }
}

TEST_F(PanelTest, LinkageShowsTheF10PanelExceptFor10006)
{
    ASSERT_EQ(frame.OpenPanel("left1", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("left1");
    // Opening the panel may have left trace entries, so the trace is emptied before the linkage
    // calls are counted.
    host::clearTrace();
    CLinkageParam record(10006);
    view->SendLinkage(10006, &record, 0, 0);
    auto calls = host::traceSnapshot();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowPanel:quote_f10_browse"), 0);
    // The record was built with type 10006, yet the call passes 10003 and the F10 panel is shown:
    // the type argument decides, not the one stored in the record. The trace is not cleared in
    // between, so a count of 1 covers both calls.
    view->SendLinkage(10003, &record, 0, 0);
    calls = host::traceSnapshot();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowPanel:quote_f10_browse"), 1);
    EXPECT_EQ(view->SetHostCaption("x"), 0); // a docking pane
}

// A small browser dialogs service that records what the frame asks of its F10 window.
class RecordingInfopop : public quorvin_test::CInfopopBase {
public:
    std::vector<std::string> calls;
    void ShowWebDialog(HWND, const std::string&, const std::string&) override { calls.push_back("web"); }
    void DestroyF10Window() override { calls.push_back("destroy"); }
    // Window handles differ from run to run, so the parent is recorded just as present or absent:
    // any handle that isn't null reads as "frame".
    void CreateF10Window(HWND parent, int reserved) override
    {
        calls.push_back(std::string("create ") + (parent ? "frame" : "none") + " " + std::to_string(reserved));
    }
    // The text follows the argument order. "move 0 24 87 976 543 0" means reserved 0, x 24, y 87,
    // width 976, height 543 and flags 0.
    void MoveF10Window(int reserved, int x, int y, int width, int height, UINT flags) override
    {
        calls.push_back("move " + Numbers({reserved, x, y, width, height, int(flags)}));
    }
    void SetF10Address(const std::string& address) override { calls.push_back("address " + address); }
    void ShowF10Window(int show) override { calls.push_back("show " + std::to_string(show)); }
    void MoveSecondPage(int x, int y, int width, int height, UINT flags) override
    {
        calls.push_back("second " + Numbers({x, y, width, height, int(flags)}));
    }
    // Joins the values with single blanks and puts none in front of the first, so {0, 24} gives "0
    // 24" and an empty list gives an empty string.
    static std::string Numbers(std::initializer_list<int> values)
    {
        std::string text;
        for (int value : values)
            text += (text.empty() ? "" : " ") + std::to_string(value);
        return text;
    }
};

// With the service loaded, the F10 panel is the service's window: made under the frame, placed
// below the top bar (56) and above the bottom bar (70) of the 1000 x 700 frame, shown with its
// address, hidden on a close; the bars' show and hide move it (and the second page window).
TEST_F(PanelTest, TheF10PanelIsTheBrowserServicesWindowPlacedBetweenTheBars)
{
    RecordingInfopop infopop;
    // The service crosses this boundary as a void pointer, so it must first be converted to
    // IInfopop: the receiver can only cast back to the type that was put in, and a base may sit at
    // another address than the whole object. Other service ids get null.
    host::hostServices().serviceObject = [&](const char* id, void*) -> void* {
        return std::string(id) == "Infopop.MainInterface" ? static_cast<IInfopop*>(&infopop) : nullptr;
    };
    // The top is 56 + 31 = 87 and the height 700 - 70 - 87 = 543. Without the toolbar the top is
    // 31 and the height 599. Hiding the status bar makes no calls by itself; its 70 show up at the
    // next toolbar step, as 700 - 87 = 613. The left edge 24 plus the width 976 gives 1000.
    struct Step {
        // Actions are stored as callables so that they run in the loop, one at a time and after
        // the call list is cleared, and not while the table is being built.
        std::function<int()> action;
        int answer;
        std::vector<std::string> calls;
    } steps[] = {
        {[&] { return frame.ShowPanel("quote_f10_browse", 1, "public_owner"); }, 1,
         {"create frame 0", "move 0 24 87 976 543 0", "show 1", "address "}},
        {[&] { return frame.ShowPanel("quote_f10_browse", 3, "public_owner"); }, 1, {"show 0"}},
        {[&] { return frame.ShowPanel("toolbar", 7, "public_owner"); }, 0,
         {"move 0 24 31 976 599 0", "second 0 31 976 599 0"}},
        {[&] { return frame.ShowPanel("status_bar", 9, "public_owner"); }, 0, {}},
        {[&] { return frame.ShowPanel("toolbar", 6, "public_owner"); }, 0,
         {"move 0 24 87 976 613 0", "second 0 87 976 613 0"}},
        {[&] { return frame.ShowPanel("quote_f10_browse", 1, "public_owner"); }, 1,
         {"create frame 0", "move 0 24 87 976 613 0", "show 1", "address "}},
    };
    int index = 0;
    for (const Step& step : steps) {
        infopop.calls.clear();
        EXPECT_EQ(step.action(), step.answer) << "step " << index;
        EXPECT_EQ(infopop.calls, step.calls) << "step " << index;
        ++index;
    }
    // Without the service the panel still answers 1 and nothing else happens.
    host::hostServices().serviceObject = [](const char*, void*) -> void* { return nullptr; };
    // The recorder is still alive but no longer handed out, so its list must stay empty through
    // both a show and a hide.
    infopop.calls.clear();
    EXPECT_EQ(frame.ShowPanel("quote_f10_browse", 1, "public_owner"), 1);
    EXPECT_EQ(frame.ShowPanel("quote_f10_browse", 3, "public_owner"), 1);
    EXPECT_TRUE(infopop.calls.empty());
}

// The F10 window shows the security the user looks at: a page's announcement of its current
// security (10001, through its layout view) or a chosen security (10003, through the main
// window) becomes the F10 target, so the next F10 window loads that security's page; records
// without a security or of other kinds leave the target.
TEST_F(PanelTest, TheF10WindowFollowsTheSecurityAPageAnnounces)
{
    RecordingInfopop infopop;
    host::hostServices().serviceObject = [&](const char* id, void*) -> void* {
        return std::string(id) == "Infopop.MainInterface" ? static_cast<IInfopop*>(&infopop) : nullptr;
    };
    host::hostServices().f10Url = [] { return std::string("http://h/f10/%s/%d"); };
    frame.AfterStartup();
    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("page");
    ASSERT_NE(view, nullptr);
    // A null code builds a record with no security at all, while an empty string builds one that
    // has a security with an empty code. The two are separate cases in the table below.
    auto record = [](int type, const char* code, int market) {
        CLinkageParam made(type);
        if (code)
            made.addParamCodeID(common::CodeID(1, market, code));
        return made;
    };
    // Opening the F10 panel makes the frame pass the current target's address as its last call, so
    // the last recorded entry is the answer. If nothing was called, the empty string fails the
    // comparison instead of reading from an empty list.
    auto f10Address = [&] {
        infopop.calls.clear();
        frame.ShowPanel("quote_f10_browse", 1, "public_owner");
        return infopop.calls.empty() ? std::string() : infopop.calls.back();
    };
    // The target carries over from row to row. The second row sets 000001 on market 2; the next
    // three (type 1004, no security, empty code) must leave it, so they repeat that address. The
    // last row shows that 10003 also works when it comes through the view.
    struct Step {
        bool byView;
        CLinkageParam record;
        const char* address;
    } steps[] = {
        {true, record(10001, "600000", 1), "address http://h/f10/600000/1"},
        {false, record(10003, "000001", 2), "address http://h/f10/000001/2"},
        {true, record(1004, "600001", 1), "address http://h/f10/000001/2"},
        {true, record(10001, nullptr, 0), "address http://h/f10/000001/2"},
        {true, record(10001, "", 1), "address http://h/f10/000001/2"},
        {true, record(10003, "600002", 1), "address http://h/f10/600002/1"},
    };
    int index = 0;
    for (Step& step : steps) {
        if (step.byView)
            view->SendLinkage(step.record.GetMsgType(), &step.record, 0, 0);
        else
            frame.SendLinkage(step.record.GetMsgType(), &step.record, 0, 0);
        platform::pumpMessages();
        EXPECT_EQ(f10Address(), step.address) << "step " << index++;
    }
}

TEST_F(PanelTest, PaneViewsTabsAndToggles)
{
    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("page");
    // This is a borrowed pointer: the view's current layout owns the context, so it is valid only
    // while that layout exists.
    CLayoutContext* context = view->Current()->context.get();
    CLayoutNode* root = context->Root();
    CLayoutView* left = root->first->paneView;
    CLayoutView* right = root->second->paneView;
    ASSERT_TRUE(left && right);
    // One window fills its part directly, giving mode 2 and no tab strip; two windows give mode 1
    // with a strip.
    EXPECT_EQ(left->DisplayMode(), 2);
    EXPECT_EQ(left->TabStrip(), nullptr);
    EXPECT_EQ(right->DisplayMode(), 1);
    ASSERT_NE(right->TabStrip(), nullptr);
    EXPECT_EQ(right->TabStrip()->GetTabsNum(), 2);
    std::string label;
    right->TabStrip()->GetTabLabel(0, label);
    EXPECT_EQ(label, "chart");
    EXPECT_EQ(context->FocusWindow(), Find("T.Chart"));

    // Sizes: the right part is 200 of the page's width.
    CRect page, r;
    GetClientRect(root->paneView->m_hWnd, &page);
    GetClientRect(right->m_hWnd, &r);
    // The right node asks for 200 and the left one has size 0, so the left column gets whatever
    // remains of the page's width.
    EXPECT_EQ(root->paneView->Splitter()->IdealColumn(1), 200);
    EXPECT_EQ(root->paneView->Splitter()->IdealColumn(0), page.Width() - 200);

    // The list window belongs to the other part, so activating it here is refused and the active
    // tab stays where it was.
    EXPECT_EQ(right->ActivateWindow(Find("T.List")), 0);
    EXPECT_EQ(right->GetActiveTabIndex(), 0);
    Take(Find("T.Chart")), Take(Find("T.News"));
    EXPECT_EQ(right->ActivateWindow(Find("T.News")), 1);
    EXPECT_EQ(right->GetActiveTabIndex(), 1);
    EXPECT_EQ(Take(Find("T.Chart")), (std::vector<Cmd>{{1, 0}}));
    EXPECT_EQ(Take(Find("T.News")), (std::vector<Cmd>{{1, 1}}));

    // Toggle: letter "L" hides pane 0, the other part takes the page.
    left->TogglePane();
    EXPECT_FALSE(IsWindowVisible(left->m_hWnd));
    GetClientRect(right->m_hWnd, &r);
    EXPECT_GT(r.Width(), page.Width() - 10);
    left->TogglePane();
    EXPECT_TRUE(IsWindowVisible(left->m_hWnd));
    // Both parts are visible again at this point, so the next toggle starts from a known state.
    // The letter's case alone chooses which part is hidden, even though the call is made on the
    // left view again.
    root->first->letter = 'l'; // lower case toggles pane 1
    left->TogglePane();
    EXPECT_FALSE(IsWindowVisible(right->m_hWnd));
    EXPECT_TRUE(IsWindowVisible(left->m_hWnd));
}

TEST_F(PanelTest, LoneTabShowsItsRowOnlyOnAnEditablePage)
{
    ASSERT_EQ(frame.OpenPanel("new_inline_page_name", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("new_inline_page_name");
    CLayoutView* root = view->Current()->paneView;
    EXPECT_EQ(root->Editing(), 1);
    // The layout attribute of this panel is empty, which opens as an editable page. There a single
    // window still gets a visible tab row, unlike the lone list window of the "page" layout, which
    // has no strip.
    ASSERT_EQ(root->AddWindow("lone", "T.Lone"), 1);
    ASSERT_NE(root->TabStrip(), nullptr);
    EXPECT_FALSE(root->TabStrip()->IsHideSingleTab());
    EXPECT_EQ(Take(Find("T.Lone")), (std::vector<Cmd>{{1, 1}}));

    ASSERT_EQ(root->SplitView(1), 0); // a leaf with windows is split only before it has any
}

TEST_F(PanelTest, EditablePageSplitFilledAndSaved)
{
    // The window context supplies the edit commands and the windows on offer. It is registered
    // before the page opens, and entry 10 is later sent as a command id to put T.Table into a
    // pane.
    auto* context = new CBizWindowContext(900);
    context->AddInfo(10, std::make_unique<CBizWindowInfo>("表", "T.Table"));
    GetObjectManager()->SetObject("CBizWindowContext", context);
    // Takes the place of the name dialog: the name goes back through the reference, and true means
    // that the user accepted it.
    host::hostServices().askLayoutName = [](HWND, std::string& name) {
        name = "saved_page";
        return true;
    };
    ASSERT_EQ(frame.OpenPanel("new_inline_page_name", "public_owner", -1, 1), 1);
    CLayoutView* root = frame.PanelView("new_inline_page_name")->Current()->paneView;
    // Command ids are asked from the context and not written as numbers, so the test follows the
    // context's own numbering. After this command the root is no longer a leaf, and the new window
    // is added to its first child.
    SendMessage(root->m_hWnd, WM_COMMAND, context->GetSplitSideBySideId(), 0);
    CLayoutNode* node = root->Context()->Root();
    ASSERT_FALSE(node->IsLeaf());
    EXPECT_EQ(node->first->letter, 'L');
    CLayoutView* left = node->first->paneView;
    SendMessage(left->m_hWnd, WM_COMMAND, 10, 0);
    ASSERT_EQ(node->first->windows.size(), 1u);
    EXPECT_NE(Find("T.Table"), nullptr);
    SendMessage(left->m_hWnd, WM_COMMAND, context->GetSaveId(), 0);
    fs::path file = home / "public/layout/self/saved_page.xml";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(frame.FindPanelWindow("saved_page"), nullptr);
    // A separate context loads the saved file, so the split and the window location are checked as
    // they stand on disk and not in the page still held in memory.
    CLayoutContext reread("saved_page");
    ASSERT_TRUE(reread.Load("saved_page"));
    ASSERT_FALSE(reread.Root()->IsLeaf());
    EXPECT_EQ(reread.Root()->first->windows.at(0)->location, "T.Table");

    // A second save: the page is no longer the new page; the user is told, nothing is written.
    fs::remove(file);
    // Earlier prompts are dropped so that the count below belongs to the second save alone; the
    // file was removed for the same reason, as its reappearance would prove a write.
    prompts.clear();
    SendMessage(left->m_hWnd, WM_COMMAND, context->GetSaveId(), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(prompts.size(), 1u);

    // A right click on the pane's tab strip reaches the pane view (1124), which shows the edit
    // menu at that point.
    ASSERT_NE(left->TabStrip(), nullptr);
    std::vector<POINT> menus;
    // The tracker notes where the menu would open and returns 0, which stands for no choice, so no
    // edit command runs. It refers to the local list, so the previous tracker must be put back
    // before this test ends.
    auto previous = platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        menus.push_back(request.point);
        return UINT(0);
    });
    POINT at {12, 7};
    // Mouse input is injected in screen coordinates, so the point is converted from the strip. The
    // expected menu position below takes the same 12, 7 as client coordinates of the pane view.
    POINT screen = at;
    ClientToScreen(left->TabStrip()->m_hWnd, &screen);
    platform::injectMouseClick(platform::MouseButton::Right, screen.x, screen.y);
    platform::pumpMessages();
    platform::setPopupMenuTracker(previous);
    ASSERT_EQ(menus.size(), 1u);
    POINT expected = at;
    ClientToScreen(left->m_hWnd, &expected);
    EXPECT_EQ(menus[0].x, expected.x);
    EXPECT_EQ(menus[0].y, expected.y);
    // The object manager is reached globally, so its objects are cleared to keep this window
    // context from being found by later tests.
    GetObjectManager()->ClearObjects();
}

TEST(Splitter, PaneSizesOfALayoutSplit)
{
    platform::pumpMessages();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 300), nullptr, 0));
    // The width to share is 600. A size of 0 means unspecified: 0 and 200 give 400 and 200, and
    // two zeros split evenly into 300 and 300. A request of 800 is cut to the available 600,
    // leaving 0 for the second column.
    struct Case {
        int first, second, a, b;
    } cases[] = {{0, 200, 400, 200}, {800, 0, 600, 0}, {0, 0, 300, 300}};
    for (const Case& c : cases) {
        CMxSplitterWnd splitter;
        ASSERT_TRUE(splitter.CreateStatic(&parent, 1, 2));
        // A static splitter needs a view in every pane before it is laid out, so both are created
        // first. They start with size 0, which leaves the result to SetPaneSizes alone.
        splitter.CreateView(0, 0, RUNTIME_CLASS(CLayoutView), CSize(0, 0), nullptr);
        splitter.CreateView(0, 1, RUNTIME_CLASS(CLayoutView), CSize(0, 0), nullptr);
        splitter.SetPaneSizes(CRect(0, 0, 600, 300), c.first, c.second);
        int a = splitter.IdealColumn(0), b = splitter.IdealColumn(1);
        EXPECT_EQ(a, c.a) << c.first << "," << c.second;
        EXPECT_EQ(b, c.b) << c.first << "," << c.second;
        splitter.DestroyWindow();
    }
    parent.DestroyWindow();
}

} // namespace

namespace {

TEST_F(PanelTest, FrameLookPictures)
{
    // Parts without their modules draw their placeholders: the pictures show only our drawing.
    host::hostServices().entityInstance = [](const char*, HWND) -> IBizWindow* { return nullptr; };
    ASSERT_EQ(frame.OpenPanel("popup", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("popup");
    CLayoutView* leaf = view->Current()->paneView;
    ASSERT_NE(leaf->TabStrip(), nullptr);
    CMxTabCtrl* tabs = leaf->TabStrip();
    // Active tab 1, the mouse over tab 2, and a strip too narrow for the last tab (cut).
    tabs->MoveWindow(0, 0, 128, 30, TRUE);
    tabs->SetActiveTab(1);
    CRect hotRect;
    // The tab rectangle is in the strip's client coordinates, which is also what WM_MOUSEMOVE
    // carries, so its centre can be sent without conversion.
    tabs->GetTabRect(2, hotRect);
    SendMessage(tabs->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(hotRect.CenterPoint().x, hotRect.CenterPoint().y));
    platform::pumpMessages();
    HBITMAP strip = platform::renderWindow(tabs->m_hWnd, false);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(strip, "tabs_active_hot_cut"));
    DeleteObject(strip);

    // The same strip with its tabs at the bottom (as the docked panes' tab groups have them):
    // mirrored, each tab with its own fill, the active one in its blue.
    tabs->SetLocation(CMFCBaseTabCtrl::LOCATION_BOTTOM);
    tabs->MoveWindow(0, 0, 128, 60, TRUE);
    platform::pumpMessages();
    CRect active, tabArea;
    ASSERT_TRUE(tabs->GetTabRect(1, active));
    tabs->GetTabsRect(tabArea);
    // A tab area that starts below the window's top edge shows that the tabs really moved to the
    // bottom before any pixels are examined.
    ASSERT_GT(tabArea.top, 0);
    HBITMAP bottomStrip = platform::renderWindow(tabs->m_hWnd, false);
    ASSERT_NE(bottomStrip, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bottomStrip);
    int blue = 0;
    for (int y = active.top; y < active.bottom; ++y)
        for (int x = active.left; x < active.right; ++x) {
            COLORREF c = GetPixel(memory, x, y);
            // A pixel counts when its blue is above 150 and its red below 100. White or light grey
            // has high red and is left out, so light parts of the tab can't raise the count. A
            // third of the tab's area is enough, which leaves room for text and edges.
            blue += GetBValue(c) > 150 && GetRValue(c) < 100;
        }
    // The bitmap must leave the memory context before it is deleted further down, since a bitmap
    // that is still selected can't be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_GT(blue, active.Width() * active.Height() / 3) << "the active tab at the bottom is not filled";
    EXPECT_TRUE(quorvin_test::matchesGolden(bottomStrip, "tabs_bottom_active_hot_cut"));
    DeleteObject(bottomStrip);

    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    CLayoutView* root = frame.PanelView("page")->Current()->paneView;
    // The page is forced to 240 by 120 so that the picture has a fixed size and does not depend on
    // how large the frame happens to be.
    root->MoveAndLayout(CRect(0, 0, 240, 120));
    platform::pumpMessages();
    HBITMAP split = platform::renderWindow(root->Splitter()->m_hWnd, false);
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(split, "splitter_bar"));
    DeleteObject(split);
}

} // namespace

namespace {

TEST_F(PanelTest, NestedLayoutOpensIntoItsNamedPart)
{
    ASSERT_EQ(frame.OpenPanel("nest", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("nest");
    EXPECT_EQ(Find("T.One"), nullptr); // a nested view opens nothing until asked
    // The target is the caption of the ChildLayout window in the "nested" layout. The single
    // layout opens inside that part, so the new window's owner leads to the inner layout window
    // and not to the outer view.
    EXPECT_EQ(view->OpenLayout("inner", "single", "public_owner", 1, 0), 1);
    Entity* one = Find("T.One");
    ASSERT_NE(one, nullptr);
    ILayoutWindow* inner = view->Current()->context->FindLayoutWindow("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, static_cast<ILayoutWindow*>(view));
    EXPECT_EQ(one->GetBizOwner()->GetLayoutWindow(), inner);
    // An empty name stands for the view itself, which is why the open with an empty target below
    // also succeeds.
    EXPECT_EQ(view->Current()->context->FindLayoutWindow(""), static_cast<ILayoutWindow*>(view));
    EXPECT_EQ(view->OpenLayout("", "nested", "public_owner", 1, 0), 1); // empty target: this view
}

TEST_F(PanelTest, AnImmovableBarIgnoresTheMouse)
{
    ASSERT_EQ(frame.OpenPanel("fixed", "public_owner", -1, 1), 1);
    CLayoutView* root = frame.PanelView("fixed")->Current()->paneView;
    CMxSplitterWnd* splitter = root->Splitter();
    // The layout's spliter="no" attribute is what makes the bar immovable, and the mouse messages
    // below test that it has effect.
    EXPECT_EQ(splitter->Movable(), 0);
    CRect left;
    GetWindowRect(root->Context()->Root()->first->paneView->m_hWnd, &left);
    // Just the width of the screen rectangle is used. The left column starts at the splitter's
    // left edge, so a width of 100 puts x = 103 on the bar.
    int bar = left.Width() + 3; // inside the bar between the two columns
    SendMessage(splitter->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar, 20));
    EXPECT_FALSE(splitter->IsTracking());
    // The whole drag is played out, 100 pixels to the right, even though tracking never began; a
    // splitter that reacted to the move or the release alone would change the left column's width.
    SendMessage(splitter->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar + 100, 20));
    SendMessage(splitter->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(bar + 100, 20));
    CRect after;
    GetWindowRect(root->Context()->Root()->first->paneView->m_hWnd, &after);
    EXPECT_EQ(after.Width(), left.Width());
}

// A 24-bit BMP file of one colour with a darker lower half.
void writeBitmapFile(const fs::path& path, int width, int height, COLORREF top, COLORREF bottom)
{
    // BMP rows are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes and gets (15 + 3)
    // & ~3 = 16; a width of 8 needs 24 and stays at 24.
    const int row = (width * 3 + 3) & ~3;
    const uint32_t size = 54 + uint32_t(row * height);
    // Everything starts as zero, so header fields that are not set below, such as the compression,
    // and the padding bytes already have their right value.
    std::string data(size, '\0');
    // Writes a number with its lowest byte first, as the format requires. The 8 by 16 picture has
    // 54 + 24 * 16 = 438 bytes, stored as B6 01 00 00.
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            data[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
    };
    data[0] = 'B', data[1] = 'M';
    put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, uint32_t(width), 4);
    // A positive height marks the rows as stored from the bottom up. With 16 rows, y from 0 to 7
    // is therefore the lower half and gets the bottom colour.
    put(22, uint32_t(height), 4), put(26, 1, 2), put(28, 24, 2);
    for (int y = 0; y < height; ++y) { // bottom-up rows
        COLORREF c = y < height / 2 ? bottom : top;
        for (int x = 0; x < width; ++x) {
            size_t at = 54 + size_t(y * row + x * 3);
            // BMP pixels are stored as blue, green, red.
            data[at] = char(GetBValue(c)), data[at + 1] = char(GetGValue(c)), data[at + 2] = char(GetRValue(c));
        }
    }
    // Binary mode keeps bytes that equal a line feed from being changed. The stream is a
    // temporary, so the file is flushed and closed when this statement ends and is complete for
    // the next reader.
    std::ofstream(path, std::ios::binary) << data;
}

// The frame's look gives pop-up menus a dark face with light text, the first item highlighted;
// with the skin's hot-item bitmap the highlight is that picture.
TEST_F(PanelTest, DarkMenusWithAndWithoutTheSkinBitmap)
{
    auto previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 11, "分时走势");
    AppendMenu(menu, MF_STRING, 12, "技术分析");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING | MF_GRAYED, 13, "个股资料");
    auto picture = [&](const char* golden) {
        quorvin_test::ScriptOwner owner;
        ::testing::AssertionResult matched = ::testing::AssertionFailure() << "no menu shown";
        // The script is prepared before the menu opens because TrackPopupMenu does not return
        // until the menu closes. The first step highlights the first item, the second takes the
        // picture while the menu is up and then closes it with Escape. The result starts as a
        // failure, so a menu that never appears can't pass.
        owner.play({[](HWND) { platform::injectKeyPress(VK_DOWN); },
                    [&](HWND) {
                        HBITMAP shot = platform::renderWindow(platform::findMenuWindow(menu));
                        matched = quorvin_test::matchesGolden(shot, golden);
                        DeleteObject(shot);
                        platform::injectKeyPress(VK_ESCAPE);
                    }});
        // With TPM_RETURNCMD the call returns the chosen id, so 0 confirms that Escape closed the
        // menu without a choice.
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner.handle, nullptr), 0u);
        return matched;
    };
    EXPECT_TRUE(picture("dark_menu"));
    // The plain picture has to come first, while no bitmap exists. The second one then requires a
    // file added after a menu was already drawn to be picked up. The directory is made here
    // because opening an output file doesn't create it.
    fs::create_directories(home / "skin");
    writeBitmapFile(home / "skin/menu_hot_background.bmp", 8, 16, RGB(200, 120, 40), RGB(150, 80, 20));
    EXPECT_TRUE(picture("dark_menu_bitmap"));
    DestroyMenu(menu);
    platform::setPopupMenuTracker(previous);
}

} // namespace
