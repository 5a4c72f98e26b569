// Skinned scroll bars laid over any window with WS_HSCROLL / WS_VSCROLL that has no painter of
// its own: the window's scroll data moves into a record under the property "PROP_Veneer", the
// window is subclassed, each bar is cut to 16 pixels and painted from one skin strip, and the
// bars are operated here (arrows, paging, thumb drag, wheel). While the record lives the
// rerouted scroll calls of the window answer from it; detaching hands the data back.
#pragma once

#include "platform/winctrl.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

// The record under "PROP_Veneer".
struct SkinScrollBarData {
    HWND window = nullptr;
    // Arrow bits of EnableScrollBar: bits 0-1 the horizontal bar, bits 2-3 the vertical bar.
    int arrowFlags = 0;
    SCROLLINFO horizontal{};
    SCROLLINFO vertical{};
    WNDPROC previous = nullptr;
    int leftScrollBar = 0;
    // Set while this module flips the window's scroll styles itself.
    int styleGuard = 0;
    int leaveArmed = 0;
    int pressed = 0;
    int richEdit = 0;
    int pressedPart = 0;
    int lastTrack = 0;
    // A drag sent a track position (the position itself may be 0).
    int trackSent = 0;
    int grabOffset = 0;
    // Scroll code in the high word, the scroll message in the low word.
    int repeatWord = 0;
    int hotPart = 0;
    HBITMAP bitmap = nullptr; // the skin's strip, never deleted here
};

// Part codes: 1 first arrow, 2 second arrow, 3 thumb, 4 channel before the thumb, 5 channel
// after it; 0x10 added for the vertical bar.
inline constexpr int kScrollPartVertical = 0x10;
inline constexpr UINT_PTR kScrollBarDelayTimer = 60000;
inline constexpr UINT_PTR kScrollBarRepeatTimer = 60001;

// One bar's geometry in screen coordinates; positions run along the bar.
struct SkinScrollBarMetrics {
    RECT bar{};
    int firstArrowEnd = 0;
    int secondArrowStart = 0;
    int thumbStart = 0;
    int thumbEnd = 0;
};

int SkinScrollBar_Attach(HWND window, HBITMAP bitmap);
bool SkinScrollBar_IsAttached(HWND window);
int SkinScrollBar_SetImage(HWND window, HBITMAP bitmap);
void SkinScrollBar_PaintInto(HWND window, HDC dc);
int SkinScrollBar_Detach(HWND window);
SkinScrollBarData* SkinScrollBar_GetData(HWND window);
SkinScrollBarMetrics SkinScrollBar_GetMetrics(const SkinScrollBarData& data, bool vertical);
// The part under a screen point of one bar (0 none).
int SkinScrollBar_HitTestPart(const SkinScrollBarData& data, bool vertical, POINT screen);

BOOL SkinScrollBar_GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
int SkinScrollBar_GetScrollPos(HWND window, int bar);
BOOL SkinScrollBar_GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum);
int SkinScrollBar_SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
int SkinScrollBar_SetScrollPos(HWND window, int bar, int position, BOOL redraw);
BOOL SkinScrollBar_SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL SkinScrollBar_ShowScrollBar(HWND window, int bar, BOOL show);
BOOL SkinScrollBar_EnableScrollBar(HWND window, UINT bar, UINT arrows);

LRESULT CALLBACK SkinScrollBar_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the engine's skinned scroll-bar entries with the functions above.
void RegisterWindowScrollBars();
