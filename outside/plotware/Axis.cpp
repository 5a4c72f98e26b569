/*
 * Lays out a plotting rectangle inside a given area, maps label indexes and values to pixels, and
 * draws the labels, grid and frame. SetRect and Readapt compute the rectangle from the stored
 * value labels and the font. Changing labels or limits does not redo the layout, so Readapt must
 * follow before drawing. Draw and the series share the same mapping functions, which keeps data
 * and grid aligned.
 */
#include <algorithm>
#include <cmath>

#include "plotware/Plotware.h"

namespace plotware {

namespace {

// Six significant digits at most: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
std::string DefaultText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One static object, so the label getters can return a reference even for an index out of range.
const AxisLabel& EmptyLabel()
{
    static const AxisLabel label;
    return label;
}

} // namespace

CAxis::CAxis(AxisOptions options) : m_options(std::move(options))
{
    // Starts with the labels 0, 25, 50, 75 and 100, so a valid scale exists before the caller sets
    // one.
    SetYAsixByLimitValue(0, 100, 5, nullptr);
}

HFONT CAxis::Font()
{
    if (!m_font) {
        // Created on first use and then kept. A negative height asks GDI for the character height
        // instead of the cell height.
        m_font = CreateFont(-m_options.fontSize, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                            CLEARTYPE_QUALITY, FF_SWISS, m_options.fontFace.c_str());
        HFONT font = m_font;
        // The shared pointer holds no object, only a deleter that frees the font. Copies of the
        // axis share it, so the handle is deleted when the last of them goes.
        m_fontOwner = std::shared_ptr<void>(nullptr, [font](void*) { DeleteObject(font); });
    }
    return m_font;
}

void CAxis::SetRect(const RECT& area)
{
    m_area = area;
    Readapt();
}

void CAxis::SetXAsixByLabels(std::vector<AxisLabel> labels, TextFunction text)
{
    m_xLabels = std::move(labels);
    m_xText = std::move(text);
}

// The label texts are made here, once, because Readapt needs them to measure the left margin.
void CAxis::SetYAsixByLimitValue(double minimum, double maximum, int count, TextFunction text)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        minimum = 0, maximum = 100;
    // An empty or reversed range is widened to one unit, since ValueToY divides by the range.
    if (maximum <= minimum)
        maximum = minimum + 1;
    m_minimum = minimum;
    m_maximum = maximum;
    m_yText = text ? std::move(text) : TextFunction(DefaultText);
    // Two is the least that works, as the spacing divides by count - 1. With 0 to 100 and count 5,
    // k = 3 gives 75.
    count = std::max(count, 2);
    m_yLabels.clear();
    for (int k = 0; k < count; ++k) {
        AxisLabel label;
        label.value = minimum + (maximum - minimum) * double(k) / double(count - 1);
        label.text = m_yText(label.value);
        m_yLabels.push_back(label);
    }
}

void CAxis::Readapt()
{
    // The value labels' width decides the plot's left edge.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font());
    int widest = 0;
    for (const AxisLabel& label : m_yLabels) {
        SIZE size{};
        GetTextExtentPoint32(dc, label.text.c_str(), int(label.text.size()), &size);
        widest = std::max<int>(widest, size.cx);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    m_labelWidth = widest;
    // With the default options, an area of 400 by 300 at the origin and a widest label of 30, the
    // plot runs from 40 to 380 across and from 10 to 275 down.
    m_series.left = m_area.left + widest + int(m_options.marginLeft / 2);
    m_series.top = m_area.top + int(m_options.marginTop / 2);
    m_series.right = m_area.right - int(m_options.marginRight);
    m_series.bottom = m_area.bottom - m_options.fontSize - int(m_options.marginBottom / 2);
    // An area too small for its margins collapses to zero size instead of turning inside out; Draw
    // then skips a plot without width.
    if (m_series.right < m_series.left)
        m_series.right = m_series.left;
    if (m_series.bottom < m_series.top)
        m_series.bottom = m_series.top;
}

// A fraction of a pixel is kept, so rounding does not add up over many labels. A plot 340 wide
// with 4 labels has steps of 85.
double CAxis::GetXLabelWidth() const
{
    if (m_xLabels.empty())
        return 0;
    return double(m_series.right - m_series.left) / double(m_xLabels.size());
}

const AxisLabel& CAxis::GetXAxisLabel(int i) const
{
    return i >= 0 && i < int(m_xLabels.size()) ? m_xLabels[size_t(i)] : EmptyLabel();
}

const AxisLabel& CAxis::GetYAxisLabel(int i) const
{
    return i >= 0 && i < int(m_yLabels.size()) ? m_yLabels[size_t(i)] : EmptyLabel();
}

// Gives -1 when there are no labels or the plot has no width. With steps of 85, x = 200 gives 2.
int CAxis::GetIndexFromXAxisValue(int x) const
{
    const double width = GetXLabelWidth();
    if (width <= 0)
        return -1;
    return std::clamp(int(double(x) / width), 0, int(m_xLabels.size()) - 1);
}

double CAxis::ValueToY(double value) const
{
    // NaN would pass through the clamp and reach the callers' conversion to int, so it is placed
    // at the minimum.
    if (!std::isfinite(value))
        value = m_minimum;
    const double part = std::clamp((value - m_minimum) / (m_maximum - m_minimum), 0.0, 1.0);
    // Pixels grow downwards, hence the subtraction: in a plot from 10 to 275 with limits 0 to 100,
    // the value 50 lies at 142.5.
    return double(m_series.bottom) - part * double(m_series.bottom - m_series.top);
}

// The index is not checked; the label count itself gives the right edge.
double CAxis::IndexToX(int index) const
{
    return double(m_series.left) + GetXLabelWidth() * double(index);
}

void CAxis::Draw(CDC* dc)
{
    if (!dc || m_series.right <= m_series.left)
        return;
    HGDIOBJ oldFont = dc->SelectObject(HGDIOBJ(Font()));
    const COLORREF oldText = dc->SetTextColor(m_options.textColor);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // GDI draws a dotted pen from CreatePen as dots only at width 1.
    CPen grid(PS_DOT, 1, m_options.secondColor);
    CPen frame(PS_SOLID, std::max(1, m_options.frameWidth / 2), m_options.frameColor);
    HGDIOBJ oldPen = dc->SelectObject(HGDIOBJ(HPEN(grid)));
    // Value labels and their grid lines, from the bottom up.
    for (const AxisLabel& label : m_yLabels) {
        const int y = int(ValueToY(label.value));
        // Lines on the top or bottom edge are left out; the bottom one would coincide with the
        // frame.
        if (m_options.showGrid && y > m_series.top && y < m_series.bottom) {
            dc->MoveTo(m_series.left, y);
            dc->LineTo(m_series.right, y);
        }
        RECT box{m_area.left, y - m_options.fontSize, m_series.left - 4, y + m_options.fontSize};
        dc->DrawText(label.text, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    // X labels whose flag is 0, centred under their step, kept inside the area.
    const double step = GetXLabelWidth();
    for (int i = 0; i < int(m_xLabels.size()); ++i) {
        const AxisLabel& label = m_xLabels[size_t(i)];
        // Skips the vertical grid line of this label too, not just its text.
        if (label.flag != 0)
            continue;
        const std::string text = m_xText ? m_xText(label.value) : label.text;
        const CSize size = dc->GetTextExtent(text);
        int x = int(IndexToX(i) + step / 2) - size.cx / 2;
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires; text wider than the area then starts at its left edge.
        x = std::clamp<int>(x, m_area.left, std::max<int>(m_area.left, m_area.right - size.cx));
        RECT box{x, m_series.bottom + 3, x + size.cx, m_series.bottom + 3 + size.cy};
        dc->DrawText(text, &box, DT_LEFT | DT_TOP | DT_SINGLELINE);
        if (m_options.showGrid && i > 0) {
            const int gx = int(IndexToX(i));
            dc->MoveTo(gx, m_series.top);
            dc->LineTo(gx, m_series.bottom);
        }
    }
    if (m_options.showFrame) {
        dc->SelectObject(HGDIOBJ(HPEN(frame)));
        dc->MoveTo(m_series.left, m_series.top);
        dc->LineTo(m_series.left, m_series.bottom);
        dc->LineTo(m_series.right, m_series.bottom);
    }
    // The old pen has to be back before the local pens are destroyed, because GDI cannot delete an
    // object that is still selected.
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
}

} // namespace plotware
