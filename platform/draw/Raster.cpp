// Raster operations and the one-pixel line rasteriser: Bresenham with the last point left
// out, so polylines join without doubled pixels and XOR lines can be drawn and erased.
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::draw {

// Combines destination d and pen p bit by bit, all three colour channels at once. R2_COPYPEN has
// no case of its own and takes the default, as an unknown mode does.
uint32_t applyRop2(int rop2, uint32_t d, uint32_t p)
{
    uint32_t result;
    switch (rop2) {
    case R2_BLACK:
        result = 0;
        break;
    case R2_NOTMERGEPEN:
        result = ~(d | p);
        break;
    case R2_MASKNOTPEN:
        result = d & ~p;
        break;
    case R2_NOTCOPYPEN:
        result = ~p;
        break;
    case R2_MASKPENNOT:
        result = p & ~d;
        break;
    case R2_NOT:
        result = ~d;
        break;
    case R2_XORPEN:
        result = d ^ p;
        break;
    case R2_NOTMASKPEN:
        result = ~(d & p);
        break;
    case R2_MASKPEN:
        result = d & p;
        break;
    case R2_NOTXORPEN:
        result = ~(d ^ p);
        break;
    case R2_NOP:
        result = d;
        break;
    case R2_MERGENOTPEN:
        result = d | ~p;
        break;
    case R2_MERGEPENNOT:
        result = p | ~d;
        break;
    case R2_MERGEPEN:
        result = d | p;
        break;
    case R2_WHITE:
        result = 0xFFFFFFFFu;
        break;
    default:
        result = p;
        break;
    }
    // The inverting modes also set the unused top byte, so it is cleared: R2_NOT on 0x00FF0000
    // gives 0xFF00FFFF, stored as 0x0000FFFF.
    return result & 0x00FFFFFFu;
}

// The index is a truth table: bit number 4*P + 2*S + D holds the result for that mix of pattern,
// source and destination bits. The switch answers common indexes directly and the loop works out
// the rest.
uint32_t applyRop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d)
{
    switch (index) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return 0x00FFFFFFu;
    case 0x66:
        return (s ^ d) & 0x00FFFFFFu;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    default:
        break;
    }
    uint32_t result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (!((index >> bit) & 1))
            continue;
        // One term per set bit of the index, matching just the pixel bits with that P, S, D mix.
        // Index 0x5A has bits 1, 3, 4 and 6 set, where exactly one of P and D is 1, so the terms
        // add up to P ^ D.
        uint32_t term = (bit & 4 ? p : ~p) & (bit & 2 ? s : ~s) & (bit & 1 ? d : ~d);
        result |= term;
    }
    return result & 0x00FFFFFFu;
}

// The region is borrowed from the DC and is not freed here, so a tester must not outlive it. An
// empty clip counts as simple and keeps all four bounds at 0, which makes contains and containsBox
// false for any pixel.
ClipTester::ClipTester(DeviceContext& dc) : m_region(dc.effectiveClip())
{
    m_simple = cairo_region_num_rectangles(m_region) <= 1;
    if (m_simple && cairo_region_num_rectangles(m_region) == 1) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(m_region, 0, &r);
        m_left = r.x;
        m_top = r.y;
        m_right = r.x + r.width;
        m_bottom = r.y + r.height;
    }
}

namespace {

// Run lengths in pixels, alternately drawn and gap, starting with drawn; length is their sum. Null
// runs mean a solid line, and dashOn must not be called then because it divides by length.
struct DashPattern {
    const int* runs;
    int count;
    int length;
};

DashPattern dashPatternOf(int style)
{
    static const int dash[] = {18, 6};
    static const int dot[] = {3, 3};
    static const int dashDot[] = {9, 6, 3, 6};
    static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return {dash, 2, 24};
    case PS_DOT:
        return {dot, 2, 6};
    case PS_DASHDOT:
        return {dashDot, 4, 24};
    case PS_DASHDOTDOT:
        return {dashDotDot, 6, 24};
    default:
        return {nullptr, 0, 0};
    }
}

// Finds the run that holds the position within one repeat; runs with an even index are drawn. For
// PS_DASHDOT at position 40, 40 % 24 = 16, less 9 and 6 leaves 1, which falls in the third run (3
// pixels, index 2), so the pixel is on.
bool dashOn(const DashPattern& pattern, int position)
{
    int offset = position % pattern.length;
    for (int i = 0; i < pattern.count; ++i) {
        if (offset < pattern.runs[i])
            return (i & 1) == 0;
        offset -= pattern.runs[i];
    }
    return true;
}

} // namespace

// Members are initialised in the order the class declares them: m_off must be known before
// m_target, and m_target before m_access. With no pen, a PS_NULL pen or an empty clip the target
// is not even asked for.
CosmeticLines::CosmeticLines(DeviceContext& dc)
    : m_dc(dc), m_pen(dc.state.pen.get()), m_off(!m_pen || m_pen->style == PS_NULL || dc.clipIsEmpty()),
      m_target(m_off ? nullptr : dc.target()), m_access(m_target), m_clip(dc)
{
    if (m_off || !m_target) {
        m_off = true;
        return;
    }
    m_penPixel = pixelOf(dc.penColour());
    m_gapPixel = pixelOf(dc.state.backgroundColour);
    m_opaqueGaps = dc.state.backgroundMode == OPAQUE;
    m_rop2 = dc.state.rop2;
    // Styles without a dash table, PS_INSIDEFRAME among them, are drawn solid.
    m_solid = dashPatternOf(m_pen->style).runs == nullptr;
    // The surface's memory and stride are read once, not for every pixel of the line.
    m_base = m_target->data();
    m_stride = size_t(m_target->stride());
    m_flipped = m_target->flipped;
    m_height = m_target->height;
}

void ClipTester::extents(int& left, int& top, int& right, int& bottom) const
{
    if (m_simple) {
        left = m_left, top = m_top, right = m_right, bottom = m_bottom;
        return;
    }
    cairo_rectangle_int_t box;
    cairo_region_get_extents(m_region, &box);
    left = box.x, top = box.y, right = box.x + box.width, bottom = box.y + box.height;
}

// Walks the line with Bresenham's integer error term. There are three paths: a very long line is
// cut and passed back to this method, a solid unclipped copy line stores pixels directly, and the
// rest are tested pixel by pixel.
void CosmeticLines::line(int x0, int y0, int x1, int y1)
{
    if (m_off)
        return;
    // A line far longer than any surface (coordinates of a broken input): walked pixel by
    // pixel it took seconds. Only its piece near the clip is walked, cut out along the line
    // with a margin; the pattern's phase moves on by the whole line.
    constexpr int64_t kLongestWalked = int64_t(1) << 22;
    // Widened to 64 bits before subtracting, since the difference of two int coordinates can
    // overflow an int.
    const int64_t wideX = std::llabs(int64_t(x1) - x0), wideY = std::llabs(int64_t(y1) - y0);
    if (std::max(wideX, wideY) > kLongestWalked) {
        int left = 0, top = 0, right = 0, bottom = 0;
        m_clip.extents(left, top, right, bottom);
        // The margin keeps the cut ends outside the clip, so the last pixel that the inner call
        // leaves out is not a visible one. For a level line from x = -10000000 to 10000000 and a
        // clip of 0 to 100, from is 0.4999999 and to is 0.5000051, so x runs from -2 to 102.
        const double fx = double(x1) - x0, fy = double(y1) - y0, margin = 2;
        double from = 0, to = 1;
        // Liang-Barsky: the part of the line with p * u <= q on every side.
        auto keep = [&](double p, double q) {
            // The line runs parallel to this side: it is either wholly within it or wholly
            // outside, and dividing by p is not possible.
            if (p == 0)
                return q >= 0;
            const double u = q / p;
            if (p < 0)
                from = std::max(from, u);
            else
                to = std::min(to, u);
            return from <= to;
        };
        // Kept because the inner call advances dashPosition by the short piece; the value set
        // after it replaces that with the whole line's length, also when the line misses the clip.
        const int phase = m_dc.dashPosition;
        if (keep(-fx, x0 - (left - margin)) && keep(fx, right + margin - x0) && keep(-fy, y0 - (top - margin)) &&
            keep(fy, bottom + margin - y0))
            line(int(std::lround(x0 + from * fx)), int(std::lround(y0 + from * fy)), int(std::lround(x0 + to * fx)),
                 int(std::lround(y0 + to * fy)));
        m_dc.dashPosition = int((int64_t(phase) + std::max(wideX, wideY)) % (int64_t(1) << 30));
        return;
    }
    // dy is held as a negative number, so both steps below only add to the error. From (0,0) to
    // (4,2), dx = 4, dy = -2 and error = 2, and the walk sets (0,0), (1,1), (2,1) and (3,2),
    // leaving out (4,2).
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    auto pixelAt = [&](int x, int y) {
        return reinterpret_cast<uint32_t*>(m_base + size_t(m_flipped ? m_height - 1 - y : y) * m_stride) + x;
    };
    if (m_solid && m_rop2 == R2_COPYPEN && m_clip.containsBox(std::min(x0, x1), std::min(y0, y1),
                                                              std::max(x0, x1), std::max(y0, y1))) {
        // A solid line wholly inside a one-rectangle clip: every pixel is a plain store, and
        // the walk moves a pointer by a pixel or a row.
        const ptrdiff_t rowStep = (m_flipped ? -1 : 1) * stepY * ptrdiff_t(m_stride / 4);
        uint32_t* pixel = pixelAt(x0, y0);
        const uint32_t colour = m_penPixel;
        // Each step moves one pixel along the longer axis, so the count is known beforehand.
        // dashPosition moves on by the same amount as on the slow path, though a solid line
        // doesn't use it.
        int steps = std::max(dx, -dy);
        m_dc.dashPosition += steps;
        for (; steps > 0; --steps) {
            *pixel = colour;
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                pixel += stepX;
            }
            if (doubled <= dx) {
                error += dx;
                pixel += rowStep;
            }
        }
        return;
    }
    const DashPattern pattern = dashPatternOf(m_pen->style);
    int x = x0, y = y0;
    // The end point is tested before drawing, so a line whose ends coincide draws nothing.
    while (x != x1 || y != y1) {
        bool on = !pattern.runs || dashOn(pattern, m_dc.dashPosition);
        // Advanced before the clip test, so the pattern along a line doesn't depend on which
        // pixels are visible.
        ++m_dc.dashPosition;
        // Gaps are painted in the background colour, through the same ROP2 mode, only when the
        // background mode is OPAQUE.
        if ((on || m_opaqueGaps) && m_clip.contains(x, y)) {
            uint32_t* pixel = pixelAt(x, y);
            uint32_t colour = on ? m_penPixel : m_gapPixel;
            *pixel = m_rop2 == R2_COPYPEN ? colour : applyRop2(m_rop2, *pixel, colour);
        }
        int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void drawCosmeticLine(DeviceContext& dc, int x0, int y0, int x1, int y1)
{
    CosmeticLines(dc).line(x0, y0, x1, y1);
}

void fillRectPixels(DeviceContext& dc, int left, int top, int right, int bottom, uint32_t pixel,
                    int rop2)
{
    if (left >= right || top >= bottom)
        return;
    Bitmap* target = dc.target();
    if (!target)
        return;
    PixelAccess access(target);
    // The surface's memory and stride are read once, not for every row of a tall narrow fill.
    uint8_t* const base = target->data();
    const size_t stride = size_t(target->stride());
    // Rows are walked by pointer (a bottom-up surface steps backwards), and a one-pixel column,
    // the common case of sticks and volume bars, is one store per row.
    const bool flipped = target->flipped;
    const int height = target->height;
    forEachClipRect(dc, left, top, right, bottom, [&](int l, int t, int r, int b) {
        // In a flipped surface of height 100, y = 10 is memory row 89, and the next y lies one
        // stride lower in memory.
        const int firstRow = flipped ? height - 1 - t : t;
        uint8_t* line = base + size_t(firstRow) * stride + size_t(l) * 4;
        const ptrdiff_t step = flipped ? -ptrdiff_t(stride) : ptrdiff_t(stride);
        const int width = r - l;
        if (rop2 == R2_COPYPEN && width == 1) {
            for (int y = t; y < b; ++y, line += step)
                *reinterpret_cast<uint32_t*>(line) = pixel;
            return;
        }
        for (int y = t; y < b; ++y, line += step) {
            uint32_t* row = reinterpret_cast<uint32_t*>(line);
            // Copy mode stores the value as given, without the top-byte mask of applyRop2, so the
            // caller passes a 0x00RRGGBB pixel.
            if (rop2 == R2_COPYPEN)
                fillPixelRun(row, width, pixel);
            else
                for (int x = 0; x < width; ++x)
                    row[x] = applyRop2(rop2, row[x], pixel);
        }
    });
}

void maskedRop(DeviceContext& dc, int left, int top, int right, int bottom,
               const std::function<void(cairo_t*)>& build, bool stroke, double strokeWidth,
               cairo_fill_rule_t fillRule, const std::function<bool(int, int, uint32_t&)>& source,
               int rop2)
{
    // The box is cut to the clip first, so the mask is no bigger than what can show. It also
    // limits the shape: for a stroke it must already include the line's width, or the outer part
    // is lost.
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(dc.effectiveClip(), &extents);
    left = std::max(left, extents.x);
    top = std::max(top, extents.y);
    right = std::min(right, extents.x + extents.width);
    bottom = std::min(bottom, extents.y + extents.height);
    if (left >= right || top >= bottom)
        return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top);
    cairo_t* cr = cairo_create(mask);
    // Without antialiasing a mask pixel is either covered or not, as a raster operation can't be
    // applied to part of a pixel.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -left, -top);
    build(cr);
    if (stroke) {
        cairo_set_line_width(cr, strokeWidth);
        cairo_stroke(cr);
    } else {
        cairo_set_fill_rule(cr, fillRule);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const uint8_t* maskData = cairo_image_surface_get_data(mask);
    int maskStride = cairo_image_surface_get_stride(mask);
    Bitmap* target = dc.target();
    {
        PixelAccess access(target);
        forEachClipRect(dc, left, top, right, bottom, [&](int l, int t, int r, int b) {
            for (int y = t; y < b; ++y) {
                const uint8_t* maskRow = maskData + (y - top) * maskStride;
                uint32_t* row = target->row(y);
                for (int x = l; x < r; ++x) {
                    uint32_t colour;
                    // source is asked only for covered pixels inside the clip, and may return
                    // false to leave a pixel as it is.
                    if (maskRow[x - left] >= 128 && source(x, y, colour))
                        row[x] = applyRop2(rop2, row[x], colour);
                }
            }
        });
    }
    cairo_surface_destroy(mask);
}

} // namespace platform::draw
