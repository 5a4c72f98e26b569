// List boxes with our skin's "listbox" record (items drawn by the list box): a press on the
// skinned bar's lower arrow scrolls the list, items keep the order they were given, and the list
// with its frame and bar as a golden picture.
#include <gtest/gtest.h>

#include <string>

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

struct ListBoxFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 420, 320});
        ASSERT_NE(host, nullptr);
        RegisterListBoxPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND list()
    {
        HWND window =
            CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTBOX, "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 10, 10, 160,
                            120, host, HMENU(intptr_t(18)), nullptr, nullptr);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinListBox, "listbox"), 1);
        const char* names[] = {"涨幅", "现价", "总手", "总金额", "委比",
                               "量比", "现手", "振幅", "换手",   "市盈率"};
        for (const char* name : names)
            SendMessageA(window, LB_ADDSTRING, 0, LPARAM(name));
        return window;
    }
    HWND host = nullptr;
};

TEST_F(ListBoxFixture, TheSkinnedLowerArrowScrollsTheListAndItemsKeepTheirOrder)
{
    HWND window = list();
    ASSERT_NE(dynamic_cast<CSkinListBoxSB*>(CSkinBase::FromWindow(window)), nullptr);
    char first[32] = {};
    SendMessageA(window, LB_GETTEXT, 0, LPARAM(first));
    EXPECT_STREQ(first, "涨幅") << "not sorted";
    SendMessageA(window, WM_NCPAINT, 1, 0);
    RECT box;
    GetWindowRect(window, &box);
    const POINT arrow{box.right - 2 - kSkinBarBreadth / 2, box.bottom - 2 - kSkinBarBreadth / 2};
    EXPECT_EQ(SendMessageA(window, LB_GETTOPINDEX, 0, 0), 0);
    platform::injectMouseButton(platform::MouseButton::Left, true, arrow.x, arrow.y);
    platform::pumpMessages();
    platform::injectMouseButton(platform::MouseButton::Left, false, arrow.x, arrow.y);
    platform::pumpMessages();
    EXPECT_EQ(SendMessageA(window, LB_GETTOPINDEX, 0, 0), 1);
}

TEST_F(ListBoxFixture, ListWithItsBarAsGolden)
{
    HWND window = list();
    SendMessageA(window, LB_SETCURSEL, 2, 0);
    UpdateWindow(window);
    HBITMAP picture = platform::renderWindow(window, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_listbox"));
    DeleteObject(picture);
}

} // namespace
