// The dialog painter on windows without a system caption (the edge band that sizes, the client
// area that moves, the buttons in the client background, the double-click maximise) and the
// MDI-client painter's scroll to the released thumb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinHostClass.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winmonitor.h"
#include "skin/SkinDialogPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinScrollPainters.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace skindialogtest {

namespace {

// Drives caption-less skinned popups and a scrolling host through hit tests, queued mouse input
// and rendered pictures. The host procedure records system commands in a global list and turns
// line-scroll messages into position changes, so tests can see what the painters sent. The fixture
// resets those globals, loads the skin and registers the painters before a window is subclassed.
// Windows made on the way are collected and closed in TearDown. Input is queued in full and then
// pumped, after which window rectangles, painter fields or the command list are compared.
std::vector<WPARAM> g_commands;
bool g_closeDestroys = false;

// Close is swallowed here, so the window survives unless g_closeDestroys is set. Other system
// commands are recorded and still reach DefWindowProcA, which carries out moving, sizing and
// maximising.
LRESULT CALLBACK dialogHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND) {
        // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are masked
        // off before storing or comparing: 0xF012 is recorded as 0xF010.
        g_commands.push_back(wParam & 0xFFF0);
        if ((wParam & 0xFFF0) == 0xF060) {
            if (g_closeDestroys)
                DestroyWindow(window);
            return 0;
        }
    }
    if (message == WM_VSCROLL) {
        // Line steps only: the client ignores thumb messages.
        const int step = LOWORD(wParam) == SB_LINEDOWN ? 1 : LOWORD(wParam) == SB_LINEUP ? -1 : 0;
        if (step)
            SetScrollPos(window, SB_VERT, GetScrollPos(window, SB_VERT) + step, TRUE);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct DialogFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        // CS_DBLCLKS is needed for Windows to deliver double-click messages to this class; the
        // maximise test depends on them.
        skintest::registerHostClass("DialogHost", dialogHostProcedure, CS_DBLCLKS);
        // The globals outlive a single test, so commands or the destroy flag from an earlier one
        // would otherwise leak into the next.
        g_commands.clear();
        g_closeDestroys = false;
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterFramePainters();
        RegisterScrollPainters();
        RegisterDialogPainters();
    }
    void TearDown() override
    {
        skintest::closeWindows(windows);
    }
    HWND dialog(DWORD style, const char* record = "window", int width = 320, int height = 220)
    {
        HWND window = CreateWindowExA(0, "DialogHost", "分组名称", WS_POPUP | style, 200, 150, width, height, nullptr,
                                      nullptr, nullptr, nullptr);
        // Stored before the subclass check, so TearDown knows the window even when a later step
        // fails.
        windows.push_back(window);
        EXPECT_EQ(Veneer_SubclassFrameEx(window, record), 1);
        ShowWindow(window, SW_SHOW);
        platform::pumpMessages();
        return window;
    }
    static CSkinDialogEx* painter(HWND window) { return dynamic_cast<CSkinDialogEx*>(CSkinBase::FromWindow(window)); }
    // WM_NCHITTEST carries screen coordinates, so the client point is converted first. The message
    // is sent directly to the window, which makes the result independent of other windows lying on
    // top.
    static LRESULT hit(HWND window, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(window, &p);
        return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    }
    std::vector<HWND> windows;
};

TEST_F(DialogFixture, TheEdgeBandSizesAndTheUpperClientMovesWithOrWithoutThickFrame)
{
    for (DWORD style : {DWORD(WS_BORDER), DWORD(WS_THICKFRAME)}) {
        HWND window = dialog(style | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        RECT client;
        GetClientRect(window, &client);
        const int w = client.right, h = client.bottom;
        const CSkinDialogEx* p = painter(window);
        struct Probe {
            int x, y;
            LRESULT code;
        };
        // Corners win over sides: (2, h - 1) lies in both the left and the bottom band and must
        // give HTBOTTOMLEFT. Below the band the caption reaches down to row 100 inclusive at this
        // window size, and row 101 is already client.
        const Probe probes[] = {
            {0, 0, HTTOPLEFT}, {3, h / 2, HTLEFT}, {2, h - 1, HTBOTTOMLEFT}, {w - 1, 1, HTTOPRIGHT},
            {w - 3, h / 2, HTRIGHT}, {w - 1, h - 2, HTBOTTOMRIGHT}, {w / 2, 3, HTTOP}, {w / 2, h - 3, HTBOTTOM},
            {40, 60, HTCAPTION}, {40, 100, HTCAPTION}, {40, 101, HTCLIENT},
        };
        for (const Probe& probe : probes)
            EXPECT_EQ(hit(window, probe.x, probe.y), probe.code) << style << " at " << probe.x << "," << probe.y;
        // The buttons are no caption: a point on the close button is the client's.
        EXPECT_EQ(hit(window, p->m_dialogClose.left + 2, p->m_dialogClose.top + 2), HTCLIENT);
    }
}

TEST_F(DialogFixture, OnlyTheButtonsTheStyleAndCaptionKindAllowAreShown)
{
    struct Case {
        const char* what;
        DWORD style;
        bool minMax;
    };
    const Case cases[] = {
        {"bordered with boxes", WS_BORDER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true},
        {"bordered without boxes: only close", WS_BORDER, false},
        {"no border style: never minimise or maximise", WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false},
    };
    for (const Case& c : cases) {
        HWND window = dialog(c.style);
        const CSkinDialogEx* p = painter(window);
        EXPECT_FALSE(IsRectEmpty(&p->m_dialogClose)) << c.what;
        EXPECT_EQ(!IsRectEmpty(&p->m_dialogMin) && !IsRectEmpty(&p->m_dialogMax), c.minMax) << c.what;
        // The button area ends exactly at the close button's right edge, so close is the rightmost
        // button and the others can only extend the area to the left.
        EXPECT_LE(p->m_buttonArea.left, p->m_dialogClose.left) << c.what;
        EXPECT_EQ(p->m_buttonArea.right, p->m_dialogClose.right) << c.what;
        DestroyWindow(window);
    }
}

TEST_F(DialogFixture, ClientDragsMoveEdgesSizeAndDoubleClicksMaximiseAndRestore)
{
    HWND window = dialog(WS_BORDER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, "window", 420, 260);
    RECT before, after;
    GetWindowRect(window, &before);
    POINT grip{60, 150};
    ClientToScreen(window, &grip);
    // (Injected input is aimed when injected: the whole drag is queued before the move loop runs.)
    platform::injectMouseButton(platform::MouseButton::Left, true, grip.x, grip.y);
    platform::injectMouseMove(grip.x + 30, grip.y + 20);
    platform::injectMouseButton(platform::MouseButton::Left, false, grip.x + 30, grip.y + 20);
    platform::pumpMessages();
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left - before.left, 30) << "moved by the client area";
    EXPECT_EQ(after.top - before.top, 20);

    POINT edge{0, 100};
    ClientToScreen(window, &edge);
    // The moved position becomes the new base. Starting from x 200 and width 420, the left edge
    // goes from 230 to 255 while the right edge stays at 650.
    before = after;
    platform::injectMouseButton(platform::MouseButton::Left, true, edge.x, edge.y);
    platform::injectMouseMove(edge.x + 25, edge.y); // (inside: input is aimed when injected)
    platform::injectMouseButton(platform::MouseButton::Left, false, edge.x + 25, edge.y);
    platform::pumpMessages();
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left, before.left + 25) << "sized at the left edge without WS_THICKFRAME";
    EXPECT_EQ(after.right, before.right);

    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Copied now because after is overwritten by the maximised rectangle, and the second double
    // click must bring back exactly this one.
    const RECT restored = after;
    POINT caption{60, 40};
    ClientToScreen(window, &caption);
    // Two clicks queued at the same point with no pumping between them arrive close enough
    // together to count as a double click.
    platform::injectMouseClick(platform::MouseButton::Left, caption.x, caption.y);
    platform::injectMouseClick(platform::MouseButton::Left, caption.x, caption.y);
    platform::pumpMessages();
    GetWindowRect(window, &after);
    // Maximised means the work area grown by two pixels on each side: a work area of 0,0,1000,700
    // gives -2,-2,1002,702.
    const RECT blownUp{work.left - 2, work.top - 2, work.right + 2, work.bottom + 2};
    EXPECT_TRUE(EqualRect(&after, &blownUp)) << after.left << "," << after.top << "," << after.right << "," << after.bottom;
    // ClientToScreen changed the point in place and the window has moved since, so the client
    // position is set again and converted afresh.
    caption = POINT{60, 40};
    ClientToScreen(window, &caption);
    platform::injectMouseClick(platform::MouseButton::Left, caption.x, caption.y);
    platform::injectMouseClick(platform::MouseButton::Left, caption.x, caption.y);
    platform::pumpMessages();
    GetWindowRect(window, &after);
    EXPECT_TRUE(EqualRect(&after, &restored));
}

TEST_F(DialogFixture, PressingAndReleasingOnCloseClosesAndThePainterIsNotUsedAfter)
{
    // The host now destroys the window inside WM_SYSCOMMAND, so the painter's button-up handling
    // returns to a window that no longer exists.
    g_closeDestroys = true;
    HWND window = dialog(WS_BORDER);
    // Taken by value while the window lives; after the release no painter may be asked for it.
    const RECT close = painter(window)->m_dialogClose;
    POINT at{close.left + 3, close.top + 3};
    ClientToScreen(window, &at);
    platform::injectMouseMove(at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(painter(window)->m_hotPart, CSkinWndSB::kCloseHover);
    platform::injectMouseButton(platform::MouseButton::Left, true, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(painter(window)->m_hotPart, CSkinWndSB::kCloseDown);
    platform::injectMouseButton(platform::MouseButton::Left, false, at.x, at.y);
    platform::pumpMessages();
    // The whole list is compared, so a second close command or any other system command would fail
    // as well.
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{0xF060}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DialogFixture, ACaptionLessDialogAsGolden)
{
    HWND plain = dialog(WS_BORDER, "dialogex", 240, 160);
    HWND boxed = dialog(WS_BORDER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, "dialogex", 240, 160);
    painter(boxed)->m_hotPart = CSkinWndSB::kCloseHover;
    InvalidateRect(boxed, nullptr, TRUE);
    platform::pumpMessages();
    // Each window takes 240 pixels plus a gap of 4, so the second picture starts at x 244 and the
    // canvas is 488 wide.
    HBITMAP picture = quorvin_test::paintCase(2 * 244, 160, [&](HDC dc) {
        int x = 0;
        for (HWND window : {plain, boxed}) {
            HBITMAP shot = platform::renderWindow(window, true);
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, shot);
            BitBlt(dc, x, 0, 240, 160, source, 0, 0, SRCCOPY);
            // A bitmap still selected into a DC cannot be deleted, so the old object goes back
            // before the DC and the shot are released.
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(shot);
            x += 244;
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_dialogs"));
    DeleteObject(picture);
}

TEST_F(DialogFixture, TheMdiClientScrollsLineByLineToTheReleasedThumb)
{
    HWND client = CreateWindowExA(0, "DialogHost", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 10, 10, 300, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    windows.push_back(client);
    ASSERT_EQ(Veneer_SubclassWindowEx(client, kSkinMDIClient, "window"), 1);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMax = 99;
    info.nPage = 10;
    // The range 0 to 99 with a page of 10 lets the position run from 0 to 90; minimum and position
    // start at 0 from the zeroed struct.
    SetScrollInfo(client, SB_VERT, &info, TRUE);
    auto* painter = dynamic_cast<CSkinMDIClient*>(CSkinBase::FromWindow(client));
    ASSERT_NE(painter, nullptr);
    // Lays out the bars before their rectangles are read below for aiming the mouse.
    painter->LayoutBars();
    RECT outer;
    GetWindowRect(client, &outer);
    const RECT thumb = painter->m_bars[SB_VERT].thumb;
    const RECT bar = painter->m_bars[SB_VERT].bar;
    // The thumb is measured from the bar and the bar from the window, so both offsets are added to
    // the window's screen origin; 5 more pixels land inside the thumb.
    const int x = outer.left + bar.left + 8, y = outer.top + bar.top + thumb.top + 5;
    platform::injectMouseButton(platform::MouseButton::Left, true, x, y);
    platform::injectMouseMove(x, y + 60);
    platform::injectMouseButton(platform::MouseButton::Left, false, x, y + 60);
    platform::pumpMessages();
    const int tracked = painter->m_bars[SB_VERT].trackPosition;
    // Guards the next check: if the drag had done nothing, both positions would be 0 and would
    // match.
    EXPECT_GT(tracked, 5);
    // The host moves only by single line steps, so a tracked position of 30 is reached from 0 only
    // by 30 net SB_LINEDOWN messages.
    EXPECT_EQ(GetScrollPos(client, SB_VERT), tracked) << "stepped line by line to the thumb's last line";
}

} // namespace

} // namespace skindialogtest
