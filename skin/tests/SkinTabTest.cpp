// Tab controls with our skin's "tabctrl" record: a click switches the selected tab that the
// painter then draws raised over the page frame, tabs above and below the page and in button
// style as a golden picture, and vertical tabs left and right of the page with turned texts.
#include <gtest/gtest.h>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct TabFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 440, 320});
        ASSERT_NE(host, nullptr);
        RegisterTabPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND tabs(DWORD style, int x, int y, int w = 260, int h = 80)
    {
        HWND window = CreateWindowExA(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | style, x, y, w,
                                      h, host, HMENU(intptr_t(15)), nullptr, nullptr);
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
    static CSkinTabCtrlSB* painter(HWND window)
    {
        return dynamic_cast<CSkinTabCtrlSB*>(CSkinBase::FromWindow(window));
    }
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
    HBITMAP picture = skintest::composeControls(
        host, 260, 210, windows, [&](HWND window, HDC face) { painter(window)->DrawTabs(face); });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_tabs"));
    DeleteObject(picture);
}

TEST_F(TabFixture, VerticalTabsStandBesideThePageAndSwitchByClickAndKeys)
{
    HWND left = tabs(TCS_VERTICAL, 0, 0, 120, 200);
    HWND right = tabs(TCS_VERTICAL | TCS_RIGHT, 130, 0, 120, 200);
    for (HWND window : {left, right}) {
        RECT client, page, first, second;
        GetClientRect(window, &client);
        page = client;
        SendMessageA(window, TCM_ADJUSTRECT, FALSE, LPARAM(&page));
        SendMessageA(window, TCM_GETITEMRECT, 0, LPARAM(&first));
        SendMessageA(window, TCM_GETITEMRECT, 1, LPARAM(&second));
        EXPECT_EQ(second.top, first.bottom) << "one below the other";
        EXPECT_GT(first.bottom - first.top, first.right - first.left) << "a tab is as long as its text";
        if (window == left)
            EXPECT_LE(first.right, page.left) << "left of the page";
        else
            EXPECT_GE(first.left, page.right) << "right of the page";
        POINT at{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
        ClientToScreen(window, &at);
        platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
        platform::pumpMessages();
        EXPECT_EQ(SendMessageA(window, TCM_GETCURSEL, 0, 0), 1);
        SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(SendMessageA(window, TCM_GETCURSEL, 0, 0), 2) << "down steps to the next tab";
        SendMessageA(window, WM_KEYDOWN, VK_UP, 0);
        SendMessageA(window, WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ(SendMessageA(window, TCM_GETCURSEL, 0, 0), 0);
    }
}

TEST_F(TabFixture, VerticalTabsAsGolden)
{
    HWND windows[] = {tabs(TCS_VERTICAL, 0, 0, 120, 200), tabs(TCS_VERTICAL | TCS_RIGHT, 130, 0, 120, 200)};
    SendMessageA(windows[0], TCM_SETCURSEL, 1, 0);
    SendMessageA(windows[1], TCM_SETCURSEL, 2, 0);
    HBITMAP picture = skintest::composeControls(
        host, 250, 200, windows, [&](HWND window, HDC face) { painter(window)->DrawTabs(face); });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_tabs_vertical"));
    DeleteObject(picture);
}

TEST_F(TabFixture, ATabTextLongerThanTheFirstBufferIsDrawnWhole)
{
    // 1100 narrow letters: drawn whole they reach past where their first 1023 end.
    HWND window = tabs(0, 0, 0);
    const std::string whole(1100, 'l');
    auto drawn = [&](const std::string& text) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text.c_str());
        SendMessageA(window, TCM_SETITEM, 0, LPARAM(&item));
        return quorvin_test::paintCase(12000, 24, [&](HDC face) {
            painter(window)->DrawTabItem(face, 0, RECT{0, 0, 12000, 24}, nullptr,
                                         CSkinTabCtrlSB::kImageLeft, CSkinTabCtrlSB::kTextAcross);
        });
    };
    HBITMAP long_ = drawn(whole), cut = drawn(whole.substr(0, 1023));
    EXPECT_FALSE(quorvin_test::samePixels(long_, cut));
    DeleteObject(long_);
    DeleteObject(cut);
}

} // namespace
