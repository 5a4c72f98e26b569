// Shared inside the display backend.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/winuser.h"

namespace platform::display {

// The virtual key of a GDK key value, 0 when it has none.
int virtualKeyOf(unsigned keyval);
// The GDK cursor name of a system cursor id (IDC_ARROW and so on), null when unknown.
const char* cursorNameOf(HCURSOR cursor);
// Converts checked UTF-8 from the desktop (input method, clipboard) to GBK character by
// character: bytes that are no valid UTF-8 and characters with no GBK form are left out, each
// with a log line naming `where`.
std::string desktopTextToGbk(const std::string& utf8, const char* where);
// The GTK window that shows a top-level window, null while it is not shown (UI thread).
GtkWidget* topLevelWidget(HWND window);
// Native children (NativeChildren.cpp): brought up to date with their child windows on each
// pump; whether the keys of this GTK window belong to one; taken out of a GTK window that goes.
void placeNativeChildren();
bool nativeChildHasKeys(GtkWidget* toplevel);
void releaseNativeChildren(GtkWidget* toplevel);
// A one-line log of the display backend (stderr, UTF-8).
void log(const std::string& line);

} // namespace platform::display
