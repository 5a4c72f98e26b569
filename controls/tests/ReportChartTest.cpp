// The report's chart blocks: the cached picture, setters that refuse what cannot be drawn,
// scale labels, bar widths, point order, default curve colours, two-colour mode, and the
// pictures of each chart kind.
#include <gtest/gtest.h>

#include "LiveObjects.h"

#include "GoldenImage.h"
#include "controls/report/BarChart3D.h"
#include "controls/report/CurveChart.h"
#include "platform/headless.h"

#include <string>
#include <vector>

namespace {

struct ChartObjectsCheck {
    ChartObjectsCheck() { theGdiObjCache.Flush(); }
    ~ChartObjectsCheck() { theGdiObjCache.Flush(); }
    LiveObjectsCheck check{};
};

// Lays the chart out (which renders its cached picture) and draws it as the report would.
HBITMAP RenderChart(CSubChart& chart, int twoColour = 0)
{
    REPORT_GLOBALINFO info;
    InitReportGlobalInfo(info);
    info.b2ColorMode = twoColour;
    info.clr2ColorModeFront = RGB(0, 0, 96);
    const std::vector<GRID_COLUMN> columns;
    const int width = chart.m_nChartWidth;
    return quorvin_test::paintCase(width, chart.m_nChartHeight + 60, [&](HDC dc) {
        chart.CalcFormSize(dc, info, columns, {width, 400}, {0, 0}, 0, nullptr);
        chart.Draw(dc, info, columns, nullptr, 0);
    });
}

bool MatchesGolden(CSubChart& chart, const char* name, int twoColour = 0)
{
    HBITMAP picture = RenderChart(chart, twoColour);
    const bool same = quorvin_test::matchesGolden(picture, name);
    ::DeleteObject(picture);
    return same;
}

} // namespace

TEST(ReportCharts, SettersRefuseWhatCannotBeDrawn)
{
    CBarChart3D bars;
    bars.SetChartSize(0, 200);
    bars.SetChartSize(300, -1);
    bars.SetGridSection(0);
    bars.SetPrecision(-1);
    bars.SetViewDeep(-1);
    bars.SetMaxMinValue(1, 1);
    bars.SetMaxMinValue(1, 5);
    EXPECT_EQ(bars.m_nChartWidth, 550);
    EXPECT_EQ(bars.m_nChartHeight, 300);
    EXPECT_EQ(bars.ScaleLabels(), (std::vector<std::string>{"0.00", "25.00", "50.00", "75.00", "100.00"}));

    CCurveChart curve;
    curve.SetMaxMinValue(5, 5, 10, 0);
    curve.SetGridSection(0, 5);
    curve.SetPrecision(-1, 2);
    EXPECT_EQ(curve.m_lfHMaxValue, 100.0);
    EXPECT_EQ(curve.m_nHGridSection, 4);
    EXPECT_EQ(curve.m_nHPrecision, 2);

    CComplexCurveChart complex;
    complex.SetVerticalAxisMinMaxValue(3, 3);
    complex.SetHorizontalAxisMinMaxValue(0, 10);
    complex.SetExVerticalAxisMinMaxValue(-1, 1);
    complex.SetGridSection(0, 4);
    complex.SetPrecision(1, -2, 1);
    EXPECT_EQ(complex.m_lfVMaxValue, 100.0);
    EXPECT_EQ(complex.m_lfHMaxValue, 100.0);
    EXPECT_EQ(complex.m_lfVMinValueEx, -1000.0);
    EXPECT_EQ(complex.m_nHGridSection, 5);
    EXPECT_EQ(complex.m_nVPrecision, 2);
}

TEST(ReportCharts, BarWidthsAndCurveOrderAndDefaultColours)
{
    struct WidthCase {
        int floor, bars, width, secondLeft;
    } bars[] = {{320, 10, 20, 41}, {310, 1, 155, 0}, {100, 3, 20, 40}};
    for (const auto& c : bars) {
        EXPECT_EQ(BarChartBarWidth(c.floor, c.bars), c.width) << c.floor << "/" << c.bars;
        if (c.bars > 1) {
            EXPECT_EQ(BarChartBarLeft(0, c.floor, c.bars, 1), c.secondLeft);
        }
    }
    EXPECT_EQ(ComplexCurveBarWidth(320, 10), 18) << "2 x 320 / 32 - 2";
    EXPECT_EQ(ComplexCurveBarWidth(10, 50), 1) << "never below one pixel";

    ChartObjectsCheck objects;
    CCurveChart curve;
    curve.InsertPoint(3, 1);
    curve.InsertPoint(1, 2);
    curve.InsertPoint(2, 3);
    ::DeleteObject(RenderChart(curve));
    std::vector<double> xs;
    for (const auto& point : curve.Points())
        xs.push_back(point.lfXVal);
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3})) << "points stay in x order after drawing";

    CComplexCurveChart complex;
    for (int i = 0; i < 7; ++i)
        complex.AddCurve(SINGLE_CURVE{0, "c" + std::to_string(i), {}}, 0, 0, 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(complex.GetCurve(i, 0)->m_clrCurve, ComplexCurveDefaultColours[i % 6]);
    complex.AddCurve(SINGLE_CURVE{1, "own", {{1, 2}}}, 1, 1, RGB(1, 2, 3));
    EXPECT_EQ(complex.GetCurve(0, 1)->m_clrCurve, RGB(1, 2, 3));
    EXPECT_EQ(complex.RemoveCurve(9, 0), 0);
    SINGLE_CURVE copy;
    EXPECT_EQ(complex.GetCurveCopy(copy, 0, 1), 1);
    EXPECT_EQ(copy.m_strName, "own");
    EXPECT_EQ(copy.points.size(), 1u);
    EXPECT_EQ(complex.ClearCurves(), 8);
}

TEST(ReportCharts, TwoColourModeEnteredTwiceRestoresTheFirstColours)
{
    CBarChart3D chart;
    const COLORREF green = chart.m_clrGreenNormal;
    chart.Enter2ColorMode(RGB(0, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(chart.m_clrGreenNormal, MixColor(RGB(0, 0, 0), 2, RGB(255, 255, 255), 8));
    chart.Enter2ColorMode(RGB(9, 9, 9), RGB(200, 200, 200));
    chart.Leave2ColorMode();
    EXPECT_EQ(chart.m_clrGreenNormal, green);
    EXPECT_EQ(chart.m_clrDefText, 0u);
}

TEST(ReportCharts, CopiesStartWithoutAPictureAndRenderOnlyWhenDirty)
{
    ChartObjectsCheck objects;
    CBarChart3D chart;
    chart.PushBar("甲", 10);
    ::DeleteObject(RenderChart(chart));
    ASSERT_NE(chart.CachedPicture(), nullptr);
    CBarChart3D copy(chart);
    EXPECT_EQ(copy.CachedPicture(), nullptr);
    std::unique_ptr<CSubForm> clone(chart.Clone());
    EXPECT_EQ(static_cast<CBarChart3D&>(*clone).CachedPicture(), nullptr);
    EXPECT_EQ(static_cast<CBarChart3D&>(*clone).GetBarCount(), 1);
}

TEST(ReportCharts, BarChartPicturesNegativeBarsAndOutOfRangeOnes)
{
    ChartObjectsCheck objects;
    CBarChart3D chart;
    chart.SetTitle("板块涨跌");
    chart.SetChartSize(420, 240);
    chart.SetMaxMinValue(50, -50);
    chart.SetAxisName("板块", "涨幅");
    chart.SetAxisUnit("", "%");
    chart.PushBar("银行", 20);
    chart.PushBar("保险", -20);
    chart.PushBar("券商", 120); // above the scale: name and guides only
    BARITEM_3D own;
    own.strName = "地产";
    own.lfValue = 35;
    own.bCustomColor = 1;
    own.clrLight = RGB(180, 200, 255), own.clrNormal = RGB(90, 120, 230), own.clrDark = RGB(40, 60, 160);
    own.clrLine = RGB(20, 30, 90);
    chart.PushBar(own);
    EXPECT_TRUE(MatchesGolden(chart, "report-bar-chart"));
    EXPECT_TRUE(MatchesGolden(chart, "report-bar-chart-two-colour", 1));

    CBarChart3D tiny;
    tiny.SetChartSize(60, 40);
    tiny.EnableTitleVisible(FALSE);
    HBITMAP picture = RenderChart(tiny);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, picture);
    bool blank = true;
    for (int y = 0; y < 40 && blank; ++y)
        for (int x = 0; x < 60 && blank; ++x)
            blank = ::GetPixel(dc, x, y) == RGB(255, 255, 255);
    EXPECT_TRUE(blank) << "a chart too small for its labels shows only its background";
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(picture);
}

TEST(ReportCharts, CurveChartPicturesInEachMode)
{
    ChartObjectsCheck objects;
    const double ys[] = {12, 30, 22, -18, 41, 35, -6, 27};
    struct Case {
        eCurveMode mode;
        const char* golden;
    } cases[] = {{CurveLine, "report-curve-line"},
                 {CurveSignedArea, "report-curve-signed-area"},
                 {CurveHistoryMax, "report-curve-history-max"},
                 {CurveDots, "report-curve-dots"}};
    for (const auto& c : cases) {
        CCurveChart chart;
        chart.SetTitle("分时涨幅");
        chart.SetChartSize(420, 220);
        chart.SetMaxMinValue(8, 0, 50, -25);
        chart.SetGridSection(4, 3);
        chart.SetPrecision(0, 1);
        chart.SetAxisName("时段", "涨幅");
        chart.SetCurveMode(c.mode);
        chart.EnableAverageLine(1);
        for (int i = 7; i >= 0; --i) // out of order on purpose
            chart.InsertPoint(i + 0.5, ys[i]);
        if (c.mode != CurveLine) {
            chart.InsertComment(1, "开盘");
            chart.InsertComment(6.5, "收盘");
        }
        EXPECT_TRUE(MatchesGolden(chart, c.golden)) << c.golden;
    }
}

TEST(ReportCharts, ComplexChartPicturesWithOneAndTwoAxes)
{
    ChartObjectsCheck objects;
    CComplexCurveChart chart;
    chart.SetTitle("资金与价格");
    chart.SetChartSize(460, 240);
    chart.SetHorizontalAxisMinMaxValue(10, 0);
    chart.SetVerticalAxisMinMaxValue(20, -10);
    chart.SetExVerticalAxisMinMaxValue(600, -300);
    chart.SetGridSection(5, 3);
    chart.SetPrecision(0, 0, 0);
    chart.SetAxisName("价格", "资金", "日期");
    SINGLE_CURVE price{0, "收盘价", {}};
    SINGLE_CURVE flow{1, "主力资金", {}};
    for (int i = 0; i <= 10; ++i) {
        price.points.push_back({double(i), 5.0 + (i % 4) * 3.0});
        flow.points.push_back({double(i), (i % 3 - 1) * 200.0});
    }
    chart.AddCurve(price, 0, 0, 0);
    chart.AddCurve(flow, 1, 0, 0);
    EXPECT_TRUE(MatchesGolden(chart, "report-complex-one-axis"));
    chart.Enable2CoorMode(1);
    EXPECT_TRUE(MatchesGolden(chart, "report-complex-two-axes"));
}
