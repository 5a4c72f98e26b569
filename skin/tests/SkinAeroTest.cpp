// Aero mode of the frame painter: four layered edge windows around a frame cut down to its
// client area, their shadow model rendered once and sliced on moves, hidden (not re-made)
// while the frame is maximised, never made for child frames, and the edge pictures as golden.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SkinHostClass.h"
#include "GoldenImage.h"
#include "SquareIcon.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace {

// Drives the frame painter through the exported Veneer_ calls, then checks its members against the
// real rectangles and visibility of the edge windows. The fixture loads the skin and registers the
// painters before any frame is subclassed, and the frames go into a list that TearDown closes. Two
// tests build their frame by hand, to keep it hidden at first or to give it another window
// procedure. Moves, size changes and show commands are followed by a message pump before the edge
// windows are looked at. The caption test also shares a global command list with its host
// procedure.
struct AeroFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        // CS_DBLCLKS is what lets a window class receive double-click messages from the mouse;
        // without it a second quick press arrives as another plain button-down.
        skintest::registerHostClass("AeroHost", DefWindowProcA, CS_DBLCLKS);
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterFramePainters();
    }
    void TearDown() override
    {
        skintest::closeWindows(windows);
    }
    // Gives back a skinned, visible frame with the message queue drained. The position 100,100 and
    // size 320 x 220 are the base of the numbers the tests expect, so changing them here breaks
    // those. The handle is stored before the subclass check, so the window is closed even when
    // that check fails; the check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    HWND frame(DWORD style, HWND parent = nullptr)
    {
        HWND window = CreateWindowExA(0, "AeroHost", "自选股", style, 100, 100, 320, 220, parent, nullptr, nullptr,
                                      nullptr);
        windows.push_back(window);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinFrame, "window"), 1);
        ShowWindow(window, SW_SHOW);
        platform::pumpMessages();
        return window;
    }
    // Null when the window's painter is of another class, so callers may dereference the result
    // only after a frame subclass has succeeded.
    static CSkinWndSB* painter(HWND window) { return dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(window)); }
    std::vector<HWND> windows;
};

TEST_F(AeroFixture, EdgeWindowsFollowTheFrameAndAreHiddenNotRemadeWhileMaximised)
{
    HWND window = frame(WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(Veneer_EnableAero(window, TRUE), 1);
    CSkinWndSB* p = painter(window);
    ASSERT_EQ(p->m_aeroActive, 1);
    // The handles are remembered here so that later comparisons can tell a window that was kept
    // from one that was made again.
    HWND sides[4];
    for (int side = 0; side < 4; ++side) {
        sides[side] = p->m_aeroWindows[side];
        ASSERT_TRUE(IsWindow(sides[side])) << side;
        EXPECT_TRUE(IsWindowVisible(sides[side])) << side;
        // Ownership keeps the edges above the frame in the z-order and destroys them along with
        // it.
        EXPECT_EQ(GetWindow(sides[side], GW_OWNER), window);
    }
    // The top window reaches the shadow depth N beyond the frame on the left, right and top, and
    // downwards covers the top part of the frame. With N = 12 it would start at 88,88 and be 320 +
    // 24 = 344 wide.
    const int N = p->m_shadowDepth;
    const int topHeight = p->m_aeroParts[CSkinWndSB::kAeroTop].height;
    RECT top;
    GetWindowRect(sides[CSkinWndSB::kAeroTop], &top);
    EXPECT_EQ(top.left, 100 - N);
    EXPECT_EQ(top.top, 100 - N);
    EXPECT_EQ(top.right - top.left, 320 + 2 * N);
    EXPECT_EQ(top.bottom - top.top, N + topHeight);

    // A move re-slices the model, it is not rendered again.
    const int builds = p->m_aeroModelBuilds;
    SetWindowPos(window, nullptr, 140, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    platform::pumpMessages();
    GetWindowRect(sides[CSkinWndSB::kAeroTop], &top);
    EXPECT_EQ(top.left, 140 - N);
    RECT bottom;
    GetWindowRect(sides[CSkinWndSB::kAeroBottom], &bottom);
    // The bottom window starts inside the frame, its own part height above the frame's lower edge:
    // 130 + 220 = 350, less that height. The shadow depth plays no part in its top.
    EXPECT_EQ(bottom.top, 130 + 220 - p->m_aeroParts[CSkinWndSB::kAeroBottom].height);
    // SWP_NOMOVE makes the two zeros meaningless, so the frame stays at 140,130 and just grows.
    // The build count checked below covers this size change as well as the move: both must be
    // served from the model already rendered.
    SetWindowPos(window, nullptr, 0, 0, 360, 260, SWP_NOMOVE | SWP_NOZORDER);
    platform::pumpMessages();
    GetWindowRect(sides[CSkinWndSB::kAeroTop], &top);
    EXPECT_EQ(top.right - top.left, 360 + 2 * N);
    EXPECT_EQ(p->m_aeroModelBuilds, builds);

    SendMessageA(window, WM_SYSCOMMAND, 0xF030 /* maximise */, 0);
    platform::pumpMessages();
    // m_aeroActive tells whether the edges are in use, not whether they exist: it drops to 0 here
    // while the four handles stay in m_aeroWindows.
    EXPECT_EQ(p->m_aeroActive, 0);
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(p->m_aeroWindows[side], sides[side]) << "kept";
        EXPECT_FALSE(IsWindowVisible(sides[side])) << side;
    }
    SendMessageA(window, WM_SYSCOMMAND, 0xF120 /* restore */, 0);
    platform::pumpMessages();
    EXPECT_EQ(p->m_aeroActive, 1);
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(p->m_aeroWindows[side], sides[side]) << "not re-made";
        EXPECT_TRUE(IsWindowVisible(sides[side])) << side;
    }
    // Switching aero off, unlike maximising, destroys the windows. The saved handles are asked, so
    // the check does not depend on what the painter's own array holds afterwards.
    ASSERT_EQ(Veneer_EnableAero(window, FALSE), 1);
    for (HWND side : sides)
        EXPECT_FALSE(IsWindow(side));
}

TEST_F(AeroFixture, AFrameSkinnedWhileHiddenShowsItsEdgesWhenShownAndHidesThemWithIt)
{
    // Made without WS_VISIBLE and without frame(), which would show the window before aero could
    // be switched on.
    HWND window = CreateWindowExA(0, "AeroHost", "输入标记文本内容", WS_OVERLAPPEDWINDOW, 100, 100, 320, 220, nullptr,
                                  nullptr, nullptr, nullptr);
    windows.push_back(window);
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinFrame, "window"), 1);
    ASSERT_EQ(Veneer_EnableAero(window, TRUE), 1);
    CSkinWndSB* p = painter(window);
    // IsWindowVisible is false for a null handle too, so without this check the next line would
    // pass even if no edge window had been made.
    ASSERT_NE(p->m_aeroWindows[0], nullptr);
    EXPECT_FALSE(IsWindowVisible(p->m_aeroWindows[0]));
    ShowWindow(window, SW_SHOW);
    platform::pumpMessages();
    for (HWND side : p->m_aeroWindows)
        EXPECT_TRUE(IsWindowVisible(side));
    // Hiding an owner does not hide the windows it owns, as minimising would, so the edges vanish
    // here only if the painter hides them itself.
    ShowWindow(window, SW_HIDE);
    platform::pumpMessages();
    for (HWND side : p->m_aeroWindows)
        EXPECT_FALSE(IsWindowVisible(side));
}

TEST_F(AeroFixture, ChildFramesNeverGetEdgeWindowsAndOversizedShadowsAreIgnored)
{
    HWND parent = CreateWindowExA(0, "AeroHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr,
                                  nullptr, nullptr);
    windows.push_back(parent);
    // The child has a caption and a sizing border like a top-level frame, so WS_CHILD alone is
    // what keeps the edges away. Veneer_EnableAero still returns 1, which means its result does
    // not tell whether aero became active.
    HWND child = frame(WS_CHILD | WS_OVERLAPPEDWINDOW, parent);
    EXPECT_EQ(Veneer_EnableAero(child, TRUE), 1);
    EXPECT_EQ(painter(child)->m_aeroActive, 0);
    EXPECT_EQ(painter(child)->m_aeroWindows[0], nullptr);

    HWND window = frame(WS_OVERLAPPEDWINDOW);
    CSkinWndSB* p = painter(window);
    // The fourth number is the shadow depth and the last three are the colour. A first value of
    // 201 ends up stored as 200, while the depth of 12 lies below the limit of 20 and is taken as
    // it is.
    ASSERT_EQ(Veneer_SetAeroAttribute(window, 201, 90, 6, 12, 10, 20, 30), 1) << "switches aero on";
    EXPECT_EQ(p->m_aeroActive, 1);
    EXPECT_EQ(p->m_shadowSetting1, 200);
    EXPECT_EQ(p->m_shadowDepth, 12);
    const int builds = p->m_aeroModelBuilds;
    // The depth of 25 is refused on its own: the call still returns 1, takes the colour 1,2,3 and
    // renders the model once more.
    ASSERT_EQ(Veneer_SetAeroAttribute(window, 0, 0, 0, 25, 1, 2, 3), 1);
    EXPECT_EQ(p->m_shadowDepth, 12) << "a size of 20 or more is ignored";
    EXPECT_EQ(p->m_shadowColour, RGB(1, 2, 3)) << "the colour is still set";
    EXPECT_EQ(p->m_aeroModelBuilds, builds + 1) << "rebuilt while on";
}

// What the frame is told by the mouse on the top edge window, which carries the caption.
struct CaptionCommand {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Filled by commandHostProcedure. The test clears it before each action, so a size of one proves
// that the action sent a single command.
std::vector<CaptionCommand> g_captionCommands;
HICON g_captionIcon = nullptr;

// Records the commands and swallows them. Passed on, SC_CLOSE would make DefWindowProcA send
// WM_CLOSE, which would add a second record and, passed on in turn, destroy the frame.
LRESULT CALLBACK commandHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETICON)
        return wParam == 0 ? LRESULT(g_captionIcon) : 0; // the small icon
    if (message == WM_SYSCOMMAND || message == WM_CLOSE || message == ShowSystemMenuMessage) {
        g_captionCommands.push_back({message, wParam, lParam});
        return 0; // the frame stays for the next case
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(AeroFixture, TheCaptionOnTheTopEdgeWindowClosesMaximisesAndOpensTheSystemMenu)
{
    skintest::registerHostClass("AeroCommandHost", commandHostProcedure, CS_DBLCLKS);
    if (!g_captionIcon)
        g_captionIcon = quorvin_test::squareIcon(RGB(255, 255, 255), RGB(30, 90, 180), 3);
    HWND window = CreateWindowExA(0, "AeroCommandHost", "自选股", WS_OVERLAPPEDWINDOW, 100, 100, 320, 220, nullptr,
                                  nullptr, nullptr, nullptr);
    windows.push_back(window);
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinFrame, "window"), 1);
    ShowWindow(window, SW_SHOW);
    platform::pumpMessages();
    ASSERT_EQ(Veneer_EnableAero(window, TRUE), 1);
    platform::pumpMessages();
    CSkinWndSB* p = painter(window);
    ASSERT_EQ(p->m_aeroActive, 1);
    HWND top = p->m_aeroWindows[CSkinWndSB::kAeroTop];
    // An empty rectangle would still have a centre, and the clicks below would land somewhere
    // meaningless, so both targets are checked first.
    ASSERT_FALSE(IsRectEmpty(&p->m_closeRect));
    ASSERT_FALSE(IsRectEmpty(&p->m_iconRect));
    // The painter's rectangles count from the frame's corner. Adding 100 turns them into screen
    // points, which holds only while the frame stays at 100,100: a rectangle from 290 to 310 gives
    // x = 400.
    auto centre = [](const RECT& r) { return POINT{100 + (r.left + r.right) / 2, 100 + (r.top + r.bottom) / 2}; };
    g_captionCommands.clear();

    // A click on the close button, through the pointer.
    const POINT close = centre(p->m_closeRect);
    // Injected input has to find its window by position, so this also shows that the top edge
    // window gets the mouse where the frame itself has been cut away. The later cases send their
    // messages to that window directly.
    platform::injectMouseMove(close.x, close.y);
    platform::injectMouseClick(platform::MouseButton::Left, close.x, close.y);
    platform::pumpMessages();
    ASSERT_EQ(g_captionCommands.size(), 1u);
    EXPECT_EQ(g_captionCommands[0].message, UINT(WM_SYSCOMMAND));
    EXPECT_EQ(g_captionCommands[0].wParam, WPARAM(0xF060)) << "SC_CLOSE";

    // On the icon a press does nothing, the release opens the system menu at the client's
    // top-left corner, and a double click closes the window.
    g_captionCommands.clear();
    const POINT icon = centre(p->m_iconRect);
    const LPARAM at = MAKELPARAM(icon.x, icon.y);
    // The hit code is HTCAPTION here and also for the plain caption further down, so the painter
    // has to recognise the icon from the screen point in lParam.
    SendMessageA(top, WM_NCLBUTTONDOWN, HTCAPTION, at);
    EXPECT_TRUE(g_captionCommands.empty());
    SendMessageA(top, WM_NCLBUTTONUP, HTCAPTION, at);
    ASSERT_EQ(g_captionCommands.size(), 1u);
    EXPECT_EQ(g_captionCommands[0].message, ShowSystemMenuMessage);
    RECT left, topBox;
    GetWindowRect(p->m_aeroWindows[CSkinWndSB::kAeroLeft], &left);
    GetWindowRect(top, &topBox);
    // The edges enclose the client area, so its top-left corner on the screen is the right side of
    // the left edge window and the bottom of the top one.
    EXPECT_EQ(g_captionCommands[0].lParam, MAKELPARAM(left.right, topBox.bottom));
    g_captionCommands.clear();
    SendMessageA(top, WM_NCLBUTTONDBLCLK, HTCAPTION, at);
    ASSERT_EQ(g_captionCommands.size(), 1u);
    // The icon's double click arrives as WM_CLOSE itself, whereas the close button goes through
    // WM_SYSCOMMAND.
    EXPECT_EQ(g_captionCommands[0].message, UINT(WM_CLOSE));

    // A double click on the rest of the caption maximises.
    g_captionCommands.clear();
    // Half of the 320 wide frame and half the height of the top part, a point on the caption away
    // from the icon and the buttons.
    const LPARAM caption = MAKELPARAM(100 + 160, 100 + p->m_aeroParts[CSkinWndSB::kAeroTop].height / 2);
    SendMessageA(top, WM_NCLBUTTONDBLCLK, HTCAPTION, caption);
    ASSERT_EQ(g_captionCommands.size(), 1u);
    EXPECT_EQ(g_captionCommands[0].wParam, WPARAM(0xF030)) << "SC_MAXIMIZE";
}

TEST_F(AeroFixture, TheFrameIsCutToItsClientAndTheEdgesShowFrameAndShadowAsGolden)
{
    HWND window = frame(WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(Veneer_EnableAero(window, TRUE), 1);
    platform::pumpMessages();
    CSkinWndSB* p = painter(window);
    const int N = p->m_shadowDepth;
    // The window keeps its client area only.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies into a region that must already exist and returns 0 when the window has
    // none. The copy belongs to the test, which deletes it after the probes.
    ASSERT_NE(GetWindowRgn(window, shape), 0);
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT outerRect;
    GetWindowRect(window, &outerRect);
    // Region points count from the window's corner, so the client origin is turned into an offset
    // from it. The probes then sit just above and just below the line where the client area
    // begins.
    const int cx = origin.x - outerRect.left, cy = origin.y - outerRect.top;
    EXPECT_FALSE(PtInRegion(shape, 2, 2)) << "the border";
    EXPECT_FALSE(PtInRegion(shape, cx + 10, cy - 1)) << "the caption";
    EXPECT_TRUE(PtInRegion(shape, cx + 10, cy + 1));
    EXPECT_TRUE(PtInRegion(shape, cx + client.right - 1, cy + client.bottom - 1));
    DeleteObject(shape);

    // The four edge pictures over a grey ground, where they sit around the frame.
    RECT outer;
    GetWindowRect(window, &outer);
    // The picture leaves room for the shadow on all sides: with N = 12 a frame of 320 x 220 gives
    // 344 x 244.
    const int width = (outer.right - outer.left) + 2 * N, height = (outer.bottom - outer.top) + 2 * N;
    HBITMAP picture = quorvin_test::paintCase(width, height, [&](HDC dc) {
        RECT all{0, 0, width, height};
        HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
        FillRect(dc, &all, grey);
        DeleteObject(grey);
        for (HWND side : p->m_aeroWindows) {
            RECT box;
            GetWindowRect(side, &box);
            int w = 0, h = 0;
            std::vector<unsigned char> alpha;
            // A failure here leaves just the painting lambda; the comparison with the golden
            // picture still runs on whatever was drawn so far.
            ASSERT_TRUE(platform::layeredWindowAlpha(side, w, h, alpha));
            HBITMAP shot = platform::renderWindow(side, true);
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, shot);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int a = alpha[size_t(y) * w + x];
                    const COLORREF s = GetPixel(source, x, y); // premultiplied
                    // From screen to picture coordinates: the top edge window starts at outer.left
                    // - N, so its first column falls on x = 0.
                    const int dx = box.left - outer.left + N + x, dy = box.top - outer.top + N + y;
                    const COLORREF d = GetPixel(dc, dx, dy);
                    // The colour is already multiplied by its alpha, so only the ground is scaled.
                    // Black shadow with a = 128 over grey 200 gives 0 + 200 * 127 / 255 = 99; a =
                    // 0 leaves the ground at 200. The min keeps rounding from pushing a channel
                    // past 255.
                    auto mix = [&](int sc, int dc) { return std::min(255, sc + dc * (255 - a) / 255); };
                    SetPixel(dc, dx, dy,
                             RGB(mix(GetRValue(s), GetRValue(d)), mix(GetGValue(s), GetGValue(d)),
                                 mix(GetBValue(s), GetBValue(d))));
                }
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(shot);
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_aero"));
    DeleteObject(picture);
}

} // namespace
