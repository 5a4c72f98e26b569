// Clicks on a month calendar as a user makes them: the point of one of its parts (a month arrow,
// or a day), found by asking the calendar itself, and an injected click there.
#pragma once

#include "platform/headless.h"
#include "platform/commctrl.h"
#include "platform/winuser.h"

namespace quorvin_test {

// The first point (in the calendar's client coordinates) that hits the part; for
// MCHT_CALENDARDATE also the day yyyymmdd (0: any day).
inline bool CalendarPoint(HWND calendar, UINT part, int day, POINT& point)
{
    RECT r;
    ::GetClientRect(calendar, &r);
    for (int y = 0; y < r.bottom; y += 2)
        for (int x = 0; x < r.right; x += 2) {
            MCHITTESTINFO info;
            info.pt = POINT{x, y};
            if (UINT(::SendMessage(calendar, MCM_HITTEST, 0, LPARAM(&info))) != part)
                continue;
            if (day == 0 || info.st.wYear * 10000 + info.st.wMonth * 100 + info.st.wDay == day) {
                point = info.pt;
                return true;
            }
        }
    return false;
}

// A left click at the point of the window's client area, and the queue run after it.
inline void ClickAt(HWND window, POINT at)
{
    ::ClientToScreen(window, &at);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
}

} // namespace quorvin_test
