// Blits between DCs: BitBlt and StretchBlt with every ternary raster operation, PatBlt,
// colour-keyed TransparentBlt, AlphaBlend with constant and per-pixel alpha, GradientFill.
// Stretching picks the nearest source pixel (HALFTONE filters through cairo).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Raster.h"

using namespace platform::draw;

namespace {

// Bits 16 to 23 of a raster operation code hold its truth table: SRCCOPY, 0x00CC0020, gives 0xCC.
uint8_t ropIndex(DWORD rop)
{
    return uint8_t((rop >> 16) & 0xFF);
}
// Bit number 4 * pattern + 2 * source + destination of the index is the result for that
// combination of input bits. The source matters when the entries with source 1 (bits 2, 3, 6, 7)
// differ from those with source 0 (bits 0, 1, 4, 5). For 0xCC that compares 0x33 with 0, so it is
// used; for 0xF0 both sides are 0x30, so it is not.
bool ropUsesSource(uint8_t index)
{
    return ((index >> 2) & 0x33) != (index & 0x33);
}
// Compares the half of the table with pattern 1 against the half with pattern 0: 0xF0 differs (F
// and 0), 0xCC does not (C and C).
bool ropUsesPattern(uint8_t index)
{
    return ((index >> 4) & 0x0F) != (index & 0x0F);
}

// The source of a blit as surface pixels; copies itself when it is also the target.
struct SourcePixels {
    // Borrowed, not owned: the bitmap has to outlive this object.
    Bitmap* bitmap = nullptr;
    // Empty means that no snapshot was taken and pixels are read from the bitmap itself.
    std::vector<uint32_t> copy;
    // Position of the copy within the bitmap and its row length; the number of rows follows from
    // the size of copy.
    int copyLeft = 0, copyTop = 0, copyWidth = 0;
    bool inside(int x, int y) const
    {
        return bitmap && x >= 0 && y >= 0 && x < bitmap->width && y < bitmap->height;
    }
    // Takes bitmap coordinates in both cases and checks no bounds, so the caller must stay within
    // the bitmap or, once there is a snapshot, within the copied rectangle.
    uint32_t at(int x, int y) const
    {
        if (!copy.empty())
            return copy[size_t(y - copyTop) * size_t(copyWidth) + size_t(x - copyLeft)];
        return bitmap->row(y)[x];
    }
    // Needed when a bitmap is blitted onto itself, since overlapping boxes would otherwise read
    // pixels already overwritten; it must therefore run before the first write. The rectangle is
    // cut to the bitmap: columns -5 to 10 become copyLeft 0 and copyWidth 10.
    void snapshot(int left, int top, int right, int bottom)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, bitmap->width);
        bottom = std::min(bottom, bitmap->height);
        // Nothing left after cutting leaves copy empty, which readers cannot tell from no snapshot
        // at all.
        if (left >= right || top >= bottom)
            return;
        copyLeft = left;
        copyTop = top;
        copyWidth = right - left;
        copy.resize(size_t(copyWidth) * size_t(bottom - top));
        for (int y = top; y < bottom; ++y)
            std::memcpy(&copy[size_t(y - top) * size_t(copyWidth)], bitmap->row(y) + left,
                        size_t(copyWidth) * 4);
    }
};

// Visits each destination pixel of (x, y, width, height) (surface coordinates, negative sizes
// mirror) inside the clip, with the nearest source pixel of the source rectangle. The source
// column of each destination column is worked out once per call, the source row once per row.
template <typename Visit>
void forEachMappedPixel(DeviceContext& dc, int x, int y, int width, int height,
                        const SourcePixels* source, int sourceX, int sourceY, int sourceWidth,
                        int sourceHeight, Visit visit)
{
    // Negative sizes on both sides cancel out; the picture is mirrored only when the signs differ.
    bool mirrorX = (width < 0) != (sourceWidth < 0);
    bool mirrorY = (height < 0) != (sourceHeight < 0);
    // A negative width reaches leftwards and includes x itself: x = 10 with width -4 covers
    // columns 7 to 10.
    int left = width < 0 ? x + width + 1 : x, top = height < 0 ? y + height + 1 : y;
    int w = std::abs(width), h = std::abs(height);
    int sx0 = sourceWidth < 0 ? sourceX + sourceWidth + 1 : sourceX;
    int sy0 = sourceHeight < 0 ? sourceY + sourceHeight + 1 : sourceY;
    int sw = std::abs(sourceWidth), sh = std::abs(sourceHeight);
    Bitmap* target = dc.target();
    // Also protects the divisions by w and h below.
    if (w == 0 || h == 0)
        return;
    // Source column per destination column (-1: outside the source).
    thread_local std::vector<int> columns;
    // The buffer is kept per thread to save an allocation per call. A visitor must not start
    // another mapped walk on the same thread, as that would overwrite the columns still in use.
    columns.resize(size_t(w));
    for (int ix = 0; ix < w; ++ix) {
        int from = mirrorX ? w - 1 - ix : ix;
        // Scaling rounds down: two source columns spread over five give 0, 0, 0, 1, 1. The product
        // is taken in 64 bits because two large sizes could overflow an int.
        int sx = sx0 + int(int64_t(from) * sw / w);
        bool inside = !source || (sx >= 0 && sx < source->bitmap->width);
        columns[size_t(ix)] = inside ? sx : -1;
    }
    forEachClipRect(dc, left, top, left + w, top + h, [&](int l, int t, int r, int b) {
        for (int py = t; py < b; ++py) {
            int iy = py - top;
            if (mirrorY)
                iy = h - 1 - iy;
            int sy = sy0 + int(int64_t(iy) * sh / h);
            uint32_t* row = target->row(py);
            // Shifted by left so that it can be indexed with the surface column px directly; this
            // relies on the clip rectangles staying within the box.
            const int* map = columns.data() - left;
            // Operations without a source still visit each pixel, with 0 in place of the source
            // value.
            if (!source) {
                for (int px = l; px < r; ++px)
                    visit(row[px], 0u, px, py);
                continue;
            }
            // Destination rows that map outside the source keep their pixels.
            if (sy < 0 || sy >= source->bitmap->height)
                continue;
            // One pointer per source row, indexed by the source column.
            const uint32_t* from;
            if (!source->copy.empty()) {
                // The snapshot may be smaller than the source rectangle. With 5 rows of 10 pixels
                // its size is 50, so a row offset of 5 gives 50 >= 50 and is skipped.
                if (sy < source->copyTop ||
                    size_t(sy - source->copyTop) * size_t(source->copyWidth) >= source->copy.size())
                    continue;
                // Moved back by copyLeft, so that from[sx] takes a column of the bitmap, just as
                // in the branch without a snapshot.
                from = source->copy.data() + size_t(sy - source->copyTop) * size_t(source->copyWidth) -
                       source->copyLeft;
            } else {
                from = source->bitmap->row(sy);
            }
            bool copied = !source->copy.empty();
            for (int px = l; px < r; ++px) {
                int sx = map[px];
                // Skips columns marked -1 and columns the snapshot does not hold; those
                // destination pixels keep their value.
                if (sx < 0 || (copied && (sx < source->copyLeft ||
                                          sx >= source->copyLeft + source->copyWidth)))
                    continue;
                visit(row[px], from[sx], px, py);
            }
        }
    });
}

// Takes positions without the DC offsets and adds them itself. Fills and equal-size copies leave
// early by faster paths, and everything else goes pixel by pixel through forEachMappedPixel.
bool rasterBlit(DeviceContext& dc, int x, int y, int width, int height, DeviceContext* sourceDc,
                int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    uint8_t index = ropIndex(rop);
    bool usesSource = ropUsesSource(index);
    // An operation that reads the source fails without one; the others accept a null sourceDc.
    if (usesSource && (!sourceDc || !sourceDc->target()))
        return false;
    Bitmap* target = dc.target();
    if (!target || width == 0 || height == 0)
        return false;
    int dx = x + dc.offsetX(), dy = y + dc.offsetY();
    // A solid pattern, black or white over the box is one fill (mirrored boxes cover the
    // same pixels as the per-pixel walk below).
    if (!usesSource && (index == 0xF0 || index == 0x00 || index == 0xFF) &&
        (index != 0xF0 || !dc.state.brush || dc.state.brush->style == BS_SOLID)) {
        int left = width < 0 ? dx + width + 1 : dx, top = height < 0 ? dy + height + 1 : dy;
        uint32_t value = index == 0xF0 ? pixelOf(dc.brushColour())
                                       : (index == 0xFF ? 0x00FFFFFFu : 0u);
        // The operation is already resolved into value, so the fill itself is a plain overwrite.
        fillRectPixels(dc, left, top, left + std::abs(width), top + std::abs(height), value,
                       R2_COPYPEN);
        return true;
    }
    SourcePixels source;
    // Stays empty for a blit within one bitmap, where the access to the target below serves both
    // sides; otherwise it is held until the function returns.
    std::unique_ptr<PixelAccess> sourceAccess;
    int sx = 0, sy = 0;
    if (usesSource) {
        source.bitmap = sourceDc->target();
        sx = sourceX + sourceDc->offsetX();
        sy = sourceY + sourceDc->offsetY();
        if (source.bitmap != target)
            sourceAccess = std::make_unique<PixelAccess>(source.bitmap, false);
    }
    PixelAccess access(target);
    if (usesSource && source.bitmap == target) {
        int l = std::min(sx, sx + sourceWidth), r = std::max(sx, sx + sourceWidth);
        int t = std::min(sy, sy + sourceHeight), b = std::max(sy, sy + sourceHeight);
        source.snapshot(l, t, r, b);
        // The source rectangle lies wholly outside the bitmap. Going on would make the empty copy
        // look like no snapshot, so the blit ends here, successful and with nothing drawn.
        if (source.copy.empty())
            return true;
    }
    // Straight copies of equal size are row copies.
    if (index == 0xCC && width == sourceWidth && height == sourceHeight && width > 0 &&
        height > 0) {
        forEachClipRect(dc, dx, dy, dx + width, dy + height, [&](int l, int t, int r, int b) {
            for (int py = t; py < b; ++py) {
                int syRow = sy + (py - dy);
                if (syRow < 0 || syRow >= source.bitmap->height)
                    continue;
                // Column px reads source column px + sx - dx, so the run is cut to the columns the
                // source has. With sx = -3 and dx = 10, columns 10 to 12 have no source and the
                // run starts at 13.
                int first = std::max(l, dx - sx),
                    last = std::min(r, dx - sx + source.bitmap->width);
                if (first >= last)
                    continue;
                uint32_t* row = target->row(py);
                if (source.copy.empty()) {
                    // One source row pointer per row, not one surface query per pixel.
                    const uint32_t* from = source.bitmap->row(syRow) + (sx - dx);
                    // The pointer already includes sx - dx, so one index, first, fits both rows.
                    copyPixelRun(row + first, from + first, last - first);
                    continue;
                }
                // The snapshot covers the whole source rectangle, so its rows are copied as runs.
                const uint32_t* from = source.copy.data() +
                                       size_t(syRow - source.copyTop) * size_t(source.copyWidth) +
                                       (sx - dx - source.copyLeft);
                copyPixelRun(row + first, from + first, last - first);
            }
        });
        return true;
    }
    bool usesPattern = ropUsesPattern(index);
    uint32_t solidPattern = pixelOf(dc.brushColour());
    bool solid = !dc.state.brush || dc.state.brush->style == BS_SOLID;
    // Only scaled or mirrored copies get this far. A visitor of their own spares them the brush
    // lookup and the general raster operation per pixel.
    if (index == 0xCC) {
        forEachMappedPixel(dc, dx, dy, width, height, &source, sx, sy, sourceWidth, sourceHeight,
                           [](uint32_t& d, uint32_t s, int, int) { d = s & 0x00FFFFFFu; });
        return true;
    }
    // Without a source the destination size stands in for the source size, which keeps the mapping
    // one to one; its result is not read.
    forEachMappedPixel(dc, dx, dy, width, height, usesSource ? &source : nullptr, sx, sy,
                       usesSource ? sourceWidth : width, usesSource ? sourceHeight : height,
                       [&](uint32_t& d, uint32_t s, int px, int py) {
                           uint32_t p = solidPattern;
                           // Where the brush yields no pixel, the destination stands in for the
                           // pattern, so a pure pattern copy leaves the colour there as it was.
                           if (usesPattern && !solid && !samplePixelOfBrush(dc, px, py, p))
                               p = d;
                           d = applyRop3(index, p, s & 0x00FFFFFFu, d & 0x00FFFFFFu);
                       });
    return true;
}

// Returns false when the source is missing or is the target itself, and StretchBlt then falls back
// to rasterBlit. Width and height must not be zero, as both are divisors; StretchBlt passes only
// positive sizes.
bool halftoneStretch(DeviceContext& dc, int x, int y, int width, int height,
                     DeviceContext& sourceDc, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight)
{
    Bitmap* source = sourceDc.target();
    if (!source || source == dc.target())
        return false;
    cairo_t* cr = dc.cairo();
    CairoAccess access(dc.target());
    source->beginAccess();
    double dx = x + dc.offsetX(), dy = y + dc.offsetY();
    double sx = sourceX + sourceDc.offsetX(), sy = sourceY + sourceDc.offsetY();
    // User space (target picture) -> source picture -> source memory rows.
    cairo_matrix_t toSource;
    // A pattern matrix leads from the target to the source, the reverse of the drawing direction.
    // Drawing 50 source columns from sx = 5 over 100 columns from dx = 20 gives scale 0.5 and
    // offset -5, so x = 20 reads 5 and x = 120 reads 55.
    cairo_matrix_init(&toSource, double(sourceWidth) / width, 0, 0, double(sourceHeight) / height,
                      sx - dx * sourceWidth / width, sy - dy * sourceHeight / height);
    if (source->flipped) {
        cairo_matrix_t flip;
        // Turns y into height - y: in a source of 100 rows, picture position 10 is memory position
        // 90.
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, source->height);
        // The first factor is applied first, so the scaling happens in picture rows and the flip
        // comes last.
        cairo_matrix_multiply(&toSource, &toSource, &flip);
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source->surface);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Filtering near the border reads beyond the source; repeating the edge pixels keeps the
    // borders from fading into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_matrix(pattern, &toSource);
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    // The path is not part of what cairo_save stores, so anything left in the shared context has
    // to be dropped or it would be filled too.
    cairo_new_path(cr);
    cairo_rectangle(cr, std::min(dx, dx + width), std::min(dy, dy + height), std::abs(width),
                    std::abs(height));
    cairo_fill(cr);
    cairo_restore(cr);
    // The context took a reference of its own in cairo_set_source; this releases the one from
    // creation.
    cairo_pattern_destroy(pattern);
    return true;
}

// Tests the rectangle after adding the DC's offsets. It expects positive sizes, which both callers
// check beforehand.
bool sourceRectInside(DeviceContext& dc, int x, int y, int width, int height)
{
    Bitmap* bitmap = dc.target();
    if (!bitmap)
        return false;
    int sx = x + dc.offsetX(), sy = y + dc.offsetY();
    // The far edges are exclusive and may equal the size: in a bitmap 100 wide, sx = 90 with width
    // 10 still fits.
    return sx >= 0 && sy >= 0 && sx + width <= bitmap->width && sy + height <= bitmap->height;
}

// Multiplies two values where 255 stands for 1, rounding to nearest: 128 * 128 is 16384, plus 127
// and divided by 255 gives 64. A factor of 255 returns the other value unchanged.
int mul255(int a, int b)
{
    return (a * b + 127) / 255;
}

} // namespace

// A blit where either DC maps beyond MM_TEXT: both boxes in device units, drawn with the
// mappings set aside.
bool eitherMapped(DeviceContext* a, DeviceContext* b)
{
    // A null DC counts as unmapped, so callers may pass a source that was not found.
    return (a && a->mapped()) || (b && b->mapped());
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop)
{
    DeviceContext* target = findDC(dc);
    if (!target)
        return FALSE;
    if (DeviceContext* sourceDc = findDC(source); eitherMapped(target, sourceDc)) {
        // There is one size for both boxes in the call, but the two DCs may map it to different
        // device sizes, so the source gets its own copy.
        int sw = width, sh = height;
        deviceBox(target, x, y, width, height);
        if (sourceDc)
            deviceBox(sourceDc, sourceX, sourceY, sw, sh);
        DeviceUnits targetUnits(target);
        // When both handles name the same DC, its mapping is set aside only once, by the line
        // above.
        DeviceUnits sourceUnits(sourceDc != target ? sourceDc : nullptr);
        if (!sourceDc || !ropUsesSource(ropIndex(rop)))
            return rasterBlit(*target, x, y, width, height, nullptr, 0, 0, width, height,
                              rop & 0x00FFFFFF);
        // The two device sizes may differ now, so this goes on as a stretch. The guards above are
        // still alive, which keeps StretchBlt from converting the boxes a second time.
        return StretchBlt(dc, x, y, width, height, source, sourceX, sourceY, sw, sh, rop);
    }
    // The mask drops flags in the top byte, such as CAPTUREBLT, which are not part of the
    // operation.
    return rasterBlit(*target, x, y, width, height, findDC(source), sourceX, sourceY, width, height,
                      rop & 0x00FFFFFF);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    DeviceContext* target = findDC(dc);
    DeviceContext* sourceDc = findDC(source);
    // A zero source size is refused even for operations that do not read the source.
    if (!target || sourceWidth == 0 || sourceHeight == 0)
        return FALSE;
    if (eitherMapped(target, sourceDc)) {
        deviceBox(target, x, y, width, height);
        if (sourceDc)
            deviceBox(sourceDc, sourceX, sourceY, sourceWidth, sourceHeight);
        DeviceUnits targetUnits(target);
        DeviceUnits sourceUnits(sourceDc != target ? sourceDc : nullptr);
        // Calls itself once with device boxes; while the guards live the DCs no longer count as
        // mapped, so the second pass goes straight to the drawing below.
        return StretchBlt(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                          sourceHeight, rop);
    }
    // Filtering applies only to a plain copy that really changes size and mirrors nothing. All
    // other cases, and a halftoneStretch that declines, continue with rasterBlit.
    if (target->state.stretchMode == HALFTONE && sourceDc && (rop & 0x00FFFFFF) == SRCCOPY &&
        width > 0 && height > 0 && sourceWidth > 0 && sourceHeight > 0 &&
        (width != sourceWidth || height != sourceHeight) &&
        halftoneStretch(*target, x, y, width, height, *sourceDc, sourceX, sourceY, sourceWidth,
                        sourceHeight))
        return TRUE;
    return rasterBlit(*target, x, y, width, height, sourceDc, sourceX, sourceY, sourceWidth,
                      sourceHeight, rop & 0x00FFFFFF);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* target = findDC(dc);
    // There is no source DC to offer, so operations that need one are refused: PATCOPY passes,
    // SRCCOPY does not.
    if (!target || ropUsesSource(ropIndex(rop)))
        return FALSE;
    if (target->mapped()) {
        deviceBoxNormalised(target, x, y, width, height);
        DeviceUnits units(target);
        return rasterBlit(*target, x, y, width, height, nullptr, 0, 0, width, height, rop);
    }
    return rasterBlit(*target, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparentColour)
{
    DeviceContext* target = findDC(dc);
    DeviceContext* sourceDc = findDC(source);
    // Both DCs must exist before their boxes are converted; a missing one is left for the check
    // below to reject.
    if (target && sourceDc && eitherMapped(target, sourceDc)) {
        deviceBoxNormalised(target, x, y, width, height);
        deviceBoxNormalised(sourceDc, sourceX, sourceY, sourceWidth, sourceHeight);
        DeviceUnits targetUnits(target);
        DeviceUnits sourceUnits(sourceDc != target ? sourceDc : nullptr);
        return TransparentBlt(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                              sourceHeight, transparentColour);
    }
    // Stricter than StretchBlt: no mirroring, and a source rectangle that sticks out of its bitmap
    // fails the call instead of being cut.
    if (!target || !sourceDc || !target->target() || width <= 0 || height <= 0 ||
        sourceWidth <= 0 || sourceHeight <= 0 ||
        !sourceRectInside(*sourceDc, sourceX, sourceY, sourceWidth, sourceHeight))
        return FALSE;
    SourcePixels pixels;
    pixels.bitmap = sourceDc->target();
    int sx = sourceX + sourceDc->offsetX(), sy = sourceY + sourceDc->offsetY();
    std::unique_ptr<PixelAccess> sourceAccess;
    if (pixels.bitmap != target->target())
        sourceAccess = std::make_unique<PixelAccess>(pixels.bitmap, false);
    PixelAccess access(target->target());
    // The check above guarantees that the rectangle is not empty and lies inside the bitmap, so
    // the copy holds all of it.
    if (pixels.bitmap == target->target())
        pixels.snapshot(sx, sy, sx + sourceWidth, sy + sourceHeight);
    // Brings the colour into the layout of surface pixels, so that it can be compared with them
    // directly.
    uint32_t key = pixelOf(transparentColour);
    // The top byte is removed before comparing, so a source pixel 0xFF00FF00 still matches the key
    // 0x0000FF00. Matching pixels leave the destination untouched.
    forEachMappedPixel(*target, x + target->offsetX(), y + target->offsetY(), width, height,
                       &pixels, sx, sy, sourceWidth, sourceHeight,
                       [key](uint32_t& d, uint32_t s, int, int) {
                           s &= 0x00FFFFFFu;
                           if (s != key)
                               d = s;
                       });
    return TRUE;
}

BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    DeviceContext* target = findDC(dc);
    DeviceContext* sourceDc = findDC(source);
    if (target && sourceDc && eitherMapped(target, sourceDc)) {
        deviceBoxNormalised(target, x, y, width, height);
        deviceBoxNormalised(sourceDc, sourceX, sourceY, sourceWidth, sourceHeight);
        DeviceUnits targetUnits(target);
        DeviceUnits sourceUnits(sourceDc != target ? sourceDc : nullptr);
        return AlphaBlend(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                          sourceHeight, blend);
    }
    // The source-over operation is the only one accepted; sizes and the source rectangle are held
    // to the same rules as in TransparentBlt.
    if (!target || !sourceDc || !target->target() || blend.BlendOp != AC_SRC_OVER || width <= 0 ||
        height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 ||
        !sourceRectInside(*sourceDc, sourceX, sourceY, sourceWidth, sourceHeight))
        return FALSE;
    SourcePixels pixels;
    pixels.bitmap = sourceDc->target();
    int sx = sourceX + sourceDc->offsetX(), sy = sourceY + sourceDc->offsetY();
    std::unique_ptr<PixelAccess> sourceAccess;
    if (pixels.bitmap != target->target())
        sourceAccess = std::make_unique<PixelAccess>(pixels.bitmap, false);
    PixelAccess access(target->target());
    // Blending reads the source while writing the target, so a shared bitmap needs the snapshot
    // before the first pixel is visited.
    if (pixels.bitmap == target->target())
        pixels.snapshot(sx, sy, sx + sourceWidth, sy + sourceHeight);
    const int constant = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    forEachMappedPixel(
        *target, x + target->offsetX(), y + target->offsetY(), width, height, &pixels, sx, sy,
        sourceWidth, sourceHeight, [&](uint32_t& d, uint32_t s, int, int) {
            // Index 0 is blue, 1 green, 2 red and 3 the top byte, which holds alpha.
            int channels[4], result[4];
            for (int c = 0; c < 4; ++c)
                channels[c] = int((s >> (8 * c)) & 0xFF);
            if (perPixel) {
                // Premultiplied source: d = s * k + d * (1 - alpha(s) * k).
                int alpha = mul255(channels[3], constant);
                // With constant 255, a source channel and alpha of 128 over a destination of 255
                // give 128 + mul255(255, 127) = 128 + 127 = 255.
                for (int c = 0; c < 4; ++c) {
                    int sourcePart = c == 3 ? alpha : mul255(channels[c], constant);
                    int value = sourcePart + mul255(int((d >> (8 * c)) & 0xFF), 255 - alpha);
                    // A colour larger than its alpha, meaning the source was not premultiplied,
                    // can push the sum above 255; uncapped, it would spill into the next channel
                    // when packed.
                    result[c] = std::min(255, value);
                }
            } else {
                // The source's own alpha is not used as a weight here. Source 200 at constant 64
                // over 100 gives 50 + 75 = 125.
                for (int c = 0; c < 4; ++c)
                    result[c] =
                        std::min(255, mul255(channels[c], constant) +
                                          mul255(int((d >> (8 * c)) & 0xFF), 255 - constant));
            }
            d = uint32_t(result[0]) | (uint32_t(result[1]) << 8) | (uint32_t(result[2]) << 16) |
                (uint32_t(result[3]) << 24);
        });
    return TRUE;
}

BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* meshes, ULONG meshCount,
                  ULONG mode)
{
    DeviceContext* target = findDC(dc);
    if (!target || !target->target() || !vertices || !meshes)
        return FALSE;
    Bitmap* bitmap = target->target();
    int ox = target->offsetX(), oy = target->offsetY();
    PixelAccess access(bitmap);
    // Vertex colours have 16 bits per channel and the surface keeps the high eight: 0xFF00 becomes
    // 255.
    auto channel = [](COLOR16 value) { return uint32_t(value >> 8); };
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        auto* rects = static_cast<GRADIENT_RECT*>(meshes);
        for (ULONG m = 0; m < meshCount; ++m) {
            // Indices come from the caller and are checked before use. A bad one ends the call
            // with FALSE, while rectangles drawn before it remain.
            if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount)
                return FALSE;
            // Taken as copies, because the swaps below must not change the caller's vertices.
            TRIVERTEX a = vertices[rects[m].UpperLeft], b = vertices[rects[m].LowerRight];
            // Only the coordinates are swapped, so the UpperLeft vertex's colour stays at the left
            // or top edge even if its position was on the other side.
            if (a.x > b.x)
                std::swap(a.x, b.x);
            if (a.y > b.y)
                std::swap(a.y, b.y);
            bool horizontal = mode == GRADIENT_FILL_RECT_H;
            int span = horizontal ? b.x - a.x : b.y - a.y;
            // An empty span has nothing to draw and would be a division by zero in mix.
            if (span <= 0)
                continue;
            // From 0 to 200 over a span of 100, step 50 gives 100 and the last pixel, step 99,
            // gives 198: the end colour belongs to the exclusive edge. Signed arithmetic lets a
            // channel fall as well as rise.
            auto colourAt = [&](int64_t step) {
                auto mix = [&](COLOR16 from, COLOR16 to) {
                    int64_t f = channel(from), e = channel(to);
                    return uint32_t(f + (e - f) * step / span);
                };
                return (mix(a.Red, b.Red) << 16) | (mix(a.Green, b.Green) << 8) | mix(a.Blue, b.Blue);
            };
            // The colour is constant across the gradient: one colour per row of a vertical one,
            // one line of colours copied to every row of a horizontal one.
            std::vector<uint32_t> line;
            forEachClipRect(*target, a.x + ox, a.y + oy, b.x + ox, b.y + oy,
                            [&](int l, int t, int r, int bottom) {
                                // Steps count from the edge of the gradient and not of the clip
                                // rectangle, so the parts drawn in separate clip rectangles join
                                // without a jump.
                                if (horizontal) {
                                    line.resize(size_t(r - l));
                                    for (int px = l; px < r; ++px)
                                        line[size_t(px - l)] = colourAt(px - ox - a.x);
                                }
                                for (int py = t; py < bottom; ++py) {
                                    uint32_t* row = bitmap->row(py);
                                    if (horizontal)
                                        std::copy(line.begin(), line.end(), row + l);
                                    else
                                        std::fill(row + l, row + r, colourAt(py - oy - a.y));
                                }
                            });
        }
        return TRUE;
    }
    if (mode != GRADIENT_FILL_TRIANGLE)
        return FALSE;
    auto* triangles = static_cast<GRADIENT_TRIANGLE*>(meshes);
    for (ULONG m = 0; m < meshCount; ++m) {
        const GRADIENT_TRIANGLE& tri = triangles[m];
        if (tri.Vertex1 >= vertexCount || tri.Vertex2 >= vertexCount || tri.Vertex3 >= vertexCount)
            return FALSE;
        const TRIVERTEX& v1 = vertices[tri.Vertex1];
        const TRIVERTEX& v2 = vertices[tri.Vertex2];
        const TRIVERTEX& v3 = vertices[tri.Vertex3];
        // Twice the signed area of the triangle. Its sign depends on the order of the vertices and
        // cancels out in the weights below, so both orders are filled.
        double area = double(v2.x - v1.x) * (v3.y - v1.y) - double(v3.x - v1.x) * (v2.y - v1.y);
        // Three vertices on one line enclose nothing, and the weights would divide by zero.
        if (area == 0)
            continue;
        // The bounding box limits the walk; the weights decide for each pixel in it.
        int left = std::min({v1.x, v2.x, v3.x}), right = std::max({v1.x, v2.x, v3.x});
        int top = std::min({v1.y, v2.y, v3.y}), bottom = std::max({v1.y, v2.y, v3.y});
        forEachClipRect(
            *target, left + ox, top + oy, right + ox, bottom + oy, [&](int l, int t, int r, int b) {
                for (int py = t; py < b; ++py)
                    for (int px = l; px < r; ++px) {
                        // The test is made at the pixel's centre, back in the vertices'
                        // coordinates.
                        double cx = px - ox + 0.5, cy = py - oy + 0.5;
                        // Each weight is the share of the triangle's area opposite its vertex, and
                        // the three add up to 1. For (0,0), (10,0), (0,10) and pixel (2,3), the
                        // centre (2.5, 3.5) gives 0.4, 0.25 and 0.35.
                        double w1 = ((v2.x - cx) * (v3.y - cy) - (v3.x - cx) * (v2.y - cy)) / area;
                        double w2 = ((v3.x - cx) * (v1.y - cy) - (v1.x - cx) * (v3.y - cy)) / area;
                        double w3 = 1 - w1 - w2;
                        // A negative weight means the centre lies outside. Zero counts as inside,
                        // so a centre on an edge shared by two triangles is painted by both and
                        // the later one wins.
                        if (w1 < 0 || w2 < 0 || w3 < 0)
                            continue;
                        // Mixes one channel by the three weights; the clamp catches rounding that
                        // strays just outside 0 to 255 before the conversion to unsigned.
                        auto mix = [&](COLOR16 a, COLOR16 b2, COLOR16 c) {
                            double value = w1 * channel(a) + w2 * channel(b2) + w3 * channel(c);
                            return uint32_t(std::clamp(value, 0.0, 255.0));
                        };
                        bitmap->row(py)[px] = (mix(v1.Red, v2.Red, v3.Red) << 16) |
                                              (mix(v1.Green, v2.Green, v3.Green) << 8) |
                                              mix(v1.Blue, v2.Blue, v3.Blue);
                    }
            });
    }
    return TRUE;
}
