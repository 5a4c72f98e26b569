/*
 * Keeps a set of polygons, each a list of edges with labelled points along them, and draws them
 * with ids looked up in DrawStyle. SetPolygonArray and SetPolygonLine size the lists, and SetParam
 * then computes the corners, points and default colours. DrawPolygonLine paints one polygon and,
 * through DrawPoint, stores the label rectangle of each visible point whose label is not fixed.
 * MouseDBDownLine tests clicks against those stored rectangles, so such labels can be hit only
 * where the last drawing put them.
 */
#include "chartbase/DrawMultiPolygon.h"

#include <cmath>

#include "chartbase/DrawTool.h"
#include "holder/IRegionNode.h"
#include "platform/winuser.h"

// Gives null for an index out of range, which the callers turn into a false result. The pointer is
// good only until SetPolygonArray resizes the list.
std::vector<PolygonEdge>* CDrawMultiPolygonBase::Polygon(int index)
{
    return index >= 0 && index < PolygonCount() ? &m_polygons[static_cast<size_t>(index)] : nullptr;
}

HWND CDrawMultiPolygonBase::GetParentWnd()
{
    return m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr;
}

// An empty rectangle stands for the whole figure, so m_rect is invalidated instead. Without a
// region node or a host window nothing happens.
void CDrawMultiPolygonBase::DiagramInvalidateRect(const RECT& rect)
{
    HWND host = GetParentWnd();
    if (!host)
        return;
    const bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
    InvalidateRect(host, empty ? &m_rect : &rect, FALSE);
}

// A negative count clears the list. Polygons below the new count keep their edges.
void CDrawMultiPolygonBase::SetPolygonArray(int count)
{
    m_polygons.resize(static_cast<size_t>(std::max(0, count)));
}

bool CDrawMultiPolygonBase::SetPolygonLine(int polygon, int count)
{
    std::vector<PolygonEdge>* edges = Polygon(polygon);
    if (!edges)
        return false;
    edges->resize(static_cast<size_t>(std::max(0, count)));
    return true;
}

// Lays the edges of a regular polygon around centre, counterclockwise from startAngle.
// SetPolygonLine must have set the number of edges before; a polygon with none is accepted and
// left as it is, which also keeps the division below from dividing by zero.
bool CDrawMultiPolygonBase::SetParam(int polygon, DWORD pointFlags, POINT centre, double radius,
                                     int pointsPerEdge, long firstIndex, int& highlighted,
                                     long startAngle)
{
    std::vector<PolygonEdge>* edges = Polygon(polygon);
    if (!edges)
        return false;
    const int n = static_cast<int>(edges->size());
    if (n == 0)
        return true;
    // The remainder goes to the closing edge: seven edges get 51 degrees each and the last spans
    // 54.
    const int step = 360 / n; // whole degrees, as the figure has always been drawn
    std::vector<POINT> vertices(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = (i * step + startAngle) * 3.1415926535 / 180;
        // Truncated; a coordinate a rounding error short of a whole pixel (sin of pi is not 0
        // in doubles) counts as that pixel, so the quarter vertices land where they belong.
        auto truncate = [](double v) {
            return static_cast<LONG>(v + (v >= 0 ? 1e-6 : -1e-6));
        };
        // With centre (100,100), radius 50, four edges and startAngle 0 the corners are (150,100),
        // (100,50), (50,100) and (100,150).
        vertices[static_cast<size_t>(i)] = POINT{truncate(centre.x + std::cos(a) * radius),
                                                 truncate(centre.y - std::sin(a) * radius)};
    }
    const int p = std::max(0, pointsPerEdge);
    for (int e = 0; e < n; ++e) {
        PolygonEdge& edge = (*edges)[static_cast<size_t>(e)];
        const POINT start = vertices[static_cast<size_t>(e)];
        // The modulo joins the last edge to the first corner, which closes the figure.
        const POINT end = vertices[static_cast<size_t>((e + 1) % n)];
        edge.startX = start.x;
        edge.startY = start.y;
        edge.endX = end.x;
        edge.endY = end.y;
        edge.colour = 1;
        edge.points.resize(static_cast<size_t>(p));
        for (int k = 0; k < p; ++k) {
            PointParamStruct& point = edge.points[static_cast<size_t>(k)];
            // Numbers run on from edge to edge: with firstIndex 1 and two points per edge, the
            // second edge holds 3 and 4.
            point.index = static_cast<int>(firstIndex) + e * p + k;
            point.textColour = point.index == highlighted ? 2 : 1;
            point.secondWord = 1;
            point.boxColourFirst = 2;
            point.boxColourSecond = 3;
            point.flags = pointFlags;
            // Starting at k + 1 leaves out the start corner and puts the last point on the end
            // corner, so neighbouring edges do not both hold the corner they share. Two points
            // from (150,100) to (100,50) land on (125,75) and (100,50).
            const double t = static_cast<double>(k + 1) / p;
            point.x = static_cast<int>(start.x + t * (end.x - start.x));
            point.y = static_cast<int>(start.y + t * (end.y - start.y));
            point.centreX = centre.x;
            point.centreY = centre.y;
        }
    }
    return true;
}

// Draws the label of one point and, unless NO_BOX is set, a frame around it. The index wins over
// the text if both are asked for.
void CDrawMultiPolygonBase::DrawPoint(HDC dc, PointParamStruct& point)
{
    if (point.flags & PointParamStruct::HIDDEN)
        return;
    std::string text;
    if (point.flags & PointParamStruct::SHOW_INDEX)
        text = std::to_string(point.index);
    else if (point.flags & PointParamStruct::SHOW_TEXT)
        text = point.text;
    // A fixed label keeps the rectangle it was given; any other is measured and placed anew on
    // each drawing.
    if (!(point.flags & PointParamStruct::FIXED_LABEL)) {
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        const int w = size.cx, h = size.cy;
        int left, top;
        const bool inside = point.flags & PointParamStruct::LABEL_INSIDE;
        const bool outside = point.flags & PointParamStruct::LABEL_OUTSIDE;
        // If both flags are set, inside wins. For a point at (150,100), centre (100,100) and a
        // text of 20 by 10, the inside label is 130..150 by 95..105.
        if (inside || outside) {
            // Towards the centre for 0x1, away from it for 0x2; centred along an axis on which
            // the point sits level with the centre.
            const bool rightOfCentre = point.x > point.centreX;
            const bool belowCentre = point.y > point.centreY;
            if (point.x == point.centreX)
                left = point.x - w / 2;
            else if (rightOfCentre == inside)
                left = point.x - w;
            else
                left = point.x;
            if (point.y == point.centreY)
                top = point.y - h / 2;
            else if (belowCentre == inside)
                top = point.y - h;
            else
                top = point.y;
        } else {
            // With neither flag the label is centred on the polygon's centre, not on its point.
            left = point.centreX - w / 2;
            top = point.centreY - h / 2;
        }
        point.label = RECT{left, top, left + w, top + h};
    }
    const COLORREF oldColour = SetTextColor(dc, DrawStyle::GetColor(point.textColour));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // DrawText takes a rectangle it may write to, so it gets a copy and the stored one stays as
    // computed.
    RECT label = point.label;
    DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_BOTTOM);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (point.flags & PointParamStruct::NO_BOX)
        return;
    WORD colourId = 0;
    if (point.flags & PointParamStruct::BOX_FIRST)
        colourId = point.boxColourFirst;
    else if (point.flags & PointParamStruct::BOX_SECOND)
        colourId = point.boxColourSecond;
    const LOGPEN logPen = DrawStyle::GetLogPen(colourId);
    // Id 0 means no box colour was chosen. COLORREF holds red in its low byte, so the fallback
    // 0x0000FF is red.
    HPEN pen = CreatePen(PS_SOLID, 1, colourId ? logPen.lopnColor : 0x0000FF);
    HGDIOBJ old = SelectObject(dc, pen);
    const RECT& r = point.label;
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.top);
    LineTo(dc, r.right, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    LineTo(dc, r.left, r.top);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Labels go first and the edge line after them, so the line stays visible where they overlap.
bool CDrawMultiPolygonBase::DrawPolygonLine(HDC dc, int polygon)
{
    std::vector<PolygonEdge>* edges = Polygon(polygon);
    if (!edges)
        return false;
    for (PolygonEdge& edge : *edges) {
        for (PointParamStruct& point : edge.points)
            DrawPoint(dc, point);
        const LOGPEN logPen = DrawStyle::GetLogPen(static_cast<WORD>(edge.colour));
        HPEN pen = CreatePen(PS_SOLID, 1, logPen.lopnColor);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, edge.startX, edge.startY, nullptr);
        LineTo(dc, edge.endX, edge.endY);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    return true;
}

// Moves the first label under the point to its next frame: none, first colour, second colour, none
// again. It changes only the flags, so the new look appears at the next drawing; the result 1
// tells the caller that a label was hit.
BOOL CDrawMultiPolygonBase::MouseDBDownLine(POINT point, RECT&)
{
    for (auto& edges : m_polygons)
        for (PolygonEdge& edge : edges)
            for (PointParamStruct& p : edge.points) {
                const RECT& r = p.label;
                // Right and bottom are exclusive, so labels that touch do not both claim the pixel
                // between them.
                if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
                    continue;
                DWORD& f = p.flags;
                if (f & PointParamStruct::NO_BOX)
                    f = (f & ~PointParamStruct::NO_BOX) | PointParamStruct::BOX_FIRST;
                else if (f & PointParamStruct::BOX_FIRST)
                    f = (f & ~PointParamStruct::BOX_FIRST) | PointParamStruct::BOX_SECOND;
                else if (f & PointParamStruct::BOX_SECOND)
                    f = (f & ~PointParamStruct::BOX_SECOND) | PointParamStruct::NO_BOX;
                return 1;
            }
    return 0;
}
