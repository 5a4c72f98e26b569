// Drawn scroll bar arithmetic, the arrow scroller's arrows and the title strip's layout.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ChartbaseTestSupport.h"
#include "chartbase/DrawArrowScroll.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/DrawScrollBar.h"
#include "chartbase/MxTitle.h"
#include "util/AppFolder.h"

using namespace chartbase_test;

namespace {

// Stands in for the window that hosts a bar. The start value -1 is no valid position, so a test
// can tell "never notified" from a move to 0. The handle is null, so the bar works without any
// window.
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

// A vertical bar along the right edge; the test skin's arrows are 14 pixels long each, so the
// track starts at 15 (one-pixel inset) and ends 14 above the bottom.
CDrawScrollBar MakeBar(RecordingScrollNotify& notify, int height, int range)
{
    // Bit 0x1 makes the bar vertical, 0x2 horizontal. The bar keeps reporting to notify after it
    // is returned, so notify has to outlive it.
    CDrawScrollBar bar(0x1 | 0x20);
    bar.SetScrollNotify(&notify);
    // The rectangle is the whole area to be scrolled, from which the bar takes its strip. The
    // range is the highest position: a range of 3 allows positions 0 to 3.
    bar.SetRect(RECT{0, 0, 100, height}, range);
    return bar;
}

constexpr int kTrack210 = 210 + 29; // bar height whose track is 210 pixels

TEST(ScrollBarTest, SizesComeFromTheSkinImages)
{
    RecordingScrollNotify notify;
    CDrawScrollBar bar = MakeBar(notify, kTrack210, 10);
    EXPECT_EQ(bar.GetRect().left, 100 - 14);
    EXPECT_EQ(bar.GetFirstArrowRect().bottom, 15);
    EXPECT_EQ(bar.GetSecondArrowRect().top, kTrack210 - 14);
}

TEST(ScrollBarTest, ThumbLengthFollowsTheRange)
{
    RecordingScrollNotify notify;
    // On a 210-pixel track a range of 100 leaves one pixel per step: 210 - 100 = 110. Larger
    // ranges do not fit that way, and the thumb shrinks to 16 and then to 10 pixels.
    const std::pair<int, int> table[] = {{100, 110}, {500, 16}, {5000, 10}};
    for (const auto& [range, length] : table) {
        CDrawScrollBar bar = MakeBar(notify, kTrack210, range);
        EXPECT_EQ(bar.GetThumbLength(), length) << range;
    }
    CDrawScrollBar small = MakeBar(notify, kTrack210, 100);
    const int before = small.GetThumbLength();
    // The height 29 + 8 leaves a track shorter than even the 10-pixel thumb in the table above, so
    // the earlier length stays in force.
    small.SetRect(RECT{0, 0, 100, 29 + 8}, 50); // an 8-pixel track keeps the thumb
    EXPECT_EQ(small.GetThumbLength(), before);
}

TEST(ScrollBarTest, ScrollStopsAtBothEnds)
{
    RecordingScrollNotify notify;
    CDrawScrollBar bar = MakeBar(notify, kTrack210, 3);
    // At an end Scroll returns 0 and the owner is not told, so callers can use the result to see
    // whether anything moved.
    EXPECT_EQ(bar.Scroll(-1), 0);
    EXPECT_EQ(notify.positions, 0);
    // A step of 5 from 0 is cut to the end position 3 and still counts as a move.
    EXPECT_EQ(bar.Scroll(5), 1);
    EXPECT_EQ(bar.getWheelPos(), 3);
    EXPECT_EQ(notify.lastPosition, 3);
    EXPECT_EQ(bar.Scroll(1), 0);
    // The bar already stands at 3, so this shows only that 7 is not taken over.
    bar.SetPos(7);
    EXPECT_EQ(bar.getWheelPos(), 3);
    // At the highest position the thumb touches the second arrow, whose top is at 239 - 14 = 225.
    EXPECT_EQ(bar.GetThumbRect().bottom, kTrack210 - 14);
}

TEST(ScrollBarTest, WheelStepsRoundUp)
{
    RecordingScrollNotify notify;
    CDrawScrollBar bar = MakeBar(notify, kTrack210, 10);
    bar.SetPos(5);
    // The rows build on each other, starting from 5. A delta of 40 is a third of a notch and still
    // moves one step, to 4; 240 is two notches, to 2; -120 goes one step the other way, to 3.
    const std::pair<short, int> table[] = {{40, 4}, {240, 2}, {-120, 3}};
    for (const auto& [delta, expected] : table) {
        bar.MouseWheel(0, delta, POINT{});
        EXPECT_EQ(bar.getWheelPos(), expected) << delta;
    }
}

TEST(ScrollBarTest, TrackClickBelowTheThumbEndsItAtThePoint)
{
    RecordingScrollNotify notify;
    CDrawScrollBar bar = MakeBar(notify, kTrack210, 100);
    ASSERT_EQ(bar.GetThumbRect().top, 15);
    // The thumb covers 15 to 125 and the click lies below it at 180, so the thumb moves down by 55
    // pixels until its bottom meets the point.
    bar.MouseDown(0, POINT{90, 180});
    EXPECT_EQ(bar.GetThumbRect().bottom, 180);
    EXPECT_EQ(notify.lastPosition, bar.getWheelPos());
    EXPECT_GT(bar.getWheelPos(), 0);
}

TEST(ScrollBarTest, ArrowPressScrollsOneStep)
{
    RecordingScrollNotify notify;
    CDrawScrollBar bar = MakeBar(notify, kTrack210, 10);
    // The second arrow covers y = 225 to 239, so 234 hits it. The step is taken on the press,
    // before any release.
    EXPECT_EQ(bar.MouseDown(0, POINT{92, kTrack210 - 5}), 1);
    EXPECT_EQ(bar.getWheelPos(), 1);
    EXPECT_EQ(bar.MouseUp(0, POINT{92, kTrack210 - 5}), 1);
    // x = 10 lies left of the bar, which starts at 86. The 0 tells the caller that the press was
    // not for the bar.
    EXPECT_EQ(bar.MouseDown(0, POINT{10, 10}), 0);
}

TEST(ScrollBarTest, NoBarStyleTakesNoRoom)
{
    // With bit 0x2000 SetRect hands back the full width and the bar's own rectangle stays zero.
    CDrawScrollBar bar(0x1 | 0x2000);
    const RECT rest = bar.SetRect(RECT{0, 0, 100, 100}, 10);
    EXPECT_EQ(rest.right, 100);
    EXPECT_EQ(bar.GetRect().right, 0);
}

TEST(ScrollBarTest, ShortHorizontalBarSplitsIntoTwoHalfArrows)
{
    CDrawScrollBar bar(0x2 | 0x20);
    // Two arrows need 28 pixels and only 20 are there, so they meet in the middle at 10 and no
    // track remains.
    bar.SetRect(RECT{0, 0, 20, 50}, 10); // shorter than its two 14-pixel arrows
    EXPECT_EQ(bar.GetRect().top, 50 - 14);
    EXPECT_EQ(bar.GetFirstArrowRect().right, 10);
    EXPECT_EQ(bar.GetSecondArrowRect().left, 10);
}

// Counts layout requests without acting on them. After a move the tests therefore call SetRect
// themselves, as a real owner would in answer to such a request.
struct RecordingArrowNotify : IArrowScrollNotify {
    int position = -1, recalcs = 0, positions = 0;
    int IArrowScrollNotify_SetPosition(int pos, int, int) override
    {
        position = pos;
        ++positions;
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

// The test skin's arrows are 12 x 20.
TEST(ArrowScrollTest, OnlyTheRightArrowShowsAtTheStart)
{
    RecordingArrowNotify notify;
    CDrawArrowScroll scroller(0x2);
    scroller.SetScrollNotify(&notify);
    int left = 0, right = 0;
    // left and right are outputs that tell whether each arrow is shown. At position 0 there is
    // nothing to go back to, so only the right one appears, inside the area's right edge.
    scroller.SetRect(RECT{100, 0, 300, 40}, 3, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(scroller.GetRightRect().left, 300 - 12);
    EXPECT_EQ(scroller.GetRightRect().bottom, 20);
    // A press moves to 1; the hidden left arrow asks the owner to lay out again.
    EXPECT_EQ(scroller.MouseDown(0, POINT{295, 5}), 1);
    EXPECT_EQ(notify.position, 1);
    EXPECT_GE(notify.recalcs, 1);
    scroller.MouseUp(0, POINT{295, 5});
    // This form of SetRect keeps the range given earlier and works the arrows out again for
    // position 1.
    scroller.SetRect(RECT{100, 0, 300, 40}, left, right);
    EXPECT_EQ(left, 1);
    // The left arrow stands outside the area: it ends at the area's left edge 100 and covers x =
    // 88 to 100.
    EXPECT_EQ(scroller.GetLeftRect().right, 100);
    EXPECT_EQ(scroller.GetLeftRect().left, 100 - 12);
}

TEST(ArrowScrollTest, AtTheMaximumTheRightArrowHides)
{
    RecordingArrowNotify notify;
    CDrawArrowScroll scroller(0x2 | 0x200);
    scroller.SetScrollNotify(&notify);
    int left = 0, right = 0;
    scroller.SetRect(RECT{100, 0, 300, 40}, 3, left, right);
    // For this scroller the default position is the maximum, 3, not 0.
    scroller.SetBlockToDefaultPosition();
    EXPECT_EQ(scroller.GetPos(), 3);
    // The arrow flags are worked out in SetRect, so it has to run again after the position
    // changed.
    scroller.SetRect(RECT{100, 0, 300, 40}, left, right);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(scroller.Scroll(-1), 1);
    EXPECT_EQ(notify.position, 2);
    // 4 is above the maximum 3. The position stays 2, so such a value is ignored and not cut to 3.
    scroller.SetPos(4);
    EXPECT_EQ(scroller.GetPos(), 2);
}

// The repeat timer's ticks are run by hand: the scroller has no host window, so no real timer
// runs beside them.
TEST(ArrowScrollTest, AHeldArrowRepeatsUntilItsEndOrUntilThePointerLeavesIt)
{
    RecordingArrowNotify notify;
    CDrawArrowScroll scroller(0x2 | 0x200);
    scroller.SetScrollNotify(&notify);
    const RECT area{100, 0, 300, 40};
    int left = 0, right = 0;
    scroller.SetRect(area, 5, left, right);
    scroller.SetBlockToDefaultPosition();
    scroller.SetRect(area, left, right);
    // The press at x = 94 below can only work if the left arrow is laid out, hence a check that
    // stops the test.
    ASSERT_EQ(left, 1);
    // The timer id is the scroller's address, which is how the static procedure finds its
    // instance.
    auto tick = [&] {
        CDrawArrowScroll::DelayLButtonPressedProc(nullptr, WM_TIMER,
                                                  reinterpret_cast<UINT_PTR>(&scroller), 0);
    };
    // Held on the left arrow from 5: the press and four ticks reach 0, where the arrow hides
    // and further ticks change nothing.
    EXPECT_EQ(scroller.MouseDown(0, POINT{94, 5}), 1);
    // The press itself makes the first move, from 5 to 4; the four ticks then cover the rest.
    EXPECT_EQ(notify.position, 4);
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_EQ(scroller.GetPos(), 0);
    EXPECT_EQ(notify.position, 0);
    EXPECT_TRUE(scroller.GetLeftRect().right == 0);
    // Position 0 has been reported already. Later ticks must not report it again, even though the
    // button was never released.
    const int sent = notify.positions;
    tick();
    tick();
    EXPECT_EQ(notify.positions, sent);
    scroller.MouseUp(0, POINT{94, 5});

    // Held on the right arrow with the button down: leaving the arrow stops the repeat, and
    // coming back without a new press does not start it again.
    TestRegionNode host(60, 60);
    // The scroller has no window of its own, so the press goes to a helper window. GetKeyState
    // follows the messages taken from the queue and shows the button as down only after the pump.
    PostMessage(host.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    platform::pumpMessages();
    ASSERT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
    scroller.SetRect(area, left, right);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(scroller.MouseDown(0, POINT{295, 5}), 1);
    EXPECT_EQ(scroller.GetPos(), 1);
    tick();
    EXPECT_EQ(scroller.GetPos(), 2);
    // The right arrow covers x = 288 to 300 and y = 0 to 20, so this point is off it in both
    // directions.
    scroller.MouseMove(0, POINT{200, 30});
    tick();
    EXPECT_EQ(scroller.GetPos(), 2);
    scroller.MouseMove(0, POINT{295, 5});
    tick();
    EXPECT_EQ(scroller.GetPos(), 2);
    scroller.MouseUp(0, POINT{295, 5});
    // The key state outlives this test. The release is pumped as well so that later tests do not
    // see a held button.
    PostMessage(host.Window(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    platform::pumpMessages();
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
}

TEST(ArrowScrollTest, NarrowAreaShowsNoArrow)
{
    CDrawArrowScroll scroller(0x2);
    // Both flags start at 1, so zeros afterwards prove that SetRect wrote them.
    int left = 1, right = 1;
    scroller.SetRect(RECT{0, 0, 20, 40}, 3, left, right);
    EXPECT_EQ(left + right, 0);
    EXPECT_TRUE(scroller.GetRightRect().right == 0);
    // This area is wide enough for two arrows, but with a range of 0 there is nowhere to scroll.
    scroller.SetRect(RECT{0, 0, 200, 40}, 0, left, right);
    EXPECT_EQ(left + right, 0);
}

// Widgets are made and destroyed on task threads too (a chart may go on its task thread):
// the pictures every instance shares stay while any instance lives, whatever the others do.
TEST(SharedPicturesTest, StayWhileAnyInstanceLivesAsOthersComeAndGoOnOtherThreads)
{
    // Lives through the whole test, so the shared pictures must never be freed while the threads
    // run.
    CDrawArrowScroll kept(0x2);
    const SIZE arrow = kept.GetLeftNeedSize();
    ASSERT_GT(arrow.cx, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                CDrawArrowScroll scroller(0x2);
                CDrawScrollBar scrollBar(0);
                // A copy is destroyed like any other instance, so it has to be counted when it is
                // made. Otherwise its end would release the pictures while others still use them.
                CDrawScrollBar copy(scrollBar);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Read after all threads have been joined, so the size reflects the state left by all 800
    // rounds.
    EXPECT_EQ(kept.GetLeftNeedSize().cx, arrow.cx);
}

struct TitleFixture : ::testing::Test {
    // Runs before each title test, so the sections are installed before a CMxTitle is built.
    void SetUp() override { InstallTestSections(); }
};

TEST_F(TitleFixture, ItemsAreRefusedForEmptyTextsAndTakenIds)
{
    CMxTitle title(0);
    // The refused item does not use up id 1; the next call takes it. After that the same id is
    // refused whatever the text.
    EXPECT_EQ(title.AddTextItem("", 0x10, 1, 0), 0);
    EXPECT_EQ(title.AddTextItem("行情", 0x10, 1, 0), 1);
    EXPECT_EQ(title.AddTextItem("again", 0x10, 1, 0), 0);
    EXPECT_EQ(title.GetTitleItemCount(), 1);
    EXPECT_EQ(title.GetText(0), "行情");
    // An index past the end gives an empty text, the same answer as for an item without one.
    EXPECT_EQ(title.GetText(5), "");
    EXPECT_EQ(title.SetFocus(0), 0);
    CMxTitle focusable(0x2);
    focusable.AddBtnItem("A", 0x10, 1, 1);
    EXPECT_EQ(focusable.SetFocus(0), 1);
}

TEST_F(TitleFixture, DropListShowsItsFirstLongestCaption)
{
    CMxTitle title(0);
    // "defgh" and "ijklm" are equally long; on a tie the earlier caption is shown.
    EXPECT_EQ(title.AddDroplistItem({"abc", "defgh", "ijklm"}, 0x10, 7, 1), 1);
    EXPECT_EQ(title.GetText(0), "defgh");
    EXPECT_EQ(title.AddDroplistItem({}, 0x10, 8, 1), 0);
}

TEST_F(TitleFixture, StripTakesItsBackgroundHeight)
{
    CMxTitle title(0);
    // The strip takes 24 pixels from the top and returns what is left below it.
    const RECT rest = title.SetRect(RECT{0, 0, 300, 100});
    EXPECT_EQ(rest.top, 24);
    EXPECT_EQ(title.GetRect().bottom, 24);
    CMxTitle low(0);
    // With 20 pixels the 24-pixel background does not fit, so the strip takes nothing and its
    // rectangle stays empty instead of being squeezed.
    EXPECT_EQ(low.SetRect(RECT{0, 0, 300, 20}).top, 0); // lower than the background
    EXPECT_EQ(low.GetRect().bottom, 0);
}

TEST_F(TitleFixture, NeighbouringButtonsShareABorderOrOverlap)
{
    CMxTitle normal(0);
    normal.AddBtnItem("AB", 0x10, 1, 1);
    normal.AddBtnItem("CD", 0x10, 2, 1);
    normal.SetRect(RECT{0, 0, 400, 30});
    const RECT first = normal.GetItem(0)->m_rcItem, second = normal.GetItem(1)->m_rcItem;
    EXPECT_EQ(first.left, 0);
    // The second button starts on the last pixel column of the first, so the two borders fall on
    // one line. Style 0x200 lets them overlap by 10 pixels instead.
    EXPECT_EQ(second.left, first.right - 1);
    CMxTitle overlapped(0x200);
    overlapped.AddBtnItem("AB", 0x10, 1, 1);
    overlapped.AddBtnItem("CD", 0x10, 2, 1);
    overlapped.SetRect(RECT{0, 0, 400, 30});
    EXPECT_EQ(overlapped.GetItem(1)->m_rcItem.left, overlapped.GetItem(0)->m_rcItem.right - 10);
}

TEST_F(TitleFixture, ItemsPastTheRightEdgeAreCutAndTheRestUnplaced)
{
    CMxTitle title(0);
    for (int id = 1; id <= 4; ++id)
        title.AddTextItem("一二三四五六", 0x10, id, 0);
    title.SetRect(RECT{0, 0, 150, 30});
    // The width depends on the font, so the test computes which item crosses the edge. The bounds
    // that follow keep that index at 1 or 2, inside the four items.
    const int width = title.GetItem(0)->m_nWidth;
    ASSERT_GT(width, 50);
    ASSERT_LT(width, 150);
    // With a width of 70, for example, items start at 0, 70 and 140, and 150 / 70 = 2 names the
    // one that crosses 150.
    const int crossing = 150 / width;
    // The crossing item is cut one pixel short of the strip's right edge. Items behind it keep a
    // right edge of 0, which marks them as not placed.
    EXPECT_EQ(title.GetItem(crossing)->m_rcItem.right, 149);
    if (crossing + 1 < 4) {
        EXPECT_EQ(title.GetItem(crossing + 1)->m_rcItem.right, 0);
    }
}

TEST_F(TitleFixture, ProportionalItemSpansItsShare)
{
    CMxTitle title(0);
    title.AddTextItem("半", 0x40, 1, 0.5);
    title.SetRect(RECT{0, 0, 400, 30});
    EXPECT_EQ(title.GetItem(0)->m_rcItem.left, 1);
    // Half of the 400-pixel strip is 200 pixels; counted from the left edge at 1 this ends at 201.
    EXPECT_EQ(title.GetItem(0)->m_rcItem.right, 201);
}

TEST_F(TitleFixture, DropListChoiceChangesTheTextAndTellsTheOwner)
{
    TestRegionNode host(300, 60);
    struct Owner : ITitleNotify {
        HWND window = nullptr;
        int clicked = -1;
        void TitleInvalidate(RECT*, int) override {}
        void OnTitleBtnClick(int index) override { clicked = index; }
        HWND GetHWnd() override { return window; }
    } owner;
    owner.window = host.Window();
    CMxTitle title(0);
    title.SetTitleNotify(&owner);
    title.AddDroplistItem({"abc", "defgh", "ijklm"}, 0x10, 7, 1);
    title.SetRect(RECT{0, 0, 300, 30});
    // Item rectangles are valid only after SetRect, and the click point and the expected menu
    // position both come from this one.
    const RECT item = title.GetItem(0)->m_rcItem;
    // The pop-up menu holds the captions as commands 1, 2, 3 with the shown one checked, and
    // opens below the item, owned by the host window.
    std::vector<std::string> captions;
    std::vector<UINT> states;
    platform::PopupMenuRequest seen;
    // The tracker plays the user: it receives the menu request and returns the chosen command. The
    // menu is read here because it no longer exists once MouseDown returns.
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        seen = request;
        for (int i = 0; i < GetMenuItemCount(request.menu); ++i) {
            char text[32] = {};
            // Texts are read by position, counted from 0, and states by command, counted from 1,
            // so both calls address the same entry.
            GetMenuString(request.menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            captions.push_back(text);
            states.push_back(GetMenuState(request.menu, UINT(i + 1), MF_BYCOMMAND));
        }
        return 1u;
    });
    const int menusBefore = platform::liveObjectCounts().menus;
    EXPECT_EQ(title.MouseDown(0, POINT{item.left + 3, 10}), 1);
    // The tracker holds references to locals of this test and must not stay installed after them.
    platform::setPopupMenuTracker(nullptr);
    EXPECT_EQ(captions, (std::vector<std::string>{"abc", "defgh", "ijklm"}));
    EXPECT_EQ(states, (std::vector<UINT>{MF_UNCHECKED, MF_CHECKED, MF_UNCHECKED}));
    EXPECT_EQ(seen.owner, host.Window());
    EXPECT_EQ(seen.point.x, item.left);
    EXPECT_EQ(seen.point.y, item.bottom);
    EXPECT_TRUE(seen.flags & TPM_RETURNCMD);
    EXPECT_FALSE(IsMenu(seen.menu)); // destroyed after the choice
    // An equal count before and after shows that no menu is left behind.
    EXPECT_EQ(platform::liveObjectCounts().menus, menusBefore);
    EXPECT_EQ(title.GetText(0), "abc");
    // The owner gets the item's index in the strip, not its id 7 or the menu command 1.
    EXPECT_EQ(owner.clicked, 0);

    // Without an owner window no menu can be shown: the text stays.
    owner.window = nullptr;
    // This tracker would choose "ijklm". The text staying "abc" shows that no choice was taken,
    // although the press still counts as handled.
    platform::setPopupMenuTracker([](const platform::PopupMenuRequest&) { return 3u; });
    EXPECT_EQ(title.MouseDown(0, POINT{item.left + 3, 10}), 1);
    platform::setPopupMenuTracker(nullptr);
    EXPECT_EQ(title.GetText(0), "abc");
}

} // namespace

namespace {

// Pixels of primitives drawn into a 40 x 40 white memory bitmap.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Canvas()
    {
        // The bitmap is made compatible with the screen because a new memory DC holds a monochrome
        // bitmap, and one made from it would have no colours.
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, 40, 40);
        ReleaseDC(nullptr, screen);
        // The DC's first bitmap is kept, since ours must be selected out again before it can be
        // deleted.
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, 40, 40};
        HBRUSH white = CreateSolidBrush(0xFFFFFF);
        FillRect(dc, &all, white);
        DeleteObject(white);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // A COLORREF holds red in its lowest byte, so 0x0000FF is pure red.
    bool Red(int x, int y) { return GetPixel(dc, x, y) == 0x0000FF; }
};

TEST(DrawGraphTest, ArrowExTriangleFitsTheRectangle)
{
    Canvas canvas;
    CDrawGraph::DrawArrowEx(canvas.dc, RECT{0, 0, 20, 20}, 0x0000FF, 0x10004);
    EXPECT_TRUE(canvas.Red(10, 5));   // tip
    EXPECT_TRUE(canvas.Red(10, 14));  // inside, near the base
    EXPECT_FALSE(canvas.Red(10, 17)); // below the base
    EXPECT_FALSE(canvas.Red(5, 6));   // beside the tip
    Canvas none;
    // With a low word of 0 no shape is chosen and the middle of the rectangle stays white.
    CDrawGraph::DrawArrowEx(none.dc, RECT{0, 0, 20, 20}, 0x0000FF, 0x10000);
    EXPECT_FALSE(none.Red(10, 10));
}

TEST(DrawGraphTest, ArrowShapesAndTheEmptyHighWord)
{
    Canvas stem;
    // The rectangle has zero for right and bottom, yet the arrow appears: its place follows from
    // left and top alone.
    CDrawGraph::DrawArrow(stem.dc, RECT{10, 10, 0, 0}, 0x0000FF, 0x00010000);
    EXPECT_TRUE(stem.Red(13, 12)); // the stem of the down arrow
    EXPECT_TRUE(stem.Red(13, 17)); // the head
    EXPECT_FALSE(stem.Red(10, 12));
    Canvas nothing;
    CDrawGraph::DrawArrow(nothing.dc, RECT{10, 10, 0, 0}, 0x0000FF, 0x00040001);
    // Scans a square well around the anchor (10, 10), so a shape drawn with an offset would be
    // noticed too.
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 25; ++x)
            ASSERT_FALSE(nothing.Red(x, y));
}

TEST(DrawGraphTest, RegularPolygonsStandAsDescribed)
{
    Canvas square;
    CDrawGraph::DrawRegularPolygon(square.dc, RECT{0, 0, 40, 40}, 4, 0x0000FF, 0x0000FF, 0x3);
    // The corners lie on a circle of radius 20 around (20, 20). A square standing flat has its top
    // side near 20 - 20 * 0.707 = 5.9, so y = 7 is filled and y = 3 is not.
    EXPECT_TRUE(square.Red(20, 7)); // a flat top side
    EXPECT_FALSE(square.Red(20, 3));
    Canvas triangle;
    CDrawGraph::DrawRegularPolygon(triangle.dc, RECT{0, 0, 40, 40}, 3, 0x0000FF, 0x0000FF, 0x3);
    EXPECT_TRUE(triangle.Red(20, 1)); // a corner straight up
    Canvas line;
    CDrawGraph::DrawRegularPolygon(line.dc, RECT{0, 0, 40, 40}, 2, 0x0000FF, 0x0000FF, 0x3);
    // Two corners make no polygon, so even the centre stays white.
    EXPECT_FALSE(line.Red(20, 20));
}

TEST(DrawGraphTest, ExtrudeWithNegativeMarginsDrawsAtTheImageSize)
{
    platform::CImage image;
    ASSERT_TRUE(
        image.LoadFile(GetSpecialFolder(FOLDER_SKIN) + "Diagram/Tip/tip_single_border.png"));
    Canvas canvas;
    RECT destination{2, 2, 38, 38};
    RECT margins{-1, -1, -1, -1};
    // destination is changed by the call: its left and top stay and its right and bottom move to
    // the image's own size, so the 36-pixel area is not filled.
    CDrawGraph::DrawExtrudeBitmap(canvas.dc, &image, destination, margins);
    EXPECT_EQ(destination.right, 2 + image.Width());
    EXPECT_EQ(destination.bottom, 2 + image.Height());
    EXPECT_NE(GetPixel(canvas.dc, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(canvas.dc, 30, 35), 0xFFFFFFu);
}

TEST(DrawGraphTest, PieRefusesEmptyInput)
{
    const HWND none = nullptr;
    // No values give a null bitmap and an empty rectangle, so callers must test the handle before
    // using it.
    const PieRetStruct pie =
        CDrawGraph::Create3DPieGraph(none, 100, 100, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(pie.hBitmap, nullptr);
    EXPECT_EQ(pie.rcPie.right, 0);
    UINT values[] = {30, 70};
    COLORREF colours[] = {0x0000FF, 0x00FF00};
    const PieRetStruct drawn =
        CDrawGraph::Create3DPieGraph(none, 100, 80, values, colours, 2, 0xFFFFFF, 0x0000FF);
    ASSERT_NE(drawn.hBitmap, nullptr);
    // In the 100 x 80 picture the pie starts a fifth of the width in, at 20, and ends at 64, four
    // fifths of the height.
    EXPECT_EQ(drawn.rcPie.left, 20);
    EXPECT_EQ(drawn.rcPie.bottom, 16 + 48);
    // The bitmap belongs to the caller, who has to delete it.
    DeleteObject(drawn.hBitmap);
}

} // namespace
