// The scale labels and the grid of the painting engine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Graphics.h"
#include "ManagerBase.h"
#include "TechKLineImp.h"
#include "TextMeasure.h"
#include "util/StringTableCfg.h"

namespace {

// The pattern passes through snprintf twice: the first pass writes the decimals into it, the
// second formats the value. A percent sign meant for the label therefore takes four in the
// pattern: "%%.%df%%%%" with 2 becomes "%.2f%%", which prints 5 as "5.00%".
std::string formatted(const std::string& pattern, int decimals, double value)
{
    char format[32], buffer[128];
    std::snprintf(format, sizeof format, pattern.c_str(), std::clamp(decimals, 0, 10));
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

SIZE measure(HDC dc, const std::string& text) { return MeasureChartText(dc, text); }

} // namespace

// Fits x into about as many characters as sample has; the text of sample is ignored and null
// counts as length 0. From 1e4 up the number is scaled and given a unit, below that only the
// decimals are adjusted. With "99999", 12345 stays "12345", while 123456 becomes 12.35 plus a
// one-byte unit.
void CGraphics::FormatWithUnit(std::string& out, const char* sample, int decimals, double x)
{
    const int L = int(std::string(sample ? sample : "").size());
    std::string unit;
    double divided = x;
    const double magnitude = std::fabs(x);
    // The tests must run from the largest threshold down, and on the absolute value, so that
    // negative numbers scale in the same way.
    if (magnitude >= 1e11) {
        divided = x / 1e11;
        unit = m_units[1] + m_units[6];
    } else if (magnitude >= 1e8) {
        divided = x / 1e8;
        unit = m_units[6];
    } else if (magnitude >= 1e4) {
        divided = x / 1e4;
        unit = m_units[2];
    }
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.lf", divided);
    // Room left for decimals once the unit and the integer digits, with any minus sign, are
    // counted. Lengths are in bytes, so a multi-byte unit leaves fewer decimals. The decimal point
    // is not counted.
    int r = std::max(0, L - int(unit.size()) - int(std::string(buffer).size()));
    const bool withUnit = magnitude >= 1e4;
    // With a unit, at most two decimals are kept. Without one, the computed room is used only if
    // it is at least 2 and no more than decimals; otherwise the requested decimals stand and the
    // length test below decides.
    if (withUnit)
        r = std::min(r, 2);
    else if (r < 2 || decimals < r)
        r = decimals;
    r = std::clamp(r, 0, 10);
    char format[32];
    std::snprintf(format, sizeof format, "%%.%dlf%%s", r);
    std::snprintf(buffer, sizeof buffer, format, divided, unit.c_str());
    out = buffer;
    std::snprintf(buffer, sizeof buffer, "%.lf", x);
    const std::string whole = buffer;
    // The whole number wins over a scaled one whenever it fits. Without a unit it replaces a text
    // that is too long, one extra character being allowed for the point: for length 5 and two
    // decimals, 1234.56 has 7 characters and becomes "1235", while 123.46 has 6 and stays.
    if (withUnit) {
        if (int(whole.size()) <= L)
            out = whole;
    } else if (r > 0 && int(out.size()) > L + 1) {
        out = whole;
    }
}

// Rounds value down to a multiple of the largest power of ten not above m_labelStep: a label step
// of 250 gives 100, so 1234 becomes 1200 and -1234 becomes -1300. A label step of 0 passes value
// through. The caller's step is left as it was.
void CGraphics::RoundToStep(double value, int64_t& step, double& rounded)
{
    const int64_t s = m_labelStep;
    if (s == 0) {
        rounded = value;
        return;
    }
    int64_t p = 10;
    // The bound on p stops the multiplication before it can overflow.
    while (p < INT64_MAX / 10 && s / p != 0)
        p *= 10;
    const double q = double(p / 10);
    rounded = std::floor(value / q) * q;
    (void)step;
}

// Decides whether labels sit on rounded values. The left scale has one more condition than the
// right, and DrawGrid asks with true, so its lines follow the left scale's decision.
bool CGraphics::roundingActive(bool leftScale) const
{
    if (!m_owner || !ownerIsPrice())
        return false;
    return !leftScale || ownerTrend() != 1;
}

// Gives the step count and how many steps lie between labels. On the left scale a narrow range is
// relabelled per whole unit: a span of 4 with interval 5 gives interval 3 and steps 12, hence
// labels at 0, 3, 6, 9 and 12, one unit apart. A span below 2 yields interval 0, which callers
// must test before dividing by it.
void CGraphics::labelPositions(bool leftScale, int& steps, int& interval) const
{
    steps = m_valueSteps;
    interval = valueInterval;
    if (leftScale) {
        const double span = m_max - m_min;
        // Converting a huge or non-finite double to int is undefined, so such spans are replaced
        // by a large fixed range.
        const int range = std::isfinite(span) && std::fabs(span) < 1e9 ? int(span) : 1000000;
        if (range < interval) {
            interval = range - 1 < 1 ? 0 : range - 1;
            steps = interval * range;
        }
    }
}

// Returns the value of label i and sets its row. Without rounding both are spaced evenly from the
// top. With rounding, the first label keeps m_max, the next is top, and the rest go down by step:
// m_max 1234, top 1200 and step 100 give 1234, 1200, 1100. The row then follows from the value, so
// the first gap is usually narrower.
double CGraphics::labelValue(int i, int steps, int interval, bool rounding, double top,
                             int64_t step, int& row) const
{
    row = m_plot.top + int(double(m_plotHeight) * i / steps);
    // A step of 0 arises when the span is smaller than the number of label gaps, such as 3 over 4.
    // Rounded labels would then all repeat top, so even spacing is used.
    if (!rounding || step == 0)
        return m_max - i * (m_max - m_min) / steps;
    const int j = i / interval;
    if (j == 0)
        return m_max;
    const double v = top - (j - 1) * double(step);
    row = m_plot.bottom - ValueToHeight(v);
    return v;
}

// Draws either fixed fractions of the range (types 7 and 8) or labels at regular steps. A range
// with both ends at 0 draws nothing. Once the font is selected, each way out has to call
// restoreFont.
void CGraphics::DrawLeftScale()
{
    if (!m_dc || (m_min == 0 && m_max == 0))
        return;
    HDC h = m_dc->m_hDC;
    selectFont(GetChartFont(5));
    const int x = m_plot.left - labelGaps[0];
    if (m_scaleType == 7 || m_scaleType == 8) {
        const double golden[] = {0.191, 0.382, 0.5, 0.618, 0.809};
        const double quarter[] = {0.25, 0.5, 0.75};
        // m_levels serves only as working storage here and is emptied after the loop.
        // DrawRightScale and DrawGrid switch to their level branch when it is not empty, so
        // leaving the fractions in it would make them treat 0.25 as a value. Levels stored earlier
        // are lost as well.
        m_levels.assign(m_scaleType == 7 ? std::begin(golden) : std::begin(quarter),
                        m_scaleType == 7 ? std::end(golden) : std::end(quarter));
        for (double f : m_levels) {
            // Fractions count down from the top: with a range of 10 to 20, 0.25 lies a quarter of
            // the way down and is labelled 17.5.
            const int row = m_plot.top + int((m_plot.bottom - m_plot.top) * f);
            std::string text;
            FormatValue((m_max - (m_max - m_min) * f) / (m_divisor ? m_divisor : 1), m_decimals, text);
            DrawText(x, row, text.c_str(), 0);
        }
        m_levels.clear();
        restoreFont();
        return;
    }
    int steps, interval;
    labelPositions(true, steps, interval);
    // Must come before the loop, where i % interval would divide by zero.
    if (steps <= 0 || interval == 0) {
        restoreFont();
        return;
    }
    const bool rounding = roundingActive(true);
    int64_t step = 0;
    double top = m_max;
    if (rounding) {
        // The cast drops the fraction: a span of 1000 over 4 gaps gives 250, a span of 3 over 4
        // gives 0.
        step = int64_t((m_max - m_min) / std::max(1, steps / interval));
        RoundToStep(m_max, step, top);
    }
    const int D = m_gridDivisions;
    double g = 1;
    // Ratio between neighbouring divisions on a logarithmic scale. Both formulas give the same
    // ratio, only the base of the logarithm differs: 10 to 1000 in two divisions gives 10.
    if ((m_scaleType == 4 || m_scaleType == 5) && D != 0)
        g = m_scaleType == 4 ? std::pow(10.0, (std::log10(m_max) - std::log10(m_min)) / D)
                             : std::exp((std::log(m_max) - std::log(m_min)) / D);
    for (int i = 0; i <= steps; ++i) {
        if (i % interval != 0)
            continue;
        if (i == 0 && !(m_style & GS_FIRST_VALUE_LABEL))
            continue;
        // Integer division finds the last label even if steps is no multiple of interval: for 10
        // steps and interval 4, i = 8 gives 2 on both sides.
        if (i / interval == steps / interval && !(m_style & GS_LAST_VALUE_LABEL))
            continue;
        int row;
        double v = labelValue(i, steps, interval, rounding, top, step, row);
        if (m_scaleType == 4 || m_scaleType == 5) {
            const int j = i / interval;
            v = m_max / std::pow(g, D - j - 1);
            POINT p;
            ValueToPoint(&p, 0, ValueToHeight(v));
            row = p.y;
        }
        std::string text;
        COLORREF old = 0;
        bool coloured = false;
        // Plain values keep the current text colour; the other two branches change it and the old
        // colour is put back after each label. Texts over five characters are shortened by
        // FormatWithUnit.
        if (m_scaleType == 0) {
            FormatValue(v / (m_divisor ? m_divisor : 1), m_decimals, text);
            if (text.size() > 5)
                FormatWithUnit(text, "99999", m_decimals, v / (m_divisor ? m_divisor : 1));
        } else if (m_scaleType == 6) {
            // The percentage is unsigned and the minus comes from the pattern: base 10 and value
            // 9.5 give "-5.00%" with two decimals. A zero base gives 0 instead of a division by
            // zero.
            const double pct = m_base != 0 ? std::fabs(v - m_base) / m_base * 100 : 0;
            text = formatted(v < m_base ? "-%%.%df%%%%" : "%%.%df%%%%", m_decimals, pct);
            old = textColour(ChartColour(v > m_base ? CLR_UP : v < m_base ? CLR_DOWN : CLR_FLAT));
            coloured = true;
        } else {
            text = formatted(v < 0 ? "-%%.%df" : "%%.%df", m_decimals, std::fabs(v - m_base));
            old = textColour(ChartColour(v > 0 ? CLR_UP : v < 0 ? CLR_DOWN : CLR_FLAT));
            coloured = true;
        }
        DrawText(x, row, text.c_str(), 0);
        if (coloured)
            SetTextColor(h, old);
    }
    restoreFont();
}

// Labels m_levels, each with its own grid line, if there are any; otherwise draws regular labels
// right-aligned in the margin. The text colour and font set at the start are restored on both
// paths.
void CGraphics::DrawRightScale()
{
    if (!m_dc || (m_min == 0 && m_max == 0))
        return;
    HDC h = m_dc->m_hDC;
    selectFont(GetChartFont(5));
    const COLORREF oldText = textColour(m_penText->colour);
    const int divisor = m_divisor ? m_divisor : 1;
    if (!m_levels.empty()) {
        for (double level : m_levels) {
            // Compared as float, so a level that differs from the minimum only beyond float
            // precision is skipped too.
            if (float(level) == float(m_min))
                continue;
            const int row = m_plot.bottom - ValueToHeight(level);
            std::string text;
            FormatValue(level, m_decimals, text);
            m_anchorH = 2;
            m_anchorV = 4;
            DrawText(m_chart.right, row, text.c_str(), 0);
            DrawLine(m_plot.left + 1, row, m_plot.right - 1, row, 3, m_penHGrid);
        }
        SetTextColor(h, oldText);
        restoreFont();
        return;
    }
    int steps, interval;
    labelPositions(false, steps, interval);
    const bool rounding = roundingActive(false);
    int64_t step = 0;
    double top = m_max;
    if (rounding) {
        // interval can still be 0 at this point, since there is no early return as on the left
        // scale. It is replaced by 1 here, and the loop condition then keeps any label from being
        // drawn.
        step = int64_t((m_max - m_min) / std::max(1, steps / std::max(1, interval)));
        RoundToStep(m_max, step, top);
    }
    int pctDecimals = 2;
    // The two ends of the range are tried first so that all labels share one precision. "99.99%"
    // has 6 characters and passes; "100.00%" has 7, and a minus allows one more, so from 100
    // percent on the labels lose their decimals.
    if (m_scaleType == 6 && rounding && m_base != 0) {
        const std::string a = formatted("%%.%df%%%%", 2, (m_max - m_base) / m_base * 100);
        const std::string b = formatted("%%.%df%%%%", 2, (m_min - m_base) / m_base * 100);
        if (a.size() > (a[0] == '-' ? 7u : 6u) || b.size() > (b[0] == '-' ? 7u : 6u))
            pctDecimals = 0;
    }
    for (int i = 0; interval != 0 && i <= steps; ++i) {
        if (i % interval != 0)
            continue;
        if (i == 0 && !(m_style & GS_FIRST_VALUE_LABEL))
            continue;
        if (i / interval == steps / interval && !(m_style & GS_LAST_VALUE_LABEL))
            continue;
        int row;
        const double v = labelValue(i, steps, interval, rounding, top, step, row);
        std::string text;
        if (m_scaleType == 6) {
            const double pct = m_base != 0 ? std::fabs(v - m_base) / m_base * 100 : 0;
            text = formatted(v < m_base ? "-%%.%df%%%%" : "%%.%df%%%%", pctDecimals, pct);
        } else {
            FormatValue(v / divisor, m_decimals, text);
            if (text.size() > 5)
                FormatWithUnit(text, "99999", m_decimals, v / divisor);
        }
        const SIZE size = measure(h, text);
        // Centres the text on its row with two pixels to spare above and below, and ends it four
        // pixels short of the chart edge.
        RECT r{m_chart.right - m_marginRight, row - size.cy / 2 - 2, m_chart.right - 4,
               row + size.cy / 2 + 2};
        ::DrawText(h, text.c_str(), int(text.size()), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (textLog)
            textLog->push_back(DrawnText{r.right, row, text});
    }
    SetTextColor(h, oldText);
    restoreFont();
}

// Evenly spaced values, without the rounding that DrawLeftScale may apply, coloured by position in
// the range.
void CGraphics::DrawTrendLeftScale()
{
    if (!m_dc || (m_min == 0 && m_max == 0))
        return;
    HDC h = m_dc->m_hDC;
    selectFont(GetChartFont(6));
    const int divisor = m_divisor ? m_divisor : 1;
    int decimals = m_decimals;
    std::string sample;
    FormatValue(m_max / divisor, decimals, sample);
    // Only the label of the maximum is measured. If it is too wide for the left margin, all labels
    // lose their decimals, which keeps them uniform.
    if (measure(h, sample).cx > m_leftWidth - 8)
        decimals = 0;
    const int steps = m_valueSteps, interval = valueInterval;
    for (int i = 0; interval != 0 && steps > 0 && i <= steps; ++i) {
        if (i % interval != 0)
            continue;
        if (i == 0 && !(m_style & GS_FIRST_VALUE_LABEL))
            continue;
        if (i / interval == steps / interval && !(m_style & GS_LAST_VALUE_LABEL))
            continue;
        const int row = m_plot.top + int(double(m_plotHeight) * i / steps);
        const double v = m_max - (m_max - m_min) * i / steps;
        std::string text;
        FormatValue(v / divisor, decimals, text);
        // The colour depends on the label's index, not on a comparison with m_base. With 4 gaps
        // half is 2: labels 0 and 1 are up, 2 is flat, 3 and 4 are down.
        const int j = i / interval, half = (steps / interval) / 2;
        const COLORREF old = textColour(ChartColour(j < half ? CLR_UP : j == half ? CLR_FLAT : CLR_DOWN));
        DrawText(m_plot.left - labelGaps[0], row, text.c_str(), 0);
        SetTextColor(h, old);
    }
    restoreFont();
}

// Shows percentages from m_base, or values when GS_RIGHT_HANDED is set, and only for scale types 0
// and 1. Rows and colours follow the same arithmetic as DrawTrendLeftScale, so the two sides
// match.
void CGraphics::DrawTrendRightScale()
{
    if (!m_dc || (m_scaleType != 0 && m_scaleType != 1))
        return;
    HDC h = m_dc->m_hDC;
    selectFont(GetChartFont(9));
    m_anchorH = 0;
    m_anchorV = 4;
    const int divisor = m_divisor ? m_divisor : 1;
    const int steps = m_valueSteps, interval = valueInterval;
    int pctDecimals = 1;
    bool first = true;
    for (int i = 0; interval != 0 && steps > 0 && i <= steps; ++i) {
        if (i % interval != 0)
            continue;
        if (i == 0 && !(m_style & GS_FIRST_VALUE_LABEL))
            continue;
        if (i / interval == steps / interval && !(m_style & GS_LAST_VALUE_LABEL))
            continue;
        const int row = m_plot.top + int(double(m_plotHeight) * i / steps);
        const double v = float(m_max - (m_max - m_min) * i / steps);
        std::string text;
        int x;
        if (!(m_style & GS_RIGHT_HANDED)) {
            const double pct = m_base != 0 ? std::fabs(v - m_base) / m_base * 100 : 0;
            // The first label actually drawn fixes the precision for the rest: 0.4 percent gives
            // two decimals, 3 percent one. That may be the second position if the style hides the
            // top label.
            if (first)
                pctDecimals = (pct <= 0.5 && pct > 1e-8) ? 2 : 1;
            // The percentage has no sign; only the colour set below tells the upper half from the
            // lower.
            text = formatted("%%.%df%%%%", pctDecimals, pct);
            x = m_plot.right + 10;
        } else {
            FormatValue(v / divisor, m_decimals, text);
            x = m_plot.right + 3;
        }
        first = false;
        const int j = i / interval, half = (steps / interval) / 2;
        const COLORREF old = textColour(ChartColour(j < half ? CLR_UP : j == half ? CLR_FLAT : CLR_DOWN));
        DrawText(x, row, text.c_str(), 0);
        SetTextColor(h, old);
    }
    restoreFont();
}

// Places time labels by point index, with the days side by side and a gap between them, and drops
// labels that would crowd the previous one. Without a manager it assumes one day of 241 points and
// 15 extra points.
void CGraphics::DrawTimeScale()
{
    if (!m_dc)
        return;
    HDC h = m_dc->m_hDC;
    CManagerBase* mgr = manager();
    const int D = mgr ? std::max(1, mgr->GetDayCount()) : 1;
    const int P = mgr ? std::max(2, mgr->GetOneDayPointCount()) : 241;
    const int E = mgr ? (D > 1 ? 0 : mgr->GetExtraPointCount()) : 15;
    const int G = GetChartColor(CLR_TREND_MID_HLINE)->penWidth + 1;
    // Pixels per point, after the gaps between days are taken off. One day of 241 points with 15
    // extra has 240 + 16 = 256 parts, so a plot 512 pixels wide gives 2.
    const double e = double(m_plot.right - (D - 1) * G - m_plot.left) / (D * (P - 1) + E + 1);
    selectFont(GetChartFont(4));
    int lastRight = 0;
    bool any = false;
    for (int i = 0; i <= timeSteps; ++i) {
        if (i == 0 && (m_style & GS_NO_FIRST_TIME_LABEL))
            continue;
        if (i == timeSteps && (m_style & GS_NO_LAST_TIME_LABEL))
            continue;
        // The zero test also protects the division by timeInterval below.
        if (timeInterval == 0 || i % timeInterval != 0)
            continue;
        const int g = int(i * timeMultiplier / timeInterval + timeStart);
        const int day = g / P;
        // The index just past the final point belongs to no day and is counted with the last one:
        // with one day of 241 points, 241 / 241 is 1 and becomes 0.
        const int l = day >= D ? day - 1 : day;
        // A day of P points spans P - 1 distances, so one is taken off for each day passed. The
        // end of one day and the start of the next are thus only the gap G apart.
        int x = l * G + int((g - l) * e + m_plot.left);
        // Extra points exist only in a single-day view and lie before the day's first point, so
        // the labels move right by that strip. In the example of 2 pixels per point, index 0 lands
        // 30 pixels in.
        if (l == D - 1)
            x += int(E * e);
        std::string text;
        if ((m_style & GS_OWNER_TIME_AXIS) && mgr) {
            mgr->GetTrendTimeText(text, g, i == timeSteps ? 4 : 3);
        } else {
            // Interpolates between timeLow and timeHigh by label position, independently of the
            // point index used for x.
            double v = timeLow + (timeHigh - timeLow) * i / std::max(1, timeSteps);
            if (timeMultiplier != 0)
                v /= timeMultiplier;
            FormatValue(v, timeDecimals, text);
        }
        const SIZE size = measure(h, text);
        if (size.cx == 0)
            continue;
        // lastRight holds the centre of the last drawn label, so centres are compared: a label 30
        // wide needs 45 pixels from the previous centre. The earlier label wins, even against the
        // final one.
        if (any && x < lastRight + size.cx + 15)
            continue;
        // The odd pixel is added on the right so that the rectangle is exactly as wide as the
        // text.
        RECT r{x - size.cx / 2, m_plot.bottom, x + size.cx / 2 + (size.cx & 1), m_chart.bottom};
        ::DrawText(h, text.c_str(), int(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (textLog)
            textLog->push_back(DrawnText{x, m_plot.bottom, text});
        if (any && labelGaps[3] > 0)
            DrawLine(x, m_plot.bottom, x, m_plot.bottom + labelGaps[3], 0, nullptr);
        lastRight = x;
        any = true;
    }
    restoreFont();
}

// Writes a number at the first point of each day that has data, counting down to 0 for the last
// day: five days read 4, 3, 2, 1, 0.
void CGraphics::DrawDayScale()
{
    CManagerBase* mgr = manager();
    // The labels tell the days of a multi-day view apart; a single day has none ("0" over the
    // call-auction strip).
    if (!m_dc || !mgr || mgr->GetDayCount() <= 1)
        return;
    HDC h = m_dc->m_hDC;
    selectFont(GetChartFont(4));
    const COLORREF old = textColour(ChartColour(CLR_MULTIDAY_TIME));
    const int P = mgr->GetOneDayPointCount();
    const std::string format = GetStringTableCfg().GetString(10466, "quote", "%d");
    for (int i = 0; timeInterval != 0 && i <= timeSteps; ++i) {
        if (i % timeInterval != 0)
            continue;
        const int x = m_plot.left + m_plotWidth * i / std::max(1, timeSteps);
        const int g = int(i * timeMultiplier / timeInterval + timeStart);
        // Ends the loop, so no label follows the first point beyond the data.
        if (mgr->IsPointPastData(g))
            break;
        if (P == 0 || g % P != 0)
            continue;
        // A configured text with any second percent sign, even "%d%%", falls back to the bare
        // number. Texts too long for the buffer are cut off.
        char text[64];
        // The configured text carries exactly one integer conversion.
        if (format.find("%d") != std::string::npos && format.find('%') == format.rfind('%'))
            std::snprintf(text, sizeof text, format.c_str(), mgr->GetDayCount() - 1 - g / P);
        else
            std::snprintf(text, sizeof text, "%d", mgr->GetDayCount() - 1 - g / P);
        const SIZE size = measure(h, text);
        if (size.cx == 0 || x + size.cx + 1 > m_plot.right)
            continue;
        TextOut(h, x, m_plot.top + size.cy + 1, text, int(std::strlen(text)));
    }
    SetTextColor(h, old);
    restoreFont();
}

// Draws the vertical lines first, then the horizontal ones. The vertical lines need a manager:
// trend mode with bit 8 of g_chartStyle computes them from the day layout, otherwise the manager
// supplies the positions.
void CGraphics::DrawGrid(int, int trendMode)
{
    if (!m_dc)
        return;
    CManagerBase* mgr = manager();
    const ColorProperty* hour = GetChartColor(CLR_TREND_HOUR);
    const ColorProperty* half = GetChartColor(CLR_TREND_HALF_HOUR);
    const ColorProperty* midV = GetChartColor(CLR_TREND_MID_VLINE);
    const ColorProperty* midH = GetChartColor(CLR_TREND_MID_HLINE);
    const int top = m_plot.top + 1, bottom = m_plot.bottom;
    // Vertical lines.
    if (trendMode && (g_chartStyle & 8)) {
        if (mgr) {
            const int P = std::max(2, mgr->GetOneDayPointCount());
            const int D = std::max(1, mgr->GetDayCount());
            const int E = D > 1 ? 0 : mgr->GetExtraPointCount();
            const RECT highlight = mgr->GetHighlightRect();
            const int L = std::max(int(m_plot.left), int(highlight.left));
            // A day is cut into slots of 30 points, and hstep is half that count rounded up: 241
            // points give 8 slots and hstep 4. Both stay at least 1 because they are used as
            // divisors.
            const int d = std::max(1, P / 30);
            const int hstep = std::max(1, d / 2 + (d & 1));
            const int G = midH->penWidth + 1;
            const double e = double(m_plot.right - (D - 1) * G - m_plot.left) / (D * (P - 1) + E + 1);
            const int divisions = multiDayDivisions;
            for (int u = 1; u < divisions; ++u) {
                const int dayIndex = u / d, w = u % d;
                int x = dayIndex * G + int((30 * u - dayIndex) * e) + m_plot.left;
                if (dayIndex == D - 1)
                    x += int(E * e);
                // The first slot of a further day gets a separator instead of a time line. It uses
                // the midH pen although it is vertical, and G reserves that pen's width plus one.
                // The last index is exempt and falls through to the ordinary lines.
                if (w == 0 && u != divisions - 1) {
                    DrawMidHLine(x - 1, top, x - 1, bottom, midH->penWidth, midH->penStyle);
                    continue;
                }
                // Left of the highlight rectangle the grid is thinned to one line in hstep.
                if (x < L) {
                    if (u % hstep == 0)
                        DrawHalfHourLine(x, top, x, bottom, half->penWidth, half->penStyle);
                    continue;
                }
                // With GS_ALT_VGRID and 8 slots, slot 4 gets the middle line, odd slots the
                // half-hour line, and slots 2 and 6 the hour line. Without the flag all are
                // half-hour lines.
                if ((m_style & GS_ALT_VGRID) && w % hstep == 0)
                    DrawMidVLine(x + 1, top, x + 1, bottom, midV->penWidth, midV->penStyle);
                else if ((u & 1) || !(m_style & GS_ALT_VGRID))
                    DrawHalfHourLine(x, top, x, bottom, half->penWidth, half->penStyle);
                else
                    DrawHourLine(x, top, x, bottom, hour->penWidth, hour->penStyle);
            }
            if (E > 0) {
                // The open, where the call-auction strip of the (single) day ends.
                const int x = m_plot.left + int(E * e);
                DrawHourLine(x, top, x, bottom, hour->penWidth, hour->penStyle);
            }
        }
    } else if (mgr) {
        std::vector<int> positions;
        mgr->GetGridPositions(positions);
        for (size_t k = 0; k < positions.size(); ++k) {
            const int x = positions[k];
            // A negative position is skipped but still counts in k, so the alternation of the two
            // line kinds is kept.
            if (x < 0)
                continue;
            if (k & 1)
                DrawMidVLine(x + 1, top, x + 1, bottom, midV->penWidth, midV->penStyle);
            else
                DrawHalfHourLine(x, top, x, bottom, half->penWidth, half->penStyle);
        }
    }
    // Horizontal lines.
    const int D = m_gridDivisions;
    // DrawRightScale draws the lines for m_levels itself. Returning at D == 0 avoids the divisions
    // below and also leaves out the zero line.
    if (!m_levels.empty() || D == 0)
        return;
    const bool trend = ownerTrend() == 1;
    // This switch acts only through the horizontal lambda; the middle lines and the zero line are
    // drawn even when it is off.
    const bool draw = trend ? (g_chartStyle & 0x10) != 0 : (g_chartStyle & 2) != 0;
    const bool rounding = roundingActive(true);
    int64_t step = 0;
    double topValue = m_max;
    if (rounding) {
        // The label scales divide the span by their number of label gaps, this by D, so rounded
        // lines and labels line up when the two counts agree.
        step = int64_t((m_max - m_min) / std::max(1, D));
        RoundToStep(m_max, step, topValue);
    }
    double g = 1;
    // Logarithms need positive ends; otherwise g stays 1.
    if ((m_scaleType == 4 || m_scaleType == 5) && m_min > 0 && m_max > 0)
        g = m_scaleType == 4 ? std::pow(10.0, (std::log10(m_max) - std::log10(m_min)) / D)
                             : std::exp((std::log(m_max) - std::log(m_min)) / D);
    auto horizontal = [&](int row, bool level) {
        if (!draw)
            return;
        if (trend)
            DrawLine(m_plot.left + 1, row, m_plot.right - 1, row, 0, m_penHGrid);
        else if (level)
            DrawLine(m_plot.left + 1, row, m_plot.right - 1, row, 3, m_penHGrid);
        else
            DrawLine(m_plot.left + 1, row, m_plot.right - 1, row, 0, GetChartColor(CLR_KLINE_HGRID));
    };
    if (m_scaleType == 5 || m_scaleType == 7 || m_scaleType == 8) {
        std::vector<double> levels;
        const double span = m_max - m_min;
        if (m_scaleType == 5)
            for (int c = 1; c < D; ++c)
                levels.push_back(c * span / D);
        else if (m_scaleType == 7)
            for (double f : {0.191, 0.382, 0.5, 0.618, 0.809})
                levels.push_back(span * f);
        else
            for (double f : {0.25, 0.5, 0.75})
                levels.push_back(span * f);
        const size_t middle = m_scaleType == 5 ? size_t(D / 2) : m_scaleType == 7 ? 2 : 1;
        for (size_t i = 0; i < levels.size(); ++i) {
            // Levels are offsets from the top, as in DrawLeftScale. An empty span puts them all on
            // the top row instead of dividing by zero.
            int row = span != 0 ? m_plot.top + SafeInt(m_plotHeight * levels[i] / span) : m_plot.top;
            if (m_scaleType == 5 && !trend) {
                POINT p;
                ValueToPoint(&p, 0, ValueToHeight(m_max / std::pow(g, D - int(i) - 1)));
                row = p.y;
            }
            if ((m_style & GS_TREND_LAYOUT) && i == middle)
                DrawMidHLine(m_plot.left, row, m_plot.right - 1, row, midH->penWidth, midH->penStyle);
            else
                horizontal(row, true);
        }
        return;
    }
    for (int c = 1; c < D; ++c) {
        int row = m_plot.top + m_plotHeight * c / D;
        // The middle line keeps its evenly spaced row; the logarithmic and rounded placement below
        // is skipped for it.
        if ((m_style & GS_TREND_LAYOUT) && c == D / 2) {
            DrawMidHLine(m_plot.left, row, m_plot.right - 1, row, midH->penWidth, midH->penStyle);
            continue;
        }
        // Lines rise with c here: from 1 to 1000 in three divisions g is 10, so c = 1 lies at 10
        // and c = 2 at 100.
        if (m_scaleType == 4 && m_min > 0) {
            POINT p;
            ValueToPoint(&p, 0, ValueToHeight(m_max / std::pow(g, D - c)));
            row = p.y;
        } else if (rounding && step != 0) {
            // The first line lies on the rounded top, the same value labelValue gives to its
            // second label.
            row = m_plot.bottom - ValueToHeight(topValue - (c - 1) * double(step));
        }
        horizontal(row, false);
    }
    // Drawn only if 0 lies strictly inside the range: from -50 to 150 it is a quarter of the way
    // up.
    if ((m_style & GS_ZERO_LINE) && m_max != m_min && m_min < 0 && m_max > 0) {
        const int row = m_plot.bottom - SafeInt(m_plotHeight * (0 - m_min) / (m_max - m_min) + 0.5);
        // A copy is changed because the property behind midH is const and the line needs its own
        // width and style.
        ColorProperty zero = *midH;
        zero.penWidth = 1;
        zero.penStyle = 0;
        DrawLine(m_plot.left + 1, row, m_plot.right - 1, row, 0, &zero);
    }
}

// Turns a cursor height back into a value, the inverse of the label placement. Returns 1 with the
// text filled in, or 0 with item emptied. Unlike the drawing methods, it gives up on a zero
// divisor instead of using 1.
int CGraphics::GetCursorValueText(std::string* item, POINT point)
{
    if (item)
        item->clear();
    if (m_plotHeight == 0 || m_divisor == 0 || !item || point.y > m_plot.bottom)
        return 0;
    double v;
    if (m_scaleType == 4 && m_min > 0 && m_max > 0) {
        // The ratio here is per pixel: from 1 to 100 over 200 pixels, a point 100 pixels down
        // reads 100 / 10 = 10.
        const double g = std::pow(10.0, (std::log10(m_max) - std::log10(m_min)) / m_plotHeight);
        v = m_max / std::pow(g, point.y - m_plot.top);
    } else {
        v = m_max - (point.y - m_plot.top) * (m_max - m_min) / m_plotHeight;
    }
    // Written as a negation so that NaN is rejected too. It also catches points above the plot,
    // whose value exceeds m_max.
    if (!(v >= m_min && v <= m_max))
        return 0;
    FormatValue(v / m_divisor, m_decimals, *item);
    if (item->size() > 6)
        FormatWithUnit(*item, "999999", m_decimals, v / m_divisor);
    return 1;
}
