// The rectangle tracker: what a point hits (handles only where the sides have room, inverted
// rectangles), and a real drag of a handle and of the inside through the tracker's own loop,
// put back by Escape.
#include <gtest/gtest.h>

#include "platform/afxext.h"
#include "platform/headless.h"

namespace {

// Asks CRectTracker directly what a point hits, then lets its own drag loop work through input
// queued beforehand. For the drag, a Surface supplies a real visible window with default message
// handling; press, move and release are injected, and Track finds the rest of the gesture already
// waiting. CountingTracker replaces the drawing with a counter, so the test can tell that feedback
// was asked for without looking at pixels.
LRESULT CALLBACK plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

struct Surface {
    Surface()
    {
        static const char* name = [] {
            WNDCLASS description{};
            description.lpfnWndProc = plainProcedure;
            description.lpszClassName = "QuorvinTrackerSurface";
            RegisterClass(&description);
            return "QuorvinTrackerSurface";
        }();
        // A popup without border or caption at 0, 0 has the same client and screen coordinates, so
        // injected screen points can be handed to Track unchanged.
        handle = CreateWindowEx(0, name, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        window.Attach(handle);
        platform::pumpMessages();
    }
    ~Surface()
    {
        // Detach empties the CWnd first: its destructor runs after this body and must not find a
        // handle that is already destroyed.
        window.Detach();
        DestroyWindow(handle);
    }
    HWND handle = nullptr;
    CWnd window;
};

struct CountingTracker : CRectTracker {
    using CRectTracker::CRectTracker;
    int shown = 0;
    void DrawTrackerRect(LPCRECT, CWnd*, CDC*, CWnd*) override { ++shown; }
};

} // namespace

TEST(RectTracker, HitsHandlesWhereTheSidesHaveRoomAndTheInsideElsewhere)
{
    CRectTracker tracker(CRect(100, 100, 200, 160), CRectTracker::solidLine | CRectTracker::resizeInside);
    // With resizeInside the handles lie within the rectangle, so points one or two pixels in from
    // an edge hit them, while 99, 130 is on the outline and hits nothing.
    const struct {
        POINT point;
        int hit;
    } cases[] = {
        {{101, 101}, CRectTracker::hitTopLeft},   {{198, 101}, CRectTracker::hitTopRight},
        {{198, 158}, CRectTracker::hitBottomRight}, {{101, 158}, CRectTracker::hitBottomLeft},
        {{150, 101}, CRectTracker::hitTop},        {{198, 130}, CRectTracker::hitRight},
        {{150, 158}, CRectTracker::hitBottom},     {{101, 130}, CRectTracker::hitLeft},
        {{150, 130}, CRectTracker::hitMiddle},     {{99, 130}, CRectTracker::hitNothing},
        {{300, 300}, CRectTracker::hitNothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tracker.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
    CRect outer;
    tracker.GetTrueRect(&outer);
    EXPECT_EQ(outer, CRect(99, 99, 201, 161)) << "the outline lies one pixel outside";
    // A low rectangle has no middle handles on its short sides.
    tracker.m_rect.SetRect(100, 100, 200, 120);
    // 0x5F is binary 0101 1111. Each hit value is a bit number: the corners 0 to 3, top 4 and
    // bottom 6 are set; right 5 and left 7 are clear.
    EXPECT_EQ(tracker.GetHandleMask(), 0x5Fu);
    EXPECT_EQ(tracker.HitTest(CPoint(101, 110)), CRectTracker::hitMiddle);
    // Inverted, the handle the user sees as the top left is the rectangle's right bottom one.
    tracker.m_rect.SetRect(200, 160, 100, 100);
    EXPECT_EQ(tracker.HitTest(CPoint(101, 101)), CRectTracker::hitTopLeft);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitTopLeft), CRectTracker::hitBottomRight);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitTop), CRectTracker::hitBottom);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitMiddle), CRectTracker::hitMiddle);
}

TEST(RectTracker, TrackDragsAHandleOrTheInsideAndEscapePutsItBack)
{
    Surface surface;
    // The rectangle moves by the pointer's distance, not to the pointer: 198 to 228 is 30, so the
    // right side goes from 200 to 230. The left handle moves 150, from 100 to 250, past the right
    // side at 200, and the result comes back in order as 200 to 250.
    const struct {
        const char* what;
        POINT from, to;
        bool escape;
        CRect after;
        BOOL changed;
    } cases[] = {
        {"the bottom-right handle", {198, 158}, {228, 178}, false, CRect(100, 100, 230, 180), TRUE},
        {"the inside", {150, 130}, {170, 110}, false, CRect(120, 80, 220, 140), TRUE},
        {"the left handle past the right side", {101, 130}, {251, 130}, false, CRect(200, 100, 250, 160), TRUE},
        {"Escape during the drag", {150, 130}, {190, 150}, true, CRect(100, 100, 200, 160), FALSE},
    };
    for (const auto& c : cases) {
        CountingTracker tracker(CRect(100, 100, 200, 160), CRectTracker::solidLine | CRectTracker::resizeInside);
        platform::injectMouseButton(platform::MouseButton::Left, true, c.from.x, c.from.y);
        MSG down;
        // Track begins after the press, as it would in a button handler, so the press is taken out
        // of the queue first.
        ASSERT_TRUE(PeekMessage(&down, surface.handle, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) << c.what;
        platform::injectMouseMove(c.to.x, c.to.y);
        if (c.escape)
            platform::injectKeyPress(VK_ESCAPE);
        platform::injectMouseButton(platform::MouseButton::Left, false, c.to.x, c.to.y);
        EXPECT_EQ(tracker.Track(&surface.window, CPoint(c.from), FALSE), c.changed) << c.what;
        EXPECT_EQ(tracker.m_rect, c.after) << c.what;
        EXPECT_GT(tracker.shown, 0) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        // A drag ended by Escape can leave the button release queued; it must not reach the next
        // case.
        platform::pumpMessages();
    }
}
