// Sliders with our skin's "slider" record: an arrow key moves the position one step (the
// control's step, which its parent hears), no active channel at the range minimum, the thumb's images by hover and press
// under real mouse input, and horizontal and vertical sliders as a golden picture.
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

struct SliderFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 320, 220});
        ASSERT_NE(host, nullptr);
        RegisterSliderPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND slider(DWORD style, int x, int y, int w, int h, int position)
    {
        HWND window = CreateWindowExA(0, TRACKBAR_CLASS, "", WS_CHILD | WS_VISIBLE | style, x, y, w,
                                      h, host, HMENU(intptr_t(23)), nullptr, nullptr);
        SendMessageA(window, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendMessageA(window, TBM_SETPOS, TRUE, position);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinSlider, "slider"), 1);
        return window;
    }
    static CSkinSliderCtrlSB* painter(HWND window)
    {
        return dynamic_cast<CSkinSliderCtrlSB*>(CSkinBase::FromWindow(window));
    }
    HBITMAP picture(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        return quorvin_test::paintCase(client.right, client.bottom,
                                       [&](HDC dc) { painter(window)->DrawSlider(dc); });
    }
    static bool same(HBITMAP a, HBITMAP b, int width, int height)
    {
        HDC one = CreateCompatibleDC(nullptr), two = CreateCompatibleDC(nullptr);
        HGDIOBJ oldOne = SelectObject(one, a), oldTwo = SelectObject(two, b);
        bool equal = true;
        for (int y = 0; y < height && equal; ++y)
            for (int x = 0; x < width && equal; ++x)
                equal = GetPixel(one, x, y) == GetPixel(two, x, y);
        SelectObject(one, oldOne);
        SelectObject(two, oldTwo);
        DeleteDC(one);
        DeleteDC(two);
        return equal;
    }
    HWND host = nullptr;
};

TEST_F(SliderFixture, AnArrowKeyStepsThePositionOnceThroughTheControl)
{
    HWND window = slider(0, 10, 10, 160, 30, 5);
    SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(window, TBM_GETPOS, 0, 0), 6)
        << "one step a key (the painter moving it as well took two)";
    SendMessageA(window, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(SendMessageA(window, TBM_GETPOS, 0, 0), 10);
    SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(window, TBM_GETPOS, 0, 0), 10) << "kept at the maximum";
    SendMessageA(window, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(SendMessageA(window, TBM_GETPOS, 0, 0), 0);
}

TEST_F(SliderFixture, TheRangeMinimumDrawsNoActiveChannel)
{
    HWND window = slider(0, 10, 10, 160, 30, 0);
    CSkinSliderCtrlSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_activeHoriz, nullptr);
    HBITMAP before = picture(window);
    p->m_activeHoriz = p->m_thumbHoriz[3]; // another active image changes nothing at the minimum
    HBITMAP after = picture(window);
    EXPECT_TRUE(same(before, after, 160, 30));
    SendMessageA(window, TBM_SETPOS, TRUE, 6);
    HBITMAP moved = picture(window);
    p->ApplyColourAdjust(0, 0, 0);
    HBITMAP movedOwn = picture(window);
    EXPECT_FALSE(same(moved, movedOwn, 160, 30)) << "the active image is drawn above the minimum";
    for (HBITMAP one : {before, after, moved, movedOwn})
        DeleteObject(one);
}

TEST_F(SliderFixture, TheThumbFollowsHoverAndPress)
{
    HWND window = slider(0, 10, 10, 160, 30, 5);
    CSkinSliderCtrlSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    RECT thumb, box;
    SendMessageA(window, TBM_GETTHUMBRECT, 0, LPARAM(&thumb));
    GetWindowRect(window, &box);
    const POINT on{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    platform::injectMouseMove(box.left + 2, box.top + 2);
    platform::pumpMessages();
    EXPECT_EQ(p->ThumbImage(), p->m_thumbHoriz[0]);
    platform::injectMouseMove(box.left + on.x, box.top + on.y);
    platform::pumpMessages();
    EXPECT_EQ(p->m_overThumb, 1);
    EXPECT_EQ(p->ThumbImage(), p->m_thumbHoriz[1]) << "over the thumb";
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(p->ThumbImage(), p->m_thumbHoriz[2]) << "pressed";
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(on.x, on.y));
    SendMessageA(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(p->ThumbImage(), p->m_thumbHoriz[0]) << "left";
}

TEST_F(SliderFixture, HorizontalAndVerticalAsGolden)
{
    HWND windows[] = {slider(0, 10, 10, 160, 30, 0), slider(0, 10, 45, 160, 30, 4),
                      slider(0, 10, 80, 160, 30, 10), slider(TBS_VERT, 190, 10, 30, 100, 3)};
    HBITMAP picture = skintest::composeControls(
        host, 240, 120, windows, [](HWND window, HDC face) { painter(window)->DrawSlider(face); });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_sliders"));
    DeleteObject(picture);
}

} // namespace
