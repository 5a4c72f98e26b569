// Plotware: an axis with a label row under a plotting rectangle and a value scale at its left,
// and the line and column series drawn on it. Value i of a series sits at x label i; nothing a
// series draws leaves the plotting rectangle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afxwin.h"

namespace plotware {

using TextFunction = std::function<std::string(double)>;

struct AxisOptions {
    double marginLeft = 20, marginTop = 20, marginRight = 20, marginBottom = 20; // around the plot
    bool showGrid = true, showFrame = true;
    int frameWidth = 2, gridStep = 20, labelGap = 20;
    COLORREF frameColor = 0xC8C8C8, secondColor = 0xC8C8C8; // frame; grid and cursor line
    std::string fontFace = "Arial";
    int fontSize = 15;
    COLORREF textColor = 0xC8C8C8;
};

struct AxisLabel {
    int flag = 0; // 0: the text is written, 1: the label only holds a place
    TextFunction format;
    double value = 0;
    std::string text;
};

struct ColumnOptions {
    double offset = 0.1, width = 0.8; // parts of a label step
    bool showValue = true;
    TextFunction valueText;
    std::function<COLORREF(int)> color;
};

struct LineOptions {
    int width = 1;
    int style = 1; // 0 dotted, 2 dashed, any other solid
};

class CAxis {
public:
    explicit CAxis(AxisOptions options = {});

    const AxisOptions& GetOptions() const { return m_options; }
    void SetRect(const RECT& area);
    RECT GetRect() const { return m_area; }
    void Draw(CDC* dc);
    RECT GetSeriesRect() const { return m_series; }

    void SetXAsixByLabels(std::vector<AxisLabel> labels, TextFunction text);
    // Value labels spread evenly from the minimum to the maximum (count at least 2).
    void SetYAsixByLimitValue(double minimum, double maximum, int count, TextFunction text);
    // Lays the plot out again after labels, limits or the rectangle changed.
    void Readapt();

    int GetXLabelCount() const { return int(m_xLabels.size()); }
    double GetXLabelWidth() const;
    const AxisLabel& GetXAxisLabel(int i) const;
    int GetYLabelCount() const { return int(m_yLabels.size()); }
    const AxisLabel& GetYAxisLabel(int i) const;
    // The x label under x, measured from the plotting rectangle's left edge (clamped).
    int GetIndexFromXAxisValue(int x) const;

    // Pixel of a value (clamped into the plot) and of the start of label i.
    double ValueToY(double value) const;
    double IndexToX(int index) const;
    // Width of the widest value label in the axis font, as the layout measured it.
    int LabelWidth() const { return m_labelWidth; }

private:
    HFONT Font();

    AxisOptions m_options;
    RECT m_area{}, m_series{};
    std::vector<AxisLabel> m_xLabels, m_yLabels;
    TextFunction m_xText, m_yText;
    double m_minimum = 0, m_maximum = 100;
    int m_labelWidth = 0;
    HFONT m_font = nullptr;
    std::shared_ptr<void> m_fontOwner;
};

class Series {
public:
    virtual ~Series() = default;
    void SetAxis(std::shared_ptr<CAxis> axis) { m_axis = std::move(axis); }
    void SetColor(COLORREF colour) { m_colour = colour; }
    COLORREF GetColor() const { return m_colour; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetName() const { return m_name; }
    // Values that are not numbers are kept as 0.
    void SetValues(std::vector<double> values);
    void PushValue(double value);
    // Index -1 is the last value; an index outside changes nothing.
    void UpdateValue(double value, int index);
    double GetValue(int index) const;
    int GetValuesCount() const { return int(m_values.size()); }
    std::pair<double, double> GetMinAndMaxValue() const;
    virtual void Draw(CDC* dc) = 0;

protected:
    std::shared_ptr<CAxis> m_axis;
    COLORREF m_colour = 0;
    std::string m_name;
    std::vector<double> m_values;
};

class CLineSeries : public Series {
public:
    void Draw(CDC* dc) override;
    LineOptions& GetOptions() { return m_options; }

private:
    LineOptions m_options;
};

class CColumnSeries : public Series {
public:
    void SetOptions(ColumnOptions options) { m_options = std::move(options); }
    const ColumnOptions& GetOptionsRef() const { return m_options; }
    void Draw(CDC* dc) override;
    double GetColumnWidth() const;
    double GetOffset() const;

private:
    ColumnOptions m_options;
};

} // namespace plotware
