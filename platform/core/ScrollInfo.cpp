// Scroll information of window scroll bars (SB_HORZ, SB_VERT) and of scroll-bar controls
// (SB_CTL): range, page, position and track position, kept consistent; the plain frame draws
// a window's bars from it and turns clicks on their arrows and tracks into scroll messages.
#include <algorithm>
#include <map>
#include <mutex>

#include "WindowState.h"
#include "platform/reroutes.h"
#include "platform/winctrl.h"

namespace platform::core {
namespace {

// State kept per window and bar. The entries live in the table behind bars(), so each access has
// to happen under barLock().
struct BarState {
    SCROLLINFO info;
    bool shown = true;
    UINT disabledArrows = 0;
};

// Guards the table from bars() and the entries in it. It is a plain std::mutex, which its own
// thread cannot lock twice, so code holding it must not call scrollInfoOf or the real:: functions
// that take it.
std::mutex& barLock()
{
    static std::mutex lock;
    return lock;
}
std::map<std::pair<HWND, int>, BarState>& bars()
{
    static std::map<std::pair<HWND, int>, BarState> table;
    return table;
}

// Keeps position and track position where a full page still fits. With range 0 to 100 and page 10
// the last position is 100 - 9 = 91, so 95 becomes 91; with page 0 nothing is subtracted and 100
// stays reachable. The outer std::max stops the upper bound from falling below nMin, since
// std::clamp needs ordered bounds.
void clampPosition(SCROLLINFO& info)
{
    int maximum = info.nMax - std::max(int(info.nPage) - 1, 0);
    info.nPos = std::clamp(info.nPos, info.nMin, std::max(info.nMin, maximum));
    info.nTrackPos = std::clamp(info.nTrackPos, info.nMin, std::max(info.nMin, maximum));
}

// Finds the entry of a bar or adds one. The caller must hold barLock() and keep holding it while
// it uses the reference. Cleanup happens just when an entry is added, so a lookup that hits costs
// no walk through the table.
BarState& stateOf(HWND window, int bar)
{
    auto& table = bars();
    auto key = std::make_pair(window, bar);
    auto found = table.find(key);
    if (found == table.end()) {
        // Forget bars of windows that are gone before adding one.
        for (auto it = table.begin(); it != table.end();)
            it = IsWindow(it->first.first) ? std::next(it) : table.erase(it);
        BarState fresh;
        fresh.info.nMax = bar == SB_CTL ? 100 : 100;
        found = table.emplace(key, fresh).first;
    }
    return found->second;
}

// Called after barLock() is released, so that painting code which reads the bar through
// scrollInfoOf finds the lock free. For SB_CTL the window is the scroll bar itself and is
// invalidated whole.
void repaintBar(HWND window, int bar)
{
    if (bar == SB_CTL)
        InvalidateRect(window, nullptr, TRUE);
    else { // the bar lies in the frame: the client and the children stay valid
        const RECT none{0, 0, 0, 0};
        RedrawWindow(window, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    }
}

} // namespace

// For the frame painter: the bar's information and whether it shows.
bool scrollInfoOf(HWND window, int bar, SCROLLINFO& info)
{
    // Unlike GetScrollInfo this lookup adds no entry. The result is true once state has been kept
    // for the bar; before that the caller gets false and a default range that ends at 100.
    std::lock_guard guard(barLock());
    auto found = bars().find(std::make_pair(window, bar));
    if (found == bars().end()) {
        info = SCROLLINFO{};
        info.nMax = 100;
        return false;
    }
    info = found->second.info;
    return true;
}

} // namespace platform::core

using namespace platform::core;

// A reroute is used if the table exists and has this slot filled; otherwise the built-in version
// runs. The real:: functions call each other directly, so one public call does not pass through
// the reroutes a second time.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->SetScrollInfo)
        return reroutes->SetScrollInfo(window, bar, info, redraw);
    return platform::real::SetScrollInfo(window, bar, info, redraw);
}

// Merges the fields named in fMask into the kept state and returns the position after clamping,
// which may differ from the one asked for. Invalid arguments, SB_BOTH among them, return 0, which
// can also be a valid position.
int platform::real::SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!IsWindow(window) || !info || bar < SB_HORZ || bar > SB_CTL)
        return 0;
    int position;
    {
        std::lock_guard guard(barLock());
        SCROLLINFO& kept = stateOf(window, bar).info;
        // The range is stored first because the page limit below is worked out from it. An
        // inverted range shrinks to one value: 5 to 2 is kept as 5 to 5.
        if (info->fMask & SIF_RANGE) {
            kept.nMin = info->nMin;
            kept.nMax = std::max(info->nMin, info->nMax);
        }
        // A page can cover at most the whole range: for 0 to 100 that is 101 units, and a request
        // for 500 is kept as 101.
        if (info->fMask & SIF_PAGE)
            kept.nPage = std::min<UINT>(info->nPage, UINT(kept.nMax - kept.nMin + 1));
        if (info->fMask & SIF_POS)
            kept.nPos = info->nPos;
        if (info->fMask & SIF_TRACKPOS)
            kept.nTrackPos = info->nTrackPos;
        // Runs whatever the mask holds, since a new range or page alone can push the old position
        // out of bounds.
        clampPosition(kept);
        position = kept.nPos;
    }
    if (redraw)
        repaintBar(window, bar);
    return position;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetScrollInfo)
        return reroutes->GetScrollInfo(window, bar, info);
    return platform::real::GetScrollInfo(window, bar, info);
}

// Fills in just the fields named in fMask and leaves the others as the caller had them. Asking for
// a bar not used before adds its entry through stateOf.
BOOL platform::real::GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (!IsWindow(window) || !info || bar < SB_HORZ || bar > SB_CTL)
        return FALSE;
    std::lock_guard guard(barLock());
    const SCROLLINFO& kept = stateOf(window, bar).info;
    if (info->fMask & SIF_RANGE) {
        info->nMin = kept.nMin;
        info->nMax = kept.nMax;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = kept.nPage;
    if (info->fMask & SIF_POS)
        info->nPos = kept.nPos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = kept.nTrackPos;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->SetScrollPos)
        return reroutes->SetScrollPos(window, bar, position, redraw);
    return platform::real::SetScrollPos(window, bar, position, redraw);
}

// Returns the position from before the call, whereas SetScrollInfo returns the new one, so it has
// to be read first. The new position is clamped like any other.
int platform::real::SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    int previous = platform::real::GetScrollPos(window, bar);
    info.nPos = position;
    platform::real::SetScrollInfo(window, bar, &info, redraw);
    return previous;
}

int GetScrollPos(HWND window, int bar)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetScrollPos)
        return reroutes->GetScrollPos(window, bar);
    return platform::real::GetScrollPos(window, bar);
}

// Gives 0 when GetScrollInfo refuses the arguments, so a failure looks the same as position 0.
int platform::real::GetScrollPos(HWND window, int bar)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return platform::real::GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->SetScrollRange)
        return reroutes->SetScrollRange(window, bar, minimum, maximum, redraw);
    return platform::real::SetScrollRange(window, bar, minimum, maximum, redraw);
}

BOOL platform::real::SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    return platform::real::SetScrollInfo(window, bar, &info, redraw) >= 0 && IsWindow(window);
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetScrollRange)
        return reroutes->GetScrollRange(window, bar, minimum, maximum);
    return platform::real::GetScrollRange(window, bar, minimum, maximum);
}

// Either pointer may be null if the caller wants one end only. On failure neither is written.
BOOL platform::real::GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (!platform::real::GetScrollInfo(window, bar, &info))
        return FALSE;
    if (minimum)
        *minimum = info.nMin;
    if (maximum)
        *maximum = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->ShowScrollBar)
        return reroutes->ShowScrollBar(window, bar, show);
    return platform::real::ShowScrollBar(window, bar, show);
}

// For SB_CTL the window is the control and is shown or hidden itself. Otherwise the bar exists as
// a style bit of the window, and any value besides SB_HORZ and SB_VERT changes both bits.
BOOL platform::real::ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (!IsWindow(window))
        return FALSE;
    if (bar == SB_CTL)
        return ShowWindow(window, show ? SW_SHOW : SW_HIDE), TRUE;
    DWORD style = DWORD(platform::real::GetWindowLongPtr(window, GWL_STYLE));
    DWORD bits = bar == SB_HORZ   ? WS_HSCROLL
                 : bar == SB_VERT ? WS_VSCROLL
                                  : WS_HSCROLL | WS_VSCROLL;
    DWORD wanted = show ? (style | bits) : (style & ~bits);
    // A bar takes its strip from the client area, so a changed style needs SWP_FRAMECHANGED to
    // have the client rectangle worked out again. An unchanged style skips that work and its
    // messages.
    if (wanted != style) {
        platform::real::SetWindowLongPtr(window, GWL_STYLE, LONG_PTR(wanted));
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->EnableScrollBar)
        return reroutes->EnableScrollBar(window, bar, arrows);
    return platform::real::EnableScrollBar(window, bar, arrows);
}

// The given arrow mask replaces the former one, and SB_BOTH stores it for both bars. As bar is
// unsigned, the one upper check also turns away negative values.
BOOL platform::real::EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (!IsWindow(window) || bar > SB_BOTH)
        return FALSE;
    {
        std::lock_guard guard(barLock());
        if (bar == SB_BOTH) {
            stateOf(window, SB_HORZ).disabledArrows = arrows;
            stateOf(window, SB_VERT).disabledArrows = arrows;
        } else {
            stateOf(window, int(bar)).disabledArrows = arrows;
        }
    }
    // One call is enough for SB_BOTH: for a window's own bars repaintBar invalidates the whole
    // frame, whichever of the two is named.
    repaintBar(window, int(bar == SB_BOTH ? SB_VERT : bar));
    return TRUE;
}
