// Dialog labels with our skin's "static" records: which labels the painter takes, the mouse it
// then hears, the hover look of a label with elements under real input, and the looks (alignment,
// wrapping, centred single line, icon, elements, colour records, disabled) as a golden picture.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "platform/winicon.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct StaticFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 420, 320});
        ASSERT_NE(host, nullptr);
        RegisterStaticPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND label(const char* text, DWORD style, const RECT& place, DWORD exStyle = WS_EX_NOPARENTNOTIFY)
    {
        return CreateWindowExA(exStyle, "Static", text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, host, nullptr, nullptr,
                               nullptr);
    }
    HWND skinned(const char* text, DWORD style, const RECT& place, const char* record = "static")
    {
        HWND window = label(text, style, place);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinStatic, record), 1) << text;
        return window;
    }
    static CSkinStaticSB* painter(HWND window)
    {
        return dynamic_cast<CSkinStaticSB*>(CSkinBase::FromWindow(window));
    }
    HWND host = nullptr;
};

TEST_F(StaticFixture, OnlyDialogLabelsOfTextAndIconTypesAreTaken)
{
    struct Case {
        const char* what;
        DWORD style, exStyle;
        int taken;
    } cases[] = {
        {"text label of a dialog", SS_LEFT, WS_EX_NOPARENTNOTIFY, 1},
        {"centred text", SS_CENTER, WS_EX_NOPARENTNOTIFY, 1},
        {"icon", SS_ICON, WS_EX_NOPARENTNOTIFY, 1},
        {"etched line", SS_ETCHEDHORZ, WS_EX_NOPARENTNOTIFY, 1},
        {"label made by code", SS_LEFT, 0, 0},
        {"grey rectangle", SS_GRAYRECT, WS_EX_NOPARENTNOTIFY, 0},
        {"white rectangle", SS_WHITERECT, WS_EX_NOPARENTNOTIFY, 0},
        {"black frame", SS_BLACKFRAME, WS_EX_NOPARENTNOTIFY, 0},
        {"simple", SS_SIMPLE, WS_EX_NOPARENTNOTIFY, 0},
        {"owner-drawn", SS_OWNERDRAW, WS_EX_NOPARENTNOTIFY, 0},
        {"bitmap", SS_BITMAP, WS_EX_NOPARENTNOTIFY, 0},
        {"metafile", 0x0F, WS_EX_NOPARENTNOTIFY, 0},
    };
    for (const Case& c : cases) {
        HWND window = label("x", c.style, {0, 0, 50, 20}, c.exStyle);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinStatic, "static"), c.taken) << c.what;
        EXPECT_EQ(painter(window) != nullptr, c.taken == 1) << c.what;
        if (c.taken) {
            EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & SS_NOTIFY) << c.what << ": hears the mouse";
        }
        DestroyWindow(window);
    }
}

TEST_F(StaticFixture, ALabelWithElementsShowsHoverUnderRealInput)
{
    HWND plain = skinned("普通", SS_LEFT, {10, 10, 110, 30});
    HWND badge = skinned("标记", SS_LEFT, {10, 40, 110, 60}, "staticBadge");
    ASSERT_FALSE(painter(badge)->m_items.empty());
    RECT box;
    GetWindowRect(plain, &box);
    platform::injectMouseMove(box.left + 5, box.top + 5);
    platform::pumpMessages();
    EXPECT_EQ(painter(plain)->m_hover, 0) << "no elements, no hover look";
    GetWindowRect(badge, &box);
    platform::injectMouseMove(box.left + 5, box.top + 5);
    platform::pumpMessages();
    EXPECT_EQ(painter(badge)->m_hover, 1);
    SendMessageA(badge, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(painter(badge)->m_pressed, 1);
    platform::injectMouseMove(box.right + 50, box.bottom + 50);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (painter(badge)->m_hover && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
    EXPECT_EQ(painter(badge)->m_hover, 0);
    EXPECT_EQ(painter(badge)->m_pressed, 0) << "leaving ends the press";
}

TEST_F(StaticFixture, LooksAsGolden)
{
    HICON icon = skintest::blueSquareIcon(3);

    HWND iconLabel = label("", SS_ICON, {200, 10, 232, 42});
    SendMessageA(iconLabel, STM_SETICON, WPARAM(icon), 0);
    ASSERT_EQ(Veneer_SubclassWindowEx(iconLabel, kSkinStatic, "static"), 1);
    HWND disabled = skinned("停用的标签", SS_LEFT, {10, 130, 180, 150});
    EnableWindow(disabled, FALSE);
    HWND badge = skinned("带标记的标签", SS_LEFT, {10, 160, 180, 180}, "staticBadge");
    SendMessageA(badge, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); // the hover look of its elements
    HWND windows[] = {
        skinned("左对齐", SS_LEFT, {10, 10, 180, 30}),
        skinned("居中", SS_CENTER, {10, 30, 180, 50}),
        skinned("右对齐", SS_RIGHT, {10, 50, 180, 70}),
        skinned("长标签在控件内折成两行显示", SS_LEFT, {10, 70, 110, 104}),
        skinned("单行居中不折行的长标签", SS_LEFT | SS_CENTERIMAGE, {120, 70, 200, 104}),
        skinned("警告文字", SS_LEFT, {10, 108, 180, 126}, "redstatic"),
        disabled, badge, iconLabel,
    };
    platform::pumpMessages();
    HBITMAP picture = skintest::composeControls(host, 240, 190, windows, [](HWND window, HDC face) {
        painter(window)->DrawStatic(face);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_statics"));
    DeleteObject(picture);
    DestroyWindow(iconLabel);
    DestroyIcon(icon);
}

} // namespace
