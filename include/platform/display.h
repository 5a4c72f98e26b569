// The on-screen display: every visible top-level window of the layer shown as an undecorated
// GTK 3 window on X11, input from the desktop turned into our messages, and one message loop
// that pumps GTK. Headless stays the default: nothing is shown until startDisplay is called.
#pragma once

#include <cstdint>
#include <string>

#include "platform/winuser.h"

typedef struct _GtkIMContext GtkIMContext;

namespace platform {

// Connects to the X display (`displayName` empty: $DISPLAY) on the calling thread, which
// becomes the UI thread: only it talks to GTK, and its message loop pumps GTK's events.
// Windows already visible are shown. A display that cannot be opened answers false with a log
// line naming it (stderr), and the layer stays headless.
bool startDisplay(const std::string& displayName = {});
// Hides every shown window, lets go of grabs and returns to headless. The GTK connection
// itself stays open for the rest of the process.
void stopDisplay();
bool displayStarted();
// The name of the display in use (e.g. ":99"), empty when headless.
std::string displayName();

// Lets every pending redraw reach the X server and waits until the server has it.
void flushDisplay();
// Reads a shown window back from the X server (what the screen shows at its place) as a new
// 32-bit top-down bitmap (the caller deletes it), or saves it as PNG. Null/false when the
// display is not started or the window is not shown.
HBITMAP captureScreenshot(HWND window, bool withFrame = true);
bool saveScreenshotPng(HWND window, const std::string& path, bool withFrame = true);

// Counts of the UI thread's returns from its poll, for idle checks and benchmarks.
uint64_t displayWakeups();

// The input-method context keys go through (null: GTK's default multi-context). The display
// takes a reference; tests give their own context here.
void setInputMethodContext(GtkIMContext* context);

} // namespace platform
