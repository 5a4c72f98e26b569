// Drawn graphics primitives.
#include "chartbase/DrawGraph.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/winuser.h"

namespace {

// Selects a solid pen and brush of one colour for the life of the object.
class SolidPenBrush {
public:
    // With usePen or useBrush false that tool is not created, and shapes use whatever pen or brush
    // the DC already holds.
    SolidPenBrush(HDC dc, COLORREF pen, COLORREF brush, bool usePen = true, bool useBrush = true)
        : m_dc(dc)
    {
        if (usePen) {
            m_pen = CreatePen(PS_SOLID, 1, pen);
            m_oldPen = SelectObject(dc, m_pen);
        }
        if (useBrush) {
            m_brush = CreateSolidBrush(brush);
            m_oldBrush = SelectObject(dc, m_brush);
        }
    }
    // The old tools go back into the DC first, because GDI does not delete a pen or brush properly
    // while it is selected.
    ~SolidPenBrush()
    {
        if (m_pen != nullptr) {
            SelectObject(m_dc, m_oldPen);
            DeleteObject(m_pen);
        }
        if (m_brush != nullptr) {
            SelectObject(m_dc, m_oldBrush);
            DeleteObject(m_brush);
        }
    }
    SolidPenBrush(const SolidPenBrush&) = delete;
    SolidPenBrush& operator=(const SolidPenBrush&) = delete;

private:
    HDC m_dc;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
};

POINT At(int x, int y)
{
    POINT point;
    point.x = x;
    point.y = y;
    return point;
}

// A fill-only polygon: the outline is not drawn, as the stemmed arrows are filled shapes.
void FillPolygon(HDC dc, const POINT* points, int count, COLORREF colour)
{
    HRGN region = CreatePolygonRgn(points, count, ALTERNATE);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRgn(dc, region, brush);
    DeleteObject(brush);
    DeleteObject(region);
}

// Copies one rectangle of the image into one of the DC, stretching where the sizes differ. Both
// are given as left, top, right, bottom, not as width and height.
void DrawPart(HDC dc, const platform::CImage* image, int sl, int st, int sr, int sb, int dl, int dt,
              int dr, int db)
{
    RECT source{sl, st, sr, sb};
    RECT destination{dl, dt, dr, db};
    image->Draw(dc, destination, source);
}

} // namespace

// Draws an arrow of fixed size at the top left corner of rc; its right and bottom are not used.
// The high word of type picks the shape and a non-zero low word turns it up, so 0x10001 is the
// stemmed shape 1 pointing up. Unknown shapes draw nothing.
void CDrawGraph::DrawArrow(HDC dc, RECT rc, COLORREF colour, int type)
{
    if (dc == nullptr)
        return;
    const int shape = (type >> 16) & 0xFFFF;
    const bool up = (type & 0xFFFF) != 0;
    const int x = rc.left, y = rc.top;
    std::vector<POINT> points;
    bool outline = true;
    switch (shape) {
    case 0:
        points = up ? std::vector<POINT>{At(0, 8), At(8, 8), At(4, 0)}
                    : std::vector<POINT>{At(0, 2), At(8, 2), At(4, 10)};
        break;
    case 1:
        outline = false;
        points = up ? std::vector<POINT>{At(-1, 4), At(3, -1), At(7, 4), At(5, 4),
                                         At(5, 10), At(2, 10), At(2, 4)}
                    : std::vector<POINT>{At(2, 0),  At(5, 0), At(5, 6), At(7, 6),
                                         At(3, 10), At(0, 6), At(2, 6)};
        break;
    case 2:
        // This one points right whatever the low word says.
        points = {At(0, 0), At(4, 4), At(0, 8)};
        break;
    case 3:
        outline = false;
        points = up ? std::vector<POINT>{At(0, 6), At(3, 6),  At(3, 12), At(9, 12),
                                         At(9, 6), At(12, 6), At(6, 0)}
                    : std::vector<POINT>{At(0, 6), At(6, 12), At(12, 6), At(9, 6),
                                         At(9, 0), At(3, 0),  At(3, 6)};
        break;
    default:
        return;
    }
    // The points above are offsets from the corner of rc, so they are moved into place once for
    // all shapes.
    for (POINT& point : points) {
        point.x += x;
        point.y += y;
    }
    if (outline) {
        SolidPenBrush tools(dc, colour, colour);
        Polygon(dc, points.data(), int(points.size()));
    } else {
        FillPolygon(dc, points.data(), int(points.size()), colour);
    }
}

// Draws an arrow scaled to rc. 0x10000 asks for a filled triangle and 0x20000 for a thin chevron,
// the triangle winning if both are set; without either, or without a direction bit, nothing is
// drawn.
void CDrawGraph::DrawArrowEx(HDC dc, const RECT& rc, COLORREF colour, DWORD flags)
{
    if (dc == nullptr)
        return;
    const bool triangle = (flags & 0x10000) != 0;
    const bool chevron = !triangle && (flags & 0x20000) != 0;
    if (!triangle && !chevron)
        return;
    int direction = 0;
    // The order decides when several direction bits are set: up (0x4), down (0x8), left (0x1),
    // then right. Flags 0x10005 therefore give an up triangle.
    for (int bit : {0x4, 0x8, 0x1, 0x2})
        if (flags & bit) {
            direction = bit;
            break;
        }
    if (direction == 0)
        return;
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // A quarter of each side is kept free as a margin. In a box from 0 to 16 the up triangle is
    // (8,4), (4,12), (12,12).
    const int qw = width / 4, qh = height / 4;
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    std::vector<POINT> points;
    if (triangle) {
        switch (direction) {
        case 0x4:
            points = {At(cx, rc.top + qh), At(rc.left + qw, rc.top + 3 * qh),
                      At(rc.right - qw, rc.top + 3 * qh)};
            break;
        case 0x8:
            points = {At(cx, rc.top + 3 * qh), At(rc.left + qw, rc.top + qh),
                      At(rc.right - qw, rc.top + qh)};
            break;
        case 0x1:
            points = {At(rc.left + qw, cy), At(rc.left + 3 * qw, rc.top + qh),
                      At(rc.left + 3 * qw, rc.bottom - qh)};
            break;
        default:
            points = {At(rc.left + 3 * qw, cy), At(rc.left + qw, rc.top + qh),
                      At(rc.left + qw, rc.bottom - qh)};
            break;
        }
    } else if (direction == 0x4 || direction == 0x8) {
        // The arm is taken from the width and used on both axes, so the chevron has slopes of 45
        // degrees whatever the height. In a box from 0 to 16 pointing up, qx is 4, arm 4, mirror
        // 12 and ty 4, which gives (8,4), (4,8), (5,9), (8,6), (11,9), (12,8).
        const int qx = rc.left + qw, arm = cx - qx, mirror = 2 * cx - qx;
        const int ty = direction == 0x4 ? rc.top + qh : rc.bottom - qh;
        const int s = direction == 0x4 ? 1 : -1; // toward the open side
        points = {At(cx, ty),
                  At(qx, ty + s * arm),
                  At(qx + 1, ty + s * (arm + 1)),
                  At(cx, ty + s * 2),
                  At(mirror - 1, ty + s * (arm + 1)),
                  At(mirror, ty + s * arm)};
    } else {
        // The same figure with the axes exchanged: here the arm comes from the height, and s again
        // points from the tip to the open side.
        const int qy = rc.top + qh, arm = cy - qy, mirror = 2 * cy - qy;
        const int tx = direction == 0x1 ? rc.left + qw : rc.right - qw;
        const int s = direction == 0x1 ? 1 : -1;
        points = {At(tx, cy),
                  At(tx + s * arm, qy),
                  At(tx + s * (arm + 1), qy + 1),
                  At(tx + s * 2, cy),
                  At(tx + s * (arm + 1), mirror - 1),
                  At(tx + s * arm, mirror)};
    }
    SolidPenBrush tools(dc, colour, colour);
    Polygon(dc, points.data(), int(points.size()));
}

// Fits the polygon into the smaller side of rc around its centre, so it stays regular in an oblong
// box. Bit 0x1 of flags selects an outline pen of penColour and 0x2 a fill brush of brushColour.
void CDrawGraph::DrawRegularPolygon(HDC dc, RECT rc, int corners, COLORREF penColour,
                                    COLORREF brushColour, WORD flags)
{
    if (dc == nullptr || corners < 3)
        return;
    const double centreX = (rc.left + rc.right) / 2;
    const double centreY = (rc.top + rc.bottom) / 2;
    const double halfWidth = (rc.right - rc.left) / 2.0, halfHeight = (rc.bottom - rc.top) / 2.0;
    const double radius = halfWidth < halfHeight ? halfWidth : halfHeight;
    const double step = 360.0 / corners;
    // An odd figure starts with a corner straight up; an even one is turned by half a step so that
    // it has a flat top. Five corners start at 90 degrees, four at 135, which gives an upright
    // square.
    const double first = (corners % 2 != 0) ? 90.0 : 90.0 + step / 2;
    std::vector<POINT> points(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        const double angle = (i * step + first) * 3.1415927 / 180;
        // The sine is subtracted because y grows downwards on the screen while the angles run
        // counterclockwise.
        points[size_t(i)] =
            At(int(centreX + std::cos(angle) * radius), int(centreY - std::sin(angle) * radius));
    }
    SolidPenBrush tools(dc, penColour, brushColour, (flags & 0x1) != 0, (flags & 0x2) != 0);
    Polygon(dc, points.data(), corners);
}

// Stretches an image into destination while the margins keep their thickness. The top and bottom
// bands are drawn whole, corners included, and the sides and the middle fill the rows between
// them.
void CDrawGraph::DrawExtrudeBitmap(HDC dc, const platform::CImage* image, RECT& destination,
                                   RECT& margins)
{
    if (dc == nullptr || image == nullptr || destination.right <= destination.left ||
        destination.bottom <= destination.top)
        return;
    const int width = image->Width(), height = image->Height();
    int ml = margins.left, mt = margins.top, mr = margins.right, mb = margins.bottom;
    // A negative margin means no stretching on that axis: destination is cut or grown to the
    // image's own height and the caller sees the change. With an image 20 high and destination.top
    // 5, bottom becomes 25. The caller's margins are not altered.
    if (mt < 0 || mb < 0) {
        destination.bottom = destination.top + height;
        mt = mb = 0;
    }
    if (ml < 0 || mr < 0) {
        destination.right = destination.left + width;
        ml = mr = 0;
    }
    const int l = destination.left, t = destination.top, r = destination.right,
              b = destination.bottom;
    int topBandRight = r;
    if (mt > 0) {
        topBandRight = l + width;
        DrawPart(dc, image, 0, 0, width, mt, l, t, l + width, t + mt);
    }
    if (mb > 0)
        DrawPart(dc, image, 0, height - mb, width, height, l, b - mb, topBandRight, b);
    if (ml > 0)
        DrawPart(dc, image, 0, mt, ml, height - mb, l, t + mt, l + ml, b - mb);
    if (mr > 0)
        DrawPart(dc, image, width - mr, mt, width, height - mb, r - mr, t + mt, r, b - mb);
    DrawPart(dc, image, ml, mt, width - mr, height - mb, l + ml, t + mt, r - mr, b - mb);
}

// The nine-part form: corners keep their size, edges stretch along one axis and the middle along
// both. With an image of 30 by 30, margins of 10 and a destination 100 wide, the top edge takes
// columns 10 to 20 and spreads them over 10 to 90. Negative margins have no special meaning here,
// and destination is not changed.
void CDrawGraph::DrawExtrudeBitmapAngle(HDC dc, const platform::CImage* image, RECT& destination,
                                        RECT& margins)
{
    if (dc == nullptr || image == nullptr || destination.right <= destination.left ||
        destination.bottom <= destination.top)
        return;
    const int w = image->Width(), h = image->Height();
    const int ml = margins.left, mt = margins.top, mr = margins.right, mb = margins.bottom;
    const int l = destination.left, t = destination.top, r = destination.right,
              b = destination.bottom;
    DrawPart(dc, image, 0, 0, ml, mt, l, t, l + ml, t + mt);
    DrawPart(dc, image, w - mr, 0, w, mt, r - mr, t, r, t + mt);
    DrawPart(dc, image, 0, h - mb, ml, h, l, b - mb, l + ml, b);
    DrawPart(dc, image, w - mr, h - mb, w, h, r - mr, b - mb, r, b);
    DrawPart(dc, image, 0, mt, ml, h - mb, l, t + mt, l + ml, b - mb);
    DrawPart(dc, image, w - mr, mt, w, h - mb, r - mr, t + mt, r, b - mb);
    DrawPart(dc, image, ml, 0, w - mr, mt, l + ml, t, r - mr, t + mt);
    DrawPart(dc, image, ml, h - mb, w - mr, h, l + ml, b - mb, r - mr, b);
    DrawPart(dc, image, ml, mt, w - mr, h - mb, l + ml, t + mt, r - mr, b - mb);
}

// Paints the pie into a new bitmap and hands that bitmap to the caller, who has to delete it.
// Sizes of zero or less, null arrays or a zero count give back a default result. If all values are
// zero the bitmap is still returned, but filled with black only.
PieRetStruct CDrawGraph::Create3DPieGraph(const HWND& window, int width, int height, UINT* values,
                                          COLORREF* colours, UINT count, COLORREF textColour,
                                          COLORREF selectedColour)
{
    PieRetStruct result;
    if (width <= 0 || height <= 0 || values == nullptr || colours == nullptr || count == 0)
        return result;
    HDC windowDC = GetDC(window);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, width, height);
    HGDIOBJ oldBitmap = SelectObject(memoryDC, bitmap);
    RECT all{0, 0, width, height};
    FillRect(memoryDC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    // Summed as a double, so large UINT values do not wrap around.
    double total = 0;
    for (UINT i = 0; i < count; ++i)
        total += values[i];
    // The face takes three fifths of each side and leaves a fifth around it for pulled-out slices
    // and labels. For 200 by 100 the face box is 40..160 by 20..80, the centre (100,50), the radii
    // 60 and 30 and the depth 15.
    const int left = width / 5, right = left + width * 3 / 5, top = height / 5;
    const int faceHeight = height * 3 / 5;
    const int centreX = left + width * 3 / 10, centreY = top + faceHeight / 2;
    const int radiusX = width * 3 / 10, radiusY = faceHeight / 2, depth = faceHeight / 4;
    constexpr double kRadian = 3.141593 / 180;
    // Shades the top face 15 steps darker than the side. The clamp keeps a dark channel from
    // wrapping: (10,100,200) becomes (0,85,185).
    auto faceColour = [](COLORREF colour) {
        int red = GetRValue(colour) - 15, green = GetGValue(colour) - 15,
            blue = GetBValue(colour) - 15;
        return RGB(BYTE(red < 0 ? 0 : red), BYTE(green < 0 ? 0 : green), BYTE(blue < 0 ? 0 : blue));
    };
    // Matches both the given colour and its darker face version, so either one selects the slice.
    // Slices that share a colour are selected together.
    auto isSelected = [&](UINT i) {
        return colours[i] == selectedColour || faceColour(colours[i]) == selectedColour;
    };
    // Draws every slice into the box whose top is boxTop.
    auto drawSlices = [&](int boxTop, bool face) {
        if (total <= 0)
            return;
        double start = 0;
        for (UINT i = 0; i < count; ++i) {
            const double angle = values[i] * 360.0 / total;
            // An empty slice must be skipped, because Pie draws the whole ellipse when its two
            // radials meet in one point.
            if (angle == 0)
                continue;
            const double end = start + angle;
            int dx = 0, dy = 0;
            if (isSelected(i)) {
                // A selected slice moves out along its middle angle. For a slice from 0 to 90
                // degrees and a depth of 15 that is 10 pixels right and 10 up.
                const double middle = (start + end) / 2 * kRadian;
                dx = int(depth * std::cos(middle));
                dy = int(-depth * std::sin(middle));
            }
            const COLORREF colour = face ? faceColour(colours[i]) : colours[i];
            SolidPenBrush tools(memoryDC, colour, colour);
            Pie(memoryDC, left + dx, boxTop + dy, right + dx, boxTop + faceHeight + dy,
                int(centreX + radiusX * std::cos(start * kRadian)) + dx,
                int(centreY - radiusY * std::sin(start * kRadian)) + dy,
                int(centreX + radiusX * std::cos(end * kRadian)) + dx,
                int(centreY - radiusY * std::sin(end * kRadian)) + dy);
            start = end;
        }
    };
    // The body is built from copies one pixel apart, lowest first, so each covers the one below
    // and only its rim stays visible. With top 20 and depth 15 the boxes run from 35 up to 21, and
    // the face goes on at 20.
    for (int layer = 0; layer < depth; ++layer)
        drawSlices(top + depth - layer, false);
    drawSlices(top, true);
    // A second pass after all slices, so that no slice paints over a line or label. The check on
    // total also keeps the divisions below from dividing by zero.
    if (total > 0) {
        double start = 0;
        for (UINT i = 0; i < count; ++i) {
            const double angle = values[i] * 360.0 / total;
            if (angle != 0 && isSelected(i)) {
                const double middle = (start + angle / 2) * kRadian;
                HPEN pen = CreatePen(PS_SOLID, 1, textColour);
                HGDIOBJ oldPen = SelectObject(memoryDC, pen);
                const int innerX = centreX + int(depth * std::cos(middle));
                const int innerY = centreY - int(depth * std::sin(middle));
                // The line runs from one depth to three depths from the centre, and the label
                // starts at its outer end.
                const int outerX = centreX + int(3 * depth * std::cos(middle));
                const int outerY = centreY - int(3 * depth * std::sin(middle));
                MoveToEx(memoryDC, outerX, outerY, nullptr);
                LineTo(memoryDC, innerX, innerY);
                SelectObject(memoryDC, oldPen);
                DeleteObject(pen);
                char label[32];
                std::snprintf(label, sizeof label, "%.1f%%", values[i] / total * 100);
                SetBkMode(memoryDC, TRANSPARENT);
                SetTextColor(memoryDC, textColour);
                TextOut(memoryDC, outerX, outerY, label, int(std::string_view(label).size()));
            }
            start += angle;
        }
    }
    // The bitmap has to leave the memory DC before it is returned, since a bitmap can be selected
    // into only one DC at a time.
    SelectObject(memoryDC, oldBitmap);
    DeleteDC(memoryDC);
    ReleaseDC(window, windowDC);
    result.hBitmap = bitmap;
    // Covers the face alone, without the body below it or the shift of selected slices.
    result.rcPie = RECT{left, top, right, top + faceHeight};
    return result;
}
