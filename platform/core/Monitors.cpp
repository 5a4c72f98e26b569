// One monitor (the screen) with its work area, deferred positioning, LockWindowUpdate and
// window placement.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "WindowState.h"
#include "platform/detail/displayhooks.h"
#include "platform/winmonitor.h"

namespace platform::core {
SIZE screenSize();

namespace {

// A fixed value that is only compared and never dereferenced.
const HMONITOR primaryMonitor = reinterpret_cast<HMONITOR>(uintptr_t(0x4D4F0001));

std::mutex& workLock()
{
    static std::mutex lock;
    return lock;
}

// Guarded by workLock. An empty rectangle, as at the start, stands for the whole screen.
RECT& workArea()
{
    static RECT area{};
    return area;
}

// The one window locked by LockWindowUpdate, or null.
std::atomic<HWND> g_locked{nullptr};

std::mutex& clipLock()
{
    static std::mutex lock;
    return lock;
}
// Tells whether g_clip holds a confinement; both are guarded by clipLock.
bool g_clipped = false;
RECT g_clip{};

// The batch behind an HDWP. It is allocated by BeginDeferWindowPos and freed by EndDeferWindowPos
// or by a failed DeferWindowPos.
struct Deferred {
    std::vector<WINDOWPOS> positions;
};

} // namespace

// The confinement rectangle applied to a cursor position (no change when there is none).
POINT confineCursor(POINT point)
{
    std::lock_guard guard(clipLock());
    if (!g_clipped)
        return point;
    // Right and bottom lie just outside the rectangle: with left 100 and right 200, an x of 250
    // becomes 199. The max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    point.x = std::clamp(point.x, g_clip.left, std::max(g_clip.left, g_clip.right - 1));
    point.y = std::clamp(point.y, g_clip.top, std::max(g_clip.top, g_clip.bottom - 1));
    return point;
}

RECT currentWorkArea()
{
    std::lock_guard guard(workLock());
    RECT area = workArea();
    // The screen size is asked for at each call, so without a set work area the result follows the
    // current size.
    if (IsRectEmpty(&area)) {
        SIZE screen = screenSize();
        area = {0, 0, screen.cx, screen.cy};
    }
    return area;
}

} // namespace platform::core

using namespace platform::core;

void platform::setWorkArea(const RECT& area)
{
    std::lock_guard guard(workLock());
    workArea() = area;
}

// Every window is on the one monitor. Null comes back only for an invalid window together with
// MONITOR_DEFAULTTONULL.
HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    if (!IsWindow(window) && flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    return primaryMonitor;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    SIZE screen = screenSize();
    // On a screen 1920 wide, x 1919 is inside and 1920 is not.
    bool inside = point.x >= 0 && point.y >= 0 && point.x < screen.cx && point.y < screen.cy;
    return inside || flags != MONITOR_DEFAULTTONULL ? primaryMonitor : nullptr;
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags)
{
    if (!rect)
        return flags == MONITOR_DEFAULTTONULL ? nullptr : primaryMonitor;
    SIZE screen = screenSize();
    RECT all{0, 0, screen.cx, screen.cy}, common;
    // Rectangles that only touch at an edge do not intersect, so one starting at the screen's
    // right edge counts as outside.
    bool overlaps = IntersectRect(&common, &all, rect);
    return overlaps || flags != MONITOR_DEFAULTTONULL ? primaryMonitor : nullptr;
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info)
{
    // The caller must fill in cbSize first. Larger structures are accepted, but only the fields of
    // MONITORINFO are written.
    if (monitor != primaryMonitor || !info || info->cbSize < sizeof(MONITORINFO))
        return FALSE;
    SIZE screen = screenSize();
    info->rcMonitor = {0, 0, screen.cx, screen.cy};
    info->rcWork = currentWorkArea();
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT)
{
    if (action == SPI_GETWORKAREA && data) {
        *static_cast<RECT*>(data) = currentWorkArea();
        return TRUE;
    }
    return FALSE;
}

// The count only reserves room; more positions than that can be added.
HDWP BeginDeferWindowPos(int count)
{
    if (count < 0)
        return nullptr;
    auto* deferred = new Deferred;
    deferred->positions.reserve(size_t(count));
    return reinterpret_cast<HDWP>(deferred);
}

// Callers must go on with the returned handle. After a null the old one is freed, and passing the
// null on makes the later calls fail without harm.
HDWP DeferWindowPos(HDWP positions, HWND window, HWND insertAfter, int x, int y, int width,
                    int height, UINT flags)
{
    if (!positions)
        return nullptr;
    auto* deferred = reinterpret_cast<Deferred*>(positions);
    if (!IsWindow(window)) {
        delete deferred; // as the window system does: a failed deferral ends the batch
        return nullptr;
    }
    deferred->positions.push_back({window, insertAfter, x, y, width, height, flags});
    return positions;
}

BOOL EndDeferWindowPos(HDWP positions)
{
    if (!positions)
        return FALSE;
    auto* deferred = reinterpret_cast<Deferred*>(positions);
    BOOL all = TRUE;
    // Positions are applied in the order they were added. A failure does not stop the rest but
    // makes the result FALSE, and the handle is invalid afterwards in either case.
    for (const WINDOWPOS& p : deferred->positions)
        if (!SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags))
            all = FALSE;
    delete deferred;
    return all;
}

BOOL LockWindowUpdate(HWND window)
{
    if (window) {
        if (!IsWindow(window))
            return FALSE;
        HWND expected = nullptr;
        // Succeeds only when no window is locked, so a second lock fails, even for the same
        // window.
        return g_locked.compare_exchange_strong(expected, window) ? TRUE : FALSE;
    }
    // The lock is lifted before the redraw is asked for, so the window is no longer reported as
    // locked when it repaints with its frame and children.
    HWND previous = g_locked.exchange(nullptr);
    if (previous && IsWindow(previous))
        RedrawWindow(previous, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

HWND lockedWindowForUpdate()
{
    HWND locked = g_locked.load();
    if (locked && !IsWindow(locked)) {
        // Clears the entry only if it still holds the destroyed window, so a lock taken meanwhile
        // by another thread survives.
        g_locked.compare_exchange_strong(locked, nullptr);
        return nullptr;
    }
    return locked;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    if (!placement || !IsWindow(window))
        return FALSE;
    placement->flags = 0;
    // The minimized state is tested first and wins if a window is also maximized.
    placement->showCmd = IsIconic(window)   ? SW_SHOWMINIMIZED
                         : IsZoomed(window) ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    GetWindowRect(window, &placement->rcNormalPosition);
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement)
{
    if (!placement || !IsWindow(window))
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // A rectangle without width or height leaves the window where it is.
    if (r.right > r.left && r.bottom > r.top)
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (placement->showCmd)
        ShowWindow(window, int(placement->showCmd));
    return TRUE;
}

// A null or empty rectangle lifts the confinement. Otherwise the rectangle is stored, the cursor
// is moved inside at once if needed, and the display is told.
BOOL ClipCursor(const RECT* rect)
{
    RECT applied{};
    {
        std::lock_guard guard(clipLock());
        if (rect && rect->right > rect->left && rect->bottom > rect->top) {
            g_clipped = true;
            g_clip = *rect;
            applied = *rect;
        } else {
            g_clipped = false;
        }
    }
    POINT cursor;
    GetCursorPos(&cursor);
    // confineCursor takes clipLock itself, so the block above must have ended by now.
    POINT inside = confineCursor(cursor);
    if (inside.x != cursor.x || inside.y != cursor.y)
        SetCursorPos(inside.x, inside.y);
    platform::detail::notifyDisplay(nullptr, platform::detail::WindowEvent::ClipCursor,
                                    g_clipped ? &applied : nullptr);
    return TRUE;
}

// Without a confinement the whole screen is reported.
BOOL GetClipCursor(LPRECT rect)
{
    if (!rect)
        return FALSE;
    std::lock_guard guard(clipLock());
    if (g_clipped) {
        *rect = g_clip;
    } else {
        SIZE screen = screenSize();
        *rect = {0, 0, screen.cx, screen.cy};
    }
    return TRUE;
}
