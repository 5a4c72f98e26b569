/*
 * Fits a straight line to the closes between two anchor cells and paints it, adding parallel outer
 * lines and rightward rays for the higher type numbers. A change of anchors runs the fit, which
 * stores the slope and overwrites both anchor prices, so the segment between the anchors becomes
 * the fitted line. Drawing maps the anchors to pixels again and derives the outer lines from the
 * stored slope and the current bars.
 */
#include "RegressionTools.h"

#include <algorithm>

namespace drawing {

// Fewer than two closes leave the outputs as passed in, so the caller initialises them. Closes 10,
// 12, 14 with first = 5 give si = 18, sii = 110, sy = 36, siy = 220, hence slope (660 - 648) /
// (330 - 324) = 2 and intercept 12 - 6 * 2 = 0.
void FitLeastSquares(const std::vector<double>& closes, int first, float& slope, float& intercept)
{
    const double n = double(closes.size());
    if (closes.size() < 2)
        return;
    double si = 0, sii = 0, sy = 0, siy = 0;
    for (size_t k = 0; k < closes.size(); ++k) {
        const double i = double(first) + double(k);
        si += i;
        sii += i * i;
        sy += closes[k];
        siy += i * closes[k];
    }
    slope = float((n * siy - si * sy) / (n * sii - si * si));
    intercept = float(sy / n - (si / n) * slope);
}

CLinearRegression::CLinearRegression(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type)
    : CGraphBase(frame, chart, number)
{
    m_type = type;
}

void CLinearRegression::anchorsMoved()
{
    if (m_cell1 >= m_cell2 || !m_chart)
        return;
    // Set before the bars are read, so the range markers show even if a missing bar ends the fit
    // below; gestureEnded clears it.
    m_showRange = 1;
    std::vector<double> closes;
    for (int i = m_cell1; i <= m_cell2; ++i) {
        double high, low, close;
        if (!m_chart->BarValues(i, high, low, close))
            return;
        closes.push_back(close);
    }
    float slope = 0, intercept = 0;
    FitLeastSquares(closes, m_cell1, slope, intercept);
    m_slope = slope;
    m_price1 = double(float(m_cell1) * slope + intercept);
    m_price2 = double(float(m_cell2) * slope + intercept);
    mapAnchors();
}

// Keeps the bar that lies furthest out when measured along the slope. With slope 2 and highs 10,
// 11, 15 at cells 5, 6, 7, cell 6 stays under 10 + 2 = 12, but cell 7 exceeds 10 + 4 = 14 and
// becomes the base, so the upper line runs from 11 to 15.
bool CLinearRegression::GetBandLines(POINT& upperStart, POINT& upperEnd, POINT& lowerStart, POINT& lowerEnd)
{
    double high, low, close;
    if (!m_chart || !m_chart->BarValues(m_cell1, high, low, close))
        return false;
    int cu = m_cell1, cl = m_cell1;
    double hu = high, ll = low;
    for (int i = m_cell1 + 1; i <= m_cell2; ++i) {
        // A missing later bar ends the search, yet the lines still reach m_cell2.
        if (!m_chart->BarValues(i, high, low, close))
            break;
        if (high > (i - cu) * m_slope + hu) {
            cu = i;
            hu = high;
        }
        if ((i - cl) * m_slope + ll > low) {
            cl = i;
            ll = low;
        }
    }
    auto at = [&](int cell, int base, double value) {
        return POINT{m_frame->XOfCell(cell), m_frame->YOfValue(double(float((cell - base) * m_slope + value)))};
    };
    upperStart = at(m_cell1, cu, hu);
    upperEnd = at(m_cell2, cu, hu);
    lowerStart = at(m_cell1, cl, ll);
    lowerEnd = at(m_cell2, cl, ll);
    return true;
}

namespace {
void drawClipped(HDC dc, SegmentClipper& clipper, POINT a, POINT b)
{
    const auto [from, to] = clipper.Clip(a, b);
    // Four zero coordinates count as nothing left to draw.
    if (from.x || from.y || to.x || to.y)
        DrawSegment(dc, from, to);
}

// The ray from a start with a pixel slope to where it leaves the pane on the right or at the
// top or bottom edge.
void drawRayRight(HDC dc, SegmentClipper& scratch, POINT start, double slope)
{
    const RECT pane = scratch.PaneArea();
    if (start.x > pane.right)
        return;
    const POINT end{pane.right, int((pane.right - start.x) * slope + start.y)};
    drawClipped(dc, scratch, start, end);
}

} // namespace

int CLinearRegression::Draw(HDC dc)
{
    mapAnchors();
    HPEN pen = CreatePen(m_penStyle, std::max(1, m_penWidth), m_color);
    HGDIOBJ old = SelectObject(dc, pen);
    if (m_x1 < m_x2) {
        POINT from, to;
        if (ClipSegmentToPane(from, to))
            DrawSegment(dc, from, to);
        SegmentClipper scratch(*m_frame);
        POINT us, ue, ls, le;
        // The four points are filled in only when this is true, so later uses test band first.
        const bool band = m_type >= 11 && GetBandLines(us, ue, ls, le);
        if (band) {
            drawClipped(dc, scratch, us, ue);
            drawClipped(dc, scratch, ls, le);
        }
        if (m_type == 12) {
            HPEN dotted = CreatePen(PS_DOT, 1, m_color);
            HGDIOBJ previous = SelectObject(dc, dotted);
            const double run = double(m_x2 - m_x1);
            drawRayRight(dc, scratch, POINT{m_x2, m_y2}, (m_y2 - m_y1) / run);
            if (band) {
                if (ue.x != us.x)
                    drawRayRight(dc, scratch, ue, double(ue.y - us.y) / (ue.x - us.x));
                if (le.x != ls.x)
                    drawRayRight(dc, scratch, le, double(le.y - ls.y) / (le.x - ls.x));
            }
            SelectObject(dc, previous);
            DeleteObject(dotted);
        }
        // White verticals mark both anchor bars while the range flag is set.
        if (m_showRange) {
            HPEN white = CreatePen(m_penStyle, std::max(1, m_penWidth), 0xFFFFFF);
            HGDIOBJ previous = SelectObject(dc, white);
            const RECT pane = PaneArea();
            DrawSegment(dc, POINT{m_x1, pane.top}, POINT{m_x1, pane.bottom});
            DrawSegment(dc, POINT{m_x2, pane.top}, POINT{m_x2, pane.bottom});
            SelectObject(dc, previous);
            DeleteObject(white);
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

// Only the fitted segment can be hit, not the outer lines or the rays.
int CLinearRegression::HitTest(int x, int y)
{
    POINT from, to;
    return ClipSegmentToPane(from, to) && InHitBand(from.x, from.y, to.x, to.y, x, y);
}

} // namespace drawing
