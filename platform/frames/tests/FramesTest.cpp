// Frames headless: views by run-time class and bar layout, MDI activation and maximised
// children, docking as a table of operations and resulting pane places, tab controls, the
// static splitter's sizes and bar dragging, the double-buffer DC, and a golden picture.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "FrameFixtures.h"
#include "GoldenImage.h"
#include "Scripted.h"
#include "SquareIcon.h"
#include "TestFolder.h"
#include "platform/sys/Registry.h"

using namespace quorvin_test;

// The macro gives the class a run-time class object with a factory, so RUNTIME_CLASS(ColourView)
// can be handed to a frame or splitter that then builds the view itself. TabTestVisualManager is
// made the same way by SetDefaultManager, so the tests hold no pointer of their own to that
// manager.
IMPLEMENT_DYNCREATE(ColourView, CView)
IMPLEMENT_DYNCREATE(TestMainFrame, CMDIFrameWndEx)
IMPLEMENT_DYNCREATE(TabTestVisualManager, CMFCVisualManagerVS2005)
int TabTestVisualManager::tabsDrawn = 0;

namespace {

// GetWindowRect answers in screen coordinates, so the rectangle is converted into the client area
// of `of` before it is returned. Both windows must exist. The result may lie outside that client
// area, because nothing is clipped.
CRect clientRectIn(CWnd* window, CWnd* of)
{
    CRect rect;
    window->GetWindowRect(&rect);
    of->ScreenToClient(&rect);
    return rect;
}

// Order is left, top, right, bottom, with right and bottom exclusive as in RECT. Comparing text
// makes a failed expectation show the four edges at once, for instance "0,0,200,600" against
// "0,0,250,600".
std::string rectText(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Where a pane is: "L x,y,x,y" (docked, side and rectangle in the frame's client), "tab",
// "float", "hide:L", "doc" (tabbed document) or "-" (nowhere).
std::string placeOf(CDockablePane& pane, CFrameWnd& frame)
{
    // The first state that matches wins, so the order of these tests is part of the result: a pane
    // that answers yes to several questions is named by the earliest one. Docked comes last and is
    // the one answer that carries a rectangle.
    if (pane.IsMDITabbed())
        return "doc";
    // Whatever is not left, right or top reads as "B", so the argument must be a single alignment
    // value, not a set of allowed sides.
    auto side = [](DWORD s) {
        return s == CBRS_ALIGN_LEFT ? "L" : s == CBRS_ALIGN_RIGHT ? "R" : s == CBRS_ALIGN_TOP ? "T" : "B";
    };
    if (pane.IsAutoHideMode())
        return std::string("hide:") + side(pane.GetCurrentAlignment());
    if (pane.IsFloating())
        return "float";
    if (pane.IsTabbed())
        return "tab";
    if (pane.IsDocked())
        return std::string(side(pane.GetCurrentAlignment())) + " " +
               rectText(clientRectIn(&pane, &frame));
    return "-";
}

// Gives each test a fresh 800 by 600 frame with three panes that exist but are not docked yet,
// which is why the operation tables start from "-" for panes not yet used. The rectangles in those
// tables are worked out from this frame size.
struct Docked : ::testing::Test {
    // Declared before the panes, so the frame object is destroyed after them; members go in
    // reverse order of declaration.
    std::unique_ptr<TestMainFrame> frame = std::make_unique<TestMainFrame>();
    ColourPane a{RGB(200, 220, 255)}, b{RGB(255, 220, 200)}, c{RGB(220, 255, 200)};
    void SetUp() override
    {
        // A popup without border or caption has a client area as large as its window. Placed at
        // 0,0 it also makes client and screen points the same numbers, so mouse positions can be
        // taken from either.
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                  CRect(0, 0, 800, 600)));
        // The last argument sets the pane's style side but does not dock it; docking happens in
        // the tests.
        ASSERT_TRUE(createPane(a, frame.get(), "A", 1000, CBRS_LEFT));
        ASSERT_TRUE(createPane(b, frame.get(), "B", 1001, CBRS_RIGHT));
        ASSERT_TRUE(createPane(c, frame.get(), "C", 1002, CBRS_BOTTOM));
        platform::pumpMessages();
    }
    void TearDown() override
    {
        // The windows go here, while the frame and pane objects still exist to receive their last
        // messages. Leaving it to the destructors would destroy the panes first, under a living
        // frame window.
        frame->DestroyWindow();
        platform::pumpMessages();
    }
};

} // namespace

// Checks the layout rule from both ends: a view alone gets the whole client, and a bar on top
// takes its height away from the view.
TEST(FrameTest, FrameMakesItsViewByRunTimeClassAndLaysOutBars)
{
    CFrameWnd* frame = new CFrameWnd; // deletes itself with its window
    CCreateContext context;
    // The frame is given a class, not a view object; it creates the view while its own window is
    // being created.
    context.m_pNewViewClass = RUNTIME_CLASS(ColourView);
    ASSERT_TRUE(frame->Create(nullptr, "views", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                              nullptr, nullptr, 0, &context));
    auto* view = dynamic_cast<ColourView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // This id marks the window that gets the room left over by the bars, so a view with another id
    // would not follow the layout below.
    EXPECT_EQ(view->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(view->GetParentFrame(), frame);
    EXPECT_EQ(rectText(clientRectIn(view, frame)), "0,0,400,300");

    auto* bar = new CMFCToolBar;
    // The bar is a child of the frame, yet it takes no room from the view until RecalcLayout runs
    // after the button is in.
    ASSERT_TRUE(bar->CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    bar->InsertButton(new CMFCToolBarButton(100, -1, "刷新"));
    frame->RecalcLayout();
    CRect barRect = clientRectIn(bar, frame);
    EXPECT_EQ(barRect.top, 0);
    EXPECT_EQ(clientRectIn(view, frame).top, barRect.bottom);

    // No RecalcLayout call follows: the size change alone must lay the view out again, up to 500
    // by 350.
    frame->MoveWindow(0, 0, 500, 350);
    EXPECT_EQ(clientRectIn(view, frame).right, 500);
    EXPECT_EQ(clientRectIn(view, frame).bottom, 350);
    frame->DestroyWindow();
    // The bar's window went with the frame, but the bar object does not delete itself as the frame
    // does, so it is freed here, after its window.
    delete bar;
    // Zero shows that destroying the frame took the view's and the bar's windows along.
    EXPECT_EQ(platform::liveObjectCounts().windows, 0);
}

TEST(FrameTest, MdiChildrenActivateCycleAndFillTheClientWhenMaximised)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, "mdi", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480)));
    ASSERT_NE(frame.m_hWndMDIClient, nullptr);
    // The child objects are not deleted here; an MDI child frees itself when its window is
    // destroyed.
    CMDIChildWndEx* children[3];
    for (auto*& child : children) {
        child = new CMDIChildWndEx;
        ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_OVERLAPPEDWINDOW,
                                  CRect(10, 10, 200, 150), &frame));
    }
    // A new child becomes the active one, so after the loop the last created leads.
    EXPECT_EQ(frame.MDIGetActive(), children[2]);
    // Next walks from the newest child to the older ones: 2, then 1, then 0.
    frame.MDINext();
    EXPECT_EQ(frame.MDIGetActive(), children[1]);
    frame.MDINext();
    EXPECT_EQ(frame.MDIGetActive(), children[0]);
    frame.MDIPrev(); // back the way "next" came
    EXPECT_EQ(frame.MDIGetActive(), children[1]);

    BOOL maximized = FALSE;
    children[1]->MDIMaximize();
    // The call reports through its argument whether the active child is maximised, so a child and
    // its state are read together.
    EXPECT_EQ(frame.MDIGetActive(&maximized), children[1]);
    EXPECT_TRUE(maximized);
    CRect mdiClient, childClient;
    ::GetClientRect(frame.m_hWndMDIClient, &mdiClient);
    children[1]->GetClientRect(&childClient);
    EXPECT_EQ(childClient.Size(), mdiClient.Size()); // no caption or border shows
    // Equal sizes alone would also pass for a child that is shifted. Mapping the child's client
    // origin into the MDI client and getting 0,0 shows that the two areas coincide.
    POINT origin{0, 0};
    ::MapWindowPoints(children[1]->GetSafeHwnd(), frame.m_hWndMDIClient, &origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    // Growing the frame keeps the maximised child covering the client.
    frame.MoveWindow(0, 0, 700, 520);
    ::GetClientRect(frame.m_hWndMDIClient, &mdiClient);
    children[1]->GetClientRect(&childClient);
    EXPECT_EQ(childClient.Size(), mdiClient.Size());

    children[1]->DestroyWindow();
    CMDIChildWnd* next = frame.MDIGetActive();
    // Which of the two remaining children takes over is left open; what counts is that one of them
    // does and the destroyed child is no longer reported.
    EXPECT_TRUE(next == children[0] || next == children[2]);
    frame.DestroyWindow();
}

// The maximised child's items in its frame's menu bar, through maximise, switch, restore,
// minimise and close; and a click on each of them in the plain bar doing its system command.
std::vector<std::pair<HWND, WPARAM>> g_childCommands;

// A child with an icon of its own (the bar's icon item shows it) that notes its system commands.
class IconChild : public CMDIChildWnd {
public:
    // Borrowed: the window hands it out on request but does not destroy it. MdiBarFixture makes
    // the icons and frees them in TearDown, after the frame is gone.
    HICON icon = nullptr;
    // The command is noted before the base class acts on it, because closing destroys the window
    // and with it this object. It is still passed on, so the child really restores, minimises or
    // closes.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETICON)
            return LRESULT(icon);
        // The system uses the low four bits of a WM_SYSCOMMAND parameter for itself, so they are
        // masked off before the value is kept: 0xF012 would be noted as 0xF010.
        if (message == WM_SYSCOMMAND)
            g_childCommands.emplace_back(m_hWnd, wParam & 0xFFF0);
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};

// A 420 by 300 frame with a plain two-item menu bar and two MDI children, A and B, whose icons
// differ in colour. The tests watch which items a maximised child adds to that bar.
struct MdiBarFixture : ::testing::Test {
    void SetUp() override
    {
        // The list is a global that outlives a fixture, so commands noted by an earlier test have
        // to be dropped.
        g_childCommands.clear();
        // Taken before the first menu is made, so the comparison in TearDown covers the bar, its
        // popup and the window menus that come with icon items.
        menusBefore = platform::liveObjectCounts().menus;
        ASSERT_TRUE(frame.Create(nullptr, "mdi", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 300)));
        bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, "退出");
        AppendMenu(bar, MF_POPUP, UINT_PTR(file), "文件");
        AppendMenu(bar, MF_STRING, 102, "窗口");
        // From here on the framework edits this same handle when a child is maximised, so barText
        // can read the items straight from `bar`.
        ASSERT_TRUE(::SetMenu(frame.GetSafeHwnd(), bar));
        frame.RecalcLayout();
        // i = 0 makes A with the red icon at x 10, i = 1 makes B with the green icon at x 30.
        for (int i = 0; i < 2; ++i) {
            icons[i] = quorvin_test::squareIcon(i ? RGB(30, 120, 40) : RGB(200, 40, 30));
            children[i] = new IconChild;
            children[i]->icon = icons[i];
            ASSERT_TRUE(children[i]->Create(nullptr, i ? "B" : "A", WS_CHILD | WS_OVERLAPPEDWINDOW,
                                            CRect(10 + 20 * i, 10, 200, 150), &frame));
            // The icon item carries a window handle as its data; this map turns it back into the
            // letter used in the expected texts.
            names[children[i]->GetSafeHwnd()] = i ? "B" : "A";
        }
    }
    void TearDown() override
    {
        // The frame goes first, since the bar is still attached to it and the children still use
        // their icons. DestroyMenu then also frees the popup below the bar.
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
        DestroyMenu(bar); // a window's menu outlives it
        for (HICON icon : icons)
            DestroyIcon(icon);
        EXPECT_EQ(platform::liveObjectCounts().menus, menusBefore) << "the window menus went with their items";
    }
    // The bar as text: "[A]" the icon item of child A, "_" "R" "X" its buttons, ">" before the
    // first right-justified item, captions as they are.
    std::string barText()
    {
        // Items are joined by one space, and a mark stands directly before its item. With A
        // maximised the six items read "[A] 文件 窗口 >_ R X".
        std::string text;
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            MENUITEMINFO info{};
            // hbmpItem tells the kind of item, dwItemData the child it belongs to, and wID the
            // command it sends.
            info.fMask = MIIM_FTYPE | MIIM_BITMAP | MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
            GetMenuItemInfo(bar, UINT(i), TRUE, &info);
            if (!text.empty())
                text += ' ';
            // Just the first of the three buttons is right-justified; the items after it follow it
            // to the right end, so one ">" appears in the text.
            if (info.fType & MFT_RIGHTJUSTIFY)
                text += '>';
            if (info.hbmpItem == HBMMENU_SYSTEM) {
                // A handle that is not one of the fixture's children gives "[?]", which fails the
                // comparison but keeps the rest of the bar readable.
                auto found = names.find(HWND(info.dwItemData));
                text += "[" + (found == names.end() ? std::string("?") : found->second) + "]";
                EXPECT_EQ(GetMenuItemID(info.hSubMenu, 0), 0xF120u) << "the window menu: restore first";
            } else if (info.hbmpItem == HBMMENU_MBAR_MINIMIZE) {
                // The picture and the command are checked together: a minimise button with another
                // command id reads "_?" and so differs from the expected text.
                text += info.wID == 0xF020 ? "_" : "_?";
            } else if (info.hbmpItem == HBMMENU_MBAR_RESTORE) {
                text += info.wID == 0xF120 ? "R" : "R?";
            } else if (info.hbmpItem == HBMMENU_MBAR_CLOSE) {
                text += info.wID == 0xF060 ? "X" : "X?";
            } else {
                // An item without one of the special bitmaps is an ordinary one. The buffer holds
                // 63 bytes and the terminator; a longer caption would be cut.
                char caption[64] = {};
                GetMenuString(bar, UINT(i), caption, sizeof caption, MF_BYPOSITION);
                text += caption;
            }
        }
        return text;
    }
    // The centre of a bar item on the screen.
    POINT itemCentre(int item)
    {
        // Given the frame window, GetMenuItemRect answers in screen coordinates, which is what the
        // injected clicks take. A failure is reported with EXPECT because ASSERT cannot be used in
        // a function that returns a value; the point is then 0,0.
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(frame.GetSafeHwnd(), bar, UINT(item), &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    TestMainFrame frame;
    HMENU bar = nullptr;
    IconChild* children[2] = {};
    HICON icons[2] = {};
    std::map<HWND, std::string> names;
    int menusBefore = 0;
};

// Runs one sequence of maximise, switch, restore and close, and after each step compares the whole
// bar, so left-over and doubled items show up as well as missing ones.
TEST_F(MdiBarFixture, TheMaximisedActiveChildHasItsItemsInTheBar)
{
    IconChild* a = children[0];
    IconChild* b = children[1];
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* bar;
    };
    // The steps build on each other: each starts from the state the one before left. Switching
    // from maximised A to B keeps the maximised mode, while after B is restored a switch back to A
    // leaves the bar plain. Once A is closed its pointer is dead, and the later steps use b alone.
    const Step steps[] = {
        {"two restored children", [] {}, "文件 窗口"},
        {"A maximised", [&] { a->MDIMaximize(); }, "[A] 文件 窗口 >_ R X"},
        {"B active in the maximised mode", [&] { frame.MDIActivate(b); }, "[B] 文件 窗口 >_ R X"},
        {"B restored", [&] { b->MDIRestore(); }, "文件 窗口"},
        {"A active restored", [&] { frame.MDIActivate(a); }, "文件 窗口"},
        {"A maximised by its system command", [&] { ::SendMessage(a->GetSafeHwnd(), WM_SYSCOMMAND, 0xF030, 0); },
         "[A] 文件 窗口 >_ R X"},
        {"A closed: B follows maximised", [&] { a->DestroyWindow(); }, "[B] 文件 窗口 >_ R X"},
        {"B minimised", [&] { ::SendMessage(b->GetSafeHwnd(), WM_SYSCOMMAND, 0xF020, 0); }, "文件 窗口"},
        {"B maximised again", [&] { b->MDIMaximize(); }, "[B] 文件 窗口 >_ R X"},
        {"B closed, no child left", [&] { b->DestroyWindow(); }, "文件 窗口"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        platform::pumpMessages();
        EXPECT_EQ(barText(), step.bar);
        // An expected text that starts with an icon item means a maximised child, so the geometry
        // is checked for just those steps.
        if (step.bar[0] == '[') {
            // The child's client still covers the MDI client exactly, below the bar's row.
            CMDIChildWnd* active = frame.MDIGetActive();
            ASSERT_NE(active, nullptr);
            CRect mdi, childClient;
            ::GetClientRect(frame.m_hWndMDIClient, &mdi);
            active->GetClientRect(&childClient);
            EXPECT_EQ(childClient.Size(), mdi.Size());
            RECT close;
            // Item 5 is the close button: icon 0, the two captions 1 and 2, minimise 3, restore 4,
            // close 5.
            ASSERT_TRUE(GetMenuItemRect(frame.GetSafeHwnd(), bar, 5, &close));
            CRect client;
            frame.GetClientRect(&client);
            // The item's rectangle is in screen coordinates, so the client rectangle is brought
            // there before the edges are compared.
            frame.ClientToScreen(&client);
            EXPECT_EQ(close.right, client.right) << "the buttons at the bar's right end";
            // The bar lies directly above the client; a bar wrapped onto a second row would leave
            // the close item's bottom edge away from the client's top.
            EXPECT_EQ(close.bottom, client.top) << "one row";
        }
    }
}

// Drives the added items with the mouse alone and checks two things after a click: the child's new
// state and the system command that caused it.
TEST_F(MdiBarFixture, EachItemDoesItsCommandWhenClickedInThePlainBar)
{
    IconChild* a = children[0];
    // Kept as a handle because the child object deletes itself on closing; the handle can still be
    // asked about afterwards.
    HWND child = a->GetSafeHwnd();
    a->MDIMaximize();
    platform::pumpMessages();
    // The plain bar paints the icon and the three buttons.
    HBITMAP picture = platform::renderWindow(frame.GetSafeHwnd());
    // Only the top 60 rows, at the frame's full width of 420, go into the golden picture, so the
    // MDI area below cannot disturb the comparison.
    HBITMAP band = paintCase(420, 60, [&](HDC dc) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, picture);
        BitBlt(dc, 0, 0, 420, 60, source, 0, 0, SRCCOPY);
        // The picture is taken out of the DC before the DC is deleted; it is still needed as a
        // free bitmap for the DeleteObject below.
        SelectObject(source, old);
        DeleteDC(source);
    });
    EXPECT_TRUE(matchesGolden(band, "frames_mdi_menu_bar"));
    DeleteObject(band);
    DeleteObject(picture);

    // Restore; maximise again and minimise; maximise again and close.
    POINT at = itemCentre(4);
    // Item 4 is the restore button while the child is maximised. The pump lets the click reach the
    // bar and the command reach the child before the state is read.
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_FALSE(a->IsMaximized());
    EXPECT_EQ(barText(), "文件 窗口");
    a->MDIMaximize();
    platform::pumpMessages();
    // The position is asked for again because the items left the bar with the restore and were
    // added anew by the second maximise.
    at = itemCentre(3);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_TRUE(::IsIconic(child));
    EXPECT_EQ(barText(), "文件 窗口");
    // The icon opens the child's window menu; its restore item restores the child.
    a->MDIMaximize();
    platform::pumpMessages();
    std::vector<UINT> offered;
    // The tracker stands in for the popup's own loop: it writes down the command ids on offer and
    // answers with restore, as if the user had picked it.
    platform::PopupMenuTracker previous = platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        for (int i = 0; i < GetMenuItemCount(request.menu); ++i)
            offered.push_back(GetMenuItemID(request.menu, i));
        return UINT(0xF120);
    });
    at = itemCentre(0);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    // The tracker holds a reference to `offered`, a local, so the previous one is put back as soon
    // as the click is done.
    platform::setPopupMenuTracker(previous);
    // Restore, minimise, an entry without a command id, and close, in this order.
    EXPECT_EQ(offered, (std::vector<UINT>{0xF120, 0xF020, 0, 0xF060}));
    EXPECT_FALSE(a->IsMaximized());
    a->MDIMaximize();
    platform::pumpMessages();
    at = itemCentre(5);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_FALSE(::IsWindow(child));
    // B was never maximised by itself; it takes over the maximised mode because A was closed in
    // it.
    EXPECT_EQ(barText(), "[B] 文件 窗口 >_ R X");
    // One entry for each of the four clicks, in click order and all addressed to A. The
    // MDIMaximize calls in between leave no entry, as they do not go through WM_SYSCOMMAND.
    const std::vector<std::pair<HWND, WPARAM>> expected{
        {child, 0xF120}, {child, 0xF020}, {child, 0xF120}, {child, 0xF060}};
    EXPECT_EQ(g_childCommands, expected);
}

// Walks three panes through docking, tabbing, floating, auto-hide and tabbed documents, and
// compares the place of all three after each step, so an operation that disturbs a neighbour fails
// too.
TEST_F(Docked, OperationsGiveThePanePlacesOfTheTable)
{
    struct Step {
        const char* operation;
        std::function<void()> run;
        const char* a;
        const char* b;
        const char* c;
    };
    // For a left or right dock the width of the rectangle counts, for top and bottom its height;
    // the other extent comes from the free area. So `low`, 800 wide, ends up 392 wide between x
    // 408 and 800.
    CRect wide(0, 0, 200, 600), narrow(0, 0, 150, 600), low(0, 0, 800, 100);
    // The rows are cumulative. B keeps the tab group at 0..200 after A floats, so A docked again
    // lands inside it: 200 plus a 4-pixel divider gives 204, and 204 + 200 = 404. After another
    // divider C starts at 408. Auto-hide and the tabbed document must both bring A back to that
    // same 204..404.
    const Step steps[] = {
        {"dock A left", [&] { a.DockToFrameWindow(CBRS_ALIGN_LEFT, &wide); },
         "L 0,0,200,600", "-", "-"},
        {"dock B right", [&] { b.DockToFrameWindow(CBRS_ALIGN_RIGHT, &narrow); },
         "L 0,0,200,600", "R 650,0,800,600", "-"},
        {"attach B as tab of A", [&] { b.AttachToTabWnd(&a, DM_MOUSE); }, "tab", "tab", "-"},
        {"float A", [&] { a.FloatPane(CRect(300, 200, 500, 400)); }, "float", "tab", "-"},
        {"dock A back at its old rectangle",
         [&] { a.DockToFrameWindow(CBRS_ALIGN_LEFT, &a.m_rectDocked); },
         "L 204,0,404,600", "tab", "-"},
        {"auto-hide A", [&] { a.SetAutoHideMode(TRUE, CBRS_ALIGN_LEFT); }, "hide:L", "tab", "-"},
        {"A docked again", [&] { a.SetAutoHideMode(FALSE, CBRS_ALIGN_LEFT); },
         "L 204,0,404,600", "tab", "-"},
        {"A as tabbed document", [&] { a.ConvertToTabbedDocument(); }, "doc", "tab", "-"},
        {"tabbed document back", [&] { frame->TabbedDocumentToControlBar(a.m_pMDIChild); },
         "L 204,0,404,600", "tab", "-"},
        {"dock C bottom", [&] { c.DockToFrameWindow(CBRS_ALIGN_BOTTOM, &low); },
         "L 204,0,404,600", "tab", "B 408,500,800,600"},
        {"dock C on the top side", [&] { c.DockToFrameWindow(CBRS_ALIGN_TOP, &low); },
         "L 204,0,404,600", "tab", "T 408,0,800,100"},
    };
    for (const Step& step : steps) {
        // The messages are pumped before the places are read, so layout work that was posted is
        // included.
        step.run();
        platform::pumpMessages();
        SCOPED_TRACE(step.operation);
        EXPECT_EQ(placeOf(a, *frame), step.a);
        EXPECT_EQ(placeOf(b, *frame), step.b);
        EXPECT_EQ(placeOf(c, *frame), step.c);
    }
    // The tab group sits where A was when B joined it, and holds B only now.
    CTabbedPane* group = b.GetParentTabbedPane();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(placeOf(*group, *frame), "L 0,0,200,600");
    // The group outlives A's departure with a single tab, which is why B still reads "tab" in the
    // table.
    EXPECT_EQ(group->GetTabsNum(), 1);
    // The state queries the frame asks.
    EXPECT_TRUE(a.CanBeResized());
    EXPECT_FALSE(a.IsMDITabbed());
    // The MDI client has what the panes left.
    CRect mdi;
    ::GetWindowRect(frame->m_hWndMDIClient, &mdi);
    frame->ScreenToClient(&mdi);
    // Left edge: group 200, divider 4, A 200, divider 4, together 408. Top edge: C's height 100
    // and a divider of 4 make 104.
    EXPECT_EQ(rectText(mdi), "408,104,800,600");
}

// Covers two refusals: docking on a side that was not enabled, and turning a pane into a document
// when the frame forbids it. In both cases the pane is left as it was or a null result comes back.
TEST_F(Docked, DockingIsRefusedOnASideTheFrameDoesNotAllowAndDocumentsNeedTheFrameYes)
{
    auto* other = new TestMainFrame;
    ASSERT_TRUE(other->Create(nullptr, "other", WS_POPUP, CRect(0, 0, 300, 300)));
    other->GetDockingManager()->EnableDocking(0);
    ColourPane lonely(RGB(0, 0, 0));
    ASSERT_TRUE(lonely.Create("P", other, CRect(0, 0, 100, 100), TRUE, 2000, WS_CHILD | CBRS_LEFT));
    // A frame that never enabled docking on the left takes nothing there.
    CDockingManager fresh(other);
    fresh.DockPane(&lonely, CBRS_ALIGN_LEFT);
    EXPECT_FALSE(fresh.IsPaneDocked(&lonely));
    // This frame flag is asked before a pane becomes a tabbed document; with it off the call
    // answers null and makes no child.
    other->m_bCanConvertControlBarToMDIChild = FALSE;
    EXPECT_EQ(other->ControlBarToTabbedDocument(&lonely), nullptr);
    other->DestroyWindow();
    // The window is destroyed first and the object after it, since this frame class does not free
    // itself.
    delete other;
}

// Plays a whole drag in stages: press on the caption, move until the pane floats, move onto a
// marker, release. The state is checked between the stages because the markers exist only while
// the drag runs.
TEST_F(Docked, DraggingACaptionOntoASmartMarkerDocksThere)
{
    CRect wide(0, 0, 200, 600);
    a.DockToFrameWindow(CBRS_ALIGN_LEFT, &wide);
    platform::pumpMessages();
    CRect caption;
    a.GetWindowRect(&caption);
    // 40 pixels in and 5 down from the pane's corner lies within its caption, away from the edges.
    int x = caption.left + 40, y = caption.top + 5;
    platform::injectMouseButton(platform::MouseButton::Left, true, x, y);
    platform::pumpMessages();
    // Moving 30 pixels each way with the button down turns the press into a drag, and the docked
    // pane comes loose.
    platform::injectMouseMove(x + 30, y + 30);
    platform::pumpMessages();
    ASSERT_TRUE(a.IsFloating());
    CSmartDockingManager& smart = frame->GetDockingManager()->SmartDocking();
    ASSERT_TRUE(smart.IsStarted());
    EXPECT_EQ(smart.MarkerWindows().size(), 9u);
    // The marker's place is read during the drag, when the docking manager has laid the markers
    // out, and not computed by the test.
    CPoint right = smart.MarkerRect(SmartDockPlace::Right, false).CenterPoint();
    platform::injectMouseMove(right.x, right.y);
    platform::pumpMessages();
    EXPECT_EQ(smart.GetHighlighted(), SmartDockPlace::Right);
    platform::injectMouseButton(platform::MouseButton::Left, false, right.x, right.y);
    platform::pumpMessages();
    EXPECT_FALSE(smart.IsStarted());
    // The pane keeps its width of 200 on the other side: 800 - 200 = 600.
    EXPECT_EQ(placeOf(a, *frame), "R 600,0,800,600");
    // The drag must give the mouse back, or later clicks would still go to the window that held
    // the capture.
    EXPECT_EQ(::GetCapture(), nullptr);
}

// Checks how panes that share one side divide the length of their band, and how a pane docked
// beside another gets a band of its own inside or outside it.
TEST_F(Docked, PanesDockedBesideAnotherShareItsBand)
{
    struct Step {
        const char* operation;
        std::function<void()> run;
        const char* a;
        const char* b;
        const char* c;
    };
    CRect wide(0, 0, 200, 600), tall(0, 0, 200, 250), low(0, 0, 800, 100);
    // With two panes in a band 600 long, the 4-pixel divider leaves 596, so 298 each: 0..298 and
    // 302..600. With C fixed at 250 above them, A and B start at 254 and share 600 - 254 - 4 =
    // 342, that is 171 each: 254..425 and 429..600.
    const Step steps[] = {
        {"dock A left", [&] { a.DockToFrameWindow(CBRS_ALIGN_LEFT, &wide); },
         "L 0,0,200,600", "-", "-"},
        // Below A in A's band: the band's length is shared, with a divider between.
        {"B below A", [&] { b.DockToWindow(&a, CBRS_ALIGN_BOTTOM); },
         "L 0,0,200,298", "L 0,302,200,600", "-"},
        {"C above A, 250 long", [&] { c.DockToWindow(&a, CBRS_ALIGN_TOP, &tall); },
         "L 0,254,200,425", "L 0,429,200,600", "L 0,0,200,250"},
        {"C back out to the bottom", [&] { c.DockToFrameWindow(CBRS_ALIGN_BOTTOM, &low); },
         "L 0,0,200,298", "L 0,302,200,600", "B 204,500,800,600"},
        // Towards the frame's edge: a band of its own outside A's, which moves in.
        {"C left of A", [&] { c.DockToWindow(&a, CBRS_ALIGN_LEFT); },
         "L 204,0,404,298", "L 204,302,404,600", "L 0,0,200,600"},
        {"C right of A (inside)", [&] { c.DockToWindow(&a, CBRS_ALIGN_RIGHT); },
         "L 0,0,200,298", "L 0,302,200,600", "L 204,0,404,600"},
        {"B hidden: A has the band alone", [&] { b.ShowPane(FALSE, FALSE, FALSE); },
         "L 0,0,200,600", "-", "L 204,0,404,600"},
    };
    for (const Step& step : steps) {
        step.run();
        platform::pumpMessages();
        SCOPED_TRACE(step.operation);
        EXPECT_EQ(placeOf(a, *frame), step.a);
        // In the last step B is hidden, so its place is not compared and the "-" in that row
        // merely fills the column.
        if (b.IsWindowVisible()) {
            EXPECT_EQ(placeOf(b, *frame), step.b);
        }
        EXPECT_EQ(placeOf(c, *frame), step.c);
    }
    // A divider drag on a band makes every pane of it as wide.
    b.ShowPane(TRUE, FALSE, FALSE);
    // C joins A and B in one band, so the width set next has to reach more than one pane.
    c.DockToWindow(&a, CBRS_ALIGN_BOTTOM);
    auto& manager = *frame->GetDockingManager();
    // Index 0 is the band on the left that holds A. The call stands for the end of a divider drag,
    // without the mouse.
    manager.SetDockedSize(0, 260);
    platform::pumpMessages();
    EXPECT_EQ(clientRectIn(&a, frame.get()).Width(), 260);
    EXPECT_EQ(clientRectIn(&c, frame.get()).Width(), 260);
    // Beside a pane that is not docked: refused.
    a.FloatPane(CRect(300, 200, 500, 400));
    // A floats now, so there is no band B could join; the call must say so through its return
    // value.
    EXPECT_FALSE(b.DockToWindow(&a, CBRS_ALIGN_BOTTOM));
}

// Dispatches the slide's messages one by one and records the width after each, so the movement
// itself is tested and not just where it ends.
TEST_F(Docked, AnAutoHiddenPaneSlidesOutAndBackInStepByStep)
{
    CRect wide(0, 0, 200, 600);
    a.DockToFrameWindow(CBRS_ALIGN_LEFT, &wide);
    platform::pumpMessages();
    a.SetAutoHideMode(TRUE, CBRS_ALIGN_LEFT);
    b.ShowWindow(SW_HIDE); // the undocked panes lie over the strip
    c.ShowWindow(SW_HIDE);
    platform::pumpMessages();
    auto& manager = *frame->GetDockingManager();
    ASSERT_EQ(manager.AutoHiddenPanes().size(), 1u);
    // The widths the pane shows, one per slide step, until the slide ends.
    auto slide = [&] {
        // Repeated widths are recorded once, because messages that do not belong to the slide are
        // dispatched here as well and leave the pane as it is.
        std::vector<int> widths;
        // The guard stops the loop after 100 messages, so a slide that does not end shows up as a
        // wrong list of widths.
        for (int guard = 0; guard < 100 && manager.IsSliding(); ++guard) {
            MSG message;
            if (::GetMessage(&message, nullptr, 0, 0) <= 0)
                break;
            ::DispatchMessage(&message);
            // A hidden pane counts as width 0, which lets the slide back in end in a 0 although
            // the window may keep its last size.
            int width = a.IsWindowVisible() ? clientRectIn(&a, frame.get()).Width() : 0;
            if (widths.empty() || widths.back() != width)
                widths.push_back(width);
        }
        return widths;
    };
    CRect button = manager.AutoHiddenPanes()[0].button;
    platform::injectMouseClick(platform::MouseButton::Left, button.CenterPoint().x,
                               button.CenterPoint().y);
    platform::pumpMessages();
    // The click merely starts the slide; the pane is not fully out until the loop has dispatched
    // the steps.
    EXPECT_TRUE(manager.IsSliding());
    std::vector<int> out = slide();
    // At least three different widths prove a gradual movement; a pane shown in one go would give
    // one.
    ASSERT_GE(out.size(), 3u);
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
    EXPECT_EQ(out.back(), 200);
    // The strip takes the 22 pixels at the left edge, and the pane lies beside it at its full
    // width: 22 + 200 = 222.
    EXPECT_EQ(rectText(clientRectIn(&a, frame.get())), "22,0,222,600"); // beside its strip
    manager.ShowAutoHidePane(&a, FALSE);
    std::vector<int> in = slide();
    ASSERT_GE(in.size(), 3u);
    // Read backwards the widths must rise, so in time they shrink from step to step.
    EXPECT_TRUE(std::is_sorted(in.rbegin(), in.rend()));
    EXPECT_EQ(in.back(), 0);
    EXPECT_FALSE(a.IsWindowVisible());
    // Without steps the pane comes out at once.
    int steps = CDockingManager::m_nSlideSteps;
    CDockingManager::m_nSlideSteps = 0;
    manager.ShowAutoHidePane(&a, TRUE);
    // With zero steps there is nothing left to dispatch: the width is right as soon as the call
    // returns.
    EXPECT_FALSE(manager.IsSliding());
    EXPECT_EQ(clientRectIn(&a, frame.get()).Width(), 200);
    CDockingManager::m_nSlideSteps = steps;
}

// The counterpart to docking at the frame's edge: here the target is another pane, so B must join
// A's band and not open one of its own.
TEST_F(Docked, DroppingOnAGuideSideMarkerDocksBesideThePaneUnderThePointer)
{
    CRect wide(0, 0, 200, 600), narrow(0, 0, 150, 600);
    a.DockToFrameWindow(CBRS_ALIGN_LEFT, &wide);
    b.DockToFrameWindow(CBRS_ALIGN_RIGHT, &narrow);
    platform::pumpMessages();
    CRect caption;
    b.GetWindowRect(&caption);
    int x = caption.left + 40, y = caption.top + 5;
    platform::injectMouseButton(platform::MouseButton::Left, true, x, y);
    platform::pumpMessages();
    // Left and down, since B sits at the right edge of the frame and a move to the right would
    // leave it.
    platform::injectMouseMove(x - 30, y + 30);
    platform::pumpMessages();
    CSmartDockingManager& smart = frame->GetDockingManager()->SmartDocking();
    ASSERT_TRUE(smart.IsStarted());
    // Over A the guide appears round A's centre, side markers included.
    CRect over;
    a.GetWindowRect(&over);
    // A's centre is 100,300, so the pointer goes to 100,400. That is over A but off the centre,
    // which shows that the guide is placed by the pane under the pointer and not by the pointer
    // itself.
    platform::injectMouseMove(over.CenterPoint().x, over.CenterPoint().y + 100);
    platform::pumpMessages();
    CRect marker = smart.MarkerRect(SmartDockPlace::GuideBottom, true);
    // An empty rectangle would mean that the guide is not laid out, and the moves below would aim
    // at a meaningless point.
    ASSERT_FALSE(marker.IsRectEmpty());
    EXPECT_TRUE(::IsWindowVisible(smart.MarkerWindows()[8]));
    platform::injectMouseMove(marker.CenterPoint().x, marker.CenterPoint().y);
    platform::pumpMessages();
    EXPECT_EQ(smart.GetHighlighted(), SmartDockPlace::GuideBottom);
    platform::injectMouseButton(platform::MouseButton::Left, false, marker.CenterPoint().x,
                                marker.CenterPoint().y);
    platform::pumpMessages();
    EXPECT_FALSE(smart.IsStarted());
    EXPECT_EQ(placeOf(a, *frame), "L 0,0,200,298");
    // B gives up its own width of 150 for the band's 200. The band's 600 are shared as 298 + 4 +
    // 298.
    EXPECT_EQ(placeOf(b, *frame), "L 0,302,200,600");
}

// Follows a tab control through adding, clicking, colouring and removing tabs, with the parent
// window as the witness of what is announced.
TEST(TabControlTest, ActiveTabChangesNotifyTheParentAndASingleTabCanHide)
{
    struct Parent : CWnd {
        std::vector<std::pair<WPARAM, LPARAM>> changes;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Each notification is recorded with both parameters, the index of the new active tab
            // and the address of the tab control, and then handed on to the base class.
            if (message == AFX_WM_CHANGE_ACTIVE_TAB)
                changes.emplace_back(wParam, lParam);
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
    CMFCTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(CMFCTabCtrl::STYLE_3D_ONENOTE, CRect(0, 0, 300, 200), &parent, 1,
                            CMFCBaseTabCtrl::LOCATION_TOP));
    EXPECT_TRUE(tabs.IsOneNoteStyle());
    ColourView* pages[3];
    const char* labels[] = {"分时", "K线", "F10"};
    for (int i = 0; i < 3; ++i) {
        // The pages are created hidden and are not deleted here: a view frees itself with its
        // window.
        pages[i] = new ColourView;
        pages[i]->Create(nullptr, labels[i], WS_CHILD, CRect(0, 0, 10, 10), &tabs, 10 + i);
        tabs.AddTab(pages[i], labels[i]);
    }
    // Adding the first tab selects it; the later ones join without changing the selection, so just
    // its page is visible.
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    EXPECT_TRUE(pages[0]->IsWindowVisible());
    EXPECT_FALSE(pages[1]->IsWindowVisible());
    CRect second;
    ASSERT_TRUE(tabs.GetTabRect(1, second));
    // The second tab's bottom may touch the page area's top but not pass it: "less than top + 1"
    // is "at most top" for whole pixels.
    EXPECT_LT(second.bottom, tabs.GetWndArea().top + 1); // tabs on top
    // The parent is a borderless popup at 0,0 and the tab control fills it, so the tab's client
    // rectangle serves as screen position without conversion.
    platform::injectMouseClick(platform::MouseButton::Left, second.CenterPoint().x,
                               second.CenterPoint().y);
    platform::pumpMessages();
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    ASSERT_EQ(parent.changes.size(), 2u); // the first tab on adding, then the click
    EXPECT_EQ(parent.changes[1].first, 1u);
    EXPECT_EQ(parent.changes[1].second, LPARAM(&tabs));
    EXPECT_TRUE(pages[1]->IsWindowVisible());
    EXPECT_FALSE(pages[0]->IsWindowVisible());

    tabs.SetTabBkColor(2, RGB(1, 2, 3));
    EXPECT_EQ(tabs.GetTabBkColor(2), RGB(1, 2, 3));
    // A tab without a colour of its own answers COLORREF(-1), a value no RGB() result has, so it
    // cannot be taken for black.
    EXPECT_EQ(tabs.GetTabBkColor(0), COLORREF(-1));
    // There are three tabs, so index 7 is out of range and is refused.
    EXPECT_FALSE(tabs.SetTabBkColor(7, 0));

    // The higher index goes first, because removing tab 0 moves the others down by one. What
    // remains is the page that was tab 1.
    tabs.RemoveTab(2);
    tabs.RemoveTab(0);
    tabs.HideSingleTab(TRUE);
    CRect strip;
    tabs.GetTabsRect(strip);
    EXPECT_TRUE(strip.IsRectEmpty());
    // With the strip gone its height is given to the page, whose area now starts at the top edge.
    EXPECT_EQ(tabs.GetWndArea().top, 0);
    parent.DestroyWindow();
}

// Checks the sizes a static splitter gives its columns, then drags a bar once to the end and once
// with the capture taken away halfway.
TEST(SplitterTest, SizesFollowIdealAndMinimumAndABarDragUnderCapture)
{
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "split", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
    // Lives on the stack, which works because the frame destroys the splitter's window at the end
    // of the test, before this object goes.
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(frame, 1, 3));
    for (int column = 0; column < 3; ++column)
        ASSERT_TRUE(splitter.CreateView(0, column, RUNTIME_CLASS(ColourView), CSize(150, 0),
                                        nullptr));
    EXPECT_EQ(splitter.IdFromRowCol(0, 2), int(AFX_IDW_PANE_FIRST) + 2);
    EXPECT_EQ(splitter.GetPane(0, 1)->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST) + 1);
    // A column whose ideal size is below its minimum is hidden (size 0).
    splitter.SetColumnInfo(1, 5, 10);
    frame->RecalcLayout();
    splitter.RecalcLayout();
    int current, minimum;
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 150);
    splitter.GetColumnInfo(1, current, minimum);
    EXPECT_EQ(current, 0);
    splitter.GetColumnInfo(2, current, minimum);
    // The last column takes what is left whatever its ideal size: 600 less two borders of 2, two
    // bars of 7 and the first column's 150 makes 432.
    EXPECT_EQ(current, 600 - 2 * 2 - 2 * 7 - 150);
    // Hit test: the bar right of column 0.
    EXPECT_EQ(splitter.HitTest(CPoint(2 + 150 + 3, 100)), 201);
    EXPECT_EQ(splitter.HitTest(CPoint(50, 100)), 0);

    // Drag that bar 60 pixels to the right.
    CPoint bar(2 + 150 + 3, 100);
    // Converted once to screen coordinates; the later positions are offsets from this original
    // point, even after the bar has moved.
    splitter.ClientToScreen(&bar);
    platform::injectMouseButton(platform::MouseButton::Left, true, bar.x, bar.y);
    platform::pumpMessages();
    EXPECT_TRUE(splitter.IsTracking());
    // The capture keeps the mouse messages coming to the splitter when the pointer runs over the
    // panes beside the bar.
    EXPECT_EQ(::GetCapture(), splitter.GetSafeHwnd());
    platform::injectMouseMove(bar.x + 60, bar.y);
    platform::injectMouseButton(platform::MouseButton::Left, false, bar.x + 60, bar.y);
    platform::pumpMessages();
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(::GetCapture(), nullptr);
    splitter.GetColumnInfo(0, current, minimum);
    // 150 + 60 = 210: the distance dragged is added to the column left of the bar when the button
    // is released.
    EXPECT_EQ(current, 210);

    // A drag whose capture is taken away ends without applying.
    platform::injectMouseButton(platform::MouseButton::Left, true, bar.x + 60, bar.y);
    platform::pumpMessages();
    ASSERT_TRUE(splitter.IsTracking());
    // The bar was gripped at +60, so this position would mean 40 more, a width of 250, if the drag
    // were applied.
    platform::injectMouseMove(bar.x + 100, bar.y);
    platform::pumpMessages();
    ::SetCapture(frame->GetSafeHwnd());
    // No pump is needed: the window that loses the capture is told during the SetCapture call, and
    // the splitter gives up its tracking there.
    EXPECT_FALSE(splitter.IsTracking());
    ::ReleaseCapture();
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 210);
    platform::injectMouseButton(platform::MouseButton::Left, false, bar.x + 100, bar.y); // up again for later cases
    platform::pumpMessages();
    frame->DestroyWindow();
}

// Checks that nothing reaches the target while the buffer lives, that its destructor copies the
// content over, and that pixels outside its rectangle stay as they were.
TEST(MemDcTest, DrawingLandsOnTheTargetOnlyWhenTheBufferGoes)
{
    HDC screen = ::CreateCompatibleDC(nullptr);
    HBITMAP target = ::CreateCompatibleBitmap(screen, 50, 50);
    // The DC's first bitmap is kept so that the target can be taken out again before it is
    // deleted.
    HGDIOBJ old = ::SelectObject(screen, target);
    CDC* dc = CDC::FromHandle(screen);
    dc->FillSolidRect(0, 0, 50, 50, RGB(255, 255, 255));
    {
        // The inner block exists for this object: its end runs the destructor, which does the
        // copying.
        CMemDC buffer(*dc, CRect(10, 10, 40, 40));
        ASSERT_TRUE(buffer.IsMemDC());
        // Drawing into the buffer uses the target's coordinates. 10,10 with 30 by 30 fills just
        // the buffered area up to 40, without an offset of its own.
        buffer.GetDC().FillSolidRect(10, 10, 30, 30, RGB(0, 0, 255));
        EXPECT_EQ(::GetPixel(screen, 20, 20), RGB(255, 255, 255));
    }
    EXPECT_EQ(::GetPixel(screen, 20, 20), RGB(0, 0, 255));
    // 5,5 lies outside the buffered 10..40 and keeps the white of the first fill.
    EXPECT_EQ(::GetPixel(screen, 5, 5), RGB(255, 255, 255));
    ::SelectObject(screen, old);
    ::DeleteObject(target);
    ::DeleteDC(screen);
}

TEST(VisualManagerTest, TheDefaultManagerSwitchesByRunTimeClassOnly)
{
    // CView does not derive from the visual manager class, so the call refuses it and returns
    // false instead of making an object of the wrong kind.
    EXPECT_FALSE(CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CView)));
    ASSERT_TRUE(CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(TabTestVisualManager)));
    EXPECT_NE(dynamic_cast<TabTestVisualManager*>(CMFCVisualManager::GetInstance()), nullptr);
    // Gradients run from the first colour at the top to the second at the bottom.
    HDC memory = ::CreateCompatibleDC(nullptr);
    // Eleven rows give the gradient an exact middle: rows run 0 to 10, and row 5 is halfway, 200 *
    // 5 / 10 = 100 and 100 * 5 / 10 = 50.
    HBITMAP bitmap = ::CreateCompatibleBitmap(memory, 10, 11);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    CDrawingManager(*CDC::FromHandle(memory))
        .FillGradient(CRect(0, 0, 10, 11), RGB(0, 0, 0), RGB(200, 100, 0), TRUE);
    EXPECT_EQ(::GetPixel(memory, 5, 0), RGB(0, 0, 0));
    EXPECT_EQ(::GetPixel(memory, 5, 10), RGB(200, 100, 0));
    EXPECT_EQ(::GetPixel(memory, 5, 5), RGB(100, 50, 0));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    // The manager is shared by the whole process; dropping it here keeps later tests from drawing
    // with this look.
    CMFCVisualManager::DestroyInstance();
}

// A look that marks each menu piece it draws in its own colour and records the hook calls.
class MenuLookManager : public CMFCVisualManagerVS2005 {
    DECLARE_DYNCREATE(MenuLookManager)
public:
    // Static because the framework makes the manager from its run-time class; the test reads the
    // list without holding the object. It survives the manager and has to be cleared before a
    // test.
    static std::vector<std::string> calls;
    void OnFillBarBackground(CDC* dc, CBasePane* bar, CRect rect, CRect clip, BOOL nc) override
    {
        // The hook serves other bars too. Those get the base look and are not recorded, so
        // "background" in the list stands for a popup menu.
        if (!dynamic_cast<CMFCPopupMenuBar*>(bar)) {
            CMFCVisualManagerVS2005::OnFillBarBackground(dc, bar, rect, clip, nc);
            return;
        }
        calls.push_back("background");
        dc->FillSolidRect(&rect, RGB(0, 0, 200));
    }
    void OnDrawMenuBorder(CDC* dc, CMFCPopupMenu* menu, CRect rect) override
    {
        // The second text marks a border drawn for a popup that is null or has no menu handle, so
        // such a call cannot pass for the expected "border".
        calls.push_back(menu && menu->m_hMenu ? "border" : "border without menu");
        // The frame is one pixel wide, which lets the test find red at 0,0 and the blue background
        // already at 1,1.
        dc->Draw3dRect(&rect, RGB(200, 0, 0), RGB(200, 0, 0));
    }
    void OnHighlightMenuItem(CDC* dc, CMFCToolBarMenuButton* button, CRect rect,
                             COLORREF& textColour) override
    {
        calls.push_back("highlight " + std::to_string(button->m_nID) + " " + button->m_strText);
        dc->FillSolidRect(&rect, RGB(0, 160, 0));
        // The text colour is handed back through the reference, so the highlight hook decides the
        // fill and the text together.
        textColour = RGB(255, 255, 0);
    }
    COLORREF GetMenuItemTextColor(CMFCToolBarMenuButton* button, BOOL highlighted,
                                  BOOL disabled) override
    {
        // The state is part of the entry, as in "text 11 hot" or "text 12 disabled", so the test
        // can tell which state an item was drawn in.
        calls.push_back("text " + std::to_string(button->m_nID) + (highlighted ? " hot" : "") +
                        (disabled ? " disabled" : ""));
        return RGB(238, 238, 238);
    }
};
IMPLEMENT_DYNCREATE(MenuLookManager, CMFCVisualManagerVS2005)
std::vector<std::string> MenuLookManager::calls;

TEST(VisualManagerTest, DrawnPopupMenusPaintThroughTheMenuHooks)
{
    // The drawn menu is the one that paints through the visual manager's hooks; the tracker used
    // before is kept to be put back.
    auto previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
    ASSERT_TRUE(CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(MenuLookManager)));
    MenuLookManager::calls.clear();
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, 11, "行情");
    ::AppendMenu(menu, MF_STRING | MF_GRAYED, 12, "交易");
    ScriptOwner owner;
    COLORREF border = 0, background = 0, highlight = 0;
    // The steps are handed over before TrackPopupMenu, which does not return until the menu
    // closes, so they have to run from inside its loop. The first presses Down to highlight the
    // first item; the second takes the picture and samples it while the menu is still open.
    owner.play({[](HWND) { platform::injectKeyPress(VK_DOWN); },
                [&](HWND) {
                    HBITMAP picture = platform::renderWindow(platform::findMenuWindow(menu));
                    HDC dc = ::CreateCompatibleDC(nullptr);
                    HGDIOBJ old = ::SelectObject(dc, picture);
                    border = ::GetPixel(dc, 0, 0);
                    background = ::GetPixel(dc, 1, 1);
                    // Without a window the item's rectangle comes back in screen coordinates, so
                    // the sample point must be converted to the menu window before it can index
                    // the picture.
                    RECT item{};
                    ::GetMenuItemRect(nullptr, menu, 0, &item);
                    // Three pixels in from the corner, clear of the border and ahead of the item's
                    // text.
                    POINT inside{item.left + 3, item.top + 3};
                    ::ScreenToClient(platform::findMenuWindow(menu), &inside);
                    highlight = ::GetPixel(dc, inside.x, inside.y);
                    ::SelectObject(dc, old);
                    ::DeleteDC(dc);
                    ::DeleteObject(picture);
                    // Escape closes the menu without a choice, which ends the call below with 0.
                    // Without this step the menu would stay open and the test would not go on.
                    platform::injectKeyPress(VK_ESCAPE);
                }});
    EXPECT_EQ(::TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner.handle, nullptr), 0);
    EXPECT_EQ(border, RGB(200, 0, 0));
    EXPECT_EQ(background, RGB(0, 0, 200));
    EXPECT_EQ(highlight, RGB(0, 160, 0));
    auto& calls = MenuLookManager::calls;
    // Looks for one exact entry anywhere in the list, since neither the order nor the number of
    // paint calls is fixed.
    auto called = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    EXPECT_TRUE(called("background"));
    EXPECT_TRUE(called("border"));
    EXPECT_TRUE(called("text 11"));
    EXPECT_TRUE(called("text 11 hot"));
    EXPECT_TRUE(called("text 12 disabled"));
    EXPECT_TRUE(called("highlight 11 行情"));
    ::DestroyMenu(menu);
    CMFCVisualManager::DestroyInstance();
    // The manager and the tracker are both back to their former state here, so the second half
    // starts without the hooks.
    platform::setPopupMenuTracker(previous);
    // Without a manager the menus are plain again.
    MenuLookManager::calls.clear();
    HMENU plain = ::CreatePopupMenu();
    ::AppendMenu(plain, MF_STRING, 11, "行情");
    // Rendering forces the menu to paint, so an empty list really means that the hooks were not
    // used; the picture itself is not needed.
    owner.play({[&](HWND) {
        ::DeleteObject(platform::renderWindow(platform::findMenuWindow(plain)));
        platform::injectKeyPress(VK_ESCAPE);
    }});
    previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
    ::TrackPopupMenu(plain, TPM_RETURNCMD, 200, 200, 0, owner.handle, nullptr);
    platform::setPopupMenuTracker(previous);
    EXPECT_TRUE(calls.empty());
    ::DestroyMenu(plain);
}

// The frame of the golden picture: two panes as a tab group on the left, a bottom pane across
// the whole width with a one-note tab strip, and a static splitter with a hidden column in a
// maximised MDI child.
struct GoldenFrame {
    // The frame comes first, so it is destroyed last among the members; the destructor has already
    // closed its window by then.
    TestMainFrame frame;
    ColourPane left1{RGB(225, 235, 250)}, left2{RGB(250, 235, 225)}, bottom{RGB(235, 245, 230)};
    CMFCTabCtrl noteTabs;
    CSplitterWnd splitter;
    CMDIChildWndEx* child = nullptr;
    // Returns false when the frame or the MDI child cannot be created. The order of the docking
    // calls decides the layout: what docks first gets the full side, what follows shares the rest.
    bool build()
    {
        if (!frame.Create(nullptr, "golden", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                          CRect(0, 0, 640, 420)))
            return false;
        createPane(left1, &frame, "自选股", 1000, CBRS_LEFT);
        createPane(left2, &frame, "板块", 1001, CBRS_LEFT);
        createPane(bottom, &frame, "资讯", 1002, CBRS_BOTTOM);
        // Of `low` the height of 120 counts, of `wide` the width of 180; the bottom pane docks
        // first and so spans all 640 pixels.
        CRect low(0, 0, 640, 120), wide(0, 0, 180, 300);
        bottom.DockToFrameWindow(CBRS_ALIGN_BOTTOM, &low);
        left1.DockToFrameWindow(CBRS_ALIGN_LEFT, &wide);
        // left2 is not docked by itself: it joins left1, and the two become tabs of one group in
        // left1's place.
        left2.AttachToTabWnd(&left1, DM_SHOW, FALSE);
        // The bottom pane's content: a one-note tab strip of three coloured pages.
        bottom.view->ShowWindow(SW_HIDE);
        // The strip is a child of the bottom pane and fills the content area where the pane's own
        // view was.
        noteTabs.Create(CMFCTabCtrl::STYLE_3D_ONENOTE, bottom.GetContentRect(), &bottom, 2,
                        CMFCBaseTabCtrl::LOCATION_TOP);
        const char* labels[] = {"成交明细", "分价表", "财务"};
        const COLORREF colours[] = {RGB(240, 240, 255), RGB(255, 240, 240), RGB(240, 255, 240)};
        for (int i = 0; i < 3; ++i) {
            auto* page = new ColourView;
            page->colour = colours[i];
            page->Create(nullptr, labels[i], WS_CHILD, CRect(0, 0, 10, 10), &noteTabs, 20 + i);
            noteTabs.AddTab(page, labels[i]);
        }
        // One tab gets a colour of its own, so the picture shows a coloured tab beside two default
        // ones.
        noteTabs.SetTabBkColor(2, RGB(120, 160, 90));
        bottom.view->DestroyWindow();
        // The pointer is cleared along with the window, so the pane does not keep one to a view
        // that has been destroyed.
        bottom.view = nullptr;
        child = new CMDIChildWndEx;
        // The rectangle can be empty because the child is maximised from the start and takes its
        // size from the MDI client.
        if (!child->Create(nullptr, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE,
                           CRect(0, 0, 0, 0), &frame))
            return false;
        splitter.CreateStatic(child, 1, 3);
        for (int column = 0; column < 3; ++column)
            splitter.CreateView(0, column, RUNTIME_CLASS(ColourView), CSize(200, 0), nullptr);
        splitter.SetColumnInfo(1, 0, 10); // hidden
        child->RecalcLayout();
        splitter.RecalcLayout();
        // Columns 0 and 2 are the visible ones; their colours differ so that the picture shows
        // where one ends and the other begins. Column 1 has no width and needs none.
        auto* first = dynamic_cast<ColourView*>(splitter.GetPane(0, 0));
        auto* third = dynamic_cast<ColourView*>(splitter.GetPane(0, 2));
        first->colour = RGB(255, 255, 230);
        third->colour = RGB(230, 255, 255);
        frame.RecalcLayout();
        return true;
    }
    // The body of a destructor runs before the members go, so the windows are destroyed while the
    // panes, tabs and splitter still exist as objects.
    ~GoldenFrame() { frame.DestroyWindow(); }
};

TEST(FramesGoldenTest, FrameWithTabGroupBottomPaneSplitterAndOneNoteTabs)
{
    // Set before the frame is built, so the windows are painted with this look from their first
    // drawing on.
    ASSERT_TRUE(CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(TabTestVisualManager)));
    TabTestVisualManager::tabsDrawn = 0;
    {
        // Its block ends before DestroyInstance, so no window is left that could ask for the
        // manager while it goes.
        GoldenFrame golden;
        ASSERT_TRUE(golden.build());
        // The bottom pane spans the whole width, the tab group sits above it on the left.
        EXPECT_EQ(rectText(clientRectIn(&golden.bottom, &golden.frame)), "0,300,640,420");
        CTabbedPane* group = golden.left1.GetParentTabbedPane();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group, golden.left2.GetParentTabbedPane());
        // The bottom pane starts at 420 - 120 = 300, and the 4-pixel divider above it leaves the
        // group a height of 296.
        EXPECT_EQ(rectText(clientRectIn(group, &golden.frame)), "0,0,180,296");
        HBITMAP picture = platform::renderWindow(golden.frame.GetSafeHwnd());
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(matchesGolden(picture, "frame_with_panes"));
        // Three tabs give at least three calls. Painting may happen more than once, so no exact
        // number is expected.
        EXPECT_GE(TabTestVisualManager::tabsDrawn, 3); // the one-note strip drew through the hook
        ::DeleteObject(picture);
    }
    CMFCVisualManager::DestroyInstance();
}

TEST(ToolBarTest, ComboButtonSitsCentredOnTheBarAndItsChoiceReachesTheOwner)
{
    struct Owner : CWnd {
        std::vector<WPARAM> commands;
        // Records the parameter and still lets the base class handle the command.
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            commands.push_back(wParam);
            return CWnd::OnCommand(wParam, lParam);
        }
    } owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200,
                               nullptr, nullptr));
    CMFCToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&owner, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(), 7));
    // Commands of the bar go to its owner; without this link the choice made further down could
    // not be counted on to arrive in `commands`.
    bar.SetOwner(&owner);
    // The separator takes index 0, so the combo button is at index 1, as CommandToIndex confirms.
    bar.InsertSeparator();
    auto* group = new CMFCToolBarComboBoxButton(1000, -1, CBS_DROPDOWNLIST, 100);
    bar.InsertButton(group);
    for (const char* text : {"未激活", "激活组1", "激活组2", "激活组3"})
        group->AddItem(text);
    // FALSE keeps the first selection silent, so the single command counted later comes from
    // SelectItem(2) alone.
    group->SelectItem(0, FALSE);
    CSize size = bar.CalcFixedLayout(FALSE, TRUE);
    // The layout supplies the height, and the move gives the bar its real size, so the button's
    // rectangle can be compared below.
    bar.MoveWindow(0, 0, 400, size.cy);
    EXPECT_EQ(bar.CommandToIndex(1000), 1);
    EXPECT_EQ(group->Rect().Width(), 100);
    WNDCLASS comboClass;
    // Whether the ComboBox window class is registered depends on where the test runs, so both
    // outcomes are covered: a real control placed on the button, or a button that draws itself.
    if (GetClassInfo(nullptr, "ComboBox", &comboClass)) {
        // With the control class there, a real drop list sits centred on the button.
        ASSERT_NE(group->GetComboBox(), nullptr);
        EXPECT_EQ(group->GetComboBox()->GetCount(), 4);
        CRect combo;
        group->GetComboBox()->GetWindowRect(&combo);
        bar.ScreenToClient(&combo);
        EXPECT_EQ(combo.left, group->Rect().left);
        // Halving whole pixels can round the two middles differently, so a difference of 1 is
        // accepted.
        EXPECT_NEAR((combo.top + combo.bottom) / 2,
                    (group->Rect().top + group->Rect().bottom) / 2, 1);
    } else {
        EXPECT_EQ(group->GetComboBox(), nullptr); // the button draws its own box
    }
    // The entries are counted on the button itself, so the answer is the same with and without a
    // real control.
    EXPECT_EQ(group->GetCount(), 4);

    ASSERT_TRUE(group->SelectItem(2));
    EXPECT_STREQ(group->GetItem(), "激活组2");
    ASSERT_EQ(owner.commands.size(), 1u);
    // The command id is in the low word and the notification code in the high word, as a real
    // combo box would send it.
    EXPECT_EQ(owner.commands[0], MAKEWPARAM(1000, CBN_SELCHANGE));
    // With four entries the last index is 3, so 9 is refused.
    EXPECT_FALSE(group->SelectItem(9));
    owner.DestroyWindow();
}

// Checks that tabs and MDI children stay in step both ways: creating or closing a child changes
// the tabs, and clicking a tab changes the active child.
TEST(FrameTest, MdiTabsFollowTheChildrenAndAClickActivatesOne)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, "tabs", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480)));
    frame.EnableMDITabs(TRUE);
    CMFCTabCtrl* tabs = frame.GetMDITabs();
    ASSERT_NE(tabs, nullptr);
    // The strip already exists without children, so the pointer can be taken once and used
    // throughout the test.
    EXPECT_EQ(tabs->GetTabsNum(), 0);
    CMDIChildWndEx* pages[2];
    const char* titles[] = {"首页", "行情"};
    for (int i = 0; i < 2; ++i) {
        pages[i] = new CMDIChildWndEx;
        ASSERT_TRUE(pages[i]->Create(nullptr, titles[i], WS_CHILD | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE,
                                     CRect(0, 0, 0, 0), &frame));
    }
    ASSERT_EQ(tabs->GetTabsNum(), 2);
    std::string label;
    tabs->GetTabLabel(0, label);
    EXPECT_EQ(label, "首页");
    // The tab selected is that of the child created last, which is the active one.
    EXPECT_EQ(tabs->GetActiveTab(), 1);
    // The MDI area starts below the strip; the maximised child fills the rest.
    CRect strip = clientRectIn(tabs, &frame), mdi;
    ::GetWindowRect(frame.m_hWndMDIClient, &mdi);
    frame.ScreenToClient(&mdi);
    EXPECT_EQ(mdi.top, strip.bottom);
    CRect first;
    ASSERT_TRUE(tabs->GetTabRect(0, first));
    CPoint click = first.CenterPoint();
    // Here the tab's rectangle is converted explicitly, since it is relative to the tab control
    // and not to the screen.
    tabs->ClientToScreen(&click);
    platform::injectMouseClick(platform::MouseButton::Left, click.x, click.y);
    platform::pumpMessages();
    EXPECT_EQ(frame.MDIGetActive(), pages[0]);
    EXPECT_EQ(tabs->GetActiveTab(), 0);
    pages[0]->DestroyWindow();
    platform::pumpMessages();
    ASSERT_EQ(tabs->GetTabsNum(), 1);
    EXPECT_EQ(frame.MDIGetActive(), pages[1]);
    // With page 0 gone its tab is removed and page 1 moves down from index 1 to 0.
    EXPECT_EQ(tabs->GetActiveTab(), 0);
    frame.DestroyWindow();
}

// Runs a window placement through storing and loading, looks at the raw stored value, and ends
// with a check of the keyboard manager.
TEST(WindowPlacementTest, StoredPlacementComesBackAndAnOffScreenOneIsRefused)
{
    TestFolder folder;
    // The registry calls are directed to a file in the test's own folder, so no setting of the
    // user is read or changed and the first load finds nothing.
    platform::sys::setRegistryFile(folder.file("registry.ini"));
    CWinAppEx app("Pellavo");
    app.SetRegistryKey("MxQuorvin");
    CRect normal;
    int flags = 0, show = 0;
    EXPECT_FALSE(app.LoadWindowPlacement(normal, flags, show)); // nothing stored yet
    ASSERT_TRUE(app.StoreWindowPlacement(CRect(10, 20, 810, 620), 0, SW_SHOWMAXIMIZED));
    ASSERT_TRUE(app.LoadWindowPlacement(normal, flags, show));
    EXPECT_EQ(rectText(normal), "10,20,810,620");
    EXPECT_EQ(show, SW_SHOWMAXIMIZED);
    // The path is built from the registry key, the application name and a fixed workspace part, in
    // this order.
    std::string key = "Software\\MxQuorvin\\Pellavo\\Workspace\\WindowPlacement";
    uint32_t left = 0;
    // Read past the application object, to make sure that the value is really stored under this
    // name and not just remembered by the object.
    ASSERT_TRUE(platform::sys::regGetDword(platform::sys::HKEY_CURRENT_USER_ROOT, key, "Left", left));
    EXPECT_EQ(left, 10u);
    // Storing does not judge the position; it is loading that refuses a rectangle no screen shows,
    // so a window cannot come back out of reach.
    ASSERT_TRUE(app.StoreWindowPlacement(CRect(5000, 5000, 5100, 5100), 0, SW_SHOWNORMAL));
    EXPECT_FALSE(app.LoadWindowPlacement(normal, flags, show));

    ASSERT_TRUE(app.InitKeyboardManager());
    app.GetKeyboardManager()->AddAccelerator('N', 0x08 /* FCONTROL */, 32771);
    // The message is made by hand and passed straight to TranslateKey. The accelerator asks for
    // Ctrl, which is not held, so the plain N must give 0, no command.
    MSG key1{nullptr, WM_KEYDOWN, 'N', 0, 0, {}};
    EXPECT_EQ(app.GetKeyboardManager()->TranslateKey(key1), 0u); // without Ctrl held
    platform::sys::setRegistryFile("");
}

// Does with the mouse on the frame what SetDockedSize does by call: the pane grows by the distance
// the divider is dragged.
TEST_F(Docked, DraggingTheDividerOfADockedPaneResizesIt)
{
    CRect wide(0, 0, 200, 600);
    a.DockToFrameWindow(CBRS_ALIGN_LEFT, &wide);
    platform::pumpMessages();
    CPoint divider(201, 300); // in the 4-pixel gap right of the pane
    // The pane ends at x 200 and the gap runs to 204, so 201 hits the divider with index 0. A
    // point in the MDI area answers -1.
    ASSERT_EQ(frame->GetDockingManager()->DividerAt(divider), 0);
    EXPECT_EQ(frame->GetDockingManager()->DividerAt(CPoint(300, 300)), -1);
    frame->ClientToScreen(&divider);
    platform::injectMouseButton(platform::MouseButton::Left, true, divider.x, divider.y);
    platform::pumpMessages();
    // The frame itself takes the capture, because the divider is a gap in its client area and not
    // a window of its own.
    EXPECT_EQ(::GetCapture(), frame->GetSafeHwnd());
    platform::injectMouseMove(divider.x + 50, divider.y);
    platform::injectMouseButton(platform::MouseButton::Left, false, divider.x + 50, divider.y);
    platform::pumpMessages();
    EXPECT_EQ(::GetCapture(), nullptr);
    // 200 + 50 = 250: the movement counts from where the divider was gripped, so the pixel between
    // edge and pointer adds nothing.
    EXPECT_EQ(placeOf(a, *frame), "L 0,0,250,600");
    CRect mdi;
    ::GetWindowRect(frame->m_hWndMDIClient, &mdi);
    frame->ScreenToClient(&mdi);
    // The MDI client gives way by the same 50 pixels and starts behind the divider: 250 + 4 = 254.
    EXPECT_EQ(mdi.left, 254);
}
