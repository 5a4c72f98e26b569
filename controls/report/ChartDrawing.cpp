// Drawing pieces shared by the report's charts.
#include "ChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace reportchart {

std::string AxisCaption(const std::string& name, const std::string& unit)
{
    std::string caption = name;
    if (!name.empty())
        caption += ' ';
    if (!unit.empty())
        caption += "( " + unit + " )";
    return caption;
}

std::vector<std::string> TickLabels(double minimum, double maximum, int sections, int precision)
{
    std::vector<std::string> labels;
    sections = std::clamp(sections, 1, MaxChartSections);
    const double step = (maximum - minimum) / sections;
    char format[16], text[512];
    std::snprintf(format, sizeof format, "%%.%df", std::clamp(precision, 0, 30));
    for (int i = 0; i <= sections; ++i) {
        std::snprintf(text, sizeof text, format, i == sections ? maximum : minimum + i * step);
        labels.emplace_back(text);
    }
    return labels;
}

SIZE MeasureText(HDC dc, const std::string& text, int limit)
{
    RECT rect{0, 0, limit, 0};
    ::DrawText(dc, text.c_str(), int(text.size()), &rect, MakeDrawTextFormat(0, 1, 1) | DT_CALCRECT);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int WidestLabel(HDC dc, const std::vector<std::string>& labels, int limit)
{
    if (labels.empty())
        return 0;
    size_t widest = 0;
    for (size_t i = 1; i < labels.size(); ++i)
        if (labels[i].size() > labels[widest].size())
            widest = i;
    return MeasureText(dc, labels[widest], limit).cx;
}

HFONT RotatedFont()
{
    LOGFONT description{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    description.lfEscapement = description.lfOrientation = 900;
    return theGdiObjCache.GetFont(description);
}

int Pixel(double value)
{
    if (!(value > -1.0e6))
        return -1000000;
    if (value > 1.0e6)
        return 1000000;
    return int(value);
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

void FilledPolygon(HDC dc, const std::vector<POINT>& points, COLORREF colour)
{
    if (points.size() < 3)
        return;
    HRGN region = ::CreatePolygonRgn(points.data(), int(points.size()), WINDING);
    if (!region)
        return;
    ::FillRgn(dc, region, theGdiObjCache.GetBrush(colour));
    ::DeleteObject(region);
}

void DrawValueGrid(HDC chart, HDC plot, const PlotMap& map, int sections, COLORREF lineColour,
                   const std::vector<std::string>& leftLabels, int leftWidth,
                   const std::vector<std::string>& rightLabels, int rightWidth, int h)
{
    sections = std::clamp(sections, 1, MaxChartSections);
    HGDIOBJ oldPen = ::SelectObject(plot, theGdiObjCache.GetPen(lineColour, PS_DOT, 1));
    for (int k = 0; k <= sections; ++k) {
        const int y = k < sections ? Pixel(map.bottom - double(k) / sections * map.height() - 1) : 29;
        Line(plot, map.left, y, map.right, y);
        if (size_t(k) < leftLabels.size()) {
            const std::string& label = leftLabels[size_t(k)];
            RECT rect{map.left - leftWidth - 5, y - h / 2 - 1, map.left - 5, y + h / 2 + 1};
            ::DrawText(chart, label.c_str(), int(label.size()), &rect, MakeDrawTextFormat(0, 3, 1));
        }
        if (size_t(k) < rightLabels.size()) {
            const std::string& label = rightLabels[size_t(k)];
            RECT rect{map.right + 5, y - h / 2 - 1, map.right + 5 + rightWidth, y + h / 2 + 1};
            ::DrawText(chart, label.c_str(), int(label.size()), &rect, MakeDrawTextFormat(0, 1, 1));
        }
    }
    ::SelectObject(plot, oldPen);
}

void DrawTimeGrid(HDC chart, HDC plot, const PlotMap& map, int sections, COLORREF lineColour,
                  const std::vector<std::string>& labels, const std::vector<CURVECOMMENT>& comments, int h,
                  int chartHeight, int titleBand)
{
    sections = std::clamp(sections, 1, MaxChartSections);
    const int band = chartHeight - (titleBand + h + 30);
    auto centred = [&](const std::string& label, int x) {
        const SIZE size = MeasureText(chart, label, 10000);
        RECT rect{x - size.cx / 2, band, x - size.cx / 2 + size.cx, band + size.cy};
        ::DrawText(chart, label.c_str(), int(label.size()), &rect, MakeDrawTextFormat(0, 2, 1));
    };
    HGDIOBJ oldPen = ::SelectObject(plot, theGdiObjCache.GetPen(lineColour, PS_DOT, 1));
    for (int k = 0; k <= sections; ++k) {
        const int x = k < sections ? Pixel(double(k) / sections * map.width() + map.left) : map.right;
        Line(plot, x, 29, x, map.bottom);
        if (comments.empty() && size_t(k) < labels.size())
            centred(labels[size_t(k)], x);
    }
    for (const auto& comment : comments)
        centred(comment.strComment, map.X(comment.lfXVal));
    ::SelectObject(plot, oldPen);
}

bool SaneScale(double maximum, double minimum)
{
    return maximum > minimum && std::isfinite(maximum) && std::isfinite(minimum) &&
           std::isfinite(maximum - minimum);
}

bool SaneSections(int sections)
{
    return sections > 0 && sections <= MaxChartSections;
}

} // namespace reportchart
