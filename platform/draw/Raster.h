// Pixel-level drawing on a DC's target: raster operations, cosmetic (one-pixel) lines with
// their dash styles, solid spans and mask fills. Coordinates here are surface coordinates.
#pragma once

#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "DeviceContext.h"

namespace platform::draw {

// Sets `count` pixels to one value, sixteen bytes a store where the machine has them.
inline void fillPixelRun(uint32_t* row, int count, uint32_t pixel)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i value = _mm_set1_epi32(int(pixel));
    for (; x + 16 <= count; x += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 4), value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 8), value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 12), value);
    }
    for (; x + 4 <= count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), value);
#endif
    for (; x < count; ++x)
        row[x] = pixel;
}

// Copies `count` pixels with the unused top byte cleared (the runs do not overlap).
inline void copyPixelRun(uint32_t* target, const uint32_t* source, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 8 <= count; x += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_and_si128(a, mask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x + 4), _mm_and_si128(b, mask));
    }
#endif
    for (; x < count; ++x)
        target[x] = source[x] & 0x00FFFFFFu;
}

uint32_t applyRop2(int rop2, uint32_t destination, uint32_t pen);
// Ternary raster operation of BitBlt (index = bits 16..23 of the ROP code), bitwise.
uint32_t applyRop3(uint8_t index, uint32_t pattern, uint32_t source, uint32_t destination);

// Tests surface pixels against the DC's effective clip (one rectangle is the fast case).
class ClipTester {
public:
    explicit ClipTester(DeviceContext& dc);
    bool contains(int x, int y) const
    {
        if (m_simple)
            return x >= m_left && x < m_right && y >= m_top && y < m_bottom;
        return cairo_region_contains_point(m_region, x, y);
    }
    // Whether every pixel of (left, top) to (right, bottom), both ends in, lies in a
    // one-rectangle clip (false for other clips, which are tested pixel by pixel).
    bool containsBox(int left, int top, int right, int bottom) const
    {
        return m_simple && left >= m_left && right < m_right && top >= m_top && bottom < m_bottom;
    }
    // The smallest rectangle holding the clip (right and bottom out).
    void extents(int& left, int& top, int& right, int& bottom) const;

private:
    const cairo_region_t* m_region;
    bool m_simple;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

// Cosmetic (one-pixel) lines in a DC's pen: the pen, clip and surface are read once for all
// the lines drawn through one of these, as a polyline's segments are.
class CosmeticLines {
public:
    explicit CosmeticLines(DeviceContext& dc);
    // From (x0, y0) to (x1, y1) in surface coordinates, the last pixel left out as the window
    // system does; styled pens advance dc.dashPosition so a polyline's pattern runs on.
    void line(int x0, int y0, int x1, int y1);

private:
    DeviceContext& m_dc;
    Pen* m_pen;
    bool m_off;
    Bitmap* m_target;
    PixelAccess m_access;
    ClipTester m_clip;
    uint32_t m_penPixel = 0, m_gapPixel = 0;
    bool m_opaqueGaps = false, m_solid = false, m_flipped = false;
    int m_rop2 = R2_COPYPEN, m_height = 0;
    uint8_t* m_base = nullptr;
    size_t m_stride = 0;
};

// One cosmetic line through CosmeticLines.
void drawCosmeticLine(DeviceContext& dc, int x0, int y0, int x1, int y1);

// Fills (left, top, right, bottom) with one pixel value through the ROP2 mode.
void fillRectPixels(DeviceContext& dc, int left, int top, int right, int bottom, uint32_t pixel,
                    int rop2);

// Renders a shape into a mask with `build` (a path on a cairo context in surface coordinates;
// `stroke` strokes it with `strokeWidth`, else fills with `fillRule`), then sets each covered
// pixel to `source(x, y, pixel)` through the ROP2 mode.
void maskedRop(DeviceContext& dc, int left, int top, int right, int bottom,
               const std::function<void(cairo_t*)>& build, bool stroke, double strokeWidth,
               cairo_fill_rule_t fillRule, const std::function<bool(int, int, uint32_t&)>& source,
               int rop2);

} // namespace platform::draw
