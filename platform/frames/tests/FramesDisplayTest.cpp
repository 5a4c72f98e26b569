// The frame shown on screen under Xvfb: its screenshot equals the headless render; a
// splitter bar dragged with real X input under capture; a modal box opened from a drawn
// pop-up menu chosen with the mouse, while a timer keeps firing.
#include <gtest/gtest.h>

#include <cstring>

#include "DisplayTestSupport.h"
#include "FrameFixtures.h"
#include "platform/menuwindow.h"
#include "platform/winctrl.h"

using namespace quorvin_test;

// Runs the frame on a real display and drives it with X input, where the other side of a click or
// drag arrives only through the message queue. ShownFrame builds the same docked and split window
// for the three tests, and its destructor takes it down even when an assertion ends a test early.
// The drag test therefore waits on conditions between input steps. The menu test cannot do so,
// since its modal calls block, and acts from a timer seen by a message hook.
IMPLEMENT_DYNCREATE(ColourView, CView)
IMPLEMENT_DYNCREATE(TestMainFrame, CMDIFrameWndEx)
IMPLEMENT_DYNCREATE(TabTestVisualManager, CMFCVisualManagerVS2005)
int TabTestVisualManager::tabsDrawn = 0;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

struct ShownFrame {
    TestMainFrame frame;
    ColourPane left{RGB(225, 235, 250)}, bottom{RGB(235, 245, 230)};
    CSplitterWnd splitter;
    // Allocated on the heap because MFC frame windows delete themselves when their window is
    // destroyed. The main frame can be a plain member only because its class overrides
    // PostNcDestroy.
    CMDIChildWndEx* child = new CMDIChildWndEx;
    bool build()
    {
        if (!frame.Create(nullptr, "screen", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                          CRect(40, 30, 680, 450)))
            return false;
        createPane(left, &frame, "自选股", 1000, CBRS_LEFT);
        createPane(bottom, &frame, "资讯", 1001, CBRS_BOTTOM);
        // The low rectangle spans the frame's full width, 680 - 40 = 640.
        CRect low(0, 0, 640, 100), wide(0, 0, 160, 300);
        bottom.DockToFrameWindow(CBRS_ALIGN_BOTTOM, &low);
        left.DockToFrameWindow(CBRS_ALIGN_LEFT, &wide);
        if (!child->Create(nullptr, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE,
                           CRect(0, 0, 0, 0), &frame))
            return false;
        splitter.CreateStatic(child, 1, 2);
        splitter.CreateView(0, 0, RUNTIME_CLASS(ColourView), CSize(200, 0), nullptr);
        splitter.CreateView(0, 1, RUNTIME_CLASS(ColourView), CSize(200, 0), nullptr);
        // The child is laid out first to give the splitter its area, then the splitter divides it.
        // Pumping messages afterwards lets the pending paints run before a test looks at the
        // window.
        child->RecalcLayout();
        splitter.RecalcLayout();
        platform::pumpMessages();
        return true;
    }
    // Runs before the members are destroyed, so the panes and the splitter still exist while their
    // windows go away.
    ~ShownFrame() { frame.DestroyWindow(); }
};

} // namespace

TEST(FramesDisplayTest, ShownFrameLooksOnScreenAsItRendersHeadless)
{
    ShownFrame shown;
    ASSERT_TRUE(shown.build());
    HBITMAP headless = platform::renderWindow(shown.frame.GetSafeHwnd());
    HBITMAP screen = platform::captureScreenshot(shown.frame.GetSafeHwnd());
    ASSERT_NE(headless, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(differingPixels(headless, screen), 0);
    if (const char* keep = std::getenv("QUORVIN_DISPLAY_SHOTS"))
        platform::saveBitmapPng(screen, std::string(keep) + "/frame_on_screen.png");
    DeleteObject(headless);
    DeleteObject(screen);
}

TEST(FramesDisplayTest, SplitterBarDraggedWithRealInputUnderCapture)
{
    ShownFrame shown;
    ASSERT_TRUE(shown.build());
    platform::flushDisplay();
    int before, minimum;
    shown.splitter.GetColumnInfo(0, before, minimum);
    // A point just past the first column, in the splitter's client coordinates: a column 200 wide
    // gives x = 205.
    CPoint bar(2 + before + 3, 50);
    shown.splitter.ClientToScreen(&bar);
    xMove(bar.x, bar.y);
    xButton(1, true);
    // The button press comes back through the X server, so tracking starts only once messages have
    // been processed.
    ASSERT_TRUE(runUntil([&] { return shown.splitter.IsTracking(); }));
    EXPECT_EQ(::GetCapture(), shown.splitter.GetSafeHwnd());
    // Beyond the frame's own edge and back in: the capture keeps the drag going.
    xMove(bar.x + 400, bar.y + 300);
    xMove(bar.x + 70, bar.y);
    // The release must not be sent until the pointer is at its final place, because the new width
    // is checked against that position.
    ASSERT_TRUE(runUntil([&] {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        return cursor.x == bar.x + 70;
    }));
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return !shown.splitter.IsTracking(); }));
    int after;
    shown.splitter.GetColumnInfo(0, after, minimum);
    // Only the last position counts, not the detour of 400 pixels: a column of 200 ends at 270.
    EXPECT_EQ(after, before + 70);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(FramesDisplayTest, ModalBoxFromADrawnPopupMenuWhileATimerFires)
{
    ShownFrame shown;
    ASSERT_TRUE(shown.build());
    platform::flushDisplay();
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, 501, "关于");
    ::AppendMenu(menu, MF_STRING, 502, "退出");
    HWND frame = shown.frame.GetSafeHwnd();

    int ticks = 0, ticksInMenu = 0, ticksInBox = 0;
    bool clickedMenu = false, pressedEnter = false;
    // Without a window the timer posts WM_TIMER to the thread with a null window handle, which is
    // what the hook below filters on.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, nullptr);
    // The timer's ticks drive the user: click the first item once the menu is up, then
    // press Enter once the box is up.
    auto onTick = [&] {
        ++ticks;
        HWND menuWindow = platform::findMenuWindow(menu);
        if (menuWindow && ::IsWindowVisible(menuWindow)) {
            ++ticksInMenu;
            RECT item;
            // The menu can still be up on later ticks, so the flag keeps the click from being sent
            // twice.
            if (!clickedMenu && ::GetMenuItemRect(nullptr, menu, 0, &item)) {
                clickedMenu = true;
                xMove((item.left + item.right) / 2, (item.top + item.bottom) / 2);
                xButton(1, true);
                xButton(1, false);
            }
        }
        HWND box = ::FindWindow("#32770", "提示");
        if (box && ::IsWindowVisible(box)) {
            ++ticksInBox;
            // Waiting for the second tick guarantees the count of at least 2 checked below before
            // Enter closes the box.
            if (!pressedEnter && ticksInBox >= 2) {
                pressedEnter = true;
                // Enter presses the default button, which for MB_OKCANCEL is OK.
                xKey("Return", true);
                xKey("Return", false);
            }
        }
    };
    HHOOK hook = nullptr;
    // A hook procedure is a plain function pointer, so its lambda cannot capture anything and
    // reaches the tick handler through this static.
    static std::function<void()>* current = nullptr;
    current = new std::function<void()>(onTick);
    // TrackPopupMenu and MessageBox run their own message loops. A WH_GETMESSAGE hook on this
    // thread sees the messages those loops fetch, so the ticks get through while the test itself
    // is blocked.
    hook = ::SetWindowsHookEx(
        WH_GETMESSAGE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            auto* message = reinterpret_cast<MSG*>(lParam);
            if (code >= 0 && message->message == WM_TIMER && !message->hwnd && current)
                (*current)();
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    CRect rect;
    shown.frame.GetWindowRect(&rect);
    // With TPM_RETURNCMD the chosen id is the return value, and 0 means nothing was chosen.
    UINT chosen = UINT(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, rect.left + 300,
                                        rect.top + 100, 0, frame, nullptr));
    EXPECT_EQ(chosen, 501u);
    int answer = 0;
    // The box opens only after the right choice. Otherwise answer stays 0 and the check below
    // fails.
    if (chosen == 501)
        answer = ::MessageBox(frame, "确认打开关于窗口？", "提示", MB_OKCANCEL);
    EXPECT_EQ(answer, IDOK);
    EXPECT_GE(ticksInMenu, 1);
    EXPECT_GE(ticksInBox, 2); // the timer went on while the modal box ran
    ::UnhookWindowsHookEx(hook);
    // Freed only after the hook is removed. The handler refers to locals of this test, so it must
    // not run once they are gone.
    delete current;
    current = nullptr;
    ::KillTimer(nullptr, timer);
    ::DestroyMenu(menu);
    EXPECT_TRUE(::IsWindowEnabled(frame)); // the owner is enabled again
}
