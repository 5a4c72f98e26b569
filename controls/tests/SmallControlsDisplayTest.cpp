// The small controls on an X server of their own, driven by XTest: a held scroll arrow repeats
// after 500 ms and then every 100 ms, pausing while the mouse is off it, and the thumb drags;
// the on-screen keyboard types into an edit; check items of the menu toggle by mouse and Enter
// while it stays open. The screen shows what the headless render gives.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "HostWindow.h"
#include "ScrollSkin.h"
#include "controls/KeyboardDlg.h"
#include "controls/MenuEvent.h"
#include "controls/SkinScrollBar.h"
#include "platform/menuwindow.h"
#include "platform/winctrl.h"

#include <chrono>
#include <vector>

using namespace quorvin_test;

namespace {

// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// takes ownership of the environment and deletes it; the pointer is here to give the call a place
// and must not be deleted.
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

using Clock = std::chrono::steady_clock;

// The scroll bar counting its timer ticks, so a test can wait for ticks that do nothing.
struct CountingScrollBar : CSkinScrollBar {
    void OnTimer(UINT_PTR id) override
    {
        // Counted before the base class decides whether to send anything, so ticks that pass
        // without a message count as well.
        ++ticks;
        CSkinScrollBar::OnTimer(id);
    }
    int ticks = 0;
};

// An upright bar of 200 pixels with a range of 0 to 100, a page of 10 and position 0. The host
// keeps the position for it and notes code and time of each message, from which the tests read the
// rhythm of the repeats.
struct ScrollHost : CWnd {
    ScrollHost()
    {
        CreateEx(0, HostWindowClass("WidgetrySmallControlsHost"), "Widgetry Scroll",
                 WS_POPUP | WS_VISIBLE, 100, 100, 200, 260, nullptr, nullptr);
        HWND bar = ::CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 20, 20,
                                    16, 200, m_hWnd, HMENU(7), nullptr, nullptr);
        scroll.SubclassWindow(bar);
        // The bar was sized before it was subclassed, so it is told its size here by hand.
        scroll.SendMessage(WM_SIZE, 0, MAKELPARAM(16, 200));
        skin = SkinBitmap();
        scroll.SetBitmap(skin);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // Minimum and position are in the mask but not set: they are the zeros of the initialiser.
        info.nMax = 100, info.nPage = 10;
        scroll.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
    }
    ~ScrollHost() override
    {
        // Child, parent, then bitmap: the skin must outlive the window that paints from it.
        scroll.DestroyWindow();
        DestroyWindow();
        ::DeleteObject(skin);
    }
    void OnVScroll(UINT code, UINT position, CScrollBar*) override
    {
        // Code and time are added together and before the early return below, so the two lists
        // keep the same length and thumb tracking is recorded though it moves nothing.
        codes.push_back(int(code));
        times.push_back(Clock::now());
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        scroll.SendMessage(SBM_GETSCROLLINFO, 0, LPARAM(&info));
        int next = info.nPos;
        if (code == SB_LINEDOWN)
            ++next;
        else if (code == SB_LINEUP)
            --next;
        else if (code == SB_THUMBPOSITION)
            next = int(position);
        else
            return;
        // The structure still holds everything read above; the mask limits the answer to the
        // position, so range and page stay as they are.
        info.fMask = SIF_POS;
        info.nPos = next;
        scroll.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
    }
    POINT Screen(int x, int y)
    {
        POINT p{x, y};
        scroll.ClientToScreen(&p);
        return p;
    }
    int Position()
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        scroll.SendMessage(SBM_GETSCROLLINFO, 0, LPARAM(&info));
        return info.nPos;
    }
    CountingScrollBar scroll;
    HBITMAP skin = nullptr;
    std::vector<int> codes;
    std::vector<Clock::time_point> times;
};

long long Milliseconds(Clock::time_point from, Clock::time_point to)
{
    // The cast cuts off the fraction, so 499.9 ms reads as 499. That is why the tests compare with
    // 499 and not 500.
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

TEST(SmallControlsOnScreen, AHeldArrowRepeatsAfterTheFirstDelayAndPausesOffTheArrow)
{
    ScrollHost host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Scroll"); }));
    // The down arrow covers 184 to 200 along the bar, so 192 is its middle.
    const POINT arrow = host.Screen(8, 192);
    xMove(arrow.x, arrow.y);
    xButton(1, true);
    // Five messages are the press and four repeats, enough to check the first delay and several of
    // the later ones.
    ASSERT_TRUE(runUntil([&] { return host.codes.size() >= 5; }));
    EXPECT_EQ(host.codes[0], SB_LINEDOWN);
    // Timers never fire early: the first repeat comes 500 ms after the press, each next one
    // 100 ms after the one before was taken (a late handling may shorten one gap, never the
    // sum).
    EXPECT_GE(Milliseconds(host.times[0], host.times[1]), 499);
    // Each repeat is measured from the press, not from its neighbour. With i = 4 the bound is 499
    // + 300 = 799 ms: the first delay and three periods.
    for (size_t i = 2; i < host.times.size(); ++i)
        EXPECT_GE(Milliseconds(host.times[0], host.times[i]), 499 + 100 * long(i - 1))
            << "repeat " << i;

    const POINT off = host.Screen(8, 100);
    xMove(off.x, off.y);
    const int ticksBefore = host.scroll.ticks;
    // Zero means not yet taken. That works because at least five codes have been recorded by now,
    // so a real count cannot be zero.
    size_t countAfterMove = 0;
    // Once the move has arrived, three more ticks of the repeat timer send nothing.
    ASSERT_TRUE(runUntil([&] {
        // The first tick after the move request fixes the count, and the wait then runs until four
        // ticks have passed. Counting ticks instead of waiting a fixed time shows that the timer
        // still ran while nothing was sent.
        if (countAfterMove == 0 && host.scroll.ticks > ticksBefore)
            countAfterMove = host.codes.size();
        return countAfterMove != 0 && host.scroll.ticks >= ticksBefore + 4;
    }));
    // One extra message is allowed, since the X server may deliver the move only after a tick that
    // still found the mouse on the arrow.
    EXPECT_LE(host.codes.size(), countAfterMove + 1) << "paused off the arrow";
    const size_t paused = host.codes.size();
    xMove(arrow.x, arrow.y);
    ASSERT_TRUE(runUntil([&] { return host.codes.size() > paused; })) << "back on it, it goes on";
    xButton(1, false);
    // The release comes through the X server and takes a while; the capture being gone shows that
    // the bar has handled it, so no repeat can slip in between the two values compared next.
    ASSERT_TRUE(runUntil([&] { return ::GetCapture() == nullptr; }));
    // The bar started at 0 and each message was one line down, so the position equals the number
    // of messages.
    EXPECT_EQ(host.Position(), int(host.codes.size()));
    xMove(host.Screen(100, 100).x + 60, arrow.y); // off the bar: no hot look in the picture
    ASSERT_TRUE(runUntil([&] { return ::GetCapture() == nullptr; }));
    // Hot and pressed looks are drawn straight on the window; a repaint brings back the normal
    // look before the picture is compared.
    host.scroll.Invalidate();
    expectScreenIsTheRender(host.scroll.m_hWnd, "skin_scroll_repeated");
}

TEST(SmallControlsOnScreen, TheThumbDragsAndTheParentTakesItsPosition)
{
    ScrollHost host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Scroll"); }));
    const POINT thumb = host.Screen(8, 24); // position 0: the thumb is 16 to 32
    xMove(thumb.x, thumb.y);
    xButton(1, true);
    // Eight steps, 9 or 10 pixels each, 76 in all. The division comes last, so the rounding does
    // not add up and the last step lands exactly on 76.
    for (int step = 1; step <= 8; ++step)
        xMove(thumb.x, thumb.y + 76 * step / 8);
    // Waits for the thumb to reach 16 + 76 = 92 and not just for a track message, as an earlier
    // step would already satisfy that. Releasing sooner could end the drag before the last move
    // was seen.
    ASSERT_TRUE(runUntil([&] { return !host.codes.empty() && host.codes.back() == SB_THUMBTRACK &&
                                      host.scroll.GetRect(CSkinScrollBar::kThumb).top == 92; }));
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return host.codes.back() == SB_THUMBPOSITION; }));
    // 76 pixels of the 152 the thumb can travel are half of the 90 positions.
    EXPECT_EQ(host.Position(), 45);
    host.scroll.Invalidate();
    expectScreenIsTheRender(host.scroll.m_hWnd, "skin_scroll_dragged");
}

namespace {

// A window with one edit, which the keyboard types into. The edit is destroyed before its parent.
struct KeyboardHost : CWnd {
    KeyboardHost()
    {
        CreateEx(0, HostWindowClass("WidgetrySmallControlsHost"), "Widgetry Keyboard",
                 WS_POPUP | WS_VISIBLE, 100, 100, 300, 60, nullptr, nullptr);
        target.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 34}, this, 2001);
    }
    ~KeyboardHost() override
    {
        target.DestroyWindow();
        DestroyWindow();
    }
    CEdit target;
};

// Clicks the middle of a key by its place on the screen. The id must belong to an existing key, as
// the pointer is used unchecked. The click is only sent here; callers wait for its effect.
void ClickKey(CDialog& keyboard, int id)
{
    RECT key;
    keyboard.GetDlgItem(id)->GetWindowRect(&key);
    xMove((key.left + key.right) / 2, (key.top + key.bottom) / 2);
    xButton(1, true);
    xButton(1, false);
}

// Finds a key by the caption it shows now, so the answer changes with shift: '(' is found only
// while the shifted captions are up. Returns 0 when no key has exactly this one character.
int KeyOf(CDialog& keyboard, char character)
{
    for (int id = CKeyboardDlg::kFirstKey; id < CKeyboardDlg::kFirstKey + CKeyboardDlg::kKeyCount; ++id)
        if (keyboard.GetDlgItem(id)->GetWindowText() == std::string(1, character))
            return id;
    return 0;
}

} // namespace

TEST(SmallControlsOnScreen, KeyboardKeysTypeIntoTheEdit)
{
    KeyboardHost host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Keyboard"); }));
    CKeyboardDlg keyboard;
    ASSERT_TRUE(keyboard.Create(&host));
    // The host ends at 160, so at 200 the keyboard stands below it and does not cover the edit.
    keyboard.SetWindowPos(nullptr, 100, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    keyboard.ShowWindow(SW_SHOW);
    keyboard.SetWnd(&host.target);
    for (char c : std::string("z9"))
        ClickKey(keyboard, KeyOf(keyboard, c));
    ASSERT_TRUE(runUntil([&] { return host.target.GetWindowText() == "z9"; }))
        << host.target.GetWindowText();
    ClickKey(keyboard, CKeyboardDlg::kShift);
    // The captions change when the click on shift is handled. Looking up '(' before that would
    // give 0, which is no key.
    ASSERT_TRUE(runUntil([&] { return KeyOf(keyboard, '(') != 0; }));
    ClickKey(keyboard, KeyOf(keyboard, '('));
    // Takes back the '(' just typed: the text goes from z9( to z9 and then to z9@, so the
    // backspace and both shifted keys show in the result.
    ClickKey(keyboard, CKeyboardDlg::kBackspace);
    ClickKey(keyboard, KeyOf(keyboard, '@'));
    ASSERT_TRUE(runUntil([&] { return host.target.GetWindowText() == "z9@"; }))
        << host.target.GetWindowText();
    // Off both windows, so that no key is under the mouse in the picture.
    xMove(20, 20);
    expectScreenIsTheRender(keyboard.m_hWnd, "keyboard_shifted");
    keyboard.DestroyWindow();
}

namespace {

constexpr UINT kGrid = 101, kTitle = 102, kClose = 200;

// Turns an item's check mark over each time the menu asks and keeps the ids in order. The steps
// below read the length of that list to know when an action has taken effect.
struct Toggler : ICheckNotify {
    int OnCheck(CMenuEvent* menu, UINT id) override
    {
        asked.push_back(id);
        const bool checked = menu->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED;
        menu->CheckMenuItem(id, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
        return 1;
    }
    std::vector<UINT> asked;
};

// The menu's owner: each time the menu loop runs idle it takes the next step whose turn has
// come (the one before it has had its effect).
struct MenuOwner : CWnd {
    MenuOwner()
    {
        CreateEx(0, HostWindowClass("WidgetrySmallControlsHost"), "Widgetry Menu",
                 WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr);
    }
    ~MenuOwner() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // While the menu is open, its own loop holds the thread and the test cannot go on by
        // itself; WM_ENTERIDLE is where it gets its turn. An empty step is skipped, as calling an
        // empty std::function throws.
        if (message == WM_ENTERIDLE && step)
            step();
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::function<void()> step;
};

} // namespace

TEST(SmallControlsOnScreen, CheckItemsToggleByMouseAndEnterWhileTheMenuStaysOpen)
{
    MenuOwner owner;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Menu"); }));
    CMenuEvent menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | MF_CHECKED, kGrid, "显示网格");
    menu.AppendMenu(MF_STRING, kTitle, "显示标题");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kClose, "关闭");
    menu.AddCheckMenuID(kGrid);
    menu.AddCheckMenuID(kTitle);
    Toggler toggler;
    // The menu gets the address of a local, which must live until tracking ends.
    menu.SetCheckNotify(&toggler);
    // Takes a position, not an id, and the separator counts: 0 and 1 are the check items, 3 is the
    // closing one. The rectangle exists while the menu is shown, so this is called from the steps.
    auto centre = [&](UINT position) {
        RECT r{};
        ::GetMenuItemRect(nullptr, menu, position, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    int stage = 0;
    bool openWhileToggling = true;
    owner.step = [&] {
        // Checked from the first click until the closing one is sent. Before that the menu may not
        // be up yet, and afterwards it is meant to go.
        if (stage > 0 && stage < 4 && !platform::findMenuWindow(menu))
            openWhileToggling = false;
        switch (stage) {
        case 0: { // click the first check item
            const POINT p = centre(0);
            xMove(p.x, p.y);
            xButton(1, true);
            xButton(1, false);
            stage = 1;
            break;
        }
        case 1: // then the second
            // Idle messages come many times. Waiting for the list to grow keeps the clicks apart,
            // and moving the stage on sends each one once.
            if (toggler.asked.size() == 1) {
                const POINT p = centre(1);
                xMove(p.x, p.y);
                xButton(1, true);
                xButton(1, false);
                stage = 2;
            }
            break;
        case 2: // Enter on the highlighted second item
            if (toggler.asked.size() == 2) {
                xKey("Return", true);
                xKey("Return", false);
                stage = 3;
            }
            break;
        case 3: // an ordinary item closes the menu
            if (toggler.asked.size() == 3) {
                const POINT p = centre(3);
                xMove(p.x, p.y);
                xButton(1, true);
                xButton(1, false);
                stage = 4;
            }
            break;
        default:
            break;
        }
    };
    const RECT owned = [&] { RECT r; owner.GetWindowRect(&r); return r; }();
    // Does not return until the menu closes. With TPM_RETURNCMD the chosen id is the result
    // instead of a WM_COMMAND to the owner.
    const int chosen = menu.TrackPopupMenuEvent(TPM_RETURNCMD, owned.left + 40, owned.top + 40, &owner);
    // The step refers to locals that are destroyed before the owner, so it must not be callable
    // any longer.
    owner.step = nullptr;
    EXPECT_EQ(chosen, int(kClose));
    EXPECT_TRUE(openWhileToggling);
    // The closing item is absent: it ends the menu without asking the toggler.
    EXPECT_EQ(toggler.asked, (std::vector<UINT>{kGrid, kTitle, kTitle}));
    // The grid item began checked and was toggled once; the title item began unchecked and was
    // toggled twice. Both end without a mark.
    EXPECT_FALSE(menu.GetMenuState(kGrid, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(menu.GetMenuState(kTitle, MF_BYCOMMAND) & MF_CHECKED) << "clicked, then Enter";
}
