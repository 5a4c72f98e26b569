// Shared inside the web engine.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/web.h"

namespace platform::web {

// The one web context and its data manager, null while the runtime is not started.
WebKitWebContext* context();
// The runtime's page of nobody's, whose web process the pages without an opener share (null
// while the runtime is not started).
WebKitWebView* warmView();
// Every page view of the runtime registers here (stopRuntime closes them).
void registerView(PageView* view);
void unregisterView(PageView* view);
// A one-line log of the web engine (stderr, UTF-8).
void log(const std::string& line);
// A top-level window whose one child (a page) covers its client area; WM_CLOSE ends a page
// dialog's run, and destroys any other such window.
HWND createPageFrame(HWND owner, const std::string& title, DWORD style, DWORD exStyle, const RECT& frame);
// The platform web view (page dialogs and hidden browsers).
class PageDialogs;
PageDialogs& pageDialogs();
void installPageDialogs();
void removePageDialogs();

} // namespace platform::web
