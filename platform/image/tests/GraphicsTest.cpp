// The anti-aliased graphics object: fills land on whole pixels, diagonal lines are smoothed
// unless smoothing is off, gradients run between their colours, paths follow their fill
// mode, images draw with their alpha, and drawing on a DC respects the DC's origin and clip.
// Gradient fills along an axis give exactly the pixels of cairo's own gradient.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus.h"
#include "platform/headless.h"

using namespace Gdiplus;

namespace {

// Draws through the Graphics object onto bitmaps and memory DCs, then reads single pixels back and
// compares them with values worked out by hand or with cairo's output. For gradients, one table of
// cases feeds two painters: paintGradientFill goes through Graphics, while referenceGradientFill
// repeats the same steps in cairo on a surface that starts with the same background. The two
// results must agree in every pixel with no tolerance, so a change to transform, clip or polygon
// in one painter has to be made in the other. Where an inner scope surrounds the drawing, the
// Graphics object is gone before the pixels are read.
Color at(Bitmap& bitmap, int x, int y)
{
    Color colour;
    EXPECT_EQ(bitmap.GetPixel(x, y, &colour), Ok);
    return colour;
}

// The rectangle starts at (2, 3) and measures 4 x 5, so it owns columns 2 to 5 and rows 3 to 7.
// The checks take its two opposite corners and then the nearest pixels outside, at x = 6 and x =
// 1, which must still have the alpha 0 of a new bitmap.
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
    // Draws one line on a fresh canvas and returns two counts: pixels partly covered and pixels
    // fully covered. The pen is opaque, so the alpha of a pixel on the empty canvas is its
    // coverage.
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
                // A comparison adds 0 or 1. Alpha 0 falls into neither count, so background pixels
                // do not disturb the result.
                partial += alpha > 0 && alpha < 255;
                full += alpha == 255;
            }
        return std::make_pair(partial, full);
    };
    auto smooth = partialPixels(SmoothingModeAntiAlias);
    auto hard = partialPixels(SmoothingModeNone);
    // The soft pixels get only a lower bound, since their number depends on the rasteriser.
    // Without smoothing the count of soft pixels must be exactly 0, and the last check makes sure
    // that the line was drawn at all.
    EXPECT_GT(smooth.first, 10);
    EXPECT_EQ(hard.first, 0);
    EXPECT_GT(hard.second, 10);
}

// A one-pixel stroke centred on the coordinate y = 2 would reach from 1.5 to 2.5 and leave two
// half-covered rows. The test demands that row 2 takes the full colour and that rows 1 and 3 stay
// empty.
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
    // An odd width gives the gradient a middle pixel: the centre of pixel 50 lies at 50.5 / 101 =
    // 0.5, which makes about 128. Pixel centres also keep the ends off the pure colours, at about
    // 1 for x = 0 and 254 for x = 100, hence the bounds 3 and 250.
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

// A gradient fill and the way it is drawn: its brush, the polygon, the world transform
// (translation, then scale), the clip and the DC's origin.
struct GradientFillCase {
    // Printed with a failed check, since all cases run inside the same test.
    const char* what;
    // Both ends of the gradient are in the polygon's own coordinates, so the world transform moves
    // and scales them together with it.
    PointF from, to;
    Color first, second;
    std::vector<PointF> polygon;
    // The defaults mean no transform, no clip and no moved origin, so a case spells out just what
    // it needs. The table fills these fields by position; inserting one in the middle shifts the
    // values of the cases.
    REAL dx = 0, dy = 0, scale = 1;
    bool clip = false;
    int originX = 0, originY = 0;
};

// The area under a zigzag price line from x0 to x1 with its top near `top`, down to `bottom`.
std::vector<PointF> underLine(REAL x0, REAL x1, REAL top, REAL bottom)
{
    // The outline starts at the bottom left, follows the line to the right and drops to the bottom
    // again; the fill closes it. The steps are 3.5 wide, so the right edge can fall short of x1:
    // from 2 to 158 there are 44 steps and the edge is at 156.
    std::vector<PointF> points{{x0, bottom}};
    // The height below `top` stays between 1 and about 39: 18 plus or minus 17 from the sine, and
    // up to 3.9 from the sawtooth. The fractions put the edges inside pixels, which exercises
    // partial coverage.
    for (int i = 0; x0 + REAL(i) * 3.5f <= x1; ++i)
        points.emplace_back(x0 + REAL(i) * 3.5f, top + REAL(18 + 17 * std::sin(i / 3.0) + (i % 4) * 1.3));
    points.emplace_back(points.back().X, bottom);
    return points;
}

// Translating before scaling maps a point p to p * scale + offset. In the scaled case (10, 20)
// lands on (10 * 1.5 + 7, 20 * 1.5 - 4) = (22, 26). The clip is set after both, so it is in the
// same world units as the polygon.
void paintGradientFill(Graphics& graphics, const GradientFillCase& c)
{
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.TranslateTransform(c.dx, c.dy);
    graphics.ScaleTransform(c.scale, c.scale);
    if (c.clip)
        graphics.SetClip(RectF(20, 25, 90, 70));
    LinearGradientBrush brush(c.from, c.to, c.first, c.second);
    EXPECT_EQ(graphics.FillPolygon(&brush, c.polygon.data(), INT(c.polygon.size()), FillModeAlternate), Ok) << c.what;
}

// The same fill as cairo draws it with its own gradient, as the graphics object set it up.
void referenceGradientFill(cairo_surface_t* surface, const GradientFillCase& c)
{
    cairo_t* cr = cairo_create(surface);
    // The DC's origin has to be the outermost step: it counts in device pixels and must not be
    // scaled. The other steps follow the order in paintGradientFill.
    cairo_translate(cr, c.originX, c.originY);
    cairo_translate(cr, c.dx, c.dy);
    cairo_scale(cr, c.scale, c.scale);
    if (c.clip) {
        cairo_rectangle(cr, 20, 25, 90, 70);
        // cairo_clip also clears the current path, so the rectangle does not become part of the
        // polygon that follows.
        cairo_clip(cr);
    }
    cairo_move_to(cr, c.polygon[0].X, c.polygon[0].Y);
    for (size_t i = 1; i < c.polygon.size(); ++i)
        cairo_line_to(cr, c.polygon[i].X, c.polygon[i].Y);
    cairo_close_path(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(c.from.X, c.from.Y, c.to.X, c.to.Y);
    // cairo takes colour components from 0 to 1 and not multiplied by alpha, so an alpha of 90
    // becomes 90 / 255, about 0.35.
    for (auto [offset, colour] : {std::pair{0.0, c.first}, std::pair{1.0, c.second}})
        cairo_pattern_add_color_stop_rgba(gradient, offset, colour.GetR() / 255.0, colour.GetG() / 255.0,
                                          colour.GetB() / 255.0, colour.GetA() / 255.0);
    // Beyond its ends the gradient starts again instead of holding the last colour. With ends at y
    // = 40 and y = 70, the row at 75 looks like the one at 45.
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, gradient);
    // The context took its own reference in cairo_set_source, so this one can go before the fill.
    cairo_pattern_destroy(gradient);
    // Even-odd is cairo's counterpart of FillModeAlternate, which the other painter passes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The callers read the surface's memory directly, and cairo may hold drawing back until a
    // flush.
    cairo_surface_flush(surface);
}

// Bands of colour under the fills, so that what lies under a pixel shows in its blend.
void paintBands(HDC dc, int width, int height)
{
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(20, 30, 40), RGB(200, 40, 40), RGB(40, 160, 90)};
    for (int i = 0; i < 8; ++i) {
        // Multiplying before dividing leaves no gap or overlap between bands, and the last one
        // ends exactly at the width. For 160 pixels each band is 20 wide.
        RECT band{i * width / 8, 0, (i + 1) * width / 8, height};
        HBRUSH brush = CreateSolidBrush(colours[i % 4]);
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
    // The stripe crosses all bands, so the background changes down the picture as well as across
    // it. Its brush is a stock object and is not deleted.
    RECT stripe{0, height / 2, width, height / 2 + 6};
    FillRect(dc, &stripe, HBRUSH(GetStockObject(BLACK_BRUSH)));
}

const std::vector<GradientFillCase>& gradientFillCases()
{
    // Translucent ends let the background show through, so blending is compared along with the
    // gradient itself.
    const Color top(90, 30, 90, 220), bottom(90, 0, 0, 0);
    // Built on the first call and shared by both tests. Order matters: some cases deliberately
    // follow one with the same gradient or the same polygon, and the second round meets each case
    // after all the others have run.
    static const std::vector<GradientFillCase> cases = {
        {"vertical, as under a price line", {10, 20}, {10, 110}, top, bottom, underLine(10, 150, 20, 110)},
        {"the same gradient, a polygon reaching further", {10, 20}, {10, 110}, top, bottom,
         underLine(2, 158, 12, 118)},
        {"the same polygon, other colours", {10, 20}, {10, 110}, Color(200, 250, 200, 0), Color(40, 0, 90, 0),
         underLine(2, 158, 12, 118)},
        {"upwards", {0, 110}, {0, 20}, top, Color(255, 255, 255, 255), underLine(10, 150, 20, 110)},
        {"shorter than the polygon: repeated", {0, 40}, {0, 70}, Color(255, 255, 0, 0), Color(255, 0, 0, 255),
         underLine(10, 150, 10, 115)},
        {"horizontal", {15, 0}, {145, 0}, Color(255, 0, 0, 0), Color(255, 255, 255, 255), underLine(10, 150, 20, 110)},
        {"horizontal, translucent, repeated", {30, 5}, {70, 5}, Color(120, 255, 0, 0), Color(60, 0, 255, 0),
         underLine(10, 150, 20, 110)},
        {"translated and scaled", {10, 20}, {10, 90}, top, bottom, underLine(0, 100, 20, 90), 7, -4, 1.5f},
        {"clipped", {10, 20}, {10, 110}, top, bottom, underLine(10, 150, 20, 110), 0, 0, 1, true},
        {"the first gradient on a DC with its origin moved", {10, 20}, {10, 110}, top, bottom,
         underLine(0, 120, 20, 100), 0, 0, 1, false, 13, 9},
        {"diagonal: the gradient itself", {10, 20}, {150, 110}, Color(255, 255, 0, 0), Color(255, 0, 0, 255),
         underLine(10, 150, 20, 110)},
        {"all outside the picture", {10, 20}, {10, 110}, top, bottom, underLine(200, 300, 20, 110)},
    };
    return cases;
}

TEST(GraphicsTest, GradientFillsOnADcGiveCairosGradientPixels)
{
    constexpr int kW = 160, kH = 120;
    // In one run, so that fills meet the pictures the fills before them left.
    for (int round = 0; round < 2; ++round)
        for (const GradientFillCase& c : gradientFillCases()) {
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP target = CreateCompatibleBitmap(dc, kW, kH);
            // The bitmap that was selected before is kept, because the target must be out of the
            // DC before it is deleted.
            HGDIOBJ old = SelectObject(dc, target);
            paintBands(dc, kW, kH);
            cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
            auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(reference));
            // cairo gives the stride in bytes, while the pixels are indexed as 32-bit words.
            const int stride = cairo_image_surface_get_stride(reference) / 4;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const COLORREF v = GetPixel(dc, x, y);
                    // COLORREF keeps red in its lowest byte and cairo's RGB24 keeps blue there.
                    // RGB(20, 30, 40) is 0x00281E14 in the first and 0x00141E28 in the second.
                    pixels[y * stride + x] = uint32_t(GetRValue(v)) << 16 | uint32_t(GetGValue(v)) << 8 | GetBValue(v);
                }
            // cairo has to be told that its memory was written from outside before it draws on the
            // surface again.
            cairo_surface_mark_dirty(reference);
            // Moved only after the background has been copied, because GetPixel takes logical
            // coordinates. The origin returns to 0 before the comparison for the same reason.
            SetViewportOrgEx(dc, c.originX, c.originY, nullptr);
            {
                Graphics graphics(dc);
                paintGradientFill(graphics, c);
            }
            SetViewportOrgEx(dc, 0, 0, nullptr);
            referenceGradientFill(reference, c);
            int differences = 0;
            std::string first;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const uint32_t r = pixels[y * stride + x];
                    const COLORREF expected = RGB(BYTE(r >> 16), BYTE(r >> 8), BYTE(r));
                    // The counter is raised only for a pixel that differs, and its old value is 0
                    // only once, so `first` keeps the earliest difference in row order.
                    if (GetPixel(dc, x, y) != expected && differences++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y);
                }
            EXPECT_EQ(differences, 0) << c.what << " (round " << round << "), first at " << first;
            cairo_surface_destroy(reference);
            SelectObject(dc, old);
            DeleteObject(target);
            DeleteDC(dc);
        }
}

TEST(GraphicsTest, GradientFillsOnAnImageGiveCairosGradientPixels)
{
    constexpr int kW = 160, kH = 120;
    for (const GradientFillCase& c : gradientFillCases()) {
        if (c.originX || c.originY)
            continue; // an image has no origin of its own
        Bitmap canvas(kW, kH);
        // Colour and alpha vary over the canvas, with alpha falling from 255 to 96 from left to
        // right, so fills meet opaque and translucent pixels alike.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                canvas.SetPixel(x, y, Color(BYTE(x * 255 / kW), BYTE(y * 2), 90, BYTE(255 - x)));
        cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        const int stride = cairo_image_surface_get_stride(reference) / 4;
        auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(reference));
        // Copied row by row: the picture's rows are kW pixels apart, while cairo chooses its own
        // stride. Both hold premultiplied ARGB, so no conversion is needed.
        for (int y = 0; y < kH; ++y)
            std::memcpy(pixels + y * stride, canvas.picture().PremultipliedPixels() + y * kW, kW * 4);
        cairo_surface_mark_dirty(reference);
        {
            Graphics graphics(&canvas);
            paintGradientFill(graphics, c);
        }
        referenceGradientFill(reference, c);
        const uint32_t* actual = canvas.picture().PremultipliedPixels();
        int differences = 0;
        // Whole 32-bit words are compared, so a wrong alpha counts as well as a wrong colour.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                differences += actual[y * kW + x] != pixels[y * stride + x];
        EXPECT_EQ(differences, 0) << c.what;
        cairo_surface_destroy(reference);
    }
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
        // This point lies inside the outer square alone and is filled in either mode. The next one
        // lies inside both: two is even, so alternate leaves it empty, while winding sees a
        // nonzero count.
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
    // The origin comes before the clip because the clip rectangle is given in logical units. It
    // ends up covering device columns 3 and 4 of row 3.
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
    // Under Win32 rules GetPixel fails outside the clip, and the last pixel checked lies there, so
    // the clip is removed first.
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
    // Blue at alpha 128 over white keeps 127 / 255 of the background: red and green become 127,
    // and blue becomes 128 + 127 = 255.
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
    // The bitmap is flattened onto the given background: half-transparent black over white gives
    // about 127. The caller owns the handle and deletes it below.
    ASSERT_EQ(half.GetHBITMAP(Color(255, 255, 255, 255), &flat), Ok);
    Bitmap back(flat, nullptr);
    EXPECT_NEAR(at(back, 0, 0).GetR(), 127, 1);
    EXPECT_EQ(at(back, 0, 0).GetA(), 255);
    DeleteObject(flat);
    Image missing("/no/such/picture.png");
    EXPECT_NE(missing.GetLastStatus(), Ok);
    // A constructor has no return value, so failure is kept as the object's status. Drawing on
    // such an object must report an error rather than touch a surface.
    Graphics onNothing(static_cast<HDC>(nullptr));
    EXPECT_EQ(onNothing.GetLastStatus(), InvalidParameter);
    Pen pen(Color(255, 0, 0, 0));
    EXPECT_NE(onNothing.DrawLine(&pen, 0, 0, 1, 1), Ok);
}

} // namespace
