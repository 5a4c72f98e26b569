/*
 * Stores series values and draws them as a line or as columns through the mapping of a shared
 * axis. Values are made finite on entry, so the minimum and maximum search and the drawing need no
 * checks of their own. An axis must be set and laid out before Draw, which otherwise returns at
 * once or works with an outdated rectangle. Values beyond the axis's labels are kept but not
 * drawn.
 */
#include <algorithm>
#include <cmath>

#include "plotware/Plotware.h"

namespace plotware {

namespace {
double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Clips to the plotting rectangle for the length of a series' drawing.
class SeriesClip {
public:
    // m_saved is initialised from m_dc, so m_dc must stay declared first.
    SeriesClip(CDC* dc, const RECT& r) : m_dc(dc->m_hDC), m_saved(SaveDC(m_dc))
    {
        // GDI leaves out the right and bottom edge of a clip rectangle; the added 1 keeps pixels
        // on the plot's border visible.
        IntersectClipRect(m_dc, r.left, r.top, r.right + 1, r.bottom + 1);
    }
    ~SeriesClip() { RestoreDC(m_dc, m_saved); }

private:
    HDC m_dc;
    int m_saved;
};
} // namespace

void Series::SetValues(std::vector<double> values)
{
    for (double& v : values)
        v = Finite(v);
    m_values = std::move(values);
}

void Series::PushValue(double value)
{
    m_values.push_back(Finite(value));
}

void Series::UpdateValue(double value, int index)
{
    // For an empty series this gives -1 again, which the range check below turns away.
    if (index == -1)
        index = int(m_values.size()) - 1;
    if (index >= 0 && index < int(m_values.size()))
        m_values[size_t(index)] = Finite(value);
}

double Series::GetValue(int index) const
{
    if (index == -1)
        index = int(m_values.size()) - 1;
    return index >= 0 && index < int(m_values.size()) ? m_values[size_t(index)] : 0.0;
}

// An empty series gives 0 and 0, which looks the same as a series of zeros.
std::pair<double, double> Series::GetMinAndMaxValue() const
{
    if (m_values.empty())
        return {0, 0};
    const auto [low, high] = std::minmax_element(m_values.begin(), m_values.end());
    return {*low, *high};
}

void CLineSeries::Draw(CDC* dc)
{
    if (!dc || !m_axis || m_values.empty())
        return;
    const RECT r = m_axis->GetSeriesRect();
    SeriesClip clip(dc, r);
    const int style = m_options.style == 0 ? PS_DOT : m_options.style == 2 ? PS_DASH : PS_SOLID;
    CPen pen(style, std::max(1, m_options.width), m_colour);
    HGDIOBJ old = dc->SelectObject(HGDIOBJ(HPEN(pen)));
    // At least 1, so that an axis without labels still gets the first value, at the left edge.
    const int count = std::min<int>(int(m_values.size()), std::max(1, m_axis->GetXLabelCount()));
    std::vector<POINT> points;
    for (int i = 0; i < count; ++i)
        points.push_back(
            POINT{int(m_axis->IndexToX(i)), int(m_axis->ValueToY(m_values[size_t(i)]))});
    // Polyline needs two points or more.
    if (points.size() == 1)
        points.push_back(points.front());
    Polyline(dc->m_hDC, points.data(), int(points.size()));
    // Needed although the clip object restores the whole context: the pen was declared later, so
    // it is destroyed first and must not be selected then.
    dc->SelectObject(old);
}

// With steps of 85 and the default options, a column is 68 wide and starts 8.5 after its label's
// start. Both are 0 without an axis.
double CColumnSeries::GetColumnWidth() const
{
    return m_axis ? m_axis->GetXLabelWidth() * m_options.width : 0;
}
double CColumnSeries::GetOffset() const
{
    return m_axis ? m_axis->GetXLabelWidth() * m_options.offset : 0;
}

void CColumnSeries::Draw(CDC* dc)
{
    if (!dc || !m_axis)
        return;
    const RECT r = m_axis->GetSeriesRect();
    SeriesClip clip(dc, r);
    const int count = std::min<int>(int(m_values.size()), m_axis->GetXLabelCount());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        const double value = m_values[size_t(i)];
        const COLORREF colour = m_options.color ? m_options.color(i) : m_colour;
        const int left = int(m_axis->IndexToX(i) + GetOffset());
        // Keeps a column at least one pixel wide when there are more labels than pixels for them.
        const int right =
            std::max(left + 1, int(m_axis->IndexToX(i) + GetOffset() + GetColumnWidth()));
        // A value at or below the axis minimum lands on the bottom edge, so its column has no
        // height.
        const int top = int(m_axis->ValueToY(value));
        dc->FillSolidRect(left, top, right - left, r.bottom - top, colour);
        if (m_options.showValue) {
            // Without a text function the fraction is cut off, not rounded: 12.7 is written as
            // "12".
            const std::string text =
                m_options.valueText ? m_options.valueText(value) : std::to_string(int(value));
            RECT box{left - 10, top - 18, right + 10, top - 1};
            COLORREF ink = colour;
            if (box.top < r.top) {
                // written inside the column when there is no room above it, in black on a
                // light column and in white on a dark one
                box = RECT{left - 10, top + 1, right + 10, top + 18};
                // The weights add up to 1000, so the sum runs from 0 to 255000 and 128000 is about
                // the middle. Yellow reaches 225930 and gets black text, pure blue 29070 and gets
                // white.
                const int light = 299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour);
                ink = light >= 128000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
            }
            const COLORREF oldText = dc->SetTextColor(ink);
            dc->DrawText(text, &box, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
            dc->SetTextColor(oldText);
        }
    }
    dc->SetBkMode(oldMode);
}

} // namespace plotware
