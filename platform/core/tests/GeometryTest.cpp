// Window geometry and relations: moves and sizes send their notifications, z-order follows
// SetWindowPos, coordinates map between windows, hidden parents hide children, properties
// and window longs keep their values.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "TestWindow.h"

using namespace quorvin_test;

namespace {

// The parent has no border, so its client area starts at its screen corner (100, 50) and every
// expected screen position is that corner plus the child's offset.
TEST(GeometryTest, MovingAndSizingNotifyAndChangeTheRectangles)
{
    TestWindow parent, child;
    HWND p = createTestWindow(parent, WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);
    HWND c = createTestWindow(child, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 40, p, 1);
    // Creation sends size and position messages of its own; without this the checks below could
    // pass on those.
    child.log.clear();
    ASSERT_TRUE(MoveWindow(c, 30, 40, 80, 60, TRUE));
    // The two arguments bound a range of message numbers: WM_SIZE (0x0005) and
    // WM_WINDOWPOSCHANGING (0x0046) both fall between WM_MOVE (0x0003) and WM_WINDOWPOSCHANGED
    // (0x0047).
    std::vector<UINT> sequence = child.messages(WM_MOVE, WM_WINDOWPOSCHANGED);
    EXPECT_NE(std::find(sequence.begin(), sequence.end(), UINT(WM_WINDOWPOSCHANGING)),
              sequence.end());
    EXPECT_NE(std::find(sequence.begin(), sequence.end(), UINT(WM_SIZE)), sequence.end());
    RECT window, client;
    GetWindowRect(c, &window);
    GetClientRect(c, &client);
    // Screen coordinates: 100 + 30 = 130, 50 + 40 = 90, and the right edge is 130 + 80 = 210.
    EXPECT_EQ(window.left, 130);
    EXPECT_EQ(window.top, 90);
    EXPECT_EQ(window.right, 210);
    EXPECT_EQ(client.right, 78); // one-pixel border on each side
    for (const Received& r : child.log)
        if (r.message == WM_SIZE) {
            // WM_SIZE carries the client size, not the window size: 80 - 2 = 78 and 60 - 2 = 58.
            EXPECT_EQ(LOWORD(r.lParam), 78);
            EXPECT_EQ(HIWORD(r.lParam), 58);
        }
    POINT point{0, 0};
    MapWindowPoints(c, p, &point, 1);
    // The child's client origin lies inside its border, so it maps to 30 + 1 and 40 + 1 in the
    // parent.
    EXPECT_EQ(point.x, 31);
    EXPECT_EQ(point.y, 41);
    EXPECT_EQ(WindowFromPoint(POINT{140, 100}), c);
    EXPECT_EQ(WindowFromPoint(POINT{105, 55}), p);
    // This call takes the parent's client coordinates, unlike WindowFromPoint above, which takes
    // screen ones.
    EXPECT_EQ(ChildWindowFromPoint(p, POINT{35, 45}), c);
    DestroyWindow(p);
}

TEST(GeometryTest, ZOrderFollowsSetWindowPosAndCreationOrder)
{
    TestWindow parent, first, second;
    HWND p = createTestWindow(parent, WS_POPUP, 0, 0, 100, 100);
    HWND a = createTestWindow(first, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, p, 1);
    HWND b = createTestWindow(second, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, p, 2);
    EXPECT_EQ(GetWindow(p, GW_CHILD), a); // children keep creation order
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the z-order changes.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(p, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
    EXPECT_TRUE(IsChild(p, a));
    EXPECT_FALSE(IsChild(a, p));
    DestroyWindow(p);
}

TEST(GeometryTest, AnOwnerBroughtToTheTopKeepsItsOwnedWindowsAboveIt)
{
    // A floating palette owned by the main window stays over it when the main window is
    // activated by a click.
    TestWindow main, palette, other;
    HWND m = createTestWindow(main, WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND p = createTestWindow(palette, WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, m);
    // Made last, so it starts on top. (20, 20) lies in all three windows, while (80, 80) misses
    // the palette, which ends at 60.
    HWND o = createTestWindow(other, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_EQ(GetWindow(p, GW_OWNER), m);
    EXPECT_EQ(WindowFromPoint(POINT{20, 20}), o);
    SetWindowPos(m, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{20, 20}), p);
    EXPECT_EQ(WindowFromPoint(POINT{80, 80}), m);
    SetWindowPos(m, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{80, 80}), o) << "sent to the bottom it goes alone";
    DestroyWindow(o);
    // Destroying the owner destroys the palette with it.
    DestroyWindow(m);
}

TEST(GeometryTest, HiddenParentHidesItsChildren)
{
    TestWindow parent, child;
    HWND p = createTestWindow(parent, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND c = createTestWindow(child, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p, 1);
    EXPECT_TRUE(IsWindowVisible(c));
    ShowWindow(p, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(c));
    // The child's own style bit stays set; IsWindowVisible answers false because it also looks at
    // the parents.
    EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
    DestroyWindow(p);
}

TEST(GeometryTest, PropertiesTextAndWindowLongsKeepTheirValues)
{
    WNDCLASS description;
    description.lpfnWndProc = DefWindowProc;
    // Room for two 8-byte values, at offsets 0 and 8.
    description.cbWndExtra = 16;
    description.lpszClassName = "QuorvinExtraBytes";
    ASSERT_TRUE(RegisterClass(&description));
    EXPECT_FALSE(RegisterClass(&description)); // one class per name
    HWND window = CreateWindowEx(0, "QuorvinExtraBytes", "标题", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    char text[32];
    // Lengths count bytes, not characters: two Chinese characters of two bytes each give 4, and
    // the single one set below gives 2.
    EXPECT_EQ(GetWindowText(window, text, sizeof text), 4);
    EXPECT_STREQ(text, "标题");
    SetWindowText(window, "新");
    EXPECT_EQ(GetWindowTextLength(window), 2);
    EXPECT_TRUE(SetProp(window, "Skin", HANDLE(intptr_t(7))));
    EXPECT_EQ(GetProp(window, "Skin"), HANDLE(intptr_t(7)));
    EXPECT_EQ(RemoveProp(window, "Skin"), HANDLE(intptr_t(7)));
    EXPECT_EQ(GetProp(window, "Skin"), nullptr);
    SetWindowLongPtr(window, 8, 0x1234);
    EXPECT_EQ(GetWindowLongPtr(window, 8), 0x1234);
    EXPECT_EQ(GetWindowLongPtr(window, 16), 0); // past the extra bytes
    // A null title matches any, so the changed text does not matter.
    EXPECT_EQ(FindWindow("QuorvinExtraBytes", nullptr), window);
    DestroyWindow(window);
    // A class can't be unregistered while a window of it exists, hence the destroy first.
    EXPECT_TRUE(UnregisterClass("QuorvinExtraBytes", nullptr));
}

TEST(GeometryTest, SendMessageTimeoutGivesUpOnABusyOwner)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_POPUP, 0, 0, 10, 10);
    DWORD_PTR result = 99;
    // Starts nonzero so that the 0 expected below can only come from the timed-out call.
    LRESULT completed = 1;
    std::thread worker(
        [&] { completed = SendMessageTimeout(window, WM_APP, 0, 0, SMTO_NORMAL, 30, &result); });
    worker.join(); // this thread never pumps, so the send cannot be served
    EXPECT_EQ(completed, 0);
    platform::pumpMessages(); // the late message is still carried out, harmlessly
    EXPECT_EQ(state.messages(WM_APP, WM_APP).size(), 1u);
    DestroyWindow(window);
}

} // namespace
