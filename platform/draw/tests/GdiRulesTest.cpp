// The window system's pixel rules the painting code relies on: exclusive right and bottom
// edges, LineTo leaving out its last pixel, XOR drawing that undoes itself, DIB memory
// layouts, blending arithmetic, key-colour blits and refused handles.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "platform/detail/drawbackend.h"
#include "platform/headless.h"
#include "platform/wingdi.h"

namespace {

// Checks the pixel results of GDI calls by drawing into small memory bitmaps and reading them back
// through GetPixel or the bitmap's own memory. Both fixtures select a fresh white bitmap into a
// memory DC before a test and undo that afterwards: the old bitmap goes back, then the new one is
// deleted, then the DC. CanvasFixture starts with logical and device pixels equal, while
// MappedCanvas changes the mapping and reads device pixels with it set aside. The other tests
// build their own DCs and bitmaps, and the handle tests check lookups, deletion and object counts
// rather than pictures.
struct CanvasFixture : ::testing::Test {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the DC held when it was created. TearDown selects it again first, since
    // DeleteObject refuses a bitmap that is still selected.
    HGDIOBJ old = nullptr;
    void SetUp() override
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 20, 20);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, 20, 20};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Reads through the DC's current mapping: with the viewport origin at (5, 5), at(0, 0) returns
    // device pixel (5, 5).
    COLORREF at(int x, int y) { return GetPixel(dc, x, y); }
};

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

TEST_F(CanvasFixture, FillRectAndRectangleLeaveOutRightAndBottom)
{
    // Covers columns 2 to 5 and rows 2 to 4, so (5, 4) is the last pixel painted, while (6, 4) and
    // (5, 5) are the first ones beyond each edge.
    RECT rect{2, 2, 6, 5};
    FillRect(dc, &rect, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(at(2, 2), black);
    EXPECT_EQ(at(5, 4), black);
    EXPECT_EQ(at(6, 4), white);
    EXPECT_EQ(at(5, 5), white);

    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    // The outline runs along columns and rows 10 and 14, and the grey brush fills 11 to 13 between
    // them.
    Rectangle(dc, 10, 10, 15, 15);
    EXPECT_EQ(at(10, 10), black);
    EXPECT_EQ(at(14, 14), black); // the outline's last pixel
    EXPECT_EQ(at(15, 15), white);
    EXPECT_EQ(at(12, 12), RGB(128, 128, 128));
}

TEST_F(CanvasFixture, LineToLeavesOutItsEndAndMovesTheCurrentPosition)
{
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 1, 1, nullptr);
    // Paints columns 1 to 4 of row 1; the end at column 5 stays white until a further line starts
    // there.
    LineTo(dc, 5, 1);
    EXPECT_EQ(at(1, 1), black);
    EXPECT_EQ(at(4, 1), black);
    EXPECT_EQ(at(5, 1), white);
    POINT position;
    // The current position is the end that was asked for, not the last painted pixel. That is what
    // lets a chain of LineTo calls join without a gap or a pixel painted twice, which matters in
    // XOR mode.
    GetCurrentPositionEx(dc, &position);
    EXPECT_EQ(position.x, 5);
    LineTo(dc, 5, 4); // continues from (5, 1): the corner is drawn once
    EXPECT_EQ(at(5, 1), black);
    EXPECT_EQ(at(5, 4), white);
}

// Lines whose ends lie billions of pixels away (coordinates of a broken input) take no longer
// than a line across the picture and draw the same pixels inside it; a dashed one too.
TEST_F(CanvasFixture, LinesFromFarOutsideDrawTheirPieceInsideAtOnce)
{
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The two ends are 4,000,000,000 apart, more than a signed 32-bit int holds, so a length
    // computed in int would overflow before any clipping took place.
    MoveToEx(dc, -2000000000, 7, nullptr);
    LineTo(dc, 2000000000, 7);
    MoveToEx(dc, 12, -2000000000, nullptr);
    LineTo(dc, 12, 2000000000);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(at(i, 7), black) << i;
        EXPECT_EQ(at(12, i), black) << i;
    }
    EXPECT_EQ(at(3, 3), white);
    HPEN dashed = CreatePen(PS_DOT, 1, black);
    HGDIOBJ previous = SelectObject(dc, dashed);
    // Both coordinates are equal at each end, so the line runs through every pixel (i, i) of the
    // canvas and the loop below samples exactly its path.
    MoveToEx(dc, -2100000000, -2100000000, nullptr);
    LineTo(dc, 2100000000, 2100000000);
    int drawn = 0;
    for (int i = 0; i < 20; ++i)
        drawn += at(i, i) == black;
    // Together the two bounds demand at least one dot and one gap inside the picture. Where the
    // pattern starts is left open, because that depends on how the part outside is skipped.
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 20);
    SelectObject(dc, previous);
    DeleteObject(dashed);
}

// One-pixel lines against a plain Bresenham walk with the last pixel left out: lines wholly
// inside a one-rectangle clip take the rasteriser's fast path, lines across the clip's edge or
// in a clip of several rectangles the tested one; a bottom-up DIB and a compatible bitmap wide
// enough for padded rows hold the same picture.
TEST(CosmeticLineTest, PolylinesAndLineToChainsPaintTheBresenhamPixels)
{
    // One kind of target bitmap and clip; the same points are drawn and compared for each.
    struct Case {
        const char* name;
        bool bottomUp;
        int clips; // 0: none, 1: one rectangle, 2: two rectangles
    };
    const Case cases[] = {{"compatible", false, 0}, {"compatible, clipped", false, 1},
                          {"compatible, two-rectangle clip", false, 2}, {"bottom-up DIB", true, 0},
                          {"bottom-up DIB, clipped", true, 1}};
    constexpr int width = 1024, height = 48;
    // Right and bottom are exclusive: clipA holds columns 100 to 699 and rows 5 to 39, clipB
    // columns 800 to 899 in every row. The gap from 700 to 799 must stay black even where a line
    // runs through both rectangles.
    const RECT clipA{100, 5, 700, 40}, clipB{800, 0, 900, 48};
    // Tells whether the case's clip admits a pixel, computed apart from the region code under
    // test. clipB counts only in the case with two rectangles.
    auto inClip = [&](const Case& c, int x, int y) {
        auto in = [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
        return c.clips == 0 || in(clipA) || (c.clips == 2 && in(clipB));
    };
    // A zig-zag of steep, shallow, flat and upright segments, some leaving the picture.
    std::vector<POINT> points;
    // A fixed seed gives the same zig-zag on every run, so a failure can be repeated. The
    // generator relies on unsigned wrap-around, and the shift by 8 drops its low bits, which
    // repeat soonest.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range));
    };
    // x grows by 1 to 30, so neighbouring points never coincide. About one point in five repeats
    // the previous y and makes a flat segment; the others take y from -10 to 57, which reaches
    // above and below the 48 rows. The 10 stands in for the previous y while the list is still
    // empty.
    for (int x = -20; x < width + 20; x += 1 + next(30))
        points.push_back({x, next(5) == 0 ? points.empty() ? 10 : points.back().y : next(height + 20) - 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 is drawn with a single Polyline and index 1 with a chain of LineTo calls. Both
        // are set up alike, so one expected picture serves for the two.
        HDC dcs[2];
        HBITMAP bitmaps[2];
        HGDIOBJ olds[2];
        for (int k = 0; k < 2; ++k) {
            dcs[k] = CreateCompatibleDC(nullptr);
            if (c.bottomUp) {
                BITMAPINFO info{};
                info.bmiHeader.biWidth = width;
                // A positive height makes the DIB bottom-up; the points and the expected picture
                // still count rows from the top.
                info.bmiHeader.biHeight = height;
                info.bmiHeader.biBitCount = 32;
                void* bits = nullptr;
                bitmaps[k] = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            } else {
                bitmaps[k] = CreateCompatibleBitmap(dcs[k], width, height);
            }
            ASSERT_TRUE(bitmaps[k]);
            olds[k] = SelectObject(dcs[k], bitmaps[k]);
            RECT all{0, 0, width, height};
            FillRect(dcs[k], &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
            if (c.clips > 0) {
                HRGN region = CreateRectRgnIndirect(&clipA);
                if (c.clips == 2) {
                    HRGN second = CreateRectRgnIndirect(&clipB);
                    // The union is written back into region, which is also one of its sources, so
                    // second can be deleted straight away.
                    CombineRgn(region, region, second, RGN_OR);
                    DeleteObject(second);
                }
                // The DC clips with its own copy of the region, so the handle is released here and
                // not kept until the drawing is done.
                SelectClipRgn(dcs[k], region);
                DeleteObject(region);
            }
            SelectObject(dcs[k], GetStockObject(WHITE_PEN));
        }
        Polyline(dcs[0], points.data(), int(points.size()));
        // LineTo starts from the current position, so the chain has to be placed on the first
        // point before the loop.
        MoveToEx(dcs[1], points[0].x, points[0].y, nullptr);
        for (size_t i = 1; i < points.size(); ++i)
            LineTo(dcs[1], points[i].x, points[i].y);
        // One flag per pixel, row by row from the top, set where the reference walk paints.
        std::vector<char> expected(size_t(width) * height, 0);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            int x = points[i].x, y = points[i].y;
            const int x1 = points[i + 1].x, y1 = points[i + 1].y;
            // dy is kept negative so that a single error term serves steep and shallow lines. From
            // (0, 0) to (3, 1) dx is 3, dy is -1 and error starts at 2; the walk marks (0, 0), (1,
            // 0) and (2, 1), then stops on (3, 1) without marking it.
            const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
            int error = dx + dy;
            // Stopping before the end point leaves it to the next segment, which starts there; at
            // the end of the chain that pixel stays unpainted.
            while (x != x1 || y != y1) {
                if (x >= 0 && x < width && y >= 0 && y < height && inClip(c, x, y))
                    expected[size_t(y) * width + size_t(x)] = 1;
                // Taken once, before error changes, so both tests below judge the same value. When
                // both hold, the step is diagonal.
                const int doubled = 2 * error;
                if (doubled >= dy) {
                    error += dy;
                    x += x < x1 ? 1 : -1;
                }
                if (doubled <= dx) {
                    error += dx;
                    y += y < y1 ? 1 : -1;
                }
            }
        }
        // Counts pixels painted but not expected as well as expected but not painted. A total per
        // picture keeps a failure to one message instead of as many as 49,152 (1024 x 48).
        int wrong[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    wrong[k] += (GetPixel(dcs[k], x, y) == RGB(255, 255, 255)) != bool(expected[size_t(y) * width + size_t(x)]);
        EXPECT_EQ(wrong[0], 0) << "Polyline";
        EXPECT_EQ(wrong[1], 0) << "LineTo";
        for (int k = 0; k < 2; ++k) {
            SelectObject(dcs[k], olds[k]);
            DeleteObject(bitmaps[k]);
            DeleteDC(dcs[k]);
        }
    }
}

// A compatible bitmap reports rows of its width in bytes, whatever its memory rows hold, and
// its bits go in and out row for row.
TEST(BitmapTest, WideBitmapBitsRoundTripRowForRow)
{
    constexpr int width = 1920, height = 3;
    std::vector<uint32_t> pixels(size_t(width) * height);
    // The multiplier is odd, so the low 24 bits differ for all 5760 pixels. A row or column read
    // from the wrong place therefore cannot match by chance. The mask leaves the top byte zero, as
    // GetPixel reports no alpha.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u) & 0x00FFFFFFu;
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    // GetObject returns the number of bytes it filled in, so a full-size result shows that info
    // was written.
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), int(sizeof info));
    // 1920 pixels of 4 bytes make 7680, with no padding reported.
    EXPECT_EQ(info.bmWidthBytes, width * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Rows 1 and 2 would show a wrong row length, which row 0 cannot; the columns take in both
    // ends and the middle.
    for (int y = 0; y < height; ++y)
        for (int x : {0, 1, width / 2, width - 1}) {
            // The pixel holds red in bits 16 to 23 and blue in the low byte, the reverse of a
            // COLORREF, so the channels are taken apart and put together again with RGB.
            const uint32_t p = pixels[size_t(y) * width + size_t(x)];
            EXPECT_EQ(GetPixel(dc, x, y), RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p))) << x << "," << y;
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(CanvasFixture, XorLinesDrawnTwiceLeaveThePictureAsItWas)
{
    // Colours the left ten columns and leaves the right ten white, so the XOR line crosses two
    // different grounds.
    RECT half{0, 0, 10, 20};
    HBRUSH brush = CreateSolidBrush(RGB(10, 100, 200));
    FillRect(dc, &half, brush);
    DeleteObject(brush);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dc, pen);
    SetROP2(dc, R2_XORPEN);
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(dc, 0, 7, nullptr);
        // The excluded end lies at column 20, just past the canvas, so the line covers the whole
        // row, and the second pass meets exactly the same pixels.
        LineTo(dc, 20, 7);
        if (pass == 0) {
            // XOR with 255 turns a channel v into 255 - v: 10, 100, 200 become 245, 155, 55, and
            // white becomes black. A second XOR brings the old values back.
            EXPECT_EQ(at(3, 7), RGB(245, 155, 55));
            EXPECT_EQ(at(15, 7), black);
        }
    }
    EXPECT_EQ(at(3, 7), RGB(10, 100, 200));
    EXPECT_EQ(at(15, 7), white);
    // Another pen is selected first so that the test's own pen is no longer in use when it is
    // deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(CanvasFixture, ViewportOriginMovesDrawingAndClipBoxIsLogical)
{
    // Logical (0, 0) now falls on device (5, 5), so the SetPixel below paints there.
    SetViewportOrgEx(dc, 5, 5, nullptr);
    SetPixel(dc, 0, 0, black);
    EXPECT_EQ(at(0, 0), black); // read through the same origin
    SetViewportOrgEx(dc, 0, 0, nullptr);
    EXPECT_EQ(at(5, 5), black);
    // Admits columns and rows 2 to 7. (9, 9) lies outside, and SetPixel reports this by returning
    // CLR_INVALID instead of a colour.
    IntersectClipRect(dc, 2, 2, 8, 8);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(SetPixel(dc, 9, 9, black), CLR_INVALID);
    // The clip is part of the state SaveDC keeps. It is removed to show that (9, 9) can then be
    // painted, and RestoreDC must bring it back.
    int saved = SaveDC(dc);
    SelectClipRgn(dc, nullptr);
    EXPECT_NE(SetPixel(dc, 9, 9, black), CLR_INVALID);
    RestoreDC(dc, saved);
    EXPECT_EQ(SetPixel(dc, 10, 10, black), CLR_INVALID); // the saved clip is back
}

TEST(DibSectionTest, BottomUpRowsAreStoredLastRowFirst)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 3; // positive: bottom-up
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap);
    ASSERT_TRUE(bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, 1, 0, RGB(1, 2, 3)); // top-left row of the picture
    auto* memory = static_cast<uint8_t*>(bits);
    // A row of four 32-bit pixels takes 16 bytes, so the third row in memory starts at byte 32. It
    // holds the top row of the picture, with pixel (1, 0) at bytes 4 to 6 of it.
    const uint8_t* lastRow = memory + 2 * 16;
    EXPECT_EQ(lastRow[4], 3); // blue, green, red
    EXPECT_EQ(lastRow[5], 2);
    EXPECT_EQ(lastRow[6], 1);
    memory[0] = 200; // first row in memory = bottom row of the picture
    EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 0, 200));
    // Asking with the larger DIBSECTION also returns the header, where the height must still be
    // the positive 3 the bitmap was made with.
    DIBSECTION section;
    EXPECT_EQ(GetObject(bitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBmih.biHeight, 3);
    EXPECT_EQ(section.dsBm.bmWidthBytes, 16);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(DibSectionTest, TwentyFourBitsKeepsTheCallersLayoutAndRefusesOtherDepths)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = -2; // top-down
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Takes in row 1 alone, so row 0 must keep the zeros of a new bitmap.
    RECT second{0, 1, 3, 2};
    HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
    FillRect(dc, &second, brush);
    auto* memory = static_cast<uint8_t*>(bits);
    // Byte stride + 0 is the blue of the row's first pixel and stride + 8 the red of its third,
    // the last byte before the padding.
    int stride = 12; // 9 bytes rounded up to 4
    EXPECT_EQ(memory[stride + 0], 7);
    EXPECT_EQ(memory[stride + 8], 9);
    EXPECT_EQ(memory[0], 0);
    // At three bytes a pixel, byte 3 is the blue of pixel (1, 0). GetPixel must see the write, so
    // the DC and the caller have to share this memory.
    memory[3] = 255; // the caller writes pixel (1, 0) directly
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(brush);

    // bits still holds the address from the deleted bitmap, so the null check below shows that a
    // refused call overwrites it.
    info.bmiHeader.biBitCount = 16;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // The depth is valid again, which leaves the zero width as the reason for the refusal.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

// Makes a top-down 32-bit DIB filled with one pixel value, so pixel (x, y) lies at index y * width
// + x. The caller deletes the bitmap. The memory handed out through bitsOut belongs to it and must
// not be used after that.
HBITMAP solidDib(int width, int height, uint32_t bgra, void** bitsOut = nullptr)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i)
        pixels[i] = bgra;
    if (bitsOut)
        *bitsOut = bits;
    return bitmap;
}

TEST(BlendTest, AlphaBlendFollowsThePremultipliedFormula)
{
    struct Case {
        uint32_t source;
        uint32_t destination;
        BYTE constant;
        // With 0 the source's alpha byte is ignored and the constant alone weighs the blend. With
        // AC_SRC_ALPHA the source colours count as already multiplied by their alpha, and the
        // result is source + destination * (255 - alpha) / 255.
        BYTE format;
        uint32_t expected;
    };
    const Case cases[] = {
        // Constant alpha 128, white over black: 255 * 128 / 255.
        {0x00FFFFFF, 0x00000000, 128, 0, 0x00808080},
        // Premultiplied half-white over black keeps its colour.
        {0x80808080, 0x00000000, 255, AC_SRC_ALPHA, 0x80808080},
        // Fully transparent source leaves the destination.
        {0x00000000, 0x00336699, 255, AC_SRC_ALPHA, 0x00336699},
        // Opaque source replaces it.
        {0xFF102030, 0x00336699, 255, AC_SRC_ALPHA, 0xFF102030},
    };
    for (const Case& c : cases) {
        void* sourceBits = nullptr;
        void* targetBits = nullptr;
        HBITMAP source = solidDib(2, 2, c.source, &sourceBits);
        HBITMAP target = solidDib(2, 2, c.destination, &targetBits);
        HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
        HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, target);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, c.format};
        EXPECT_TRUE(AlphaBlend(to, 0, 0, 2, 2, from, 0, 0, 2, 2, blend));
        // Index 3 is pixel (1, 1), the last of the 2 x 2 target, so the blend must have reached
        // the far corner.
        EXPECT_EQ(static_cast<uint32_t*>(targetBits)[3], c.expected) << std::hex << c.source;
        // A source rectangle outside the source is refused.
        EXPECT_FALSE(AlphaBlend(to, 0, 0, 2, 2, from, 1, 1, 2, 2, blend));
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        DeleteObject(source);
        DeleteObject(target);
    }
}

TEST(BlendTest, TransparentBltSkipsTheKeyColourWhenStretching)
{
    void* sourceBits = nullptr;
    // The first source pixel has the key colour and the second, set below, does not.
    HBITMAP source = solidDib(2, 1, 0x00FF00FF, &sourceBits);
    static_cast<uint32_t*>(sourceBits)[1] = 0x00123456;
    void* targetBits = nullptr;
    HBITMAP target = solidDib(4, 2, 0x00000000, &targetBits);
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, target);
    // Stretching 2 x 1 to 4 x 2 turns each source pixel into a 2 x 2 block. Columns 0 and 1 match
    // the key and keep the black target, while columns 2 and 3 take 0x123456. Index 7 is the last
    // pixel of the second row.
    EXPECT_TRUE(TransparentBlt(to, 0, 0, 4, 2, from, 0, 0, 2, 1, RGB(255, 0, 255)));
    auto* pixels = static_cast<uint32_t*>(targetBits);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(pixels[1] & 0xFFFFFF, 0u);
    EXPECT_EQ(pixels[2] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(pixels[7] & 0xFFFFFF, 0x123456u);
    // A destination of zero width is refused.
    EXPECT_FALSE(TransparentBlt(to, 0, 0, 0, 2, from, 0, 0, 2, 1, 0));
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(source);
    DeleteObject(target);
}

TEST(BlendTest, OverlappingBitBltOnOneBitmapCopiesTheOriginalPixels)
{
    void* bits = nullptr;
    HBITMAP bitmap = solidDib(5, 1, 0, &bits);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 5; ++i)
        pixels[i] = uint32_t(i + 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // 1 2 3 4 5 must become 1 1 2 3 4. Copying in place from left to right would carry the first
    // pixel along and leave 1 in all five, which the check on the last pixel catches.
    BitBlt(dc, 1, 0, 4, 1, dc, 0, 0, SRCCOPY); // scrolls right by one
    EXPECT_EQ(pixels[1], 1u);
    EXPECT_EQ(pixels[4], 4u);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(HandleTest, DeletedAndForeignHandlesAreRefused)
{
    // Later counts are compared with this snapshot, so objects that were alive before the test do
    // not matter.
    platform::LiveObjectCounts before = platform::liveObjectCounts();
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(platform::liveObjectCounts().pens, before.pens + 1);
    EXPECT_TRUE(DeleteObject(pen));
    // A second delete must fail and leave the count alone, or the total would drift below the
    // number of live objects.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(platform::liveObjectCounts().pens, before.pens);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    // A number that never came from a Create call has to be turned away as a bad handle, not
    // followed as a pointer.
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(uintptr_t(0x1234))), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))); // stock objects stay
    // The delete reported success, yet the stock pen must still answer as a pen.
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_FALSE(DeleteObject(bitmap)); // still selected
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // Back at the snapshot: the objects made here are gone, and the refused deletes took nothing
    // off the count.
    EXPECT_EQ(platform::liveObjectCounts().gdiTotal(), before.gdiTotal());
}

TEST(HandleTest, AHandleDeletedOnAnotherThreadIsRefusedAfterItWasFoundHere)
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(nullptr);
    // These lookups have to come before the deletes. Without them the checks after the join would
    // not show whether a remembered handle is tested again.
    ASSERT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH)); // found, so remembered on this thread
    ASSERT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    // join waits until both deletes are done, so the lookups that follow cannot run ahead of them.
    std::thread([&] {
        EXPECT_TRUE(DeleteObject(brush));
        EXPECT_TRUE(DeleteDC(dc));
    }).join();
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    RECT box{0, 0, 1, 1};
    // Both the DC and the brush are dead here, and the call reports this with 0.
    EXPECT_EQ(FillRect(dc, &box, brush), 0);

    // The freed slot goes to the next object; the old handle still finds nothing.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
    EXPECT_EQ(GetObjectType(brush), 0u);
    // Reading the colour back shows that the pen's handle leads to the new pen's own data and not
    // to what the deleted object left behind.
    LOGPEN read{};
    EXPECT_EQ(GetObject(pen, sizeof read, &read), int(sizeof read));
    EXPECT_EQ(read.lopnColor, RGB(4, 5, 6));
    HPEN pen2 = nullptr;
    // The lambda writes pen2 through a reference; joining at once makes the handle ready to read
    // on this thread.
    std::thread([&] { pen2 = CreatePen(PS_SOLID, 1, RGB(7, 8, 9)); }).join();
    EXPECT_EQ(GetObjectType(pen2), DWORD(OBJ_PEN)); // made elsewhere, found here
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(pen2));
    EXPECT_EQ(GetObjectType(pen), 0u);
}

// Objects looked up and deleted by a thread-local object that goes after the thread's lookup
// cache (made before the first lookup, so destroyed after it): each call still answers right
// and touches nothing the cache released (a sanitizer run sees any such access).
TEST(HandleTest, LookupsAtThreadExitAfterTheCacheWentStillAnswer)
{
    // Carries what the exiting thread saw to the checks at the end. The defaults make a destructor
    // that never ran fail the test.
    struct Report {
        DWORD typeAtExit = 0, secondTypeAtExit = 0;
        bool deleted = false;
    };
    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables.
    static Report report; // written by the thread's last destructor
    // A static keeps its values when the test is repeated in one process, so old results are
    // cleared first.
    report = Report{};
    // The brush is made with the object, on the thread's first pass over the declaration. The
    // destructor then looks it up, deletes it, and makes, looks up and deletes a second one while
    // the thread is ending.
    struct LateUser {
        HBRUSH first = CreateSolidBrush(RGB(1, 1, 1));
        ~LateUser()
        {
            report.typeAtExit = GetObjectType(first);
            report.deleted = DeleteObject(first) != 0;
            // The freed slot goes to the next object: its handle takes the same cache entry.
            HBRUSH second = CreateSolidBrush(RGB(2, 2, 2));
            report.secondTypeAtExit = GetObjectType(second);
            DeleteObject(second);
        }
    };
    std::thread([] {
        // Must stay ahead of the first lookup: thread-local objects are destroyed in the reverse
        // order of their construction, so the cache made on the next line goes first and late
        // after it.
        thread_local LateUser late;
        EXPECT_EQ(GetObjectType(late.first), DWORD(OBJ_BRUSH)); // the cache is made now
    }).join();
    // The thread has been joined, its thread-local destructors included, so report can be read
    // without a lock.
    EXPECT_EQ(report.typeAtExit, DWORD(OBJ_BRUSH));
    EXPECT_TRUE(report.deleted);
    EXPECT_EQ(report.secondTypeAtExit, DWORD(OBJ_BRUSH));
}

// Threads drawing on their own DCs with a shared brush while another makes and deletes
// objects: every thread keeps seeing its own objects and none of the deleted ones.
TEST(HandleTest, LookupsStayRightWhileOtherThreadsMakeAndDeleteObjects)
{
    HBRUSH shared = CreateSolidBrush(RGB(10, 20, 30));
    // Atomic because three painters may set it at once. It is never set back to false, so a
    // failure in any round survives to the check after the joins.
    std::atomic<bool> failed{false};
    std::vector<std::thread> painters;
    for (int t = 0; t < 3; ++t)
        painters.emplace_back([&] {
            // A DC and bitmap for each painter; of the GDI objects, the threads share only the
            // brush.
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
            HGDIOBJ old = SelectObject(dc, bitmap);
            for (int i = 0; i < 2000; ++i) {
                HPEN pen = CreatePen(PS_SOLID, 1, RGB(i & 0xFF, 0, 0));
                RECT box{0, 0, 8, 8};
                // The tests run from left to right: the fill and its pixel, the live pen, its
                // deletion, and last that the same handle has stopped answering. DeleteObject sits
                // inside the condition so that the final lookup follows it.
                if (!FillRect(dc, &box, shared) || GetPixel(dc, 3, 3) != RGB(10, 20, 30) ||
                    GetObjectType(pen) != OBJ_PEN || !DeleteObject(pen) ||
                    GetObjectType(pen) != 0)
                    failed = true;
            }
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        });
    // The painters use shared and failed by reference, so they must have ended before either is
    // read or deleted.
    for (std::thread& painter : painters)
        painter.join();
    EXPECT_FALSE(failed);
    // The brush must have survived 6000 fills, as no painter deletes it.
    EXPECT_TRUE(DeleteObject(shared));
    EXPECT_EQ(GetObjectType(shared), 0u);
}

TEST(PngTest, SavedBitmapReadsBackPixelForPixel)
{
    void* bits = nullptr;
    HBITMAP bitmap = solidDib(3, 2, 0x00102030, &bits);
    // Index 4 is pixel (1, 1) of the three-pixel rows. One odd pixel off the first row and column
    // shows up swapped or shifted rows.
    static_cast<uint32_t*>(bits)[4] = 0x00FF0000;
    std::string path = (std::filesystem::temp_directory_path() / "png_roundtrip.png").string();
    ASSERT_TRUE(platform::saveBitmapPng(bitmap, path));
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    // Steps one stride into the data to reach row 1. The stride is asked of cairo, which chooses
    // the row length of the surface it loads.
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(read) +
                                            cairo_image_surface_get_stride(read));
    // The mask leaves out the top byte, so the comparison covers colour alone.
    EXPECT_EQ(row[1] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(row[0] & 0xFFFFFF, 0x102030u);
    cairo_surface_destroy(read);
    EXPECT_FALSE(platform::saveBitmapPng(nullptr, path));
    DeleteObject(bitmap);
}

} // namespace

namespace {

TEST_F(CanvasFixture, DrawEdgeDrawsTwoRingsAndAdjusts)
{
    RECT rect{2, 2, 12, 12};
    // BF_RECT draws all four sides, BF_MIDDLE fills what the rings enclose and BF_ADJUST shrinks
    // rect to that inside.
    ASSERT_TRUE(DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(at(2, 2), GetSysColor(COLOR_BTNSHADOW));      // outer, top-left
    EXPECT_EQ(at(11, 11), GetSysColor(COLOR_BTNHIGHLIGHT)); // outer, bottom-right
    EXPECT_EQ(at(3, 3), GetSysColor(COLOR_3DDKSHADOW));     // inner, top-left
    EXPECT_EQ(at(10, 10), GetSysColor(COLOR_3DLIGHT));      // inner, bottom-right
    EXPECT_EQ(at(6, 6), GetSysColor(COLOR_BTNFACE));
    // Two rings of one pixel move each side in by 2: left from 2 to 4, bottom from 12 to 10.
    EXPECT_EQ(rect.left, 4);
    EXPECT_EQ(rect.bottom, 10);
}

} // namespace

namespace {

struct MappedCanvas : ::testing::Test {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void SetUp() override
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 200, 100);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, 200, 100};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The device pixel, read with the mapping set aside.
    COLORREF device(int x, int y)
    {
        // Saving and restoring brings back the mapping, origins and clip the test had set, so
        // device can be called in the middle of a test.
        int saved = SaveDC(dc);
        SetMapMode(dc, MM_TEXT);
        // MM_TEXT ignores extents but still applies both origins, so these are set to zero
        // separately.
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        // Lifts the clip as well, so that a pixel outside it can be read.
        SelectClipRgn(dc, nullptr);
        COLORREF colour = GetPixel(dc, x, y);
        RestoreDC(dc, saved);
        return colour;
    }
};

TEST_F(MappedCanvas, MapModesConvertPointsBothWays)
{
    // set changes the mapping of the fixture's DC; logical must then convert to expected and back
    // again.
    struct Case {
        const char* name;
        std::function<void()> set;
        POINT logical, expected;
    };
    const Case cases[] = {
        {"text with origins", [&] {
             // Device = logical - window origin + viewport origin, here 10 - 10 + 5 = 5.
             SetWindowOrgEx(dc, 10, 10, nullptr);
             SetViewportOrgEx(dc, 5, 5, nullptr);
         }, {10, 10}, {5, 5}},
        {"text ignores extents", [&] { SetWindowExtEx(dc, 10, 10, nullptr); }, {7, 3}, {7, 3}},
        {"low metric: 254 units an inch, y up", [&] { SetMapMode(dc, MM_LOMETRIC); }, {254, -508},
         {96, 192}},
        {"twips", [&] { SetMapMode(dc, MM_TWIPS); }, {1440, -720}, {96, 48}},
        {"anisotropic", [&] {
             // The axes scale apart: 30 * 200 / 100 = 60 across and 30 * 50 / 100 = 15 down.
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 100, 100, nullptr);
             SetViewportExtEx(dc, 200, 50, nullptr);
         }, {30, 30}, {60, 15}},
        {"isotropic keeps one unit as long both ways", [&] {
             // The extents ask for factors of 2 across and 0.5 down; the smaller one is used for
             // both, so 30 becomes 15 either way.
             SetMapMode(dc, MM_ISOTROPIC);
             SetWindowExtEx(dc, 100, 100, nullptr);
             SetViewportExtEx(dc, 200, 50, nullptr);
         }, {30, 30}, {15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default mapping, because the RestoreDC at the end of the round
        // undoes what set changed.
        int saved = SaveDC(dc);
        c.set();
        POINT point = c.logical;
        ASSERT_TRUE(LPtoDP(dc, &point, 1));
        EXPECT_EQ(point.x, c.expected.x);
        EXPECT_EQ(point.y, c.expected.y);
        // Takes the device point just computed. The numbers in the table divide evenly, so the way
        // back must be exact.
        ASSERT_TRUE(DPtoLP(dc, &point, 1));
        EXPECT_EQ(point.x, c.logical.x);
        EXPECT_EQ(point.y, c.logical.y);
        RestoreDC(dc, saved);
    }
    // The saved state came back: MM_TEXT with extents 1:1.
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    SIZE extent{};
    GetViewportExtEx(dc, &extent);
    EXPECT_EQ(extent.cx, 1);
    SetMapMode(dc, MM_LOMETRIC);
    GetWindowExtEx(dc, &extent);
    // 254 logical units go with 96 pixels, and the negative vertical extent is what makes y point
    // up.
    EXPECT_EQ(extent.cx, 254);
    GetViewportExtEx(dc, &extent);
    EXPECT_EQ(extent.cy, -96);
    SetMapMode(dc, MM_ANISOTROPIC);
    // An extent is a divisor in one of the two conversions, so zero cannot be accepted.
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 10, nullptr)); // no zero extent
    EXPECT_TRUE(ScaleViewportExtEx(dc, 1, 2, 1, 2, nullptr));
    GetViewportExtEx(dc, &extent);
    EXPECT_EQ(extent.cx, 48); // the low-metric extents carried over, then halved
    EXPECT_EQ(extent.cy, -48);
}

TEST_F(MappedCanvas, FillsBlitsAndClipsFollowTheMapping)
{
    // A page mapped as the print view maps it: 100 x 50 logical units onto 200 x 100 pixels.
    SetMapMode(dc, MM_ANISOTROPIC);
    // Both axes scale by 2, so the box from 10 to 20 covers device pixels 20 to 39, and the checks
    // sit on either side of its corners.
    SetWindowExtEx(dc, 100, 50, nullptr);
    SetViewportExtEx(dc, 200, 100, nullptr);
    RECT box{10, 10, 20, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &box, red);
    DeleteObject(red);
    EXPECT_EQ(device(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(device(39, 39), RGB(255, 0, 0));
    EXPECT_EQ(device(40, 40), RGB(255, 255, 255));
    EXPECT_EQ(device(19, 19), RGB(255, 255, 255));
    // A 10 x 5 source blitted at logical (50, 0) covers 20 x 10 device pixels.
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(source, 10, 5);
    HGDIOBJ oldPicture = SelectObject(source, picture);
    RECT all{0, 0, 10, 5};
    FillRect(source, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    // Marks the source's far corner, pixel (9, 4). It lands on columns 118 and 119 and rows 8 and
    // 9, so a blit that missed its last row or column would show.
    SetPixel(source, 9, 4, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(dc, 50, 0, 10, 5, source, 0, 0, SRCCOPY));
    EXPECT_EQ(device(100, 0), RGB(0, 0, 0));
    EXPECT_EQ(device(117, 7), RGB(0, 0, 0));
    EXPECT_EQ(device(118, 8), RGB(0, 0, 255)); // the last source pixel, stretched 2 x 2
    EXPECT_EQ(device(119, 9), RGB(0, 0, 255));
    EXPECT_EQ(device(120, 10), RGB(255, 255, 255));
    // Clip rectangles and the clip box are logical.
    IntersectClipRect(dc, 0, 0, 25, 25);
    RECT clip{};
    GetClipBox(dc, &clip);
    EXPECT_EQ(clip.right, 25);
    EXPECT_EQ(clip.bottom, 25);
    // Maps to device rows 60 to 79 across the full width, wholly below the clip, so the fill must
    // leave (60, 70) white.
    RECT wide{0, 30, 100, 40};
    FillRect(dc, &wide, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(device(60, 70), RGB(255, 255, 255)); // outside the clip (device 50 x 50)
    SelectObject(source, oldPicture);
    DeleteObject(picture);
    DeleteDC(source);
}

} // namespace
