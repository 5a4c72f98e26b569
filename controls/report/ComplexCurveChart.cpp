// The chart of several named curves against one or two vertical axes: its curves, settings
// and the picture drawn into the chart's cache.
#include "controls/report/CurveChart.h"

#include "ChartDrawing.h"

#include <algorithm>

using namespace reportchart;

// Keeps two lists of curves, one for the main vertical axis and one for the second, and paints
// them with grid, legend, captions and comments. The editing and setting methods change stored
// state and ask for a new layout through ReLayout; DrawCacheBmp works from that state. It measures
// the texts first, derives the plot rectangle L, R and B from them, and turns values into pixels
// through one PlotMap for each vertical axis. The plot is painted on a bitmap of its own and
// copied to the target at the end. Enter2ColorModeImp and Leave2ColorModeImp are a pair that share
// the saved colours.
COLORREF CComplexCurveChart::GetDefCurveColor()
{
    // An index outside 0 to 5 falls back to the first colour, which keeps the table access below
    // in bounds.
    if (m_nDefColorIndex < 0 || m_nDefColorIndex > 5)
        m_nDefColorIndex = 0;
    const COLORREF colour = ComplexCurveDefaultColours[m_nDefColorIndex];
    // The index moves on after the colour is taken and wraps: from 5 it goes to (5 + 1) % 6 = 0,
    // so a seventh default colour repeats the first.
    m_nDefColorIndex = (m_nDefColorIndex + 1) % 6;
    return colour;
}

void CComplexCurveChart::AddCurve(const SINGLE_CURVE& curve, int secondAxis, int ownColour, COLORREF colour)
{
    // GetDefCurveColor runs only when no own colour is given, so a curve that brings its colour
    // does not use up a default.
    STORED_CURVE stored{curve.m_curvType, curve.m_strName, ownColour ? colour : GetDefCurveColor(), curve.points};
    if (secondAxis) {
        m_curvesEx.push_back(std::move(stored));
        if (m_bEnable2Coor)
            ReLayout();
    } else {
        m_curves.push_back(std::move(stored));
        ReLayout();
    }
}

// Takes the curve with the colour it already has; the sequence of default colours does not move.
void CComplexCurveChart::AppendStoredCurve(const STORED_CURVE& curve, int secondAxis)
{
    (secondAxis ? m_curvesEx : m_curves).push_back(curve);
    ReLayout();
}

// Replaces name, points and type but leaves the colour, so a curve stays recognisable while its
// data changes. Returns 0 and changes nothing when the index is out of range.
int CComplexCurveChart::UpdateCurve(const SINGLE_CURVE& curve, int index, int secondAxis)
{
    auto& list = secondAxis ? m_curvesEx : m_curves;
    if (index < 0 || index >= int(list.size()))
        return 0;
    STORED_CURVE& stored = list[size_t(index)];
    stored.m_strName = curve.m_strName, stored.points = curve.points, stored.m_curvType = curve.m_curvType;
    if (!secondAxis || !m_bEnable2Coor)
        ReLayout();
    return 1;
}

// Later curves in the same list move down by one: after removing index 1 of 4, the former 2 and 3
// are found at 1 and 2. Indexes held by a caller must follow.
int CComplexCurveChart::RemoveCurve(int index, int secondAxis)
{
    auto& list = secondAxis ? m_curvesEx : m_curves;
    if (index < 0 || index >= int(list.size()))
        return 0;
    list.erase(list.begin() + index);
    if (!secondAxis || !m_bEnable2Coor)
        ReLayout();
    return 1;
}

// Leaves the caller's curve untouched on a bad index. The colour is not part of what is copied.
int CComplexCurveChart::GetCurveCopy(SINGLE_CURVE& curve, int index, int secondAxis) const
{
    const STORED_CURVE* stored = GetCurve(index, secondAxis);
    if (!stored)
        return 0;
    curve.m_strName = stored->m_strName, curve.points = stored->points, curve.m_curvType = stored->m_curvType;
    return 1;
}

// The pointer leads into the vector itself, so adding, removing or clearing curves can leave it
// dangling. Use GetCurveCopy for data that has to outlive such a call.
const STORED_CURVE* CComplexCurveChart::GetCurve(int index, int secondAxis) const
{
    const auto& list = secondAxis ? m_curvesEx : m_curves;
    return index < 0 || index >= int(list.size()) ? nullptr : &list[size_t(index)];
}

// The result counts both lists. The default colour index is not reset, so the next curve carries
// on with the sequence.
int CComplexCurveChart::ClearCurves()
{
    const int removed = int(m_curves.size() + m_curvesEx.size());
    m_curves.clear();
    m_curvesEx.clear();
    ReLayout();
    return removed;
}

void CComplexCurveChart::InsertComment(double x, const char* text)
{
    // A null text is stored as an empty one, because a std::string must not be built from a null
    // pointer.
    m_comments.push_back({x, text ? text : ""});
    ReLayout();
}

void CComplexCurveChart::ClearComment()
{
    m_comments.clear();
    ReLayout();
}

void CComplexCurveChart::Enable2CoorMode(int enable)
{
    if (m_bEnable2Coor == enable)
        return;
    m_bEnable2Coor = enable;
    ReLayout();
}

// The order is main vertical, second vertical, horizontal, whereas CCurveChart takes the
// horizontal name first.
void CComplexCurveChart::SetAxisName(const char* vertical, const char* secondVertical, const char* horizontal)
{
    m_strVAxisName = vertical ? vertical : "";
    m_strVAxisNameEx = secondVertical ? secondVertical : "";
    m_strHAxisName = horizontal ? horizontal : "";
    ReLayout();
}

void CComplexCurveChart::SetAxisUnit(const char* vertical, const char* secondVertical, const char* horizontal)
{
    m_strVAxisUnit = vertical ? vertical : "";
    m_strVAxisUnitEx = secondVertical ? secondVertical : "";
    m_strHAxisUnit = horizontal ? horizontal : "";
    ReLayout();
}

void CComplexCurveChart::GetAxisName(std::string& vertical, std::string& secondVertical, std::string& horizontal) const
{
    vertical = m_strVAxisName, secondVertical = m_strVAxisNameEx, horizontal = m_strHAxisName;
}

void CComplexCurveChart::GetAxisUnit(std::string& vertical, std::string& secondVertical, std::string& horizontal) const
{
    vertical = m_strVAxisUnit, secondVertical = m_strVAxisUnitEx, horizontal = m_strHAxisUnit;
}

// Scales and sections are checked as the single-series chart checks them: an empty or
// reversed scale or no sections would divide by zero when drawn.
void CComplexCurveChart::SetVerticalAxisMinMaxValue(double maximum, double minimum)
{
    if (!SaneScale(maximum, minimum))
        return;
    m_lfVMaxValue = maximum, m_lfVMinValue = minimum;
    ReLayout();
}

void CComplexCurveChart::SetHorizontalAxisMinMaxValue(double maximum, double minimum)
{
    if (!SaneScale(maximum, minimum))
        return;
    m_lfHMaxValue = maximum, m_lfHMinValue = minimum;
    ReLayout();
}

void CComplexCurveChart::SetExVerticalAxisMinMaxValue(double maximum, double minimum)
{
    if (!SaneScale(maximum, minimum))
        return;
    m_lfVMaxValueEx = maximum, m_lfVMinValueEx = minimum;
    if (m_bEnable2Coor)
        ReLayout();
}

void CComplexCurveChart::SetGridSection(int horizontal, int vertical)
{
    // Both counts must be positive or neither is stored. The vertical count divides both vertical
    // axes, so their labels share the same grid lines.
    if (horizontal <= 0 || vertical <= 0)
        return;
    m_nHGridSection = horizontal, m_nVGridSection = vertical;
    ReLayout();
}

void CComplexCurveChart::SetPrecision(int horizontal, int vertical, int secondVertical)
{
    if (horizontal < 0 || vertical < 0 || secondVertical < 0)
        return;
    m_nHPrecision = horizontal, m_nVPrecision = vertical, m_nVPrecisionEx = secondVertical;
    ReLayout();
}

void CComplexCurveChart::SetGridColor(COLORREF background, COLORREF line)
{
    m_clrBg = background, m_clrBgLine = line;
    ReLayout();
}

void CComplexCurveChart::Set2CoorColor(COLORREF main, COLORREF second)
{
    m_clrCoor = main, m_clrCoorEx = second;
    if (m_bEnable2Coor)
        ReLayout();
}

// Must be paired with Leave2ColorModeImp: entering a second time before leaving would save the
// switched colours over the real ones.
void CComplexCurveChart::Enter2ColorModeImp(DWORD front, DWORD back)
{
    // The base's text colour is not switched by this chart.
    m_savedColours[0] = m_clrBg, m_savedColours[1] = m_clrBgLine;
    m_savedColours[2] = m_clrCoor, m_savedColours[3] = m_clrCoorEx;
    m_clrBg = back, m_clrBgLine = front, m_clrCoor = front, m_clrCoorEx = MixColor(front, 1, back, 1);
    // The curve colours go into one row, main list first and second list after it;
    // Leave2ColorModeImp walks the lists in the same order.
    m_savedCurveColours.clear();
    for (auto* list : {&m_curves, &m_curvesEx})
        for (auto& curve : *list) {
            m_savedCurveColours.push_back(curve.m_clrCurve);
            curve.m_clrCurve = BlendByLuminance(curve.m_clrCurve, front, back);
        }
}

// Colours are given back by position, so the curves must keep their number and order between
// entering and leaving. The bound check keeps the reading inside the saved row.
void CComplexCurveChart::Leave2ColorModeImp()
{
    m_clrBg = m_savedColours[0], m_clrBgLine = m_savedColours[1];
    m_clrCoor = m_savedColours[2], m_clrCoorEx = m_savedColours[3];
    size_t i = 0;
    for (auto* list : {&m_curves, &m_curvesEx})
        for (auto& curve : *list)
            if (i < m_savedCurveColours.size())
                curve.m_clrCurve = m_savedCurveColours[i++];
}

// Gives a bar two parts out of 3 * points + 2 of the plot width, less two pixels. For 320 pixels
// and 10 points that is 640 / 32 = 20, so 18. Crowded plots would go below zero, as 100 pixels and
// 100 points do, and are held at 1.
int ComplexCurveBarWidth(int plotWidth, int points)
{
    return points <= 0 ? 0 : std::max(1, int(2.0 * plotWidth / (3.0 * points + 2)) - 2);
}

void CComplexCurveChart::DrawCacheBmp(HDC dc)
{
    const int W = m_nChartWidth, Ht = m_nChartHeight;
    const bool two = m_bEnable2Coor != 0;
    // The second scale is checked in both modes, since its labels and its map are built in both.
    // Nothing has been selected into dc yet, so this return has nothing to restore.
    if (!SaneScale(m_lfHMaxValue, m_lfHMinValue) || !SaneScale(m_lfVMaxValue, m_lfVMinValue) ||
        (!SaneScale(m_lfVMaxValueEx, m_lfVMinValueEx)))
        return;
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const int h = MeasureText(dc, "Hello").cy;
    const std::string vertical = AxisCaption(m_strVAxisName, m_strVAxisUnit);
    const std::string verticalEx = AxisCaption(m_strVAxisNameEx, m_strVAxisUnitEx);
    const std::string horizontal = AxisCaption(m_strHAxisName, m_strHAxisUnit);
    const int limit = std::max(1, Ht);
    const int VL = vertical.empty() ? 0 : MeasureText(dc, vertical, limit).cx;
    const int TV = vertical.empty() ? 0 : h, TH = horizontal.empty() ? 0 : h;
    const int VLex = two && !verticalEx.empty() ? MeasureText(dc, verticalEx, limit).cx : 0;
    const int TVex = two && !verticalEx.empty() ? h : 0;
    const auto vLabels = TickLabels(m_lfVMinValue, m_lfVMaxValue, m_nVGridSection, m_nVPrecision);
    const auto vLabelsEx = TickLabels(m_lfVMinValueEx, m_lfVMaxValueEx, m_nVGridSection, m_nVPrecisionEx);
    const auto hLabels = TickLabels(m_lfHMinValue, m_lfHMaxValue, m_nHGridSection, m_nHPrecision);
    const int VW = WidestLabel(dc, vLabels, std::max(1, W));
    const int VWex = two ? WidestLabel(dc, vLabelsEx, std::max(1, W)) : 0;
    // Widest name plus 15 pixels: 10 for the colour swatch and 5 for the gap. An empty list takes
    // no width.
    auto legendWidth = [&](const std::vector<STORED_CURVE>& list) {
        int widest = 0;
        for (const auto& curve : list)
            widest = std::max(widest, int(MeasureText(dc, curve.m_strName, std::max(1, W)).cx) + 15);
        return widest;
    };
    const int NW = legendWidth(m_curves), NWex = legendWidth(m_curvesEx);
    const int B = Ht - (TH + h + 35);
    // With two axes the main legend stands left of the plot, with one axis right of it. For W 600,
    // TV 13, VW 30 and NW 60, one axis gives L = 68 and R = 600 - 60 - 30 - 25 = 485.
    const int L = two ? TV + NW + VW + 35 : TV + VW + 25;
    const int R = two ? W - NWex - VWex - TVex - 35 : W - NW - VW - 25;
    // The captions and legends can use up a small chart. The plot's top edge is at 29, so B has to
    // lie below 30 for a plot to remain; the font is put back before leaving.
    if (L >= R || B <= 30) {
        ::SelectObject(dc, oldFont);
        return;
    }
    // Both maps share the rectangle and the horizontal scale and differ in the vertical scale
    // alone.
    const PlotMap map{L, R, B, m_lfHMinValue, m_lfHMaxValue, m_lfVMinValue, m_lfVMaxValue};
    const PlotMap mapEx{L, R, B, m_lfHMinValue, m_lfHMaxValue, m_lfVMinValueEx, m_lfVMaxValueEx};
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, m_clrDefText);
    {
        HGDIOBJ previous = ::SelectObject(dc, RotatedFont());
        if (!vertical.empty())
            ::TextOut(dc, two ? NW + 20 : 10, (Ht + VL) / 2, vertical.c_str(), int(vertical.size()));
        if (two && !verticalEx.empty())
            ::TextOut(dc, R + VWex + 15, (Ht + VLex) / 2, verticalEx.c_str(), int(verticalEx.size()));
        ::SelectObject(dc, previous);
    }
    if (!horizontal.empty()) {
        RECT rect{0, Ht - TH - 20, W, Ht - 20};
        ::DrawText(dc, horizontal.c_str(), int(horizontal.size()), &rect, MakeDrawTextFormat(0, 2, 1));
    }
    HDC plot = ::CreateCompatibleDC(dc);
    // Made from dc, because a new memory context holds a monochrome bitmap and would yield one
    // too. It has the full chart size, so the same coordinates serve dc and plot, while the final
    // copy takes just the plot rectangle and cuts off what runs past it.
    HBITMAP plotBitmap = ::CreateCompatibleBitmap(dc, W, Ht);
    HGDIOBJ oldPlotBitmap = ::SelectObject(plot, plotBitmap);
    HGDIOBJ oldPlotPen = ::SelectObject(plot, theGdiObjCache.GetPen(m_clrBgLine, PS_SOLID, 1));
    HGDIOBJ oldPlotBrush = ::SelectObject(plot, theGdiObjCache.GetBrush(m_clrBg));
    ::Rectangle(plot, L, 29, R + 1, B);
    // Sorts the stored points themselves, so GetCurve returns them in this order afterwards. Lines
    // need ascending x; the stable sort keeps points with equal x in the order they were added.
    for (auto* list : {&m_curves, &m_curvesEx})
        for (auto& curve : *list)
            std::stable_sort(curve.points.begin(), curve.points.end(),
                             [](const CURVEITEM& a, const CURVEITEM& b) { return a.lfXVal < b.lfXVal; });
    // The right side shows the second scale with two axes and repeats the main labels with one.
    DrawValueGrid(dc, plot, map, m_nVGridSection, m_clrBgLine, vLabels, VW, two ? vLabelsEx : vLabels,
                  two ? VWex : VW, h);
    DrawTimeGrid(dc, plot, map, m_nHGridSection, m_clrBgLine, hLabels, m_comments, h, Ht, TH);

    // Legend rows on the chart.
    const int RH = std::max(h, 10);
    auto legend = [&](const std::vector<STORED_CURVE>& list, int swatch, RECT nameBand, int align) {
        int y = 30;
        for (const auto& curve : list) {
            HGDIOBJ pen = ::SelectObject(dc, theGdiObjCache.GetPen(m_clrDefText, PS_SOLID, 1));
            HGDIOBJ brush = ::SelectObject(dc, theGdiObjCache.GetBrush(curve.m_clrCurve));
            ::Rectangle(dc, swatch, y + RH / 2 - 5, swatch + 10, y + RH / 2 + 5);
            ::SelectObject(dc, pen);
            ::SelectObject(dc, brush);
            RECT name{nameBand.left, y, nameBand.right, y + RH};
            ::DrawText(dc, curve.m_strName.c_str(), int(curve.m_strName.size()), &name,
                       MakeDrawTextFormat(DT_VCENTER, align, 1));
            y += RH + 5;
        }
    };
    if (two) {
        legend(m_curves, NW, {10, 0, NW - 5, 0}, 3);
        const int G = TVex + R + VWex + 25;
        legend(m_curvesEx, G, {G + 15, 0, G + NWex, 0}, 1);
    } else {
        // Continuing the numbers above, G = 30 + 485 + 15 = 530 and the legend ends at 590, 10
        // pixels from the edge.
        const int G = VW + R + 15;
        legend(m_curves, G, {G + 15, 0, G + NW, 0}, 1);
    }

    auto pen = [&](COLORREF colour) { ::SelectObject(plot, theGdiObjCache.GetPen(colour, PS_SOLID, 1)); };
    // The product is negative only when zero lies strictly inside the scale: -5 to 10 gives -50,
    // while 0 to 10 gives 0 and needs no extra line, as zero is then the border.
    if (m_lfHMinValue * m_lfHMaxValue < 0) {
        pen(m_clrBgLine);
        Line(plot, map.X(0.0), 29, map.X(0.0), B);
    }
    if (two) {
        pen(m_clrCoor);
        Line(plot, L, 29, L, B), Line(plot, L + 1, 29, L + 1, B);
        if (m_lfVMinValue * m_lfVMaxValue < 0)
            Line(plot, L, map.Y(0.0), R - 1, map.Y(0.0));
        pen(m_clrCoorEx);
        Line(plot, R, 29, R, B), Line(plot, R - 1, 29, R - 1, B);
        // Starts at L + 2 to spare the two columns of the main axis at L and L + 1.
        if (m_lfVMinValueEx * m_lfVMaxValueEx < 0)
            Line(plot, L + 2, mapEx.Y(0.0), R + 1, mapEx.Y(0.0));
    } else if (m_lfVMinValue * m_lfVMaxValue < 0) {
        pen(m_clrBgLine);
        Line(plot, L, map.Y(0.0), R + 1, map.Y(0.0));
    }

    // Type 0 is drawn as a line and type 1 as bars; a curve of another type gets no drawing here.
    auto drawCurves = [&](const std::vector<STORED_CURVE>& list, const PlotMap& scale) {
        for (const auto& curve : list) {
            if (curve.points.empty())
                continue;
            if (curve.m_curvType == 0) {
                ::SelectObject(plot, theGdiObjCache.GetPen(curve.m_clrCurve, PS_SOLID, 2));
                ::MoveToEx(plot, scale.X(curve.points.front().lfXVal), scale.Y(curve.points.front().lfYVal), nullptr);
                for (const auto& p : curve.points)
                    ::LineTo(plot, scale.X(p.lfXVal), scale.Y(p.lfYVal));
            } else if (curve.m_curvType == 1) {
                // The cap keeps the count within int for the width calculation; the loop below
                // still draws each point.
                const int n = int(std::min<size_t>(curve.points.size(), 1000000));
                const int BW = ComplexCurveBarWidth(scale.width(), n);
                ::SelectObject(plot, theGdiObjCache.GetPen(curve.m_clrCurve, PS_SOLID, 1));
                HGDIOBJ brush = ::SelectObject(plot, theGdiObjCache.GetBrush(curve.m_clrCurve));
                const int Z = scale.Y(0.0);
                for (const auto& p : curve.points) {
                    // A negative value lies below the zero pixel, so min and max sort out which of
                    // the two is the top of the bar.
                    const int X = scale.X(p.lfXVal), Y = scale.Y(p.lfYVal);
                    ::Rectangle(plot, X - BW / 2, std::min(Z, Y), X - BW / 2 + BW, std::max(Z, Y));
                }
                ::SelectObject(plot, brush);
            }
        }
    };
    drawCurves(m_curves, map);
    // Comes last, so second-axis curves cover the main ones where they cross.
    drawCurves(m_curvesEx, mapEx);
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
