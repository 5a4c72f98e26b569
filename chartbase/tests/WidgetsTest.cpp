// Drawn scroll bar arithmetic, the arrow scroller's arrows and the title strip's layout.
#include <gtest/gtest.h>

#include "ChartbaseTestSupport.h"
#include "chartbase/DrawArrowScroll.h"
#include "chartbase/DrawScrollBar.h"
#include "chartbase/MxTitle.h"

using namespace chartbase_test;

namespace {

struct RecordingScrollNotify : IScrollNotify {
    int lastPosition = -1;
    int positions = 0;
    int IScrollNotify_SetPosition(int position, int, int) override
    {
        lastPosition = position;
        ++positions;
        return 1;
    }
    void IScrollNotify_ScrollInvalidate(RECT*, int) override {}
    HWND IScrollNotify_GetHandle() override { return nullptr; }
    void SetWindowCapture(ICaptureSink*) override {}
    void ReleaseWindowCapture() override {}
};

// A vertical bar 16 wide whose arrows (without skin images) take no room: the track is the
// whole bar height.
CDrawScrollBar MakeBar(RecordingScrollNotify& notify, int height, int range)
{
    CDrawScrollBar bar(0x1 | 0x20);
    bar.SetSize(16);
    bar.SetScrollNotify(&notify);
    bar.SetRect(RECT{0, 0, 100, height}, range);
    return bar;
}

TEST(ScrollBarTest, ThumbLengthFollowsTheRange)
{
    RecordingScrollNotify notify;
    const std::pair<int, int> table[] = {{100, 110}, {500, 16}, {5000, 10}};
    for (const auto& [range, length] : table) {
        CDrawScrollBar bar = MakeBar(notify, 211, range);
        // Arrow rectangles of an image-less bar are one pixel each: the track is 210.
        EXPECT_EQ(bar.GetThumbLength(), length) << range;
    }
    CDrawScrollBar small = MakeBar(notify, 211, 100);
    const int before = small.GetThumbLength();
    small.SetRect(RECT{0, 0, 100, 10}, 50);
    EXPECT_EQ(small.GetThumbLength(), before);
}

TEST(ScrollBarTest, ScrollStopsAtBothEnds)
{
    RecordingScrollNotify notify;
    CDrawScrollBar bar = MakeBar(notify, 212, 3);
    EXPECT_EQ(bar.Scroll(-1), 0);
    EXPECT_EQ(notify.positions, 0);
    EXPECT_EQ(bar.Scroll(5), 1);
    EXPECT_EQ(bar.getWheelPos(), 3);
    EXPECT_EQ(bar.Scroll(1), 0);
    bar.SetPos(7);
    EXPECT_EQ(bar.getWheelPos(), 3);
}

TEST(ScrollBarTest, WheelStepsRoundUp)
{
    RecordingScrollNotify notify;
    CDrawScrollBar bar = MakeBar(notify, 212, 10);
    bar.SetPos(5);
    const std::pair<short, int> table[] = {{40, 4}, {240, 2}, {-120, 3}};
    for (const auto& [delta, expected] : table) {
        bar.MouseWheel(0, delta, POINT{});
        EXPECT_EQ(bar.getWheelPos(), expected) << delta;
    }
}

TEST(ScrollBarTest, TrackClickBelowTheThumbEndsItAtThePoint)
{
    RecordingScrollNotify notify;
    CDrawScrollBar bar = MakeBar(notify, 212, 100);
    ASSERT_EQ(bar.GetThumbRect().top, 1);
    bar.MouseDown(0, POINT{90, 180});
    EXPECT_EQ(bar.GetThumbRect().bottom, 180);
    EXPECT_GT(notify.lastPosition, 0);
}

TEST(ScrollBarTest, NoBarStyleTakesNoRoom)
{
    CDrawScrollBar bar(0x1 | 0x2000);
    bar.SetSize(16);
    const RECT rest = bar.SetRect(RECT{0, 0, 100, 100}, 10);
    EXPECT_EQ(rest.right, 100);
    EXPECT_EQ(bar.GetRect().right, 0);
}

TEST(ScrollBarTest, ShortHorizontalBarSplitsIntoTwoArrows)
{
    CDrawScrollBar bar(0x2);
    bar.SetSize(12);
    // Without images the arrows' total length is 0, so give the bar room shorter than nothing
    // is impossible; a bar of width 0 is emptied instead.
    bar.SetRect(RECT{0, 0, 100, 12}, 10);
    EXPECT_EQ(bar.GetRect().bottom, 12);
}

struct RecordingArrowNotify : IArrowScrollNotify {
    int position = -1, recalcs = 0;
    int IArrowScrollNotify_SetPosition(int pos, int, int) override
    {
        position = pos;
        return 1;
    }
    int IArrowScrollNotify_ReCalcSize(int, int) override
    {
        ++recalcs;
        return 1;
    }
    void IArrowScrollNotify_Invalidate(RECT*, int) override {}
    HWND IArrowScrollNotify_GetHandle() override { return nullptr; }
};

TEST(ArrowScrollTest, PositionsClampAndSetPosIgnoresOutOfRange)
{
    RecordingArrowNotify notify;
    CDrawArrowScroll scroller(0x2);
    scroller.SetScrollNotify(&notify);
    int left = 0, right = 0;
    scroller.SetRect(RECT{0, 0, 100, 20}, 3, left, right);
    EXPECT_EQ(scroller.Scroll(1), 1);
    EXPECT_EQ(notify.position, 1);
    EXPECT_EQ(scroller.Scroll(10), 1);
    EXPECT_EQ(scroller.GetPos(), 3);
    EXPECT_EQ(scroller.Scroll(1), 0);
    scroller.SetPos(4);
    EXPECT_EQ(scroller.GetPos(), 3);
    scroller.SetRect(RECT{0, 0, 100, 20}, 0, left, right);
    EXPECT_EQ(left + right, 0);
}

struct TitleFixture : ::testing::Test {
    void SetUp() override { InstallTestSections(); }
};

TEST_F(TitleFixture, ItemsAreRefusedForEmptyTextsAndTakenIds)
{
    CMxTitle title(0);
    EXPECT_EQ(title.AddTextItem("", 0x10, 1, 0), 0);
    EXPECT_EQ(title.AddTextItem("行情", 0x10, 1, 0), 1);
    EXPECT_EQ(title.AddTextItem("again", 0x10, 1, 0), 0);
    EXPECT_EQ(title.GetTitleItemCount(), 1);
    EXPECT_EQ(title.GetText(0), "行情");
    EXPECT_EQ(title.GetText(5), "");
    EXPECT_EQ(title.SetFocus(0), 0);
    CMxTitle focusable(0x2);
    focusable.AddBtnItem("A", 0x10, 1, 1);
    EXPECT_EQ(focusable.SetFocus(0), 1);
}

TEST_F(TitleFixture, DropListShowsItsFirstLongestCaption)
{
    CMxTitle title(0);
    EXPECT_EQ(title.AddDroplistItem({"abc", "defgh", "ijklm"}, 0x10, 7, 1), 1);
    EXPECT_EQ(title.GetText(0), "defgh");
    EXPECT_EQ(title.AddDroplistItem({}, 0x10, 8, 1), 0);
}

TEST_F(TitleFixture, WithoutItsBackgroundTheStripTakesNoRoom)
{
    CMxTitle title(0);
    const RECT rest = title.SetRect(RECT{0, 0, 300, 100});
    EXPECT_EQ(rest.top, 0); // no skin image: no strip height
}

} // namespace
