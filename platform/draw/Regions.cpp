// Regions as sets of rectangles (cairo regions), shapes turned into pixel runs with the same
// rasteriser the fills use, and the DC clip built from them.
#include <cmath>
#include <cstring>
#include <functional>

#include "Raster.h"

using namespace platform::draw;

namespace {

// Takes ownership of the region: the new object frees it when it is destroyed, so callers must
// not. The empty region made by the Region constructor is freed first, or it would leak.
HRGN wrapRegion(cairo_region_t* region)
{
    auto object = std::make_shared<Region>();
    cairo_region_destroy(object->region);
    object->region = region;
    return static_cast<HRGN>(registerObject(object));
}

int complexityOf(const cairo_region_t* region)
{
    int count = cairo_region_num_rectangles(region);
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The covered pixels of a filled shape inside (left, top, right, bottom) as a region.
cairo_region_t* rasterise(int left, int top, int right, int bottom,
                          const std::function<void(cairo_t*)>& build, cairo_fill_rule_t rule)
{
    // The caller owns the returned region. It is valid on each way out, and empty when there is
    // nothing to cover.
    cairo_region_t* region = cairo_region_create();
    if (right <= left || bottom <= top)
        return region;
    int width = right - left, height = bottom - top;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    // A shape wider or taller than cairo's images (32767 pixels) or than memory has no mask:
    // its region is empty.
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return region;
    }
    cairo_t* cr = cairo_create(mask);
    // Coverage is all or nothing, so the 128 threshold below splits the mask cleanly into inside
    // and outside.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // build draws in the shape's own coordinates; the shift puts (left, top) at the mask's first
    // pixel.
    cairo_translate(cr, -left, -top);
    build(cr);
    cairo_set_fill_rule(cr, rule);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const uint8_t* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + y * stride;
        int x = 0;
        // Collects runs of covered pixels. With left = 10 and a row of 0, 0, 255, 255, 0, start is
        // 2 and x stops at 4, giving a run at 12 that is 2 wide. The union joins matching runs of
        // neighbouring rows, so a plain box ends up as one rectangle.
        while (x < width) {
            while (x < width && row[x] < 128)
                ++x;
            int start = x;
            while (x < width && row[x] >= 128)
                ++x;
            if (x > start) {
                cairo_rectangle_int_t run{left + start, top + y, x - start, 1};
                cairo_region_union_rectangle(region, &run);
            }
        }
    }
    cairo_surface_destroy(mask);
    return region;
}

// Adds a unit circle stretched to the box: {0,0,10,4} gives centre (5,2) and radii 5 and 2. The
// restore undoes the scaling but keeps the path, which is not part of cairo's saved state.
void ellipseInBox(cairo_t* cr, double l, double t, double r, double b)
{
    double rx = (r - l) / 2, ry = (b - t) / 2;
    // A scale of zero would put the cairo context into an error state, and later drawing on it
    // would do nothing.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, (l + r) / 2, (t + b) / 2);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// The clip functions below set the DC's clip through here, so that clipChanged follows each new
// clip. A null clip means no clip and is reported as SIMPLEREGION.
int setClip(HDC handle, RegionPointer clip)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return ERROR;
    dc->state.clip = std::move(clip);
    dc->clipChanged();
    // Reads the clip from the state, because the parameter has been moved from.
    return dc->state.clip ? complexityOf(dc->state.clip.get()) : SIMPLEREGION;
}

// The DC clip, or the whole target when none is set (device coordinates).
RegionPointer currentClipOrAll(DeviceContext& dc)
{
    // A copy, so callers can combine into it without touching the clip in force until setClip
    // replaces it.
    if (dc.state.clip)
        return makeRegion(cairo_region_copy(dc.state.clip.get()));
    // The target's bounds moved into device coordinates: with the surface origin at (30,20), a 200
    // by 100 target gives {-30,-20,170,80}. Without a target the area is empty.
    Bitmap* target = dc.target();
    int width = target ? target->width : 0, height = target ? target->height : 0;
    return makeRectRegion(-dc.surfaceOrigin.x, -dc.surfaceOrigin.y, width - dc.surfaceOrigin.x,
                          height - dc.surfaceOrigin.y);
}

} // namespace

// Edges may come in either order. Equal edges give a handle to an empty region, not a null handle.
HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    cairo_rectangle_int_t r{left, top, right - left, bottom - top};
    return wrapRegion(cairo_region_create_rectangle(&r));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// Reversed edges are not swapped here, unlike in CreateRectRgn; they give a handle to an empty
// region.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return wrapRegion(rasterise(
        left, top, right, bottom, [&](cairo_t* cr) { ellipseInBox(cr, left, top, right, bottom); },
        CAIRO_FILL_RULE_WINDING));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    // width and height are the full axes of the corner ellipse, held to the size of the box and
    // then halved. A 100 by 20 box with 40 by 40 corners gets rx = 20 and ry = 10, so its short
    // sides are round all the way.
    double rx = std::min(width, right - left) / 2.0, ry = std::min(height, bottom - top) / 2.0;
    return wrapRegion(rasterise(
        left, top, right, bottom,
        [&](cairo_t* cr) {
            // Without a corner radius the shape is the plain rectangle; the scaling by rx and ry
            // would fail with zero.
            if (rx <= 0 || ry <= 0) {
                cairo_rectangle(cr, left, top, right - left, bottom - top);
                return;
            }
            auto corner = [&](double cx, double cy, double from, double to) {
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_scale(cr, rx, ry);
                cairo_arc(cr, 0, 0, 1, from, to);
                cairo_restore(cr);
            };
            // cairo_arc joins the current point to the start of the new arc with a straight line.
            // Going round the corners in order, from the top right to the top left, therefore
            // draws three of the sides as well, and closing the path adds the top one.
            corner(right - rx, top + ry, -M_PI / 2, 0);
            corner(right - rx, bottom - ry, 0, M_PI / 2);
            corner(left + rx, bottom - ry, M_PI / 2, M_PI);
            corner(left + rx, top + ry, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
        },
        CAIRO_FILL_RULE_WINDING));
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount, int fillMode)
{
    if (!points || !counts || polygonCount < 1)
        return nullptr;
    int total = 0;
    for (int p = 0; p < polygonCount; ++p)
        total += counts[p];
    // No points at all still give a valid handle, to an empty region; null is kept for bad
    // arguments.
    if (total < 1)
        return wrapRegion(cairo_region_create());
    // Starts inside out, so the first point sets all four bounds. The box must hold all the
    // points, because the mask is no larger than it.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int i = 0; i < total; ++i) {
        left = std::min(left, int(points[i].x));
        right = std::max(right, int(points[i].x));
        top = std::min(top, int(points[i].y));
        bottom = std::max(bottom, int(points[i].y));
    }
    // With even-odd filling an area covered by two of the polygons becomes a hole; with WINDING it
    // stays filled if both run in the same direction.
    cairo_fill_rule_t rule =
        fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
    return wrapRegion(rasterise(
        left, top, right, bottom,
        [&](cairo_t* cr) {
            const POINT* cursor = points;
            for (int p = 0; p < polygonCount; ++p) {
                // A polygon of fewer than two points draws nothing, but the cursor still moves
                // past its points so that the next one starts at the right place.
                if (counts[p] >= 2) {
                    cairo_move_to(cr, cursor[0].x, cursor[0].y);
                    for (int i = 1; i < counts[p]; ++i)
                        cairo_line_to(cr, cursor[i].x, cursor[i].y);
                    cairo_close_path(cr);
                }
                cursor += counts[p];
            }
        },
        rule));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    INT counts[1] = {count};
    return CreatePolyPolygonRgn(points, counts, 1, fillMode);
}

HRGN ExtCreateRegion(const void*, DWORD size, const RGNDATA* data)
{
    // The size is checked before the header's type is read, so a buffer shorter than the header is
    // refused without reading its fields.
    if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES)
        return nullptr;
    DWORD count = data->rdh.nCount;
    if (size_t(size) < sizeof(RGNDATAHEADER) + size_t(count) * sizeof(RECT))
        return nullptr; // the buffer is shorter than the rectangle count says
    cairo_region_t* region = cairo_region_create();
    const char* cursor = data->Buffer;
    for (DWORD i = 0; i < count; ++i, cursor += sizeof(RECT)) {
        RECT r;
        // Copied out byte by byte, as Buffer is a char array and the rectangles in it need not be
        // aligned.
        std::memcpy(&r, cursor, sizeof r);
        // Empty and reversed rectangles are skipped; they add nothing and don't make the call
        // fail.
        if (r.right > r.left && r.bottom > r.top) {
            cairo_rectangle_int_t rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
            cairo_region_union_rectangle(region, &rect);
        }
    }
    return wrapRegion(region);
}

// Meant to be called twice: with null data it returns the bytes needed, then it fills a buffer of
// at least that size. 0 means a bad handle or a buffer that is too small, and nothing is written
// then.
DWORD GetRegionData(HRGN handle, DWORD size, RGNDATA* data)
{
    cairo_region_t* region = regionOf(handle);
    if (!region)
        return 0;
    int count = cairo_region_num_rectangles(region);
    DWORD needed = DWORD(sizeof(RGNDATAHEADER) + size_t(count) * sizeof(RECT));
    if (!data)
        return needed;
    if (size < needed)
        return 0;
    data->rdh = RGNDATAHEADER();
    data->rdh.nCount = DWORD(count);
    // Counts the rectangles only, while the returned size includes the header.
    data->rdh.nRgnSize = DWORD(count * sizeof(RECT));
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(region, &extents);
    data->rdh.rcBound = {extents.x, extents.y, extents.x + extents.width,
                         extents.y + extents.height};
    char* cursor = data->Buffer;
    for (int i = 0; i < count; ++i, cursor += sizeof(RECT)) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
        std::memcpy(cursor, &rect, sizeof rect);
    }
    return needed;
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    cairo_region_t* target = regionOf(destination);
    cairo_region_t* a = regionOf(first);
    cairo_region_t* b = regionOf(second);
    // RGN_COPY uses only the first region, so the second may be null there. The destination must
    // already be a region, as its contents are replaced and no handle is made.
    if (!target || !a || (mode != RGN_COPY && !b))
        return ERROR;
    // The result is built in a copy, so the destination may also be one of the sources, and an
    // unknown mode leaves it unchanged.
    cairo_region_t* result = cairo_region_copy(a);
    switch (mode) {
    case RGN_AND:
        cairo_region_intersect(result, b);
        break;
    case RGN_OR:
        cairo_region_union(result, b);
        break;
    case RGN_XOR:
        cairo_region_xor(result, b);
        break;
    case RGN_DIFF:
        cairo_region_subtract(result, b);
        break;
    case RGN_COPY:
        break;
    default:
        cairo_region_destroy(result);
        return ERROR;
    }
    // The old region is freed only now that a and b are no longer needed, since either may be that
    // same region.
    auto* object = static_cast<Region*>(findRawObject(destination));
    cairo_region_destroy(object->region);
    object->region = result;
    return complexityOf(result);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    auto* object = static_cast<Region*>(findRawObject(handle));
    // Checks the handle before object is used; the cast above proves nothing about its kind.
    if (!regionOf(handle))
        return FALSE;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    cairo_rectangle_int_t r{left, top, right - left, bottom - top};
    cairo_region_destroy(object->region);
    object->region = cairo_region_create_rectangle(&r);
    return TRUE;
}

int OffsetRgn(HRGN handle, int dx, int dy)
{
    cairo_region_t* region = regionOf(handle);
    if (!region)
        return ERROR;
    cairo_region_translate(region, dx, dy);
    return complexityOf(region);
}

int GetRgnBox(HRGN handle, LPRECT box)
{
    cairo_region_t* region = regionOf(handle);
    if (!region || !box)
        return ERROR;
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(region, &extents);
    *box = {extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    // An empty region gives an all-zero box together with NULLREGION, so callers can tell it from
    // the ERROR of a bad handle.
    if (cairo_region_is_empty(region))
        *box = RECT();
    return complexityOf(region);
}

BOOL PtInRegion(HRGN handle, int x, int y)
{
    cairo_region_t* region = regionOf(handle);
    return region && cairo_region_contains_point(region, x, y);
}

BOOL RectInRegion(HRGN handle, const RECT* rect)
{
    cairo_region_t* region = regionOf(handle);
    if (!region || !rect)
        return FALSE;
    cairo_rectangle_int_t r{rect->left, rect->top, rect->right - rect->left,
                            rect->bottom - rect->top};
    // A partial overlap is enough; the rectangle need not lie wholly inside.
    return cairo_region_contains_rectangle(region, &r) != CAIRO_REGION_OVERLAP_OUT;
}

BOOL EqualRgn(HRGN first, HRGN second)
{
    cairo_region_t* a = regionOf(first);
    cairo_region_t* b = regionOf(second);
    return a && b && cairo_region_equal(a, b);
}

int SelectClipRgn(HDC dc, HRGN region)
{
    // A null handle removes the clip, while a handle that isn't a region is an error and leaves
    // the clip as it was.
    if (!region)
        return setClip(dc, nullptr);
    cairo_region_t* source = regionOf(region);
    if (!source)
        return ERROR;
    // The DC gets its own copy, so the caller may change or delete the region afterwards.
    return setClip(dc, makeRegion(cairo_region_copy(source)));
}

int ExtSelectClipRgn(HDC handle, HRGN region, int mode)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return ERROR;
    // Handled before the region is checked, because a null region is allowed in this mode and
    // removes the clip.
    if (mode == RGN_COPY)
        return SelectClipRgn(handle, region);
    cairo_region_t* source = regionOf(region);
    if (!source)
        return ERROR;
    // Without a clip the modes work on the whole target, so RGN_DIFF leaves everything but the
    // region. An unknown mode returns before setClip, and only this copy is dropped.
    RegionPointer clip = currentClipOrAll(*dc);
    switch (mode) {
    case RGN_AND:
        cairo_region_intersect(clip.get(), source);
        break;
    case RGN_OR:
        cairo_region_union(clip.get(), source);
        break;
    case RGN_XOR:
        cairo_region_xor(clip.get(), source);
        break;
    case RGN_DIFF:
        cairo_region_subtract(clip.get(), source);
        break;
    default:
        return ERROR;
    }
    return setClip(handle, clip);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return ERROR;
    // With a mapping in force the rectangle is converted once and the function calls itself in
    // device units. The DeviceUnits object must live through that call: mapped() has to be false
    // by then, or the calls would not end.
    if (dc->mapped()) {
        RECT r = deviceRectNormalised(dc, RECT{left, top, right, bottom});
        DeviceUnits units(dc);
        return IntersectClipRect(handle, r.left, r.top, r.right, r.bottom);
    }
    // Without scaling, logical to device is a plain shift: viewport origin 10 and window origin 4
    // add 6. The surface origin is left out because the clip is kept in device coordinates.
    int dx = dc->state.viewportOrigin.x - dc->state.windowOrigin.x;
    int dy = dc->state.viewportOrigin.y - dc->state.windowOrigin.y;
    RegionPointer clip = currentClipOrAll(*dc);
    RegionPointer rect = makeRectRegion(left + dx, top + dy, right + dx, bottom + dy);
    cairo_region_intersect(clip.get(), rect.get());
    return setClip(handle, clip);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return ERROR;
    if (dc->mapped()) {
        RECT r = deviceRectNormalised(dc, RECT{left, top, right, bottom});
        DeviceUnits units(dc);
        return ExcludeClipRect(handle, r.left, r.top, r.right, r.bottom);
    }
    int dx = dc->state.viewportOrigin.x - dc->state.windowOrigin.x;
    int dy = dc->state.viewportOrigin.y - dc->state.windowOrigin.y;
    RegionPointer clip = currentClipOrAll(*dc);
    RegionPointer rect = makeRectRegion(left + dx, top + dy, right + dx, bottom + dy);
    // Cutting a hole out of the middle of a rectangle leaves four rectangles around it, so the
    // result is then COMPLEXREGION.
    cairo_region_subtract(clip.get(), rect.get());
    return setClip(handle, clip);
}

int OffsetClipRgn(HDC handle, int dx, int dy)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return ERROR;
    if (!dc->state.clip)
        return SIMPLEREGION;
    // Moved as a copy and put back through setClip, so that clipChanged runs; shifting the region
    // in place would skip that.
    RegionPointer clip = makeRegion(cairo_region_copy(dc->state.clip.get()));
    cairo_region_translate(clip.get(), dx, dy);
    return setClip(handle, clip);
}

int GetClipBox(HDC handle, LPRECT rect)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !rect)
        return ERROR;
    const cairo_region_t* clip = dc->effectiveClip();
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(clip, &extents);
    // The effective clip is in surface coordinates, so the DC's offset is taken off: extents from
    // 50 to 150 with an offset of 30 give 20 to 120.
    int dx = dc->offsetX(), dy = dc->offsetY();
    *rect = {extents.x - dx, extents.y - dy, extents.x + extents.width - dx,
             extents.y + extents.height - dy};
    if (dc->mapped()) {
        // Device extents back to logical units (the surface origin first).
        int sx = dc->surfaceOrigin.x, sy = dc->surfaceOrigin.y;
        // Both corners are converted and then sorted, since a mapping may turn an axis round and
        // swap left with right or top with bottom.
        POINT a = dc->toLogical(extents.x - sx, extents.y - sy);
        POINT b = dc->toLogical(extents.x + extents.width - sx, extents.y + extents.height - sy);
        *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                     std::max(a.y, b.y)};
    }
    // Done last, as the shift above would turn the empty extents into non-zero edges.
    if (cairo_region_is_empty(clip))
        *rect = RECT();
    return complexityOf(clip);
}

// Returns 1 with a copy of the clip in region, 0 when no clip is set, leaving region as it was,
// and -1 for a bad DC or region handle. It reports the clip set on the DC, not the effective one.
int GetClipRgn(HDC handle, HRGN region)
{
    DeviceContext* dc = findDC(handle);
    auto* object = static_cast<Region*>(findRawObject(region));
    if (!dc || !regionOf(region))
        return -1;
    if (!dc->state.clip)
        return 0;
    cairo_region_destroy(object->region);
    object->region = cairo_region_copy(dc->state.clip.get());
    return 1;
}

BOOL PtVisible(HDC handle, int x, int y)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return FALSE;
    return cairo_region_contains_point(dc->effectiveClip(), x + dc->offsetX(), y + dc->offsetY());
}

BOOL RectVisible(HDC handle, const RECT* rect)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !rect)
        return FALSE;
    cairo_rectangle_int_t r{rect->left + dc->offsetX(), rect->top + dc->offsetY(),
                            rect->right - rect->left, rect->bottom - rect->top};
    // True as soon as part of the rectangle lies in the effective clip.
    return cairo_region_contains_rectangle(dc->effectiveClip(), &r) != CAIRO_REGION_OVERLAP_OUT;
}

// The rectangles of a region don't overlap, so no pixel is filled twice. Filling stops at the
// first failure, and rectangles already painted stay painted.
BOOL FillRgn(HDC dc, HRGN handle, HBRUSH brush)
{
    cairo_region_t* region = regionOf(handle);
    if (!region)
        return FALSE;
    int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
        if (!FillRect(dc, &rect, brush))
            return FALSE;
    }
    return TRUE;
}

BOOL PaintRgn(HDC handle, HRGN region)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return FALSE;
    return FillRgn(handle, region, static_cast<HBRUSH>(dc->state.brushHandle));
}

BOOL InvertRgn(HDC dc, HRGN handle)
{
    cairo_region_t* region = regionOf(handle);
    if (!region)
        return FALSE;
    int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
        // Relies on the rectangles being disjoint, because inverting a pixel twice would bring
        // back its old colour. The result of InvertRect is not passed on.
        InvertRect(dc, &rect);
    }
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN handle, HBRUSH brush, int width, int height)
{
    cairo_region_t* region = regionOf(handle);
    if (!region || width < 1 || height < 1)
        return FALSE;
    // The frame is the region minus the region shrunk by the frame width on every side.
    cairo_region_t* inner = cairo_region_copy(region);
    // A pixel stays in inner only if it is also in the region under each of these shifts. A 10 by
    // 10 square with width 2 and height 1 keeps {2,1,8,9}, so the frame is 2 wide at the sides and
    // 1 high at the top and bottom.
    for (int dx = -width; dx <= width; ++dx)
        for (int dy = -height; dy <= height; ++dy) {
            // Only shifts on the outline of the range are tried: for width 2 and height 1 that is
            // 12 of the 15, which saves region work on large frames.
            if (std::abs(dx) != width && std::abs(dy) != height)
                continue;
            cairo_region_t* moved = cairo_region_copy(region);
            cairo_region_translate(moved, dx, dy);
            cairo_region_intersect(inner, moved);
            cairo_region_destroy(moved);
        }
    cairo_region_t* frame = cairo_region_copy(region);
    cairo_region_subtract(frame, inner);
    cairo_region_destroy(inner);
    // The handle now owns frame, so DeleteObject frees both; it must come after FillRgn, which
    // looks the region up through the handle.
    HRGN frameHandle = wrapRegion(frame);
    BOOL done = FillRgn(dc, frameHandle, brush);
    DeleteObject(frameHandle);
    return done;
}
