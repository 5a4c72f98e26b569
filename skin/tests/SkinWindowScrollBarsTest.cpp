// Skinned scroll bars laid over any window: the frame room of each bar, the thumb from the
// scroll data, the emulated scroll calls, presses and drags with injected input, the data
// handed back on detach, and the bars in their states as a golden picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinHostClass.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/SkinWindowScrollBars.h"
#include "skin/VeneerApi.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace skinwindowscrollbarstest {

// Lays skinned scroll bars over plain popup windows and a rich edit, and checks them through the
// ordinary scroll calls, hit tests, injected input and painting. The host window procedure and the
// rich edit's recorder both append the scroll messages they get to one shared list, which the
// tests clear before a step and read after pumping messages. The fixture loads the skin and
// borrows its scroll bar strip before a window can be skinned. Expected positions follow from a
// window at screen (10, 10) with bars and arrows 16 pixels thick.
extern "C" int Veneer_SetScrollBarSkin(HWND window, HBITMAP bitmap);

namespace {

// One received scroll message, split up: the code is the low word of wParam and the position the
// high word, read as a signed 16-bit number.
struct Scroll {
    UINT message;
    int code;
    int position;
};
std::vector<Scroll> g_scrolls;
// The host moves its position on line and page steps only (as a window that ignores the thumb).
bool g_followSteps = false;

// Records scroll messages and returns 0 for them. With g_followSteps off the position does not
// move, so a test knows where the thumb is after an arrow press.
LRESULT CALLBACK barHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        g_scrolls.push_back({message, LOWORD(wParam), short(HIWORD(wParam))});
        const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
        if (g_followSteps) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            GetScrollInfo(window, bar, &info);
            int step = 0;
            switch (LOWORD(wParam)) {
            case SB_LINEUP: step = -1; break;
            case SB_LINEDOWN: step = 1; break;
            case SB_PAGEUP: step = -int(info.nPage); break;
            case SB_PAGEDOWN: step = int(info.nPage); break;
            default: break;
            }
            if (step)
                SetScrollPos(window, bar, info.nPos + step, TRUE);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The rich edit's own procedure, kept so that the recorder can pass messages on.
WNDPROC g_richProcedure = nullptr;
// Only listens: the message still goes to the rich edit, which therefore behaves as usual. It has
// to be installed before the presses whose messages are to be recorded.
LRESULT CALLBACK richRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL)
        g_scrolls.push_back({message, LOWORD(wParam), short(HIWORD(wParam))});
    return CallWindowProcA(g_richProcedure, window, message, wParam, lParam);
}

struct BarsFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass("BarsHost", barHostProcedure, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
        g_scrolls.clear();
        g_followSteps = false;
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterWindowScrollBars(); // another test may have left entries of its own
        CSkinDrawImage* image = GetSkinResourceManager()->GetImage("scrollbar");
        ASSERT_NE(image, nullptr);
        // Borrowed from the skin's image, so the fixture does not delete it.
        strip = image->GetBitmap();
        ASSERT_NE(strip, nullptr);
    }
    void TearDown() override
    {
        skintest::closeWindows(windows);
    }
    // A 300 x 200 window at screen (10, 10) without border, its bars skinned.
    HWND barred(DWORD style, DWORD exStyle = 0, const char* cls = "BarsHost", int width = 300, int height = 200)
    {
        HWND window = CreateWindowExA(exStyle, cls, "", WS_POPUP | WS_VISIBLE | style, 10, 10, width, height,
                                      nullptr, nullptr, nullptr, nullptr);
        // Listed before the check below, so the window is closed in TearDown even if skinning
        // fails.
        windows.push_back(window);
        EXPECT_EQ(Veneer_SetScrollBarSkin(window, strip), 1);
        return window;
    }
    // Sets range, page and position in one call, so the position is judged against the new range
    // and not the old one.
    static void setData(HWND window, int bar, int minimum, int maximum, int page, int position)
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        info.nMin = minimum;
        info.nMax = maximum;
        info.nPage = UINT(page);
        info.nPos = position;
        SetScrollInfo(window, bar, &info, TRUE);
    }
    HBITMAP strip = nullptr;
    std::vector<HWND> windows;
};

TEST_F(BarsFixture, EachBarTakesSixteenPixelsAndHitTestsAnswerTheSystemCodes)
{
    HWND window = barred(WS_VSCROLL | WS_HSCROLL);
    RECT client;
    GetClientRect(window, &client);
    // The bars take their room from the client area: 300 - 16 = 284 wide and 200 - 16 = 184 high.
    EXPECT_EQ(client.right, 300 - 16);
    EXPECT_EQ(client.bottom, 200 - 16);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(10 + 290, 10 + 50)), HTVSCROLL);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(10 + 50, 10 + 190)), HTHSCROLL);
    // Window point (290, 190) is past 284 across and past 184 down, so it belongs to neither bar:
    // both end before the corner.
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(10 + 290, 10 + 190)), 4) << "the corner box";

    HWND left = barred(WS_VSCROLL, kExStyleLeftScrollBar);
    POINT origin{0, 0};
    ClientToScreen(left, &origin);
    // With the bar on the left the client area starts 16 pixels further right, and the window
    // points below 16 become the bar, as x = 5 here.
    EXPECT_EQ(origin.x, 10 + 16) << "the bar left of the client area";
    EXPECT_EQ(SendMessageA(left, WM_NCHITTEST, 0, MAKELPARAM(10 + 5, 10 + 50)), HTVSCROLL);
}

TEST_F(BarsFixture, ScrollDataGivesTheThumb)
{
    // The vertical bar is 200 long: arrows to 26 and from 194 (screen), a channel of 168.
    struct Case {
        const char* what;
        int minimum, maximum, page, position;
        int start, end; // 0, 0: no thumb
    };
    // Thumb length is the channel times page over range: 168 * 50 / 100 = 84. The other 84 pixels
    // are the travel, shared by positions 0 to 50, so position 50 puts the thumb at 26 + 84. With
    // nMin 20, position 70 is again 50 steps in and gives the same place. A page of 1 in 1000
    // would give less than a pixel, so the minimum of 10 applies.
    const Case cases[] = {
        {"proportional", 0, 99, 50, 0, 26, 26 + 84},
        {"at the end", 0, 99, 50, 50, 26 + 84, 26 + 168},
        {"from nMin 20", 20, 119, 50, 70, 26 + 84, 26 + 168},
        {"never shorter than 10", 0, 999, 1, 0, 26, 36},
        {"no page: no thumb", 0, 99, 0, 0, 0, 0},
        {"page beyond nMax: no thumb", 0, 9, 10, 0, 0, 0},
    };
    HWND window = barred(WS_VSCROLL);
    for (const Case& c : cases) {
        setData(window, SB_VERT, c.minimum, c.maximum, c.page, c.position);
        // Computed from the window's record alone; true selects the vertical bar.
        const SkinScrollBarMetrics m = SkinScrollBar_GetMetrics(*SkinScrollBar_GetData(window), true);
        EXPECT_EQ(m.thumbStart, c.start) << c.what;
        EXPECT_EQ(m.thumbEnd, c.end) << c.what;
    }
}

TEST_F(BarsFixture, TheEmulatedScrollCallsAnswerFromTheRecord)
{
    HWND window = barred(WS_VSCROLL | WS_HSCROLL);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 30;
    EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), 0) << "with SIF_POS: the previous position";
    info.fMask = SIF_PAGE;
    info.nPage = 20;
    // Only the page is taken from the structure here; range and position stay as they were, and
    // the 30 stored before comes back.
    EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), 30) << "without: the current one";
    info.fMask = SIF_POS;
    info.nPos = 95;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    // The largest position is 99 - 20 + 1 = 80, so that the last page ends at nMax; 95 is pulled
    // back to it.
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 80) << "kept within nMax - nPage + 1";
    int low = -1, high = -1;
    EXPECT_TRUE(GetScrollRange(window, SB_VERT, &low, &high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 99);
    // Both output pointers are required; with one missing the call reports failure.
    EXPECT_FALSE(GetScrollRange(window, SB_VERT, nullptr, &high));
    // The return value is the position before the call. Unlike SetScrollInfo above, this call
    // keeps 500 although the range ends at 99, so code reading the position back must expect
    // values outside the range.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 500, TRUE), 80) << "stored unclamped";
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 500);
    SCROLLINFO asked{};
    // The size field has to match the structure exactly: 24 instead of 28 is refused.
    asked.cbSize = sizeof asked - 4;
    asked.fMask = SIF_ALL;
    EXPECT_FALSE(GetScrollInfo(window, SB_VERT, &asked)) << "a wrong size";
    // SB_CTL means a scroll bar control, not one of the window's two frame bars, so there is no
    // position to return.
    EXPECT_EQ(SetScrollPos(window, SB_CTL, 1, TRUE), 0);

    // SIF_DISABLENOSCROLL keeps the bar and disables both arrows when the page covers the range.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    // A page of 10 covers the 6 positions from 0 to 5, so nothing can be scrolled. Without the
    // flag such data would hide the bar.
    info.nMin = 0;
    info.nMax = 5;
    info.nPage = 10;
    SetScrollInfo(window, SB_HORZ, &info, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(window, GWL_STYLE) & WS_HSCROLL);
    // The two low bits stand for the two arrows; 3 means both are disabled.
    EXPECT_EQ(SkinScrollBar_GetData(window)->arrowFlags & 3, 3);
    // The point lies on the first arrow, but with both arrows disabled the hit test finds no part
    // there.
    EXPECT_EQ(SkinScrollBar_HitTestPart(*SkinScrollBar_GetData(window), false, POINT{10 + 5, 10 + 190}), 0);
    // The result tells whether the arrow state changed, so the same call repeated returns FALSE.
    EXPECT_TRUE(EnableScrollBar(window, SB_HORZ, ESB_ENABLE_BOTH));
    EXPECT_FALSE(EnableScrollBar(window, SB_HORZ, ESB_ENABLE_BOTH)) << "nothing changed";

    // A range of 0 .. 0 hides the bar and gives its room back.
    EXPECT_TRUE(SetScrollRange(window, SB_VERT, 0, 0, TRUE));
    EXPECT_FALSE(GetWindowLongPtr(window, GWL_STYLE) & WS_VSCROLL);
    RECT client;
    GetClientRect(window, &client);
    // The full width is back, while the horizontal bar still takes 16 pixels from the height until
    // ShowScrollBar hides it below.
    EXPECT_EQ(client.right, 300);
    EXPECT_TRUE(ShowScrollBar(window, SB_BOTH, FALSE));
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 200);
}

TEST_F(BarsFixture, ArrowsStepAndTheThumbDragsFromNMin)
{
    HWND window = barred(WS_VSCROLL);
    // 168 * 10 / 100 is 16.8, rounded to 17. That leaves 168 - 17 = 151 pixels of travel for
    // positions 20 to 110.
    setData(window, SB_VERT, 20, 119, 10, 20); // thumb 17 long at the channel's top (y 26 .. 43)
    // (Input is aimed when injected: the press is handled, and the capture taken, first.)
    platform::injectMouseButton(platform::MouseButton::Left, true, 302, 10 + 195);
    platform::pumpMessages();
    EXPECT_EQ(GetCapture(), window);
    platform::injectMouseButton(platform::MouseButton::Left, false, 302, 10 + 195);
    platform::pumpMessages();
    // At least two, as the held arrow may step more than once; only the first and last messages
    // are fixed.
    ASSERT_GE(g_scrolls.size(), 2u);
    EXPECT_EQ(g_scrolls[0].code, SB_LINEDOWN);
    EXPECT_EQ(g_scrolls.back().code, SB_ENDSCROLL);
    EXPECT_EQ(GetCapture(), nullptr);

    g_scrolls.clear();
    // y 30 is inside the thumb (26 to 43), so this press starts a drag and not a page step. The
    // host ignored the line step, so the thumb is still at the top.
    platform::injectMouseButton(platform::MouseButton::Left, true, 302, 30);
    platform::pumpMessages();
    platform::injectMouseMove(302, 30 + 75);  // 75 of 151 pixels: 20 + 75 * 91 / 151 = 65
    platform::injectMouseMove(302, 30 + 400); // past the end: nMax - nPage + 1
    platform::injectMouseButton(platform::MouseButton::Left, false, 302, 30 + 400);
    platform::pumpMessages();
    std::vector<int> tracks;
    for (const Scroll& s : g_scrolls)
        if (s.code == SB_THUMBTRACK)
            tracks.push_back(s.position);
    // One track message for a move: the first in proportion, the second held at 119 - 10 + 1 = 110
    // however far the pointer goes.
    EXPECT_EQ(tracks, (std::vector<int>{65, 110}));
    ASSERT_GE(g_scrolls.size(), 2u);
    // Releasing the thumb sends its final position first and the end of scrolling last.
    EXPECT_EQ(g_scrolls[g_scrolls.size() - 2].code, SB_THUMBPOSITION);
    EXPECT_EQ(g_scrolls[g_scrolls.size() - 2].position, 110);
    EXPECT_EQ(g_scrolls.back().code, SB_ENDSCROLL);
    EXPECT_EQ(SkinScrollBar_GetData(window)->pressed, 0);

    // A rich edit is dragged with thumb positions instead of track positions.
    HWND rich = CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 10, 10,
                                300, 200, nullptr, nullptr, nullptr, nullptr);
    windows.push_back(rich);
    g_richProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(rich, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&richRecorder)));
    ASSERT_EQ(Veneer_SetScrollBarSkin(rich, strip), 1);
    // Both windows cover the same screen rectangle; with the first one gone the injected points
    // can only meet the rich edit.
    DestroyWindow(window);
    platform::pumpMessages();
    // The same numbers as above, so the same 75 pixels must lead to 65 again and only the message
    // code differs.
    setData(rich, SB_VERT, 20, 119, 10, 20);
    g_scrolls.clear();
    platform::injectMouseButton(platform::MouseButton::Left, true, 302, 30);
    platform::pumpMessages();
    platform::injectMouseMove(302, 30 + 75);
    platform::injectMouseButton(platform::MouseButton::Left, false, 302, 30 + 75);
    platform::pumpMessages();
    ASSERT_FALSE(g_scrolls.empty());
    EXPECT_EQ(g_scrolls.front().code, SB_THUMBPOSITION);
    EXPECT_EQ(g_scrolls.front().position, 65);
    for (const Scroll& s : g_scrolls)
        EXPECT_NE(s.code, SB_THUMBTRACK);
}

TEST_F(BarsFixture, APressOnABarWithoutThumbDoesNothing)
{
    HWND window = barred(WS_VSCROLL);
    setData(window, SB_VERT, 0, 99, 0, 0);
    // The same point gives a line step in the test before. With a page of 0 there is no thumb, and
    // then not even SB_ENDSCROLL may arrive.
    platform::injectMouseClick(platform::MouseButton::Left, 302, 10 + 195);
    platform::pumpMessages();
    EXPECT_TRUE(g_scrolls.empty());
}

TEST_F(BarsFixture, DetachHandsTheDataAndArrowStatesBack)
{
    // Created without barred(), because the scroll data has to be in the window before the skin is
    // laid on it.
    HWND window = CreateWindowExA(0, "BarsHost", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 10, 10, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    windows.push_back(window);
    setData(window, SB_VERT, 0, 50, 5, 7);
    ASSERT_EQ(Veneer_SetScrollBarSkin(window, strip), 1);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 7) << "the window's data taken over";
    // Changed while skinned, so these values live in the skin's record and must be written back on
    // detach.
    setData(window, SB_VERT, 0, 80, 8, 33);
    EnableScrollBar(window, SB_VERT, ESB_DISABLE_LTUP);
    ASSERT_EQ(SkinScrollBar_Detach(window), 1);
    EXPECT_EQ(GetPropA(window, kScrollBarProperty), nullptr);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // Real_GetScrollInfo asks the system's own scroll data and not the record, so finding 80, 8
    // and 33 there shows that they were really handed back.
    ASSERT_TRUE(Real_GetScrollInfo(window, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 80);
    EXPECT_EQ(int(info.nPage), 8);
    EXPECT_EQ(info.nPos, 33);
    // A second detach finds no record and reports 0.
    EXPECT_EQ(SkinScrollBar_Detach(window), 0);
}

TEST_F(BarsFixture, BarsInTheirStatesAsGolden)
{
    // The three windows lie on top of one another, which does no harm because they are painted one
    // by one into bitmaps and not taken from the screen.
    HWND plain = barred(WS_VSCROLL | WS_HSCROLL, 0, "BarsHost", 120, 100);
    HWND hot = barred(WS_VSCROLL | WS_HSCROLL, 0, "BarsHost", 120, 100);
    HWND left = barred(WS_VSCROLL | WS_HSCROLL, kExStyleLeftScrollBar, "BarsHost", 120, 100);
    for (HWND window : {plain, hot, left}) {
        setData(window, SB_VERT, 0, 99, 30, 40);
        setData(window, SB_HORZ, 0, 99, 60, 0);
    }
    // The states are written straight into the records, so the picture needs no pointer. The part
    // number alone means the horizontal bar; kScrollPartVertical moves it to the vertical one.
    SkinScrollBar_GetData(hot)->hotPart = 3 | kScrollPartVertical; // the thumb hovered
    SkinScrollBarData* pressed = SkinScrollBar_GetData(left);
    pressed->hotPart = 2; // the horizontal bar's second arrow held
    pressed->pressed = 1;
    EnableScrollBar(plain, SB_HORZ, ESB_DISABLE_BOTH);
    // Pieces 120 wide at x = 0, 124 and 248, a gap of 4 after each one.
    HBITMAP picture = quorvin_test::paintCase(3 * 124, 100, [&](HDC dc) {
        int x = 0;
        for (HWND window : {plain, hot, left}) {
            HBITMAP piece = quorvin_test::paintCase(120, 100, [&](HDC one) { SkinScrollBar_PaintInto(window, one); });
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, piece);
            BitBlt(dc, x, 0, 120, 100, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(piece);
            x += 124;
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_window_scrollbars"));
    DeleteObject(picture);
    // No button is really down, so the faked press is taken back before TearDown closes the
    // window.
    pressed->pressed = 0;
}

} // namespace

} // namespace skinwindowscrollbarstest
