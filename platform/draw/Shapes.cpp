// Lines and shapes: cosmetic pens through the pixel rasteriser, wide pens and curves through
// cairo without antialiasing (a wide segment drawn before is filled from cairo's kept runs,
// WideSegments.h), fills with the brush; ROP2 modes other than copy go through a mask so XOR
// and NOT-XOR drawing stay exact.
#include <cmath>
#include <vector>

#include "Raster.h"
#include "WideSegments.h"
#include "platform/winuser.h"

using namespace platform::draw;

namespace platform::draw {

// Caps and joins the switches do not name fall to round. The settings land on the context itself,
// so strokePath calls this between cairo_save and cairo_restore.
void applyPenStyle(cairo_t* cr, const Pen* pen)
{
    // A pen of width 0 still strokes one pixel wide; cairo paints nothing at line width 0.
    cairo_set_line_width(cr, std::max(1, pen->width));
    switch (pen->endCap) {
    case PS_ENDCAP_SQUARE:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        break;
    case PS_ENDCAP_FLAT:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        break;
    default:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        break;
    }
    switch (pen->join) {
    case PS_JOIN_BEVEL:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        break;
    case PS_JOIN_MITER:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        break;
    default:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        break;
    }
}

} // namespace platform::draw

namespace {

// Widths 0 and 1 both count. This chooses the rasteriser for straight lines; curves go through
// strokePath whatever the width.
bool cosmetic(const Pen* pen)
{
    return pen->width <= 1;
}

// A mode other than WINDING gives even-odd, where an area enclosed twice stays unfilled.
cairo_fill_rule_t fillRuleOf(const DeviceContext& dc)
{
    return dc.state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

// Strokes a path with the DC's pen through cairo (wide pens, and curves of any pen).
void strokePath(DeviceContext& dc, int left, int top, int right, int bottom,
                const std::function<void(cairo_t*)>& build)
{
    Pen* pen = dc.state.pen.get();
    // Without a visible pen or a clip area the function ends before build runs, so build must not
    // carry side effects that callers rely on.
    if (!pen || pen->style == PS_NULL || dc.clipIsEmpty())
        return;
    // The stroke spreads to both sides of the path, so the mask bounds must be larger than the
    // path's. A width of 5 reaches 2.5 pixels out and gets a margin of 6.
    int margin = std::max(1, pen->width) + 1;
    // Copy mode strokes straight onto the target; the bounds passed in are used just by the masked
    // route below.
    if (dc.state.rop2 == R2_COPYPEN) {
        cairo_t* cr = dc.cairo();
        CairoAccess access(dc.target());
        // The context belongs to the DC and is used again and again, so a path left on it would be
        // stroked along with this one.
        cairo_new_path(cr);
        build(cr);
        setColourSource(cr, dc.penColour());
        // Keeps the width, cap and join from leaking into later drawing. The path is not part of
        // cairo's saved state, so building it before the save is fine.
        cairo_save(cr);
        applyPenStyle(cr, pen);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    // The pen has one colour, so its pixel is worked out once and handed out for each position
    // asked for.
    uint32_t pixel = pixelOf(dc.penColour());
    maskedRop(
        dc, left - margin, top - margin, right + margin, bottom + margin, build, true,
        std::max(1, pen->width), CAIRO_FILL_RULE_WINDING,
        [pixel](int, int, uint32_t& out) {
            out = pixel;
            return true;
        },
        dc.state.rop2);
}

// Fills a path with the DC's brush.
void fillPath(DeviceContext& dc, int left, int top, int right, int bottom,
              const std::function<void(cairo_t*)>& build, cairo_fill_rule_t rule)
{
    Brush* brush = dc.state.brush.get();
    // As in strokePath, a missing or null brush or an empty clip means that build is not called.
    if (!brush || brush->style == BS_NULL || dc.clipIsEmpty())
        return;
    if (dc.state.rop2 == R2_COPYPEN) {
        cairo_t* cr = dc.cairo();
        CairoAccess access(dc.target());
        cairo_new_path(cr);
        build(cr);
        setBrushSource(dc, cr);
        // The rule stays set on the DC's context after the fill, which is why it is set anew on
        // each pass through here.
        cairo_set_fill_rule(cr, rule);
        cairo_fill(cr);
        return;
    }
    // The brush is sampled by position because it need not be a single colour. The bounds need no
    // margin, as a fill does not spread beyond its path.
    maskedRop(
        dc, left, top, right, bottom, build, false, 1, rule,
        [&dc](int x, int y, uint32_t& out) { return samplePixelOfBrush(dc, x, y, out); },
        dc.state.rop2);
}

// Outline of a polyline (logical points) with the DC's pen.
void strokePolyline(DeviceContext& dc, const POINT* points, int count, bool closed)
{
    Pen* pen = dc.state.pen.get();
    // A single point has no segment, so a one-point polygon gets no outline.
    if (!pen || pen->style == PS_NULL || count < 2)
        return;
    int ox = dc.offsetX(), oy = dc.offsetY();
    if (cosmetic(pen)) {
        // Reset once before the loop and not per segment, so the segments of one polyline share a
        // running dash position.
        dc.dashPosition = 0;
        CosmeticLines lines(dc);
        for (int i = 0; i + 1 < count; ++i)
            lines.line(points[i].x + ox, points[i].y + oy, points[i + 1].x + ox, points[i + 1].y + oy);
        // The closing segment runs from the last point back to the first; callers do not repeat
        // the first point.
        if (closed)
            lines.line(points[count - 1].x + ox, points[count - 1].y + oy, points[0].x + ox, points[0].y + oy);
        return;
    }
    // A single open wide segment may be drawn by the shortcut. When that answers false, the same
    // segment takes the general route through cairo below.
    if (count == 2 && !closed &&
        strokeKnownWideSegment(dc, POINT{points[0].x + ox, points[0].y + oy}, POINT{points[1].x + ox, points[1].y + oy}))
        return;
    int left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, int(points[i].x));
        right = std::max(right, int(points[i].x));
        top = std::min(top, int(points[i].y));
        bottom = std::max(bottom, int(points[i].y));
    }
    // The points are inclusive and the bounds exclusive, hence the extra 1: points from x = 3 to x
    // = 10 give 3 to 11.
    strokePath(dc, left + ox, top + oy, right + ox + 1, bottom + oy + 1, [&](cairo_t* cr) {
        // Odd widths centre on pixel centres, even widths on pixel edges, as the pen covers.
        double half = (pen->width & 1) ? 0.5 : 0.0;
        // For a vertical line at x = 10, width 3 is centred on 10.5 and covers 9 to 12, which is
        // pixels 9, 10 and 11. Width 4 is centred on 10 and covers 8 to 12, pixels 8 to 11.
        cairo_move_to(cr, points[0].x + ox + half, points[0].y + oy + half);
        for (int i = 1; i < count; ++i)
            cairo_line_to(cr, points[i].x + ox + half, points[i].y + oy + half);
        // Closing the path makes cairo put a join at the first point, where two separate line ends
        // would get caps.
        if (closed)
            cairo_close_path(cr);
    });
}

// Adds the ellipse as a unit circle under a translated and scaled matrix. The caller strokes or
// fills it afterwards.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // An empty ellipse adds nothing. Scaling by zero would also put the cairo context into a
    // lasting error state.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path the arc would be joined by a line to whatever point the path had
    // reached.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring before the caller strokes matters: the points stay where they were placed, but the
    // pen's width is no longer stretched by the ellipse's scale.
    cairo_restore(cr);
}

// Orders the edges in place, so that widths and heights computed afterwards are not negative. They
// can still be zero.
void normalise(int& left, int& top, int& right, int& bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

// Arc is left open and gets no fill. Pie and Chord are closed and filled, Pie by way of the centre
// and Chord by a straight line between the arc's ends.
enum class ArcKind { Arc, Pie, Chord };

BOOL arcShape(HDC handle, int left, int top, int right, int bottom, int xStart, int yStart,
              int xEnd, int yEnd, ArcKind kind)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return FALSE;
    normalise(left, top, right, bottom);
    int ox = dc->offsetX(), oy = dc->offsetY();
    // The division is by 2.0 because a box of odd size has its centre in the middle of a pixel:
    // edges 0 and 5 give 2.5.
    double cx = (left + right) / 2.0 + ox, cy = (top + bottom) / 2.0 + oy;
    double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    // An empty box counts as drawn. The test must also come before the angles, which divide by
    // both radii.
    if (rx <= 0 || ry <= 0)
        return TRUE;
    // Dividing by the radii turns the point into unit-circle space, where build draws the arc; the
    // point gives a direction and need not lie on the ellipse. In a box from (0,0) to (200,100)
    // with no offset, the start (100,0) becomes (0,-1), an angle of -pi/2, which is the top.
    double start = std::atan2((yStart + oy - cy) / ry, (xStart + ox - cx) / rx);
    double end = std::atan2((yEnd + oy - cy) / ry, (xEnd + ox - cx) / rx);
    bool counterClockwise = dc->state.arcDirection == AD_COUNTERCLOCKWISE;
    // Builds the outline with radii shortened by inset, so one builder serves both the fill and
    // the stroke.
    auto build = [&](cairo_t* cr, double inset) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The floor of 0.5 keeps the scale above zero when a box one pixel wide is inset by half a
        // pixel.
        cairo_scale(cr, std::max(0.5, rx - inset), std::max(0.5, ry - inset));
        // Starting at the centre makes cairo_arc add the first radius by itself; closing the path
        // adds the second.
        if (kind == ArcKind::Pie)
            cairo_move_to(cr, 0, 0);
        else
            cairo_new_sub_path(cr);
        // With y growing downwards, cairo's increasing angles run clockwise on the screen, so the
        // negative form is the counter-clockwise one.
        if (counterClockwise)
            cairo_arc_negative(cr, 0, 0, 1, start, end);
        else
            cairo_arc(cr, 0, 0, 1, start, end);
        if (kind != ArcKind::Arc)
            cairo_close_path(cr);
        cairo_restore(cr);
    };
    int l = left + ox, t = top + oy, r = right + ox, b = bottom + oy;
    if (kind != ArcKind::Arc)
        fillPath(
            *dc, l, t, r, b, [&](cairo_t* cr) { build(cr, 0.0); }, fillRuleOf(*dc));
    // The outline follows the fill so that the pen lies on top. The half-pixel inset puts the
    // centre of a one-pixel line on the box's outermost pixels.
    strokePath(*dc, l, t, r, b, [&](cairo_t* cr) { build(cr, 0.5); });
    return TRUE;
}

} // namespace

// Needs no target, since it changes DC state and draws nothing.
BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return FALSE;
    // The old position must be copied out before the next statement overwrites it.
    if (previous)
        *previous = dc->state.position;
    dc->state.position = {x, y};
    // A new starting point also restarts the dash position, which LineTo leaves alone for thin
    // pens.
    dc->dashPosition = 0;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return FALSE;
    POINT from = dc->state.position;
    Pen* pen = dc->state.pen.get();
    // Drawn directly and not through strokePolyline, which would reset dashPosition and restart
    // the dashes at each LineTo.
    if (pen && cosmetic(pen)) {
        int ox = dc->offsetX(), oy = dc->offsetY();
        drawCosmeticLine(*dc, from.x + ox, from.y + oy, x + ox, y + oy);
    } else {
        POINT points[2] = {from, {x, y}};
        strokePolyline(*dc, points, 2, false);
    }
    // The position moves even when the DC has no pen and nothing was drawn. A DC without a target
    // returned earlier and keeps its position.
    dc->state.position = {x, y};
    return TRUE;
}

// Neither reads nor moves the current position, unlike PolylineTo.
BOOL Polyline(HDC handle, const POINT* points, int count)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !points || count < 2 || !dc->target())
        return FALSE;
    strokePolyline(*dc, points, count, false);
    return TRUE;
}

BOOL PolylineTo(HDC handle, const POINT* points, int count)
{
    DeviceContext* dc = findDC(handle);
    // One point is enough here, because the current position is put in front of it as the start.
    if (!dc || !points || count < 1)
        return FALSE;
    std::vector<POINT> all(size_t(count) + 1);
    all[0] = dc->state.position;
    std::copy(points, points + count, all.begin() + 1);
    // A DC without a target skips the drawing but still moves its position and reports success.
    if (dc->target())
        strokePolyline(*dc, all.data(), count + 1, false);
    dc->state.position = points[count - 1];
    return TRUE;
}

BOOL PolyPolyline(HDC handle, const POINT* points, const DWORD* counts, DWORD polylineCount)
{
    if (!points || !counts)
        return FALSE;
    DeviceContext* dc = findDC(handle);
    Pen* pen = dc ? dc->state.pen.get() : nullptr;
    // This branch must give the same result as calling Polyline for each entry, which is what the
    // loop at the end does for wide pens.
    if (dc && dc->target() && pen && cosmetic(pen)) {
        // One-pixel lines: the pen, clip and surface are read once for all the polylines.
        if (pen->style == PS_NULL)
            return TRUE;
        const int ox = dc->offsetX(), oy = dc->offsetY();
        CosmeticLines lines(*dc);
        for (DWORD i = 0; i < polylineCount; ++i) {
            // The check comes as each polyline is reached, so those before a short one are already
            // drawn when FALSE is returned.
            if (counts[i] < 2)
                return FALSE;
            // Each polyline starts its own dashes, as strokePolyline does for a separate call.
            dc->dashPosition = 0;
            for (DWORD k = 0; k + 1 < counts[i]; ++k)
                lines.line(points[k].x + ox, points[k].y + oy, points[k + 1].x + ox, points[k + 1].y + oy);
            points += counts[i];
        }
        return TRUE;
    }
    // Reached for wide pens, and for a missing DC, target or pen. Polyline checks the DC and
    // target again and its failure ends the loop.
    for (DWORD i = 0; i < polylineCount; ++i) {
        if (!Polyline(handle, points, int(counts[i])))
            return FALSE;
        points += counts[i];
    }
    return TRUE;
}

BOOL PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygonCount)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !points || !counts || polygonCount < 1 || !dc->target())
        return FALSE;
    int ox = dc->offsetX(), oy = dc->offsetY();
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    int total = 0;
    // The points of the polygons lie end to end in one array, so the sum of the counts is how many
    // entries the caller must supply.
    for (int p = 0; p < polygonCount; ++p)
        total += counts[p];
    for (int i = 0; i < total; ++i) {
        left = std::min(left, int(points[i].x));
        right = std::max(right, int(points[i].x));
        top = std::min(top, int(points[i].y));
        bottom = std::max(bottom, int(points[i].y));
    }
    // The polygons form one path and are filled together, so that the fill mode decides what
    // happens where they overlap or where one lies inside another.
    fillPath(
        *dc, left + ox, top + oy, right + ox + 1, bottom + oy + 1,
        [&](cairo_t* cr) {
            const POINT* cursor = points;
            for (int p = 0; p < polygonCount; ++p) {
                if (counts[p] < 2) {
                    // A polygon too short to fill must still be stepped over, or the next ones
                    // would read the wrong points.
                    cursor += counts[p];
                    continue;
                }
                // Fill corners sit on pixel edges, without the half-pixel shift that
                // strokePolyline gives odd pen widths.
                cairo_move_to(cr, cursor[0].x + ox, cursor[0].y + oy);
                for (int i = 1; i < counts[p]; ++i)
                    cairo_line_to(cr, cursor[i].x + ox, cursor[i].y + oy);
                cairo_close_path(cr);
                cursor += counts[p];
            }
        },
        fillRuleOf(*dc));
    // The outlines are drawn after the whole fill, one polygon at a time, so that the pen stays on
    // top of the brush.
    const POINT* cursor = points;
    for (int p = 0; p < polygonCount; ++p) {
        strokePolyline(*dc, cursor, counts[p], true);
        cursor += counts[p];
    }
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count)
{
    INT counts[1] = {count};
    return PolyPolygon(handle, points, counts, 1);
}

BOOL PolyBezier(HDC handle, const POINT* points, DWORD count)
{
    DeviceContext* dc = findDC(handle);
    // A chain has one start point plus three points per curve, so 4, 7 and 10 points are accepted
    // and 5 or 6 are not.
    if (!dc || !points || count < 4 || (count - 1) % 3 != 0 || !dc->target())
        return FALSE;
    int ox = dc->offsetX(), oy = dc->offsetY();
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    // A Bezier curve stays inside the hull of its control points, so the box around the points
    // holds the curve too.
    for (DWORD i = 0; i < count; ++i) {
        left = std::min(left, int(points[i].x));
        right = std::max(right, int(points[i].x));
        top = std::min(top, int(points[i].y));
        bottom = std::max(bottom, int(points[i].y));
    }
    strokePath(*dc, left + ox, top + oy, right + ox + 1, bottom + oy + 1, [&](cairo_t* cr) {
        cairo_move_to(cr, points[0].x + ox + 0.5, points[0].y + oy + 0.5);
        // The end of one curve is the start of the next, so the step is three. Seven points give
        // curves at i = 1 and i = 4.
        for (DWORD i = 1; i + 2 < count; i += 3)
            cairo_curve_to(cr, points[i].x + ox + 0.5, points[i].y + oy + 0.5,
                           points[i + 1].x + ox + 0.5, points[i + 1].y + oy + 0.5,
                           points[i + 2].x + ox + 0.5, points[i + 2].y + oy + 0.5);
    });
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return FALSE;
    // The corners are converted first, then the function calls itself with device units in force.
    // It relies on mapped() answering false while units lives; otherwise the call would not end.
    if (dc->mapped()) {
        RECT r = deviceRectNormalised(dc, RECT{left, top, right, bottom});
        DeviceUnits units(dc);
        return Rectangle(handle, r.left, r.top, r.right, r.bottom);
    }
    normalise(left, top, right, bottom);
    int ox = dc->offsetX(), oy = dc->offsetY();
    int l = left + ox, t = top + oy, r = right + ox, b = bottom + oy;
    Pen* pen = dc->state.pen.get();
    bool noPen = !pen || pen->style == PS_NULL;
    // Moves the path inwards so that the wide pen stays within the box. For a box from 0 to 20 and
    // width 5, l becomes 2 and r 18; the path runs from 2.5 to 17.5 and the stroke covers 0 to 20.
    if (pen && pen->style == PS_INSIDEFRAME && pen->width > 1) {
        int inset = pen->width / 2;
        l += inset;
        t += inset;
        r -= pen->width - inset - 1;
        b -= pen->width - inset - 1;
    }
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    int fillLeft = noPen ? l : l + 1, fillTop = noPen ? t : t + 1;
    // The right and bottom edges are exclusive. For a box from 0 to 10 the fill with a pen covers
    // pixels 1 to 8, and the pen takes 0 and 9.
    int fillRight = r - 1, fillBottom = b - 1;
    Brush* brush = dc->state.brush.get();
    if (brush && brush->style != BS_NULL && fillLeft < fillRight && fillTop < fillBottom) {
        // A solid brush needs no path: its pixels are written directly, still under the DC's ROP2
        // mode.
        if (brush->style == BS_SOLID)
            fillRectPixels(*dc, fillLeft, fillTop, fillRight, fillBottom,
                           pixelOf(dc->brushColour()), dc->state.rop2);
        else
            fillPath(
                *dc, fillLeft, fillTop, fillRight, fillBottom,
                [&](cairo_t* cr) {
                    cairo_rectangle(cr, fillLeft, fillTop, fillRight - fillLeft,
                                    fillBottom - fillTop);
                },
                CAIRO_FILL_RULE_WINDING);
    }
    // The inset above can use up a small box, so its size is tested again before the outline.
    if (noPen || r - l < 1 || b - t < 1)
        return TRUE;
    if (cosmetic(pen)) {
        dc->dashPosition = 0;
        // The four sides go round the box, each starting at the pixel where the one before ended,
        // and share one run of dashes. The last covered column and row are r - 1 and b - 1.
        drawCosmeticLine(*dc, l, t, r - 1, t);
        drawCosmeticLine(*dc, r - 1, t, r - 1, b - 1);
        drawCosmeticLine(*dc, r - 1, b - 1, l, b - 1);
        drawCosmeticLine(*dc, l, b - 1, l, t);
        // In a box of one pixel the four lines have no length, so that pixel is filled directly.
        if (r - l == 1 && b - t == 1)
            fillRectPixels(*dc, l, t, r, b, pixelOf(dc->penColour()), dc->state.rop2);
        return TRUE;
    }
    strokePath(*dc, l, t, r, b, [&](cairo_t* cr) {
        double half = (pen->width & 1) ? 0.5 : 0.0;
        // The size is one less than the box because the path runs through the border pixels: with
        // an odd pen, a box from 0 to 10 gives a path from 0.5 to 9.5.
        cairo_rectangle(cr, l + half, t + half, r - l - 1, b - t - 1);
    });
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return FALSE;
    normalise(left, top, right, bottom);
    int ox = dc->offsetX(), oy = dc->offsetY();
    int l = left + ox, t = top + oy, r = right + ox, b = bottom + oy;
    // The corner ellipse is limited to the box, so opposite corners meet at most in the middle. A
    // width of 40 in a box 30 wide gives a radius of 15.
    double rx = std::min(width, r - l) / 2.0, ry = std::min(height, b - t) / 2.0;
    auto build = [&](cairo_t* cr, double inset) {
        double x0 = l + inset, y0 = t + inset, x1 = r - inset, y1 = b - inset;
        // The radii shrink with the inset, which keeps the inset corners on the same centres as
        // the outer ones.
        double ex = std::max(0.0, rx - inset), ey = std::max(0.0, ry - inset);
        cairo_new_sub_path(cr);
        // Without a radius the shape is a plain rectangle. Returning here also keeps the corner
        // code from scaling by zero.
        if (ex <= 0 || ey <= 0) {
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            return;
        }
        // Adds a quarter of a unit circle stretched to the corner radii. The matrix is restored
        // each time, so the next corner and the later stroke are not distorted.
        auto corner = [&](double cx, double cy, double from, double to) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, ex, ey);
            cairo_arc(cr, 0, 0, 1, from, to);
            cairo_restore(cr);
        };
        // The corners go clockwise from the top right. The straight sides need no calls of their
        // own, since cairo_arc draws a line from the current point to its start, so this order
        // must be kept.
        corner(x1 - ex, y0 + ey, -M_PI / 2, 0);
        corner(x1 - ex, y1 - ey, 0, M_PI / 2);
        corner(x0 + ex, y1 - ey, M_PI / 2, M_PI);
        corner(x0 + ex, y0 + ey, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
    fillPath(
        *dc, l, t, r, b, [&](cairo_t* cr) { build(cr, 0.0); }, CAIRO_FILL_RULE_WINDING);
    strokePath(*dc, l, t, r, b, [&](cairo_t* cr) { build(cr, 0.5); });
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return FALSE;
    if (dc->mapped()) {
        // Converted before units is created, and then drawn by the second call in device units, as
        // in Rectangle.
        RECT r = deviceRectNormalised(dc, RECT{left, top, right, bottom});
        DeviceUnits units(dc);
        return Ellipse(handle, r.left, r.top, r.right, r.bottom);
    }
    normalise(left, top, right, bottom);
    int ox = dc->offsetX(), oy = dc->offsetY();
    int l = left + ox, t = top + oy, r = right + ox, b = bottom + oy;
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    fillPath(
        *dc, l, t, r, b, [&](cairo_t* cr) { ellipsePath(cr, cx, cy, rx, ry); },
        CAIRO_FILL_RULE_WINDING);
    // Shorter by half a pixel on both radii, so that a one-pixel pen stays within the box the fill
    // covers.
    strokePath(*dc, l, t, r, b, [&](cairo_t* cr) { ellipsePath(cr, cx, cy, rx - 0.5, ry - 0.5); });
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd)
{
    return arcShape(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Arc);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd)
{
    return arcShape(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Pie);
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd)
{
    return arcShape(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Chord);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return CLR_INVALID;
    int sx = x + dc->offsetX(), sy = y + dc->offsetY();
    ClipTester clip(*dc);
    // This test has to precede the row access below, since nothing else here checks sx and sy
    // against the surface.
    if (!clip.contains(sx, sy))
        return CLR_INVALID;
    PixelAccess access(dc->target());
    dc->target()->row(sy)[sx] = pixelOf(colour);
    // Dropping the top byte keeps a drawn colour distinct from CLR_INVALID, which has all bits
    // set. SetPixelV depends on that.
    return colour & 0x00FFFFFF;
}

// FALSE also covers a pixel outside the clip, not just a bad DC.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour)
{
    return SetPixel(dc, x, y, colour) != CLR_INVALID;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return CLR_INVALID;
    int sx = x + dc->offsetX(), sy = y + dc->offsetY();
    ClipTester clip(*dc);
    // As in SetPixel, the clip test comes before the row is indexed.
    if (!clip.contains(sx, sy))
        return CLR_INVALID;
    PixelAccess access(dc->target(), false);
    return colourOf(dc->target()->row(sy)[sx]);
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !rect || !dc->target())
        return 0;
    if (dc->mapped()) {
        RECT device = deviceRectNormalised(dc, *rect);
        DeviceUnits units(dc);
        return FillRect(handle, &device, brushHandle);
    }
    auto brush = findAs<Brush>(brushHandle, OBJ_BRUSH);
    if (!brush) {
        // A system colour index + 1 stands for that colour's brush.
        uintptr_t index = reinterpret_cast<uintptr_t>(brushHandle);
        // Values 1 to 31 map to colour indexes 0 to 30, so a handle value of 6 selects index 5.
        // Others that are not brushes fail.
        if (index == 0 || index > 31)
            return 0;
        brush = findAs<Brush>(GetSysColorBrush(int(index) - 1), OBJ_BRUSH);
        if (!brush)
            return 0;
    }
    int ox = dc->offsetX(), oy = dc->offsetY();
    int l = rect->left + ox, t = rect->top + oy, r = rect->right + ox, b = rect->bottom + oy;
    // An empty rectangle or a null brush is a success with nothing painted; FrameRect treats 0 as
    // a failure and stops.
    if (brush->style == BS_NULL || l >= r || t >= b)
        return 1;
    if (brush->style == BS_SOLID) {
        // A brush marked dcBrush has its colour in the DC's state, so the same brush can paint
        // differently on two DCs.
        uint32_t pixel = pixelOf(brush->dcBrush ? dc->state.dcBrushColour : brush->colour);
        fillRectPixels(*dc, l, t, r, b, pixel, R2_COPYPEN);
        return 1;
    }
    // fillPath takes its brush and mode from the DC, so both are swapped in for the call and put
    // back after it. Copy mode applies whatever ROP2 the DC has set.
    auto saved = dc->state.brush;
    int savedRop = dc->state.rop2;
    dc->state.brush = brush;
    dc->state.rop2 = R2_COPYPEN;
    fillPath(
        *dc, l, t, r, b, [&](cairo_t* cr) { cairo_rectangle(cr, l, t, r - l, b - t); },
        CAIRO_FILL_RULE_WINDING);
    dc->state.brush = saved;
    dc->state.rop2 = savedRop;
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    // A missing DC or a null rectangle passes on to the checks below: the null is caught there,
    // and FillRect answers 0 for the DC.
    if (DeviceContext* context = findDC(dc); context && rect && context->mapped()) {
        // A one-pixel frame around the mapped rectangle.
        RECT device = deviceRectNormalised(context, *rect);
        DeviceUnits units(context);
        return FrameRect(dc, &device, brush);
    }
    if (!rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return 0;
    // Four strips one unit thick, lying inside the rectangle. They overlap at the corners, which
    // does not matter because FillRect copies and does not combine.
    RECT edges[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
                     {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                     {rect->left, rect->top, rect->left + 1, rect->bottom},
                     {rect->right - 1, rect->top, rect->right, rect->bottom}};
    for (const RECT& edge : edges)
        if (!FillRect(dc, &edge, brush))
            return 0;
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !rect || !dc->target())
        return FALSE;
    int ox = dc->offsetX(), oy = dc->offsetY();
    // R2_NOT works on the destination alone, so the pixel value 0 passed here has no effect. A
    // second call restores the area.
    fillRectPixels(*dc, rect->left + ox, rect->top + oy, rect->right + ox, rect->bottom + oy, 0,
                   R2_NOT);
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !rect || !dc->target())
        return FALSE;
    // A dotted frame drawn by XOR, so drawing it twice removes it.
    int ox = dc->offsetX(), oy = dc->offsetY();
    // r and b are the last covered pixels, not the exclusive edges: a rectangle from 0 to 10 gives
    // 9.
    int l = rect->left + ox, t = rect->top + oy, r = rect->right + ox - 1,
        b = rect->bottom + oy - 1;
    PixelAccess access(dc->target());
    ClipTester clip(*dc);
    // Flips the 24 colour bits and leaves the top byte as it is.
    auto plot = [&](int x, int y) {
        if (clip.contains(x, y))
            dc->target()->row(y)[x] ^= 0x00FFFFFFu;
    };
    for (int x = l; x <= r; x += 2) {
        plot(x, t);
        // In a frame one pixel high both rows are the same; plotting a pixel twice would cancel
        // it.
        if (b != t)
            plot(x, b);
    }
    // Starts two below the top so that the corner already plotted is not flipped back and the dots
    // keep their spacing. The bottom row belongs to the loop above.
    for (int y = t + 2; y < b; y += 2) {
        plot(l, y);
        if (r != l)
            plot(r, y);
    }
    return TRUE;
}
