// Posting to windows of the window system. The trading library posts through one installed
// poster (the platform's PostMessage once the hand-off window is up; a recorder in tests).
// Without a poster every post fails, as a post to a window that no longer exists does.
#pragma once

#include "platform/wintypes.h"

namespace trading {

using WindowPoster = bool (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Installs the poster and returns the one it replaces.
WindowPoster setWindowPoster(WindowPoster poster);
// Installs the window system's PostMessage unless a poster is installed already.
void installPlatformPoster();
bool postToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace trading
