// The drawn line chart: layout, grid bands, legend, range, hits, and a golden frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/DiagramChart.h"
#include "platform/headless.h"

namespace {

// The caller owns the returned series and passes the bare pointer to AddChartLine.
std::unique_ptr<CDiagramChartLine> series(const char* name, COLORREF colour,
                                          std::vector<LineParam> points)
{
    auto line = std::make_unique<CDiagramChartLine>(name, colour);
    line->SetLineParam(points);
    return line;
}

// Installs the colour and font sections before each test body, so they are there before a chart is
// built.
class DiagramChartTest : public ::testing::Test {
protected:
    void SetUp() override { chartbase_test::InstallTestSections(); }
};

} // namespace

TEST_F(DiagramChartTest, GridBandsFillThePlotAndMarginsFollowTheSize)
{
    // The plot is 40 pixels lower than the chart. 300 gives six bands of 50; 301 gives the spare
    // pixel to the last band; 590 gives ten bands of 59, though eleven of 50 would fit.
    struct Case {
        int height;
        std::vector<unsigned> rows;
    } cases[] = {{300, {50, 50, 50, 50, 50, 50}},
                 {301, {50, 50, 50, 50, 50, 51}},
                 {590, std::vector<unsigned>(10, 59)}};
    for (const Case& c : cases) {
        CDiagramChart chart;
        chart.SetRect(RECT{0, 0, 400, c.height + 40});
        EXPECT_EQ(chart.RowHeights(), c.rows) << c.height;
    }
    // At a width of 200 the plot has no width left and gets no bands, while the legend still
    // starts at x = 80.
    CDiagramChart narrow;
    narrow.SetRect(RECT{0, 0, 200, 200});
    EXPECT_EQ(narrow.PlotRect().right - narrow.PlotRect().left, 0);
    EXPECT_TRUE(narrow.RowHeights().empty());
    EXPECT_EQ(narrow.LegendRect().left, 80);
}

TEST_F(DiagramChartTest, LegendShrinksToFitAndClicksToggleSeries)
{
    CDiagramChart chart;
    for (const char* name : {"a", "b", "c"}) {
        auto line = series(name, 0x0000FF, {LineParam(0, 1), LineParam(10, 5)});
        ASSERT_EQ(chart.AddChartLine(line.get()), 1);
    }
    chart.SetRect(RECT{0, 0, 400, 50});
    // 3 x 20 + 2 x 8 = 76 does not fit 50: no gap, 16 pixels each, centred (one spare above).
    // Entries 1..17, 17..33, 33..49: series b's is 17..33.
    chart.SetVisible(1);
    // 400 - 140 + 31 = 291 is the x position, and y = 25 falls in b's 17..33. Only b loses its
    // check; a keeps its own.
    EXPECT_EQ(chart.MouseDown(0, POINT{400 - 140 + 31, 25}), 1);
    EXPECT_EQ(chart.GetAt(1)->GetCheck(), 0);
    EXPECT_EQ(chart.GetAt(0)->GetCheck(), 1);

    // A series without points is refused with 0, and a click outside the chart is reported as not
    // handled.
    CDiagramChartLine empty("e", 0);
    EXPECT_EQ(chart.AddChartLine(&empty), 0);
    EXPECT_EQ(chart.MouseDown(0, POINT{900, 900}), 0);
}

TEST_F(DiagramChartTest, RangeFollowsShownSeriesAndGapsTakeTheirNeighbour)
{
    CDiagramChart chart;
    auto low = series("low", 0xFF0000, {LineParam(0, 1), LineParam(4, 2)});
    auto high = series("high", 0x00AA00, {LineParam(0, 10), LineParam(8, 20)});
    chart.AddChartLine(low.get());
    chart.AddChartLine(high.get());
    // The range is already right before SetRect, so it doesn't depend on the layout: 20 comes from
    // high, 1 from low.
    EXPECT_DOUBLE_EQ(chart.Maximum().y, 20);
    EXPECT_DOUBLE_EQ(chart.Minimum().y, 1);
    chart.SetRect(RECT{0, 0, 400, 260});
    // The range is read after new points have replaced those of series 0. With high hidden the top
    // is low's new 3; had high still counted, it would be 20.
    chart.GetAt(1)->SetCheck(0);
    chart.UpdateChartLineParam({LineParam(0, 1), LineParam(4, 3)}, 0);
    EXPECT_DOUBLE_EQ(chart.Maximum().y, 3) << "a hidden series no longer counts";

    // The NaN x takes the 2 of the point before it, and xValid = 0 marks it as filled in. The
    // series has three points, so index 3 is past the end and gives 0.
    auto gap = series("gap", 0, {LineParam(2, 1), LineParam(NAN, 2), LineParam(5, 3)});
    LineParam filled;
    ASSERT_EQ(gap->GetParam(filled, 1), 1);
    EXPECT_DOUBLE_EQ(filled.x, 2);
    EXPECT_EQ(filled.xValid, 0);
    EXPECT_EQ(gap->GetParam(filled, 3), 0);

    // Both points have x = 3, so the x range has no width to divide by. The expected position is
    // the left edge of the plot.
    CDiagramChart flat;
    auto same = series("same", 0, {LineParam(3, 1), LineParam(3, 2)});
    flat.AddChartLine(same.get());
    flat.SetRect(RECT{0, 0, 400, 260});
    POINT pixel{};
    ASSERT_EQ(flat.ValueToPixel(LineParam(3, 1.5), pixel), 1);
    EXPECT_EQ(pixel.x, flat.PlotRect().left);
}

TEST_F(DiagramChartTest, PaintsGridAxesSeriesLegendAndTheActivePoint)
{
    CDiagramChart chart;
    auto price = series("价格", 0x2020E0,
                                     {LineParam(0, 10), LineParam(1, 12), LineParam(2, 11),
                                      LineParam(3, 15), LineParam(4, 14)});
    auto volume = series("均线", 0x20A020,
                                      {LineParam(0, 11), LineParam(1, 11.5), LineParam(2, 12),
                                       LineParam(3, 12.5), LineParam(4, 13)});
    chart.AddChartLine(price.get());
    chart.AddChartLine(volume.get());
    chart.SetRect(RECT{0, 0, 480, 260});
    chart.SetVisible(1);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, not the memory DC: a new memory DC holds a monochrome bitmap, and
    // one compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 480, 260);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Refills the background on each call, so the second frame isn't drawn over the first.
    auto paint = [&] {
        RECT all{0, 0, 480, 260};
        HBRUSH background = CreateSolidBrush(0x101010);
        FillRect(dc, &all, background);
        DeleteObject(background);
        chart.Draw(dc);
    };
    paint();
    // The third price point is now hit-testable; clicking it makes it active.
    POINT third{};
    ASSERT_EQ(chart.ValueToPixel(LineParam(2, 11), third), 1);
    EXPECT_EQ(chart.MouseDown(0, third), 1);
    int line = -1, point = -1;
    ASSERT_EQ(chart.GetActivePoint(line, point), 1);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(point, 2);
    paint();

    const std::string actual =
        (std::filesystem::temp_directory_path() / "chartbase_line_chart.png").string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    // The old bitmap is selected back first, because a bitmap can't be deleted while a DC holds
    // it. The screen DC came from GetDC and is released, not deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    const std::string golden = testpaths::testData("/golden/line_chart.png");
    // With the variable set, the new picture replaces the golden before the comparison, so such a
    // run updates the reference rather than testing against it.
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    // Files are compared byte by byte, so a change in how the PNG is encoded fails the test even
    // when the pixels are equal.
    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    // A file that can't be opened reads as an empty string, which the assertion reports as a
    // missing golden instead of a difference.
    const std::string expected = read(golden);
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    // EXPECT_TRUE on == keeps a failure from printing the contents of two PNG files.
    EXPECT_TRUE(read(actual) == expected) << "painted " << actual << " differs from " << golden;

    // A click into the empty plot clears the active point.
    POINT empty{chart.PlotRect().left + 5, chart.PlotRect().top + 5};
    chart.MouseDown(0, empty);
    EXPECT_EQ(chart.GetActivePoint(line, point), 0);
}
