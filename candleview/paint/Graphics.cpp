/*
 * Lays out one chart's rectangles, converts values to pixels and paints background, frame, axes,
 * text and symbols. The margins from MeasureMargins or CalcMargins must be in place before
 * SetDrawRect, which derives the plot area and the units per pixel that ValueToPoint needs.
 * Painting runs between BeginDraw, which stores the device context, and EndDraw, which undoes the
 * font and background mode and drops it; outside that span the drawing methods do nothing. Colours
 * are held as pointers into the chart colour table, so a reload shows at the next paint.
 */
#include "Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ManagerBase.h"
#include "TechKLineImp.h"
#include "TextMeasure.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/SharedPictures.h"
#include "config/IFontCfg.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"
#include "platform/winansi.h"
#include "util/AppFolder.h"
#include "util/StringTableCfg.h"

namespace {

// Charts are made and destroyed on task threads too: the pictures load with the first
// instance and go with the last, under the count's lock.
chartbase::SharedPictureCount g_instances;
// Shared by all instances; the destructor of the last one empties them.
platform::CImage g_images[3];

void loadSharedImages()
{
    const std::string folder = GetSpecialFolder(FOLDER_SKIN) + "Diagram/TechKLine/";
    const char* names[3] = {"ques.png", "icon_G.png", "icon_S.png"};
    for (int i = 0; i < 3; ++i) {
        g_images[i] = platform::CImage();
        g_images[i].LoadFile(folder + names[i]);
    }
}

SIZE textSize(HDC dc, const std::string& text) { return MeasureChartText(dc, text); }

std::string printf1(const char* format, double value)
{
    // Longer output is cut to 127 characters instead of overrunning the buffer.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string decimalsFormat(const char* pattern, int decimals)
{
    // The pattern is itself a format that produces a format: "%%.%df" with 2 decimals becomes
    // "%.2f".
    char format[32];
    std::snprintf(format, sizeof format, pattern, std::clamp(decimals, 0, 10));
    return format;
}

// A line with the selected pen, pixels as GDI draws them.
void line(HDC dc, int x1, int y1, int x2, int y2) { StraightLine(dc, x1, y1, x2, y2); }

// The last pen asked about and the brush of its colour.
struct PenCache {
    // Saves a GetObject call for each line while the same pen stays selected.
    HPEN pen = nullptr;
    bool thin = false;
    COLORREF colour = 0;
    HBRUSH brush = nullptr;
    COLORREF brushColour = 0;
    ~PenCache()
    {
        if (brush)
            DeleteObject(brush);
    }
};

} // namespace

void StraightLine(HDC dc, int x1, int y1, int x2, int y2)
{
    // Only horizontal and vertical lines can be filled as rectangles; slanted ones go to GDI.
    if (x1 != x2 && y1 != y2) {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        return;
    }
    // One cache per thread, so charts painted on several threads share no brush and need no lock.
    thread_local PenCache cache;
    auto pen = static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN));
    if (pen != cache.pen) {
        cache.pen = pen;
        LOGPEN info{};
        // Only a solid pen of width 0 or 1 looks the same as a one-pixel rectangle. Dashed or
        // thicker pens, and pens that do not read back as a LOGPEN, take the GDI path.
        cache.thin = pen && GetObject(pen, sizeof info, &info) == int(sizeof info) &&
                     info.lopnStyle == PS_SOLID && info.lopnWidth.x <= 1;
        cache.colour = info.lopnColor & 0xFFFFFF;
    }
    // FillRect ignores the raster operation, so a line in XOR or another mode must be drawn by
    // LineTo.
    if (!cache.thin || GetROP2(dc) != R2_COPYPEN) {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        return;
    }
    // The brush depends on the colour alone, so different pens of one colour reuse it.
    if (!cache.brush || cache.brushColour != cache.colour) {
        if (cache.brush)
            DeleteObject(cache.brush);
        cache.brush = CreateSolidBrush(cache.colour);
        cache.brushColour = cache.colour;
    }
    RECT r;
    // LineTo leaves out its end pixel, and the rectangles do the same. Down from y 10 to 14 fills
    // rows 10 to 13; up from 14 to 10 fills rows 11 to 14.
    if (x1 == x2) {
        r = y2 >= y1 ? RECT{x1, y1, x1 + 1, y2} : RECT{x1, y2 + 1, x1 + 1, y1 + 1};
    } else {
        r = x2 >= x1 ? RECT{x1, y1, x2, y1 + 1} : RECT{x2 + 1, y1, x1 + 1, y1 + 1};
    }
    // A line whose ends coincide gives an empty rectangle and draws nothing, as LineTo would.
    if (r.right > r.left && r.bottom > r.top)
        FillRect(dc, &r, cache.brush);
    // FillRect does not move the current position, so it is set to where LineTo would have left
    // it.
    MoveToEx(dc, x2, y2, nullptr);
}

// ---- free helpers ----

HPEN MakeEntryPen(const ColorProperty* entry)
{
    return MakeEntryPen(entry, entry ? entry->penWidth : 1);
}

HPEN MakeEntryPen(const ColorProperty* entry, int width)
{
    // A missing entry gives a thin black pen. In every case the caller owns the pen and must
    // deselect it before deleting it.
    if (!entry)
        return CreatePen(PS_SOLID, 1, 0);
    int style = entry->penStyle;
    // 0 to 4 are the GDI styles from solid to dash-dot-dot; anything else is drawn solid.
    if (style < 0 || style > 4)
        style = PS_SOLID;
    return CreatePen(style, std::clamp(width, 0, 64), entry->colour & 0xFFFFFF);
}

bool AllValidInt(const int* const* values)
{
    // The list ends at a null pointer. A null or empty list counts as valid, and the two extreme
    // int values mark an empty value.
    for (; values && *values; ++values)
        if (**values == 2147483647 || **values == int(-2147483647 - 1))
            return false;
    return true;
}

bool AllValidDouble(const double* const* values)
{
    for (; values && *values; ++values)
        if (**values == kEmptyValue || **values == kEmptyLow)
            return false;
    return true;
}

bool IsValidFloat(float value)
{
    // Converting a float outside the int range is undefined, so the range is tested first. Written
    // as a negation, the test also rejects NaN.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return false;
    const int i = int(value);
    // -2147483648.0f passes the range test but converts to the lowest int, which marks an empty
    // value.
    return i != 2147483647 && i != int(-2147483647 - 1);
}

bool AllValidFloat(const float* const* values)
{
    for (; values && *values; ++values)
        if (!IsValidFloat(**values))
            return false;
    return true;
}

bool IsValidValue(double value) { return value != kEmptyValue && value != kEmptyLow; }

int SafeInt(double value)
{
    // NaN passes through clamp unchanged and cannot be converted to int, so it becomes 0.
    if (std::isnan(value))
        return 0;
    // Two to the 24th: far beyond any screen, yet small enough that adding a plot edge to the
    // result cannot overflow an int. 1e12 becomes 16777216.
    constexpr double limit = 16777216.0;
    return int(std::clamp(value, -limit, limit));
}

void FillTipRecord(TipValueRecord& record, int64_t first, int64_t second, double value,
                   double value2, int int1, int int2, int last)
{
    record.first = first;
    record.second = second;
    // -1 means "leave this field as it is", so only first, second and last are written on every
    // call.
    if (value != -1)
        record.value = value;
    if (value2 != -1 && value2 != kEmptyValue)
        record.value2 = value2;
    if (int1 != -1)
        record.int1 = int1;
    if (int2 != -1)
        record.int2 = int2;
    record.last = last;
}

void FormatValue(double value, int decimals, std::string& out)
{
    // Gives tiny values a plain zero: -0.0000001 with 2 decimals prints 0.00, not -0.00. NaN
    // prints as zero too.
    if (std::fabs(value) < 1e-6 || std::isnan(value))
        value = 0;
    out = printf1(decimalsFormat("%%.%df", decimals).c_str(), value);
    if (!out.empty() && out.back() == '.')
        out.pop_back();
}

const platform::CImage* GraphicsImage(int which)
{
    // The address is that of a static array slot and stays valid, but the picture in it is empty
    // while no CGraphics exists.
    return which >= 0 && which < 3 ? &g_images[which] : nullptr;
}

// ---- construction ----

CGraphics::CGraphics(CTechKLineImp* owner) : m_owner(owner)
{
    // Pointers, not copies: LoadChartColors rewrites the entries in place, and these see the new
    // colours.
    m_penBackground = GetChartColor(CLR_FILL_BACKGROUND);
    m_penVGrid = GetChartColor(CLR_TREND_VGRID);
    m_penHGrid = GetChartColor(CLR_TREND_HGRID);
    m_penAxis = GetChartColor(CLR_AXIS);
    m_penTicks = GetChartColor(CLR_TICKS);
    m_penText = GetChartColor(CLR_SCALE_TEXT);
    m_penTitle = GetChartColor(CLR_TITLE);
    StringTableCfg& strings = GetStringTableCfg();
    m_units[0] = strings.GetString(10011, "system");
    m_units[1] = strings.GetString(10012, "system");
    m_units[2] = strings.GetString(10013, "system");
    // The composed units below reuse the strings loaded above, so those must be read first.
    m_units[3] = strings.GetString(10010, "system") + m_units[2];
    m_units[4] = m_units[0] + m_units[2];
    m_units[5] = m_units[1] + m_units[2];
    m_units[6] = strings.GetString(10014, "system");
    // Every construction is paired with the Release in the destructor; the loader is handed over
    // for the first instance.
    g_instances.Acquire(loadSharedImages);
    const ColorProperty* background = GetChartColor(CLR_BACKGROUND);
    // Inverting each channel makes the cursor stand out: background 20, 30, 40 gives 235, 225,
    // 215. The pen is made once here, so a later colour reload does not change it.
    const COLORREF inverse = RGB(255 - GetRValue(background->colour),
                                 255 - GetGValue(background->colour),
                                 255 - GetBValue(background->colour));
    // A copy, so that the table's background entry keeps its colour; the cursor takes its style
    // and width from it.
    ColorProperty cursor = *background;
    cursor.colour = inverse;
    m_cursorPen = MakeEntryPen(&cursor);
}

CGraphics::~CGraphics()
{
    if (m_cursorPen)
        DeleteObject(m_cursorPen);
    g_instances.Release([] {
        for (platform::CImage& image : g_images)
            image = platform::CImage();
    });
}

void CGraphics::NoOpA() {}
void CGraphics::NoOpB(int) {}
int CGraphics::NoOpC(int, int, int, int, int, int) { return 0; }
void CGraphics::NoOpD(int, int, int, int, int, int, int, int, int, int, int) {}
void CGraphics::NoOpE(int) {}

// ---- owner questions ----

int CGraphics::ownerTrend() const { return m_owner ? m_owner->GetPaneFlag() : 0; }
// Without an owner these questions answer 0, so a chart with no owner is laid out as one that is
// not a trend pane.
int CGraphics::ownerIsPrice() const { return m_owner ? m_owner->IsMainPane() : 0; }
int CGraphics::ownerHidden() const { return m_owner ? m_owner->IsHidden() : 0; }
CManagerBase* CGraphics::manager() const { return m_owner ? m_owner->GetOwner() : nullptr; }

// ---- layout ----

void CGraphics::SetDrawRect(const RECT& outer)
{
    m_outer = outer;
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    // The fractions place the chart inside the outer rectangle.
    m_chart.left = int(m_fracLeft * w + outer.left);
    m_chart.top = int(m_fracTop * h + outer.top);
    // Measured back from the far edge, so a fraction of 1 ends exactly on outer.right with no
    // rounding gap.
    m_chart.right = outer.right - int((1 - m_fracRight) * w);
    m_chart.bottom = outer.bottom - int((1 - m_fracBottom) * h);
    // Uses the margins of the last measurement; if those change, this method must run again.
    m_plot.left = m_chart.left + m_marginLeft;
    m_plot.top = m_chart.top + m_marginTop;
    m_plot.right = m_chart.right - m_marginRight;
    m_plot.bottom = m_chart.bottom - m_marginBottom;
    m_plotWidth = m_plot.right - m_plot.left;
    m_plotHeight = m_plot.bottom - m_plot.top;
    // Value units per pixel: a range of 0 to 800 over 400 pixels gives 2. A plot without width
    // gives 0, which ValueToPoint takes as "cannot be placed" instead of dividing by it.
    m_xUnits = m_plotWidth != 0 ? (m_xMax - m_xMin) / m_plotWidth : 0;
    m_yUnits = m_plotHeight != 0 ? (m_yMax - m_yMin) / m_plotHeight : 0;
    m_shorterSide = std::min(m_plotHeight, m_plotWidth);
    // Keeps the title one pixel clear of the chart's top edge and of the end of the title row.
    m_titleRect.top = m_chart.top + 1;
    m_titleRect.bottom = m_chart.top + m_titleHeight - 1;
}

void CGraphics::MeasureMargins(HDC dc)
{
    // Without a device context the earlier sizes and margins stay in force.
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, GetChartFont(5));
    const SIZE left = textSize(dc, m_sampleLeft);
    // Measured here in the value-scale font and again below in the floating-text font: the right
    // margin uses this width, the left margin the other.
    SIZE rightInScale = textSize(dc, m_sampleRight);
    SIZE percent = textSize(dc, "999.99%");
    FontProperty* floatFont = GetChartFontEntry(FNT_FLOAT_TEXT);
    if (floatFont && floatFont->font)
        SelectObject(dc, floatFont->font);
    const SIZE right = textSize(dc, m_sampleRight);
    // The wider sample wins, with its own padding: right 50 and left 40 give 54, right 40 and left
    // 50 give 55.
    m_leftWidth = right.cx > left.cx ? right.cx + 4 : left.cx + 5;
    // A third of the text height is added as spacing, so text 12 high gives rows of 16.
    m_rowHeight = left.cy + left.cy / 3;
    const bool trend = ownerTrend() == 1;
    const bool priceOrHidden = ownerIsPrice() != 0 || ownerHidden() != 0;
    // Decides whether the right margin must hold a full value or just a percentage. Outside trend
    // panes it is the percentage; inside them, price and hidden panes look at a different style
    // bit from the others.
    bool wide = false;
    if (trend) {
        if (priceOrHidden)
            wide = (m_style & GS_RIGHT_HANDED) != 0;
        else
            wide = (m_style & GS_RIGHT_SCALE) != 0;
    }
    m_rightWidth = wide ? rightInScale.cx : percent.cx;
    m_titleHeight = 21;
    // The time scale has its own font, so the bottom margin is measured separately, with a
    // full-height character.
    SelectObject(dc, GetChartFont(4));
    m_bottomHeight = textSize(dc, "测").cy + 4;
    SelectObject(dc, old);
    // An edge whose style bit is off gets no margin, though its size is still measured and kept.
    m_marginLeft = (m_style & GS_LEFT_MARGIN) ? m_leftWidth : 0;
    m_marginTop = (m_style & GS_TOP_MARGIN) ? 21 : 0;
    m_marginRight = (m_style & GS_RIGHT_MARGIN) ? m_rightWidth : 0;
    m_marginBottom = (m_style & GS_BOTTOM_MARGIN) ? m_bottomHeight : 0;
}

int* CGraphics::CalcMargins(int* out, int, HDC dc)
{
    if (dc) {
        MeasureMargins(dc);
    } else {
        // Without a device context the sizes of the last measurement are reused. This path also
        // reserves the title row for GS_FIRST_VALUE_LABEL alone and makes the bottom margin 3
        // pixels higher.
        m_marginLeft = (m_style & GS_LEFT_MARGIN) ? m_leftWidth : 0;
        if (!(m_style & GS_TOP_MARGIN))
            m_marginTop = (m_style & GS_FIRST_VALUE_LABEL) ? m_titleHeight : 0;
        else
            m_marginTop = m_titleHeight;
        m_marginRight = (m_style & GS_RIGHT_MARGIN) ? m_rightWidth : 0;
        m_marginBottom = (m_style & GS_BOTTOM_MARGIN) ? m_bottomHeight + 3 : 0;
    }
    // The caller's array must hold five ints: left margin, row height plus 1, then top, right and
    // bottom margins.
    if (out) {
        out[0] = m_marginLeft;
        out[1] = m_rowHeight + 1;
        out[2] = m_marginTop;
        out[3] = m_marginRight;
        out[4] = m_marginBottom;
    }
    return out;
}

RECT CGraphics::GetMarginRect(int flag) const
{
    // Each strip runs the full length of its chart side, so neighbouring strips overlap in the
    // corners. Flags cannot be combined; any other value gives an empty rectangle.
    RECT r = m_chart;
    switch (flag) {
    case GS_LEFT_MARGIN: r.right = m_plot.left; break;
    case GS_TOP_MARGIN: r.bottom = m_plot.top; break;
    case GS_RIGHT_MARGIN: r.left = m_plot.right; break;
    case GS_BOTTOM_MARGIN: r.top = m_plot.bottom; break;
    default: r = RECT{}; break;
    }
    return r;
}

void CGraphics::SetValueRange(double minimum, double maximum, double base, int divisor, int decimals)
{
    // ValueToHeight scales by this range, while ValueToPoint uses m_yMin and m_yMax; setting one
    // pair does not change the other.
    m_min = minimum;
    m_max = maximum;
    m_base = base;
    m_divisor = divisor;
    m_decimals = decimals;
}

// ---- conversions ----

int CGraphics::ValueToHeight(double v) const
{
    // The result is a height above the range's minimum, not a y coordinate: with a plot 200 high
    // and a range of 10 to 20, the value 15 gives 100. Values outside the range give a negative
    // height or one above the plot's.
    const double H = float(m_plotHeight);
    const double m = m_min, M = m_max;
    double result;
    // Types 4 and 5 are logarithmic. Over a real range both bases give the same height: 10 within
    // 1 to 100 on 200 pixels is 100.
    if (m_scaleType == 4 || m_scaleType == 5) {
        auto lg = [this](double x) { return m_scaleType == 4 ? std::log10(x) : std::log(x); };
        const double lv = lg(v);
        if (M != m)
            result = (lv - lg(m)) * H / (lg(M) - lg(m));
        else if (m != kEmptyValue)
            result = (lv - lg(m)) * H + 0.5;
        else
            result = lv * H + 0.5;
    } else if (M != m) {
        result = (v - m) * H / (M - m);
    } else if (m != kEmptyValue) {
        // A flat range has no span to divide by, so the distance from the minimum is multiplied by
        // the plot height directly, with 0.5 added for rounding.
        result = (v - m) * H + 0.5;
    } else {
        result = v * H + 0.5;
    }
    // The logarithm of zero or of a negative value ends here as infinity or NaN, and SafeInt turns
    // it into a finite int.
    return SafeInt(result);
}

void CGraphics::ValueToPoint(POINT* out, double x, double y)
{
    int px = 0, py = 0;
    if (m_xUnits != 0)
        px = SafeInt(m_plot.left + SafeInt((x - m_xMin) / m_xUnits));
    // Pixel rows grow downwards, so the height is taken from the bottom: at 0.5 units per pixel,
    // 25 above the minimum is 50 pixels up.
    if (m_yUnits != 0)
        py = SafeInt(m_plot.bottom - double(SafeInt((y - m_yMin) / m_yUnits)));
    // Only y is held inside the plot, one pixel off the frame lines; x may fall outside.
    if (py <= m_plot.top)
        py = m_plot.top + 1;
    if (py >= m_plot.bottom)
        py = m_plot.bottom - 1;
    // Remembered even when the caller passes no output.
    m_lastPoint = POINT{px, py};
    if (out)
        *out = m_lastPoint;
}

// ---- paint pass ----

void CGraphics::BeginDraw(CMxBaseDC* dc)
{
    m_dc = dc;
    if (!m_dc)
        return;
    // EndDraw tests the same two flags, so they must not change during the pass.
    if (!keepBackgroundMode && !scaledDrawing)
        m_savedBkMode = SetBkMode(m_dc->m_hDC, TRANSPARENT);
    // Comes before the frame, which would otherwise be painted over.
    DrawBackground();
    if (m_style & GS_OUTER_FRAME) {
        HPEN pen = MakeEntryPen(m_penAxis);
        HGDIOBJ old = SelectPenPrint(m_dc, pen);
        HDC h = m_dc->m_hDC;
        line(h, m_chart.left, m_chart.top, m_chart.right, m_chart.top);
        line(h, m_chart.right, m_chart.top, m_chart.right, m_chart.bottom);
        line(h, m_chart.right, m_chart.bottom, m_chart.left, m_chart.bottom);
        line(h, m_chart.left, m_chart.bottom, m_chart.left, m_chart.top);
        SelectObject(h, old);
        DeleteObject(pen);
    }
}

void CGraphics::EndDraw()
{
    // A saved mode of 0 means that SetBkMode failed, so there is nothing to put back.
    if (m_dc && !keepBackgroundMode && !scaledDrawing && m_savedBkMode)
        SetBkMode(m_dc->m_hDC, m_savedBkMode);
    // Cleared only after the test above has used it. It holds for a single pass and must be set
    // again before the next.
    scaledDrawing = false;
    // Unwinds any selectFont call left open; this needs the device context, so it happens before
    // m_dc is cleared.
    while (m_fontDepth > 0)
        restoreFont();
    m_dc = nullptr;
}

void CGraphics::DrawBackground()
{
    if (!m_dc)
        return;
    HDC h = m_dc->m_hDC;
    // The period bands are for the screen only and are left out in print.
    if (m_owner && !m_dc->IsPrinting()) {
        const COLORREF colour = ChartColour(CLR_MULTIDAY_BACKGROUND);
        CManagerBase* mgr = manager();
        if ((m_style & GS_HIGHLIGHT_PERIOD) && mgr) {
            RECT r = mgr->GetHighlightRect();
            if (!IsRectEmpty(&r)) {
                // The band takes its horizontal extent from the manager but its vertical extent
                // from this plot.
                RECT fill{r.left - 1, m_plot.top, r.right, m_plot.bottom};
                HBRUSH brush = CreateSolidBrush(colour);
                FillRect(h, &fill, brush);
                DeleteObject(brush);
            }
        }
        RECT second = m_owner->GetSecondSlotRect();
        if (!IsRectEmpty(&second)) {
            RECT fill{second.left, m_plot.top, second.right, m_plot.bottom + 1};
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(h, &fill, brush);
            DeleteObject(brush);
        }
        if (!m_owner->IsHidden()) {
            HBRUSH brush = CreateSolidBrush(ChartColour(CLR_SPECIAL_INTERVAL));
            for (int i = 0, n = m_owner->GetRecordCount(); i < n; ++i) {
                RECT r = m_owner->GetRecord(i);
                // Widened by one pixel on the left and two on the right: a record from 10 to 20
                // fills from 9 up to 22.
                RECT fill{r.left - 1, m_plot.top, r.right + 2, m_plot.bottom};
                FillRect(h, &fill, brush);
            }
            DeleteObject(brush);
        }
    }
    if (m_style & GS_FILL_BACKGROUND) {
        HBRUSH brush = CreateSolidBrush(m_penBackground->colour);
        FillRect(h, &m_outer, brush);
        DeleteObject(brush);
    }
}

void CGraphics::DrawFrame()
{
    if (!m_owner || !m_dc)
        return;
    const RECT& p = m_plot;
    const RECT& c = m_chart;
    if (ownerTrend() == 1) {
        // The trend layout gets a closed box around the plot. Otherwise the sides start at the
        // chart's top and the bottom line runs across the margins.
        if (m_style & GS_TREND_LAYOUT) {
            DrawLine(p.left, p.top, p.right, p.top, 0, m_penAxis);
            DrawLine(p.right, p.top, p.right, p.bottom, 0, m_penAxis);
            DrawLine(p.right, p.bottom, p.left, p.bottom, 0, m_penAxis);
            DrawLine(p.left, p.bottom, p.left, p.top, 0, m_penAxis);
        } else {
            DrawLine(p.left, c.top, p.left, p.bottom, 0, m_penAxis);
            DrawLine(p.right, c.top, p.right, p.bottom, 0, m_penAxis);
            DrawLine(p.left, p.top, p.right, p.top, 0, m_penAxis);
            DrawLine(c.left, p.bottom, c.right, p.bottom, 0, m_penAxis);
        }
        if (m_style & GS_DOUBLE_TOP_LINE) {
            // A width above 1 is shown as two one-pixel lines on neighbouring rows. The copy keeps
            // the table's entry at its own width.
            ColorProperty mid = *GetChartColor(CLR_TREND_MID_VLINE);
            const int width = mid.penWidth;
            mid.penWidth = 1;
            DrawLine(p.left, p.top, p.right, p.top, 0, &mid);
            if (width > 1)
                DrawLine(p.left, p.top + 1, p.right, p.top + 1, 0, &mid);
        }
        return;
    }
    if (m_style & GS_RIGHT_MARGIN) {
        // A dot step of 3 sets every third pixel instead of drawing a solid line.
        DrawLine(p.left, p.top, p.right, p.top, 3, GetChartColor(CLR_TOP_LINE_DAY));
        DrawLine(p.right, c.top, p.right, p.bottom, 0, m_penAxis);
        DrawLine(p.left, p.bottom, c.right, p.bottom, 0, m_penAxis);
    } else {
        if (g_chartStyle & 0x2000) {
            const ColorProperty* top = GetChartColor(CLR_TOP_LINE);
            DrawTopLine(p.left, p.top, p.right, p.top, top->penWidth, top->penStyle);
        }
        DrawLine(p.left, c.top, p.left, p.bottom, 0, m_penAxis);
        DrawLine(c.left, p.bottom, c.right, p.bottom, 0, m_penAxis);
    }
}

void CGraphics::DrawAxes()
{
    if (!m_dc)
        return;
    DrawFrame();
    HDC h = m_dc->m_hDC;
    // Stays selected while the scales are drawn, and DrawLine uses it when it is called without a
    // pen.
    HPEN pen = MakeEntryPen(m_penTicks);
    HGDIOBJ old = SelectPenPrint(m_dc, pen);
    const COLORREF oldText = m_dc->SetTextColor(m_penText->colour);
    if (m_style & GS_TIME_SCALE) {
        // DrawText reads the anchors, so they are set before each scale: vertical 0 puts the text
        // below y, horizontal 1 centres it and 2 ends it at x.
        m_anchorV = 0;
        m_anchorH = (m_style & GS_TIME_RIGHT_ALIGNED) ? 2 : 1;
        DrawTimeScale();
    }
    if (m_style & GS_LEFT_SCALE) {
        // Labels end at x and are centred on their row. The anchors keep these values for whatever
        // is drawn next.
        m_anchorH = 2;
        m_anchorV = 4;
        if (m_style & GS_TREND_LAYOUT)
            DrawTrendLeftScale();
        else
            DrawLeftScale();
    }
    if (m_style & GS_DAY_LABELS)
        DrawDayScale();
    if (!hideRightScale && (m_style & GS_RIGHT_SCALE)) {
        if (m_style & GS_TREND_LAYOUT)
            DrawTrendRightScale();
        else if (m_owner && ownerTrend() != 1)
            DrawRightScale();
    }
    // The old colour and pen go back first, because a pen must not be deleted while it is
    // selected.
    SetTextColor(h, oldText);
    if (old)
        SelectObject(h, old);
    DeleteObject(pen);
}

// ---- primitives ----

void CGraphics::drawFixedLine(int entry, int x1, int y1, int x2, int y2, int width, int style)
{
    if (!m_dc)
        return;
    // Width and style are changed on a copy, so callers share the entry's colour without altering
    // the table.
    ColorProperty pen = *GetChartColor(entry);
    pen.penWidth = width;
    pen.penStyle = style;
    DrawLine(x1, y1, x2, y2, 0, &pen);
}

void CGraphics::DrawMidHLine(int x1, int y1, int x2, int y2, int w, int s) { drawFixedLine(CLR_TREND_MID_HLINE, x1, y1, x2, y2, w, s); }
void CGraphics::DrawMidVLine(int x1, int y1, int x2, int y2, int w, int s) { drawFixedLine(CLR_TREND_MID_VLINE, x1, y1, x2, y2, w, s); }
void CGraphics::DrawHourLine(int x1, int y1, int x2, int y2, int w, int s) { drawFixedLine(CLR_TREND_HOUR, x1, y1, x2, y2, w, s); }
void CGraphics::DrawHalfHourLine(int x1, int y1, int x2, int y2, int w, int s) { drawFixedLine(CLR_TREND_HALF_HOUR, x1, y1, x2, y2, w, s); }
void CGraphics::DrawTopLine(int x1, int y1, int x2, int y2, int w, int s) { drawFixedLine(CLR_TOP_LINE, x1, y1, x2, y2, w, s); }

void CGraphics::DrawLine(int x1, int y1, int x2, int y2, int dotStep, const ColorProperty* pen)
{
    if (!m_dc)
        return;
    HDC h = m_dc->m_hDC;
    // Dots need a pen for their colour and run forwards only, both ends included: 10 to 19 with
    // step 3 sets 10, 13, 16 and 19. If y1 and y2 differ, the dots go down column x1 and x2 is
    // ignored.
    if ((dotStep & 0xFF) != 0 && pen) {
        const int step = dotStep & 0xFF;
        const COLORREF colour = pen->colour & 0xFFFFFF;
        if (y1 == y2) {
            for (int x = x1; x <= x2; x += step)
                SetPixel(h, x, y1, colour);
        } else {
            for (int y = y1; y <= y2; y += step)
                SetPixel(h, x1, y, colour);
        }
        return;
    }
    if (pen) {
        HPEN made = MakeEntryPen(pen);
        HGDIOBJ old = SelectPenPrint(m_dc, made);
        line(h, x1, y1, x2, y2);
        if (old)
            SelectObject(h, old);
        DeleteObject(made);
        return;
    }
    line(h, x1, y1, x2, y2);
}

void CGraphics::DrawText(int x, int y, const char* text, int flags)
{
    if (!m_dc || !text)
        return;
    HDC h = m_dc->m_hDC;
    const std::string s(text);
    SIZE size = textSize(h, s);
    // Text 30 wide at x 100 starts at 85 when centred and at 70 when it ends at x.
    if (m_anchorH == 1)
        x -= size.cx / 2;
    else if (m_anchorH == 2)
        x -= size.cx;
    if (m_anchorV == 4)
        y -= size.cy / 2;
    else if (m_anchorV == 8)
        y -= size.cy;
    // Logs the position after anchoring, which is where the text is meant to start.
    if (textLog)
        textLog->push_back(DrawnText{x, y, s});
    // The box uses the axis colour and stops 3 pixels above the measured text height.
    if (flags & 2) {
        HPEN pen = MakeEntryPen(m_penAxis);
        HGDIOBJ old = SelectPenPrint(m_dc, pen);
        DrawRectLines(x, y, x + size.cx, y + size.cy - 3);
        SelectObject(h, old);
        DeleteObject(pen);
    }
    if (x >= m_outer.left && x + size.cx < m_outer.right) {
        TextOut(h, x, y, s.c_str(), int(s.size()));
    } else {
        // Text that crosses an outer edge is clipped to a rectangle instead. It starts no further
        // left than the outer edge, and the test below always moves its right side to the outer
        // right edge.
        RECT r{std::max(x, int(m_outer.left)), y, x, y + size.cy};
        if (r.left == r.right || r.right < r.left)
            r.right = m_outer.right;
        ::DrawText(h, s.c_str(), int(s.size()), &r, 0);
    }
}

void CGraphics::DrawCircle(int x, int y, int r)
{
    if (!m_dc)
        return;
    // A full arc: the outline of the circle in the selected pen.
    HGDIOBJ old = SelectObject(m_dc->m_hDC, GetStockObject(NULL_BRUSH));
    // Ellipse leaves out the right and bottom edges of its box, so the extra pixel keeps the
    // circle symmetrical: radius 3 around 10 covers 7 to 13.
    Ellipse(m_dc->m_hDC, x - r, y - r, x + r + 1, y + r + 1);
    SelectObject(m_dc->m_hDC, old);
}

void CGraphics::DrawRectLines(int l, int t, int r, int b)
{
    if (!m_dc)
        return;
    HDC h = m_dc->m_hDC;
    // Each side leaves out its last pixel and the next side begins there, so the outline closes
    // without a gap.
    MoveToEx(h, l, t, nullptr);
    LineTo(h, r, t);
    LineTo(h, r, b);
    LineTo(h, l, b);
    LineTo(h, l, t);
}

void CGraphics::DrawSymbol(int x, int y, int kind, int size, const std::string& text)
{
    if (!m_dc)
        return;
    HDC h = m_dc->m_hDC;
    // For most symbols this is the reach from the centre, so they are about twice as wide as the
    // size. In scaled drawing it grows by printScale.
    const int w = scaledDrawing ? size * printScale : size;
    const int half = w / 2;
    const double s3 = std::sqrt(3.0);
    auto polygon = [h](std::initializer_list<POINT> points) {
        std::vector<POINT> v(points);
        Polygon(h, v.data(), int(v.size()));
    };
    // Polyline does not close its figure, so the first point is added again. Unlike polygon, this
    // leaves the inside unfilled.
    auto outline = [h](std::initializer_list<POINT> points) {
        std::vector<POINT> v(points);
        v.push_back(v.front());
        Polyline(h, v.data(), int(v.size()));
    };
    // Kinds are matched by exact value; a sum of two kinds draws nothing.
    switch (kind) {
    case 1:
        // The extra pixel makes up for the end that LineTo leaves out: with w 4 around 50, columns
        // 46 to 54 are drawn.
        line(h, x - w, y, x + w + 1, y);
        line(h, x, y - w, x, y + w + 1);
        break;
    case 2: {
        // Shortens the diagonal steps so that the arms are as long as those of the upright cross:
        // w 10 gives 7.
        const int a = int(std::sqrt(2.0) * w / 2);
        line(h, x - a, y - a, x + a + 1, y + a + 1);
        line(h, x - a, y + a, x + a + 1, y - a - 1);
        break;
    }
    case 4: {
        // Three strokes 60 degrees apart, all of about the same length: w 10 gives 8 up and 5
        // across.
        const int a = int(s3 * w / 2);
        line(h, x - w, y, x + w + 1, y);
        line(h, x - w / 2, y - a, x + w / 2 + 1, y + a + 1);
        line(h, x - w / 2, y + a, x + w / 2 + 1, y - a - 1);
        break;
    }
    case 8: DrawCircle(x, y, w); break;
    case 16:
        // An equilateral triangle with its centre of gravity on the point: w 9 puts the base 5
        // below it and the tip 10 above.
        outline({{x - w, y + int(s3 * w / 3)}, {x + w, y + int(s3 * w / 3)}, {x, y - int(2 * s3 * w / 3)}});
        break;
    case 32: outline({{x - w, y}, {x, y + w}, {x + w, y}, {x, y - w}}); break;
    case 64: DrawRectLines(x - w, y - w, x + w, y + w); break;
    case 128: Ellipse(h, x - w, y - w, x + w + 1, y + w + 1); break;
    case 256:
        polygon({{x - w, y + int(s3 * w / 3)}, {x + w, y + int(s3 * w / 3)}, {x, y - int(2 * s3 * w / 3)}});
        break;
    case 512: polygon({{x - w, y}, {x, y + w}, {x + w, y}, {x, y - w}}); break;
    case 1024: Rectangle(h, x - w, y - w, x + w + 1, y + w + 1); break;
    case 2048: {
        // This square is w wide in total, not twice w. Inverting it a second time restores the
        // pixels.
        RECT r{x - half, y - half, x - half + w, y - half + w};
        InvertRect(h, &r);
        break;
    }
    case 4096:
        polygon({{x - w, y - int(2 * s3 * w / 3)}, {x + w, y - int(2 * s3 * w / 3)}, {x, y + int(s3 * w / 3)}});
        break;
    case 0x4000:
        // The text is shifted by half the symbol size, whatever its own width.
        TextOut(h, x - half, y - half, text.c_str(), int(text.size()));
        break;
    default: break;
    }
}

void CGraphics::selectFont(HFONT font)
{
    if (!m_dc || !font)
        return;
    HGDIOBJ old = SelectObject(m_dc->m_hDC, font);
    // Only the outermost call saves the previous font; nested calls just raise the depth.
    if (m_fontDepth++ == 0)
        m_savedFont = old;
}

void CGraphics::restoreFont()
{
    if (m_fontDepth == 0)
        return;
    // A nested call only counts down; the saved font returns when the depth reaches 0.
    if (--m_fontDepth == 0 && m_dc && m_savedFont)
        SelectObject(m_dc->m_hDC, m_savedFont);
}

// Hands back what the device context returns, the value DrawAxes keeps as the old colour to
// restore, or 0 outside a paint pass.
COLORREF CGraphics::textColour(COLORREF colour) { return m_dc ? m_dc->SetTextColor(colour) : 0; }
