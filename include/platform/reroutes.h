// Process-wide interception of twenty window-system calls. A library that must see these calls
// for every window (the skin engine) installs a table; while it is installed each call below
// goes to the table's entry first (a null entry passes straight through). The `platform::real`
// functions are the calls past the table, for the interceptor's own use.
#pragma once

#include "platform/winctrl.h"
#include "platform/winuser.h"

namespace platform {

struct UserReroutes {
    LONG_PTR (*GetWindowLongPtr)(HWND, int) = nullptr;
    LONG_PTR (*SetWindowLongPtr)(HWND, int, LONG_PTR) = nullptr;
    int (*SetWindowRgn)(HWND, HRGN, BOOL) = nullptr;
    HWND (*WindowFromDC)(HDC) = nullptr;
    BOOL (*AnimateWindow)(HWND, DWORD, DWORD) = nullptr;
    HDC (*BeginPaint)(HWND, LPPAINTSTRUCT) = nullptr;
    BOOL (*EndPaint)(HWND, const PAINTSTRUCT*) = nullptr;
    HDC (*GetDC)(HWND) = nullptr;
    HDC (*GetWindowDC)(HWND) = nullptr;
    int (*ReleaseDC)(HWND, HDC) = nullptr;
    int (*SetScrollInfo)(HWND, int, LPCSCROLLINFO, BOOL) = nullptr;
    BOOL (*GetScrollInfo)(HWND, int, LPSCROLLINFO) = nullptr;
    int (*SetScrollPos)(HWND, int, int, BOOL) = nullptr;
    int (*GetScrollPos)(HWND, int) = nullptr;
    BOOL (*SetScrollRange)(HWND, int, int, int, BOOL) = nullptr;
    BOOL (*GetScrollRange)(HWND, int, LPINT, LPINT) = nullptr;
    BOOL (*ShowScrollBar)(HWND, int, BOOL) = nullptr;
    BOOL (*EnableScrollBar)(HWND, UINT, UINT) = nullptr;
};

// Installs the table (kept by pointer, it must outlive its installation); null removes it.
void setUserReroutes(const UserReroutes* table);
const UserReroutes* userReroutes();

namespace real {
LONG_PTR GetWindowLongPtr(HWND handle, int index);
LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value);
int SetWindowRgn(HWND handle, HRGN region, BOOL redraw);
HWND WindowFromDC(HDC dc);
BOOL AnimateWindow(HWND handle, DWORD time, DWORD flags);
HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint);
HDC GetDC(HWND handle);
HDC GetWindowDC(HWND handle);
int ReleaseDC(HWND handle, HDC dc);
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);
} // namespace real
} // namespace platform
