// Date-time pickers with our skin's "datetime" record: the drop button's image by hover and press
// under real mouse input, none in up-down mode, and both modes (the frame from the pictures or a
// one-pixel outline without them) as a golden picture.
#include <gtest/gtest.h>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct DateTimeFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 420, 220});
        ASSERT_NE(host, nullptr);
        RegisterDateTimePainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND picker(DWORD style, int x, int y)
    {
        HWND window = CreateWindowExA(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | style, x,
                                      y, 160, 24, host, HMENU(intptr_t(17)), nullptr, nullptr);
        SYSTEMTIME day{};
        day.wYear = 2026;
        day.wMonth = 12;
        day.wDay = 18;
        day.wHour = 10;
        day.wMinute = 30;
        SendMessageA(window, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&day));
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinDateTime, "datetime"), 1);
        return window;
    }
    static CSkinDateTimeSB* painter(HWND window)
    {
        return dynamic_cast<CSkinDateTimeSB*>(CSkinBase::FromWindow(window));
    }
    HWND host = nullptr;
};

TEST_F(DateTimeFixture, TheDropButtonFollowsHoverAndPress)
{
    HWND window = picker(0, 10, 10);
    CSkinDateTimeSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_buttonImages[0], p->m_buttonImages[1]);
    RECT box;
    GetWindowRect(window, &box);
    const RECT button = p->ButtonRect();
    const POINT on{box.left + (button.left + button.right) / 2,
                   box.top + (button.top + button.bottom) / 2};
    platform::injectMouseMove(box.left + 20, box.top + 12);
    platform::pumpMessages();
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[0]);
    platform::injectMouseMove(on.x, on.y);
    platform::pumpMessages();
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[1]) << "over the button";
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(on.x - box.left, on.y - box.top)); // the control's calendar stays shut
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[2]) << "pressed";
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(on.x - box.left, on.y - box.top));
    SendMessageA(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[0]) << "left";
    EXPECT_FALSE(p->UpDownMode());
    EXPECT_TRUE(painter(picker(DTS_UPDOWN, 10, 40))->UpDownMode());
}

TEST_F(DateTimeFixture, BothModesAsGolden)
{
    // A drop-down picker framed from the pictures, an up-down picker (no button), and a picker
    // of a record without frame pictures (a one-pixel outline).
    HWND windows[] = {picker(0, 0, 0), picker(DTS_UPDOWN, 0, 30), picker(0, 0, 60)};
    SkinDateTimeRecord plain = *GetSkinResourceManager()->GetDateTimeSkin("datetime");
    plain.frameNormalImage.clear();
    plain.frameOverImage.clear();
    painter(windows[2])->SetSkinRecord(plain, 0);
    painter(windows[2])->ApplyColourAdjust(0, 0, 0);
    HBITMAP picture = quorvin_test::paintCase(160, 84, [&](HDC dc) {
        RECT all{0, 0, 160, 84};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        int y = 0;
        for (HWND window : windows) {
            // As the screen shows it: the control's own text, then the painter's frame and button.
            skintest::drawRendered(window, dc, 0, y, 160, 24);
            y += 30;
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_datetime"));
    DeleteObject(picture);
}

} // namespace
