// The web view of the platform layer: windows that show web pages (the system's HTML control
// and the embedded browser come with their own module). A module asks through this one
// interface; while no implementation is installed there is no web view and the callers go on
// without the page (they log it).
#pragma once

#include <string>

#include "platform/wintypes.h"

namespace platform {

// A modal page window.
struct WebPageDialog {
    enum Kind {
        // A dialog on the system's HTML control: Enter never reaches the page; the page may end
        // the dialog through window.external.ShutMyself(n) (result n) or a click on its
        // elements "ButtonOK" (IDOK) and "ButtonCancel" (IDCANCEL).
        SystemHtml,
        // A dialog holding an embedded browser (local storage on); closing it ends it with
        // IDCANCEL.
        EmbeddedBrowser,
    };
    Kind kind = SystemHtml;
    std::string address; // UTF-8 at this edge
    std::string title;   // UTF-8
    int width = 0;       // client pixels; 0 takes the implementation's default
    int height = 0;
    bool frameSize = false; // width and height are the whole window's, frame and caption included
    HWND owner = nullptr; // the dialog is centred on it (on the screen without one)
    std::string skinName; // skin of the window ("modelset")
};

// A browser without a window (kept while its owner lives).
struct HiddenBrowser {
    std::string address; // UTF-8
    bool localStorage = true;
    unsigned backgroundArgb = 0xFF000000;
};

class IWebView {
public:
    virtual ~IWebView() = default;
    // Runs the page window modally on the calling thread; its result.
    virtual INT_PTR runPageDialog(const WebPageDialog& dialog) = 0;
    // Opens a hidden browser; an id above 0, or 0 when none could be made.
    virtual int openHiddenBrowser(const HiddenBrowser& browser) = 0;
    // Asks the browser to close (force: without asking its page).
    virtual void closeHiddenBrowser(int id, bool force) = 0;
};

// The installed web view, or null. The module that brings one installs it at its start and
// removes it (null) before it goes. Any thread may ask; installing happens on the UI thread.
void setWebView(IWebView* view);
IWebView* webView();

} // namespace platform
