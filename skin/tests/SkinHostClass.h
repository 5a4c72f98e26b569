// The window class of a skin test's host windows, registered once per program: the painters
// skin windows of it as they would the client's.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/winansi.h"
#include "platform/headless.h"
#include "platform/winuser.h"
#include "skin/VeneerApi.h"

namespace skintest {

inline void registerHostClass(const char* name, WNDPROC procedure, UINT style = 0, HBRUSH background = nullptr)
{
    static std::set<std::string> registered;
    if (!registered.insert(name).second)
        return;
    WNDCLASS description{};
    description.lpfnWndProc = procedure;
    description.style = style;
    description.hbrBackground = background;
    description.lpszClassName = name;
    RegisterClassA(&description);
}

// A test's windows destroyed, the library unloaded, the queue run empty.
inline void closeWindows(const std::vector<HWND>& windows)
{
    for (HWND window : windows)
        if (IsWindow(window))
            DestroyWindow(window);
    UnstallVeneer();
    platform::pumpMessages();
}

} // namespace skintest
