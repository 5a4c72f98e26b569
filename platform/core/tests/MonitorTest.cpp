// The one monitor and its work area, deferred positioning and LockWindowUpdate.
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/winmonitor.h"

using namespace quorvin_test;

// An empty setting means the work area equals the whole screen. The test reads it through
// GetMonitorInfo, sets a smaller one, then clears it and reads again.
TEST(MonitorTest, WorkAreaIsTheScreenUnlessSet)
{
    MONITORINFO info;
    HMONITOR monitor = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(GetMonitorInfo(monitor, &info));
    EXPECT_EQ(info.rcWork.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    // x = -5 lies left of the screen, so the two flags part ways here: DEFAULTTONULL gives null,
    // DEFAULTTONEAREST falls back to the one monitor.
    EXPECT_EQ(MonitorFromPoint(POINT{-5, 10}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(POINT{-5, 10}, MONITOR_DEFAULTTONEAREST), monitor);

    platform::setWorkArea(RECT{0, 0, 1920, 1040});
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 1040);
    // The empty rectangle takes the setting back, so later tests do not see the 1040 bottom edge.
    platform::setWorkArea(RECT{});
    ASSERT_TRUE(GetMonitorInfo(monitor, &info));
    EXPECT_EQ(info.rcWork.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST(MonitorTest, DeferredMovesHappenTogetherAndABadWindowEndsTheBatch)
{
    TestWindow parent, a, b;
    createTestWindow(parent, WS_POPUP, 0, 0, 400, 300);
    createTestWindow(a, WS_CHILD, 0, 0, 10, 10, parent.handle, 1);
    createTestWindow(b, WS_CHILD, 0, 0, 10, 10, parent.handle, 2);
    HDWP batch = BeginDeferWindowPos(2);
    // The returned handle replaces the old one, because the call may move the batch to a new one
    // and gives null on failure.
    batch = DeferWindowPos(batch, a.handle, nullptr, 5, 6, 50, 60, SWP_NOZORDER);
    batch = DeferWindowPos(batch, b.handle, nullptr, 100, 0, 20, 20, SWP_NOZORDER);
    RECT rect;
    GetWindowRect(a.handle, &rect);
    EXPECT_EQ(rect.left, 0); // nothing moves before the end
    ASSERT_TRUE(EndDeferWindowPos(batch));
    GetClientRect(a.handle, &rect);
    EXPECT_EQ(rect.right, 50);
    POINT origin{0, 0};
    // The child has no border, so its client corner is its position: (0, 0) in b maps to x = 100
    // in the parent.
    MapWindowPoints(b.handle, parent.handle, &origin, 1);
    EXPECT_EQ(origin.x, 100);

    // The made-up handle makes the call return null, and ending a null batch then fails too. No
    // window has moved by then.
    HDWP failed = DeferWindowPos(BeginDeferWindowPos(1), reinterpret_cast<HWND>(0x1234), nullptr,
                                 0, 0, 1, 1, 0);
    EXPECT_EQ(failed, nullptr);
    EXPECT_FALSE(EndDeferWindowPos(failed));
    DestroyWindow(parent.handle);
}

TEST(MonitorTest, LockedWindowPaintsOnlyAfterUnlock)
{
    TestWindow window, other;
    createTestWindow(window, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    createTestWindow(other, WS_POPUP, 0, 0, 100, 100);
    platform::pumpMessages();
    // Creating a visible window already causes painting, so the checks below compare with this
    // count instead of with zero.
    size_t before = window.messages(WM_PAINT, WM_PAINT).size();
    ASSERT_TRUE(LockWindowUpdate(window.handle));
    EXPECT_FALSE(LockWindowUpdate(other.handle)); // one at a time
    // The invalidation made under the lock is kept, not dropped: the pump below delivers no
    // WM_PAINT, and the one after the unlock delivers exactly one.
    InvalidateRect(window.handle, nullptr, TRUE);
    platform::pumpMessages();
    EXPECT_EQ(window.messages(WM_PAINT, WM_PAINT).size(), before);
    ASSERT_TRUE(LockWindowUpdate(nullptr));
    platform::pumpMessages();
    EXPECT_EQ(window.messages(WM_PAINT, WM_PAINT).size(), before + 1);
    DestroyWindow(window.handle);
    DestroyWindow(other.handle);
}

TEST(MonitorTest, ClipCursorKeepsInjectedPositionsInsideUntilReleased)
{
    TestWindow window;
    createTestWindow(window, WS_POPUP | WS_VISIBLE, 0, 0, 400, 400);
    RECT area{100, 100, 300, 300};
    ASSERT_TRUE(ClipCursor(&area));
    // The position is clamped on both axes. The right edge is exclusive, so x = 500 becomes 300 -
    // 1 = 299, while y = 20 is raised to the top edge, 100.
    platform::injectMouseMove(500, 20);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 299);
    EXPECT_EQ(cursor.y, 100);
    RECT clip;
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_EQ(clip.right, 300);
    // Null ends the clipping. The clip rectangle then reads back as the full screen, and x = 350
    // passes through unchanged. Without this call the clip would stay on for later tests.
    ASSERT_TRUE(ClipCursor(nullptr));
    platform::injectMouseMove(350, 20);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 350);
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_EQ(clip.right, GetSystemMetrics(SM_CXSCREEN));
    DestroyWindow(window.handle);
}
