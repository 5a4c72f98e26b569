// The report window and the virtual grid on an X server of their own, driven by XTest: the
// report scrolled by the wheel, a column edge dragged, captions clicked through the sort states
// and a row copied through the right-button menu and read back by a second client; the virtual
// grid moved by keys, a column dragged wider and fitted by a double click, a cell typed into and
// committed with Enter, an item of a pick list chosen by the mouse and a title tip clicked
// through to its cell. Each screen equals the headless render; windows and drawing objects are
// back to their start count when both windows have closed.
#include <gtest/gtest.h>

#include "ClipboardReader.h"
#include "DisplayTestSupport.h"
#include "HostWindow.h"
#include "TestPaths.h"
#include "controls/report/ZuvedEverov.h"
#include "controls/vgrid/VirtualGrid.h"
#include "platform/menuwindow.h"

#include <map>
#include <poll.h>
#include <unistd.h>

using namespace quorvin_test;

namespace {

// The initialiser runs before main, so the environment is registered before googletest starts;
// googletest takes ownership and deletes it.
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// runUntil as the application's loop runs it: each message first offered for translation
// (the title tip takes the presses meant for the cell under it there).
bool RunTranslatedUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A thread timer with no window wakes GetMessage every 50 ms. Without it an idle queue would
    // block the loop, and neither done nor the deadline would be looked at again.
    UINT_PTR guard = ::SetTimer(nullptr, 0, 50, nullptr);
    bool reached = false;
    // done is asked before the clock, so a condition that already holds returns true without
    // taking a message.
    while (!(reached = done()) && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        // WM_QUIT gives 0 and an error gives -1; both end the wait with reached still false.
        if (::GetMessage(&message, nullptr, 0, 0) <= 0)
            break;
        // A message taken by the translation step must not be dispatched as well, or the press
        // would be handled twice.
        if (!AfxPreTranslateMessage(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessage(&message);
        }
    }
    ::KillTimer(nullptr, guard);
    return reached;
}

// Client to screen coordinates, which the pointer helpers take.
POINT ScreenOf(HWND window, int x, int y)
{
    POINT at{x, y};
    ::ClientToScreen(window, &at);
    return at;
}

// Buttons are numbered as X numbers them: 1 left, 3 right. The tests wait for the effect
// afterwards with a message loop of their own.
void ClickAt(POINT at, unsigned button = 1)
{
    xMove(at.x, at.y);
    xButton(button, true);
    xButton(button, false);
}

// A frameless popup filled by the report, so client coordinates of the host and of the report
// coincide.
struct ReportHost : CWnd {
    ReportHost()
    {
        CreateEx(0, HostWindowClass("WidgetryReportDisplayHost"), "Widgetry Report",
                 WS_POPUP | WS_VISIBLE, 80, 80, 420, 240, nullptr, nullptr);
        CRect rect(0, 0, 420, 240);
        report.CreateControl(9, this, &rect, TRUE);
    }
    ~ReportHost() override
    {
        // The member outlives this body, so its window is destroyed here by hand, child before
        // parent.
        report.DestroyWindow();
        DestroyWindow();
    }
    CZuvedEverov report;
};

GRID_COLUMN Column(const char* caption, int width, ReportRowLess less = _StringLessThan)
{
    GRID_COLUMN column;
    column.strText = caption;
    column.nWidth = width;
    column.pfnLess = less;
    return column;
}

// Clicks the first item of the menu the report opens, once the menu's window is on screen.
HMENU openMenu = nullptr;
// Runs on each tick of the 50 ms timer and does nothing until the replaced menu tracker has set
// openMenu and that menu has a window.
void CALLBACK ChooseFirstItem(HWND, UINT, UINT_PTR, DWORD)
{
    if (!openMenu || !platform::findMenuWindow(openMenu))
        return;
    // The rectangle comes in screen coordinates and goes to ClickAt unconverted.
    RECT item{};
    ::GetMenuItemRect(nullptr, openMenu, 0, &item);
    ClickAt(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    // Cleared so that a later tick does not click a second time.
    openMenu = nullptr;
}

// Parent and data source of a virtual grid: the grid asks for each text by notification and hands
// edited texts back the same way.
struct GridHost : CWnd {
    GridHost()
    {
        CreateEx(0, HostWindowClass("WidgetryVGridDisplayHost"), "Widgetry Virtual Grid",
                 WS_POPUP | WS_VISIBLE, 80, 80, 420, 240, nullptr, nullptr);
        grid.Create(CRect(0, 0, 420, 240), this, 5);
    }
    ~GridHost() override
    {
        grid.DestroyWindow();
        DestroyWindow();
    }
    // Notifications of other windows are refused with FALSE; those of the grid are answered with
    // result 0, whatever their code.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        auto* info = reinterpret_cast<VG_DISPINFO*>(lParam);
        if (info->hdr.hwndFrom != grid.m_hWnd)
            return FALSE;
        // The reference is formed for each code, but its fields are read only under the two
        // display-info codes.
        VGITEM& item = info->item;
        if (info->hdr.code == VGN_GETDISPINFO && (item.mask & VGIF_TEXT)) {
            // An edited text wins over the made-up ones. Otherwise column 2 of row 3 gets the long
            // text and other cells row * 10 + column, so column 1 of row 2 shows 21.
            auto found = stored.find({item.col, item.row});
            item.text = found != stored.end()            ? found->second
                        : item.col == 2 && item.row == 3 ? "a text far too long for its column"
                                                         : std::to_string(item.row * 10 + item.col);
        } else if (info->hdr.code == VGN_SETDISPINFO) {
            stored[{item.col, item.row}] = item.text;
        } else if (info->hdr.code == VGN_DBLCLICK) {
            ++doubleClicks;
        }
        *result = 0;
        return TRUE;
    }
    CVirtualGridCtrl grid;
    // Keyed by column first, then row, the same order as CVirtualGridCell.
    std::map<std::pair<int, int>, std::string> stored;
    int doubleClicks = 0;
};

} // namespace

TEST(ReportOnScreen, ScrolledDraggedSortedAndARowCopiedForAnotherClient)
{
    // Counted before the inner block opens, whose end destroys the host and its windows before the
    // second count.
    const platform::LiveObjectCounts start = platform::liveObjectCounts();
    {
        ReportHost host;
        ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Report"); }));
        GRID_COLUMN columns[] = {Column("代码", 120), Column("涨幅", 120, _NumberLessThan)};
        host.report.InitColumns(columns, 2);
        // The second column runs from -5 to 5 and repeats after 11 rows, so 30 rows hold equal
        // values too: rows 3, 14 and 25 all read 5.
        for (int i = 0; i < 30; ++i) {
            CDataGridRow row;
            row.InsertCell(0, std::to_string(600000 + i).c_str());
            row.InsertCell(1, std::to_string((i * 7) % 11 - 5).c_str());
            host.report.PushRow(row);
        }
        // Pushed rows are laid out only when messages are handled, so the bar can be asked about
        // only after this.
        platform::pumpMessages();
        ASSERT_TRUE(host.report.VerticalBarShown());

        CRect view;
        host.report.View().GetWindowRect(&view);
        // Any row will do here; which one lies 40 pixels down depends on the row height.
        ClickAt(POINT{view.left + 60, view.top + 40});
        ASSERT_TRUE(runUntil([&] { return host.report.GetSelectedInfo().nRow >= 0; }));
        // X reports one notch of the wheel downwards as a press and release of button 5.
        xButton(5, true);
        xButton(5, false);
        EXPECT_TRUE(runUntil([&] { return host.report.VerticalOffset() == 60; }))
            << "a notch moves 60 pixels, not " << host.report.VerticalOffset();

        const int y = host.report.HeaderHeight() / 2;
        // The first column is 120 wide, so its right edge is at x 120 in the header.
        const POINT edge = ScreenOf(host.report.m_hWnd, 120, y);
        xMove(edge.x, edge.y);
        xButton(1, true);
        xMove(edge.x + 30, edge.y);
        xButton(1, false);
        ASSERT_TRUE(runUntil([&] { return host.report.GetColumns()[0].nWidth == 150; }));

        // After the drag the second column spans 150 to 270, so x 220 is inside its caption.
        const POINT caption = ScreenOf(host.report.m_hWnd, 220, y);
        // The first click sorts descending and later ones alternate. Each state is awaited before
        // the next click, which starts from it.
        for (eSortState state : {SortDescending, SortAscending, SortDescending}) {
            ClickAt(caption);
            EXPECT_TRUE(runUntil([&] { return host.report.GetColumns()[1].sortState == state; }))
                << state;
        }
        expectScreenIsTheRender(host.report.m_hWnd, "report_sorted");

        // Row rectangles are in content coordinates: the scroll offset is taken off and the view's
        // screen origin added. With an offset of 60, a row whose top is 100 is pressed 45 pixels
        // below the view's top.
        host.report.View().GetWindowRect(&view);
        const RECT first = host.report.GetRow(5)->Rect();
        const int offset = host.report.VerticalOffset();
        const POINT row = {view.left + 40, view.top + first.top - offset + 5};
        ClickAt(row);
        ASSERT_TRUE(runUntil([&] { return host.report.GetSelectedInfo().nRow == 5; }));
        // The replacement still runs the real drawn menu; it only makes the menu handle known to
        // the timer callback.
        platform::PopupMenuTracker previous =
            platform::setPopupMenuTracker([](const platform::PopupMenuRequest& request) {
                // Set before the menu runs, since the callback finds the menu's window by this
                // handle.
                openMenu = request.menu;
                return platform::runDrawnPopupMenu(request);
            });
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ChooseFirstItem);
        ::OpenClipboard(nullptr), ::EmptyClipboard(), ::CloseClipboard();
        // The clipboard was emptied just before, so a text found below can only come from this
        // menu.
        ClickAt(row, 3);
        // Sorted descending, positions 0 to 2 hold the three 5s and 3 to 5 the three 4s, so the
        // expected text ends in " | 4".
        const CDataGridRow* selected = host.report.GetRow(5);
        const std::string expected =
            selected->GetCell(0)->GetText() + " | " + selected->GetCell(1)->GetText();
        std::string copied;
        ASSERT_TRUE(runUntil([&] { return platform::clipboardText(copied) && !copied.empty(); }));
        ::KillTimer(nullptr, timer);
        platform::setPopupMenuTracker(previous);
        EXPECT_EQ(copied, expected);
        ClipboardReader reader;
        ASSERT_NE(reader.pipe, nullptr);
        // The owner of an X selection delivers its data on request, so this side has to keep
        // handling messages while the other client reads.
        ASSERT_TRUE(runUntil([&] { return reader.lineArrived(); }));
        EXPECT_EQ(reader.text, expected + "\n") << "the second client reads the copied row";
    }
    platform::pumpMessages();
    // Cached pens, brushes and fonts outlive the windows and would otherwise be counted as left
    // over.
    theGdiObjCache.Flush();
    const platform::LiveObjectCounts end = platform::liveObjectCounts();
    EXPECT_EQ(end.windows, start.windows);
    EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
}

TEST(VirtualGridOnScreen, KeysResizeEditPickListAndATipClickedThrough)
{
    const platform::LiveObjectCounts start = platform::liveObjectCounts();
    {
        GridHost host;
        CVirtualGridCtrl& grid = host.grid;
        for (int i = 0; i < 4; ++i)
            grid.AddColumn(("列" + std::to_string(i)).c_str(), 80);
        grid.SetRowCount(20);
        grid.SetAllowEdit(TRUE);
        // Only column 3 offers a list; the other columns are edited as plain text.
        grid.GetColumn(3)->SetEditStyle(gePickList);
        grid.GetColumn(3)->SetPickList({"买入", "卖出", "撤单"});
        ASSERT_TRUE(RunTranslatedUntil([&] { return xFocusWindowNamed("Widgetry Virtual Grid"); }));
        // Puts the focus on column 0, row 0, the cell from which the key steps below are counted.
        ClickAt(ScreenOf(grid.m_hWnd, 40, grid.GetGridRect().top + 5));
        ASSERT_TRUE(RunTranslatedUntil([&] { return ::GetFocus() == grid.m_hWnd; }));

        // Two steps down and one right lead from column 0, row 0 to column 1, row 2.
        for (const char* key : {"Down", "Down", "Right"}) {
            xKey(key, true);
            xKey(key, false);
        }
        ASSERT_TRUE(
            RunTranslatedUntil([&] { return grid.GetCellFocused() == CVirtualGridCell(1, 2); }));

        // Column 0 is 80 wide, so its edge is at 80, and 20 pixels of drag make it 100.
        const POINT edge = ScreenOf(grid.m_hWnd, 80, 8);
        xMove(edge.x, edge.y);
        xButton(1, true);
        xMove(edge.x + 20, edge.y);
        xButton(1, false);
        ASSERT_TRUE(RunTranslatedUntil([&] { return grid.GetColumn(0)->GetWidth() == 100; }))
            << "dragged wider";
        // With column 0 now 100 wide, the right edge of column 1 is at 100 + 80 = 180.
        const POINT edge1 = ScreenOf(grid.m_hWnd, 180, 8);
        ClickAt(edge1);
        ClickAt(edge1);
        // The longest text of column 1 is three digits, 191 in the last row, so the fitted width
        // falls below 80.
        EXPECT_TRUE(RunTranslatedUntil([&] { return grid.GetColumn(1)->GetWidth() < 80; }))
            << "fitted to its texts";

        xType("7");
        // The typed character opens the editor and replaces the shown 21 instead of being added to
        // it.
        ASSERT_TRUE(RunTranslatedUntil(
            [&] { return grid.GetEditing() && grid.GetEdit()->GetWindowText() == "7"; }));
        xKey("Return", true);
        xKey("Return", false);
        ASSERT_TRUE(RunTranslatedUntil([&] { return !grid.GetEditing(); }));
        // Enter has sent the text through VGN_SETDISPINFO, which is what fills stored.
        EXPECT_EQ(host.stored[std::make_pair(1, 2)], "7");
        // Typed again and dropped with Escape: the cell keeps what Enter stored.
        xType("3");
        ASSERT_TRUE(RunTranslatedUntil(
            [&] { return grid.GetEditing() && grid.GetEdit()->GetWindowText() == "3"; }));
        xKey("Escape", true);
        xKey("Escape", false);
        ASSERT_TRUE(RunTranslatedUntil([&] { return !grid.GetEditing(); }));
        EXPECT_EQ(host.stored[std::make_pair(1, 2)], "7");

        grid.SetCellFocused({3, 2});
        // The list opens within this call, so the next line checks it without a wait.
        grid.SetEditDropDown(TRUE);
        ASSERT_TRUE(grid.GetEdit() && grid.GetEdit()->m_bDroppedDown);
        expectScreenIsTheRender(grid.m_hWnd, "vgrid_pick_list");
        CVGridListBox* list = grid.GetEdit()->m_pPickListBox;
        CRect placed;
        list->GetWindowRect(&placed);
        const int itemHeight = int(list->SendMessage(LB_GETITEMHEIGHT, 0));
        // Aims at the middle of the second item: 3 pixels, one whole item, half an item. With
        // items 16 high that is 27 pixels below the top.
        ClickAt(POINT{placed.left + 8, placed.top + 3 + itemHeight + itemHeight / 2});
        ASSERT_TRUE(RunTranslatedUntil([&] { return !grid.GetEdit()->m_bDroppedDown; }));
        // The choice only fills the editor; the Enter that follows commits it to the host.
        EXPECT_EQ(grid.GetEdit()->GetWindowText(), "卖出");
        xKey("Return", true);
        xKey("Return", false);
        ASSERT_TRUE(
            RunTranslatedUntil([&] { return host.stored[std::make_pair(3, 2)] == "卖出"; }));

        // The pick list has closed and Enter committed: the focus is back in the grid (or its
        // editor) before the tip is hovered and clicked through, or the press would only
        // bring it back.
        ASSERT_TRUE(RunTranslatedUntil([&] {
            // GetFocus gives null while no window of this thread has the focus, so null is ruled
            // out before IsChild.
            HWND focus = ::GetFocus();
            return focus == grid.m_hWnd || (focus && ::IsChild(grid.m_hWnd, focus));
        })) << "the focus did not come back to the grid";
        // Column 2 of row 3 holds the one text too long for its column, which is what brings up a
        // tip.
        const CRect cell = grid.GetCellRect({2, 3});
        const POINT over = ScreenOf(grid.m_hWnd, cell.left + 10, cell.top + 5);
        // Two moves a pixel apart report at least one motion, wherever the pointer stood before.
        xMove(over.x - 1, over.y);
        xMove(over.x, over.y);
        CVGTitleTip& tip = grid.GetTitleTip();
        // The tip may have no window yet, so the handle is tested before its visibility.
        ASSERT_TRUE(RunTranslatedUntil([&] { return tip.m_hWnd && tip.IsWindowVisible(); }));
        ClickAt(over);
        EXPECT_TRUE(RunTranslatedUntil([&] {
            return !tip.IsWindowVisible() && grid.GetCellFocused() == CVirtualGridCell(2, 3);
        })) << "the click went through the tip to its cell";
    }
    platform::pumpMessages();
    const platform::LiveObjectCounts end = platform::liveObjectCounts();
    EXPECT_EQ(end.windows, start.windows);
    EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
}
