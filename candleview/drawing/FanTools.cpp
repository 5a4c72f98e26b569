/*
 * Works out a fan of rays from anchor 1 in pixels, cuts each to the pane, then paints or hit-tests
 * the same list. Draw maps the anchors to pixels before it asks for the rays, while HitTest uses
 * the pixels of the last mapping. The order of the list matters, since Draw gives the first ray
 * the object's own pen and the rest a dotted one.
 */
#include "FanTools.h"

#include <algorithm>
#include <cstdint>

namespace drawing {

namespace {

int clampToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

} // namespace

CFanLines::CFanLines(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type)
    : CGraphBase(frame, chart, number)
{
    m_type = type;
}

std::vector<std::pair<POINT, POINT>> CFanLines::Rays()
{
    std::vector<std::pair<POINT, POINT>> rays;
    // With anchor 1 left of anchor 2 the divisor m_x2 - m_x1 below is positive; anchors on one x
    // would divide by zero.
    if (m_x1 >= m_x2 || (m_frame->OutCode(m_x1, m_y1) & 2))
        return rays;
    const RECT pane = PaneArea();
    const int R = pane.right;
    // In 64 bits: anchors far outside the pane make products past an int.
    const int yR = clampToInt(m_y1 + int64_t(m_y2 - m_y1) * (R - m_x1) / (m_x2 - m_x1));
    const int64_t d = int64_t(yR) - m_y1;
    SegmentClipper scratch(*m_frame);
    const POINT origin{m_x1, m_y1};
    rays.push_back(scratch.Clip(origin, POINT{R, yR}));
    if (m_type == 2) {
        // The shares are measured back from the main ray's end: with m_y1 = 400 and yR = 100 the
        // two rays end at y 199 and 300.
        rays.push_back(scratch.Clip(origin, POINT{R, int(yR + double(int64_t(m_y1) - yR) * 33.3 / 100)}));
        rays.push_back(scratch.Clip(origin, POINT{R, int(yR + double(int64_t(m_y1) - yR) * 66.7 / 100)}));
        return rays;
    }
    rays.push_back(scratch.Clip(origin, POINT{R, clampToInt(m_y1 + d * 50 / 100)}));
    rays.push_back(scratch.Clip(origin, POINT{R, int(m_y1 + double(d) * 33.3 / 100)}));
    rays.push_back(scratch.Clip(origin, POINT{R, clampToInt(m_y1 + d * 25 / 100)}));
    rays.push_back(scratch.Clip(origin, POINT{R, int(m_y1 + double(d) * 12.5 / 100)}));
    if (m_y2 == m_y1) {
        // Level anchors: the steep rays lie on the main ray too.
        for (int k = 0; k < 4; ++k)
            rays.push_back(rays.front());
        return rays;
    }
    // The steep rays end on the edge the main ray heads for. With m_x1 = 100 and xE = 300, w is
    // 200 and they end at x 200, 166, 150 and 125.
    const int E = m_y2 < m_y1 ? pane.top : pane.bottom;
    const int xE = clampToInt(m_x1 + int64_t(E - m_y1) * (m_x2 - m_x1) / (int64_t(m_y2) - m_y1));
    const int64_t w = int64_t(xE) - m_x1;
    rays.push_back(scratch.Clip(origin, POINT{clampToInt(m_x1 + w * 50 / 100), E}));
    rays.push_back(scratch.Clip(origin, POINT{int(m_x1 + double(w) * 33.3 / 100), E}));
    rays.push_back(scratch.Clip(origin, POINT{clampToInt(m_x1 + w * 25 / 100), E}));
    rays.push_back(scratch.Clip(origin, POINT{int(m_x1 + double(w) * 12.5 / 100), E}));
    return rays;
}

int CFanLines::Draw(HDC dc)
{
    mapAnchors();
    const auto rays = Rays();
    HPEN pen = CreatePen(m_penStyle, std::max(1, m_penWidth), m_color);
    HPEN dotted = CreatePen(PS_DOT, 1, m_color);
    HGDIOBJ old = SelectObject(dc, pen);
    for (size_t i = 0; i < rays.size(); ++i) {
        if (i == 1)
            SelectObject(dc, dotted);
        const auto& [from, to] = rays[i];
        if (from.x || from.y || to.x || to.y)
            DrawSegment(dc, from, to);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteObject(dotted);
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

int CFanLines::HitTest(int x, int y)
{
    for (const auto& [from, to] : Rays())
        if (InHitBand(from.x, from.y, to.x, to.y, x, y))
            return 1;
    return 0;
}

} // namespace drawing
