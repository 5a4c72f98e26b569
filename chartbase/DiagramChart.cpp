/*
 * Draws a line chart with grid, axis labels, round point markers and a checkable legend, and
 * answers mouse clicks on it. The chart keeps its own clones of the series it is given. SetRect
 * divides the area into plot, axes and legend, and the value range of the checked series maps
 * values to pixels and back. Drawing also records the marker boxes and narrows the legend boxes
 * that HitTest reads, so clicks are judged by the last frame. A click changes state without
 * painting, so the caller has to draw again to show it.
 */
#include "chartbase/DiagramChart.h"

#include <algorithm>
#include <cstring>

#include "SkinImages.h"
#include "chartbase/SharedPictures.h"
#include "chartbase/DrawTool.h"
#include "util/ValueFormatter.h"

namespace {

HFONT g_fontXAxis = nullptr, g_fontYAxis = nullptr, g_fontMulti = nullptr, g_fontTitle = nullptr;
platform::CImage g_imageUncheck, g_imageCheck;
chartbase::SharedPictureCount g_nClassCount; // charts may go on task threads

HFONT makeFont(int weight, const char* face)
{
    // A negative height asks for 12 units of character height rather than cell height.
    return CreateFont(-12, 0, 0, 0, weight, 0, 0, 0, 134, 0, 0, 0, 0, face);
}

void createShared()
{
    g_fontXAxis = makeFont(700, "System");
    g_fontYAxis = makeFont(700, "System");
    g_fontMulti = makeFont(400, "Arial");
    g_fontTitle = makeFont(400, "宋体");
    g_imageUncheck.LoadFile(chartbase::SkinImagePath("Diagram/", "checkbox_nor.png"));
    g_imageCheck.LoadFile(chartbase::SkinImagePath("Diagram/", "checkbox_select_nor.png"));
}

void releaseShared()
{
    for (HFONT* font : {&g_fontXAxis, &g_fontYAxis, &g_fontMulti, &g_fontTitle}) {
        if (*font)
            DeleteObject(*font);
        *font = nullptr;
    }
    g_imageUncheck = platform::CImage();
    g_imageCheck = platform::CImage();
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }
bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The right and bottom edges are outside, so of two boxes that share an edge just one contains a
// point on it.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Bands of base..base+9 pixels that fill length exactly: the first exact divisor, else the one
// with the smallest remainder, spread over the bands.
std::vector<unsigned> bands(int length, int base)
{
    // For length 230 and base 50 no size from 50 to 59 divides exactly; 57 leaves the smallest
    // remainder, 2. That makes four bands of 57, the last widened to 59, which sum to 230. A
    // length below the base gives no bands; base must be positive.
    std::vector<unsigned> out;
    if (length <= 0)
        return out;
    int best = base, bestRemainder = length % base;
    for (int size = base; size < base + 10; ++size) {
        const int remainder = length % size;
        if (remainder == 0) {
            best = size;
            bestRemainder = 0;
            break;
        }
        if (remainder < bestRemainder) {
            best = size;
            bestRemainder = remainder;
        }
    }
    const int n = length / best;
    if (n == 0)
        return out;
    // A remainder of at least n pixels is shared evenly first; what is left over goes to the last
    // band.
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<unsigned>(best + bestRemainder / n));
    out.back() += static_cast<unsigned>(bestRemainder % n);
    return out;
}

} // namespace

// ---- series ----

CDiagramChartLine::CDiagramChartLine(const char* name, unsigned long colour)
    : m_name(name ? name : ""), m_colour(static_cast<COLORREF>(colour))
{
    // The series owns its pen and brush and deletes them in its destructor, so the handles must
    // not be shared with another series.
    m_pen = CreatePen(PS_SOLID, 1, m_colour);
    m_brush = CreateSolidBrush(m_colour);
}

CDiagramChartLine::~CDiagramChartLine()
{
    ReleasePen();
    ReleaseBrush();
}

void CDiagramChartLine::ReleasePen()
{
    if (m_pen)
        DeleteObject(m_pen);
    m_pen = nullptr;
}

void CDiagramChartLine::ReleaseBrush()
{
    if (m_brush)
        DeleteObject(m_brush);
    m_brush = nullptr;
}

// Replaces the points. The marker boxes go too, because they are matched to the points by index.
// points must not lie inside the series' own list, which is emptied before it is read.
int CDiagramChartLine::SetLineParam(const LineParam* points, int count)
{
    m_points.clear();
    m_pointRects.clear();
    return AddLineParam(points, count);
}

int CDiagramChartLine::SetLineParam(const std::vector<LineParam>& points)
{
    return SetLineParam(points.data(), static_cast<int>(points.size()));
}

// Appends and returns the new total; a null pointer or a count of zero or less adds nothing.
int CDiagramChartLine::AddLineParam(const LineParam* points, int count)
{
    if (points && count > 0)
        m_points.insert(m_points.end(), points, points + count);
    return static_cast<int>(m_points.size());
}

// Returns a point with its gaps filled, x and y separately: a missing coordinate comes from the
// nearest earlier point that has it, else from the nearest later one. With y values 5, missing, 7
// the middle point gets 5; with missing, 7 the first gets 7. The valid flags stay as stored, and a
// coordinate that no point has keeps its stored value.
int CDiagramChartLine::GetLineParam(const std::vector<LineParam>& points, LineParam& out, int index)
{
    if (index < 0 || index >= static_cast<int>(points.size()))
        return 0;
    out = points[static_cast<size_t>(index)];
    auto fill = [&](bool x) {
        const bool valid = x ? out.xValid : out.yValid;
        if (valid)
            return;
        for (int i = index - 1; i >= 0; --i)
            if (x ? points[i].xValid : points[i].yValid) {
                (x ? out.x : out.y) = x ? points[i].x : points[i].y;
                return;
            }
        for (size_t i = static_cast<size_t>(index) + 1; i < points.size(); ++i)
            if (x ? points[i].xValid : points[i].yValid) {
                (x ? out.x : out.y) = x ? points[i].x : points[i].y;
                return;
            }
    };
    fill(true);
    fill(false);
    return 1;
}

int CDiagramChartLine::GetParam(LineParam& out, int index) const
{
    return GetLineParam(m_points, out, index);
}

int CDiagramChartLine::Copy(const CDiagramChartLine* other)
{
    if (!other)
        return 0;
    m_name = other->m_name;
    m_colour = other->m_colour;
    // New handles are made from the colour instead of copying the other's, which would then be
    // deleted twice.
    ReleasePen();
    ReleaseBrush();
    m_pen = CreatePen(PS_SOLID, 1, m_colour);
    m_brush = CreateSolidBrush(m_colour);
    m_showCircle = other->m_showCircle;
    m_pointRects = other->m_pointRects;
    m_points = other->m_points;
    m_legendRect = other->m_legendRect;
    m_check = other->m_check;
    m_activePoint = other->m_activePoint;
    return 1;
}

// The caller owns the returned series; AddChartLine hands it to the chart's list.
CDiagramChartLine* CDiagramChartLine::Clone() const
{
    auto* copy = new CDiagramChartLine(m_name.c_str(), m_colour);
    copy->Copy(this);
    return copy;
}

// ---- chart ----

CDiagramChart::CDiagramChart()
{
    g_nClassCount.Acquire(createShared);
}

CDiagramChart::~CDiagramChart()
{
    m_lines.clear();
    g_nClassCount.Release(releaseShared);
}

// Gives null for an index out of range, so m_activeLine can be passed in directly even when it is
// -1.
CDiagramChartLine* CDiagramChart::GetAt(int index) const
{
    return index >= 0 && index < GetSize() ? m_lines[static_cast<size_t>(index)].get() : nullptr;
}

void CDiagramChart::SetRect(const RECT& rect)
{
    m_rect = rect;
    // Has to come first: the other two steps read the plot and legend boxes it sets.
    CalcSize();
    CalcUnitSize();
    CalcCheckSize();
}

// Widens the given range and does not reset it, so the caller chooses the start values. A point
// with one valid coordinate still stretches that axis, but the result is true only if some point
// has both.
bool CDiagramChart::CalcMaxAndMinValue(const CDiagramChartLine& line, LineParam& max, LineParam& min)
{
    bool counts = false;
    for (const LineParam& p : line.m_points) {
        if (p.xValid) {
            max.x = std::max(max.x, p.x);
            min.x = std::min(min.x, p.x);
            max.xValid = min.xValid = 1;
        }
        if (p.yValid) {
            max.y = std::max(max.y, p.y);
            min.y = std::min(min.y, p.y);
            max.yValid = min.yValid = 1;
        }
        counts = counts || (p.xValid && p.yValid);
    }
    return counts;
}

void CDiagramChart::CalcMaxAndMinValue(LineParam& max, LineParam& min)
{
    // The start values lie beyond ordinary data at both ends, so the first series replaces them.
    LineParam savedMax(-2147483648.0, -2147483648.0), savedMin(2147483647.0, 2147483647.0);
    bool any = false;
    for (const auto& line : m_lines) {
        if (!line->m_check)
            continue;
        // Each checked series works on a copy of the range so far, so a series without a complete
        // point leaves no trace in it. With y from 1 to 5 in one series and 3 to 9 in another the
        // range is 1 to 9; with the second unchecked it is 1 to 5.
        max = savedMax;
        min = savedMin;
        if (CalcMaxAndMinValue(*line, max, min)) {
            savedMax = max;
            savedMin = min;
            any = true;
        }
    }
    // With nothing to measure the range collapses to zero, which ValueToPixel and the axis labels
    // can handle.
    if (!any) {
        max = LineParam(0, 0);
        min = LineParam(0, 0);
        return;
    }
    max = savedMax;
    min = savedMin;
}

void CDiagramChart::CalcSize()
{
    const int w = width(m_rect), h = height(m_rect);
    int left, legend, top, bottom;
    // An area of 400 by 240 leaves a plot of 180 by 200. When width runs short the plot goes
    // first, then the legend, and the label column last: at 150 the legend gets 70 and the plot
    // nothing.
    if (w >= 220) {
        left = 80;
        legend = 140;
    } else if (w >= 80) {
        left = 80;
        legend = w - 80;
    } else {
        left = w;
        legend = 0;
    }
    if (h >= 40) {
        top = 20;
        bottom = 20;
    } else if (h >= 20) {
        top = 20;
        bottom = h - 20;
    } else {
        top = h;
        bottom = 0;
    }
    m_margins = RECT{left, top, legend, bottom};
    m_plot = RECT{m_rect.left + left, m_rect.top + top, m_rect.right - legend, m_rect.bottom - bottom};
    if (m_plot.right < m_plot.left)
        m_plot.right = m_plot.left;
    if (m_plot.bottom < m_plot.top)
        m_plot.bottom = m_plot.top;
    // Starts one pixel inside the plot, so the two boxes overlap by a row.
    m_xAxis = RECT{m_plot.left, m_plot.bottom - 1, m_plot.right, m_rect.bottom};
    m_yAxis = RECT{m_rect.left, m_plot.top, m_plot.left, m_plot.bottom};
    m_legend = RECT{m_plot.right, m_rect.top, m_rect.right, m_rect.bottom};
}

void CDiagramChart::CalcUnitSize()
{
    // Empty lists are the sign for the grid and both axes to draw nothing, so they are cleared
    // before the plot is checked.
    m_rows.clear();
    m_columns.clear();
    if (isEmpty(m_plot))
        return;
    m_rows = bands(height(m_plot), 50);
    m_columns = bands(width(m_plot), 60);
}

void CDiagramChart::CalcCheckSize()
{
    const int n = GetSize();
    if (n == 0)
        return;
    int h = 20, g = 8;
    const int available = height(m_legend);
    // Gaps shrink before boxes. Four series in 100 pixels need 4 * 20 + 3 * 8 = 104; a gap of 6
    // brings that to 98, and the boxes keep their height of 20.
    while (n * h + (n - 1) * g > available) {
        if (g > 0)
            --g;
        else if (h > 0)
            --h;
        else
            break;
    }
    // Centres the block: in that example (100 - 18 - 80) / 2 puts it 1 pixel below the top.
    int top = m_legend.top + (available - (n - 1) * g - n * h) / 2;
    for (const auto& line : m_lines) {
        // Also restores the full right edge, which DrawMessage narrows to the end of the name.
        line->m_legendRect = RECT{m_legend.left + 30, top, m_legend.right, top + h};
        top += h + g;
    }
}

// Stores a clone, so the caller keeps its own series; one without points is refused. The legend
// boxes are not placed here but in CalcCheckSize, which SetRect and ReplaceChartLine run.
int CDiagramChart::AddChartLine(const CDiagramChartLine* line)
{
    if (!line || line->m_points.empty())
        return 0;
    m_lines.emplace_back(line->Clone());
    // The new series can only widen the present range, so the others are not measured again.
    CalcMaxAndMinValue(*m_lines.back(), m_max, m_min);
    return 1;
}

int CDiagramChart::ReplaceChartLine(const CDiagramChartLine* line, int index)
{
    CDiagramChartLine* slot = GetAt(index);
    if (!line || !slot)
        return 0;
    slot->Copy(line);
    // Measured anew over the checked series, because the replaced points may have set a limit that
    // no longer holds.
    CalcMaxAndMinValue(m_max, m_min);
    CalcCheckSize();
    return 1;
}

// Exchanges the points alone; name, colour, check mark and legend box stay.
int CDiagramChart::UpdateChartLineParam(const std::vector<LineParam>& points, int index)
{
    CDiagramChartLine* slot = GetAt(index);
    if (!slot)
        return 0;
    slot->SetLineParam(points);
    CalcMaxAndMinValue(m_max, m_min);
    return 1;
}

void CDiagramChart::RemoveActivePoint()
{
    if (CDiagramChartLine* line = GetAt(m_activeLine))
        line->m_activePoint = -1;
}

int CDiagramChart::SetActivePoint(int line, int point)
{
    // Must run while m_activeLine still names the old series; otherwise its enlarged marker would
    // remain.
    RemoveActivePoint();
    if (CDiagramChartLine* target = GetAt(line)) {
        m_activeLine = line;
        target->m_activePoint = point;
    } else {
        m_activeLine = -1;
    }
    return 1;
}

// line is written in either case, -1 meaning no active series; point is written only when 1 is
// returned.
int CDiagramChart::GetActivePoint(int& line, int& point) const
{
    line = m_activeLine;
    if (const CDiagramChartLine* active = GetAt(m_activeLine)) {
        point = active->m_activePoint;
        return 1;
    }
    return 0;
}

// Series are tested in order, the legend box before the markers, so the earlier series wins where
// markers overlap. index is set for HIT_POINT alone.
CDiagramChart::HIT_FLAG CDiagramChart::HitTest(POINT point, int& line, int& index) const
{
    for (int i = 0; i < GetSize(); ++i) {
        const CDiagramChartLine& l = *m_lines[static_cast<size_t>(i)];
        if (contains(l.m_legendRect, point)) {
            line = i;
            return HIT_LEGEND;
        }
        if (!l.m_check)
            continue;
        for (size_t k = 0; k < l.m_pointRects.size(); ++k) {
            RECT r = l.m_pointRects[k];
            // Tested before the box grows: an empty box widened by 3 pixels would become a target
            // at the origin.
            if (isEmpty(r))
                continue;
            // An ordinary marker is just 4 pixels wide; the margin makes it a target of 10.
            r.left -= 3;
            r.top -= 3;
            r.right += 3;
            r.bottom += 3;
            if (contains(r, point)) {
                line = i;
                index = static_cast<int>(k);
                return HIT_POINT;
            }
        }
    }
    return HIT_NONE;
}

// Returns 1 for a click anywhere in the chart's area, even when it changes nothing.
int CDiagramChart::MouseDown(UINT, POINT point)
{
    if (!contains(m_rect, point))
        return 0;
    int line = -1, index = -1;
    switch (HitTest(point, line, index)) {
    case HIT_LEGEND: {
        CDiagramChartLine& l = *m_lines[static_cast<size_t>(line)];
        l.m_check = l.m_check ? 0 : 1;
        // The range follows the checked series, so hiding one rescales the rest to fill the plot.
        CalcMaxAndMinValue(m_max, m_min);
        break;
    }
    case HIT_POINT:
        RemoveActivePoint();
        m_activeLine = line;
        m_lines[static_cast<size_t>(line)]->m_activePoint = index;
        break;
    case HIT_NONE:
        // A click on the empty plot clears the active point; one on the axes or the free legend
        // area leaves it.
        if (contains(m_plot, point)) {
            RemoveActivePoint();
            m_activeLine = -1;
        }
        break;
    }
    return 1;
}

int CDiagramChart::ValueToPixel(const LineParam& v, POINT& pixel) const
{
    // Values outside the range are refused rather than clamped to the edge, and pixel stays
    // unchanged.
    if (v.x < m_min.x || v.x > m_max.x || v.y < m_min.y || v.y > m_max.y)
        return 0;
    // A range of one value would divide by zero, so it is placed on the left edge, and for y on
    // the bottom. Otherwise, with x from 0 to 10 and a plot 180 wide starting at 80, the value 5
    // lands on 80 + 90 = 170.
    pixel.x = m_max.x == m_min.x
                  ? m_plot.left
                  : m_plot.left + static_cast<int>(width(m_plot) * (v.x - m_min.x) / (m_max.x - m_min.x));
    // Subtracted from the bottom because pixel rows count downwards while values grow upwards.
    pixel.y = m_max.y == m_min.y
                  ? m_plot.bottom
                  : m_plot.bottom - static_cast<int>(height(m_plot) * (v.y - m_min.y) / (m_max.y - m_min.y));
    return 1;
}

// The inverse of ValueToPixel: in a plot 180 wide starting at 80, pixel 170 gives 90 * 10 / 180 =
// 5 for x from 0 to 10. The right edge is outside the plot, so the largest x is not reached.
int CDiagramChart::PixelToValue(const POINT& p, LineParam& v) const
{
    if (!contains(m_plot, p) || width(m_plot) == 0 || height(m_plot) == 0)
        return 0;
    v = LineParam(m_min.x + (p.x - m_plot.left) * (m_max.x - m_min.x) / width(m_plot),
                  m_min.y + (m_plot.bottom - p.y) * (m_max.y - m_min.y) / height(m_plot));
    return 1;
}

void CDiagramChart::Draw(HDC dc)
{
    if (!m_visible || !dc)
        return;
    // The grid goes first so that the labels and series lie on top of it.
    DrawGrid(dc);
    DrawXAxis(dc);
    DrawYAxis(dc);
    DrawLine(dc);
    DrawMessage(dc);
}

void CDiagramChart::DrawGrid(HDC dc)
{
    if (m_rows.empty() || m_columns.empty() || isEmpty(m_plot))
        return;
    HPEN rowsPen = CreatePen(PS_SOLID, 1, DrawTool::GetColor(108));
    HPEN columnsPen = CreatePen(PS_SOLID, 1, DrawTool::GetColor(109));
    HGDIOBJ previous = SelectObject(dc, rowsPen);
    MoveToEx(dc, m_plot.left, m_plot.bottom, nullptr);
    LineTo(dc, m_plot.right, m_plot.bottom);
    int y = m_plot.bottom;
    // The bands add up to the plot height, so the last line falls on the top edge.
    for (unsigned row : m_rows) {
        y -= static_cast<int>(row);
        MoveToEx(dc, m_plot.left, y, nullptr);
        LineTo(dc, m_plot.right, y);
    }
    SelectObject(dc, columnsPen);
    MoveToEx(dc, m_plot.left, m_plot.top, nullptr);
    LineTo(dc, m_plot.left, m_plot.bottom);
    int x = m_plot.left;
    for (unsigned column : m_columns) {
        x += static_cast<int>(column);
        MoveToEx(dc, x, m_plot.top, nullptr);
        LineTo(dc, x, m_plot.bottom);
    }
    // The pens must be out of the device context before they are deleted.
    SelectObject(dc, previous);
    DeleteObject(rowsPen);
    DeleteObject(columnsPen);
}

void CDiagramChart::DrawXAxis(HDC dc)
{
    if (m_rows.empty() || m_columns.empty() || isEmpty(m_plot) || isEmpty(m_xAxis))
        return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, g_fontXAxis);
    const COLORREF oldColour = SetTextColor(dc, DrawTool::GetColor(116));
    // One label more than there are columns: a range of 0 to 600 over three columns gives 0, 200,
    // 400 and 600. Steps of at most 1 get four decimals so that neighbouring labels can differ.
    const double step = (m_max.x - m_min.x) / static_cast<double>(m_columns.size());
    const int decimals = std::fabs(step) > 1 ? 0 : 4;
    int x = m_plot.left;
    for (size_t k = 0; k <= m_columns.size(); ++k) {
        // The last label takes the maximum itself, free of the rounding that a multiplied step can
        // bring.
        const double value = k == m_columns.size() ? m_max.x : m_min.x + static_cast<double>(k) * step;
        // The last label has no column to its right and borrows the width of the last one.
        const int w = static_cast<int>(k < m_columns.size() ? m_columns[k] : m_columns.back());
        char text[64] = {};
        FormatValueText(value, 0, 1, static_cast<short>(decimals), text, 0);
        // Centred on the grid line, so half of the box reaches into the column on each side.
        RECT box{x - w / 2, m_xAxis.top, x + w / 2, m_xAxis.bottom};
        DrawText(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (k < m_columns.size())
            x += static_cast<int>(m_columns[k]);
    }
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
}

void CDiagramChart::DrawYAxis(HDC dc)
{
    if (m_rows.empty() || m_columns.empty() || isEmpty(m_plot) || isEmpty(m_yAxis))
        return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, g_fontYAxis);
    const COLORREF oldColour = SetTextColor(dc, DrawTool::GetColor(116));
    const double step = (m_max.y - m_min.y) / static_cast<double>(m_rows.size());
    const int decimals = std::fabs(step) > 1 ? 2 : 4;
    int y = m_plot.bottom;
    // Runs from the bottom up, so the smallest value stands on the base line.
    for (size_t k = 0; k <= m_rows.size(); ++k) {
        const double value = k == m_rows.size() ? m_max.y : m_min.y + static_cast<double>(k) * step;
        const int h = static_cast<int>(k < m_rows.size() ? m_rows[k] : m_rows.back());
        char text[64] = {};
        FormatValueText(value, 0, 1, static_cast<short>(decimals), text, 0);
        RECT box{m_yAxis.left, y - h / 2, m_yAxis.right, y + h / 2};
        DrawText(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (k < m_rows.size())
            y -= static_cast<int>(m_rows[k]);
    }
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
}

// Hands back the box it has drawn in; DrawLine stores it for HitTest. The active marker is 12
// pixels wide, the others 4.
void CDiagramChart::DrawPoint(HDC dc, POINT point, int active, RECT& rect)
{
    const int r = active ? 6 : 2;
    rect = RECT{point.x - r, point.y - r, point.x + r, point.y + r};
    Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void CDiagramChart::DrawLine(HDC dc)
{
    for (const auto& line : m_lines) {
        if (!line->m_check || line->m_points.empty())
            continue;
        // Boxes are rebuilt with the frame. An unchecked series keeps its old ones, which HitTest
        // passes over.
        line->m_pointRects.clear();
        HGDIOBJ oldPen = SelectObject(dc, line->m_pen);
        HGDIOBJ oldBrush = SelectObject(dc, line->m_brush);
        std::vector<POINT> pixels;
        POINT last{0, 0};
        for (int i = 0; i < static_cast<int>(line->m_points.size()); ++i) {
            LineParam p;
            line->GetParam(p, i);
            POINT pixel = last;
            // A point that cannot be placed repeats the previous pixel, so pixels keeps one entry
            // per point and its index remains the point's index.
            if (ValueToPixel(p, pixel))
                last = pixel;
            pixels.push_back(last);
        }
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (i == 0)
                MoveToEx(dc, pixels[i].x, pixels[i].y, nullptr);
            else
                LineTo(dc, pixels[i].x, pixels[i].y);
        }
        // A second pass puts the markers on top of the whole line. Exactly one box per point is
        // stored, because HitTest returns the box index as the point index.
        for (size_t i = 0; i < pixels.size(); ++i) {
            RECT rect{};
            if (line->m_showCircle)
                DrawPoint(dc, pixels[i], static_cast<int>(i) == line->m_activePoint, rect);
            line->m_pointRects.push_back(rect);
        }
        // Without markers there is nothing to click, so no boxes remain.
        if (!line->m_showCircle)
            line->m_pointRects.clear();
        // Puts the old objects back, since the series may delete its own pen and brush later.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
}

void CDiagramChart::DrawMessage(HDC dc)
{
    if (isEmpty(m_legend))
        return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, g_fontTitle);
    for (const auto& line : m_lines) {
        // A reference on purpose: the new right edge set below goes back into the series, where
        // HitTest uses it.
        RECT& r = line->m_legendRect;
        if (isEmpty(r))
            continue;
        const platform::CImage& image = line->m_check ? g_imageCheck : g_imageUncheck;
        // A picture that failed to load counts as zero wide, so the name moves left and the entry
        // still works.
        const int iw = image.IsValid() ? image.Width() : 0, ih = image.IsValid() ? image.Height() : 0;
        const int top = r.top + (height(r) - ih) / 2;
        // Too narrow for the picture: it is squeezed into the box and the name is left out.
        if (width(r) < iw) {
            if (image.IsValid())
                image.Draw(dc, RECT{r.left, top, r.right, top + ih});
            continue;
        }
        if (image.IsValid())
            image.Draw(dc, r.left, top);
        const COLORREF oldColour = SetTextColor(dc, line->m_colour);
        RECT textRect{r.left + iw + 3, r.top, r.right, r.bottom};
        DrawText(dc, line->m_name.c_str(), -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, oldColour);
        SIZE size{};
        GetTextExtentPoint32(dc, line->m_name.c_str(), static_cast<int>(line->m_name.size()), &size);
        // The clickable box ends with the name, so a click in the blank space to its right does
        // not toggle the series.
        r.right = std::min<LONG>(r.right, textRect.left + size.cx);
    }
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
}
