#include "engine/WindowPost.h"

#include "platform/winuser.h"

#include <atomic>

namespace trading {
namespace {

std::atomic<WindowPoster> g_poster{nullptr};

bool platformPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(window, message, wParam, lParam) != 0;
}

} // namespace

void installPlatformPoster()
{
    WindowPoster none = nullptr;
    g_poster.compare_exchange_strong(none, &platformPost);
}

WindowPoster setWindowPoster(WindowPoster poster)
{
    return g_poster.exchange(poster);
}

bool postToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPoster poster = g_poster.load();
    return poster && window && poster(window, message, wParam, lParam);
}

} // namespace trading
