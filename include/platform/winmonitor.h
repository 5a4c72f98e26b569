// Monitors and the work area, deferred window positioning, LockWindowUpdate and window
// placement. Headless there is one monitor, the screen, whose work area is all of it unless
// the display (or a test) sets one.
#pragma once

#include "platform/winuser.h"

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor{};
    RECT rcWork{};
    DWORD dwFlags = 0;
};
using LPMONITORINFO = MONITORINFO*;

HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info);

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);

// Deferred positioning: the moves are collected and carried out together at the end.
struct HDWP__;
typedef HDWP__* HDWP;
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP positions, HWND window, HWND insertAfter, int x, int y, int width,
                    int height, UINT flags);
BOOL EndDeferWindowPos(HDWP positions);

// While a window is locked it and its children do not paint; unlocking (null) repaints it.
// One window at a time; locking a second one while one is locked fails.
BOOL LockWindowUpdate(HWND window);
HWND lockedWindowForUpdate();

// Confines the cursor to a rectangle of the screen (null: free again). Injected and desktop
// pointer positions stay inside it; the display confines the X pointer the same way.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(LPRECT rect);

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition{};
    POINT ptMaxPosition{};
    RECT rcNormalPosition{};
};
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);

namespace platform {
// The work area of the one monitor (screen coordinates); an empty rectangle resets it to the
// whole screen.
void setWorkArea(const RECT& area);
} // namespace platform
