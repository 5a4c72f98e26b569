// CDiagramChart: a small drawn line chart that a diagram embeds and paints into its own device
// context: named, coloured point series over a shared value range, a grid, numeric axis labels,
// point markers, a legend of check boxes that show or hide each series, and an active point
// chosen by mouse. The owning diagram forwards its rectangle, painting and clicks.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/wingdi.h"

struct LineParam {
    double x = 0;
    int xValid = 1;
    double y = 0;
    int yValid = 1;

    LineParam() = default;
    LineParam(double px, double py)
        : x(px), xValid(std::isnan(px) ? 0 : 1), y(py), yValid(std::isnan(py) ? 0 : 1)
    {
    }
};

class CDiagramChartLine {
public:
    CDiagramChartLine(const char* name, unsigned long colour);
    ~CDiagramChartLine();
    CDiagramChartLine(const CDiagramChartLine&) = delete;
    CDiagramChartLine& operator=(const CDiagramChartLine&) = delete;

    int SetLineParam(const LineParam* points, int count);
    int SetLineParam(const std::vector<LineParam>& points);
    int AddLineParam(const LineParam* points, int count);
    // The point with gaps filled from its nearest valid neighbours; 0 for a bad index.
    int GetParam(LineParam& out, int index) const;
    static int GetLineParam(const std::vector<LineParam>& points, LineParam& out, int index);

    void SetShowCircle(int show) { m_showCircle = show; }
    int GetShowCircle() const { return m_showCircle; }
    void SetCheck(int check) { m_check = check; }
    int GetCheck() const { return m_check; }
    int Copy(const CDiagramChartLine* other);
    CDiagramChartLine* Clone() const;

    const std::string& Name() const { return m_name; }
    COLORREF Colour() const { return m_colour; }
    const std::vector<LineParam>& Points() const { return m_points; }

private:
    friend class CDiagramChart;
    void ReleasePen();
    void ReleaseBrush();

    std::string m_name;
    COLORREF m_colour;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
    std::vector<LineParam> m_points;
    int m_showCircle = 1;
    std::vector<RECT> m_pointRects;
    RECT m_legendRect{};
    int m_check = 1;
    int m_activePoint = -1;
};

class CDiagramChart {
public:
    enum HIT_FLAG { HIT_NONE = 0, HIT_LEGEND = 1, HIT_POINT = 2 };

    CDiagramChart();
    ~CDiagramChart();
    CDiagramChart(const CDiagramChart&) = delete;
    CDiagramChart& operator=(const CDiagramChart&) = delete;

    void SetRect(const RECT& rect);
    RECT GetRect() const { return m_rect; }
    void SetVisible(int visible) { m_visible = visible; }
    int AddChartLine(const CDiagramChartLine* line);
    int ReplaceChartLine(const CDiagramChartLine* line, int index);
    int UpdateChartLineParam(const std::vector<LineParam>& points, int index);
    int SetActivePoint(int line, int point);
    int GetActivePoint(int& line, int& point) const;
    int MouseDown(UINT flags, POINT point);
    void Draw(HDC dc);

    int GetSize() const { return static_cast<int>(m_lines.size()); }
    CDiagramChartLine* GetAt(int index) const;
    const LineParam& Maximum() const { return m_max; }
    const LineParam& Minimum() const { return m_min; }
    RECT PlotRect() const { return m_plot; }
    RECT LegendRect() const { return m_legend; }
    const std::vector<unsigned>& RowHeights() const { return m_rows; }
    const std::vector<unsigned>& ColumnWidths() const { return m_columns; }
    int ValueToPixel(const LineParam& value, POINT& pixel) const;
    int PixelToValue(const POINT& pixel, LineParam& value) const;

protected:
    void CalcMaxAndMinValue(LineParam& max, LineParam& min);
    static bool CalcMaxAndMinValue(const CDiagramChartLine& line, LineParam& max, LineParam& min);
    void CalcSize();
    void CalcUnitSize();
    void CalcCheckSize();
    HIT_FLAG HitTest(POINT point, int& line, int& index) const;
    void RemoveActivePoint();
    void DrawGrid(HDC dc);
    void DrawXAxis(HDC dc);
    void DrawYAxis(HDC dc);
    void DrawLine(HDC dc);
    void DrawMessage(HDC dc);
    static void DrawPoint(HDC dc, POINT point, int active, RECT& rect);

private:
    std::vector<std::unique_ptr<CDiagramChartLine>> m_lines;
    int m_activeLine = -1;
    LineParam m_max{-2147483648.0, -2147483648.0};
    LineParam m_min{2147483647.0, 2147483647.0};
    int m_visible = 0;
    RECT m_rect{};
    RECT m_margins{};
    RECT m_plot{}, m_xAxis{}, m_yAxis{}, m_legend{};
    std::vector<unsigned> m_rows;
    std::vector<unsigned> m_columns;
};
