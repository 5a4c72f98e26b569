// The display shown for real under Xvfb: screenshots equal the headless render, XTest input
// arrives as our messages, capture grabs the pointer, posts from other threads wake the loop.
#include <atomic>
#include <cstring>
#include <thread>

#include "DisplayTestSupport.h"

#include <gdk/gdk.h>
#include "TestWindow.h"
#include "platform/wingdi.h"
#include "platform/winmonitor.h"
#include "platform/winicon.h"
#include "platform/commdlg.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// A picture with edges, text and a child window, painted by WM_PAINT.
LRESULT paintPicture(HWND window, UINT message, WPARAM, LPARAM, bool& handled)
{
    if (message != WM_PAINT)
        return 0;
    handled = true;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH fill = CreateSolidBrush(RGB(30, 60, 120));
    FillRect(dc, &client, fill);
    DeleteObject(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(250, 200, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, 5, 5, nullptr);
    LineTo(dc, client.right - 5, client.bottom - 5);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOut(dc, 10, 10, "行情 600000", int(std::strlen("行情 600000")));
    EndPaint(window, &paint);
    return 0;
}

bool samePixels(HBITMAP a, HBITMAP b, int& differing)
{
    BITMAP infoA{}, infoB{};
    GetObject(a, sizeof infoA, &infoA);
    GetObject(b, sizeof infoB, &infoB);
    if (infoA.bmWidth != infoB.bmWidth || infoA.bmHeight != infoB.bmHeight)
        return false;
    const auto* pa = static_cast<const uint32_t*>(infoA.bmBits);
    const auto* pb = static_cast<const uint32_t*>(infoB.bmBits);
    differing = 0;
    for (long i = 0; i < long(infoA.bmWidth) * infoA.bmHeight; ++i)
        if ((pa[i] & 0xFFFFFF) != (pb[i] & 0xFFFFFF))
            ++differing;
    return differing == 0;
}

struct ShownWindow {
    TestWindow state;
    TestWindow child;
    ShownWindow(int x, int y, int width, int height, HWND owner = nullptr)
    {
        state.handler = paintPicture;
        createTestWindow(state, WS_POPUP | WS_BORDER, x, y, width, height, owner);
        child.handler = [](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
            if (message != WM_PAINT)
                return LRESULT(0);
            handled = true;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            EndPaint(window, &paint);
            return LRESULT(0);
        };
        createTestWindow(child, WS_CHILD | WS_VISIBLE | WS_BORDER, 40, 60, 80, 40, state.handle, 7);
        ShowWindow(state.handle, SW_SHOW);
        platform::pumpMessages();
    }
    ~ShownWindow() { DestroyWindow(state.handle); }
    HWND handle() const { return state.handle; }
};

size_t countOf(TestWindow& window, UINT message)
{
    auto all = window.messages();
    return size_t(std::count(all.begin(), all.end(), message));
}

} // namespace

TEST(DisplayTest, ScreenshotEqualsHeadlessRender)
{
    ShownWindow shown(100, 80, 320, 200);
    HBITMAP headless = platform::renderWindow(shown.handle());
    HBITMAP screen = platform::captureScreenshot(shown.handle());
    ASSERT_NE(headless, nullptr);
    ASSERT_NE(screen, nullptr);
    int differing = -1;
    EXPECT_TRUE(samePixels(headless, screen, differing)) << differing << " pixels differ";
    if (const char* keep = std::getenv("QUORVIN_DISPLAY_SHOTS")) {
        platform::saveBitmapPng(screen, std::string(keep) + "/screen.png");
        platform::saveBitmapPng(headless, std::string(keep) + "/headless.png");
    }
    DeleteObject(headless);
    DeleteObject(screen);
}

TEST(DisplayTest, RepaintAfterInvalidationReachesTheScreen)
{
    ShownWindow shown(50, 50, 200, 120);
    COLORREF colour = RGB(200, 30, 30);
    shown.state.handler = [&](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message != WM_PAINT)
            return LRESULT(0);
        handled = true;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return LRESULT(0);
    };
    InvalidateRect(shown.handle(), nullptr, TRUE);
    platform::pumpMessages();
    HBITMAP screen = platform::captureScreenshot(shown.handle(), false);
    ASSERT_NE(screen, nullptr);
    BITMAP info{};
    GetObject(screen, sizeof info, &info);
    const auto* pixels = static_cast<const uint32_t*>(info.bmBits);
    EXPECT_EQ(pixels[5 * info.bmWidth + 5] & 0xFFFFFF, 0xC81E1Eu);
    DeleteObject(screen);
}

TEST(DisplayTest, XTestClicksWheelAndKeysArriveAsMessages)
{
    ShownWindow shown(200, 150, 300, 200);
    platform::flushDisplay();
    RECT client;
    GetClientRect(shown.handle(), &client);
    POINT origin{0, 0};
    ClientToScreen(shown.handle(), &origin);
    int x = origin.x + 200, y = origin.y + 20;

    xMove(x, y);
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_LBUTTONUP) == 1; }));
    {
        std::lock_guard guard(shown.state.lock);
        auto down = std::find_if(shown.state.log.begin(), shown.state.log.end(),
                                 [](const Received& r) { return r.message == WM_LBUTTONDOWN; });
        ASSERT_NE(down, shown.state.log.end());
        EXPECT_EQ(GET_X_LPARAM(down->lParam), 200);
        EXPECT_EQ(GET_Y_LPARAM(down->lParam), 20);
    }
    // A second press soon after at the same place is a double click by our rules.
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_LBUTTONUP) == 2; }));
    EXPECT_EQ(countOf(shown.state, WM_LBUTTONDBLCLK), 1u);
    EXPECT_EQ(countOf(shown.state, WM_LBUTTONDOWN), 1u);

    SetFocus(shown.handle());
    xButton(4, true); // wheel away from the user: one notch
    xButton(4, false);
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_MOUSEWHEEL) == 1; }));
    {
        std::lock_guard guard(shown.state.lock);
        auto wheel = std::find_if(shown.state.log.begin(), shown.state.log.end(),
                                  [](const Received& r) { return r.message == WM_MOUSEWHEEL; });
        EXPECT_EQ(SHORT(HIWORD(wheel->wParam)), 120);
    }

    xKey("a", true);
    xKey("a", false);
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_KEYUP) >= 1; }));
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_CHAR) >= 1; }));
    {
        std::lock_guard guard(shown.state.lock);
        auto down = std::find_if(shown.state.log.begin(), shown.state.log.end(),
                                 [](const Received& r) { return r.message == WM_KEYDOWN; });
        ASSERT_NE(down, shown.state.log.end());
        EXPECT_EQ(down->wParam, WPARAM('A'));
        auto character = std::find_if(shown.state.log.begin(), shown.state.log.end(),
                                      [](const Received& r) { return r.message == WM_CHAR; });
        EXPECT_EQ(character->wParam, WPARAM('a'));
    }

    // Alt held: the keys are system keys with the context bit.
    xKey("Alt_L", true);
    xKey("f", true);
    xKey("f", false);
    xKey("Alt_L", false);
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_SYSKEYUP) >= 2; }));
    {
        std::lock_guard guard(shown.state.lock);
        bool sawF = false;
        for (const Received& r : shown.state.log)
            if (r.message == WM_SYSKEYDOWN && r.wParam == 'F') {
                sawF = true;
                EXPECT_TRUE(r.lParam & (1 << 29));
            }
        EXPECT_TRUE(sawF);
    }
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
}

// A key whose symbol has a character but no virtual key of ours (the keyboard map's own
// parenthesis key, which Xlib finds first for "parenleft") still types its character; it typed
// nothing, so formulas typed on such keys lost their parentheses.
TEST(DisplayTest, AKeyWithACharacterButNoVirtualKeyTypesTheCharacter)
{
    ShownWindow shown(200, 150, 300, 200);
    platform::flushDisplay();
    SetFocus(shown.handle());
    xKey("parenleft", true);
    xKey("parenleft", false);
    xKey("a", true);
    xKey("a", false);
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_CHAR) >= 2; }));
    std::string typed;
    {
        std::lock_guard guard(shown.state.lock);
        for (const Received& r : shown.state.log)
            if (r.message == WM_CHAR)
                typed += char(r.wParam);
    }
    EXPECT_EQ(typed, "(a");
}

TEST(DisplayTest, CaptureFollowsThePointerOutsideAndEndsWhenHidden)
{
    // The pointer off both windows first: an earlier case may have left it where the other
    // window shows, which then gets a move before any capture.
    xMove(5, 5);
    ShownWindow shown(100, 100, 200, 150);
    ShownWindow other(600, 100, 200, 150);
    platform::flushDisplay();
    shown.state.handler = [](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message == WM_LBUTTONDOWN) {
            SetCapture(window);
            handled = true;
        }
        return LRESULT(0);
    };
    POINT origin{0, 0};
    ClientToScreen(shown.handle(), &origin);
    xMove(origin.x + 10, origin.y + 10);
    xButton(1, true);
    ASSERT_TRUE(runUntil([&] { return GetCapture() == shown.handle(); }));
    // Dragged over another of our windows and beyond: still ours, in our client coordinates.
    xMove(origin.x + 520, origin.y + 30);
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard guard(shown.state.lock);
        for (const Received& r : shown.state.log)
            if (r.message == WM_MOUSEMOVE && GET_X_LPARAM(r.lParam) == 520)
                return true;
        return false;
    }));
    EXPECT_EQ(countOf(other.state, WM_MOUSEMOVE), 0u);
    ShowWindow(shown.handle(), SW_HIDE);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(countOf(shown.state, WM_CAPTURECHANGED), 1u);
    xButton(1, false);
    platform::pumpMessages();
}

TEST(DisplayTest, PostFromAnotherThreadWakesTheLoop)
{
    ShownWindow shown(10, 10, 100, 100);
    std::atomic<bool> waiting{false};
    std::thread poster([&] {
        while (!waiting)
            std::this_thread::yield();
        PostMessage(shown.handle(), WM_APP + 5, 42, 0);
    });
    waiting = true;
    MSG message{};
    do {
        ASSERT_GT(GetMessage(&message, nullptr, 0, 0), 0);
        DispatchMessage(&message);
    } while (message.message != WM_APP + 5);
    EXPECT_EQ(message.wParam, 42u);
    poster.join();
}

TEST(DisplayTest, WindowMovesAndHidesOnScreen)
{
    ShownWindow shown(10, 10, 120, 90);
    MoveWindow(shown.handle(), 300, 200, 160, 100, TRUE);
    platform::pumpMessages();
    HBITMAP screen = platform::captureScreenshot(shown.handle());
    ASSERT_NE(screen, nullptr);
    BITMAP info{};
    GetObject(screen, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 160);
    EXPECT_EQ(info.bmHeight, 100);
    HBITMAP headless = platform::renderWindow(shown.handle());
    int differing = -1;
    EXPECT_TRUE(samePixels(headless, screen, differing)) << differing;
    DeleteObject(headless);
    DeleteObject(screen);
    ShowWindow(shown.handle(), SW_HIDE);
    EXPECT_EQ(platform::captureScreenshot(shown.handle()), nullptr);
}

// Two placements in a row, the second before the server has answered the first: the answers
// are ours, not a desktop's moves, so the window never goes back to the first place (it did,
// for a moment: a guide placed then over the frame stayed on the frame's old place).
TEST(DisplayTest, TwoQuickPlacementsEndWhereTheLastPutTheWindow)
{
    TestWindow window;
    std::vector<RECT> places;
    bool recording = false;
    window.handler = [&](HWND handle, UINT message, WPARAM, LPARAM, bool&) {
        if (message == WM_WINDOWPOSCHANGED && recording) {
            RECT now{};
            GetWindowRect(handle, &now);
            places.push_back(now);
        }
        return LRESULT(0);
    };
    createTestWindow(window, WS_POPUP | WS_THICKFRAME | WS_SYSMENU, 10, 10, 200, 150);
    ShowWindow(window.handle, SW_SHOW);
    platform::pumpMessages();
    recording = true;
    MoveWindow(window.handle, 0, 0, 640, 480, TRUE);     // full screen, say
    MoveWindow(window.handle, 300, 200, 200, 150, TRUE); // and back
    const RECT last{300, 200, 500, 350};
    // Both answers come back from the server.
    for (int round = 0; round < 20; ++round) {
        gdk_display_sync(gdk_display_get_default());
        platform::pumpMessages();
    }
    RECT now{};
    GetWindowRect(window.handle, &now);
    EXPECT_TRUE(EqualRect(&now, &last)) << now.left << "," << now.top << " " << now.right << "," << now.bottom;
    ASSERT_GE(places.size(), 2u);
    for (size_t i = 2; i < places.size(); ++i)
        EXPECT_TRUE(EqualRect(&places[i], &last)) << "moved again to " << places[i].left << "," << places[i].top
                                                   << " " << places[i].right << "," << places[i].bottom << " (" << i << " of " << places.size() << ")";
    DestroyWindow(window.handle);
}

// A placement long after the one before it (a frame restored minutes after it was maximised):
// GTK answers with the new place and the old size first; that size is ours too, whatever its
// age (taken for a desktop's resize, the restored frame was laid out for its maximised size).
TEST(DisplayTest, APlacementLongAfterTheLastEndsWhereItPutTheWindow)
{
    TestWindow window;
    std::vector<RECT> places;
    bool recording = false;
    window.handler = [&](HWND handle, UINT message, WPARAM, LPARAM, bool&) {
        if (message == WM_WINDOWPOSCHANGED && recording) {
            RECT now{};
            GetWindowRect(handle, &now);
            places.push_back(now);
        }
        return LRESULT(0);
    };
    createTestWindow(window, WS_POPUP | WS_THICKFRAME | WS_SYSMENU, 10, 10, 200, 150);
    ShowWindow(window.handle, SW_SHOW);
    platform::pumpMessages();
    MoveWindow(window.handle, -4, -4, 648, 488, TRUE); // maximised, borders outside the screen
    auto settle = [] {
        for (int round = 0; round < 20; ++round) {
            gdk_display_sync(gdk_display_get_default());
            platform::pumpMessages();
        }
    };
    settle();
    // Time passes: the first placement is old by the next one (the age is the point here).
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    recording = true;
    MoveWindow(window.handle, 0, 0, 200, 150, TRUE); // restored
    const RECT last{0, 0, 200, 150};
    settle();
    RECT now{};
    GetWindowRect(window.handle, &now);
    EXPECT_TRUE(EqualRect(&now, &last)) << now.left << "," << now.top << " " << now.right << "," << now.bottom;
    for (size_t i = 1; i < places.size(); ++i)
        EXPECT_TRUE(EqualRect(&places[i], &last)) << "moved again to " << places[i].left << "," << places[i].top
                                                   << " " << places[i].right << "," << places[i].bottom;
    DestroyWindow(window.handle);
}

// A box shown over a larger window of ours (a message box over its owner) shows its picture
// wherever it lies, and our windows take the server's own visual: one of GDK's GL visuals
// showed a message box over its owner as a black rectangle in the running client.
TEST(DisplayTest, AWindowShownOverAnotherOfOursShowsItsPicture)
{
    ShownWindow below(100, 80, 500, 360);
    bool isDefault = false;
    ASSERT_TRUE(xWindowHasDefaultVisual("test", isDefault));
    EXPECT_TRUE(isDefault) << "a shown window has a visual other than the server's default";
    struct Place {
        int x, y;
    };
    for (Place place : {Place{250, 180}, Place{140, 300}, Place{60, 60}}) {
        ShownWindow box(place.x, place.y, 120, 100, below.handle());
        HBITMAP headless = platform::renderWindow(box.handle());
        HBITMAP screen = platform::captureScreenshot(box.handle());
        ASSERT_NE(headless, nullptr);
        ASSERT_NE(screen, nullptr);
        int differing = -1;
        EXPECT_TRUE(samePixels(headless, screen, differing))
            << differing << " pixels differ at " << place.x << "," << place.y;
        DeleteObject(headless);
        DeleteObject(screen);
    }
}

// Where two of our windows overlap, the click goes to the one the X server shows there, also
// when the desktop restacked them without our own window order following (the welcome page
// shown over the main window lost its clicks to the main window beneath it).
TEST(DisplayTest, AClickGoesToTheWindowTheServerShowsOnTop)
{
    ShownWindow lower(100, 100, 300, 200);
    ShownWindow upper(250, 180, 300, 200);
    SetWindowText(lower.handle(), "lower");
    SetWindowText(upper.handle(), "upper");
    platform::flushDisplay();
    auto click = [](int x, int y) {
        xMove(x, y);
        xButton(1, true);
        xButton(1, false);
    };
    // Both orders agree: the later window is on top.
    click(380, 280);
    ASSERT_TRUE(runUntil([&] { return countOf(upper.state, WM_LBUTTONUP) == 1; }));
    EXPECT_EQ(countOf(lower.state, WM_LBUTTONDOWN), 0u);
    ASSERT_TRUE(runUntil([] { return xRaiseWindowNamed("lower"); }));
    click(380, 280); // the overlap: the server now shows the first window there
    ASSERT_TRUE(runUntil([&] { return countOf(lower.state, WM_LBUTTONUP) == 1; }))
        << "the click went to the window our own order has on top";
    EXPECT_EQ(countOf(upper.state, WM_LBUTTONDOWN), 1u);
    click(500, 350); // only the second window is there
    ASSERT_TRUE(runUntil([&] { return countOf(upper.state, WM_LBUTTONUP) == 2; }));
    EXPECT_EQ(countOf(lower.state, WM_LBUTTONDOWN), 1u);
}

// Input that comes while a press or release waits in the queue goes where the press or release
// leaves things: the second of two quick clicks reaches its own window, not the capture that
// the first click's queued release was about to end, and a key typed right after the second
// click reaches the focus that click gave.
TEST(DisplayTest, InputThatComesTogetherGoesWhereTheInputBeforeItLeftThings)
{
    ShownWindow first(100, 100, 250, 150);
    ShownWindow second(500, 100, 250, 150);
    platform::flushDisplay();
    auto capturing = [](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message == WM_LBUTTONDOWN) {
            SetCapture(window);
            SetFocus(window);
        } else if (message == WM_LBUTTONUP && GetCapture() == window) {
            ReleaseCapture();
        }
        handled = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
        return LRESULT(0);
    };
    first.state.handler = capturing;
    second.state.handler = capturing;
    SetFocus(first.handle());
    xMove(150, 150);
    xButton(1, true);
    ASSERT_TRUE(runUntil([&] { return GetCapture() == first.handle(); }));
    // The release, the second click and a key, read by one pump.
    xButton(1, false);
    xMove(600, 150);
    xButton(1, true);
    xButton(1, false);
    xKey("a", true);
    xKey("a", false);
    ASSERT_TRUE(runUntil([&] { return countOf(second.state, WM_KEYUP) + countOf(first.state, WM_KEYUP) >= 1; }));
    EXPECT_EQ(countOf(first.state, WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(countOf(first.state, WM_LBUTTONUP), 1u);
    EXPECT_EQ(countOf(second.state, WM_LBUTTONDOWN), 1u) << "the second click went to the first window";
    EXPECT_EQ(countOf(second.state, WM_LBUTTONUP), 1u);
    EXPECT_EQ(countOf(second.state, WM_KEYDOWN), 1u) << "the key went to the focus before the click";
    EXPECT_EQ(countOf(first.state, WM_KEYDOWN), 0u);
    EXPECT_EQ(GetCapture(), nullptr);
}

// A window the X server maps under the resting pointer gets a move there, as if the pointer had
// come onto it (a drop-down band shown where the pointer already is lights its button).
TEST(DisplayTest, AWindowShownUnderTheRestingPointerGetsAMove)
{
    xMove(760, 560);
    platform::flushDisplay();
    ShownWindow shown(700, 500, 200, 150);
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_MOUSEMOVE) >= 1; }))
        << "no move for the window under the pointer";
    std::lock_guard guard(shown.state.lock);
    auto move = std::find_if(shown.state.log.begin(), shown.state.log.end(),
                             [](const Received& r) { return r.message == WM_MOUSEMOVE; });
    POINT client{GET_X_LPARAM(move->lParam), GET_Y_LPARAM(move->lParam)};
    ClientToScreen(shown.handle(), &client);
    EXPECT_EQ(client.x, 760);
    EXPECT_EQ(client.y, 560);
}

TEST(DisplayTest, AWindowShownOnAWorkerThreadAppearsThroughTheUiThread)
{
    std::atomic<HWND> shown{nullptr};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        TestWindow window;
        window.handler = paintPicture;
        createTestWindow(window, WS_POPUP | WS_VISIBLE, 500, 400, 120, 80);
        platform::pumpMessages();
        shown = window.handle;
        while (!done) {
            MSG message;
            while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&message);
            std::this_thread::yield();
        }
        DestroyWindow(window.handle);
    });
    struct Joiner {
        std::atomic<bool>& done;
        std::thread& worker;
        ~Joiner()
        {
            done = true;
            if (worker.joinable())
                worker.join();
        }
    } joiner{done, worker};
    ASSERT_TRUE(runUntil([&] { return shown.load() != nullptr; }));
    // The worker painted; the UI thread took the window to the screen.
    HBITMAP screen = nullptr;
    ASSERT_TRUE(runUntil([&] {
        if (screen)
            DeleteObject(screen);
        screen = platform::captureScreenshot(shown.load());
        if (!screen)
            return false;
        BITMAP info{};
        GetObject(screen, sizeof info, &info);
        const auto* pixels = static_cast<const uint32_t*>(info.bmBits);
        return (pixels[30 * info.bmWidth + 110] & 0xFFFFFF) == 0x1E3C78u; // RGB(30, 60, 120)
    }));
    DeleteObject(screen);
    done = true;
    worker.join();
}

TEST(DisplayTest, ClipCursorConfinesTheDesktopPointer)
{
    ShownWindow shown(0, 0, 400, 400);
    platform::flushDisplay();
    RECT area{100, 100, 300, 300};
    ASSERT_TRUE(ClipCursor(&area));
    struct Unclip {
        ~Unclip() { ClipCursor(nullptr); } // a failed check leaves no clip to the next test
    } unclip;
    xMove(500, 500); // the X server keeps the pointer inside
    ASSERT_TRUE(runUntil([&] {
        POINT cursor;
        GetCursorPos(&cursor);
        return cursor.x == 299 && cursor.y == 299;
    }));
    // Buttons while confined reach the window under the pointer (it was already over the
    // window when the confinement started).
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return countOf(shown.state, WM_LBUTTONUP) == 1; }));
    EXPECT_EQ(countOf(shown.state, WM_LBUTTONDOWN), 1u);
    ClipCursor(nullptr);
    xMove(350, 20);
    ASSERT_TRUE(runUntil([&] {
        POINT cursor;
        GetCursorPos(&cursor);
        return cursor.x == 350 && cursor.y == 20;
    }));
}

TEST(DisplayTest, AnImageCursorIsWhatTheServerShows)
{
    ShownWindow shown(600, 100, 200, 150);
    platform::flushDisplay();
    // A 16 x 16 red cursor, transparent in its right half.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(dc, 16, 16);
    HBITMAP mask = CreateCompatibleBitmap(dc, 16, 16);
    HGDIOBJ old = SelectObject(dc, colour);
    RECT all{0, 0, 16, 16}, right{8, 0, 16, 16};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    SelectObject(dc, mask);
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    FillRect(dc, &right, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, old);
    DeleteObject(red);
    DeleteDC(dc);
    ICONINFO info{FALSE, 2, 2, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    xMove(650, 150);
    ASSERT_TRUE(runUntil([&] {
        POINT cursor;
        GetCursorPos(&cursor);
        return cursor.x == 650;
    }));
    SetCursor(reinterpret_cast<HCURSOR>(icon));
    int width = 0, height = 0;
    unsigned long left = 0, rightPixel = 0;
    ASSERT_TRUE(runUntil([&] {
        return xCursorPixel(3, 3, width, height, left) && width == 16 && left == 0xFFFF0000ul;
    }));
    ASSERT_TRUE(xCursorPixel(12, 3, width, height, rightPixel));
    EXPECT_EQ(rightPixel >> 24, 0u); // transparent where the mask is white
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

TEST(DisplayTest, FocusGivenByTheDesktopActivatesOurWindow)
{
    ShownWindow first(100, 500, 150, 100), second(300, 500, 150, 100);
    SetWindowText(first.handle(), "第一"); // the desktop title follows
    SetWindowText(second.handle(), "第二");
    SetActiveWindow(second.handle());
    platform::flushDisplay();
    ASSERT_EQ(GetActiveWindow(), second.handle());
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed(reinterpret_cast<const char*>(u8"第一")); }));
    ASSERT_TRUE(runUntil([&] { return GetActiveWindow() == first.handle(); }));
    EXPECT_GE(countOf(first.state, WM_ACTIVATE), 1u);
}

TEST(DisplayTest, TheCaretIsDrawnInvertedOnScreenOnlyAndBlinks)
{
    ShownWindow shown(700, 300, 200, 120);
    platform::flushDisplay();
    SetFocus(shown.handle());
    ASSERT_TRUE(CreateCaret(shown.handle(), nullptr, 2, 14));
    ASSERT_TRUE(SetCaretPos(150, 40));
    ASSERT_TRUE(ShowCaret(shown.handle()));
    HBITMAP headless = platform::renderWindow(shown.handle(), false);
    BITMAP picture{};
    GetObject(headless, sizeof picture, &picture);
    uint32_t under = static_cast<const uint32_t*>(picture.bmBits)[45 * picture.bmWidth + 150] & 0xFFFFFF;
    DeleteObject(headless);
    auto caretPixel = [&] {
        HBITMAP screen = platform::captureScreenshot(shown.handle(), false);
        if (!screen)
            return 0xFFFFFFFFu;
        BITMAP info{};
        GetObject(screen, sizeof info, &info);
        uint32_t pixel = static_cast<const uint32_t*>(info.bmBits)[45 * info.bmWidth + 150] & 0xFFFFFF;
        DeleteObject(screen);
        return pixel;
    };
    // Shown, then off, then on again: it blinks, inverting what is under it.
    ASSERT_TRUE(runUntil([&] { return caretPixel() == (~under & 0xFFFFFF); }));
    ASSERT_TRUE(runUntil([&] { return caretPixel() == under; }));
    ASSERT_TRUE(runUntil([&] { return caretPixel() == (~under & 0xFFFFFF); }));
    HideCaret(shown.handle());
    ASSERT_TRUE(runUntil([&] { return caretPixel() == under; }));
    DestroyCaret();

    // A caret made while its window is hidden (the first focus of a dialog not shown yet) is
    // drawn once the window is shown.
    ShowWindow(shown.handle(), SW_HIDE);
    platform::pumpMessages();
    platform::flushDisplay();
    ASSERT_TRUE(CreateCaret(shown.handle(), nullptr, 2, 14));
    ASSERT_TRUE(SetCaretPos(150, 40));
    ASSERT_TRUE(ShowCaret(shown.handle()));
    ShowWindow(shown.handle(), SW_SHOW);
    platform::pumpMessages();
    ASSERT_TRUE(runUntil([&] { return caretPixel() == (~under & 0xFFFFFF); }));
    DestroyCaret();
}

TEST(DisplayTest, WindowRegionsAndKeyColoursShapeTheXWindow)
{
    ShownWindow shown(400, 600, 120, 80);
    SetWindowText(shown.handle(), "形状");
    SetWindowRgn(shown.handle(), CreateEllipticRgn(0, 0, 120, 80), TRUE);
    platform::pumpMessages();
    platform::flushDisplay();
    const char* title = reinterpret_cast<const char*>(u8"形状");
    bool inside = false, corner = true;
    ASSERT_TRUE(runUntil([&] { return xShapeContains(title, 1, 1, corner) && !corner; }));
    ASSERT_TRUE(xShapeContains(title, 60, 40, inside));
    EXPECT_TRUE(inside);

    // A layered window with a key colour: the key-coloured pixels are cut out.
    SetWindowRgn(shown.handle(), nullptr, TRUE);
    SetWindowLong(shown.handle(), GWL_EXSTYLE, GetWindowLong(shown.handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(shown.handle(), RGB(30, 60, 120), 255, LWA_COLORKEY));
    InvalidateRect(shown.handle(), nullptr, TRUE);
    platform::pumpMessages();
    platform::flushDisplay();
    bool keyed = true, line = false;
    // (110, 30) is the fill colour, the key; (5, 5) starts the yellow line.
    ASSERT_TRUE(runUntil([&] { return xShapeContains(title, 110, 30, keyed) && !keyed; }));
    ASSERT_TRUE(xShapeContains(title, 6, 6, line));
    EXPECT_TRUE(line);
}

TEST(DisplayTest, TransparentPixelsOfAnAlphaLayeredPictureAreCutOutOfTheXWindow)
{
    TestWindow state;
    createTestWindow(state, WS_POPUP, 300, 700, 60, 40);
    SetWindowLong(state.handle, GWL_EXSTYLE, GetWindowLong(state.handle, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetWindowText(state.handle, "透明");
    ShowWindow(state.handle, SW_SHOWNA);
    platform::pumpMessages();
    // Left half transparent, right half opaque green (premultiplied).
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = 60;
    format.bmiHeader.biHeight = -40;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            pixels[y * 60 + x] = x < 30 ? 0u : 0xFF00C000u;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, picture);
    POINT position{300, 700}, from{0, 0};
    SIZE size{60, 40};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(state.handle, nullptr, &position, &size, memory, &from, 0,
                                    &blend, ULW_ALPHA));
    platform::flushDisplay();
    const char* title = reinterpret_cast<const char*>(u8"透明");
    bool left = true, right = false;
    ASSERT_TRUE(runUntil([&] { return xShapeContains(title, 10, 20, left) && !left; }));
    ASSERT_TRUE(xShapeContains(title, 45, 20, right));
    EXPECT_TRUE(right);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    DestroyWindow(state.handle);
}

TEST(DisplayTest, KeysHeldWhenTheFocusGoesToAnotherProgramAreReleased)
{
    ShownWindow shown(100, 300, 150, 100);
    SetWindowText(shown.handle(), "按键");
    platform::flushDisplay();
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed(reinterpret_cast<const char*>(u8"按键")); }));
    SetFocus(shown.handle());
    xKey("Control_L", true);
    ASSERT_TRUE(runUntil([&] { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }));
    // Our own focus requests (from the activation above) reach the server before the other
    // program takes the focus.
    platform::flushDisplay();
    unsigned long foreign = xForeignWindowWithFocus();
    ASSERT_TRUE(runUntil([&] { return (GetKeyState(VK_CONTROL) & 0x8000) == 0; }));
    EXPECT_GE(countOf(shown.state, WM_KEYUP), 1u);
    xKey("Control_L", false);
    xDestroyWindow(foreign);
}

TEST(DisplayTest, PrintingOnScreenGoesThroughGtksPrintOperation)
{
    std::string output = (std::filesystem::temp_directory_path() /
                          ("quorvin-print-" + std::to_string(getpid()) + ".pdf"))
                             .string();
    std::filesystem::remove(output);
    PRINTDLG print{};
    print.Flags = PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&print)); // on screen the job's own dialog comes at its end
    ASSERT_NE(print.hDC, nullptr);
    DOCINFO info{};
    info.lpszDocName = "行情报表";
    info.lpszOutput = output.c_str();
    ASSERT_GT(StartDoc(print.hDC, &info), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(print.hDC), 0);
        RECT box{100, 100, 400, 300};
        HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
        FillRect(print.hDC, &box, red);
        DeleteObject(red);
        ASSERT_GT(EndPage(print.hDC), 0);
    }
    EXPECT_EQ(EndDoc(print.hDC), 1);
    DeleteDC(print.hDC);
    std::ifstream in(output, std::ios::binary);
    std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(pdf.empty());
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    // GTK's A4 paper (our own PDF writer's page is 794 x 1123 pixels, 595.5 x 842.25 points).
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 595.275591 841.889764 ]"), std::string::npos);
    std::filesystem::remove(output);
}

TEST(DisplayTest, TheDisplayDcHoldsWhatTheScreenShowsAtItsCreation)
{
    ShownWindow shown(200, 150, 320, 200);
    HBITMAP headless = platform::renderWindow(shown.handle());
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    // The window's pixels at its place on the screen, as the X server shows them.
    HDC picture = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(picture, headless);
    int differing = 0;
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 7)
            if ((GetPixel(screen, 200 + x, 150 + y) & 0xFFFFFF) != (GetPixel(picture, x, y) & 0xFFFFFF))
                ++differing;
    EXPECT_EQ(differing, 0);
    SelectObject(picture, old);
    DeleteDC(picture);
    DeleteDC(screen);
    // After the window has gone the next DC no longer shows it.
    const COLORREF inside = RGB(30, 60, 120);
    ShowWindow(shown.handle(), SW_HIDE);
    platform::pumpMessages();
    screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_NE(GetPixel(screen, 200 + 300, 150 + 20) & 0xFFFFFF, inside);
    DeleteDC(screen);
    EXPECT_EQ(CreateDC("PRINTER", nullptr, nullptr, nullptr), nullptr);
    DeleteObject(headless);
}

// Clicked on screen (XTest), an owner keeps the windows it owns above it at the X server: a
// tool window stays over its owner when the owner is clicked and activated; and an owner that a
// modal dialog keeps disabled takes no click at all, even where the server shows it on top,
// and brings the dialog forward, active and above it on screen.
TEST(DisplayTest, OwnedWindowsStayAboveTheirClickedOwnerAndADisabledOwnerBringsItsDialogForward)
{
    ShownWindow owner(100, 100, 500, 350);
    SetWindowText(owner.handle(), "owner");
    ShownWindow tool(450, 150, 250, 150, owner.handle());
    SetWindowText(tool.handle(), "tool");
    platform::flushDisplay();
    ASSERT_TRUE(runUntil([] { return xStackingPlace("owner") >= 0 && xStackingPlace("tool") > xStackingPlace("owner"); }));
    auto click = [](int x, int y) {
        xMove(x, y);
        xButton(1, true);
        xButton(1, false);
    };
    click(300, 400); // the owner alone is there
    ASSERT_TRUE(runUntil([&] { return countOf(owner.state, WM_LBUTTONUP) == 1; }));
    platform::flushDisplay();
    EXPECT_EQ(GetActiveWindow(), owner.handle());
    EXPECT_GT(xStackingPlace("tool"), xStackingPlace("owner")) << "the tool window went under its owner";
    click(500, 200); // both are there: the tool window takes it
    ASSERT_TRUE(runUntil([&] { return countOf(tool.state, WM_LBUTTONUP) == 1; }));
    EXPECT_EQ(countOf(owner.state, WM_LBUTTONDOWN), 1u);

    ShownWindow dialog(150, 250, 200, 120, owner.handle());
    SetWindowText(dialog.handle(), "dialog");
    EnableWindow(owner.handle(), FALSE);
    platform::flushDisplay();
    ASSERT_TRUE(runUntil([] { return xStackingPlace("dialog") >= 0; }));
    ASSERT_TRUE(runUntil([] { return xRaiseWindowNamed("owner"); })); // as a window manager may
    ASSERT_TRUE(runUntil([] { return xStackingPlace("owner") > xStackingPlace("dialog"); }));
    click(200, 300); // over the dialog, where the server now shows the owner
    click(160, 175); // on the owner alone, on its child
    xKey("a", true);
    xKey("a", false);
    ASSERT_TRUE(runUntil([] { return xStackingPlace("dialog") > xStackingPlace("owner"); }))
        << "the dialog did not come forward";
    ASSERT_TRUE(runUntil([&] { return countOf(dialog.state, WM_KEYUP) == 1; })) << "keys go to the dialog";
    EXPECT_EQ(GetActiveWindow(), dialog.handle());
    EXPECT_EQ(countOf(owner.state, WM_LBUTTONDOWN), 1u) << "the disabled owner took a click";
    EXPECT_EQ(countOf(owner.child, WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(countOf(owner.state, WM_KEYDOWN), 0u);
    EXPECT_EQ(countOf(dialog.state, WM_LBUTTONDOWN), 0u) << "the click that brought it forward is not its own";
    EnableWindow(owner.handle(), TRUE);
}
