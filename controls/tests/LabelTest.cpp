// The label paints its own caption over a stretched background bitmap, in its colours and font,
// and keeps the caption of its first paint until a new one is given.
#include <gtest/gtest.h>

#include "GridHost.h"

#include "LiveObjects.h"

#include "GoldenImage.h"
#include "controls/MxStatic.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

namespace {

// Holds the label under test on a real parent window. The label doesn't create its control but
// takes over a plain Static, so it starts with that control's text, style and size.
struct LabelHost : CWnd {
    LabelHost()
    {
        static const char* name = HostWindowClass("WidgetryLabelHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, 200, 60, nullptr, nullptr);
        HWND item = ::CreateWindowEx(0, "Static", "涨幅 +1.25%",
                                     WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 10, 10,
                                     160, 30, m_hWnd, HMENU(3001), nullptr, nullptr);
        label.SubclassWindow(item);
    }
    ~LabelHost() override
    {
        label.DestroyWindow();
        DestroyWindow();
    }
    HBITMAP Render()
    {
        // Forces a fresh paint and runs it before the picture is taken. Each call returns a new
        // bitmap, which the caller must delete.
        label.Invalidate(TRUE);
        platform::pumpMessages();
        return platform::renderWindow(label.m_hWnd, false);
    }
    CMxStatic label;
};

// A 4 x 2 bitmap of colour blocks: stretched, it shows as eight even blocks.
HBITMAP Blocks()
{
    const COLORREF colours[8] = {RGB(30, 60, 120), RGB(40, 80, 160), RGB(50, 100, 200),
                                 RGB(60, 120, 240), RGB(20, 20, 20), RGB(60, 60, 60),
                                 RGB(100, 100, 100), RGB(140, 140, 140)};
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 2);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The index runs along the rows: i = 5 gives column 1, row 1, the second block of the lower
    // row.
    for (int i = 0; i < 8; ++i)
        SetPixel(dc, i % 4, i / 4, colours[i]);
    // The bitmap has to leave the device context before it is returned, as it can be selected into
    // only one context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace

TEST(Label, PaintsItsCaptionOverTheStretchedBitmap)
{
    LiveObjectsCheck liveObjects;
    HBITMAP blocks = Blocks();
    {
        // The inner scope destroys the label first, so the test of the bitmap below also covers
        // the label's clean-up.
        LabelHost host;
        host.label.SetBitmapBk(blocks);
        host.label.SetFontStyle(14, "宋体", 2, 1);
        host.label.SetTextColor(RGB(255, 220, 0));
        host.label.SetCaptionBlank(1);
        HBITMAP picture = host.Render();
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, "label-stretched-bitmap"));
        DeleteObject(picture);
    }
    BITMAP info{};
    // GetObject returns the number of bytes written for a live bitmap and zero for a deleted
    // handle.
    EXPECT_EQ(GetObject(blocks, sizeof info, &info), int(sizeof info))
        << "the label never deletes the bitmap it was given";
    EXPECT_EQ(info.bmWidth, 4);
    DeleteObject(blocks);
}

TEST(Label, KeepsTheFirstCaptionUntilANewOneIsGiven)
{
    LiveObjectsCheck liveObjects;
    LabelHost host;
    host.label.SetBackColor(RGB(255, 255, 255), 1);
    // This first paint fixes the caption, so it has to come before the window text changes.
    HBITMAP first = host.Render();
    host.label.SetWindowText("跌幅 -3.10%");
    HBITMAP afterWindowText = host.Render();
    EXPECT_TRUE(SamePixels(first, afterWindowText)) << "a later window text is not shown";
    // The same string as above, so the difference in the pictures comes from the call and not from
    // the text.
    host.label.SetTextCaption("跌幅 -3.10%");
    HBITMAP afterCaption = host.Render();
    EXPECT_FALSE(SamePixels(first, afterCaption));
    for (HBITMAP b : {first, afterWindowText, afterCaption})
        DeleteObject(b);
}
