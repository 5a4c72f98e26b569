// Drawing pieces shared by the report's charts: axis captions, tick labels, text measuring,
// the value-to-pixel map of a plot and the point order.
#pragma once

#include "controls/report/CurveChart.h"
#include "controls/report/ReportTypes.h"

#include <string>
#include <vector>

namespace reportchart {

// Name, a blank when there is a name, then "( unit )" when there is a unit.
std::string AxisCaption(const std::string& name, const std::string& unit);
// min + i x step for i = 0 .. sections - 1, then max, with the given decimals.
std::vector<std::string> TickLabels(double minimum, double maximum, int sections, int precision);
// Single-line measured width and height of the text (DT_CALCRECT in (0, 0, limit, 0)).
SIZE MeasureText(HDC dc, const std::string& text, int limit = 100);
// Width of the label with the most characters (the first of equal count).
int WidestLabel(HDC dc, const std::vector<std::string>& labels, int limit);
// The upward-reading variant of the stock GUI font, from the shared cache.
HFONT RotatedFont();

// A pixel position from a value computed in floating point: truncated toward zero, with
// values no scale can reach (or not a number) held far outside the picture.
int Pixel(double value);

struct PlotMap {
    int left, right, bottom; // the plot spans x left .. right, y 29 .. bottom - 1
    double hMin, hMax, vMin, vMax;
    int width() const { return right - left; }
    int height() const { return bottom - 30; }
    int X(double x) const { return Pixel((x - hMin) * width() / (hMax - hMin) + left); }
    int Y(double y) const { return Pixel((bottom - 1) - (y - vMin) * height() / (vMax - vMin)); }
};

void Line(HDC dc, int x0, int y0, int x1, int y1);
void FilledPolygon(HDC dc, const std::vector<POINT>& points, COLORREF colour);

// Dotted horizontal grid lines on `plot`, one per vertical section boundary, with their
// labels on `chart`: right-aligned left of the plot, and left-aligned right of it when given.
void DrawValueGrid(HDC chart, HDC plot, const PlotMap& map, int sections, COLORREF lineColour,
                   const std::vector<std::string>& leftLabels, int leftWidth,
                   const std::vector<std::string>& rightLabels, int rightWidth, int lineHeight);
// Dotted vertical grid lines with the horizontal labels centred under them, or the comments
// centred on their x in the same band when there are any.
void DrawTimeGrid(HDC chart, HDC plot, const PlotMap& map, int sections, COLORREF lineColour,
                  const std::vector<std::string>& labels, const std::vector<CURVECOMMENT>& comments,
                  int lineHeight, int chartHeight, int titleBand);

// Whether a scale can be drawn: finite ends in order, a section count the picture can hold.
bool SaneScale(double maximum, double minimum);
bool SaneSections(int sections);
constexpr int MaxChartSections = 1000;
constexpr int MaxImportedChartSize = 10000;

} // namespace reportchart
