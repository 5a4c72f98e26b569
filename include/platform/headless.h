// The headless side of the window system: render any window, DC or bitmap to an image, inject
// input as a user would, and query live-object counts. Tests and screenshots use it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/winuser.h"

namespace platform {

// Counts of live objects, for leak checks after a window tree is destroyed. Stock objects are
// not counted.
struct LiveObjectCounts {
    int windows = 0;
    int deviceContexts = 0;
    int pens = 0;
    int brushes = 0;
    int fonts = 0;
    int bitmaps = 0;
    int regions = 0;
    int menus = 0;
    int gdiTotal() const { return deviceContexts + pens + brushes + fonts + bitmaps + regions; }
};
LiveObjectCounts liveObjectCounts();

// PNG files (the path is GBK like every text; converted once at the file-system edge).
bool saveBitmapPng(HBITMAP bitmap, const std::string& path);
// The bitmap selected into a memory DC, or the window area a window DC draws on.
bool saveDCPng(HDC dc, const std::string& path);
// Paints the window (and its children) as the screen would show it and saves it; the window's
// own thread does the painting. `withFrame` includes the non-client area.
bool saveWindowPng(HWND window, const std::string& path, bool withFrame = true);
// The same picture as a new 32-bit top-down bitmap (the caller deletes it).
HBITMAP renderWindow(HWND window, bool withFrame = true);
// The per-pixel alpha of a layered window's picture (UpdateLayeredWindow with ULW_ALPHA and an
// AC_SRC_ALPHA blend from a 32-bit DIB section), one byte per pixel, top row first; false when
// the window has none. The picture itself (renders, screenshots) holds the premultiplied
// colours.
bool layeredWindowAlpha(HWND window, int& width, int& height, std::vector<unsigned char>& alpha);

// Size of the headless screen (default 1920 x 1080).
void setScreenSize(int width, int height);

// Input injection: mouse positions are screen coordinates. The messages are queued to the
// thread of the window under the cursor (or the capture window, or the focus window for keys)
// and arrive through that thread's message loop.
enum class MouseButton { Left, Right, Middle };
void injectMouseMove(int x, int y);
void injectMouseButton(MouseButton button, bool down, int x, int y);
void injectMouseClick(MouseButton button, int x, int y);
void injectMouseWheel(int delta, int x, int y);
void injectKey(int virtualKey, bool down);
void injectKeyPress(int virtualKey);
// Text typed through the input method: UTF-8 in, WM_CHAR of the GBK bytes out.
void injectText(const std::string& utf8Text);

// Pop-up menus without a display: TrackPopupMenu hands the menu to this tracker on the
// tracking thread, after the owner has had WM_INITMENUPOPUP, and the tracker answers the
// command the user chose (0: the menu was dismissed). It may read the menu with the usual
// calls. An answer that is no enabled command of the menu counts as 0. Without a tracker
// every menu is dismissed. A later display backend installs its own.
struct PopupMenuRequest {
    HMENU menu = nullptr;
    UINT flags = 0;
    POINT point; // screen coordinates
    HWND owner = nullptr;
    RECT exclude; // TrackPopupMenuEx's rectangle to keep clear; empty otherwise
};
using PopupMenuTracker = std::function<UINT(const PopupMenuRequest&)>;
// Installs the tracker (an empty one removes it) and answers the one it replaces.
PopupMenuTracker setPopupMenuTracker(PopupMenuTracker tracker);

// A window's menu bar: the items' rectangles for a bar of the given width, relative to the
// bar's top-left corner. Items go left to right in rows of kMenuBarRowHeight (SM_CYMENU); an
// item that does not fit after another on its row starts the next row, so a narrow frame shows
// its menu in as many rows as it needs (an item wider than the bar has a row of its own). A
// caption is as wide as its text in the menu font plus the margins; an MFT_OWNERDRAW item as
// wide as the owner (the bar's window) answers to WM_MEASUREITEM (ODT_MENU) plus the margins;
// the glyphs HBMMENU_* (a maximised MDI child's icon and buttons) kMenuBarGlyphWidth. From the
// first MFT_RIGHTJUSTIFY item on, the items of each row stand at the row's right end.
constexpr int kMenuBarRowHeight = 20;
constexpr int kMenuBarItemMargins = 16;
constexpr int kMenuBarGlyphWidth = 22;
std::vector<RECT> menuBarLayout(HMENU bar, int width, HWND owner = nullptr);
// Rows of that layout (0 for a menu without items).
int menuBarRows(HMENU bar, int width, HWND owner = nullptr);

// Runs every message of the calling thread's queue that is ready now (posted, paint, due
// timers) and returns the number handled; a test's way to let the loop settle.
int pumpMessages();

// Message boxes without a display: MessageBox creates its drawn dialog (shown, so a test can
// render it) and hands it to this responder, which answers the button id (IDOK, IDYES, ...).
// An answer of 0 runs the box's own modal loop instead, for input the responder has queued.
// Without a responder in a headless process a box answers 0 at once with a log line.
struct MessageBoxRequest {
    HWND owner = nullptr;
    HWND box = nullptr; // the drawn dialog
    std::string text;    // GBK
    std::string caption; // GBK
    UINT type = 0;       // MB_ flags
};
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
// Installs the responder (an empty one removes it) and answers the one it replaces.
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder);

// Whether a display backend shows the windows; headless (false) by default. The backend sets
// it; modal prompts with no responder run their loop only when it is set.
void setDisplayBackendActive(bool active);
bool displayBackendActive();

} // namespace platform
