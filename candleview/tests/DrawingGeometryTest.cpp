// The drawn objects' own rules, case by case through the tools' entry points: the segment cut at
// the pane's edges, rays and parallel copies, the text moved into and cut at the pane (with a
// text-measuring stub), the curves' hit tests, the one-anchor objects' presses, where a chosen
// tool may start, and what a loaded object takes from its own security.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingFakes.h"
#include "FanTools.h"
#include "GraphController.h"
#include "GraphRecords.h"
#include "GraphTools.h"
#include "ShapeTools.h"

using namespace drawing;
using drawingtest::FakeChart;
using drawingtest::FakeStore;

namespace {

// A pane from x 10 to 210 and y 20 to 120.
GRAPH_FRAME smallFrame()
{
    GRAPH_FRAME f;
    f.originX = 10;
    f.originY = 20;
    f.area = RECT{0, 0, 200, 100};
    f.barWidth = 8;
    f.barCount = 100;
    f.valuePerPixel = 1;
    f.minValue = 0;
    return f;
}

class DrawingGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { SharedGraphRecords::Instance().Reset(); }
    void TearDown() override { SharedGraphRecords::Instance().Reset(); }
    static void click(CGraphController& c, POINT at)
    {
        c.MouseDown(MK_LBUTTON, at.x, at.y);
        c.MouseUp(at.x, at.y);
    }
    static void drag(CGraphController& c, POINT from, POINT to)
    {
        c.MouseDown(MK_LBUTTON, from.x, from.y);
        c.MouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        c.MouseMove(to.x, to.y);
        c.MouseUp(to.x, to.y);
    }
    static void paint(CGraphController& c)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        c.Draw(dc);
        DeleteDC(dc);
    }
    FakeChart chart;
    FakeStore store;
};

bool samePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

} // namespace

TEST_F(DrawingGeometryTest, SegmentsAreCutWhereTheyLeaveThePane)
{
    struct Case {
        const char* what;
        POINT a, b;
        bool visible;
        POINT from, to;
        POINT hit; // a point of the visible part ({0, 0}: none)
    } cases[] = {
        {"both inside", {50, 50}, {150, 100}, true, {50, 50}, {150, 100}, {100, 75}},
        {"anchor 1 on the top edge, anchor 2 below", {60, 20}, {110, 170}, true, {60, 20}, {93, 120}, {76, 70}},
        {"vertical, anchor 1 on the top edge", {60, 20}, {60, 170}, true, {60, 20}, {60, 120}, {60, 90}},
        {"vertical, anchor 2 above the pane", {60, 80}, {60, 0}, true, {60, 80}, {60, 20}, {60, 50}},
        {"anchor 1 on the left edge, anchor 2 right of the pane", {10, 50}, {260, 50}, true, {10, 50}, {210, 50},
         {150, 50}},
        {"anchor 2 on the bottom edge, anchor 1 above", {60, 0}, {100, 120}, true, {66, 20}, {100, 120}, {83, 70}},
        {"both outside, crossing", {0, 70}, {300, 70}, true, {10, 70}, {210, 70}, {100, 70}},
        {"both outside, passing by", {0, 30}, {5, 100}, false, {}, {}, {}},
        {"vertical, both outside", {60, 0}, {60, 200}, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        CSegment line(new GRAPH_FRAME(smallFrame()), &chart, 6001);
        line.m_x1 = c.a.x, line.m_y1 = c.a.y, line.m_x2 = c.b.x, line.m_y2 = c.b.y;
        POINT from{}, to{};
        ASSERT_EQ(line.ClipSegmentToPane(from, to), c.visible) << c.what;
        if (!c.visible) {
            EXPECT_FALSE(line.HitTest(60, 60)) << c.what;
            continue;
        }
        EXPECT_TRUE(samePoint(from, c.from) && samePoint(to, c.to))
            << c.what << ": " << from.x << "," << from.y << " - " << to.x << "," << to.y;
        EXPECT_TRUE(line.HitTest(c.hit.x, c.hit.y)) << c.what;
    }
}

TEST_F(DrawingGeometryTest, RaysMeetTheEdgeAtTheIntegerCrossing)
{
    // Anchor 1 at (50, 70); the edge's x comes from the slope's offset first, in integer steps.
    struct Case {
        POINT through;
        int answer;
        POINT out;
    } cases[] = {
        {{71, 0}, 1, {64, 20}},    // above: 54 from the pane's left (the direct ratio gives 55)
        {{50, 0}, 1, {50, 20}},    // vertical
        {{71, 60}, 1, {71, 60}},   // inside: the point itself
        {{400, 0}, 1, {0, 0}},     // beyond the right of the pane
        {{60, 200}, 1, {53, 120}}, // below
    };
    for (const Case& c : cases) {
        CSegment line(new GRAPH_FRAME(smallFrame()), &chart, 6001);
        line.m_x1 = 50, line.m_y1 = 70;
        POINT out{-1, -1};
        EXPECT_EQ(line.ClipRayToPane(out, c.through.x, c.through.y), c.answer) << c.through.x << "," << c.through.y;
        if (c.answer) {
            EXPECT_TRUE(samePoint(out, c.out)) << c.through.x << "," << c.through.y << " gave " << out.x << "," << out.y;
        }
    }
}

TEST_F(DrawingGeometryTest, ParallelCopiesKeepTheSourcesDirectionAroundThePress)
{
    // The price pane maps 1000 chart units to a pixel exactly, so the snapped heights are exact.
    struct Case {
        POINT a, b, at;
        int dx, dy; // anchor 2 minus anchor 1 of the copy
    } cases[] = {
        {{100, 50}, {100, 81}, {200, 120}, 0, 30}, // vertical, odd length: y -/+ 15
        {{100, 50}, {100, 80}, {200, 120}, 0, 30},
        {{100, 50}, {100, 20}, {200, 120}, 0, -30},
    };
    for (const Case& c : cases) {
        auto copy = MakeTool(4, &chart, 6001);
        copy->PlaceParallel(c.a.x, c.a.y, c.b.x, c.b.y, c.at.x, c.at.y);
        EXPECT_EQ(copy->m_y2 - copy->m_y1, c.dy) << c.b.y;
        EXPECT_EQ(copy->m_y1, c.at.y - c.dy / 2) << c.b.y;
        EXPECT_EQ(copy->m_cell1, copy->m_cell2);
    }
    // Horizontal, odd length: x -/+ 12 snap to the bars of those pixels.
    auto copy = MakeTool(4, &chart, 6001);
    copy->PlaceParallel(100, 50, 125, 50, 200, 120);
    EXPECT_EQ(copy->m_cell1, copy->m_frame->CellAtX(188));
    EXPECT_EQ(copy->m_cell2, copy->m_frame->CellAtX(212));
    EXPECT_EQ(copy->m_y1, 120);
    EXPECT_EQ(copy->m_y2, 120);
}

TEST_F(DrawingGeometryTest, GannFanOfLevelAnchorsHasNineRaysOnTheMainOne)
{
    CFanLines fan(new GRAPH_FRAME(smallFrame()), &chart, 6001, 3);
    fan.m_x1 = 40, fan.m_y1 = 70, fan.m_x2 = 90, fan.m_y2 = 70;
    const auto rays = fan.Rays();
    ASSERT_EQ(rays.size(), 9u);
    for (const auto& [from, to] : rays)
        EXPECT_TRUE(samePoint(from, {40, 70}) && samePoint(to, {210, 70})) << to.x << "," << to.y;
    fan.m_y2 = 40; // rising: the steep rays end on the top edge
    EXPECT_EQ(fan.Rays().size(), 9u);
}

TEST_F(DrawingGeometryTest, TextIsMovedIntoThePaneAndCutAtItsSides)
{
    // Every byte 6 pixels wide (a double-byte character 12), every line 12 high: a text box is
    // its width plus 2 by 14.
    auto measure = [](HDC, const std::string& text) { return SIZE{LONG(6 * text.size()), 12}; };
    struct Case {
        const char* what;
        const char* text;
        POINT at;
        RECT rect; // empty: not shown
        const char* shown;
        bool leftEdge, rightEdge;
    } cases[] = {
        {"inside", "ABCD", {50, 50}, {50, 50, 76, 64}, "ABCD", true, true},
        {"above the top", "ABCD", {50, 14}, {50, 20, 76, 34}, "ABCD", true, true},
        {"below the bottom", "ABCD", {50, 110}, {50, 106, 76, 120}, "ABCD", true, true},
        {"wholly above", "ABCD", {50, 2}, {}, "", false, false},
        {"over the right side", "ABCDEFGH", {190, 50}, {190, 50, 210, 64}, "ABC", true, false},
        {"over the left side", "ABCDEFGH", {-3, 50}, {10, 50, 47, 64}, "DEFGH", false, true},
        {"double-byte characters over the right side", "上证指数", {190, 50}, {190, 50, 210, 64}, "上", true, false},
        {"over the right side and below", "ABCDEFGH", {190, 115}, {190, 106, 210, 120}, "ABC", true, false},
    };
    for (const Case& c : cases) {
        CTextTool text(new GRAPH_FRAME(smallFrame()), &chart, 6001);
        text.measure = measure;
        text.SetText(c.text);
        // Anchor 1 at the case's pixel: bar of the x, value of the y.
        text.m_frame->firstBar = 0;
        text.m_frame->barWidth = 1;
        text.m_frame->barCount = 1000;
        text.m_cell1 = c.at.x - text.m_frame->originX - 1;
        text.m_price1 = text.m_frame->ValueAtY(c.at.y);
        text.m_selected = 1;
        text.m_penWidth = 1;
        text.m_color = 0; // black on black: only the frame shows
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 260, 160);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 260, 160};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        text.Draw(dc);
        const RECT& r = text.m_textRect;
        EXPECT_TRUE(EqualRect(&r, &c.rect)) << c.what << ": " << r.left << "," << r.top << "," << r.right << ","
                                            << r.bottom;
        EXPECT_EQ(text.m_shownText, c.shown) << c.what;
        EXPECT_EQ(text.HitTest(c.rect.left + 2, c.rect.top + 2), !IsRectEmpty(&c.rect)) << c.what;
        if (!IsRectEmpty(&c.rect)) {
            const int middle = (r.top + r.bottom) / 2;
            auto white = [&](int x, int y) { return GetPixel(dc, x, y) == RGB(255, 255, 255); };
            EXPECT_TRUE(white((r.left + r.right) / 2, r.top)) << c.what << ": top edge";
            EXPECT_TRUE(white((r.left + r.right) / 2, r.bottom - 1)) << c.what << ": bottom edge";
            EXPECT_EQ(white(r.left, middle), c.leftEdge) << c.what << ": left edge";
            EXPECT_EQ(white(r.right - 1, middle), c.rightEdge) << c.what << ": right edge";
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

TEST_F(DrawingGeometryTest, CurvesAreHitOnTheirDrawnPartsAndTheAnchorBand)
{
    struct Case {
        const char* what;
        int type;
        POINT a, b, at;
        bool hit;
    } cases[] = {
        {"circle: on the anchors' band", 19, {100, 60}, {160, 60}, {130, 62}, true},
        {"circle: on the circle", 19, {100, 60}, {160, 60}, {100, 20}, true},
        {"circle: inside, off the band", 19, {100, 60}, {160, 60}, {80, 60}, false},
        {"arc fan: on the anchors' band", 18, {100, 40}, {130, 80}, {115, 60}, true},
        {"arc fan: the drawn lower half", 18, {100, 40}, {130, 80}, {100, 73}, true},
        {"arc fan: the undrawn upper half", 18, {100, 40}, {130, 80}, {100, 23}, false},
        {"half ellipse: the drawn lower half", 17, {100, 50}, {150, 100}, {150, 100}, true},
        {"half ellipse: the undrawn upper half", 17, {100, 50}, {150, 100}, {193, 25}, false},
    };
    for (const Case& c : cases) {
        GRAPH_FRAME frame = smallFrame();
        frame.area.bottom = 140; // y 20 .. 160
        CCurveShape shape(new GRAPH_FRAME(frame), &chart, 6001, c.type);
        shape.m_x1 = c.a.x, shape.m_y1 = c.a.y, shape.m_x2 = c.b.x, shape.m_y2 = c.b.y;
        EXPECT_EQ(shape.HitTest(c.at.x, c.at.y) != 0, c.hit) << c.what;
    }
    // A radius of 10.6 round (100, 100): the square runs from 89 to 110 (truncated corners).
    CCurveShape circle(new GRAPH_FRAME(smallFrame()), &chart, 6001, 19);
    circle.m_x1 = 100, circle.m_y1 = 100;
    EXPECT_TRUE(circle.OnCircle(10.6, 100, 89));
    EXPECT_TRUE(circle.OnCircle(10.6, 89, 100));
    EXPECT_FALSE(circle.OnCircle(10.6, 100, 86));
}

TEST_F(DrawingGeometryTest, MarkersMoveByTheirBoxAndOneAnchorObjectsKeepNoSecondAnchor)
{
    CGraphController c(&chart, &store);
    c.SetTool(20);
    click(c, {100, 100});
    ASSERT_EQ(c.Objects().size(), 1u);
    CGraphBase& marker = *c.Objects().back();
    paint(c);
    click(c, {marker.m_x1, marker.m_y1 + 5}); // selects it
    ASSERT_TRUE(marker.m_selected);
    const int cell = marker.m_cell1;
    const double price = marker.m_price1;
    // A press on the tip moves the marker, not its anchor: straight down moves nothing ...
    drag(c, {marker.m_x1, marker.m_y1}, {marker.m_x1, marker.m_y1 + 20});
    EXPECT_EQ(marker.m_cell1, cell);
    EXPECT_DOUBLE_EQ(marker.m_price1, price);
    EXPECT_TRUE(marker.m_selected);
    // ... sideways it moves to the bar reached, its value by the vertical offset.
    paint(c);
    drag(c, {marker.m_x1, marker.m_y1}, {marker.m_x1 + 24, marker.m_y1 + 10});
    EXPECT_EQ(marker.m_cell1, cell + 2);
    EXPECT_DOUBLE_EQ(marker.m_price1, price - 10 * 1000);
    // A press elsewhere deselects it.
    click(c, {300, 60});
    EXPECT_FALSE(marker.m_selected);

    // The level line, the markers and the Fibonacci line save no second anchor.
    for (int type : {1, 21, 14}) {
        c.SetTool(type);
        drag(c, {150, 80}, {180, 60});
    }
    ASSERT_EQ(c.Objects().size(), 4u);
    for (auto& object : c.Objects()) {
        EXPECT_EQ(object->m_cell2, 0) << object->m_typeName;
        EXPECT_EQ(object->m_price2, 0) << object->m_typeName;
        const GraphRecord record = RecordOf(*object);
        EXPECT_EQ(record.values[2], "0.000000") << object->m_typeName;
        EXPECT_EQ(record.values[4], "0") << object->m_typeName;
    }
}

// The creation click itself gives a marker its box, before anything is painted: the box is
// repainted, and a press in it selects the marker.
TEST_F(DrawingGeometryTest, AMarkersCreationClickGivesItsBox)
{
    for (int type : {20, 21}) {
        SharedGraphRecords::Instance().Reset();
        store.graphs.clear();
        CGraphController c(&chart, &store);
        c.SetTool(type);
        chart.repainted.clear();
        click(c, {100, 100});
        ASSERT_EQ(c.Objects().size(), 1u) << type;
        auto& marker = dynamic_cast<CArrowMarker&>(*c.Objects().back());
        const int x = marker.m_x1, y = marker.m_y1;
        const RECT box = type == 20 ? RECT{x - 7, y - 1, x + 7, y + 13} : RECT{x - 7, y - 13, x + 7, y + 1};
        const RECT& got = marker.m_markerRect;
        EXPECT_TRUE(got.left == box.left && got.top == box.top && got.right == box.right && got.bottom == box.bottom)
            << type << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
        bool repainted = false;
        for (const RECT& r : chart.repainted)
            repainted = repainted || (r.left == box.left && r.top == box.top && r.right == box.right &&
                                      r.bottom == box.bottom);
        EXPECT_TRUE(repainted) << type;
        click(c, {x, type == 20 ? y + 5 : y - 5});
        EXPECT_TRUE(marker.m_selected) << type;
    }
}

TEST_F(DrawingGeometryTest, AChosenToolStartsOnlyInItsArea)
{
    // The price pane's drawing area starts 30 pixels right of the chart's left; a bottom bar
    // of 16 pixels under the indicator pane.
    chart.panes[0].insets.left = 30;
    chart.bottomBar = 16;
    struct Case {
        const char* what;
        int type;
        POINT press;
        bool made;
    } cases[] = {
        {"the first pane's title strip", 4, {100, 29}, false},
        {"just below it", 4, {100, 30}, true},
        {"the left axis", 4, {29, 100}, false},
        {"the drawing area's left edge", 4, {30, 100}, true},
        {"the indicator pane", 4, {100, 283}, true},
        {"the bottom bars", 4, {100, 284}, false},
        {"a marker in the title strip", 20, {100, 10}, false},
        {"a regression in the price pane's title", 10, {100, 5}, true},
        {"a regression on the left axis", 10, {20, 100}, false},
        {"a regression in the indicator pane", 10, {100, 250}, false},
    };
    for (const Case& k : cases) {
        SharedGraphRecords::Instance().Reset();
        store.graphs.clear();
        CGraphController c(&chart, &store);
        c.SetTool(k.type);
        drag(c, k.press, {k.press.x + 40, k.press.y + 5});
        EXPECT_EQ(c.Objects().size(), k.made ? 1u : 0u) << k.what;
        EXPECT_EQ(c.ToolType(), k.made ? 0 : k.type) << k.what;
    }
}

TEST_F(DrawingGeometryTest, ALoadedObjectTakesItsOwnSecuritysPriceScale)
{
    chart.scales = {{CodeKey{1, 1, "600000"}, 100}};
    struct Case {
        const char* code;
        int scale;
    } cases[] = {{"600000", 100}, {"999999", 1000}};
    for (const Case& k : cases) {
        GraphRecord record{"线段", "", "6001", {},
                           {"255", "1500", "1800", "20240105", "20240110", "99", "1", "1", k.code, "16", "MAIN"}};
        auto object = BuildFromRecord(record, &chart, nullptr);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetPriceScale(), k.scale) << k.code;
        object->m_frame->barCount = 100;
        object->OnKey(VK_UP, 1, 0);
        EXPECT_DOUBLE_EQ(object->m_price1, 1500 + k.scale * 0.01) << k.code;
    }
}

TEST_F(DrawingGeometryTest, ASelectedLineMovesByItsBodyDraggedPixelByPixel)
{
    CGraphController c(&chart, &store);
    c.SetTool(4);
    drag(c, {100, 100}, {200, 60});
    ASSERT_EQ(c.Objects().size(), 1u);
    CGraphBase& line = *c.Objects().front();
    paint(c);
    const POINT body{(line.m_x1 + line.m_x2) / 2, (line.m_y1 + line.m_y2) / 2};
    click(c, body);
    ASSERT_TRUE(line.m_selected);
    const int cell1 = line.m_cell1, cell2 = line.m_cell2;
    const double price1 = line.m_price1;
    // A slow hand: one pixel a move, 24 to the right and 10 down. Rightwards the anchors go to
    // the bar before the first one whose pixel reaches the target: three bars' width, two bars.
    c.MouseDown(MK_LBUTTON, body.x, body.y);
    for (int step = 1; step <= 24; ++step)
        c.MouseMove(body.x + step, body.y + step * 10 / 24);
    c.MouseUp(body.x + 24, body.y + 10);
    EXPECT_EQ(line.m_cell1, cell1 + 2);
    EXPECT_EQ(line.m_cell2, cell2 + 2);
    EXPECT_DOUBLE_EQ(line.m_price1, price1 - 10 * 1000);
    EXPECT_TRUE(line.m_selected);
}
