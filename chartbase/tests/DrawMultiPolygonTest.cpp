/*
 * Checks the geometry, hit testing and painting of CDrawMultiPolygonBase through a small derived
 * class that draws all its polygons. The calls build on each other: SetPolygonArray fixes the
 * number of polygons, SetPolygonLine the edges of one, SetParam places vertices and points, and
 * Draw fills the label rectangles that double clicks are tested against. The last test compares a
 * painted PNG with a golden file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/DrawMultiPolygon.h"
#include "platform/headless.h"

namespace {

// A derived element that draws every polygon, as the web-like figures do.
class Web : public CDrawMultiPolygonBase {
public:
    BOOL Draw(HDC dc) override
    {
        for (int i = 0; i < PolygonCount(); ++i)
            DrawPolygonLine(dc, i);
        return 1;
    }
};

std::string readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

TEST(DrawMultiPolygonTest, LayoutPutsVerticesOnTheCircleAndRefusesBadIndexes)
{
    Web web;
    // Two polygons make 0 and 1 the only valid indexes, so -1 and 2 test both sides of the range.
    web.SetPolygonArray(2);
    EXPECT_FALSE(web.SetPolygonLine(-1, 3));
    EXPECT_FALSE(web.SetPolygonLine(2, 3));
    ASSERT_TRUE(web.SetPolygonLine(0, 4));
    int highlighted = 5;
    EXPECT_FALSE(web.SetParam(7, 0, POINT{200, 200}, 100, 2, 0, highlighted, 0));
    ASSERT_TRUE(web.SetParam(0, PointParamStruct::SHOW_INDEX, POINT{200, 200}, 100, 2, 1,
                             highlighted, 0));
    const auto& edges = *web.Polygon(0);
    // Centre (200, 200), radius 100 and start angle 0 with steps of 90 degrees. Angles run
    // counter-clockwise while y grows downwards, so the second vertex is at 200 - 100 = 100.
    const int expected[4][2] = {{300, 200}, {200, 100}, {100, 200}, {200, 300}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(edges[i].startX, expected[i][0]) << i;
        EXPECT_EQ(edges[i].startY, expected[i][1]) << i;
    }
    // The last edge ends where the first begins, which closes the polygon.
    EXPECT_EQ(edges[3].endX, 300);
    EXPECT_EQ(edges[3].endY, 200);
    // Numbering starts at 1 with two points on each edge, so edge 1 begins with 1 + 2 = 3 and edge
    // 2 with 1 + 4 = 5, the highlighted index.
    EXPECT_EQ(edges[1].points[0].index, 3);
    EXPECT_EQ(edges[2].points[0].textColour, 2) << "index 5 is highlighted";
    EXPECT_EQ(edges[0].points[1].x, 200) << "the last point lies on the end vertex";
    // Setting the lines again replaces the four edges instead of adding to them.
    ASSERT_TRUE(web.SetPolygonLine(0, 2));
    EXPECT_EQ(web.Polygon(0)->size(), 2u);
    // Seven edges step by whole degrees: 51, not 51.43.
    ASSERT_TRUE(web.SetPolygonLine(1, 7));
    ASSERT_TRUE(web.SetParam(1, 0, POINT{0, 0}, 1000, 1, 0, highlighted, 0));
    // 360 / 7 is cut to 51, and cos(51) * 1000 gives 629; the exact angle of 51.43 degrees would
    // give 623.
    EXPECT_EQ((*web.Polygon(1))[1].startX, static_cast<int>(std::cos(51 * 3.1415926535 / 180) * 1000));
}

TEST(DrawMultiPolygonTest, DoubleClicksStepTheBoxAndHiddenPointsStayHittable)
{
    chartbase_test::InstallTestSections();
    Web web;
    web.SetPolygonArray(1);
    web.SetPolygonLine(0, 3);
    int highlighted = -1;
    web.SetParam(0, PointParamStruct::SHOW_INDEX | PointParamStruct::LABEL_OUTSIDE |
                        PointParamStruct::BOX_SECOND,
                 POINT{100, 100}, 60, 1, 0, highlighted, 90);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Painting comes first because the label rectangle used for the hit test is worked out while
    // drawing.
    web.Draw(dc);
    // A reference into the polygon, so the flag checks below see what the double clicks changed.
    PointParamStruct& point = (*web.Polygon(0))[0].points[0];
    const RECT label = point.label;
    ASSERT_GT(label.right, label.left);
    RECT unused{};
    const POINT inside{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    // Each hit moves the box one step on: BOX_SECOND to NO_BOX, then NO_BOX to BOX_FIRST. A click
    // outside the labels answers 0.
    EXPECT_EQ(web.MouseDBDownLine(inside, unused), 1);
    EXPECT_TRUE(point.flags & PointParamStruct::NO_BOX);
    EXPECT_FALSE(point.flags & PointParamStruct::BOX_SECOND);
    EXPECT_EQ(web.MouseDBDownLine(inside, unused), 1);
    EXPECT_TRUE(point.flags & PointParamStruct::BOX_FIRST);
    EXPECT_EQ(web.MouseDBDownLine(POINT{-50, -50}, unused), 0);
    point.flags |= PointParamStruct::HIDDEN;
    web.Draw(dc);
    EXPECT_EQ(point.label.left, label.left) << "a hidden point keeps its last label";
    EXPECT_EQ(web.MouseDBDownLine(inside, unused), 1);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST(DrawMultiPolygonTest, PaintsTwoWebsWithLabelsAndBoxes)
{
    chartbase_test::InstallTestSections();
    Web web;
    web.SetPolygonArray(2);
    web.SetPolygonLine(0, 5);
    web.SetPolygonLine(1, 5);
    int highlighted = 3;
    // Both webs share the centre. The outer one numbers its five points 1 to 5 and the inner one 6
    // to 10, so the highlighted index 3 occurs only in the outer web.
    web.SetParam(0, PointParamStruct::SHOW_INDEX | PointParamStruct::LABEL_OUTSIDE |
                        PointParamStruct::BOX_FIRST,
                 POINT{150, 130}, 100, 1, 1, highlighted, 90);
    web.SetParam(1, PointParamStruct::SHOW_INDEX | PointParamStruct::LABEL_INSIDE |
                        PointParamStruct::NO_BOX,
                 POINT{150, 130}, 50, 1, 6, highlighted, 90);
    (*web.Polygon(0))[2].points[0].flags =
        PointParamStruct::SHOW_INDEX | PointParamStruct::LABEL_OUTSIDE | PointParamStruct::BOX_SECOND;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 260);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 300, 260};
    HBRUSH background = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &all, background);
    // The brush was never selected into the context, so it can go as soon as the fill is done.
    DeleteObject(background);
    web.Draw(dc);
    const std::string actual = (std::filesystem::temp_directory_path() / "chartbase_web.png").string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const std::string golden = testpaths::testData("/golden/multi_polygon.png");
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    const std::string expected = readAll(golden);
    // readAll answers an empty string for a missing file, so a lost golden gets its own message
    // instead of being reported as a difference.
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    EXPECT_TRUE(readAll(actual) == expected) << "painted " << actual << " differs from " << golden;
}
