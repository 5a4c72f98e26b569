/*
 * Lets the common tip show itself on its timer, then moves the window to the spot computed from
 * its size, the resting pointer and the bar's rectangle.
 */
#include "StateTip.h"

#include "platform/winmonitor.h"

#include <algorithm>

namespace infobar {

RECT StateTip::Placement(SIZE size, POINT pointer, const RECT& bar, const RECT& work)
{
    int left = pointer.x - 8 - size.cx;
    if (left < work.left)
        left = pointer.x + 20;
    // The left edge is clamped last, so it wins when the tip is wider than the work area. With a
    // work area from 0, a pointer at 100 and a width of 150, left is -58, so 120 is taken.
    left = std::max(int(work.left), std::min(left, int(work.right) - int(size.cx)));
    int top = bar.top - 2 - size.cy;
    if (top < work.top)
        top = bar.bottom + 2;
    top = std::max(int(work.top), std::min(top, int(work.bottom) - int(size.cy)));
    return RECT{left, top, left + size.cx, top + size.cy};
}

void StateTip::OnTimer(UINT_PTR id)
{
    CInfoTip::OnTimer(id);
    if (id != kShowTimer || !IsWindowVisible())
        return;
    RECT shown{}, bar{};
    ::GetWindowRect(m_hWnd, &shown);
    if (!m_bar || !::GetWindowRect(m_bar, &bar))
        return;
    MONITORINFO monitor;
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (HMONITOR screen = MonitorFromPoint(m_cursor, MONITOR_DEFAULTTONEAREST); screen && GetMonitorInfo(screen, &monitor))
        work = monitor.rcWork;
    const RECT at = Placement(SIZE{shown.right - shown.left, shown.bottom - shown.top}, m_cursor, bar, work);
    ::SetWindowPos(m_hWnd, HWND_TOP, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace infobar
