// The frame painter's title menu bar with our skin's "window" and "menubar" records: the bar's
// place below or inside the caption and what it takes of the client, clicks on its items by
// injected input (a command on release, a sub-menu at the item), and both places as golden
// pictures with a hovered item.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "SkinHostClass.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace {

constexpr UINT kHelpCommand = 301;
std::vector<WPARAM> g_commands;
std::vector<HMENU> g_opened;
// At each popup's opening: the positioning flag and where the engine says the popup belongs.
std::vector<int> g_positioning;
std::vector<POINT> g_popupPoints;

LRESULT CALLBACK menuHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    if (message == WM_INITMENUPOPUP) {
        g_opened.push_back(HMENU(wParam));
        g_positioning.push_back(MenuState().positioning);
        CSkinWndManager* engine = PeekSkinEngine();
        g_popupPoints.push_back(engine ? engine->GetMenuPopupPoint(HMENU(wParam)) : POINT{-100, -100});
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct TitleMenuFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass("TitleMenuHost", menuHostProcedure, CS_DBLCLKS);
        g_commands.clear();
        g_opened.clear();
        g_positioning.clear();
        g_popupPoints.clear();
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterFramePainters();
    }
    void TearDown() override
    {
        skintest::closeWindows(windows);
    }
    HWND frame(int x, int y)
    {
        HWND window = CreateWindowExA(0, "TitleMenuHost", "行情", WS_OVERLAPPEDWINDOW, x, y, 360, 160, nullptr,
                                      nullptr, nullptr, nullptr);
        fileMenu = CreatePopupMenu();
        AppendMenuA(fileMenu, MF_STRING, 101, "打开");
        viewMenu = CreatePopupMenu();
        AppendMenuA(viewMenu, MF_STRING, 201, "分时图");
        HMENU bar = CreateMenu();
        AppendMenuA(bar, MF_POPUP, UINT_PTR(fileMenu), "文件");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(viewMenu), "视图");
        AppendMenuA(bar, MF_STRING, kHelpCommand, "帮助");
        AppendMenuA(bar, MF_STRING | MF_GRAYED, 302, "交易");
        SetMenu(window, bar);
        windows.push_back(window);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinFrame, "window"), 1);
        ShowWindow(window, SW_SHOW);
        platform::pumpMessages();
        return window;
    }
    static CSkinWndSB* painter(HWND window) { return dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(window)); }
    static int clientTop(HWND window)
    {
        RECT outer;
        GetWindowRect(window, &outer);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return origin.y - outer.top;
    }
    // The centre of a bar item in screen coordinates.
    static POINT itemCentre(HWND window, int item)
    {
        CSkinWndSB* p = painter(window);
        RECT r = p->GetMenuItemBarRect(item);
        RECT outer;
        GetWindowRect(window, &outer);
        return POINT{outer.left + p->m_menuRect.left + (r.left + r.right) / 2,
                     outer.top + p->m_menuRect.top + (r.top + r.bottom) / 2};
    }
    std::vector<HWND> windows;
    HMENU fileMenu = nullptr, viewMenu = nullptr;
};

TEST_F(TitleMenuFixture, TheBarSitsBelowOrInsideTheCaption)
{
    HWND window = frame(40, 40);
    CSkinWndSB* p = painter(window);
    const int rowHeight = p->m_menuBarSkin.menubarHeight;
    const int band = p->captionHeight() + p->borders().top;
    ASSERT_GT(rowHeight, 0);
    EXPECT_EQ(p->m_menuRows, 1);
    EXPECT_EQ(p->m_menuRect.top, band) << "right below the caption";
    EXPECT_EQ(p->m_menuRect.bottom - p->m_menuRect.top, rowHeight);
    EXPECT_EQ(clientTop(window), band + rowHeight) << "the client gives the row up";
    const POINT help = itemCentre(window, 2);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(help.x, help.y)), kHitTitleMenuBar);

    ASSERT_EQ(Veneer_EnableTitleMenuBar(window, TRUE), 1);
    platform::pumpMessages();
    SendMessageA(window, WM_NCHITTEST, 0, 0); // lays the frame out again
    EXPECT_EQ(clientTop(window), band) << "inside the caption the bar takes nothing of the client";
    EXPECT_LT(p->m_menuRect.bottom, band);
    EXPECT_GT(p->m_menuRect.top, 0);
    EXPECT_EQ(p->m_titleRect.right, p->m_menuRect.left) << "the title ends where the bar begins";
    EXPECT_EQ(p->m_menuRect.right, p->m_minRect.left) << "right-aligned against the buttons";
}

TEST_F(TitleMenuFixture, AWrappedMenuGetsARowOfTheSkinsHeightPerRow)
{
    HWND window = frame(40, 40);
    CSkinWndSB* p = painter(window);
    HMENU bar = GetMenu(window);
    for (const char* text : {"工具箱", "资讯中心", "自选股票", "系统设置", "窗口排列"})
        AppendMenuA(bar, MF_STRING, 400, text);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    platform::pumpMessages();
    const int count = GetMenuItemCount(bar);
    RECT first, last;
    ASSERT_TRUE(GetMenuItemRect(window, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(window, bar, UINT(count - 1), &last));
    ASSERT_GT(last.top, first.top) << "the platform wraps the bar of a 360-pixel frame";
    const int rowHeight = p->m_menuBarSkin.menubarHeight;
    const int band = p->captionHeight() + p->borders().top;
    EXPECT_EQ(p->m_menuRows, 2);
    EXPECT_EQ(p->m_menuRect.bottom - p->m_menuRect.top, 2 * rowHeight);
    EXPECT_EQ(clientTop(window), band + 2 * rowHeight) << "the client gives up both rows";
    const RECT second = p->GetMenuItemBarRect(count - 1);
    EXPECT_EQ(second.top, rowHeight);
    EXPECT_EQ(second.bottom, 2 * rowHeight);
    const POINT end = itemCentre(window, count - 1);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(end.x, end.y)), kHitTitleMenuBar);
    p->m_hotItem = count - 1;
    p->m_hotPart = CSkinWndSB::kMenuHover;
    HBITMAP picture = quorvin_test::paintCase(360, 160, [&](HDC dc) { skintest::drawRendered(window, dc, 0, 0, 360, 160); });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_title_menu_rows"));
    DeleteObject(picture);
}

TEST_F(TitleMenuFixture, ClicksByInjectedInput)
{
    HWND window = frame(40, 40);
    CSkinWndSB* p = painter(window);
    // A command item: nothing on the press, the command on the release.
    const POINT help = itemCentre(window, 2);
    platform::injectMouseMove(help.x, help.y);
    platform::pumpMessages();
    EXPECT_EQ(p->m_hotItem, 2);
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kMenuHover);
    platform::injectMouseButton(platform::MouseButton::Left, true, help.x, help.y);
    platform::pumpMessages();
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kMenuDown);
    platform::injectMouseButton(platform::MouseButton::Left, false, help.x, help.y);
    platform::pumpMessages();
    EXPECT_EQ(g_commands, std::vector<WPARAM>{kHelpCommand});
    // A disabled item does nothing.
    const POINT trade = itemCentre(window, 3);
    platform::injectMouseClick(platform::MouseButton::Left, trade.x, trade.y);
    platform::pumpMessages();
    EXPECT_EQ(g_commands.size(), 1u);
    // An item with a sub-menu opens it below the item; Escape closes it.
    const POINT view = itemCentre(window, 1);
    platform::injectMouseMove(view.x, view.y);
    platform::injectMouseButton(platform::MouseButton::Left, true, view.x, view.y);
    platform::injectKeyPress(VK_ESCAPE);
    platform::pumpMessages();
    EXPECT_EQ(g_opened, std::vector<HMENU>{viewMenu});
    EXPECT_EQ(p->m_menuTracking, 0);
    RECT outer;
    GetWindowRect(window, &outer);
    const RECT item = p->GetMenuItemBarRect(1);
    const POINT origin = p->GetPopupOrigin();
    EXPECT_EQ(origin.x, outer.left + p->m_menuRect.left + item.left);
    EXPECT_EQ(origin.y, outer.top + p->m_menuRect.top + item.bottom);
    // While the bar's popup is open the popup-menu painter may place it: the flag is up and the
    // popup's point is registered, one pixel in from the item's left; down again once it closed.
    ASSERT_EQ(g_positioning.size(), 1u);
    EXPECT_EQ(g_positioning[0], 1);
    EXPECT_EQ(g_popupPoints[0].x, origin.x + 1);
    EXPECT_EQ(g_popupPoints[0].y, origin.y);
    EXPECT_EQ(MenuState().positioning, 0);
    // A loop the bar did not start (the window's own menu) raises the flag until it ends.
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    EXPECT_EQ(MenuState().positioning, 1);
    SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
    EXPECT_EQ(MenuState().positioning, 0);
    // Leaving the bar for the client clears the hover look by the 200 ms hover timer.
    platform::injectMouseMove(outer.left + 100, outer.bottom - 20);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (p->m_hotItem != -1 && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
    EXPECT_EQ(p->m_hotItem, -1);
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kHotNone);
    // The button pressed on the sub-menu's item goes up again (in the client, where it does
    // nothing): held down, it would turn the next case's moves into drags.
    platform::injectMouseButton(platform::MouseButton::Left, false, outer.left + 100, outer.bottom - 20);
    platform::pumpMessages();
}

TEST_F(TitleMenuFixture, BothPlacesAsGolden)
{
    HWND below = frame(40, 40);
    HWND inside = frame(40, 240);
    ASSERT_EQ(Veneer_EnableTitleMenuBar(inside, TRUE), 1);
    platform::pumpMessages();
    for (HWND window : {below, inside}) {
        CSkinWndSB* p = painter(window);
        SendMessageA(window, WM_NCHITTEST, 0, 0);
        p->m_hotItem = 1;
        p->m_hotPart = CSkinWndSB::kMenuHover;
    }
    HBITMAP picture = quorvin_test::paintCase(360, 330, [&](HDC dc) {
        RECT all{0, 0, 360, 330};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        int y = 0;
        for (HWND window : {below, inside}) {
            skintest::drawRendered(window, dc, 0, y, 360, 160);
            y += 170;
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_title_menu"));
    DeleteObject(picture);
}

} // namespace
