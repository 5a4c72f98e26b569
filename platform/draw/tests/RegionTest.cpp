// Regions: combination modes and their answers, point tests, shapes as pixel runs, region
// data round trips, and region data whose count lies about its size.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.h"
#include "platform/wingdi.h"

namespace {

// These tests build regions through GDI calls and check them by the answers of other calls: the
// kind of result, point tests, the bounding box and equality. One test runs two overlapping
// squares through the combination modes, one checks curved and slanted outlines, and one writes a
// region out as data and builds it again. Each test deletes the regions it made, since a region
// handle belongs to whoever created it.
TEST(RegionTest, CombineModesAnswerTheKindOfResult)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn replaces the contents of an existing region, so an empty one is made first.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        POINT inside;
        POINT outside;
    };
    // The squares overlap from 5 to 10 both ways, so (7, 7) is in both and (2, 2) only in a. (12,
    // 2) lies inside the union's bounding box but in neither square.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(result, c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(result, c.outside.x, c.outside.y)) << c.mode;
    }
    HRGN far = CreateRectRgn(50, 50, 60, 60);
    // An empty intersection is a valid answer and differs from ERROR, which a missing second
    // source gives.
    EXPECT_EQ(CombineRgn(result, a, far, RGN_AND), NULLREGION);
    EXPECT_EQ(CombineRgn(result, a, nullptr, RGN_AND), ERROR);
    RECT box;
    // The region moves in place, so its left edge becomes 0 + 3 and its bottom edge 10 + 4.
    OffsetRgn(a, 3, 4);
    EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.bottom, 14);
    for (HRGN region : {a, b, result, far})
        DeleteObject(region);
}

TEST(RegionTest, EllipseAndPolygonRegionsCoverTheirPixels)
{
    HRGN ellipse = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(ellipse, 10, 5));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    // Right and bottom edges are exclusive, so (19, 9) is the last pixel of the bounding box.
    EXPECT_FALSE(PtInRegion(ellipse, 19, 9));
    POINT triangle[3] = {{0, 0}, {20, 0}, {0, 20}};
    HRGN polygon = CreatePolygonRgn(triangle, 3, ALTERNATE);
    // The slanted edge runs along x + y = 20: (2, 2) adds up to 4 and is inside, (18, 18) to 36
    // and is outside.
    EXPECT_TRUE(PtInRegion(polygon, 2, 2));
    EXPECT_FALSE(PtInRegion(polygon, 18, 18));
    DeleteObject(ellipse);
    DeleteObject(polygon);
    // A band taller than any image can hold (a drawn object's far anchor) makes no mask: its
    // region is empty instead of a crash.
    POINT band[4] = {{100, 100}, {120, 100}, {120, 300000}, {100, 300000}};
    HRGN tall = CreatePolygonRgn(band, 4, ALTERNATE);
    ASSERT_NE(tall, nullptr);
    EXPECT_FALSE(PtInRegion(tall, 110, 200));
    DeleteObject(tall);
}

TEST(RegionTest, RegionDataRoundTripsAndALyingCountIsRefused)
{
    HRGN source = CreateRectRgn(0, 0, 4, 4);
    HRGN second = CreateRectRgn(10, 0, 12, 2);
    CombineRgn(source, source, second, RGN_OR);
    // Without a buffer the call answers the number of bytes needed.
    DWORD size = GetRegionData(source, 0, nullptr);
    ASSERT_GT(size, sizeof(RGNDATAHEADER));
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    ASSERT_EQ(GetRegionData(source, size, data), size);
    EXPECT_EQ(data->rdh.rcBound.right, 12);
    HRGN copy = ExtCreateRegion(nullptr, size, data);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(EqualRgn(copy, source));
    data->rdh.nCount += 100; // claims more rectangles than the buffer holds
    EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
    // A buffer one byte short gets 0 as the answer.
    EXPECT_EQ(GetRegionData(source, size - 1, data), 0u);
    for (HRGN region : {source, second, copy})
        DeleteObject(region);
}

} // namespace
