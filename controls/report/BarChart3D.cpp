// The 3-D bar chart block: its bars, settings and the picture drawn into the chart's cache.
#include "controls/report/BarChart3D.h"

#include "ChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

void CBarChart3D::PushBar(const BARITEM_3D& bar)
{
    m_bars.push_back(bar);
    ReLayout();
}

void CBarChart3D::PushBar(const char* name, double value)
{
    BARITEM_3D bar;
    bar.strName = name ? name : "";
    bar.lfValue = value;
    PushBar(bar);
}

void CBarChart3D::InsertBar(const BARITEM_3D& bar, int i)
{
    i = std::clamp(i, 0, int(m_bars.size()));
    m_bars.insert(m_bars.begin() + i, bar);
    ReLayout();
}

void CBarChart3D::InsertBar(const char* name, double value, int i)
{
    BARITEM_3D bar;
    bar.strName = name ? name : "";
    bar.lfValue = value;
    InsertBar(bar, i);
}

int CBarChart3D::PopBar()
{
    if (m_bars.empty())
        return 0;
    m_bars.pop_back();
    ReLayout();
    return 1;
}

int CBarChart3D::RemoveBar(int i)
{
    if (i < 0 || i >= int(m_bars.size()))
        return 0;
    m_bars.erase(m_bars.begin() + i);
    ReLayout();
    return 1;
}

int CBarChart3D::ClearBars()
{
    const int removed = int(m_bars.size());
    m_bars.clear();
    ReLayout();
    return removed;
}

const BARITEM_3D* CBarChart3D::GetBar(int i) const
{
    return i < 0 || i >= int(m_bars.size()) ? nullptr : &m_bars[size_t(i)];
}

void CBarChart3D::SetAxisName(const char* horizontal, const char* vertical)
{
    m_strHAxisName = horizontal ? horizontal : "";
    m_strVAxisName = vertical ? vertical : "";
    ReLayout();
}

void CBarChart3D::GetAxisName(std::string& horizontal, std::string& vertical) const
{
    horizontal = m_strHAxisName;
    vertical = m_strVAxisName;
}

void CBarChart3D::SetAxisUnit(const char* horizontal, const char* vertical)
{
    m_strHAxisUnit = horizontal ? horizontal : "";
    m_strVAxisUnit = vertical ? vertical : "";
    ReLayout();
}

void CBarChart3D::GetAxisUnit(std::string& horizontal, std::string& vertical) const
{
    horizontal = m_strHAxisUnit;
    vertical = m_strVAxisUnit;
}

void CBarChart3D::SetGreenColor(COLORREF light, COLORREF normal, COLORREF dark, COLORREF line)
{
    m_clrGreenLight = light, m_clrGreenNormal = normal, m_clrGreenDark = dark, m_clrGreenLine = line;
    ReLayout();
}

void CBarChart3D::SetRedColor(COLORREF light, COLORREF normal, COLORREF dark, COLORREF line)
{
    m_clrRedLight = light, m_clrRedNormal = normal, m_clrRedDark = dark, m_clrRedLine = line;
    ReLayout();
}

void CBarChart3D::SetGrayColor(COLORREF light, COLORREF normal, COLORREF dark, COLORREF line)
{
    m_clrGrayLight = light, m_clrGrayNormal = normal, m_clrGrayDark = dark, m_clrGrayLine = line;
    ReLayout();
}

void CBarChart3D::SetGridSection(int n)
{
    if (n <= 0)
        return;
    m_nGridSection = n;
    ReLayout();
}

void CBarChart3D::SetMaxMinValue(double maximum, double minimum)
{
    if (!(maximum > minimum) || !std::isfinite(maximum) || !std::isfinite(minimum))
        return;
    m_lfMaxValue = maximum;
    m_lfMinValue = minimum;
    ReLayout();
}

void CBarChart3D::SetPrecision(int precision)
{
    if (precision < 0)
        return;
    m_nPrecision = precision;
    ReLayout();
}

void CBarChart3D::SetViewDeep(int depth)
{
    if (depth < 0)
        return;
    m_nViewDeep = depth;
    ReLayout();
}

void CBarChart3D::Enter2ColorModeImp(DWORD front, DWORD back)
{
    CSubChart::Enter2ColorModeImp(front, back);
    COLORREF* colours[12] = {&m_clrGrayLight,  &m_clrGrayNormal,  &m_clrGrayDark,   &m_clrGrayLine,
                             &m_clrGreenLight, &m_clrGreenNormal, &m_clrGreenDark,  &m_clrGreenLine,
                             &m_clrRedLight,   &m_clrRedNormal,   &m_clrRedDark,    &m_clrRedLine};
    for (int i = 0; i < 12; ++i)
        m_saved[i] = *colours[i];
    m_clrGrayLight = m_clrGrayNormal = m_clrGrayDark = back;
    m_clrGrayLine = front;
    m_clrGreenLight = MixColor(front, 1, back, 9);
    m_clrGreenNormal = MixColor(front, 2, back, 8);
    m_clrGreenDark = MixColor(front, 3, back, 7);
    m_clrGreenLine = front;
    m_clrRedLight = MixColor(front, 2, back, 6);
    m_clrRedNormal = MixColor(front, 3, back, 5);
    m_clrRedDark = MixColor(front, 4, back, 4);
    m_clrRedLine = front;
}

void CBarChart3D::Leave2ColorModeImp()
{
    COLORREF* colours[12] = {&m_clrGrayLight,  &m_clrGrayNormal,  &m_clrGrayDark,   &m_clrGrayLine,
                             &m_clrGreenLight, &m_clrGreenNormal, &m_clrGreenDark,  &m_clrGreenLine,
                             &m_clrRedLight,   &m_clrRedNormal,   &m_clrRedDark,    &m_clrRedLine};
    for (int i = 0; i < 12; ++i)
        *colours[i] = m_saved[i];
    CSubChart::Leave2ColorModeImp();
}

std::vector<std::string> CBarChart3D::ScaleLabels() const
{
    return reportchart::TickLabels(m_lfMinValue, m_lfMaxValue, m_nGridSection, m_nPrecision);
}

int BarChartBarWidth(int floorWidth, int bars)
{
    return bars <= 0 ? 0 : int(2.0 * floorWidth / (3 * bars + 1));
}

int BarChartBarLeft(int floorLeft, int floorWidth, int bars, int k)
{
    const double unit = bars <= 0 ? 0.0 : 2.0 * floorWidth / (3 * bars + 1);
    return floorLeft + int((3 * k + 1) * unit / 2);
}

namespace {

// Polygons of the box and the bars: outlined and filled in one colour.
void BoxFace(HDC dc, std::initializer_list<POINT> points, COLORREF colour)
{
    HGDIOBJ pen = ::SelectObject(dc, theGdiObjCache.GetPen(colour, PS_SOLID, 1));
    HGDIOBJ brush = ::SelectObject(dc, theGdiObjCache.GetBrush(colour));
    ::Polygon(dc, points.begin(), int(points.size()));
    ::SelectObject(dc, pen);
    ::SelectObject(dc, brush);
}

} // namespace

using reportchart::Line;

void CBarChart3D::DrawCacheBmp(HDC dc)
{
    const int W = m_nChartWidth, H = m_nChartHeight, D = m_nViewDeep;
    const int N = std::clamp(m_nGridSection, 1, reportchart::MaxChartSections);
    const double minimum = m_lfMinValue, maximum = m_lfMaxValue;
    if (!(maximum > minimum) || !std::isfinite(maximum) || !std::isfinite(minimum))
        return; // a range the setters refuse never draws
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, m_clrDefText);
    const UINT single = MakeDrawTextFormat(0, 1, 1);
    auto measure = [&](const std::string& text, RECT rect) {
        ::DrawText(dc, text.c_str(), int(text.size()), &rect, single | DT_CALCRECT);
        return rect;
    };
    const int h = measure("Hello", {0, 0, 100, 0}).bottom;
    const std::string vertical = reportchart::AxisCaption(m_strVAxisName, m_strVAxisUnit);
    const std::string horizontal = reportchart::AxisCaption(m_strHAxisName, m_strHAxisUnit);
    int a = 0, b = 0, v = 0;
    if (!vertical.empty()) {
        const RECT r = measure(vertical, {0, 0, H, 0});
        v = r.right - r.left;
        a = h;
    }
    if (!horizontal.empty())
        b = h;
    const std::vector<std::string> labels = ScaleLabels();
    size_t widest = 0;
    for (size_t i = 1; i < labels.size(); ++i)
        if (labels[i].size() > labels[widest].size())
            widest = i;
    const RECT labelRect = measure(labels[widest], {0, 0, W, 0});
    const int c = labelRect.right - labelRect.left;
    const int X1 = W - c - 15, Y1 = H - (b + h + 35), X0 = a + c + 25;
    auto restore = [&]() {
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldFont);
    };
    if (X0 >= X1 || Y1 <= 30)
        return restore();
    if (!vertical.empty()) {
        LOGFONT description{};
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
        description.lfEscapement = description.lfOrientation = 900;
        HGDIOBJ previous = ::SelectObject(dc, theGdiObjCache.GetFont(description));
        ::TextOut(dc, 10, (H + v) / 2, vertical.c_str(), int(vertical.size()));
        ::SelectObject(dc, previous);
    }
    if (!horizontal.empty()) {
        RECT r{0, H - b - 20, W, H - 20};
        ::DrawText(dc, horizontal.c_str(), int(horizontal.size()), &r, MakeDrawTextFormat(0, 2, 1));
    }
    const int P = Y1 - D - 30;
    if (Y1 - D - 31 < 0 || X1 - D - X0 < 1)
        return restore();
    BoxFace(dc, {{X0, D + 30}, {X0 + D, 30}, {X0 + D, Y1 - D}, {X0, Y1}}, m_clrGrayLight);
    {
        HGDIOBJ pen = ::SelectObject(dc, theGdiObjCache.GetPen(m_clrGrayLine, PS_SOLID, 1));
        HGDIOBJ brush = ::SelectObject(dc, theGdiObjCache.GetBrush(m_clrGrayNormal));
        ::Rectangle(dc, X0 + D, 29, X1 + 1, Y1 - D);
        ::SelectObject(dc, pen);
        ::SelectObject(dc, brush);
    }
    BoxFace(dc, {{X0, Y1}, {X0 + D, Y1 - D}, {X1, Y1 - D}, {X1 - D, Y1}}, m_clrGrayDark);
    HPEN solid = theGdiObjCache.GetPen(m_clrGrayLine, PS_SOLID, 1);
    HPEN dotted = theGdiObjCache.GetPen(m_clrGrayLine, PS_DOT, 1);
    for (int o = 0; o <= N; ++o) {
        const int y = o == N ? D + 29 : int(Y1 - 1 - double(o) * P / N);
        ::SelectObject(dc, o == 0 || o == N ? solid : dotted);
        Line(dc, X0, y, X0 + D, y - D);
        ::LineTo(dc, X1, y - D);
        const std::string& label = labels[size_t(o)];
        RECT left{a + 20, y - h / 2 - 1, a + c + 20, y + h / 2 + 1};
        ::DrawText(dc, label.c_str(), int(label.size()), &left, MakeDrawTextFormat(0, 3, 1));
        RECT right{X1 + 5, y - D - h / 2 - 1, X1 + 5 + c, y - D + h / 2 + 1};
        ::DrawText(dc, label.c_str(), int(label.size()), &right, MakeDrawTextFormat(0, 1, 1));
    }
    const double range = maximum - minimum;
    const bool zeroLine = minimum * maximum < 0;
    const int z = zeroLine ? int(Y1 - P * (0 - minimum) / range - 1) : 0;
    ::SelectObject(dc, solid);
    if (zeroLine) {
        Line(dc, X0, z, X0 + D, z - D);
        ::LineTo(dc, X1, z - D);
    }
    Line(dc, X0, D + 30, X0, Y1);
    Line(dc, X0, Y1 - 1, X1 - D, Y1 - 1);
    ::LineTo(dc, X1, Y1 - D - 1);
    const int n = int(m_bars.size());
    if (n > 0) {
        const int floor = X1 - D - X0;
        const int w = BarChartBarWidth(floor, n);
        for (int k = 0; k < n; ++k) {
            const BARITEM_3D& bar = m_bars[size_t(k)];
            const int x = BarChartBarLeft(X0, floor, n, k);
            const int middle = x + w / 2;
            ::SelectObject(dc, dotted);
            Line(dc, middle, Y1 - 1, middle + D, Y1 - D - 1);
            Line(dc, middle + D, Y1 - D, middle + D, 30);
            const RECT nameRect = measure(bar.strName, {0, 0, W, 0});
            const int nameWidth = nameRect.right - nameRect.left;
            RECT name{middle - nameWidth / 2, H - (b + h + 30), middle - nameWidth / 2 + nameWidth + 1,
                      H - (b + h + 30) + h};
            ::DrawText(dc, bar.strName.c_str(), int(bar.strName.size()), &name, MakeDrawTextFormat(0, 2, 1));
            if (!(bar.lfValue >= minimum && bar.lfValue <= maximum))
                continue; // outside the scale (or not a number): the name and guides only
            COLORREF light, normal, dark, line;
            if (bar.bCustomColor)
                light = bar.clrLight, normal = bar.clrNormal, dark = bar.clrDark, line = bar.clrLine;
            else if (bar.lfValue >= 0)
                light = m_clrGreenLight, normal = m_clrGreenNormal, dark = m_clrGreenDark, line = m_clrGreenLine;
            else
                light = m_clrRedLight, normal = m_clrRedNormal, dark = m_clrRedDark, line = m_clrRedLine;
            int t, e;
            if (zeroLine) {
                const int span = int(bar.lfValue * P / range);
                if (bar.lfValue >= 0)
                    e = z, t = z - span;
                else
                    t = z, e = z - span;
            } else if (minimum >= 0) {
                e = Y1 - 1;
                t = e - int((bar.lfValue - minimum) * P / range);
            } else {
                t = 30;
                e = 30 + int((maximum - bar.lfValue) * P / range);
            }
            BoxFace(dc, {{x, t}, {x + D, t - D}, {x + w + D, t - D}, {x + w, t}}, light);
            BoxFace(dc, {{x + w, t}, {x + w + D, t - D}, {x + w + D, e - D}, {x + w, e}}, dark);
            HGDIOBJ pen = ::SelectObject(dc, theGdiObjCache.GetPen(line, PS_SOLID, 1));
            HGDIOBJ brush = ::SelectObject(dc, theGdiObjCache.GetBrush(normal));
            ::Rectangle(dc, x, t, x + w + 1, e + 1);
            ::SelectObject(dc, brush);
            Line(dc, x, t, x + D, t - D);
            Line(dc, x + w, t, x + w + D, t - D);
            Line(dc, x + w, e, x + w + D, e - D);
            Line(dc, x + D, t - D, x + w + D, t - D);
            Line(dc, x + w + D, t - D, x + w + D, e - D + 1);
            ::SelectObject(dc, pen);
        }
    }
    restore();
}
