#include "engine/WindowPost.h"

#include <atomic>

namespace trading {
namespace {

std::atomic<WindowPoster> g_poster{nullptr};

} // namespace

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
