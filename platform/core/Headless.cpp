// Live-object counts for leak checks: windows and menus from their tables, drawing objects
// from the drawing layer.
#include <atomic>

#include "MenuState.h"
#include "WindowState.h"
#include "platform/detail/drawbackend.h"

platform::LiveObjectCounts platform::liveObjectCounts()
{
    LiveObjectCounts counts;
    detail::addGdiCounts(counts);
    counts.windows = core::liveWindowCount();
    counts.menus = core::liveMenuCount();
    return counts;
}

namespace {
std::atomic<bool> displayActive{false};
}

void platform::setDisplayBackendActive(bool active)
{
    displayActive = active;
}

bool platform::displayBackendActive()
{
    return displayActive;
}
