// GRAPH_FRAME: the pane geometry and value scale one drawn object maps its anchors through,
// and IDrawingChart, what the drawing engine asks of the chart it draws on.
#pragma once

#include "platform/wingdi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drawing {

struct GRAPH_FRAME {
    int originX = 0, originY = 0;
    RECT area{};
    float barWidth = 0;
    int barCount = 0;
    int firstBar = 0, lastBar = 0;
    double valuePerPixel = 0;
    double maxValue = 0, minValue = 0;
    int titleHeight = 0;

    int XOfCell(int cell) const { return int(float(cell - firstBar + 1) * barWidth + float(originX)); }
    int YOfValue(double value) const;
    double ValueAtY(int y) const { return double(area.bottom + originY - y) * valuePerPixel + minValue; }
    POINT PointOf(double value, int cell) const { return POINT{XOfCell(cell), YOfValue(value)}; }
    // The first bar whose right pixel reaches x; the last bar when none does (-1 without bars).
    int CellAtX(int x) const;
    // 1 left, 2 right, OR-ed with 8 below or else 4 above the area; 0 inside.
    int OutCode(int x, int y) const;
    // Where the line through two window points meets one edge (1, 2, 4, 8); 0 when parallel.
    int EdgeIntersection(int x1, int y1, int x2, int y2, int edge, POINT& out) const;
    void SetValueRange(double maximum, double minimum);
    RECT PaneRect() const
    {
        return RECT{originX + area.left, originY + area.top, originX + area.right, originY + area.bottom};
    }
};

// The security an object belongs to.
struct CodeKey {
    int category = 0, exchange = 0;
    std::string code;
    friend bool operator==(const CodeKey&, const CodeKey&) = default;
};

// One pane of the chart as the drawing engine sees it (window pixels).
struct DrawingPane {
    std::string name;
    RECT rect{};
    RECT insets{}; // left, top, right, bottom margins of the drawing area
    float barWidth = 0;
    double maxValue = 0, minValue = 0;
    bool main = false;
    bool shown = true;
    bool drawingFree = false; // drawn objects are kept out of it
};

// Sets a frame's origin, area, title height, bar width and value range from a pane.
void FillFrameFromPane(GRAPH_FRAME& frame, const DrawingPane& pane);

class IDrawingChart {
public:
    virtual ~IDrawingChart() = default;
    virtual int BarCount() = 0;
    virtual int64_t BarTime(int index) = 0;        // 0 out of range
    virtual int BarIndexOfTime(int64_t time) = 0;  // exact match, -1 when absent
    virtual void VisibleRange(int& first, int& last) = 0;
    virtual std::vector<DrawingPane> Panes() = 0;
    virtual CodeKey Security() = 0;
    virtual int PriceScale() = 0;                  // chart value per displayed price unit
    // The price multiplier of any security, from its code properties; 0 when it is unknown.
    virtual int PriceScaleOf(const CodeKey&) { return 0; }
    // The pixels along the chart's bottom edge kept out of drawing (its bottom bar).
    virtual int BottomBarHeight() { return 0; }
    virtual int PeriodType() = 0;
    virtual bool ShowsKLines() = 0;
    virtual RECT ChartRect() = 0;
    virtual void Repaint(const RECT& rect) = 0;
    // The window the chart draws in (client coordinates are the chart's); the text editor
    // opens in it. Null when the chart has none.
    virtual HWND Window() { return nullptr; }
    // High, low and close of a bar in chart units; false out of range.
    virtual bool BarValues(int, double&, double&, double&) { return false; }
};

// The index of a bar time in time-ordered bars (binary search); -1 when absent.
int FindBarOfTime(const std::vector<int64_t>& times, int64_t time);

} // namespace drawing
