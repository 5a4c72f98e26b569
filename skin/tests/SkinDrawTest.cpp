// The painters' drawing primitives: the addressable bitmap (creation, addressing, walk, tiled and
// alpha copies) and the helpers (stretching transparent copy, nine-grid, frame ring, glyphs,
// clip regions).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinDraw.h"

namespace {

// Puts the lowest byte of the pixel in memory into the low bits of the result. It reads four
// bytes, so the bitmap must have 32 bits per pixel.
uint32_t pixel(const CHBitmap& bitmap, int x, int y)
{
    const BYTE* p = bitmap.PixelPtr(x, y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The reverse of pixel, with the same byte order and the same need for 32 bits. The value comes
// from a plain function pointer, so a lambda passed here cannot capture anything.
void fill(CHBitmap& bitmap, uint32_t (*value)(int x, int y))
{
    for (int y = 0; y < bitmap.m_height; ++y)
        for (int x = 0; x < bitmap.m_width; ++x) {
            uint32_t v = value(x, y);
            BYTE* p = bitmap.PixelPtr(x, y);
            p[0] = BYTE(v);
            p[1] = BYTE(v >> 8);
            p[2] = BYTE(v >> 16);
            p[3] = BYTE(v >> 24);
        }
}

TEST(SkinBitmapHelperTest, CreateAddressAndWalk)
{
    CHBitmap bitmap;
    struct Case {
        int width, height, bits, result;
    };
    // 16 bits, a zero width and a negative height are refused and leave no handle. The 4 x 3 x 32
    // case has to stay last, because the checks after the loop look at that bitmap.
    for (const Case& c : {Case{4, 3, 16, 0}, Case{0, 3, 32, 0}, Case{4, -1, 24, 0}, Case{5, 3, 24, 1}, Case{4, 3, 32, 1}}) {
        EXPECT_EQ(bitmap.Create(c.width, c.height, c.bits), c.result) << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_EQ(bitmap.Handle() != nullptr, c.result == 1);
        if (c.result) {
            // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits and take 16
            // bytes, the same as 4 pixels of 32 bits.
            EXPECT_EQ(bitmap.m_stride, ((c.width * c.bits + 31) / 32) * 4);
        }
    }
    EXPECT_EQ(bitmap.m_imageSize, 48);
    EXPECT_EQ(bitmap.PixelPtr(0, 0), bitmap.m_bits + 2 * 16) << "the top row is the last in memory";
    // The bottom row starts at m_bits, so the pixel at x = 1 lies 4 bytes in.
    EXPECT_EQ(bitmap.PixelPtr(1, 2), bitmap.m_bits + 4);

    std::vector<BYTE*> walked;
    // NextPixel keeps its position in the bitmap and answers null once after the last pixel. It
    // goes along the rows from the top, so with 4 pixels in a row the sixth step is at (1, 1).
    while (BYTE* p = bitmap.NextPixel())
        walked.push_back(p);
    ASSERT_EQ(walked.size(), 12u);
    EXPECT_EQ(walked[0], bitmap.PixelPtr(0, 0));
    EXPECT_EQ(walked[5], bitmap.PixelPtr(1, 1));
    EXPECT_EQ(bitmap.NextPixel(), bitmap.PixelPtr(0, 0)) << "the walk restarts after its end";
    bitmap.Reset();
    // Without a picture the walk ends at once.
    EXPECT_EQ(bitmap.NextPixel(), nullptr);
}

TEST(SkinBitmapHelperTest, TileCopyRepeatsAcrossOrDown)
{
    CHBitmap source, dest;
    ASSERT_EQ(source.Create(4, 2, 32), 1);
    // The value tells where a pixel came from: the upper row holds 1 to 4 and the lower one 11 to
    // 14.
    fill(source, [](int x, int y) { return uint32_t(10 * y + x + 1); });

    ASSERT_EQ(dest.Create(10, 2, 32), 1);
    // Equal heights, so the source repeats across: x = 9 takes column 9 % 4 = 1 and shows 12 in
    // the lower row.
    ASSERT_EQ(CHBitmap::TileCopy(dest, 0, 0, 10, 2, source, 0, 0, 4, 2), 1);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(pixel(dest, x, 1), uint32_t(10 + x % 4 + 1)) << x;

    CHBitmap tall;
    ASSERT_EQ(tall.Create(4, 5, 32), 1);
    // Equal widths, so it repeats downwards: rows 0, 2 and 4 show 3, rows 1 and 3 show 13.
    ASSERT_EQ(CHBitmap::TileCopy(tall, 0, 0, 4, 5, source, 0, 0, 4, 2), 1);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(pixel(tall, 2, y), uint32_t(10 * (y % 2) + 3)) << y;

    struct Case {
        const char* what;
        int x, y, width, height, sx, sy, sw, sh, result;
    };
    // One of the two sizes has to match. The last row is accepted: only 2 of its 4 columns fit
    // into the 10 pixels from x = 8, and the copy is cut there.
    const Case refused[] = {
        {"both sizes differ", 0, 0, 10, 1, 0, 0, 4, 2, 0},
        {"negative origin", -1, 0, 4, 2, 0, 0, 4, 2, 0},
        {"empty source", 0, 0, 4, 2, 0, 0, 0, 2, 0},
        {"outside the destination", 10, 0, 4, 2, 0, 0, 4, 2, 0},
        {"clipped to the destination", 8, 0, 4, 2, 0, 0, 2, 2, 1},
    };
    for (const Case& c : refused)
        EXPECT_EQ(CHBitmap::TileCopy(dest, c.x, c.y, c.width, c.height, source, c.sx, c.sy, c.sw, c.sh), c.result)
            << c.what;
    CHBitmap narrow;
    ASSERT_EQ(narrow.Create(4, 2, 24), 1);
    EXPECT_EQ(CHBitmap::TileCopy(dest, 0, 0, 4, 2, narrow, 0, 0, 4, 2), 0) << "24-bit pictures are refused";
}

TEST(SkinBitmapHelperTest, BlendConstantAlphaChangesOnlyDifferentPixels)
{
    CHBitmap source, dest;
    ASSERT_EQ(source.Create(2, 1, 32), 1);
    ASSERT_EQ(dest.Create(2, 1, 32), 1);
    fill(source, [](int x, int) { return x == 0 ? 0x00FFFFFFu : 0x00102030u; });
    fill(dest, [](int x, int) { return x == 0 ? 0u : 0x00102030u; });
    ASSERT_EQ(CHBitmap::BlendConstantAlpha(dest, 0, 0, 2, 1, source, 0, 0, 2, 1, 128), 1);
    EXPECT_EQ(pixel(dest, 0, 0), 0x80808080u) << "255 x 128 / 255 in each colour, alpha 128";
    // The fourth byte stays 0 as well, so an equal pixel is skipped and not blended to the same
    // colour.
    EXPECT_EQ(pixel(dest, 1, 0), 0x00102030u) << "equal colours stay";
    EXPECT_EQ(CHBitmap::BlendConstantAlpha(dest, 0, 0, 2, 1, source, 0, 0, 1, 1, 128), 0) << "sizes differ";
    // Unlike TileCopy, the blend neither repeats the source nor cuts an area that reaches past the
    // edge; it refuses both.
    EXPECT_EQ(CHBitmap::BlendConstantAlpha(dest, 1, 0, 2, 1, source, 0, 0, 2, 1, 128), 0) << "outside the picture";
}

// A 32-bit picture in a memory DC for the DC helpers.
struct Canvas {
    Canvas(int width, int height, COLORREF background)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap.Create(width, height, 32);
        previous = SelectObject(dc, bitmap.Handle());
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        // GDI does not delete a bitmap that is still selected into a DC. This body runs before the
        // bitmap member is destroyed, so the old object is back in place by then.
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) { return GetPixel(dc, x, y); }
    HDC dc;
    CHBitmap bitmap;
    HGDIOBJ previous;
};

TEST(SkinDrawHelperTest, TransparentStretchLeavesTheKeyOut)
{
    const COLORREF key = RGB(255, 0, 255);
    Canvas source(4, 4, key);
    // The right and bottom edges are exclusive, so the blue square covers pixels 1 and 2 in both
    // directions.
    RECT inner{1, 1, 3, 3};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(source.dc, &inner, blue);
    DeleteObject(blue);

    Canvas same(4, 4, RGB(0, 255, 0));
    // Starts at 7 so that the 0 checked below must have been written by the call.
    int result = 7;
    // At equal sizes the helper has to answer what TransparentBlt itself answers.
    EXPECT_EQ(CHDraw::TransparentStretchBlt(same.dc, 0, 0, 4, 4, source.dc, 0, 0, 4, 4, key, &result),
              TransparentBlt(same.dc, 0, 0, 4, 4, source.dc, 0, 0, 4, 4, key));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(same.at(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(same.at(1, 1), RGB(0, 0, 200));

    Canvas stretched(8, 8, RGB(0, 255, 0));
    EXPECT_EQ(CHDraw::TransparentStretchBlt(stretched.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, key), TRUE);
    EXPECT_EQ(stretched.at(0, 0), RGB(0, 255, 0)) << "the key stays out after stretching";
    // At twice the size the square covers pixels 2 to 5, so (4, 4) lies inside it.
    EXPECT_EQ(stretched.at(4, 4), RGB(0, 0, 200));
    EXPECT_EQ(CHDraw::TransparentStretchBlt(stretched.dc, 0, 0, 0, 8, source.dc, 0, 0, 4, 4, key), FALSE);
    EXPECT_EQ(CHDraw::TransparentStretchBlt(stretched.dc, 0, 0, 8, 8, nullptr, 0, 0, 4, 4, key), FALSE);
}

TEST(SkinDrawHelperTest, NineGridKeepsCornersAndStretchesTheMiddle)
{
    // A 9 x 9 source with 3-pixel borders: each of the nine parts its own colour.
    Canvas source(9, 9, 0);
    const COLORREF colours[9] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(50, 0, 0),
                                 RGB(60, 0, 0), RGB(70, 0, 0), RGB(80, 0, 0), RGB(90, 0, 0)};
    for (int part = 0; part < 9; ++part) {
        // Parts are numbered row by row: part 5 is column 2 of row 1, the area from (6, 3) to (9,
        // 6).
        RECT area{(part % 3) * 3, (part / 3) * 3, (part % 3) * 3 + 3, (part / 3) * 3 + 3};
        HBRUSH brush = CreateSolidBrush(colours[part]);
        FillRect(source.dc, &area, brush);
        DeleteObject(brush);
    }
    Canvas dest(30, 20, RGB(0, 0, 255));
    SkinNineGrid grid;
    grid.sourceWidth = grid.sourceHeight = 9;
    grid.keyColour = RGB(255, 0, 255);
    grid.borderLeft = grid.borderTop = grid.borderRight = grid.borderBottom = 3;
    CHDraw::DrawNineGrid(dest.dc, RECT{0, 0, 30, 20}, grid, source.bitmap.Handle());
    struct Probe {
        int x, y, part;
    };
    // One point in each part of the 30 x 20 target. The borders stay 3 pixels wide, so the middle
    // runs from x = 3 to 26 and from y = 3 to 16, and (28, 10) belongs to part 5 on the right.
    for (const Probe& p : {Probe{0, 0, 0}, Probe{15, 1, 1}, Probe{29, 2, 2}, Probe{1, 10, 3}, Probe{15, 10, 4},
                           Probe{28, 10, 5}, Probe{0, 19, 6}, Probe{15, 18, 7}, Probe{29, 19, 8}})
        EXPECT_EQ(dest.at(p.x, p.y), colours[p.part]) << p.x << "," << p.y;
    CHDraw::DrawNineGrid(dest.dc, RECT{0, 0, 0, 20}, grid, source.bitmap.Handle()); // nothing to draw
}

TEST(SkinDrawHelperTest, FrameBorderAndGlyphs)
{
    Canvas ring(10, 10, RGB(0, 0, 0));
    CHDraw::DrawFrameBorder(ring.dc, RECT{0, 0, 10, 10}, RECT{2, 2, 8, 8}, RGB(200, 0, 0));
    EXPECT_EQ(ring.at(0, 0), RGB(200, 0, 0));
    // Only the outermost pixels take the colour passed in; the rest of the ring up to the inner
    // rectangle is white.
    EXPECT_EQ(ring.at(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(ring.at(5, 5), RGB(0, 0, 0)) << "the inner rectangle is left alone";
    Canvas filled(10, 10, RGB(0, 0, 0));
    CHDraw::DrawFrameBorder(filled.dc, RECT{0, 0, 10, 10}, RECT{}, RGB(200, 0, 0));
    EXPECT_EQ(filled.at(9, 9), RGB(200, 0, 0));
    EXPECT_EQ(filled.at(5, 5), RGB(255, 255, 255)) << "an empty inner rectangle: filled white";
    // GetClipRgn copies into a region that must already exist, and 0 means that the DC has no
    // clip.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(ring.dc, clip), 0) << "the clip is removed afterwards";
    DeleteObject(clip);

    Canvas glyph(16, 16, RGB(255, 255, 255));
    // The refused glyph is tried on the same canvas, so anything it drew in black would upset the
    // comparison below.
    EXPECT_EQ(CHDraw::DrawSkinGlyph(glyph.dc, 0, 0, 16, 16, 10, 0), 0);
    EXPECT_EQ(CHDraw::DrawSkinGlyph(glyph.dc, 0, 0, 16, 16, 7, RGB(0, 0, 0)), 1);
    const char* close[8] = {".##...##", ".###.###", "..#####.", "...###..", "...###..", "..#####.", ".###.###", ".##...##"};
    // The 8 x 8 glyph is centred: (16 - 8) / 2 = 4. The dots are compared too, so no extra pixel
    // may be black.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(glyph.at(4 + column, 4 + row) == RGB(0, 0, 0), close[row][column] == '#') << row << "," << column;
}

TEST(SkinDrawHelperTest, ClipRegionsOfFramesAndChildren)
{
    InitCommonControls(); // the system window classes
    HWND frame = CreateWindowExA(0, "Static", "frame", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    HWND child = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, frame, nullptr, nullptr,
                                 nullptr);
    HWND glass = CreateWindowExA(WS_EX_TRANSPARENT, "Static", "", WS_CHILD | WS_VISIBLE, 50, 10, 20, 20, frame,
                                 nullptr, nullptr, nullptr);
    HRGN region = CHDraw::WindowRegionWithoutChildren(frame);
    RECT box;
    GetRgnBox(region, &box);
    // The box reaches one pixel past the width of 100.
    EXPECT_EQ(box.right, 101);
    EXPECT_TRUE(PtInRegion(region, 5, 5));
    EXPECT_FALSE(PtInRegion(region, 15, 15)) << "a visible child is cut out";
    EXPECT_TRUE(PtInRegion(region, 55, 15)) << "a transparent child is not";
    // The region belongs to the caller, who has to delete it.
    DeleteObject(region);

    Canvas canvas(100, 80, 0);
    EXPECT_EQ(CHDraw::ExcludeClientClip(frame, canvas.dc), 1);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(canvas.dc, clip), 1);
    // What remains is the border, and (0, 0) lies on it.
    EXPECT_TRUE(PtInRegion(clip, 0, 0));
    EXPECT_FALSE(PtInRegion(clip, 50, 40)) << "the client area is excluded";

    platform::pumpMessages();
    // Clears what showing the window had marked for update; otherwise the next call would find
    // something to clip to.
    ValidateRect(frame, nullptr);
    EXPECT_EQ(CHDraw::ClipToUpdateRegion(frame, canvas.dc, 1), 0) << "nothing to update";
    RECT dirty{0, 0, 40, 40};
    // Covers the child at (10, 10) and stops short of x = 60, so the checks below can tell the
    // update area from the child cut out of it.
    InvalidateRect(frame, &dirty, FALSE);
    EXPECT_EQ(CHDraw::ClipToUpdateRegion(frame, canvas.dc, 1), 1);
    ASSERT_EQ(GetClipRgn(canvas.dc, clip), 1);
    EXPECT_TRUE(PtInRegion(clip, 5, 5));
    EXPECT_FALSE(PtInRegion(clip, 15, 15)) << "children are left out";
    EXPECT_FALSE(PtInRegion(clip, 60, 5)) << "outside the update rectangle";
    DeleteObject(clip);
    DestroyWindow(glass);
    DestroyWindow(child);
    DestroyWindow(frame);
}

} // namespace
