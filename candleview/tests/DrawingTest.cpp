// The drawn line studies: the frame's mapping and hit bands, the tools' figures (golden
// pictures), the controller driven by injected mouse and keys, and the saved records shared by
// every chart of the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DrawingFakes.h"
#include "GoldenImage.h"
#include "GraphController.h"
#include "GraphRecords.h"
#include "GraphTools.h"
#include "RegressionTools.h"
#include "ShapeTools.h"
#include "config/IDrawToolGraphCfg.h"
#include "platform/headless.h"
#include "../WideSegments.h" // platform/draw: the kept wide-segment runs

using namespace drawing;
using drawingtest::FakeChart;
using drawingtest::FakeStore;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { SharedGraphRecords::Instance().Reset(); }
    void TearDown() override { SharedGraphRecords::Instance().Reset(); }

    // A drag with the left button from one point to another (moves in between).
    static void drag(CGraphController& c, POINT from, POINT to)
    {
        c.MouseDown(MK_LBUTTON, from.x, from.y);
        c.MouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        c.MouseMove(to.x, to.y);
        c.MouseUp(to.x, to.y);
    }
    // The objects on black match the golden picture, painted twice: the second time the wide
    // lines come from the runs kept of their first rasterisation. Answers how many shapes the
    // drawing layer kept.
    static size_t expectGoldenTwice(CGraphController& c, int width, int height, const char* golden)
    {
        platform::draw::forgetWideSegmentShapes();
        for (int paint = 0; paint < 2; ++paint) {
            HBITMAP picture = paintCase(width, height, [&](HDC dc) {
                RECT all{0, 0, width, height};
                HBRUSH black = CreateSolidBrush(0);
                FillRect(dc, &all, black);
                DeleteObject(black);
                c.Draw(dc);
            });
            EXPECT_TRUE(matchesGolden(picture, golden)) << "paint " << paint;
            DeleteObject(picture);
        }
        return platform::draw::keptWideSegmentShapes();
    }
    FakeChart chart;
    FakeStore store;
};

} // namespace

TEST_F(DrawingTest, FrameMappingAndHitBands)
{
    GRAPH_FRAME empty;
    EXPECT_EQ(empty.CellAtX(123), -1);

    // The bisection answers what the scan over every bar answers.
    for (float width : {1.0f, 3.5f, 8.0f, 13.25f})
        for (int first : {0, 7}) {
            GRAPH_FRAME f;
            f.originX = 30;
            f.barWidth = width;
            f.barCount = 60;
            f.firstBar = first;
            for (int x = -10; x < 900; x += 3) {
                int scan = f.barCount - 1;
                for (int i = 0; i < f.barCount; ++i)
                    if (int(float(i - first + 1) * width) >= x - f.originX) {
                        scan = i;
                        break;
                    }
                ASSERT_EQ(f.CellAtX(x), scan) << "width " << width << " x " << x;
            }
        }

    struct Case {
        POINT a, b, inside, outside;
    } cases[] = {
        {{100, 100}, {200, 100}, {150, 103}, {150, 105}}, // horizontal: the band y 96..104
        {{100, 100}, {200, 100}, {150, 96}, {150, 95}},
        {{100, 100}, {100, 200}, {103, 150}, {105, 150}}, // vertical: 8 pixels wide
        {{100, 100}, {200, 200}, {160, 140}, {175, 125}}, // sloped: 20 pixels to each side
    };
    POINT band[4];
    CGraphBase::GetLineHitBand(100, 100, 200, 100, band);
    EXPECT_EQ(band[0].y, 104);
    EXPECT_EQ(band[1].y, 96);
    for (const Case& c : cases) {
        EXPECT_TRUE(CGraphBase::InHitBand(c.a.x, c.a.y, c.b.x, c.b.y, c.inside.x, c.inside.y));
        EXPECT_FALSE(CGraphBase::InHitBand(c.a.x, c.a.y, c.b.x, c.b.y, c.outside.x, c.outside.y));
    }
}

TEST_F(DrawingTest, ValuesFarOutsideThePaneStopAtTheFarBound)
{
    GRAPH_FRAME f;
    f.originX = 10;
    f.originY = 20;
    f.area = RECT{0, 0, 400, 300};
    f.SetValueRange(110, 100); // 30 pixels a unit
    EXPECT_EQ(f.YOfValue(105), 20 + 300 - 150);
    EXPECT_EQ(f.YOfValue(-1000), 20 + 300 + 33000); // below the pane, within reach
    const int far = 1 << 18;
    struct Case {
        double value;
        int y;
    } cases[] = {
        {1e300, 20 - far}, {-1e300, 20 + 300 + far}, {HUGE_VAL, 20 - far},
        {-HUGE_VAL, 20 + 300 + far}, {std::nan(""), 20 + 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.YOfValue(c.value), c.y) << c.value;

    // A line from inside the pane to the far bound meets the edges where the exact line does
    // (its products are past an int).
    const POINT a{400, 200};
    const POINT b{440, f.YOfValue(1e300)};
    const int64_t dy = a.y - b.y;
    POINT top{}, left{};
    ASSERT_EQ(f.EdgeIntersection(a.x, a.y, b.x, b.y, 4, top), 1);
    EXPECT_EQ(top.x, 400);
    EXPECT_EQ(top.y, 20);
    ASSERT_EQ(f.EdgeIntersection(a.x, a.y, b.x, b.y, 1, left), 1);
    EXPECT_EQ(left.x, 10);
    EXPECT_EQ(left.y, 200 + 390 * dy / 40);
}

TEST_F(DrawingTest, NumbersComeBackSmallestFirst)
{
    SharedGraphRecords& numbers = SharedGraphRecords::Instance();
    EXPECT_EQ(numbers.NextNumber(), 6001);
    EXPECT_EQ(numbers.NextNumber(), 6002);
    EXPECT_EQ(numbers.NextNumber(), 6003);
    numbers.ReleaseNumber(6003);
    numbers.ReleaseNumber(6001);
    EXPECT_EQ(numbers.NextNumber(), 6001);
    EXPECT_EQ(numbers.NextNumber(), 6003);
    EXPECT_EQ(numbers.NextNumber(), 6004);
    numbers.ReserveNumber(6008); // a loaded record: 6005..6007 stay free, appended in order
    EXPECT_EQ(numbers.NextNumber(), 6007); // the last one first
    EXPECT_EQ(numbers.NextNumber(), 6006);
}

TEST_F(DrawingTest, RecordValuesReadByPosition)
{
    EXPECT_EQ(ParseBarTime("20240229"), 20240229150000000LL);
    EXPECT_EQ(ParseBarTime("202402290930"), 202402290930LL);
    EXPECT_EQ(ParseBarTime("x"), 0);

    GraphRecord record{"线段", "mine", "6007",
                       {},
                       {"", "1500.5", "1800", "20240105", "20240110150000000", "99", "1", "1", "6000001", "16",
                        "MAIN", "ignored?"}};
    auto object = BuildFromRecord(record, &chart, nullptr);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->m_color, COLORREF(0xFFFF00));
    EXPECT_EQ(object->m_time1, 20240105150000000LL);
    EXPECT_EQ(object->m_code.code, "6000001");
    EXPECT_EQ(object->GetNumber(), 6007);
    EXPECT_EQ(object->m_frame->barCount, 0);
    EXPECT_EQ(RecordOf(*object).values[8], "6000001"); // a long code is stored whole

    std::string why;
    record.values.resize(10);
    EXPECT_FALSE(BuildFromRecord(record, &chart, &why));
    EXPECT_EQ(why, "fewer than 11 values");
    record.typeName = "不是工具";
    EXPECT_FALSE(BuildFromRecord(record, &chart, &why));
    EXPECT_EQ(why, "unknown type name");
}

TEST_F(DrawingTest, DraggingCreatesAClickDoesNot)
{
    CGraphController c(&chart, &store);
    c.SetTool(4);
    c.MouseDown(MK_LBUTTON, 100, 100);
    c.MouseUp(100, 100);
    EXPECT_TRUE(c.Objects().empty());
    EXPECT_EQ(c.ToolType(), 4); // still chosen

    drag(c, {100, 100}, {200, 60});
    ASSERT_EQ(c.Objects().size(), 1u);
    EXPECT_EQ(c.ToolType(), 0); // back to the pointer
    const CGraphBase& made = *c.Objects().front();
    EXPECT_EQ(made.GetNumber(), 6001);
    EXPECT_EQ(made.m_paneName, "MAIN");
    EXPECT_EQ(made.m_cell1, 12); // (12 + 1) * 8 >= 100
    EXPECT_EQ(made.m_cell2, 24);
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(store.graphs.size(), 1u);

    // Each tool made by a drag in the price pane.
    for (int type : {1, 5, 7, 8, 9, 13, 14, 16, 20, 21, 22}) {
        c.SetTool(type);
        drag(c, {50, 150}, {150, 120});
    }
    EXPECT_EQ(c.Objects().size(), 12u);
}

TEST_F(DrawingTest, MovingAndNudgingKeepWithinTheBars)
{
    CGraphController c(&chart, &store);
    c.SetTool(4);
    drag(c, {100, 100}, {200, 60});
    CGraphBase& line = *c.Objects().front();
    // A press on the body moves both anchors by whole bars: rightwards to the bar before the
    // first one whose right pixel reaches the target, so 16 pixels (two bars) move one bar.
    POINT mid{(line.m_x1 + line.m_x2) / 2, (line.m_y1 + line.m_y2) / 2};
    drag(c, mid, {mid.x + 16, mid.y});
    EXPECT_EQ(line.m_cell1, 13);
    EXPECT_EQ(line.m_cell2, 25);
    EXPECT_TRUE(line.m_selected);
    EXPECT_EQ(line.m_time1, chart.BarTime(13));

    // Arrow keys: up by 0.01 of a displayed price (10 chart units at scale 1000).
    const double before = line.m_price1;
    EXPECT_EQ(c.OnKey(VK_UP, 1, 0), 1);
    EXPECT_DOUBLE_EQ(line.m_price1, before + 10);
    for (int i = 0; i < 20; ++i)
        c.OnKey(VK_LEFT, 1, 0);
    EXPECT_EQ(line.m_cell1, 0); // anchor 1 stops at bar 0 ...
    EXPECT_EQ(line.m_cell2, 12); // ... and anchor 2 with it

    // A whole drag past bar 0 is refused.
    line.m_selected = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    c.Draw(dc); // the pixels follow the bars
    DeleteDC(dc);
    mid = POINT{(line.m_x1 + line.m_x2) / 2, (line.m_y1 + line.m_y2) / 2};
    drag(c, mid, {mid.x - 40, mid.y});
    EXPECT_EQ(line.m_cell1, 0);
    EXPECT_EQ(line.m_cell2, 12);

    // Delete removes the selected object and frees its number.
    EXPECT_EQ(c.OnKey(VK_DELETE, 1, 0), 1);
    EXPECT_TRUE(c.Objects().empty());
    EXPECT_TRUE(store.graphs.empty());
}

TEST_F(DrawingTest, SavedObjectsShowOnlyWithTheirSecurityPeriodAndPane)
{
    {
        CGraphController c(&chart, &store);
        c.SetTool(4);
        drag(c, {100, 100}, {200, 60}); // 600000, day, MAIN
        c.SetTool(16);
        drag(c, {100, 250}, {200, 300}); // 600000, day, MACD
        chart.period = 0;
        c.SetTool(5);
        drag(c, {100, 100}, {200, 60}); // 600000, other period
        chart.period = 16;
        chart.security = CodeKey{1, 2, "000001"};
        c.SetTool(1);
        drag(c, {100, 100}, {100, 100}); // 000001, day
    }
    ASSERT_EQ(store.graphs.size(), 4u);
    SharedGraphRecords::Instance().Reset(); // a new process
    chart.security = CodeKey{1, 1, "600000"};
    CGraphController again(&chart, &store);
    ASSERT_EQ(again.Objects().size(), 4u);
    HDC dc = CreateCompatibleDC(nullptr);
    auto shown = [&] {
        again.Draw(dc);
        std::vector<std::string> names;
        for (auto& o : again.Objects())
            if (o->m_visible)
                names.push_back(o->m_typeName);
        return names;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"线段", "矩形"}));
    chart.panes.pop_back(); // the MACD pane closed
    EXPECT_EQ(shown(), (std::vector<std::string>{"线段"}));
    chart.period = 0;
    EXPECT_EQ(shown(), (std::vector<std::string>{"直线"}));
    chart.period = 16;
    chart.security = CodeKey{1, 2, "000001"};
    EXPECT_EQ(shown(), (std::vector<std::string>{"水平线"}));
    DeleteDC(dc);
    // The anchors came back to the bars of their saved times.
    EXPECT_EQ(again.Objects().front()->m_cell1, 12);
}

TEST_F(DrawingTest, TwoChartsKeepEachOthersObjects)
{
    for (bool firstClosesFirst : {true, false}) {
        SharedGraphRecords::Instance().Reset();
        store.graphs.clear();
        auto one = std::make_unique<CGraphController>(&chart, &store);
        auto two = std::make_unique<CGraphController>(&chart, &store);
        one->SetTool(4);
        drag(*one, {100, 100}, {200, 60});
        two->SetTool(5);
        drag(*two, {100, 100}, {200, 60});
        if (firstClosesFirst) {
            one.reset();
            two.reset();
        } else {
            two.reset();
            one.reset();
        }
        EXPECT_EQ(store.graphs.size(), 2u) << firstClosesFirst;
        EXPECT_NE(store.graphs[0].graphId, store.graphs[1].graphId);
    }
}

TEST_F(DrawingTest, AFailedSaveLeavesTheStoreAsItWas)
{
    {
        CGraphController c(&chart, &store);
        c.SetTool(4);
        drag(c, {100, 100}, {200, 60});
    }
    const auto before = store.graphs;
    store.refuse = true;
    CGraphController c(&chart, &store);
    c.SetTool(5);
    drag(c, {100, 100}, {200, 60});
    EXPECT_FALSE(c.Save());
    ASSERT_EQ(store.graphs.size(), before.size());
    EXPECT_EQ(store.graphs[0].paramValues, before[0].paramValues);
    // A record this process cannot build is still written back.
    store.refuse = false;
    store.graphs.push_back({"陌生工具", "", "6100", {"color"}, {"1"}});
    SharedGraphRecords::Instance().Reset();
    CGraphController later(&chart, &store);
    later.SetTool(16);
    drag(later, {100, 100}, {200, 60});
    EXPECT_TRUE(std::any_of(store.graphs.begin(), store.graphs.end(),
                            [](const auto& g) { return g.name == "陌生工具"; }));
}

TEST_F(DrawingTest, ASaveThatFailsIsToldOnceUntilOneWorksAgain)
{
    std::vector<std::string> boxes;
    auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    store.refuse = true;
    CGraphController c(&chart, &store);
    c.SetTool(4);
    drag(c, {100, 100}, {200, 60});
    c.SetTool(5);
    drag(c, {100, 120}, {200, 80});
    ASSERT_EQ(boxes.size(), 1u) << "told once while the store refuses";
    EXPECT_NE(boxes[0].find("画线"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("未能保存"), std::string::npos) << boxes[0];
    store.refuse = false;
    EXPECT_TRUE(c.Save());
    EXPECT_EQ(store.graphs.size(), 2u) << "the kept objects are written with the save that works";
    store.refuse = true;
    c.SetTool(4);
    drag(c, {100, 140}, {200, 100});
    EXPECT_EQ(boxes.size(), 2u) << "a new failure after a save that worked is told again";
    platform::setMessageBoxResponder(previous);
}

TEST_F(DrawingTest, ToolsGolden)
{
    // Every tool drawn in the price pane, one selected; and a segment cut at the pane's edges.
    CGraphController c(&chart, &store);
    struct Tool {
        int type;
        POINT from, to;
    } tools[] = {{4, {20, 40}, {120, 20}},  {5, {40, 60}, {90, 50}},   {22, {150, 30}, {250, 80}},
                 {16, {270, 30}, {380, 90}}, {7, {20, 120}, {60, 160}}, {1, {300, 200}, {300, 200}},
                 {13, {200, 100}, {232, 100}}, {20, {100, 180}, {100, 180}}, {21, {140, 150}, {140, 150}},
                 {4, {-50, 170}, {450, 130}}};
    for (const Tool& t : tools) {
        c.SetTool(t.type);
        c.MouseDown(MK_LBUTTON, std::max(0, t.from.x), t.from.y);
        c.MouseMove(t.to.x, t.to.y);
        c.MouseUp(t.to.x, t.to.y);
    }
    ASSERT_EQ(c.Objects().size(), 10u);
    c.Objects().front()->m_selected = 1;
    EXPECT_GT(expectGoldenTwice(c, 400, 320, "drawing_tools"), 5u);
}

TEST_F(DrawingTest, RegressionsFitTheClosesAndRefuseLeftwardDrags)
{
    float slope = 0, intercept = 0;
    FitLeastSquares({7, 9, 11, 13}, 10, slope, intercept); // collinear: y = 2 i - 13
    EXPECT_FLOAT_EQ(slope, 2);
    EXPECT_FLOAT_EQ(intercept, -13);

    CGraphController c(&chart, &store);
    c.SetTool(10);
    drag(c, {200, 100}, {100, 100}); // leftwards: discarded
    EXPECT_TRUE(c.Objects().empty());
    c.SetTool(11);
    drag(c, {100, 30}, {300, 190});
    ASSERT_EQ(c.Objects().size(), 1u);
    auto* band = dynamic_cast<CLinearRegression*>(c.Objects().front().get());
    ASSERT_TRUE(band);
    // The fit ignores the drag's heights: the anchors sit on the closes.
    EXPECT_NEAR(band->m_price1, 50000 + 1000.0 * band->m_cell1, 1);
    EXPECT_NEAR(band->m_price2, 50000 + 1000.0 * band->m_cell2, 1);
    POINT us, ue, ls, le;
    ASSERT_TRUE(band->GetBandLines(us, ue, ls, le));
    // Through bar 30's high, 9000 above the closes, and through the lows, 3000 below.
    EXPECT_NEAR(us.y, band->m_frame->YOfValue(band->m_price1 + 9000), 1);
    EXPECT_NEAR(ls.y, band->m_frame->YOfValue(band->m_price1 - 3000), 1);
}

TEST_F(DrawingTest, TimeLinesFallOnTheFibonacciGapsAndEveryCyclePeriod)
{
    struct Case {
        int type, cell1, cell2, first, last;
        std::vector<int> cells;
    } cases[] = {
        {14, 100, 0, 0, 200, {100, 101, 103, 106, 111, 119, 132, 153, 187}},
        {14, 100, 0, 110, 150, {111, 119, 132}}, // only the visible ones
        {13, 10, 15, 0, 31, {10, 15, 20, 25, 30}},
        {13, 10, 15, 12, 31, {15, 20, 25, 30}},
        {13, 15, 10, 0, 31, {}}, // a period that is not positive draws nothing
    };
    for (const Case& c : cases) {
        CTimeLines lines(nullptr, &chart, 6001, c.type); // the object's own frame
        lines.m_frame->firstBar = c.first;
        lines.m_frame->lastBar = c.last;
        lines.m_cell1 = c.cell1;
        lines.m_cell2 = c.cell2;
        EXPECT_EQ(lines.Cells(), c.cells) << "type " << c.type << " from " << c.cell1 << " in " << c.first << ".."
                                          << c.last;
    }
}

TEST_F(DrawingTest, CircleHitsNearItsRadiusOnly)
{
    CGraphController c(&chart, &store);
    c.SetTool(19);
    drag(c, {200, 100}, {260, 100});
    ASSERT_EQ(c.Objects().size(), 1u);
    auto& circle = dynamic_cast<CCurveShape&>(*c.Objects().front());
    const double r = 0.666666 * (circle.m_x2 - circle.m_x1);
    // Straight up from the centre, away from the anchors' band.
    EXPECT_TRUE(circle.HitTest(circle.m_x1, circle.m_y1 - int(0.97 * r)));
    EXPECT_FALSE(circle.HitTest(circle.m_x1, circle.m_y1 - int(0.9 * r)));
    EXPECT_FALSE(circle.HitTest(circle.m_x1 - int(0.5 * r), circle.m_y1));
}

TEST_F(DrawingTest, ShapesAndRegressionsGolden)
{
    // Channel, circle, both arcs, a circle cut at the pane's top edge, Gann fan, speed lines.
    CGraphController c(&chart, &store);
    struct Tool {
        int type;
        POINT from, to;
    } tools[] = {{12, {40, 150}, {200, 60}}, {19, {300, 60}, {330, 80}}, {18, {250, 150}, {300, 190}},
                 {17, {60, 40}, {140, 90}}, {19, {360, 31}, {390, 60}}, {3, {20, 200}, {60, 170}},
                 {2, {200, 200}, {240, 180}}};
    for (const Tool& t : tools) {
        c.SetTool(t.type);
        drag(c, t.from, t.to);
    }
    ASSERT_EQ(c.Objects().size(), 7u);
    c.Objects().back()->m_selected = 1;
    EXPECT_GT(expectGoldenTwice(c, 400, 220, "drawing_shapes"), 0u);
}

TEST_F(DrawingTest, ObjectMenuActsOnTheObjectUnderTheRightButton)
{
    CGraphController c(&chart, &store);
    c.SetTool(4);
    drag(c, {100, 100}, {200, 100});
    c.SetTool(16);
    drag(c, {250, 50}, {300, 150});
    CGraphController::ObjectMenu menu;
    int command = 32777;
    menu.choose = [&] { return command; };
    menu.chooseColour = [](COLORREF& c) {
        c = 0x00FF00;
        return true;
    };
    menu.chooseWidth = [](int& w) {
        w = 4;
        return true;
    };
    EXPECT_EQ(c.OnObjectCommand(150, 300, menu), 0); // empty space: the chart's own menu
    EXPECT_EQ(c.OnObjectCommand(150, 102, menu), 1);
    CGraphBase& line = *c.Objects().front();
    EXPECT_TRUE(line.m_selected);
    EXPECT_EQ(line.m_color, COLORREF(0x00FF00));
    EXPECT_EQ(store.graphs.front().paramValues[0], std::to_string(0x00FF00));
    command = 32781;
    c.OnObjectCommand(150, 102, menu);
    EXPECT_EQ(line.m_penWidth, 4);
    command = 32778;
    c.OnObjectCommand(150, 102, menu);
    ASSERT_EQ(c.Objects().size(), 1u);
    EXPECT_EQ(c.Objects().front()->m_typeName, "矩形");
    EXPECT_EQ(store.graphs.size(), 1u);
}

TEST_F(DrawingTest, TextWithoutAChartWindowIsDiscarded)
{
    // The text is typed in an editor over the chart's window; a chart without one keeps none.
    CGraphController c(&chart, &store);
    c.SetTool(15);
    drag(c, {100, 100}, {100, 100});
    EXPECT_TRUE(c.Objects().empty());
    EXPECT_EQ(c.EditedText(), nullptr);
    EXPECT_TRUE(store.graphs.empty());
}
