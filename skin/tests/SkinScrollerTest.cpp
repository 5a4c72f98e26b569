// The scroll-bar drawing base and its small painters: bar geometry from the scroll data, hit
// codes, presses and the thumb drag with real (injected) input, the scroll-bar control, and
// the bars in every state as a golden picture drawn from our skin's strip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinHostClass.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/SkinScrollPainters.h"
#include "skin/VeneerApi.h"

extern "C" {
int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);
int Veneer_GetLastError();
}

namespace {

struct ScrollMessage {
    HWND window;
    UINT message;
    int code;
    int position;
    LPARAM lParam;
};
std::vector<ScrollMessage> g_scrolls;

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL)
        g_scrolls.push_back({window, message, LOWORD(wParam), short(HIWORD(wParam)), lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

struct ScrollFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass("ScrollHost", hostProcedure, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
        g_scrolls.clear();
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        ASSERT_NE(GetSkinEngine(), nullptr);
        ASSERT_NE(GetSkinEngine()->m_commonScrollBarImage, nullptr);
        RegisterScrollPainters(); // other programs' tests may have put rows of their own there
    }
    void TearDown() override
    {
        skintest::closeWindows(windows);
    }
    // A window with skinned bars at screen (10, 10), no border: the vertical bar takes the
    // right 16 pixels of its 300 x 200.
    HWND scrolled(DWORD style, DWORD exStyle = 0, int width = 300, int height = 200)
    {
        HWND window = CreateWindowExA(exStyle, "ScrollHost", "bars", WS_POPUP | WS_VISIBLE | style, 10,
                                      10, width, height, nullptr, nullptr, nullptr, nullptr);
        windows.push_back(window);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinScrollCtrl, ""), 1);
        return window;
    }
    static void setData(HWND window, int bar, int minimum, int maximum, int page, int position)
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        info.nMin = minimum;
        info.nMax = maximum;
        info.nPage = UINT(page);
        info.nPos = position;
        SetScrollInfo(window, bar, &info, TRUE);
    }
    static CSkinScroller* scroller(HWND window)
    {
        return dynamic_cast<CSkinScroller*>(CSkinBase::FromWindow(window));
    }
    std::vector<HWND> windows;
};

TEST_F(ScrollFixture, TheFrameLeavesSixteenPixelsPerBarAndHitTestsAnswerTheSkinCodes)
{
    HWND window = scrolled(WS_VSCROLL | WS_HSCROLL);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 300 - 16);
    EXPECT_EQ(client.bottom, 200 - 16);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(10 + 290, 10 + 50)), kHitSkinVertScroll);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(10 + 50, 10 + 190)), kHitSkinHorzScroll);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(10 + 50, 10 + 50)), HTCLIENT);

    // The left scroll bar: the bar and the corner box left of the client area.
    HWND left = scrolled(WS_VSCROLL | WS_HSCROLL, kExStyleLeftScrollBar);
    GetClientRect(left, &client);
    POINT origin{0, 0};
    ClientToScreen(left, &origin);
    EXPECT_EQ(origin.x, 10 + 16);
    EXPECT_EQ(client.right, 300 - 16);
    CSkinScroller* painter = scroller(left);
    painter->LayoutBars();
    EXPECT_EQ(painter->m_bars[SB_VERT].bar.left, 0);
    EXPECT_EQ(painter->m_corner.left, 0);
    EXPECT_EQ(painter->m_corner.top, 200 - 16);
    EXPECT_EQ(SendMessageA(left, WM_NCHITTEST, 0, MAKELPARAM(10 + 5, 10 + 50)), kHitSkinVertScroll);
}

TEST_F(ScrollFixture, ScrollDataGivesTheThumbAndTheDisabledState)
{
    // The vertical bar is 200 long: arrows of 16, a channel of 168 from 16 to 184.
    struct Case {
        const char* what;
        int minimum, maximum, page, position;
        RECT thumb; // relative to the bar, empty when hidden
        int disabled;
    };
    const Case cases[] = {
        {"short proportional thumb is 20 long", 0, 99, 10, 0, {0, 16, 16, 36}, 0},
        {"proportional thumb", 0, 99, 50, 50, {0, 101, 16, 184}, 0},
        {"the same from nMin 20", 20, 119, 50, 70, {0, 101, 16, 184}, 0},
        {"fixed thumb without a page", 0, 10, 0, 5, {0, 90, 16, 110}, 0},
        {"fixed thumb from nMin 20", 20, 30, 0, 25, {0, 90, 16, 110}, 0},
        {"a thumb filling the channel is hidden", 0, 9, 10, 0, {0, 0, 0, 0}, 1},
        {"no page and a range of one", 0, 1, 0, 0, {0, 16, 16, 36}, 1},
        {"a page larger than nMax", 0, 5, 8, 0, {0, 0, 0, 0}, 1},
    };
    HWND window = scrolled(WS_VSCROLL);
    CSkinScroller* painter = scroller(window);
    for (const Case& c : cases) {
        setData(window, SB_VERT, c.minimum, c.maximum, c.page, c.position);
        painter->LayoutBars();
        const CSkinScroller::Bar& bar = painter->m_bars[SB_VERT];
        RECT got = bar.thumb;
        if (IsRectEmpty(&got))
            got = RECT{};
        EXPECT_TRUE(EqualRect(&got, &c.thumb)) << c.what << ": " << got.left << "," << got.top << ","
                                               << got.right << "," << got.bottom;
        EXPECT_EQ(bar.disabled, c.disabled) << c.what;
    }
}

TEST_F(ScrollFixture, TheThumbDragsInsideTheBandAndReportsPositionsFromNMin)
{
    HWND window = scrolled(WS_VSCROLL);
    setData(window, SB_VERT, 20, 119, 10, 20); // thumb 20 long at the channel's top
    // Screen: the bar is x 294..310, the thumb y 26..46.
    platform::injectMouseButton(platform::MouseButton::Left, true, 302, 30);
    platform::injectMouseMove(302, 30 + 74);     // P = 74 * 90 / 148 = 45
    platform::injectMouseMove(294 - 97, 150);    // 97 pixels beside the channel: frozen
    // Back within the band, 90 pixels further down: the thumb stops at the channel's end.
    // (Input is aimed when injected, before the drag takes the capture: it stays on the window.)
    platform::injectMouseMove(294 - 96, 10 + 184);
    platform::injectMouseButton(platform::MouseButton::Left, false, 294 - 96, 10 + 184);
    platform::pumpMessages();

    std::vector<int> tracks;
    for (const ScrollMessage& m : g_scrolls)
        if (m.code == SB_THUMBTRACK)
            tracks.push_back(m.position);
    EXPECT_EQ(tracks, (std::vector<int>{65, 110})) << "nMin counted, the end is nMax - nPage + 1";
    ASSERT_GE(g_scrolls.size(), 2u);
    EXPECT_EQ(g_scrolls[g_scrolls.size() - 2].code, SB_THUMBPOSITION);
    EXPECT_EQ(g_scrolls[g_scrolls.size() - 2].position, 110);
    EXPECT_EQ(g_scrolls.back().code, SB_ENDSCROLL);
    EXPECT_EQ(scroller(window)->m_tracking, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollFixture, ArrowAndChannelPressesSendOneStepEach)
{
    HWND window = scrolled(WS_VSCROLL);
    setData(window, SB_VERT, 0, 99, 50, 0); // thumb from 16 to 99 of the bar
    CSkinScroller* painter = scroller(window);
    painter->LayoutBars();
    const int thumbBottom = 10 + painter->m_bars[SB_VERT].thumb.bottom;
    struct Press {
        int y;
        int code;
    };
    for (Press press : {Press{10 + 5, SB_LINEUP}, Press{10 + 195, SB_LINEDOWN}, Press{thumbBottom, SB_PAGEDOWN}}) {
        g_scrolls.clear();
        platform::injectMouseClick(platform::MouseButton::Left, 302, press.y);
        platform::pumpMessages();
        ASSERT_EQ(g_scrolls.size(), 1u) << press.y;
        EXPECT_EQ(g_scrolls[0].code, press.code) << press.y;
        EXPECT_EQ(painter->m_partState, 1) << "released over a part: hover";
    }
}

TEST_F(ScrollFixture, TheScrollBarControlKeepsItsEdgeAndScrollsItsParent)
{
    HWND parent = CreateWindowExA(0, "ScrollHost", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    windows.push_back(parent);
    HWND control = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT | 4 /* right align */,
                                   100, 10, 20, 150, parent, nullptr, nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(control, kSkinScrollBar, "scrollbar"), 1);
    SendMessageA(control, SkinInitMessage, 0, 0);
    RECT box;
    GetWindowRect(control, &box);
    EXPECT_EQ(box.right, 120) << "right edge kept";
    EXPECT_EQ(box.right - box.left, 16);

    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMax = 50;
    info.nPage = 10;
    SetScrollInfo(control, SB_CTL, &info, TRUE);
    platform::injectMouseClick(platform::MouseButton::Left, 108, 10 + 150 - 4);
    platform::pumpMessages();
    ASSERT_EQ(g_scrolls.size(), 1u);
    EXPECT_EQ(g_scrolls[0].window, parent);
    EXPECT_EQ(g_scrolls[0].code, SB_LINEDOWN);
    EXPECT_EQ(g_scrolls[0].lParam, LPARAM(control));
}

TEST_F(ScrollFixture, BarsInEveryStateAsGolden)
{
    HWND window = scrolled(WS_VSCROLL | WS_HSCROLL, 0, 120, 100);
    HWND left = scrolled(WS_VSCROLL | WS_HSCROLL, kExStyleLeftScrollBar, 120, 100);
    setData(window, SB_VERT, 0, 99, 30, 40);
    setData(window, SB_HORZ, 0, 99, 30, 0);
    setData(left, SB_VERT, 0, 99, 30, 40);
    setData(left, SB_HORZ, 0, 5, 8, 0); // disabled
    struct State {
        HWND window;
        int bar, part, state;
    };
    const State states[] = {
        {window, SB_VERT, CSkinScroller::kNoPart, 0},      {window, SB_VERT, CSkinScroller::kThumb, 1},
        {window, SB_VERT, CSkinScroller::kFirstArrow, 2},  {window, SB_HORZ, CSkinScroller::kSecondArrow, 1},
        {window, SB_HORZ, CSkinScroller::kThumb, 2},       {left, SB_VERT, CSkinScroller::kNoPart, 0},
    };
    HBITMAP picture = quorvin_test::paintCase(6 * 124, 100, [&](HDC dc) {
        int x = 0;
        for (const State& s : states) {
            CSkinScroller* painter = scroller(s.window);
            painter->m_activeBar = s.bar;
            painter->m_hoverPart = s.part;
            painter->m_partState = s.state;
            HBITMAP piece = quorvin_test::paintCase(120, 100, [&](HDC one) { painter->DrawScrollBars(one, 1); });
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, piece);
            BitBlt(dc, x, 0, 120, 100, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(piece);
            x += 124;
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_scrollbars"));
    DeleteObject(picture);
}

} // namespace
