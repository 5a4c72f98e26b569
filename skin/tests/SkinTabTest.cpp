// Tab controls with our skin's "tabctrl" record: a click switches the selected tab that the
// painter then draws raised over the page frame, and tabs above and below the page and in
// button style as a golden picture.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "SkinHostClass.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

LRESULT CALLBACK tabHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

struct TabFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass("TabHost", tabHostProcedure, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterTabPainters();
        host = CreateWindowExA(0, "TabHost", "", WS_POPUP | WS_VISIBLE, 20, 20, 420, 300, nullptr, nullptr, nullptr,
                               nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(host);
        UnstallVeneer();
        platform::pumpMessages();
    }
    HWND tabs(DWORD style, int x, int y, int w = 260, int h = 80)
    {
        HWND window = CreateWindowExA(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, host,
                                      HMENU(intptr_t(15)), nullptr, nullptr);
        const char* names[] = {"行情", "资讯", "交易"};
        for (int i = 0; i < 3; ++i) {
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(names[i]);
            SendMessageA(window, TCM_INSERTITEM, WPARAM(i), LPARAM(&item));
        }
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinTabCtrl, "tabctrl"), 1);
        return window;
    }
    static CSkinTabCtrlSB* painter(HWND window) { return dynamic_cast<CSkinTabCtrlSB*>(CSkinBase::FromWindow(window)); }
    HWND host = nullptr;
};

TEST_F(TabFixture, AClickSwitchesTheTabAndBottomTabsAreNoted)
{
    HWND window = tabs(0, 10, 10);
    ASSERT_NE(painter(window), nullptr);
    RECT third{};
    SendMessageA(window, TCM_GETITEMRECT, 2, LPARAM(&third));
    POINT at{(third.left + third.right) / 2, (third.top + third.bottom) / 2};
    ClientToScreen(window, &at);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(SendMessageA(window, TCM_GETCURSEL, 0, 0), 2);
    UpdateWindow(window);
    EXPECT_EQ(painter(window)->m_tabsAtBottom, 0);
    HWND bottom = tabs(TCS_BOTTOM, 10, 100);
    InvalidateRect(bottom, nullptr, FALSE);
    UpdateWindow(bottom);
    EXPECT_EQ(painter(bottom)->m_tabsAtBottom, 1);
}

TEST_F(TabFixture, TopBottomAndButtonTabsAsGolden)
{
    HWND windows[] = {tabs(0, 0, 0), tabs(TCS_BOTTOM, 0, 90), tabs(TCS_BUTTONS, 0, 180, 260, 30)};
    SendMessageA(windows[0], TCM_SETCURSEL, 1, 0);
    SendMessageA(windows[2], TCM_SETCURSEL, 2, 0);
    HBITMAP picture = quorvin_test::paintCase(260, 210, [&](HDC dc) {
        RECT all{0, 0, 260, 210};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        for (HWND window : windows) {
            RECT box;
            GetWindowRect(window, &box);
            POINT at{box.left, box.top};
            ScreenToClient(host, &at);
            const int w = box.right - box.left, h = box.bottom - box.top;
            HBITMAP one = quorvin_test::paintCase(w, h, [&](HDC face) { painter(window)->DrawTabs(face); });
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, one);
            BitBlt(dc, at.x, at.y, w, h, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(one);
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_tabs"));
    DeleteObject(picture);
}

} // namespace
