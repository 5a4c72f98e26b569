// The gradient button draws itself: its face darkens downwards through 64 brushes, the hover
// and focus frames and the grayed text of a disabled button, in every state.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "HostWindow.h"
#include "LiveObjects.h"
#include "PumpUntil.h"

#include "controls/MxButton.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

namespace {

// The second button is there to hold the focus, so the button under test can be painted without
// it. The tested button takes over an existing control instead of creating one.
struct ButtonHost : CWnd {
    explicit ButtonHost(int height = 26)
    {
        static const char* name = HostWindowClass("WidgetryButtonHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, 200, 80, nullptr, nullptr);
        other.Create("其他", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 50, 60, 70}, this, 11);
        HWND item = ::CreateWindowEx(0, "Button", "确定下单", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                     10, 10, 90, height, m_hWnd, HMENU(10), nullptr, nullptr);
        button.SubclassWindow(item);
        other.SetFocus();
    }
    ~ButtonHost() override
    {
        button.DestroyWindow();
        other.DestroyWindow();
        DestroyWindow();
    }
    // The mouse rests on the button until it is hovered.
    bool Hover()
    {
        RECT r;
        button.GetWindowRect(&r);
        platform::injectMouseMove(r.left + 20, r.top + 8);
        // The hover look need not appear at once, so messages are pumped until the frame is seen.
        // Each try renders the button anew.
        return PumpUntil([&] { return HoverFrameShown(); });
    }
    // The orange frame's left edge colour at the inner left of the face.
    bool HoverFrameShown()
    {
        HBITMAP picture = Render();
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, picture);
        // Row 13 is half the default height of 26, well away from the corners.
        const COLORREF pixel = ::GetPixel(dc, 3, 13);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(picture);
        return pixel == RGB(250, 196, 88);
    }
    HBITMAP Render()
    {
        button.Invalidate(TRUE);
        platform::pumpMessages();
        return platform::renderWindow(button.m_hWnd, false);
    }
    CMxButton button;
    CButton other;
};

} // namespace

TEST(MxButton, BrushesDarkenDownwardsAndTheLastRowsTakeTheDarkest)
{
    // The expected drops from 255 are whole-number quotients. Hovered and emphasised, red and
    // green lose index / 4 and blue index / 3: index 20 loses 5, 5 and 6, and index 63 loses 15,
    // 15 and 21.
    struct Case {
        int index;
        bool hovered, emphasised;
        COLORREF colour;
    } cases[] = {
        {0, false, false, RGB(255, 255, 255)},  {63, false, false, RGB(234, 234, 243)},
        {63, false, true, RGB(234, 234, 240)},  {63, true, false, RGB(240, 240, 243)},
        {63, true, true, RGB(240, 240, 234)},   {20, true, true, RGB(250, 250, 249)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgetry::GradientBrushColour(c.index, c.hovered, c.emphasised), c.colour)
            << c.index << " hovered " << c.hovered << " emphasised " << c.emphasised;
    // A face 20 pixels high: rows 0..20 (the bottom edge included) with 63 y / 20, never past 63.
    EXPECT_EQ(widgetry::GradientRowBrush(0, 20), 0);
    // 63 * 19 / 20 is 59.85, cut to 59. Row 24 would give 75, which is held at 63, the last of the
    // brushes.
    EXPECT_EQ(widgetry::GradientRowBrush(19, 20), 59);
    EXPECT_EQ(widgetry::GradientRowBrush(20, 20), 63);
    EXPECT_EQ(widgetry::GradientRowBrush(24, 20), 63);
}

TEST(MxButton, PaintsEachState)
{
    LiveObjectsCheck liveObjects;
    ButtonHost host;
    EXPECT_TRUE(host.button.GetStyle() & BS_OWNERDRAW) << "subclassing makes it owner-drawn";
    // Failures here don't abort, so the picture is always deleted and the later states are still
    // painted.
    auto expectLook = [&](const char* golden) {
        HBITMAP picture = host.Render();
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, golden)) << golden;
        ::DeleteObject(picture);
    };
    expectLook("mx-button-plain");
    host.button.SetFocus();
    expectLook("mx-button-focused");
    // Sets the pushed look without a click; the button keeps the focus, so this picture shows both
    // states.
    host.button.SendMessage(BM_SETSTATE, TRUE);
    expectLook("mx-button-pressed");
    host.button.SendMessage(BM_SETSTATE, FALSE);
    // Focus is moved away and the press undone first, so that the next picture shows the hover
    // frame alone.
    host.other.SetFocus();
    ASSERT_TRUE(host.Hover()) << "the mouse resting on the button shows the orange frame";
    expectLook("mx-button-hovered");
    // Screen position (5, 5) lies outside the host, which starts at (40, 40). The wait that
    // follows keeps the orange frame out of the disabled picture.
    platform::injectMouseMove(5, 5);
    ASSERT_TRUE(PumpUntil([&] { return !host.HoverFrameShown(); })) << "leaving takes it away";
    // The text colour is set before disabling, so the picture records how a disabled button treats
    // a colour of its own.
    host.button.SetForeColor(RGB(200, 0, 0));
    host.button.EnableWindow(FALSE);
    expectLook("mx-button-disabled");
}
