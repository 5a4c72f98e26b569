// The graphics kit under the market-analysis diagrams: a series' values, the axis' labels and
// the x index under a point, value i drawn at label i, columns in their own colours, nothing
// drawn outside the plot, and pictures of the axis, the line styles and the columns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "../../platform/draw/tests/GoldenImage.h"
#include "plotware/Plotware.h"

using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

// The options the diagrams fill in.
plotware::AxisOptions DiagramOptions()
{
    plotware::AxisOptions options;
    options.marginLeft = options.marginTop = options.marginRight = options.marginBottom = 20.0;
    options.showGrid = options.showFrame = true;
    options.frameWidth = 2, options.gridStep = 20, options.labelGap = 20;
    options.frameColor = options.secondColor = 0xC8C8C8;
    options.fontFace = "Arial";
    options.fontSize = 15;
    options.textColor = 0xC8C8C8;
    return options;
}

// Labels of the given count; only the first, the middle and the last write their text.
std::vector<plotware::AxisLabel> Labels(int count)
{
    std::vector<plotware::AxisLabel> labels;
    for (int i = 0; i < count; ++i) {
        plotware::AxisLabel label;
        label.flag = i == 0 || i == count / 2 || i == count - 1 ? 0 : 1;
        label.value = i;
        label.text = "L" + std::to_string(i);
        labels.push_back(label);
    }
    return labels;
}

std::shared_ptr<plotware::CAxis> MakeAxis(RECT area, int labels, double top, int valueLabels = 4)
{
    auto axis = std::make_shared<plotware::CAxis>(DiagramOptions());
    axis->SetRect(area);
    axis->SetXAsixByLabels(Labels(labels), {});
    axis->SetYAsixByLimitValue(0, top, valueLabels, {});
    axis->Readapt();
    return axis;
}

COLORREF PixelAt(HBITMAP picture, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// Paints the series alone (no axis) on white, through a device context object as the
// diagrams do.
HBITMAP PaintSeries(int width, int height, plotware::Series& series)
{
    return paintCase(width, height, [&](HDC dc) {
        CDC cdc;
        cdc.Attach(dc);
        series.Draw(&cdc);
        cdc.Detach();
    });
}

TEST(PlotwareSeriesTest, ValuesPushedUpdatedAndReadBack)
{
    plotware::CLineSeries line;
    EXPECT_EQ(line.GetValuesCount(), 0);
    EXPECT_EQ(line.GetValue(-1), 0) << "an empty series reads 0";
    EXPECT_EQ(line.GetMinAndMaxValue(), (std::pair<double, double>{0, 0}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    line.SetValues({3, nan, -2, std::numeric_limits<double>::infinity(), 7});
    ASSERT_EQ(line.GetValuesCount(), 5);
    EXPECT_EQ(line.GetValue(1), 0) << "what is no number is kept as 0";
    EXPECT_EQ(line.GetValue(3), 0);
    EXPECT_EQ(line.GetMinAndMaxValue(), (std::pair<double, double>{-2, 7}));
    line.PushValue(11);
    EXPECT_EQ(line.GetValue(-1), 11);
    const struct {
        int index;
        double value;
        std::vector<double> after;
    } updates[] = {
        {-1, 12, {3, 0, -2, 0, 7, 12}}, // -1 is the last
        {0, 4, {3, 0, -2, 0, 7, 12}},   // (applied below, then read)
        {6, 99, {3, 0, -2, 0, 7, 12}},  // past the end: nothing
        {-2, 99, {3, 0, -2, 0, 7, 12}}, // before the start: nothing
    };
    for (const auto& update : updates) {
        line.UpdateValue(update.value, update.index);
        if (update.index == 0) {
            EXPECT_EQ(line.GetValue(0), 4);
            line.UpdateValue(3, 0);
        }
        for (size_t i = 0; i < update.after.size(); ++i)
            EXPECT_EQ(line.GetValue(int(i)), update.after[i]) << update.index << " at " << i;
        EXPECT_EQ(line.GetValuesCount(), 6) << update.index;
    }
    EXPECT_EQ(line.GetValue(6), 0) << "an index outside reads 0";
    line.SetName("涨停");
    line.SetColor(0x0000FF);
    EXPECT_EQ(line.GetName(), "涨停");
    EXPECT_EQ(line.GetColor(), COLORREF(0x0000FF));
}

TEST(PlotwareAxisTest, LabelsPlotAndTheIndexUnderAPoint)
{
    const RECT area{10, 40, 610, 340};
    auto axis = MakeAxis(area, 241, 40);
    EXPECT_EQ(axis->GetOptions().fontFace, "Arial") << "the diagrams read their font back";
    EXPECT_EQ(axis->GetOptions().fontSize, 15);
    EXPECT_EQ(axis->GetOptions().secondColor, COLORREF(0xC8C8C8));
    const RECT plot = axis->GetSeriesRect();
    EXPECT_GE(plot.left, area.left);
    EXPECT_GE(plot.top, area.top);
    EXPECT_LE(plot.right, area.right);
    EXPECT_LE(plot.bottom, area.bottom);
    EXPECT_GT(plot.right - plot.left, 400);
    EXPECT_GT(plot.left, area.left) << "room for the value labels at the left";
    EXPECT_LT(plot.bottom, area.bottom) << "room for the label row below";

    ASSERT_EQ(axis->GetXLabelCount(), 241);
    EXPECT_EQ(axis->GetXAxisLabel(120).text, "L120");
    EXPECT_EQ(axis->GetXAxisLabel(1).flag, 1);
    EXPECT_NEAR(axis->GetXLabelWidth() * 241, plot.right - plot.left, 1e-6);
    // the label under a point in the middle of each step, and the ends clamped
    const double step = axis->GetXLabelWidth();
    for (int i = 0; i < 241; ++i)
        ASSERT_EQ(axis->GetIndexFromXAxisValue(int(step * i + step / 2)), i) << i;
    EXPECT_EQ(axis->GetIndexFromXAxisValue(-30), 0);
    EXPECT_EQ(axis->GetIndexFromXAxisValue(plot.right - plot.left + 50), 240);

    // the value labels run from the minimum to the maximum; the last is the top
    ASSERT_EQ(axis->GetYLabelCount(), 4);
    EXPECT_EQ(axis->GetYAxisLabel(0).value, 0);
    EXPECT_EQ(axis->GetYAxisLabel(3).value, 40);
    EXPECT_GT(axis->GetYAxisLabel(1).value, 0);
    EXPECT_LT(axis->GetYAxisLabel(2).value, 40);
    EXPECT_NEAR(axis->ValueToY(0), plot.bottom, 1);
    EXPECT_NEAR(axis->ValueToY(40), plot.top, 1);
    EXPECT_LT(axis->ValueToY(30), axis->ValueToY(10)) << "larger values stand higher";
    // the limits changed and re-adapted: the new top
    axis->SetYAsixByLimitValue(0, 50, 4, [](double v) { return std::to_string(int(v)) + "家"; });
    axis->Readapt();
    EXPECT_EQ(axis->GetYAxisLabel(axis->GetYLabelCount() - 1).value, 50);
    EXPECT_EQ(axis->GetYAxisLabel(1).text, std::to_string(int(axis->GetYAxisLabel(1).value)) + "家");
}

TEST(PlotwareSeriesTest, ValueIDrawnAtLabelIAndNothingOutsideThePlot)
{
    const RECT area{0, 0, 400, 200};
    auto axis = MakeAxis(area, 21, 100);
    const RECT plot = axis->GetSeriesRect();
    plotware::CLineSeries line;
    line.SetAxis(axis);
    line.SetColor(0x0000FF);
    std::vector<double> values;
    for (int i = 0; i < 21; ++i)
        values.push_back(i % 2 == 0 ? 20 : 80);
    values.push_back(500); // more values than labels: not drawn
    line.SetValues(values);
    HBITMAP picture = PaintSeries(400, 200, line);
    // (the last point ends the line without its own pixel, as every line of the device context)
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(PixelAt(picture, int(axis->IndexToX(i)), int(axis->ValueToY(values[size_t(i)]))),
                  COLORREF(0x0000FF))
            << "value " << i << " at label " << i;
    // the picture outside the plot stays white
    int outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if ((x < plot.left || x > plot.right || y < plot.top || y > plot.bottom) &&
                PixelAt(picture, x, y) != COLORREF(0xFFFFFF))
                ++outside;
    EXPECT_EQ(outside, 0);
    DeleteObject(picture);

    // a value above the top is held at the plot's edge
    plotware::CLineSeries high;
    high.SetAxis(axis);
    high.SetColor(0x00FF00);
    high.SetValues(std::vector<double>(21, 1000));
    picture = PaintSeries(400, 200, high);
    EXPECT_EQ(PixelAt(picture, (plot.left + plot.right) / 2, plot.top), COLORREF(0x00FF00));
    for (int y = 0; y < plot.top; ++y)
        EXPECT_EQ(PixelAt(picture, (plot.left + plot.right) / 2, y), COLORREF(0xFFFFFF)) << y;
    DeleteObject(picture);
}

TEST(PlotwareSeriesTest, ColumnsTakeTheColourOfTheirIndexAndStandInTheirStep)
{
    const RECT area{0, 0, 500, 260};
    auto axis = MakeAxis(area, 10, 100);
    const RECT plot = axis->GetSeriesRect();
    plotware::CColumnSeries columns;
    columns.SetAxis(axis);
    plotware::ColumnOptions options;
    options.offset = 0.1, options.width = 0.8, options.showValue = false;
    const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    options.color = [&](int i) { return colours[i % 3]; };
    columns.SetOptions(options);
    columns.SetValues({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    EXPECT_NEAR(columns.GetColumnWidth(), axis->GetXLabelWidth() * 0.8, 1e-9);
    EXPECT_NEAR(columns.GetOffset(), axis->GetXLabelWidth() * 0.1, 1e-9);
    HBITMAP picture = PaintSeries(500, 260, columns);
    for (int i = 0; i < 10; ++i) {
        const int middle = int(axis->IndexToX(i) + columns.GetOffset() + columns.GetColumnWidth() / 2);
        const int gap = int(axis->IndexToX(i) + columns.GetOffset() / 2);
        const int below = plot.bottom - 2;
        EXPECT_EQ(PixelAt(picture, middle, below), colours[i % 3]) << "column " << i;
        EXPECT_EQ(PixelAt(picture, gap, below), COLORREF(0xFFFFFF)) << "the gap before column " << i;
        // the column ends at its value
        const int top = int(axis->ValueToY(10.0 * (i + 1)));
        EXPECT_EQ(PixelAt(picture, middle, top + 1), colours[i % 3]) << i;
        if (top - 2 > plot.top) {
            EXPECT_EQ(PixelAt(picture, middle, top - 2), COLORREF(0xFFFFFF)) << i;
        }
    }
    DeleteObject(picture);
}

// A value written inside its column (no room above it) stays readable on the column.
TEST(PlotwareSeriesTest, AValueInsideItsColumnIsNotInTheColumnsColour)
{
    const RECT area{0, 0, 300, 200};
    auto axis = MakeAxis(area, 3, 100);
    for (COLORREF colour : {COLORREF(0x0000FF), COLORREF(0xC8C8C8), COLORREF(0x00FF00)}) {
        plotware::CColumnSeries columns;
        columns.SetAxis(axis);
        plotware::ColumnOptions options;
        options.valueText = [](double v) { return std::to_string(int(v)); };
        options.color = [&](int) { return colour; };
        columns.SetOptions(options);
        columns.SetValues({100, 100, 100});
        HBITMAP picture = PaintSeries(300, 200, columns);
        const int left = int(axis->IndexToX(1) + columns.GetOffset()) + 1;
        const int right = int(axis->IndexToX(1) + columns.GetOffset() + columns.GetColumnWidth()) - 1;
        const int top = int(axis->ValueToY(100));
        int written = 0;
        for (int y = top + 1; y < top + 18; ++y)
            for (int x = left; x < right; ++x)
                written += PixelAt(picture, x, y) != colour;
        EXPECT_GT(written, 10) << "the value on a column of " << colour;
        DeleteObject(picture);
    }
}

// The axis with its frame, grid and the three written labels, and a line of each style.
TEST(PlotwarePictureTest, AxisAndLineStyles)
{
    const RECT area{0, 0, 600, 300};
    auto axis = MakeAxis(area, 241, 60);
    struct Style {
        COLORREF colour;
        int width, style;
        double base;
    };
    const Style styles[] = {{0x0000FF, 1, 1, 45}, {0x00FF00, 1, 2, 30}, {0xC8C8C8, 1, 0, 15}, {0x00FFFF, 2, 1, 5}};
    std::vector<std::unique_ptr<plotware::CLineSeries>> lines;
    for (const Style& s : styles) {
        auto line = std::make_unique<plotware::CLineSeries>();
        line->SetAxis(axis);
        line->SetColor(s.colour);
        line->GetOptions().width = s.width;
        line->GetOptions().style = s.style;
        for (int i = 0; i < 200; ++i)
            line->PushValue(s.base + 8 * std::sin(i / 15.0));
        lines.push_back(std::move(line));
    }
    HBITMAP picture = paintCase(600, 300, [&](HDC dc) {
        RECT all = area;
        HBRUSH black = CreateSolidBrush(0x121212);
        FillRect(dc, &all, black);
        DeleteObject(black);
        CDC cdc;
        cdc.Attach(dc);
        SetBkMode(dc, TRANSPARENT);
        axis->Draw(&cdc);
        for (auto& line : lines)
            line->Draw(&cdc);
        cdc.Detach();
    });
    EXPECT_TRUE(matchesGolden(picture, "plotware_axis_lines"));
    DeleteObject(picture);
}

// Columns in the colours of their indexes with their values written above them (inside the
// column where there is no room above).
TEST(PlotwarePictureTest, ColumnsWithTheirValues)
{
    const RECT area{0, 0, 500, 260};
    auto axis = MakeAxis(area, 11, 500, 6);
    plotware::CColumnSeries columns;
    columns.SetAxis(axis);
    plotware::ColumnOptions options;
    options.valueText = [](double v) { return std::to_string(int(v)); };
    options.color = [](int i) { return i < 5 ? COLORREF(0x00FF00) : i == 5 ? COLORREF(0xC8C8C8) : COLORREF(0x0000FF); };
    columns.SetOptions(options);
    columns.SetValues({12, 40, 95, 210, 330, 480, 500, 260, 120, 60, 8});
    HBITMAP picture = paintCase(500, 260, [&](HDC dc) {
        RECT all = area;
        HBRUSH black = CreateSolidBrush(0x121212);
        FillRect(dc, &all, black);
        DeleteObject(black);
        CDC cdc;
        cdc.Attach(dc);
        SetBkMode(dc, TRANSPARENT);
        axis->Draw(&cdc);
        columns.Draw(&cdc);
        cdc.Detach();
    });
    EXPECT_TRUE(matchesGolden(picture, "plotware_columns"));
    DeleteObject(picture);
}

} // namespace
