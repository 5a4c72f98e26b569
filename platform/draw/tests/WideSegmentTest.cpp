// A wide segment drawn again is filled from the runs kept from cairo's first rasterisation:
// the pixels, every byte of them, equal cairo's own drawing of the same segment, for every
// direction, width and end, at another place, under a clip and across the target's edge.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "../WideSegments.h"
#include "platform/detail/drawbackend.h"
#include "platform/wingdi.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Canvas()
    {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void segment(POINT from, POINT to, int width, DWORD ends, const RECT* clip = nullptr)
    {
        LOGBRUSH brush{BS_SOLID, RGB(0xE0, 0x40, 0x20), 0};
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | ends | PS_JOIN_ROUND, DWORD(width), &brush, 0, nullptr);
        HGDIOBJ previous = SelectObject(dc, pen);
        const int saved = SaveDC(dc);
        if (clip)
            IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
        MoveToEx(dc, from.x, from.y, nullptr);
        LineTo(dc, to.x, to.y);
        RestoreDC(dc, saved);
        SelectObject(dc, previous);
        DeleteObject(pen);
    }
    // The target's words as they are in memory, the unused top byte too.
    std::vector<uint32_t> words()
    {
        cairo_t* cr = platform::detail::beginCairoOnDC(dc);
        cairo_surface_t* surface = cairo_get_target(cr);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::vector<uint32_t> out(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&out[size_t(y) * kWidth], data + size_t(y) * size_t(stride), kWidth * 4);
        platform::detail::endCairoOnDC(dc, cr);
        return out;
    }
};

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

struct Direction {
    int dx, dy;
};

// Lines of a chart: level, upright, steep and shallow both ways, long enough to leave the
// target (the last one's scratch surface is too large to keep), one pixel long and a point.
constexpr Direction kDirections[] = {{90, 0},  {0, 70},   {-60, 0},  {45, 45},  {120, 40},  {-120, 40},
                                     {37, -101}, {3, 95},  {150, 7},  {-7, -88}, {1, 0},     {0, 0},
                                     {200, 61}, {13, 5},  {-2, 1},   {1500, 950}};
constexpr int kPenWidths[] = {2, 3, 4, 7};
constexpr DWORD kEnds[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};

TEST(WideSegmentRuns, EqualCairoForEveryDirectionWidthAndEnd)
{
    const RECT clip{30, 25, 131, 96};
    for (const Direction& d : kDirections)
        for (int width : kPenWidths)
            for (DWORD ends : kEnds)
                for (const RECT* cut : {static_cast<const RECT*>(nullptr), &clip}) {
                    platform::draw::forgetWideSegmentShapes();
                    const POINT at{40 + (d.dx < 0 ? 60 : 0), 20 + (d.dy < 0 ? 80 : 0)};
                    const POINT end{at.x + d.dx, at.y + d.dy};
                    Canvas cairoDrawn, fromRuns, elsewhere;
                    cairoDrawn.segment(at, end, width, ends, cut); // first seen: cairo draws it
                    ASSERT_EQ(platform::draw::keptWideSegmentShapes(), 0u);
                    // Seen again at another place: rasterised once more and kept.
                    elsewhere.segment(POINT{at.x - 11, at.y + 7}, POINT{end.x - 11, end.y + 7}, width, ends);
                    ASSERT_EQ(platform::draw::keptWideSegmentShapes(), 1u);
                    fromRuns.segment(at, end, width, ends, cut);
                    EXPECT_EQ(differing(cairoDrawn.words(), fromRuns.words()), 0u)
                        << "vector " << d.dx << "," << d.dy << " width " << width << " ends " << ends
                        << (cut ? " clipped" : "");
                }
}

TEST(WideSegmentRuns, ManyShapesInTurnLeaveNoTraceInEachOther)
{
    // Each rasterisation must clear what it set in the scratch surface: a trace would add
    // pixels to the next shape.
    platform::draw::forgetWideSegmentShapes();
    Canvas cairoDrawn, fromRuns;
    for (int i = 0; i < 40; ++i) {
        const POINT from{10 + (i * 7) % 60, 10 + (i * 13) % 50};
        const POINT to{from.x + 30 + (i * 17) % 70, from.y + (i * 11) % 60 - 20};
        Canvas scratch;
        cairoDrawn.segment(from, to, 2 + i % 3, PS_ENDCAP_ROUND);
        scratch.segment(from, to, 2 + i % 3, PS_ENDCAP_ROUND); // second sighting: kept
        fromRuns.segment(from, to, 2 + i % 3, PS_ENDCAP_ROUND);
    }
    EXPECT_EQ(platform::draw::keptWideSegmentShapes(), 40u);
    EXPECT_EQ(differing(cairoDrawn.words(), fromRuns.words()), 0u);
}

} // namespace
