// Injected input reaches windows as a user's would: clicks go to the child under the point in
// client coordinates after asking it (and its parents) whether to activate, capture takes the mouse, keys go to the focus and translate to
// characters, typed Chinese arrives as GBK bytes, and key state follows the messages.
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "../WindowState.h"

using namespace quorvin_test;

namespace {

struct InputFixture : ::testing::Test {
    TestWindow top, left, right;
    HWND topWindow = nullptr, leftWindow = nullptr, rightWindow = nullptr;

    void SetUp() override
    {
        topWindow = createTestWindow(top, WS_POPUP | WS_VISIBLE, 200, 100, 200, 100);
        leftWindow = createTestWindow(left, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, topWindow, 1);
        rightWindow =
            createTestWindow(right, WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, topWindow, 2);
        platform::pumpMessages();
        top.log.clear();
        left.log.clear();
        right.log.clear();
    }
    void TearDown() override { DestroyWindow(topWindow); }

    static const Received* find(TestWindow& window, UINT message)
    {
        for (const Received& r : window.log)
            if (r.message == message)
                return &r;
        return nullptr;
    }
};

TEST_F(InputFixture, ClickGoesToTheChildUnderThePointInClientCoordinates)
{
    platform::injectMouseClick(platform::MouseButton::Left, 330, 140);
    platform::pumpMessages();
    const Received* down = find(right, WM_LBUTTONDOWN);
    ASSERT_TRUE(down);
    EXPECT_EQ(GET_X_LPARAM(down->lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(down->lParam), 40);
    EXPECT_TRUE(down->wParam & MK_LBUTTON);
    EXPECT_TRUE(find(right, WM_LBUTTONUP));
    EXPECT_FALSE(find(left, WM_LBUTTONDOWN));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 330);
    EXPECT_EQ(cursor.y, 140);
}

TEST_F(InputFixture, SecondQuickClickIsADoubleClick)
{
    platform::injectMouseClick(platform::MouseButton::Left, 250, 150);
    platform::injectMouseClick(platform::MouseButton::Left, 251, 150);
    platform::pumpMessages();
    EXPECT_TRUE(find(left, WM_LBUTTONDBLCLK));
}

TEST_F(InputFixture, CaptureTakesTheMouseUntilReleased)
{
    SetCapture(leftWindow);
    platform::injectMouseMove(390, 190);
    platform::pumpMessages();
    const Received* move = find(left, WM_MOUSEMOVE);
    ASSERT_TRUE(move);
    EXPECT_EQ(GET_X_LPARAM(move->lParam), 190); // outside its client, still its coordinates
    EXPECT_FALSE(find(right, WM_MOUSEMOVE));
    SetCapture(rightWindow);
    EXPECT_TRUE(find(left, WM_CAPTURECHANGED));
    ReleaseCapture();
    EXPECT_TRUE(find(right, WM_CAPTURECHANGED));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputFixture, LeavingATrackedWindowPostsMouseLeave)
{
    platform::injectMouseMove(250, 150);
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = leftWindow;
    TrackMouseEvent(&track);
    platform::injectMouseMove(350, 150);
    platform::pumpMessages();
    EXPECT_TRUE(find(left, WM_MOUSELEAVE));
}

// The display tells of the pointer leaving our windows before a window has read the move that
// brought it in (a window made under the pointer): the leave tracking the window then asks for
// ends at once, as the system's does for a window the pointer is not over. Once the pointer is
// back, tracking waits for the next leave again.
TEST_F(InputFixture, LeaveTrackingAskedForAfterThePointerLeftEndsAtOnce)
{
    platform::injectMouseMove(250, 150);
    platform::core::pointerLeftOurWindows(POINT{900, 700});
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = leftWindow;
    TrackMouseEvent(&track);
    platform::pumpMessages();
    EXPECT_TRUE(find(left, WM_MOUSELEAVE));

    left.log.clear();
    platform::injectMouseMove(250, 150);
    TrackMouseEvent(&track);
    platform::pumpMessages();
    EXPECT_FALSE(find(left, WM_MOUSELEAVE));
    platform::core::pointerLeftOurWindows(POINT{900, 700});
    platform::pumpMessages();
    EXPECT_TRUE(find(left, WM_MOUSELEAVE));
    platform::injectMouseMove(250, 150); // the pointer back in for the cases after this one
}

TEST_F(InputFixture, KeysGoToTheFocusAndTranslateToCharacters)
{
    SetFocus(rightWindow);
    EXPECT_TRUE(find(right, WM_SETFOCUS));
    platform::injectKey(VK_SHIFT, true);
    platform::injectKeyPress('A');
    platform::injectKey(VK_SHIFT, false);
    platform::injectKeyPress('B');
    platform::injectKeyPress('3');
    platform::pumpMessages();
    std::string typed;
    for (const Received& r : right.log)
        if (r.message == WM_CHAR)
            typed += char(r.wParam);
    EXPECT_EQ(typed, "Ab3");
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    SetFocus(leftWindow);
    EXPECT_TRUE(find(right, WM_KILLFOCUS));
    EXPECT_EQ(GetFocus(), leftWindow);
}

// Every punctuation key of a US keyboard gives its character, plain and with Shift (the
// bracket, backslash, quote and grave keys gave none, so no formula comment could be typed).
TEST_F(InputFixture, PunctuationKeysTranslateWithAndWithoutShift)
{
    struct Case {
        int key;
        char plain, shifted;
    };
    const Case cases[] = {{VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                          {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                          {0xC0, '`', '~'},       {0xDB, '[', '{'},        {0xDC, '\\', '|'},
                          {0xDD, ']', '}'},       {0xDE, '\'', '"'}};
    SetFocus(rightWindow);
    for (const Case& c : cases) {
        right.log.clear();
        platform::injectKeyPress(c.key);
        platform::injectKey(VK_SHIFT, true);
        platform::injectKeyPress(c.key);
        platform::injectKey(VK_SHIFT, false);
        platform::pumpMessages();
        std::string typed;
        for (const Received& r : right.log)
            if (r.message == WM_CHAR)
                typed += char(r.wParam);
        EXPECT_EQ(typed, std::string({c.plain, c.shifted})) << "key 0x" << std::hex << c.key;
    }
}

TEST_F(InputFixture, TypedChineseArrivesAsGbkBytes)
{
    SetFocus(leftWindow);
    platform::injectText(reinterpret_cast<const char*>(u8"中a")); // UTF-8 from the input method
    platform::pumpMessages();
    std::string received;
    for (const Received& r : left.log)
        if (r.message == WM_CHAR)
            received += char(r.wParam);
    EXPECT_EQ(received, std::string("中a")); // this literal is GBK
    EXPECT_EQ(received.size(), 3u);
    // A character outside GBK (and a broken byte) is left out; the rest arrives.
    left.log.clear();
    platform::injectText(std::string(reinterpret_cast<const char*>(u8"行\U0001F600")) + "\xFF" +
                         reinterpret_cast<const char*>(u8"情"));
    platform::pumpMessages();
    received.clear();
    for (const Received& r : left.log)
        if (r.message == WM_CHAR)
            received += char(r.wParam);
    EXPECT_EQ(received, std::string("行情"));
}

TEST_F(InputFixture, KeyStateFollowsRetrievedMessages)
{
    SetFocus(leftWindow);
    platform::injectKey(VK_CONTROL, true);
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000); // not yet retrieved
    platform::pumpMessages();
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    platform::injectKey(VK_CONTROL, false);
    platform::pumpMessages();
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(InputFixture, DisabledChildPassesTheClickToItsParent)
{
    EnableWindow(rightWindow, FALSE);
    EXPECT_FALSE(IsWindowEnabled(rightWindow));
    platform::injectMouseClick(platform::MouseButton::Left, 330, 140);
    platform::pumpMessages();
    EXPECT_FALSE(find(right, WM_LBUTTONDOWN));
    EXPECT_TRUE(find(top, WM_LBUTTONDOWN));
}

// A disabled top-level window (the owner of a modal dialog) and its children take no mouse,
// key or wheel input; a press there brings the enabled window it owns forward and activates it.
TEST_F(InputFixture, ADisabledTopLevelWindowAndItsChildrenTakeNoInputAndItsDialogComesForward)
{
    TestWindow dialog, other;
    HWND dialogWindow =
        createTestWindow(dialog, WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 100, 150, 100, topWindow);
    ASSERT_EQ(GetWindow(dialogWindow, GW_OWNER), topWindow);
    // Another program's window, active and over the dialog, as the desktop may show it.
    HWND otherWindow = createTestWindow(other, WS_POPUP | WS_VISIBLE, 480, 80, 200, 150);
    SetFocus(leftWindow);
    EnableWindow(topWindow, FALSE);
    SetActiveWindow(otherWindow);
    EXPECT_EQ(WindowFromPoint(POINT{560, 150}), otherWindow);
    platform::pumpMessages();
    top.log.clear(), left.log.clear(), right.log.clear(), dialog.log.clear();

    platform::injectMouseMove(250, 150);
    platform::injectMouseClick(platform::MouseButton::Left, 250, 150); // on the left child
    platform::injectMouseClick(platform::MouseButton::Right, 330, 140); // on the right child
    platform::pumpMessages();
    for (TestWindow* window : {&top, &left, &right})
        for (UINT message : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP), UINT(WM_RBUTTONDOWN),
                             UINT(WM_NCLBUTTONDOWN), UINT(WM_NCMOUSEMOVE)})
            EXPECT_FALSE(find(*window, message)) << "message " << message;
    EXPECT_EQ(GetActiveWindow(), dialogWindow) << "the press brings the owned dialog forward";
    EXPECT_EQ(WindowFromPoint(POINT{560, 150}), dialogWindow) << "on top of the other window";

    // Keys while nothing of the dialog has the focus, and with the disabled window active.
    SetActiveWindow(topWindow);
    SetFocus(nullptr);
    platform::injectKeyPress('A');
    platform::injectText("b");
    platform::injectMouseWheel(120, 250, 150);
    platform::pumpMessages();
    for (TestWindow* window : {&top, &left, &right})
        for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_CHAR), UINT(WM_MOUSEWHEEL)})
            EXPECT_FALSE(find(*window, message)) << "message " << message;

    // Enabled again, it takes the input as before.
    EnableWindow(topWindow, TRUE);
    platform::injectMouseClick(platform::MouseButton::Left, 250, 150);
    platform::pumpMessages();
    EXPECT_TRUE(find(left, WM_LBUTTONDOWN));
    DestroyWindow(otherWindow);
    DestroyWindow(dialogWindow);
}

// A press on a child asks the child, and through its default handling each parent up to the
// top-level window, whether to activate; the answer decides the activation and whether the
// press is delivered. The top-level window answers here.
TEST_F(InputFixture, ATransparentChildPassesTheClickToTheSiblingBeneathItThenToTheParent)
{
    // A group box over the right half (made first, so on top) with a control inside it made
    // after: the click inside the control reaches the control, one beside it the parent.
    TestWindow box, inside;
    box.handler = [](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = message == WM_NCHITTEST;
        return HTTRANSPARENT;
    };
    DestroyWindow(rightWindow);
    HWND boxWindow = createTestWindow(box, WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, topWindow, 3);
    HWND insideWindow = createTestWindow(inside, WS_CHILD | WS_VISIBLE, 110, 20, 50, 30, topWindow, 4);
    struct Destroy { // before their handlers go, on every way out of the case
        HWND first, second;
        ~Destroy() { DestroyWindow(first), DestroyWindow(second); }
    } destroy{insideWindow, boxWindow};
    ASSERT_EQ(WindowFromPoint(POINT{330, 140}), boxWindow) << "the box lies on top";
    platform::pumpMessages();
    box.log.clear();
    inside.log.clear();
    top.log.clear();
    platform::injectMouseClick(platform::MouseButton::Left, 330, 140);
    platform::pumpMessages();
    const Received* down = find(inside, WM_LBUTTONDOWN);
    ASSERT_TRUE(down) << "the control inside the box took no click";
    EXPECT_EQ(GET_X_LPARAM(down->lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(down->lParam), 20);
    EXPECT_FALSE(find(box, WM_LBUTTONDOWN));
    EXPECT_FALSE(find(top, WM_LBUTTONDOWN));
    platform::injectMouseClick(platform::MouseButton::Left, 380, 180);
    platform::pumpMessages();
    EXPECT_TRUE(find(top, WM_LBUTTONDOWN)) << "beside the control the parent takes it";
    EXPECT_FALSE(find(box, WM_LBUTTONDOWN));
}

TEST_F(InputFixture, APressAsksTheChildAndItsParentsWhetherToActivateAndDeliver)
{
    struct Case {
        LRESULT answer;
        bool activates;
        bool delivered;
    } cases[] = {{MA_ACTIVATE, true, true},
                 {MA_ACTIVATEANDEAT, true, false},
                 {MA_NOACTIVATE, false, true},
                 {MA_NOACTIVATEANDEAT, false, false}};
    TestWindow other;
    HWND otherWindow = createTestWindow(other, WS_POPUP | WS_VISIBLE, 600, 100, 50, 50);
    int x = 310;
    for (const Case& c : cases) {
        x += 10; // apart, so no press counts as the second of a double click
        SetActiveWindow(otherWindow);
        top.handler = [&](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
            handled = message == WM_MOUSEACTIVATE;
            return handled ? c.answer : 0;
        };
        platform::pumpMessages();
        top.log.clear();
        right.log.clear();
        platform::injectMouseClick(platform::MouseButton::Left, x, 140);
        platform::pumpMessages();
        const Received* asked = find(right, WM_MOUSEACTIVATE);
        ASSERT_TRUE(asked) << c.answer;
        EXPECT_EQ(HWND(asked->wParam), topWindow);
        EXPECT_EQ(LOWORD(asked->lParam), WORD(HTCLIENT));
        EXPECT_EQ(HIWORD(asked->lParam), WORD(WM_LBUTTONDOWN));
        EXPECT_TRUE(find(top, WM_MOUSEACTIVATE)) << c.answer; // passed up by the child
        EXPECT_EQ(GetActiveWindow() == topWindow, c.activates) << c.answer;
        EXPECT_EQ(find(right, WM_LBUTTONDOWN) != nullptr, c.delivered) << c.answer;
        EXPECT_TRUE(find(right, WM_LBUTTONUP)) << c.answer; // the release always arrives
    }
    top.handler = nullptr;
    DestroyWindow(otherWindow);
}

// The child that answers itself is not passed on; a press on the active top-level window's
// own client asks nobody; a captured mouse asks nobody either.
TEST_F(InputFixture, OnlyAPressOnAChildOrAnInactiveWindowAsks)
{
    right.handler = [](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = message == WM_MOUSEACTIVATE;
        return handled ? MA_ACTIVATE : 0;
    };
    platform::injectMouseClick(platform::MouseButton::Left, 330, 140);
    platform::pumpMessages();
    EXPECT_TRUE(find(right, WM_MOUSEACTIVATE));
    EXPECT_FALSE(find(top, WM_MOUSEACTIVATE));
    EXPECT_EQ(GetActiveWindow(), topWindow);

    TestWindow plain;
    HWND plainWindow = createTestWindow(plain, WS_POPUP | WS_VISIBLE, 600, 300, 50, 50);
    SetActiveWindow(plainWindow);
    platform::pumpMessages();
    plain.log.clear();
    platform::injectMouseClick(platform::MouseButton::Left, 620, 320);
    platform::pumpMessages();
    EXPECT_FALSE(find(plain, WM_MOUSEACTIVATE));
    EXPECT_TRUE(find(plain, WM_LBUTTONDOWN));

    SetActiveWindow(topWindow);
    SetCapture(leftWindow);
    left.log.clear();
    right.log.clear();
    platform::injectMouseClick(platform::MouseButton::Left, 330, 140);
    platform::pumpMessages();
    ReleaseCapture();
    EXPECT_FALSE(find(left, WM_MOUSEACTIVATE));
    EXPECT_FALSE(find(right, WM_MOUSEACTIVATE));
    EXPECT_TRUE(find(left, WM_LBUTTONDOWN));
    right.handler = nullptr;
    DestroyWindow(plainWindow);
}

} // namespace

namespace {

// A press on the caption 60 pixels in, dragged 40 right and 25 down, released: the window has
// moved by as much and kept its size. Answers where it is now.
RECT expectCaptionDragMoves(HWND window)
{
    RECT before;
    GetWindowRect(window, &before);
    const int x = before.left + 60, y = before.top + 12;
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)), HTCAPTION);
    platform::injectMouseButton(platform::MouseButton::Left, true, x, y);
    platform::injectMouseMove(x + 40, y + 25);
    platform::injectMouseButton(platform::MouseButton::Left, false, x + 40, y + 25);
    platform::pumpMessages();
    RECT moved;
    GetWindowRect(window, &moved);
    EXPECT_EQ(moved.left, before.left + 40);
    EXPECT_EQ(moved.top, before.top + 25);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left);
    return moved;
}

} // namespace

TEST(CaptionDragTest, APressOnTheCaptionMovesTheWindowAndOneOnTheEdgeSizesIt)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, 300, 300,
                                   240, 160);
    platform::pumpMessages();
    const RECT moved = expectCaptionDragMoves(window);
    // The bottom-right corner: dragged 30 inwards (input is routed where it is injected, so the
    // pointer stays over the window), the size shrinks by as much.
    const int cx = moved.right - 2, cy = moved.bottom - 2;
    ASSERT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(cx, cy)), HTBOTTOMRIGHT);
    platform::injectMouseButton(platform::MouseButton::Left, true, cx, cy);
    platform::injectMouseMove(cx - 30, cy - 30);
    platform::injectMouseButton(platform::MouseButton::Left, false, cx - 30, cy - 30);
    platform::pumpMessages();
    RECT sized;
    GetWindowRect(window, &sized);
    EXPECT_EQ(sized.left, moved.left);
    EXPECT_EQ(sized.right - sized.left, moved.right - moved.left - 30);
    EXPECT_EQ(sized.bottom - sized.top, moved.bottom - moved.top - 30);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(window);
}

TEST(CaptionDragTest, AnOwnedPopupMovesOnTheScreenNotInItsOwnersClient)
{
    // The owner's client starts away from the screen's corner: a pop-up placed in it would jump.
    TestWindow ownerState, state;
    HWND owner = createTestWindow(ownerState, WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 80, 500, 400);
    HWND window = createTestWindow(state, WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 300, 240, 160, owner);
    platform::pumpMessages();
    expectCaptionDragMoves(window);
    DestroyWindow(window);
    DestroyWindow(owner);
}

// Hiding the active window activates its owner, else the topmost other shown window of the
// thread (tool windows passed over), else none: keys typed next never go to a hidden window.
TEST(ActivationTest, AHiddenActiveWindowHandsActivationOnAndTheFocusWithIt)
{
    TestWindow main, owned, loose, tool;
    HWND mainWindow = createTestWindow(main, WS_POPUP | WS_VISIBLE, 10, 10, 300, 200);
    HWND ownedWindow = createTestWindow(owned, WS_POPUP, 40, 40, 100, 80, mainWindow);
    HWND looseWindow = createTestWindow(loose, WS_POPUP, 60, 60, 100, 80);
    tool.handle = CreateWindowEx(WS_EX_TOOLWINDOW, testClassName(), "tool", WS_POPUP, 80, 80, 50, 50,
                                 nullptr, nullptr, nullptr, &tool);
    HWND toolWindow = tool.handle;
    ShowWindow(mainWindow, SW_SHOW);
    ShowWindow(looseWindow, SW_SHOW);
    ShowWindow(ownedWindow, SW_SHOW);
    ShowWindow(toolWindow, SW_SHOWNOACTIVATE);
    platform::pumpMessages();
    ASSERT_EQ(GetActiveWindow(), ownedWindow);

    // The owned one goes: its owner takes over, though the unowned one lies above it.
    main.log.clear();
    ShowWindow(ownedWindow, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), mainWindow);
    EXPECT_EQ(GetFocus(), mainWindow);
    const std::vector<UINT> activations = main.messages(WM_ACTIVATE, WM_ACTIVATE);
    EXPECT_EQ(activations.size(), 1u);

    // An unowned one goes: the topmost other shown window, not the tool window above it.
    SetActiveWindow(looseWindow);
    SetWindowPos(toolWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(looseWindow, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), mainWindow);

    // The last one that can be active goes: none is.
    ShowWindow(mainWindow, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // Hiding a window that is not active changes nothing.
    ShowWindow(mainWindow, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), mainWindow);
    ShowWindow(toolWindow, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), mainWindow);
    for (HWND window : {toolWindow, looseWindow, ownedWindow, mainWindow})
        DestroyWindow(window);
}

// A window activated without taking the focus (a dialog with no tab stop answers WM_ACTIVATE
// itself) does not leave the focus in the window it took over from: keys typed next reach the
// active window, not a child of the one behind it.
TEST(ActivationTest, TheFocusNeverStaysInAWindowThatIsNoLongerActive)
{
    TestWindow main, edit, box;
    HWND mainWindow = createTestWindow(main, WS_POPUP | WS_VISIBLE, 10, 10, 300, 200);
    HWND editWindow = createTestWindow(edit, WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, mainWindow, 3);
    box.handler = [](HWND, UINT message, WPARAM, LPARAM, bool& handled) {
        handled = message == WM_ACTIVATE;
        return LRESULT(0);
    };
    HWND boxWindow = createTestWindow(box, WS_POPUP, 60, 60, 100, 80, mainWindow);
    SetFocus(editWindow);
    ASSERT_EQ(GetFocus(), editWindow);
    edit.log.clear();
    ShowWindow(boxWindow, SW_SHOW);
    platform::pumpMessages();
    ASSERT_EQ(GetActiveWindow(), boxWindow);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(edit.messages(WM_KILLFOCUS, WM_KILLFOCUS).size(), 1u);
    box.log.clear();
    platform::injectKeyPress(VK_ESCAPE);
    platform::pumpMessages();
    EXPECT_EQ(box.messages(WM_KEYDOWN, WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(edit.messages(WM_KEYDOWN, WM_KEYDOWN).empty());
    // Back to the main window: its own activation gives it the focus again.
    SetActiveWindow(mainWindow);
    EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), mainWindow);
    DestroyWindow(boxWindow);
    DestroyWindow(mainWindow);
}
