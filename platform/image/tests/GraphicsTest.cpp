// The anti-aliased graphics object: fills land on whole pixels, diagonal lines are smoothed
// unless smoothing is off, gradients run between their colours, paths follow their fill
// mode, images draw with their alpha, and drawing on a DC respects the DC's origin and clip.
#include <gtest/gtest.h>

#include "platform/gdiplus.h"
#include "platform/headless.h"

using namespace Gdiplus;

namespace {

Color at(Bitmap& bitmap, int x, int y)
{
    Color colour;
    EXPECT_EQ(bitmap.GetPixel(x, y, &colour), Ok);
    return colour;
}

TEST(GraphicsTest, FillRectangleCoversWholePixels)
{
    Bitmap canvas(10, 10);
    {
        Graphics graphics(&canvas);
        SolidBrush red(Color(255, 255, 0, 0));
        EXPECT_EQ(graphics.FillRectangle(&red, 2, 3, 4, 5), Ok);
    }
    EXPECT_EQ(at(canvas, 2, 3).GetValue(), 0xFFFF0000u);
    EXPECT_EQ(at(canvas, 5, 7).GetValue(), 0xFFFF0000u);
    EXPECT_EQ(at(canvas, 6, 7).GetA(), 0);
    EXPECT_EQ(at(canvas, 1, 3).GetA(), 0);
}

TEST(GraphicsTest, DiagonalLinesAreSmoothedUnlessSmoothingIsOff)
{
    auto partialPixels = [](SmoothingMode mode) {
        Bitmap canvas(20, 20);
        {
            Graphics graphics(&canvas);
            graphics.SetSmoothingMode(mode);
            Pen pen(Color(255, 0, 0, 0), 1.0f);
            graphics.DrawLine(&pen, 1, 2, 18, 13);
        }
        int partial = 0, full = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                BYTE alpha = at(canvas, x, y).GetA();
                partial += alpha > 0 && alpha < 255;
                full += alpha == 255;
            }
        return std::make_pair(partial, full);
    };
    auto smooth = partialPixels(SmoothingModeAntiAlias);
    auto hard = partialPixels(SmoothingModeNone);
    EXPECT_GT(smooth.first, 10);
    EXPECT_EQ(hard.first, 0);
    EXPECT_GT(hard.second, 10);
}

TEST(GraphicsTest, HorizontalLineOfWidthOneIsOnePixelRow)
{
    Bitmap canvas(10, 5);
    {
        Graphics graphics(&canvas);
        Pen pen(Color(255, 0, 0, 255));
        graphics.DrawLine(&pen, 0, 2, 10, 2);
    }
    EXPECT_EQ(at(canvas, 4, 2).GetValue(), 0xFF0000FFu);
    EXPECT_EQ(at(canvas, 4, 1).GetA(), 0);
    EXPECT_EQ(at(canvas, 4, 3).GetA(), 0);
}

TEST(GraphicsTest, LinearGradientRunsBetweenItsColours)
{
    Bitmap canvas(101, 4);
    {
        Graphics graphics(&canvas);
        LinearGradientBrush brush(RectF(0, 0, 101, 4), Color(255, 0, 0, 0),
                                  Color(255, 255, 255, 255), LinearGradientModeHorizontal);
        graphics.FillRectangle(&brush, 0, 0, 101, 4);
    }
    EXPECT_LE(at(canvas, 0, 1).GetR(), 3);
    EXPECT_NEAR(at(canvas, 50, 1).GetR(), 128, 4);
    EXPECT_GE(at(canvas, 100, 1).GetR(), 250);
}

TEST(GraphicsTest, PathsFollowTheirFillMode)
{
    for (FillMode mode : {FillModeAlternate, FillModeWinding}) {
        Bitmap canvas(20, 20);
        {
            Graphics graphics(&canvas);
            graphics.SetSmoothingMode(SmoothingModeNone);
            GraphicsPath path(mode);
            path.AddRectangle(RectF(0, 0, 20, 20));
            path.AddRectangle(RectF(5, 5, 10, 10));
            SolidBrush green(Color(255, 0, 200, 0));
            graphics.FillPath(&green, &path);
        }
        EXPECT_EQ(at(canvas, 2, 2).GetA(), 255);
        // Both squares wind the same way: the hole shows only in alternate mode.
        EXPECT_EQ(at(canvas, 10, 10).GetA(), mode == FillModeAlternate ? 0 : 255);
    }
}

TEST(GraphicsTest, ImagesDrawWithTheirAlphaOntoADcAtItsOrigin)
{
    Bitmap sprite(2, 2);
    sprite.SetPixel(0, 0, Color(255, 255, 0, 0));
    sprite.SetPixel(1, 0, Color(128, 0, 0, 255));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, 10, 10);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 10, 10};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetViewportOrgEx(dc, 3, 3, nullptr);
    IntersectClipRect(dc, 0, 0, 2, 1);
    {
        Graphics graphics(dc);
        EXPECT_EQ(graphics.GetLastStatus(), Ok);
        graphics.DrawImage(&sprite, 0, 0);
        SolidBrush black(Color(255, 0, 0, 0));
        graphics.FillRectangle(&black, 0, 1, 2, 1); // outside the DC clip: not drawn
    }
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 3), RGB(127, 127, 255));
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST(GraphicsTest, BitmapsConvertToAndFromGdiBitmaps)
{
    Bitmap half(1, 1);
    half.SetPixel(0, 0, Color(128, 0, 0, 0));
    HBITMAP flat = nullptr;
    ASSERT_EQ(half.GetHBITMAP(Color(255, 255, 255, 255), &flat), Ok);
    Bitmap back(flat, nullptr);
    EXPECT_NEAR(at(back, 0, 0).GetR(), 127, 1);
    EXPECT_EQ(at(back, 0, 0).GetA(), 255);
    DeleteObject(flat);
    Image missing("/no/such/picture.png");
    EXPECT_NE(missing.GetLastStatus(), Ok);
    Graphics onNothing(static_cast<HDC>(nullptr));
    EXPECT_EQ(onNothing.GetLastStatus(), InvalidParameter);
    Pen pen(Color(255, 0, 0, 0));
    EXPECT_NE(onNothing.DrawLine(&pen, 0, 0, 1, 1), Ok);
}

} // namespace
