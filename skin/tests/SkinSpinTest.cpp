// Spin buttons with our skin's "spinbutton" record: the hot arrow's over and down images under
// real mouse input, the normal image where the hot arrow has no over image, the disabled images,
// and vertical and horizontal spins as a golden picture.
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

constexpr int kTop = 8, kBottom = 12; // the first images of the top and bottom arrows

struct SpinFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 320, 220});
        ASSERT_NE(host, nullptr);
        RegisterSpinPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND spin(DWORD style, int x, int y, int w, int h)
    {
        HWND window = CreateWindowExA(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | style, x, y, w,
                                      h, host, HMENU(intptr_t(21)), nullptr, nullptr);
        SendMessageA(window, UDM_SETRANGE32, 0, 10);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinSpinButton, "spinbutton"), 1);
        return window;
    }
    static CSkinSpinButtonSB* painter(HWND window)
    {
        return dynamic_cast<CSkinSpinButtonSB*>(CSkinBase::FromWindow(window));
    }
    HWND host = nullptr;
};

TEST_F(SpinFixture, TheHotArrowShowsItsOverAndDownImages)
{
    HWND window = spin(0, 10, 10, 16, 40);
    CSkinSpinButtonSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_images[kTop + 1], p->m_images[kTop]);
    RECT box;
    GetWindowRect(window, &box);
    const POINT top{8, 5}, bottom{8, 34};
    platform::injectMouseMove(box.left + top.x, box.top + top.y);
    platform::pumpMessages();
    EXPECT_EQ(p->m_hotArrow, 0);
    EXPECT_EQ(p->ArrowImage(0, top), p->m_images[kTop + 1]) << "over the top arrow";
    EXPECT_EQ(p->ArrowImage(1, top), p->m_images[kBottom]);
    platform::injectMouseMove(box.left + bottom.x, box.top + bottom.y);
    platform::pumpMessages();
    EXPECT_EQ(p->m_hotArrow, 1) << "the hot arrow follows the cursor";
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bottom.x, bottom.y));
    EXPECT_EQ(p->ArrowImage(1, bottom), p->m_images[kBottom + 2]) << "pressed";
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(bottom.x, bottom.y));
    EXPECT_EQ(p->ArrowImage(1, bottom), p->m_images[kBottom + 1]);
    SendMessageA(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(p->m_hotArrow, -1);
    EXPECT_EQ(p->m_hover, 0);
}

TEST_F(SpinFixture, WithoutAnOverImageTheHotArrowKeepsItsNormalImage)
{
    HWND window = spin(0, 10, 10, 16, 40);
    CSkinSpinButtonSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    p->m_images[kTop + 1] = nullptr;
    EXPECT_EQ(p->ArrowImage(0, POINT{8, 5}), p->m_images[kTop]);
    EnableWindow(window, FALSE);
    EXPECT_EQ(p->ArrowImage(1, POINT{8, 34}), p->m_images[kBottom + 3]) << "disabled";
}

TEST_F(SpinFixture, VerticalAndHorizontalAsGolden)
{
    HWND windows[] = {spin(0, 10, 10, 16, 40), spin(0, 40, 10, 16, 40),
                      spin(UDS_HORZ, 70, 10, 40, 16)};
    const POINT cursor[] = {{-1, -1}, {8, 34}, {30, 8}};
    int index = 0;
    HBITMAP picture = skintest::composeControls(host, 120, 60, windows, [&](HWND window, HDC face) {
        painter(window)->PaintInto(face, cursor[index++]);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_spins"));
    DeleteObject(picture);
}

} // namespace
