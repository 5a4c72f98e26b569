// Progress bars with our skin's "progress" record and its images: the percentage text, the
// active part's exact width in "bitBltBlt", no active part at the low value, nothing without an
// image of the direction, the border dropped, and the bars as a golden picture.
#include <gtest/gtest.h>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct ProgressFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 420, 220});
        ASSERT_NE(host, nullptr);
        RegisterProgressPainters();
        CSkinResourceManager* store = GetSkinResourceManager();
        record = store->GetProgressSkin("progress");
        ASSERT_NE(record, nullptr);
        images.channelHoriz = store->GetImage(record->channelHorizNormal.c_str());
        images.activeHoriz = store->GetImage(record->channelHorizActive.c_str());
        images.channelVert = store->GetImage(record->channelVertNormal.c_str());
        images.activeVert = store->GetImage(record->channelVertActive.c_str());
        ASSERT_NE(images.activeHoriz, nullptr);
        ASSERT_NE(images.activeVert, nullptr);
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND bar(DWORD style, int x, int y, int w, int h, int position)
    {
        HWND window = CreateWindowExA(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE | style, x, y, w,
                                      h, host, HMENU(intptr_t(19)), nullptr, nullptr);
        SendMessageA(window, PBM_SETRANGE32, 0, 100);
        SendMessageA(window, PBM_SETPOS, position, 0);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinProgress, "progress"), 1);
        return window;
    }
    HBITMAP draw(const SkinProgressRecord& how, const SkinProgressImages& with, int position)
    {
        return quorvin_test::paintCase(kWidth, kHeight, [&](HDC dc) {
            RECT all{0, 0, kWidth, kHeight};
            FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
            DrawProgressBar(dc, all, how, with, 0, 100, position, false, nullptr);
        });
    }
    static COLORREF pixel(HBITMAP picture, int x, int y)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        const COLORREF colour = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return colour;
    }
    static bool same(HBITMAP a, HBITMAP b)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixel(a, x, y) != pixel(b, x, y))
                    return false;
        return true;
    }
    static constexpr int kWidth = 200, kHeight = 20;
    HWND host = nullptr;
    SkinProgressRecord* record = nullptr;
    SkinProgressImages images;
};

TEST_F(ProgressFixture, ThePercentageOfThePositionInTheRange)
{
    EXPECT_EQ(ProgressPercentText(0, 100, 50), "50%");
    EXPECT_EQ(ProgressPercentText(0, 3, 1), "33%");
    EXPECT_EQ(ProgressPercentText(20, 40, 40), "100%");
    EXPECT_EQ(ProgressPercentText(5, 5, 5), "0%");
}

TEST_F(ProgressFixture, WholeImagesFillExactlyTheInnerWidthAtTheHighValue)
{
    SkinProgressRecord how = *record;
    how.drawStyle = "bitBltBlt";
    how.activeOffset = 3;
    how.showText = 0;
    CSkinDrawImage& active = *images.activeHoriz;
    const int iw = active.GetWidth(), ih = active.GetHeight();
    ASSERT_GT(iw, 0);
    HBITMAP tile = quorvin_test::paintCase(iw, ih, [&](HDC dc) { active.Draw(dc, 0, 0); });
    HBITMAP full = draw(how, images, 100);
    HBITMAP empty = draw(how, images, 0);
    const int row = (kHeight - ih) / 2 + ih / 2;
    for (int x = how.activeOffset; x < kWidth - how.activeOffset; ++x)
        ASSERT_EQ(pixel(full, x, row), pixel(tile, (x - how.activeOffset) % iw, ih / 2)) << x;
    // Outside the inner width the channel stays as it is at the low value.
    for (int x : {0, how.activeOffset - 1, kWidth - how.activeOffset, kWidth - 1})
        EXPECT_EQ(pixel(full, x, row), pixel(empty, x, row)) << x;
    DeleteObject(tile);
    DeleteObject(full);
    DeleteObject(empty);
}

TEST_F(ProgressFixture, TheLowValueDrawsNoActivePart)
{
    for (const char* style : {"bitBltBlt", "bitStretchBlt", "draw9grid", "transparentBlt"}) {
        SkinProgressRecord how = *record;
        how.drawStyle = style;
        how.showText = 0;
        // Another active image changes nothing when no active part is drawn.
        SkinProgressImages other = images;
        other.activeHoriz = images.channelVert;
        HBITMAP one = draw(how, images, 0), two = draw(how, other, 0);
        HBITMAP some = draw(how, images, 60), someOther = draw(how, other, 60);
        EXPECT_TRUE(same(one, two)) << style;
        EXPECT_FALSE(same(some, someOther)) << style;
        for (HBITMAP picture : {one, two, some, someOther})
            DeleteObject(picture);
    }
}

TEST_F(ProgressFixture, WithoutAnImageOfItsDirectionOnlyTheBackgroundShows)
{
    SkinProgressRecord how = *record;
    how.showText = 0;
    SkinProgressImages without = images;
    without.activeHoriz = nullptr;
    HBITMAP picture = draw(how, without, 60);
    HBITMAP white = quorvin_test::paintCase(kWidth, kHeight, [](HDC dc) {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    });
    EXPECT_TRUE(same(picture, white));
    DeleteObject(picture);
    DeleteObject(white);
}

TEST_F(ProgressFixture, BarsAsGolden)
{
    HWND windows[] = {bar(WS_BORDER, 10, 10, 200, 20, 0), bar(WS_BORDER, 10, 40, 200, 20, 50),
                      bar(0, 10, 70, 200, 20, 100), bar(PBS_VERTICAL, 230, 10, 20, 80, 60)};
    RECT client, outer;
    GetClientRect(windows[0], &client);
    GetWindowRect(windows[0], &outer);
    EXPECT_EQ(client.right, outer.right - outer.left); // no border left
    HBITMAP picture = skintest::composeControls(host, 260, 100, windows, [](HWND window, HDC face) {
        dynamic_cast<CSkinProgressCtrlSB*>(CSkinBase::FromWindow(window))->PaintInto(face);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_progress"));
    DeleteObject(picture);
}

} // namespace
