// The controls on an X server of their own, driven by XTest: keys typed into a numeric edit are
// refused or let through and the text is normalised when the focus leaves; the plain tip shows
// after the cursor rests and goes when it leaves, the screen showing what the headless render
// gives; a header click sorts the quote grid on screen.
#include <gtest/gtest.h>

#include "ClipboardReader.h"
#include "DisplayTestSupport.h"
#include "HostWindow.h"
#include "TestPaths.h"
#include "controls/InfoTip.h"
#include "controls/MxNumEdit.h"
#include "controls/ControlListWnd.h"
#include "controls/grid/MxGridCtrl.h"
#include "controls/grid/MxGridTable.h"
#include "platform/winctrl.h"

#include <cstdio>
#include <poll.h>

using namespace quorvin_test;

namespace {

// Registration has to happen before RUN_ALL_TESTS, and initialising this constant does it at
// program start. googletest owns the environment from then on, so nothing here deletes it; the
// pointer itself is not used again.
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// A top-level window with a numeric edit, a plain edit and an area that shows a tip while the
// cursor is over it.
struct Host : CWnd {
    // The window is created first because the controls need its handle as their parent. The tip is
    // set up in mode 2 with offsets of 8 and 8, which the tip test adds to the cursor's position.
    Host()
    {
        CreateEx(0, HostWindowClass("WidgetryDisplayHost"), "Widgetry Display", WS_POPUP | WS_VISIBLE, 100, 100, 500, 300, nullptr,
                 nullptr);
        HWND field = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 120,
                                      24, m_hWnd, HMENU(2001), nullptr, nullptr);
        // number is attached to an Edit window that already exists, so its messages pass through
        // CMxNumEdit from here on; plain, by contrast, creates its own window.
        number.SubclassWindow(field);
        plain.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{150, 10, 270, 34}, this, 2002);
        grid.Create(CRect(10, 120, 330, 260), this, 2003, WS_CHILD | WS_VISIBLE | WS_BORDER);
        tip.Create(this, 2, 8, 8);
    }
    // The windows are taken down here, before the member destructors run and while the host's own
    // window still exists to be their parent.
    ~Host() override
    {
        tip.DestroyWindow();
        grid.DestroyWindow();
        number.DestroyWindow();
        DestroyWindow();
    }
    // Turns a point in the host's client area into screen coordinates, which is what the injected
    // pointer moves expect.
    POINT Screen(int x, int y) const
    {
        POINT at{x, y};
        ::ClientToScreen(m_hWnd, &at);
        return at;
    }

    CMxNumEdit number;
    CEdit plain;
    // Four rows and two columns, with one fixed row and no fixed column: row 0 is the header and
    // rows 1 to 3 hold the prices of the sort test.
    CMxGridCtrl grid{4, 2, 1, 0};
    CInfoTip tip;
    // In client coordinates, like the point OnMouseMove gets. PtInRect leaves out the right and
    // bottom edges, so x = 479 is inside and x = 480 is not.
    const RECT tipArea{300, 10, 480, 100};

protected:
    // Runs on moves that reach the host itself, not on those over its children. Show is therefore
    // called again for further moves inside the area, and Hide needs a move that lands on bare
    // host surface.
    void OnMouseMove(UINT, CPoint point) override
    {
        if (::PtInRect(&tipArea, point))
            tip.Show("沪深 A 股", "上证指数 3062.96\n深证成指 9685.31");
        else
            tip.Hide();
    }
};

// A button event from XTest carries no position of its own and takes effect where the pointer is,
// so the move comes first.
void clickAt(POINT at)
{
    xMove(at.x, at.y);
    xButton(1, true);
    xButton(1, false);
}

} // namespace

TEST(ControlsOnScreen, NumericEditTakesOnlyANumberAndTidiesItOnLeaving)
{
    Host host;
    // Typed keys go to the window that holds the X input focus, so nothing is typed or clicked
    // until the host has it.
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Display"); }));
    host.number.SetDecimal(2);
    host.number.SetMax(100);
    // (60, 22) lies in the numeric edit, which spans 10 to 130 across and 10 to 34 down.
    clickAt(host.Screen(60, 22));
    ASSERT_TRUE(runUntil([&] { return ::GetFocus() == host.number.m_hWnd; }));
    // Key by key: 0 is taken, a and the minus are refused, 1 2 . 3 4 are taken, and 5 would be a
    // third decimal. That leaves the six characters "012.34"; the leading zero stays while the
    // edit has the focus.
    xType("0a-12.345");
    ASSERT_TRUE(runUntil([&] { return host.number.GetWindowText().size() >= 5; }));
    platform::pumpMessages();
    EXPECT_EQ(host.number.GetWindowText(), "012.34") << "letters, minus and a third decimal refused";
    xType("9");
    platform::pumpMessages();
    EXPECT_EQ(host.number.GetWindowText(), "012.34");
    // (200, 22) lies in the plain edit, so the click takes the focus away from the number, and
    // that is what starts the tidying.
    clickAt(host.Screen(200, 22));
    ASSERT_TRUE(runUntil([&] { return ::GetFocus() == host.plain.m_hWnd; }));
    EXPECT_EQ(host.number.GetWindowText(), "12.34") << "leading zero dropped on leaving";
    EXPECT_EQ(host.number.GetKeyFlag(), 1);
}

TEST(ControlsOnScreen, PlainTipShowsAfterTheRestAndGoesOnLeaving)
{
    Host host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Display"); }));
    const POINT over = host.Screen(350, 40);
    // Two moves, both inside the tip area, so that there is real motion over the host even if the
    // pointer already stood at the target.
    xMove(over.x - 4, over.y);
    xMove(over.x, over.y);
    ASSERT_TRUE(runUntil([&] { return host.tip.IsWindowVisible(); }));
    RECT placed{};
    ::GetWindowRect(host.tip.m_hWnd, &placed);
    EXPECT_EQ(placed.left, over.x + 8) << "mode 2: the corner at the cursor moved by the offsets";
    EXPECT_EQ(placed.top, over.y + 8);
    expectScreenIsTheRender(host.tip.m_hWnd, "info_tip");
    // This is client point (150, 80): below the edits, which end at 34, and above the grid, which
    // starts at 120. The move thus reaches the host's OnMouseMove, which hides the tip.
    xMove(over.x - 200, over.y + 40); // still over the host, away from the area
    EXPECT_TRUE(runUntil([&] { return !host.tip.IsWindowVisible(); }));
}

TEST(ControlsOnScreen, HeaderClickSortsTheQuoteGrid)
{
    Host host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Display"); }));
    host.grid.SetItemText(0, 1, "最新");
    // Marks the heading for numeric sorting. The values tell the two orders apart: as numbers 9.25
    // comes first, as text "10.5" and "100" would come before "9.25".
    host.grid.SetItemState(0, 1, GVIS_NUMERICSORT);
    const char* prices[] = {"10.5", "9.25", "100"};
    for (int row = 1; row < 4; ++row)
        host.grid.SetItemText(row, 1, prices[row - 1]);
    host.grid.Refresh();
    CRect header;
    // The rectangle is in the grid's client coordinates, so the grid's handle, not the host's,
    // turns it into a screen point.
    ASSERT_TRUE(host.grid.GetCellRect(0, 1, header));
    POINT at = header.CenterPoint();
    ::ClientToScreen(host.grid.m_hWnd, &at);
    clickAt(at);
    ASSERT_TRUE(runUntil([&] { return host.grid.GetSortColumn() == 1; }));
    EXPECT_EQ(host.grid.GetItemText(1, 1), "9.25");
    EXPECT_EQ(host.grid.GetItemText(3, 1), "100");
    expectScreenIsTheRender(host.grid.m_hWnd, "sorted_grid");
}

namespace {

// A top-level window with a grid table (header drag on) and a list of radio items.
struct TableHost : CWnd {
    // Row 0 takes the headings and column 0 the row numbers, with the top left cell left empty.
    // The loops depend on the table member being made as 5 by 4 with one fixed row and column.
    TableHost()
    {
        CreateEx(0, HostWindowClass("WidgetryDisplayHost"), "Widgetry Table", WS_POPUP | WS_VISIBLE, 100, 100, 560, 320,
                 nullptr, nullptr);
        table.Create(CRect(10, 10, 330, 190), this, 3001, WS_CHILD | WS_VISIBLE | WS_BORDER);
        table.EnableDragAndDrop(true);
        // Four columns of 70 pixels make 280, which fits the table's width of 320, so every
        // heading can be reached without scrolling.
        for (int col = 0; col < 4; ++col)
            table.SetColumnWidth(col, 70);
        const char* headings[] = {"", "代码", "名称", "最新"};
        const char* rows[][3] = {{"600000", "浦发银行", "10.25"}, {"000001", "平安银行", "9.80"},
                                 {"600519", "贵州茅台", "1680.00"}, {"300750", "宁德时代", "180.10"}};
        for (int col = 1; col < 4; ++col)
            table.SetItemText(0, col, headings[col]);
        for (int row = 1; row < 5; ++row) {
            table.SetItemText(row, 0, std::to_string(row).c_str());
            for (int col = 1; col < 4; ++col)
                table.SetItemText(row, col, rows[row - 1][col - 1]);
        }
        list.Create(CRect(350, 10, 550, 210), this, 3002, WS_CHILD | WS_VISIBLE | WS_BORDER);
        for (int i = 0; i < 20; ++i)
            list.AddItem(("板块 " + std::to_string(i + 1)).c_str(), 0);
    }
    ~TableHost() override
    {
        list.DestroyWindow();
        table.DestroyWindow();
        DestroyWindow();
    }
    // Screen position of a cell's centre, ready for the injected pointer calls.
    static POINT Centre(CGridCtrl& grid, int row, int col)
    {
        CRect rect;
        grid.GetCellRect(row, col, rect);
        POINT at = rect.CenterPoint();
        ::ClientToScreen(grid.m_hWnd, &at);
        return at;
    }
    CMxGridTable table{5, 4, 1, 1};
    CControlListWnd list{ControlButton_Radio};
};

// The heading is included, so an expected list starts with it and entry n is row n.
std::vector<std::string> TableColumn(CGridCtrl& grid, int col)
{
    std::vector<std::string> texts;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        texts.push_back(grid.GetItemText(row, col));
    return texts;
}

std::vector<std::string> TableRow(CGridCtrl& grid, int row)
{
    std::vector<std::string> texts;
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        texts.push_back(grid.GetItemText(row, col));
    return texts;
}

// Presses at one point, moves in six steps and releases at the other, so the window sees motion
// with the button held. Multiplying before dividing makes the last step land exactly on the
// target: for 100 pixels the steps are 16, 33, 50, 66, 83 and 100.
void dragFromTo(POINT from, POINT to)
{
    xMove(from.x, from.y);
    xButton(1, true);
    for (int step = 1; step <= 6; ++step)
        xMove(from.x + (to.x - from.x) * step / 6, from.y + (to.y - from.y) * step / 6);
    xButton(1, false);
}

} // namespace

TEST(ControlsOnScreen, DraggedHeadersMoveTheirColumnAndRow)
{
    TableHost host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Table"); }));
    CMxGridTable& table = host.table;
    // 代码 dropped on the right half of 最新: to the end.
    CRect last;
    table.GetCellRect(0, 3, last);
    // Four pixels in from the right edge is in the right half of the last header, which means
    // "after this column"; the left half would mean "before it".
    POINT end{last.right - 4, last.CenterPoint().y};
    ::ClientToScreen(table.m_hWnd, &end);
    dragFromTo(TableHost::Centre(table, 0, 1), end);
    ASSERT_TRUE(runUntil([&] { return table.GetItemText(0, 3) == "代码"; }));
    EXPECT_EQ(TableRow(table, 0), (std::vector<std::string>{"", "名称", "最新", "代码"}));
    EXPECT_EQ(table.GetItemText(1, 3), "600000") << "the cells went along";
    // Row 1 dropped on the upper half of row 4: it lands above it.
    CRect fourth;
    table.GetCellRect(4, 0, fourth);
    POINT above{fourth.CenterPoint().x, fourth.top + 3};
    ::ClientToScreen(table.m_hWnd, &above);
    dragFromTo(TableHost::Centre(table, 1, 0), above);
    // The codes are in column 3 since the first drag. Row 1 ends as row 3, not 4: taking it out
    // moves rows 2 and 3 up by one, and it then goes in just above 300750.
    ASSERT_TRUE(runUntil([&] { return table.GetItemText(3, 3) == "600000"; }));
    EXPECT_EQ(TableColumn(table, 3), (std::vector<std::string>{"代码", "000001", "600519", "600000", "300750"}));
    // The drag must be over in full: no mouse mode left set and no window still holding the
    // capture, or later clicks would go astray.
    EXPECT_EQ(table.GetMouseMode(), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    expectScreenIsTheRender(table.m_hWnd, "dragged_table");
}

TEST(ControlsOnScreen, AWheelNotchScrollsTheControlListOneItem)
{
    TableHost host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Table"); }));
    CRect area;
    host.list.GetWindowRect(&area);
    host.list.SetFocus(); // the wheel goes to the focus window
    xMove(area.left + 100, area.top + 50);
    // X has no wheel message; a turn towards the user arrives as a press and release of button 5,
    // one pair for one notch.
    xButton(5, true);
    xButton(5, false);
    ASSERT_TRUE(runUntil([&] { return host.list.GetTopIndex() == 1; }));
    expectScreenIsTheRender(host.list.m_hWnd, "scrolled_control_list");
}

namespace {
// Steps of the filter run, driven by a timer inside the menu's and the dialog's own loops.
struct FilterDriver {
    // The hook is a plain function with no argument for user data, so it finds its driver here.
    // Null turns the hook into a mere pass-through.
    static FilterDriver* running;
    // 0 picks the menu entry, 1 sets the operator and clicks the edit, 2 types, 3 checks the text
    // and presses OK, 4 is done and does nothing more.
    int step = 0;
    POINT header{};
    // The menu's and the dialog's loops read the thread's timer messages themselves; a message
    // hook sees them there.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        // The test's timer belongs to no window, so its messages have a null hwnd; timers of the
        // controls have one and are passed over. A negative code must go straight on to the next
        // hook, which is called in any case.
        if (code >= 0 && message->message == WM_TIMER && !message->hwnd && running)
            Tick();
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // The filter dialog once it is up (the active window holding edit 1003).
    static HWND Dialog()
    {
        HWND active = ::GetActiveWindow();
        return active && ::GetDlgItem(active, 1003) ? active : nullptr;
    }
    static void Tick()
    {
        FilterDriver& d = *running;
        // One tick does at most one step. If the dialog, the focus or the text is not there yet,
        // step stays as it is and the next tick looks again, so no step depends on how long the
        // one before took.
        switch (d.step) {
        case 0: // the menu is up: its first entry lies just below and right of the press
            xMove(d.header.x + 20, d.header.y + 10);
            xButton(1, true);
            xButton(1, false);
            d.step = 1;
            break;
        case 1:
            if (HWND dialog = Dialog()) {
                ::SendDlgItemMessage(dialog, 1001, CB_SETCURSEL, 1, 0); // "="
                HWND edit = ::GetDlgItem(dialog, 1003);
                RECT rect;
                ::GetWindowRect(edit, &rect);
                xMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                xButton(1, true);
                xButton(1, false);
                d.step = 2;
            }
            break;
        case 2:
            // The click of the step before takes effect later, through the message loop. Keys
            // typed before the edit has the focus would go to another control.
            if (HWND dialog = Dialog(); dialog && ::GetFocus() == ::GetDlgItem(dialog, 1003)) {
                xType("600519");
                d.step = 3;
            }
            break;
        case 3:
            if (HWND dialog = Dialog()) {
                std::string text(16, '\0');
                // GetDlgItemText returns the number of characters copied without the terminator,
                // so the resize cuts the buffer of 16 down to the text itself, 6 characters once
                // it is complete.
                text.resize(size_t(::GetDlgItemText(dialog, 1003, text.data(), int(text.size()))));
                // OK is pressed when the six keys have all arrived; earlier, the filter would run
                // with part of the code, such as "6005".
                if (text == "600519") {
                    RECT rect;
                    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &rect);
                    xMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                    xButton(1, true);
                    xButton(1, false);
                    d.step = 4;
                }
            }
            break;
        default:
            break;
        }
    }
};
FilterDriver* FilterDriver::running = nullptr;
} // namespace

TEST(ControlsOnScreen, RightClickFilterHidesRowsAndCancelRestoresThem)
{
    TableHost host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Table"); }));
    CMxGridTable& table = host.table;
    FilterDriver driver;
    driver.header = TableHost::Centre(table, 0, 1);
    FilterDriver::running = &driver;
    // With no window the system picks the timer's id, so the returned value is needed to stop it.
    // A tick comes about every 150 milliseconds.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 150, nullptr);
    // Limited to this thread, and in place before the right click, because the menu's loop may
    // start as soon as that click is handled.
    HHOOK hook = ::SetWindowsHookEx(WH_GETMESSAGE, &FilterDriver::Hook, nullptr, GetCurrentThreadId());
    xMove(driver.header.x, driver.header.y);
    xButton(3, true);
    xButton(3, false);
    // The menu and the dialog run their loops inside the message handling of this wait, with the
    // driver working them from there. The filtered column becomes 1 when the dialog has been
    // accepted.
    ASSERT_TRUE(runUntil([&] { return table.GetFilteredColumn() == 1; }));
    ::UnhookWindowsHookEx(hook);
    ::KillTimer(nullptr, timer);
    // driver is a local of this test, so the static pointer must not outlive it.
    FilterDriver::running = nullptr;
    EXPECT_EQ(driver.step, 4);
    // The rows hold 600000, 000001, 600519 and 300750 in that order, so "=" with 600519 keeps row
    // 3 and hides the other three.
    EXPECT_EQ(table.GetHiddenRows(), (std::vector<int>{1, 2, 4})) << "all but 600519 hidden";
    expectScreenIsTheRender(table.m_hWnd, "filtered_table");
    table.SendMessage(WM_COMMAND, ID_GRID_CANCEL_FILTER);
    for (int row = 1; row < 5; ++row)
        EXPECT_GT(table.GetRowHeight(row), 0) << "row " << row;
}

namespace {
POINT ScreenOf(HWND window, int x, int y)
{
    POINT at{x, y};
    ::ClientToScreen(window, &at);
    return at;
}

} // namespace

TEST(ControlsOnScreen, FloatingTipPinnedCopiedAndClosed)
{
    TableHost host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Table"); }));
    CXInfoTip tip;
    ASSERT_TRUE(tip.Create(&host));
    // (200, 240) is bare host surface: the table ends at 190 and the list starts at 350 across.
    const POINT rest = ScreenOf(host.m_hWnd, 200, 240);
    xMove(rest.x, rest.y);
    // Pointer moves go through the X server and arrive later, so the tip is not shown until the
    // cursor is seen to be at its place.
    ASSERT_TRUE(runUntil([&] {
        POINT at;
        return ::GetCursorPos(&at) && at.x == rest.x && at.y == rest.y;
    }));
    tip.Show("浦发银行", "最新 10.25 涨幅 +1.38%");
    // Waits for the pin button as well as for the window, since its rectangle is read further
    // down.
    ASSERT_TRUE(runUntil([&] { return tip.IsWindowVisible() && ::GetDlgItem(tip.m_hWnd, CXInfoTip::kPin); }));
    expectScreenIsTheRender(tip.m_hWnd, "floating_tip");

    RECT pin;
    ::GetWindowRect(::GetDlgItem(tip.m_hWnd, CXInfoTip::kPin), &pin);
    clickAt(POINT{(pin.left + pin.right) / 2, (pin.top + pin.bottom) / 2});
    ASSERT_TRUE(runUntil([&] { return tip.IsPinned(); }));
    const POINT away = ScreenOf(host.m_hWnd, 20, 300);
    xMove(away.x, away.y);
    // The condition never holds, so this pumps messages until runUntil gives up; the result says
    // nothing and is dropped.
    runUntil([] { return false; }); // the watch timer has its chances to hide it
    EXPECT_TRUE(tip.IsWindowVisible()) << "a pinned tip stays";

    // Dragged by its title band, the tip follows the hand by the hand's offset.
    RECT before;
    ::GetWindowRect(tip.m_hWnd, &before);
    // The hold is 30 across and 4 down from the tip's corner. Moving the hand by 60 and 40 must
    // move the corner by the same amount, not jump it to the cursor.
    const POINT grip{before.left + 30, before.top + 4};
    dragFromTo(grip, POINT{grip.x + 60, grip.y + 40});
    EXPECT_TRUE(runUntil([&] {
        RECT now;
        ::GetWindowRect(tip.m_hWnd, &now);
        return now.left == before.left + 60 && now.top == before.top + 40;
    })) << "the tip stays where the drag left it";

    // The text is selected first, so that the copy takes the whole body.
    tip.SendMessage(WM_COMMAND, CXInfoTip::kSelectAll);
    tip.SendMessage(WM_COMMAND, CXInfoTip::kCopy);
    ClipboardReader reader;
    ASSERT_NE(reader.pipe, nullptr);
    // The reader is polled inside the wait, so this process goes on handling messages while the
    // other one asks it for the clipboard's contents.
    ASSERT_TRUE(runUntil([&] { return reader.lineArrived(); }));
    // The u8 literal gives UTF-8 bytes whatever the compiler's own character set; the cast is
    // needed where such literals are of type char8_t. The tip's title is not part of the copied
    // text, and the newline comes from the peer.
    EXPECT_EQ(reader.text, std::string(reinterpret_cast<const char*>(u8"最新 10.25 涨幅 +1.38%")) + "\n");

    RECT close;
    ::GetWindowRect(::GetDlgItem(tip.m_hWnd, CXInfoTip::kClose), &close);
    clickAt(POINT{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
    EXPECT_TRUE(runUntil([&] { return !tip.IsWindowVisible(); }));
    // The close button has hidden the tip, but its window still exists and is destroyed here,
    // before the host.
    tip.DestroyWindow();
}
