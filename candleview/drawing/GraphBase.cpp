/*
 * Keeps a drawing's anchors in two forms: bar cell and value, which edits change, and pixels,
 * derived from them through the object's own frame and used for painting, clipping and hit tests.
 * A press stores the starting anchors and picks a gesture, each move recomputes the anchors from
 * the pointer, and the end of the gesture refreshes the bar times. From those times the cells are
 * found again when the chart's bars change. The clipping helpers need only pixels and a frame,
 * which lets a scratch object cut segments that belong to no chart.
 */
#include "GraphBase.h"

#include "ChartColors.h"
#include "common/VersionDefine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace drawing {

// Takes ownership of the frame and makes a default one for null, so m_frame is set from the start.
// The chart is only borrowed and may be null, as it is for SegmentClipper; the methods here that
// use it test for that first.
CGraphBase::CGraphBase(GRAPH_FRAME* frame, IDrawingChart* chart, int number)
    : m_frame(frame ? frame : new GRAPH_FRAME), m_chart(chart), m_number(number)
{
    // Colour and pen style of the chart's second extra colour (its first when it holds one);
    // white and a solid pen without any.
    if (const int count = GetExtraColorCount(); count > 0) {
        const ColorProperty* entry = GetColorPropertyAt(count > 1 ? 1 : 0);
        m_color = entry->colour;
        m_penStyle = entry->penStyle;
    }
    IVersionDefine* edition = IVersionDefine::instance();
    m_penWidth = edition && edition->GetColorStyle() == 1 ? 4 : 2;
}

CGraphBase::~CGraphBase() = default;

void DrawSegment(HDC dc, POINT from, POINT to)
{
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

void CGraphBase::mapAnchors()
{
    m_x1 = m_frame->XOfCell(m_cell1);
    m_y1 = m_frame->YOfValue(m_price1);
    if (m_twoAnchors) {
        m_x2 = m_frame->XOfCell(m_cell2);
        m_y2 = m_frame->YOfValue(m_price2);
    }
}

void CGraphBase::UpdateHandles()
{
    auto square = [&](int x, int y) {
        // An anchor outside the pane gets an empty rectangle, which drawHandles skips and PtInRect
        // does not match, so it cannot be grabbed. An anchor at (50, 80) gets the square from (47,
        // 77) to (53, 83).
        return m_frame->OutCode(x, y) ? RECT{} : RECT{x - 3, y - 3, x + 3, y + 3};
    };
    m_handle1 = square(m_x1, m_y1);
    m_handle2 = m_twoAnchors ? square(m_x2, m_y2) : RECT{};
}

void CGraphBase::drawHandles(HDC dc)
{
    if (!m_selected)
        return;
    UpdateHandles();
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    if (!IsRectEmpty(&m_handle1))
        FillRect(dc, &m_handle1, white);
    if (m_twoAnchors && !IsRectEmpty(&m_handle2))
        FillRect(dc, &m_handle2, white);
    DeleteObject(white);
}

void CGraphBase::RepaintPane()
{
    if (m_chart)
        m_chart->Repaint(PaneArea());
}

// Binds the object to the pane under the point and copies what later mapping needs: frame, visible
// range, bar count, period, security and price scale. Right and bottom edges are exclusive.
// Without a match nothing is changed and 0 comes back.
int CGraphBase::AttachToPane(int x, int y)
{
    if (!m_chart)
        return 0;
    for (const DrawingPane& pane : m_chart->Panes()) {
        if (pane.drawingFree || !pane.shown)
            continue;
        const RECT& r = pane.rect;
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
            continue;
        m_paneName = pane.name;
        FillFrameFromPane(*m_frame, pane);
        m_chart->VisibleRange(m_frame->firstBar, m_frame->lastBar);
        m_frame->barCount = m_chart->BarCount();
        m_periodType = int16_t(m_chart->PeriodType());
        m_code = m_chart->Security();
        m_priceScale = m_chart->PriceScale();
        return 1;
    }
    return 0;
}

void CGraphBase::SetCode(const CodeKey& code, int priceScale)
{
    m_code = code;
    SetPriceScale(priceScale > 0 ? priceScale : 1000);
}

// Keeps cells and times in step; which side is believed depends on what changed. A new bar count,
// or the same count with another first bar, means the cells may point at other bars, so they are
// looked up from the times. With the same bars the cells are believed and the times rewritten from
// them, which is how a keyboard move, which changes cells only, reaches the times.
void CGraphBase::UpdateAnchors(int barCount, int64_t firstBarTime)
{
    if (barCount <= 0 || !m_chart)
        return;
    auto lookUp = [&] {
        m_cell1 = m_chart->BarIndexOfTime(m_time1);
        if (m_twoAnchors)
            m_cell2 = m_chart->BarIndexOfTime(m_time2);
    };
    if (barCount != m_frame->barCount) {
        lookUp();
        m_frame->barCount = barCount;
    } else if (m_firstBarKey == 0 || m_firstBarKey == firstBarTime) {
        m_time1 = m_chart->BarTime(m_cell1);
        if (m_twoAnchors) // a one-anchor object keeps no second anchor
            m_time2 = m_chart->BarTime(m_cell2);
    } else {
        lookUp();
    }
    m_firstBarKey = firstBarTime;
}

// Snaps the anchor to a bar: the pointer's x becomes a cell and the pixels are computed back from
// cell and value, so the stored point can differ a little from the pointer.
void CGraphBase::setAnchor(int which, int x, int y)
{
    int& cell = which == 0 ? m_cell1 : m_cell2;
    double& price = which == 0 ? m_price1 : m_price2;
    cell = m_frame->CellAtX(x);
    price = m_frame->ValueAtY(y);
    (which == 0 ? m_x1 : m_x2) = m_frame->XOfCell(cell);
    (which == 0 ? m_y1 : m_y2) = m_frame->YOfValue(price);
    if (m_chart)
        (which == 0 ? m_time1 : m_time2) = m_chart->BarTime(cell);
}

// Records the press and the anchors as they stood, because a whole-object drag is measured from
// that start. The handles are tried before the body, since they sit on the line and a press on one
// would otherwise count as a press on the line.
int CGraphBase::MouseDown(UINT, int x, int y, int creating)
{
    if (!m_chart)
        return 0;
    m_pressX = x;
    m_pressY = y;
    m_pressCell1 = m_cell1;
    m_pressCell2 = m_cell2;
    m_pressPrice1 = m_price1;
    m_pressPrice2 = m_price2;
    m_moved = 0;
    if (creating) {
        if (m_parallel) {
            RepaintPane();
            m_pressCell1 = m_cell1;
            m_pressCell2 = m_cell2;
            m_pressPrice1 = m_price1;
            m_pressPrice2 = m_price2;
            m_gesture = Gesture::Whole;
            m_moved = 1; // the copy is already placed
            return 1;
        }
        if (!AttachToPane(x, y))
            return 0;
        setAnchor(0, x, y);
        if (m_twoAnchors) {
            m_cell2 = m_cell1;
            m_price2 = m_price1;
            m_time2 = m_time1;
            m_x2 = m_x1;
            m_y2 = m_y1;
        }
        m_gesture = Gesture::Create;
        m_moved = m_twoAnchors ? 0 : 1; // a one-anchor object is placed by the click itself
        return 1;
    }
    auto select = [&] {
        if (!m_selected) {
            m_selected = 1;
            UpdateHandles();
            m_chart->Repaint(PaneArea());
        }
    };
    const POINT at{x, y};
    if (!selectsByHandles()) {
        // A marker or a text is one box: a press in it moves the whole object.
        if (HitTest(x, y)) {
            select();
            m_gesture = Gesture::Whole;
            return 1;
        }
        if (m_selected) {
            m_selected = 0;
            m_chart->Repaint(PaneArea());
        }
        return 0;
    }
    if (PtInRect(&m_handle1, at) || (m_twoAnchors && PtInRect(&m_handle2, at))) {
        select();
        m_gesture = PtInRect(&m_handle1, at) ? Gesture::Anchor1 : Gesture::Anchor2;
        return 1;
    }
    if (HitTest(x, y)) {
        select();
        m_gesture = Gesture::Whole;
        return 1;
    }
    if (m_selected) {
        m_selected = 0;
        // Cleared so that the old squares of a deselected object no longer catch a press.
        m_handle1 = m_handle2 = RECT{};
        m_chart->Repaint(PaneArea());
    }
    return 0;
}

void CGraphBase::GestureMove(int x, int y)
{
    const RECT pane = PaneArea();
    // The drag stays within the pane, as the confined cursor of a capture loop would.
    x = std::clamp(x, int(pane.left), int(std::max(pane.left, pane.right)));
    y = std::clamp(y, int(pane.top), int(std::max(pane.top, pane.bottom)));
    switch (m_gesture) {
    case Gesture::None:
        return;
    case Gesture::Create:
        setAnchor(m_twoAnchors ? 1 : 0, x, y);
        m_moved = 1;
        break;
    case Gesture::Anchor1:
    case Gesture::Anchor2:
        setAnchor(m_gesture == Gesture::Anchor1 || !m_twoAnchors ? 0 : 1, x, y);
        m_moved = 1;
        break;
    case Gesture::Whole:
        if (x == m_pressX && y == m_pressY)
            return;
        // The offset is the whole way from the press and is applied to the anchors saved there, so
        // rounding to bars does not add up over many moves.
        MoveBy(x - m_pressX, y - m_pressY, m_pressCell1, m_pressPrice1, m_pressCell2, m_pressPrice2);
        m_moved = 1;
        break;
    }
    anchorsMoved();
    UpdateHandles();
    RepaintPane();
}

int CGraphBase::GestureEnd()
{
    if (m_gesture == Gesture::None)
        return 0;
    const Gesture was = m_gesture;
    m_gesture = Gesture::None;
    gestureEnded();
    UpdateHandles();
    if (m_chart) {
        // A whole-object move sets cells but no times, so the times are read again from the bars
        // the anchors ended on.
        m_time1 = m_chart->BarTime(m_cell1);
        if (m_twoAnchors)
            m_time2 = m_chart->BarTime(m_cell2);
    }
    RepaintPane();
    return was == Gesture::Create ? m_moved : 1;
}

int CGraphBase::MoveBy(int dx, int dy, int cell1, double price1, int cell2, double price2)
{
    if (!m_twoAnchors)
        return moveOneAnchor(dx, dy, cell1, price1);
    const GRAPH_FRAME& f = *m_frame;
    const int xs1 = f.XOfCell(cell1), xs2 = f.XOfCell(cell2);
    const int ty1 = f.YOfValue(price1) + dy, ty2 = f.YOfValue(price2) + dy;
    const int ahead = xs1 + dx - m_x1;
    const int last = f.barCount - 1;
    if (ahead == 0 || (ahead > 0 && (m_cell1 == last || m_cell2 == last)) ||
        (ahead < 0 && (m_cell1 == 0 || m_cell2 == 0)))
        return 0;
    // The distance in bars between the anchors, used to keep the object's width when it is stopped
    // at an end of the data. With cells 10 and 15 the span is -5: when anchor 1 reaches bar 0,
    // anchor 2 is put on cell 5, and when only anchor 2 runs past the last bar, it is put on that
    // bar and anchor 1 five bars before it.
    const int span = m_cell1 - m_cell2;
    bool found1 = false, found2 = false;
    for (int i = 0; i <= f.barCount && !(found1 && found2); ++i) {
        const int xi = f.XOfCell(i);
        if (!found1 && xi >= xs1 + dx) {
            found1 = true;
            // The scan meets the first bar at or right of the target x. Going left that bar is
            // taken, going right the one before it, so the anchor is not carried beyond the
            // target.
            m_cell1 = ahead < 0 ? i : i - 1;
            if (ahead < 0 && i == 0) {
                m_cell2 = -span;
                found2 = true;
                break;
            }
        }
        if (!found2 && xi >= xs2 + dx) {
            found2 = true;
            m_cell2 = ahead < 0 ? i : i - 1;
            if (ahead < 0 && i == 0) {
                m_cell1 = span;
                found1 = true;
                break;
            }
        }
    }
    if (!found1) {
        m_cell1 = last;
        m_cell2 = last - span;
    } else if (!found2) {
        m_cell2 = last;
        m_cell1 = last + span;
    }
    m_price1 = f.ValueAtY(ty1);
    m_price2 = f.ValueAtY(ty2);
    mapAnchors();
    return 1;
}

int CGraphBase::moveOneAnchor(int dx, int dy, int cell0, double value0)
{
    const GRAPH_FRAME& f = *m_frame;
    const int target = f.XOfCell(cell0) + dx;
    const int delta = target - m_x1;
    const int last = f.barCount - 1;
    if (delta == 0 || (m_cell1 == last && delta > 0) || (m_cell1 == 0 && delta < 0))
        return 0;
    int cell = last;
    for (int i = 0; i <= f.barCount; ++i)
        if (f.XOfCell(i) >= target) {
            cell = delta < 0 ? i : i - 1;
            break;
        }
    m_cell1 = cell;
    m_price1 = f.ValueAtY(f.YOfValue(value0) + dy);
    mapAnchors();
    return 1;
}

int CGraphBase::OnKey(UINT key, UINT, UINT)
{
    const int last = m_frame->barCount - 1;
    switch (key) {
    case VK_LEFT:
        // Both anchors step or neither does. With cells 3 and 0, Left takes anchor 1 to 2 and
        // anchor 2 to -1, so anchor 1 goes back to 3 and anchor 2 to 0, and the width is kept.
        if (--m_cell1 < 0) {
            m_cell1 = 0;
        } else if (m_twoAnchors && --m_cell2 < 0) {
            ++m_cell1;
            m_cell2 = 0;
        }
        return 1;
    case VK_RIGHT:
        if (++m_cell1 > last) {
            m_cell1 = last;
        } else if (m_twoAnchors && ++m_cell2 > last) {
            --m_cell1;
            m_cell2 = last;
        }
        return 1;
    case VK_UP:
    case VK_DOWN: {
        // Values are stored multiplied by the price scale, so a scale of 1000 gives a step of 10,
        // which is 0.01 in the shown price.
        const double step = GetPriceScale() * 0.01 * (key == VK_UP ? 1 : -1);
        m_price1 += step;
        if (m_twoAnchors)
            m_price2 += step;
        mapAnchors();
        return 1;
    }
    default:
        return 0;
    }
}

int CGraphBase::Draw(HDC) { return 1; }

int CGraphBase::DrawName(HDC dc)
{
    if (m_frame->OutCode(m_x1, m_y1))
        return 1;
    if (m_name.empty())
        return 1;
    SIZE size{};
    GetTextExtentPoint32(dc, m_name.c_str(), int(m_name.size()), &size);
    // The label starts above and to the right of anchor 1, flips to the left when it would cross
    // the right edge and below when it would cross the top. If it then still leaves the pane at
    // the left or bottom, the name is not drawn.
    RECT label{m_x1, m_y1 - size.cy - 1, m_x1 + size.cx + 1, m_y1};
    const RECT pane = PaneArea();
    if (label.right > pane.right)
        label = RECT{m_x1 - size.cx - 1, label.top, m_x1, label.bottom};
    if (label.top < pane.top)
        label = RECT{label.left, m_y1, label.right, m_y1 + size.cy + 1};
    if (label.left < pane.left || label.bottom > pane.bottom)
        return 0;
    const COLORREF old = SetTextColor(dc, m_color);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, m_name.c_str(), int(m_name.size()), &label, DT_LEFT | DT_TOP | DT_SINGLELINE);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, old);
    return 1;
}

// Moves a point above or below the pane along its line from anchor 1 to the top or bottom edge. A
// point within the pane's height is returned as it is, its x unchecked. A crossing beyond the left
// or right limit gives (0, 0) with the result still 1, so the result alone does not tell a caller
// that there is a usable point.
int CGraphBase::ClipRayToPane(POINT& out, int x, int y)
{
    const GRAPH_FRAME& f = *m_frame;
    const int rx = x - f.originX, ry = y - f.originY;
    const int x1r = m_x1 - f.originX, y1r = m_y1 - f.originY;
    if (ry >= f.area.top && ry <= f.area.bottom) {
        out = POINT{x, y};
        return 1;
    }
    const int edge = ry < f.area.top ? f.area.top : f.area.bottom;
    if (y1r == ry)
        return 0;
    // Where the line through anchor 1 and the point reaches the edge, in integer steps: the
    // slope's offset at x = 0 first, then the edge's x from it.
    const int run = x1r - rx, rise = y1r - ry;
    // In pane coordinates, with anchor 1 at (100, 100), the point at (200, -100) and the edge at
    // 0, run is -100 and rise 200: 200 * 100 / -100 is -200, less 100 gives -300, and -300 * -100
    // / 200 puts the crossing at x = 150.
    const int xr = run == 0 ? x1r : (rise * x1r / run - y1r + edge) * run / rise;
    out = POINT{xr + f.originX, edge + f.originY};
    if (xr < 0 || xr > f.area.right)
        out = POINT{0, 0};
    return 1;
}

int CGraphBase::GetLineHitBand(int x1, int y1, int x2, int y2, POINT out[4])
{
    int nx = 0, ny = 0;
    if (x1 == x2) {
        nx = 4;
    } else if (y1 == y2) {
        ny = 4;
    } else {
        const float m = float(y1 - y2) / float(x1 - x2);
        const float e = std::sqrt(m * m + 1);
        nx = int(20 * m / e);
        ny = int(-20 / e);
    }
    out[0] = POINT{x1 + nx, y1 + ny};
    out[1] = POINT{x1 - nx, y1 - ny};
    out[2] = POINT{x2 - nx, y2 - ny};
    out[3] = POINT{x2 + nx, y2 + ny};
    return 1;
}

bool CGraphBase::InHitBand(int x1, int y1, int x2, int y2, int x, int y)
{
    // Four zeros is how Clip reports a segment with nothing visible, so it must not become a band
    // at the origin.
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0)
        return false;
    POINT band[4];
    GetLineHitBand(x1, y1, x2, y2, band);
    HRGN region = CreatePolygonRgn(band, 4, ALTERNATE);
    const bool inside = region && PtInRegion(region, x, y);
    if (region)
        DeleteObject(region);
    return inside;
}

// Centres a copy of the source segment on the press, half its length to each side. Attaching comes
// first because setAnchor maps through the frame that it fills. With dx = 30 and dy = 40, half is
// 25, hx is 15 and hy 20, so a press at (100, 100) puts the ends near (85, 80) and (115, 120).
void CGraphBase::PlaceParallel(int x1, int y1, int x2, int y2, int x, int y)
{
    AttachToPane(x, y);
    const int dx = x2 - x1, dy = y2 - y1;
    int ax = x, ay = y, bx = x, by = y;
    if (dx == 0) {
        ay = y - dy / 2;
        by = y + dy / 2;
    } else if (dy == 0) {
        ax = x - dx / 2;
        bx = x + dx / 2;
    } else {
        // Half the length along the source's slope, in single precision.
        const float slope = float(dy) / float(dx);
        const float half = std::sqrt(float(dx) * float(dx) + float(dy) * float(dy)) / 2;
        const float hx = (dx < 0 ? -half : half) / std::sqrt(1 + slope * slope);
        const float hy = hx * slope;
        ax = int(float(x) - hx);
        ay = int(float(y) - hy);
        bx = int(float(x) + hx);
        by = int(float(y) + hy);
    }
    setAnchor(0, ax, ay);
    setAnchor(1, bx, by);
}

// The result runs in the direction from anchor 1 to anchor 2, also when it is rebuilt from edge
// crossings. With both anchors inside it is the segment itself, with one outside the cut replaces
// that anchor, and with both outside exactly two crossings are needed.
bool CGraphBase::ClipSegmentToPane(POINT& from, POINT& to)
{
    const GRAPH_FRAME& f = *m_frame;
    const RECT pane = PaneArea();
    const int c1 = f.OutCode(m_x1, m_y1), c2 = f.OutCode(m_x2, m_y2);
    if (!c1 && !c2) {
        from = POINT{m_x1, m_y1};
        to = POINT{m_x2, m_y2};
        return true;
    }
    const int lowX = std::min(m_x1, m_x2), highX = std::max(m_x1, m_x2);
    const int lowY = std::min(m_y1, m_y2), highY = std::max(m_y1, m_y2);
    const bool vertical = m_x1 == m_x2;
    // The crossings with the left, right, top and bottom edges that lie on the pane's edge and
    // within the anchors' box, in that order (a vertical segment meets only top and bottom). The
    // box also keeps out a crossing of the line beyond an anchor that truncation put on its x.
    std::vector<POINT> crossings;
    for (int edge : {1, 2, 4, 8}) {
        POINT p{};
        const bool side = edge == 1 || edge == 2;
        if (vertical && side)
            continue;
        if (!f.EdgeIntersection(m_x1, m_y1, m_x2, m_y2, edge, p))
            continue;
        const bool onEdge = side ? p.y >= pane.top && p.y <= pane.bottom : p.x >= pane.left && p.x <= pane.right;
        if (onEdge && p.x >= lowX && p.x <= highX && p.y >= lowY && p.y <= highY)
            crossings.push_back(p);
    }
    if (c1 && c2) {
        if (crossings.size() != 2 || vertical)
            return false;
        // Oriented from anchor 1's side.
        const auto d0 = std::abs(crossings[0].x - m_x1) + std::abs(crossings[0].y - m_y1);
        const auto d1 = std::abs(crossings[1].x - m_x1) + std::abs(crossings[1].y - m_y1);
        from = d0 <= d1 ? crossings[0] : crossings[1];
        to = d0 <= d1 ? crossings[1] : crossings[0];
        return true;
    }
    const POINT inside = c1 ? POINT{m_x2, m_y2} : POINT{m_x1, m_y1};
    POINT cut{};
    if (vertical) {
        // The top edge when it lies between the anchors' heights, else the bottom edge.
        const bool topBetween = pane.top >= lowY && pane.top <= highY && inside.y != pane.top;
        cut = POINT{m_x1, topBetween ? pane.top : pane.bottom};
    } else {
        if (crossings.empty())
            return false;
        // The first crossing, unless it is the inside anchor itself (an anchor exactly on an
        // edge) and a later one qualifies: the segment leaves the pane there.
        cut = crossings.front();
        for (const POINT& p : crossings)
            if (p.x != inside.x || p.y != inside.y) {
                cut = p;
                break;
            }
    }
    from = c1 ? cut : inside;
    to = c1 ? inside : cut;
    return true;
}

// Starts with the line's points on the left and right edges and moves one that falls above or
// below the pane to the top or bottom edge. With anchors (100, 100) and (200, 200) in a pane from
// (0, 0) to (400, 300), the left end is (0, 0) and the right end (400, 400) becomes (300, 300).
bool CGraphBase::ExtendLineToPane(POINT& from, POINT& to)
{
    const GRAPH_FRAME& f = *m_frame;
    const RECT pane = PaneArea();
    const int c1 = f.OutCode(m_x1, m_y1), c2 = f.OutCode(m_x2, m_y2);
    if ((c1 & 2) && (c2 & 2))
        return false;
    if (m_x1 == m_x2) {
        if ((c1 & 3) || m_y1 == m_y2)
            return false;
        from = POINT{m_x1, pane.top};
        to = POINT{m_x1, pane.bottom};
        return true;
    }
    const int rise = m_y1 - m_y2, run = m_x1 - m_x2;
    POINT ends[2] = {{pane.left, m_y1 + rise * (pane.left - m_x1) / run},
                     {pane.right, m_y1 + rise * (pane.right - m_x1) / run}};
    for (POINT& end : ends) {
        if (end.y >= pane.top && end.y <= pane.bottom)
            continue;
        const int edge = end.y < pane.top ? pane.top : pane.bottom;
        // A level line here lies wholly above or below the pane, and the division by rise would
        // fail.
        if (rise == 0)
            return false;
        end = POINT{m_x1 + (edge - m_y1) * run / rise, edge};
        if (end.x < pane.left || end.x > pane.right)
            return false;
    }
    from = ends[0];
    to = ends[1];
    return true;
}

std::pair<POINT, POINT> SegmentClipper::Clip(POINT a, POINT b)
{
    // Only the pixel anchors and the frame count for the clipping, so one clipper serves segment
    // after segment.
    m_x1 = a.x, m_y1 = a.y, m_x2 = b.x, m_y2 = b.y;
    POINT from{}, to{};
    if (!ClipSegmentToPane(from, to))
        return {};
    return {from, to};
}

} // namespace drawing
