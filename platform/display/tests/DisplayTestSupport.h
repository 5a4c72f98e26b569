// Shared by the display tests: one Xvfb and one started display per test program, real X
// input through XTest, and a loop that runs our messages until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "XvfbSession.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace quorvin_test {

inline XvfbSession*& xvfb()
{
    static XvfbSession* session = nullptr;
    return session;
}

// Real X input through XTest (XInput.cpp keeps Xlib's names out of the tests).
bool xOpen(const std::string& display);
void xClose();
void xMove(int x, int y);
void xButton(unsigned button, bool down);
// Key names as Xlib spells them ("a", "Alt_L", "F10").
void xKey(const char* keysym, bool down);
// Focus to the mapped top-level window of this UTF-8 title (false: none yet); typing of
// letters, digits and "/._-" (Shift for capitals and "_").
bool xFocusWindowNamed(const std::string& title);
void xType(const std::string& text);
// Raises the top-level window of this UTF-8 title at the X server alone (a window manager's
// restacking); false when none is mapped.
bool xRaiseWindowNamed(const std::string& title);
// Whether the X shape of the top-level window of this title holds (x, y) (window
// coordinates); false when there is no such window.
bool xShapeContains(const std::string& title, int x, int y, bool& contained);
// The viewable top-level windows of this UTF-8 title (of any X client): their number, and the
// place of the topmost in screen coordinates.
int xWindowsNamed(const std::string& title, int& x, int& y, int& width, int& height);
// Whether the topmost viewable top-level window of this title has the server's default visual
// (false when there is no such window).
bool xWindowHasDefaultVisual(const std::string& title, bool& isDefault);
// The place of the topmost viewable top-level window of this UTF-8 title in the server's
// stacking order (0 the lowest, as xwininfo -tree lists upwards); -1 when none is mapped.
int xStackingPlace(const std::string& title);
// How many top-level windows are viewable, of any title and any X client.
int xViewableWindows();
// A window of another X client that takes the keyboard focus; destroyed with xDestroyWindow.
unsigned long xForeignWindowWithFocus();
void xDestroyWindow(unsigned long window);
// The pointer's current cursor picture (XFixes): size and one pixel as 0xAARRGGBB.
bool xCursorPixel(int x, int y, int& width, int& height, unsigned long& pixel);

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        xvfb() = new XvfbSession;
        ASSERT_FALSE(xvfb()->name().empty()) << "Xvfb did not start";
        ASSERT_TRUE(platform::startDisplay(xvfb()->name()));
        ASSERT_TRUE(xOpen(xvfb()->name()));
    }
    void TearDown() override
    {
        platform::stopDisplay();
        xClose();
        delete xvfb();
    }
};

// Runs the calling thread's messages until `done` holds; false when `limit` passes first
// (a failure guard, not a synchronisation: every wait ends on the awaited message).
inline bool runUntil(const std::function<bool()>& done,
                     std::chrono::seconds limit = std::chrono::seconds(5))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    UINT_PTR guard = SetTimer(nullptr, 0, 50, nullptr);
    bool reached = false;
    while (!(reached = done()) && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        if (GetMessage(&message, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    KillTimer(nullptr, guard);
    return reached;
}

// Runs `body` (a modal loop: a common dialog, a modal window) while `step` is called at every
// tick of a 50 ms thread timer that loop dispatches, as a user acting while it runs.
inline void withTimerSteps(const std::function<void()>& step, const std::function<void()>& body)
{
    static const std::function<void()>* current = nullptr;
    current = &step;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, nullptr);
    HHOOK hook = SetWindowsHookEx(
        WH_GETMESSAGE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            auto* message = reinterpret_cast<MSG*>(lParam);
            if (code >= 0 && message->message == WM_TIMER && !message->hwnd && current)
                (*current)();
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    body();
    UnhookWindowsHookEx(hook);
    KillTimer(nullptr, timer);
    current = nullptr;
}

// What the screen shows at (x, y) of a shown window (window coordinates); CLR_INVALID outside
// it or when it is not shown.
inline COLORREF screenPixel(HWND window, int x, int y)
{
    HBITMAP shot = platform::captureScreenshot(window);
    if (!shot)
        return CLR_INVALID;
    BITMAP info{};
    GetObject(shot, sizeof info, &info);
    COLORREF colour = CLR_INVALID;
    if (x >= 0 && y >= 0 && x < info.bmWidth && y < info.bmHeight) {
        uint32_t pixel = static_cast<const uint32_t*>(info.bmBits)[size_t(y) * size_t(info.bmWidth) + size_t(x)];
        colour = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    DeleteObject(shot);
    return colour;
}

// The failure guard of waits on web pages: starting web processes and loading over the
// network may take long on a busy machine.
inline constexpr std::chrono::seconds kPageGuard{30};

// The pixels (colour only) in which two pictures of one size differ; -1 when the sizes differ.
inline int differingPixels(HBITMAP a, HBITMAP b)
{
    BITMAP infoA{}, infoB{};
    GetObject(a, sizeof infoA, &infoA);
    GetObject(b, sizeof infoB, &infoB);
    if (infoA.bmWidth != infoB.bmWidth || infoA.bmHeight != infoB.bmHeight)
        return -1;
    const auto* pa = static_cast<const uint32_t*>(infoA.bmBits);
    const auto* pb = static_cast<const uint32_t*>(infoB.bmBits);
    int differing = 0;
    for (long i = 0; i < long(infoA.bmWidth) * infoA.bmHeight; ++i)
        differing += (pa[i] & 0xFFFFFF) != (pb[i] & 0xFFFFFF);
    return differing;
}

// Waits until the screen shows what the headless render of the window gives (the client area,
// or the whole window with its frame). QUORVIN_SCREENSHOTS=<folder> keeps what the screen
// showed, as <folder>/<name>.png.
inline void expectScreenIsTheRender(HWND window, const std::string& name, bool withFrame = false)
{
    platform::pumpMessages();
    platform::flushDisplay();
    HBITMAP headless = platform::renderWindow(window, withFrame);
    ASSERT_NE(headless, nullptr);
    int differing = -1;
    EXPECT_TRUE(runUntil([&] {
        HBITMAP screen = platform::captureScreenshot(window, withFrame);
        if (!screen)
            return false;
        differing = differingPixels(headless, screen);
        if (const char* folder = std::getenv("QUORVIN_SCREENSHOTS"))
            platform::saveBitmapPng(screen, std::string(folder) + "/" + name + ".png");
        DeleteObject(screen);
        return differing == 0;
    })) << name << ": " << differing << " pixels differ on screen";
    DeleteObject(headless);
}

} // namespace quorvin_test
