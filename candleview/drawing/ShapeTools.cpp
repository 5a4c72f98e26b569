/*
 * Draws and hit-tests curves that are derived from two anchor points on each call. Type 19 is a
 * circle and type 18 a set of half circles, both sized by the pixel distance between the anchors;
 * other types take a half ellipse whose box depends on how the anchors lie to each other. Drawing
 * and hit testing share the same box helpers, so a change to one of these moves both the visible
 * curve and the area that reacts to the mouse.
 */
#include "ShapeTools.h"

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {
// Radii as fractions of the anchor distance; the first one also sizes the full circle.
constexpr double kArcRatios[5] = {0.666666, 0.611111, 0.5, 0.388888, 0.333333};

bool onEllipse(const RECT& box, int x, int y)
{
    const float w = float(box.right - box.left), h = float(box.bottom - box.top);
    if (w == 0 || h == 0)
        return false;
    // Doubled coordinates avoid rounding the centre. In a box 100 wide and 50 high at the origin,
    // point (100, 25) gives 100 * 100 / 10000 + 0 = 1, while (97, 25) gives 0.8836 and misses.
    const double q = double(float(2 * x - box.left - box.right) * float(2 * x - box.left - box.right) / (w * w)) +
                     double(float(2 * y - box.top - box.bottom) * float(2 * y - box.top - box.bottom) / (h * h));
    return q >= 0.9 && q <= 1.1;
}
} // namespace

CCurveShape::CCurveShape(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type)
    : CGraphBase(frame, chart, number)
{
    m_type = type;
}

// Each case also puts anchor 2 on the counterclockwise way from anchor 1 to its mirror point,
// which is the way Arc runs by default. Anchors (10, 50) and (40, 70) give the box 10, 30, 70, 70
// with its centre at (40, 50).
RECT CCurveShape::ellipseBox() const
{
    // The centre sits at the corner of the anchors' box that makes anchor 2 the apex.
    if (m_x1 < m_x2 && m_y2 >= m_y1)
        return RECT{m_x1, 2 * m_y1 - m_y2, 2 * m_x2 - m_x1, m_y2};
    if (m_x2 < m_x1 && m_y1 >= m_y2)
        return RECT{2 * m_x2 - m_x1, m_y2, m_x1, 2 * m_y1 - m_y2};
    if (m_x1 <= m_x2 && m_y2 < m_y1)
        return RECT{2 * m_x1 - m_x2, 2 * m_y2 - m_y1, m_x2, m_y1};
    return RECT{m_x2, m_y1, 2 * m_x1 - m_x2, 2 * m_y2 - m_y1};
}

double CCurveShape::distance() const
{
    const double dx = m_x2 - m_x1, dy = m_y2 - m_y1;
    return std::sqrt(dx * dx + dy * dy);
}

RECT CCurveShape::CircleBox(double r) const
{
    return RECT{int(m_x1 - r), int(m_y1 - r), int(m_x1 + r), int(m_y1 + r)};
}

RECT CCurveShape::HalfCircleBox(double r) const
{
    RECT box = CircleBox(r);
    // The lower half when anchor 2 lies below anchor 1, else the upper one.
    if (m_y1 < m_y2)
        box.top = m_y1;
    else
        box.bottom = m_y1;
    return box;
}

// For anchors (10, 50) and (40, 70) the mirror point is (70, 50), so the box is 10, 50, 70, 70,
// the lower half.
RECT CCurveShape::HalfEllipseBox() const
{
    // Anchor 1, its mirror through the centre, and anchor 2 (the apex) span the drawn half.
    const RECT box = ellipseBox();
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int ex = 2 * cx - m_x1, ey = 2 * cy - m_y1;
    return RECT{std::min({m_x1, ex, m_x2}), std::min({m_y1, ey, m_y2}), std::max({m_x1, ex, m_x2}),
                std::max({m_y1, ey, m_y2})};
}

bool CCurveShape::OnCircle(double r, int x, int y) const
{
    if (r <= 0)
        return false;
    // Centre and width come from the truncated box, as that is what gets drawn: anchor 100 with r
    // = 33.3 spans 66 to 133, centred on 99.5.
    const RECT box = CircleBox(r);
    const float w = float(box.right - box.left);
    if (w == 0)
        return false;
    const float cx = float(box.left + box.right) / 2, cy = float(box.top + box.bottom) / 2;
    const double q = double((((float(x) - cx) * (float(x) - cx)) + (float(y) - cy) * (float(y) - cy)) / (w * w / 4));
    return q >= 0.9 && q <= 1.1;
}

int CCurveShape::Draw(HDC dc)
{
    mapAnchors();
    const RECT pane = PaneArea();
    const int saved = SaveDC(dc);
    // A clip rectangle leaves out its right and bottom edges, hence the + 1 to keep the pane's
    // last column and row.
    IntersectClipRect(dc, pane.left, pane.top, pane.right + 1, pane.bottom + 1);
    HPEN pen = CreatePen(m_penStyle, std::max(1, m_penWidth), m_color);
    HGDIOBJ old = SelectObject(dc, pen);
    // Without the null brush, Ellipse would fill its inside and cover the chart.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const double d = distance();
    auto halfCircle = [&](double ratio) {
        const double R = ratio * d;
        if (R <= 0)
            return;
        const RECT box = CircleBox(R);
        const bool lower = m_y1 < m_y2;
        // Arc runs counterclockwise, so left to right passes the bottom and right to left passes
        // the top.
        const POINT start = lower ? POINT{box.left, m_y1} : POINT{box.right, m_y1};
        const POINT end{lower ? box.right : box.left, m_y1};
        Arc(dc, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
    };
    if (m_type == 19) {
        const double R = kArcRatios[0] * d;
        if (R > 0) {
            const RECT box = CircleBox(R);
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
        }
    } else if (m_type == 18) {
        HPEN dotted = CreatePen(PS_DOT, 1, m_color);
        HGDIOBJ previous = SelectObject(dc, dotted);
        DrawSegment(dc, POINT{m_x1, m_y1}, POINT{m_x2, m_y2});
        SelectObject(dc, previous);
        DeleteObject(dotted);
        for (double ratio : kArcRatios)
            halfCircle(ratio);
    } else {
        const RECT box = ellipseBox();
        POINT from{m_x1, m_y1}, to{};
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        to = POINT{2 * cx - from.x, 2 * cy - from.y};
        Arc(dc, std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
            std::max(box.top, box.bottom), from.x, from.y, to.x, to.y);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, old);
    DeleteObject(pen);
    // Ends the pane clipping before the name and the handles are drawn.
    RestoreDC(dc, saved);
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

int CCurveShape::HitTest(int x, int y)
{
    const RECT pane = PaneArea();
    if (x < pane.left || x > pane.right || y < pane.top || y > pane.bottom)
        return 0;
    auto within = [&](const RECT& box) {
        return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
    };
    const double d = distance();
    if (m_type == 18 || m_type == 19) {
        // The band of the anchor segment's visible part counts for both (the circle does not
        // draw it).
        POINT from, to;
        if (ClipSegmentToPane(from, to) && InHitBand(from.x, from.y, to.x, to.y, x, y))
            return 1;
    }
    if (m_type == 19)
        return OnCircle(kArcRatios[0] * d, x, y);
    if (m_type == 18) {
        // The ring test alone would accept the undrawn half too, so the point must also lie in the
        // half's box.
        for (double ratio : kArcRatios)
            if (OnCircle(ratio * d, x, y) && within(HalfCircleBox(ratio * d)))
                return 1;
        return 0;
    }
    return onEllipse(ellipseBox(), x, y) && within(HalfEllipseBox());
}

} // namespace drawing
