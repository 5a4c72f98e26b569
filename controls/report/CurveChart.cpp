// The single-series curve chart: its settings and the picture drawn into the chart's cache.
#include "controls/report/CurveChart.h"

#include "ChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace reportchart;

// Keeps one series of points with its settings and paints it as a line, an area, a running maximum
// or dots, optionally with an average line. The changing methods store a value and call ReLayout,
// several of them only if the value matters in the current mode. DrawCacheBmp measures the texts,
// fixes the plot rectangle, sorts the points and paints in layers: filled areas, grid, average,
// then the curve or dots. The plot is built on a separate bitmap and copied to the target last.
// Entering and leaving the two-colour mode share the m_saved array.
void CCurveChart::InsertPoint(const CURVEITEM& point)
{
    m_points.push_back(point);
    ReLayout();
}

void CCurveChart::InsertPoint(double x, double y)
{
    InsertPoint(CURVEITEM{x, y});
}

void CCurveChart::ClearPoints()
{
    m_points.clear();
    ReLayout();
}

// A null text is stored as an empty string.
void CCurveChart::InsertComment(double x, const char* text)
{
    m_comments.push_back({x, text ? text : ""});
    ReLayout();
}

void CCurveChart::ClearComment()
{
    m_comments.clear();
    ReLayout();
}

// Each pair is given maximum first. One bad pair rejects the whole call, so the two scales cannot
// end up half updated.
void CCurveChart::SetMaxMinValue(double hMax, double hMin, double vMax, double vMin)
{
    if (!SaneScale(hMax, hMin) || !SaneScale(vMax, vMin))
        return;
    m_lfHMaxValue = hMax, m_lfHMinValue = hMin, m_lfVMaxValue = vMax, m_lfVMinValue = vMin;
    ReLayout();
}

void CCurveChart::SetGridSection(int horizontal, int vertical)
{
    if (horizontal <= 0 || vertical <= 0)
        return;
    m_nHGridSection = horizontal, m_nVGridSection = vertical;
    ReLayout();
}

void CCurveChart::SetPrecision(int horizontal, int vertical)
{
    if (horizontal < 0 || vertical < 0)
        return;
    m_nHPrecision = horizontal, m_nVPrecision = vertical;
    ReLayout();
}

// Horizontal comes first here, while CComplexCurveChart starts with the vertical name; the same
// holds for the units.
void CCurveChart::SetAxisName(const char* horizontal, const char* vertical)
{
    m_strHAxisName = horizontal ? horizontal : "";
    m_strVAxisName = vertical ? vertical : "";
    ReLayout();
}

void CCurveChart::SetAxisUnit(const char* horizontal, const char* vertical)
{
    m_strHAxisUnit = horizontal ? horizontal : "";
    m_strVAxisUnit = vertical ? vertical : "";
    ReLayout();
}

void CCurveChart::GetAxisName(std::string& horizontal, std::string& vertical) const
{
    horizontal = m_strHAxisName, vertical = m_strVAxisName;
}

void CCurveChart::GetAxisUnit(std::string& horizontal, std::string& vertical) const
{
    horizontal = m_strHAxisUnit, vertical = m_strVAxisUnit;
}

void CCurveChart::SetCurveMode(eCurveMode mode)
{
    if (m_nCurvMode == mode)
        return;
    m_nCurvMode = mode;
    ReLayout();
}

void CCurveChart::EnableAverageLine(int enable)
{
    if (m_bEnableAverage == enable)
        return;
    m_bEnableAverage = enable;
    ReLayout();
}

void CCurveChart::SetCurveColor(COLORREF colour)
{
    m_clrCurv = colour;
    ReLayout();
}

void CCurveChart::SetBgColor(COLORREF colour)
{
    m_clrBg = colour;
    ReLayout();
}

void CCurveChart::SetBgLineColor(COLORREF colour)
{
    m_clrBgLine = colour;
    ReLayout();
}

// This colour fills the part above zero in the signed area mode and the area under the curve in
// the history maximum mode, so just these two need a new layout.
void CCurveChart::SetAreaColor(COLORREF colour)
{
    m_clrCurvArea = colour;
    if (m_nCurvMode == CurveSignedArea || m_nCurvMode == CurveHistoryMax)
        ReLayout();
}

void CCurveChart::SetSignedAreaColor(COLORREF colour)
{
    m_clrCurvSignedArea = colour;
    if (m_nCurvMode == CurveSignedArea)
        ReLayout();
}

void CCurveChart::SetHistoryMaxColor(COLORREF colour)
{
    m_clrMaxCurvArea = colour;
    if (m_nCurvMode == CurveHistoryMax)
        ReLayout();
}

void CCurveChart::SetPointColor(COLORREF fill, COLORREF outline, COLORREF negativeFill, COLORREF negativeOutline)
{
    m_clrPt = fill, m_clrPtBorder = outline, m_clrSignedPt = negativeFill, m_clrSignedPtBorder = negativeOutline;
    if (m_nCurvMode == CurveDots)
        ReLayout();
}

// The line colour also fills the box behind the average's text, so the two colours have to
// contrast.
void CCurveChart::SetAverageLineColor(COLORREF line, COLORREF text)
{
    m_clrAverageLine = line, m_clrAverageText = text;
    if (m_bEnableAverage)
        ReLayout();
}

void CCurveChart::Enter2ColorModeImp(DWORD front, DWORD back)
{
    CSubChart::Enter2ColorModeImp(front, back);
    // Leave2ColorModeImp reads m_saved through a table in this same order. A colour added or moved
    // here must be added or moved there too, and the array must hold as many entries.
    COLORREF* colours[12] = {&m_clrCurv,         &m_clrBg,       &m_clrBgLine,         &m_clrCurvArea,
                             &m_clrCurvSignedArea, &m_clrMaxCurvArea, &m_clrPt,        &m_clrPtBorder,
                             &m_clrSignedPt,     &m_clrSignedPtBorder, &m_clrAverageLine, &m_clrAverageText};
    for (int i = 0; i < 12; ++i)
        m_saved[i] = *colours[i];
    // The average text takes the back colour because it stands on a box filled with the average
    // line's colour, which is now front.
    m_clrAverageLine = front, m_clrAverageText = back, m_clrBg = back, m_clrBgLine = front, m_clrCurv = front;
    m_clrCurvArea = MixColor(front, 2, back, 4);
    // Both may share one mix, since no mode paints them together; each appears only beside
    // m_clrCurvArea, which is mixed with other weights.
    m_clrCurvSignedArea = m_clrMaxCurvArea = MixColor(front, 1, back, 5);
    m_clrPt = back, m_clrPtBorder = front;
    m_clrSignedPt = MixColor(front, 1, back, 2);
    m_clrSignedPtBorder = front;
}

// Undoes the steps of Enter2ColorModeImp in reverse, with the base class last.
void CCurveChart::Leave2ColorModeImp()
{
    COLORREF* colours[12] = {&m_clrCurv,         &m_clrBg,       &m_clrBgLine,         &m_clrCurvArea,
                             &m_clrCurvSignedArea, &m_clrMaxCurvArea, &m_clrPt,        &m_clrPtBorder,
                             &m_clrSignedPt,     &m_clrSignedPtBorder, &m_clrAverageLine, &m_clrAverageText};
    for (int i = 0; i < 12; ++i)
        *colours[i] = m_saved[i];
    CSubChart::Leave2ColorModeImp();
}

void CCurveChart::DrawCacheBmp(HDC dc)
{
    const int W = m_nChartWidth, Ht = m_nChartHeight;
    if (!SaneScale(m_lfHMaxValue, m_lfHMinValue) || !SaneScale(m_lfVMaxValue, m_lfVMinValue))
        return; // values the setters refuse never reach the drawing
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const int h = MeasureText(dc, "Hello").cy;
    const std::string vertical = AxisCaption(m_strVAxisName, m_strVAxisUnit);
    const std::string horizontal = AxisCaption(m_strHAxisName, m_strHAxisUnit);
    const int VL = vertical.empty() ? 0 : MeasureText(dc, vertical, std::max(1, Ht)).cx;
    const int TV = vertical.empty() ? 0 : h, TH = horizontal.empty() ? 0 : h;
    const std::vector<std::string> vLabels = TickLabels(m_lfVMinValue, m_lfVMaxValue, m_nVGridSection, m_nVPrecision);
    const std::vector<std::string> hLabels = TickLabels(m_lfHMinValue, m_lfHMaxValue, m_nHGridSection, m_nHPrecision);
    const int VW = WidestLabel(dc, vLabels, std::max(1, W));
    bool haveMean = false;
    double mean = 0.0;
    // Without points the dash just reserves room on the right; haveMean stays false and no average
    // is drawn.
    std::string meanText = "-";
    int AW = 0;
    if (m_bEnableAverage) {
        if (!m_points.empty()) {
            // The mean covers the whole series, including points outside the horizontal scale.
            for (const auto& point : m_points)
                mean += point.lfYVal;
            mean /= double(m_points.size());
            haveMean = true;
            char format[16], text[512];
            // Builds the format from the precision: 2 gives "%.2f", and a mean of 3.14159 becomes
            // "3.14". With at most 30 decimals even the largest double, 309 digits before the
            // point, fits into text.
            std::snprintf(format, sizeof format, "%%.%df", std::clamp(m_nVPrecision, 0, 30));
            std::snprintf(text, sizeof text, format, mean);
            meanText = text;
        }
        AW = MeasureText(dc, meanText, std::max(1, W)).cx;
    }
    // The average's box replaces the value labels on the right. With W 400 and AW 30, R is 355,
    // the box runs from 358 to 393 and its text starts at 360.
    const int L = TV + VW + 25, R = W - (m_bEnableAverage ? AW : VW) - 15, B = Ht - (TH + h + 35);
    // No plot is left when the margins meet or B reaches the top edge; only the font has been
    // changed so far.
    if (L >= R || B <= 30) {
        ::SelectObject(dc, oldFont);
        return;
    }
    const PlotMap map{L, R, B, m_lfHMinValue, m_lfHMaxValue, m_lfVMinValue, m_lfVMaxValue};
    // The area outlines and the running maximum below rely on ascending x and take front and back
    // as the outer ends. This reorders the stored points; equal x values keep their insertion
    // order.
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const CURVEITEM& a, const CURVEITEM& b) { return a.lfXVal < b.lfXVal; });
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, m_clrDefText);
    if (!vertical.empty()) {
        HGDIOBJ previous = ::SelectObject(dc, RotatedFont());
        ::TextOut(dc, 10, (Ht + VL) / 2, vertical.c_str(), int(vertical.size()));
        ::SelectObject(dc, previous);
    }
    if (!horizontal.empty()) {
        RECT rect{0, Ht - TH - 20, W, Ht - 20};
        ::DrawText(dc, horizontal.c_str(), int(horizontal.size()), &rect, MakeDrawTextFormat(MakeDrawTextFormat(0, 1, 1), 2, 1));
    }
    // Both contexts use the same coordinates, as the bitmap has the full chart size. Drawing that
    // leaves the plot rectangle is dropped, because just that rectangle is copied at the end.
    HDC plot = ::CreateCompatibleDC(dc);
    HBITMAP plotBitmap = ::CreateCompatibleBitmap(dc, W, Ht);
    HGDIOBJ oldPlotBitmap = ::SelectObject(plot, plotBitmap);
    HGDIOBJ oldPlotPen = ::SelectObject(plot, theGdiObjCache.GetPen(m_clrBgLine, PS_SOLID, 1));
    HGDIOBJ oldPlotBrush = ::SelectObject(plot, theGdiObjCache.GetBrush(m_clrBg));
    ::Rectangle(plot, L, 29, R + 1, B);

    auto pointOf = [&](const CURVEITEM& p) { return POINT{map.X(p.lfXVal), map.Y(p.lfYVal)}; };
    if (!m_points.empty() && m_nCurvMode == CurveHistoryMax) {
        // Keeps the first point, each new highest one and the last. Values 2, 1, 5, 3 at x 0 to 3
        // leave (0, 2), (2, 5) and (3, 3).
        std::vector<CURVEITEM> kept{m_points.front()};
        for (const auto& p : m_points)
            if (p.lfYVal > kept.back().lfYVal)
                kept.push_back(p);
        kept.push_back(m_points.back());
        std::vector<POINT> stairs{pointOf(kept.front())};
        // Each step goes across at the old height and then up or down: the points above give (0,
        // 2), (2, 2), (2, 5), (3, 5), (3, 3).
        for (size_t i = 1; i < kept.size(); ++i) {
            stairs.push_back({map.X(kept[i].lfXVal), map.Y(kept[i - 1].lfYVal)});
            stairs.push_back(pointOf(kept[i]));
        }
        stairs.push_back({map.X(kept.back().lfXVal), B - 1});
        stairs.push_back({map.X(kept.front().lfXVal), B - 1});
        FilledPolygon(plot, stairs, m_clrMaxCurvArea);
        // The curve's own area is painted over the stairs, so the maximum's colour stays visible
        // only between the two.
        std::vector<POINT> all;
        for (const auto& p : m_points)
            all.push_back(pointOf(p));
        all.push_back({map.X(m_points.back().lfXVal), B - 1});
        all.push_back({map.X(m_points.front().lfXVal), B - 1});
        FilledPolygon(plot, all, m_clrCurvArea);
    } else if (!m_points.empty() && m_nCurvMode == CurveSignedArea) {
        // The full shape down to the zero line is filled in the signed colour first; the part
        // above zero is then painted over it, which leaves that colour below zero.
        const int Z = map.Y(0.0);
        std::vector<POINT> all;
        for (const auto& p : m_points)
            all.push_back(pointOf(p));
        all.push_back({map.X(m_points.back().lfXVal), Z});
        all.push_back({map.X(m_points.front().lfXVal), Z});
        FilledPolygon(plot, all, m_clrCurvSignedArea);
        std::vector<POINT> upper;
        for (size_t i = 0; i < m_points.size(); ++i) {
            const CURVEITEM& p = m_points[i];
            if (i > 0) {
                const CURVEITEM& q = m_points[i - 1];
                // Zero counts as positive. Between differing signs the crossing is interpolated:
                // from (0, 2) to (4, -2) it lies at 0 + 4 * 2 / 4 = 2. Without this point the
                // upper area would slope to the next point's x instead of ending at the crossing.
                if ((q.lfYVal >= 0) != (p.lfYVal >= 0) && q.lfYVal != p.lfYVal)
                    upper.push_back({map.X(q.lfXVal + (p.lfXVal - q.lfXVal) * q.lfYVal / (q.lfYVal - p.lfYVal)), Z});
            }
            upper.push_back(p.lfYVal < 0 ? POINT{map.X(p.lfXVal), Z} : pointOf(p));
        }
        upper.push_back({map.X(m_points.back().lfXVal), Z});
        upper.push_back({map.X(m_points.front().lfXVal), Z});
        FilledPolygon(plot, upper, m_clrCurvArea);
    }

    // Drawn after the areas so that the fills do not hide the grid lines. The right labels are
    // left out when the average's box needs their place.
    DrawValueGrid(dc, plot, map, m_nVGridSection, m_clrBgLine, vLabels, VW,
                  m_bEnableAverage ? std::vector<std::string>{} : vLabels, VW, h);
    HPEN solid = theGdiObjCache.GetPen(m_clrBgLine, PS_SOLID, 1);
    if (m_lfVMinValue * m_lfVMaxValue < 0) {
        ::SelectObject(plot, solid);
        Line(plot, L, map.Y(0.0), R + 1, map.Y(0.0));
    }
    DrawTimeGrid(dc, plot, map, m_nHGridSection, m_clrBgLine, hLabels, m_comments, h, Ht, TH);
    if (m_lfHMinValue * m_lfHMaxValue < 0) {
        ::SelectObject(plot, solid);
        Line(plot, map.X(0.0), 29, map.X(0.0), B);
    }
    // The line goes onto the plot bitmap, but the box lies right of R, outside the copied
    // rectangle, and is therefore drawn straight onto dc. One pen can be selected into both
    // contexts at once, unlike a bitmap.
    if (haveMean) {
        const int y = map.Y(mean);
        HPEN pen = theGdiObjCache.GetPen(m_clrAverageLine, PS_SOLID, 2);
        ::SelectObject(plot, pen);
        Line(plot, L, y, R, y);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(dc, theGdiObjCache.GetBrush(m_clrAverageLine));
        ::Rectangle(dc, R + 3, y - h / 2 - 2, W - 7, y + h / 2 + 2);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::SetTextColor(dc, m_clrAverageText);
        ::TextOut(dc, R + 5, y - h / 2, meanText.c_str(), int(meanText.size()));
        ::SetTextColor(dc, m_clrDefText);
    }
    // The comparison relies on the order of eCurveMode: the values from CurveLine to
    // CurveHistoryMax get an outline. It is 2 pixels wide for the plain line and 1 around areas.
    if (m_nCurvMode >= CurveLine && m_nCurvMode <= CurveHistoryMax && !m_points.empty()) {
        ::SelectObject(plot, theGdiObjCache.GetPen(m_clrCurv, PS_SOLID, m_nCurvMode == CurveLine ? 2 : 1));
        const POINT first = pointOf(m_points.front());
        ::MoveToEx(plot, first.x, first.y, nullptr);
        for (const auto& p : m_points) {
            const POINT at = pointOf(p);
            ::LineTo(plot, at.x, at.y);
        }
    } else if (m_nCurvMode == CurveDots) {
        // Ellipse leaves out its right and bottom edge, so -3 and +4 give a dot of 7 pixels
        // centred on the point. A value of zero takes the positive colours.
        for (const auto& p : m_points) {
            const POINT at = pointOf(p);
            const bool negative = p.lfYVal < 0;
            ::SelectObject(plot, theGdiObjCache.GetPen(negative ? m_clrSignedPtBorder : m_clrPtBorder, PS_SOLID, 1));
            ::SelectObject(plot, theGdiObjCache.GetBrush(negative ? m_clrSignedPt : m_clrPt));
            ::Ellipse(plot, at.x - 3, at.y - 3, at.x + 4, at.y + 4);
        }
    }
    ::BitBlt(dc, L, 29, R - L + 1, B - 30 + 1, plot, L, 29, SRCCOPY);
    ::SelectObject(plot, oldPlotPen);
    ::SelectObject(plot, oldPlotBrush);
    ::SelectObject(plot, oldPlotBitmap);
    ::DeleteObject(plotBitmap);
    ::DeleteDC(plot);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}
