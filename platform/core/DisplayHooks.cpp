// The display hooks: one pointer, set by the display backend when it starts and cleared when
// it stops; every call site reads it once.
#include <atomic>

#include "WindowState.h"
#include "platform/detail/displayhooks.h"

namespace platform::detail {
namespace {
std::atomic<DisplayHooks*> g_hooks{nullptr};
}

void setDisplayHooks(DisplayHooks* hooks)
{
    g_hooks.store(hooks);
}

DisplayHooks* displayHooks()
{
    return g_hooks.load(std::memory_order_acquire);
}

void notifyDisplay(HWND window, WindowEvent event, const RECT* area)
{
    if (DisplayHooks* hooks = displayHooks())
        hooks->windowEvent(window, event, area);
}

} // namespace platform::detail
