// Native children of the on-screen display: a GTK widget (a web view) shown as a native X
// child of the top-level window over one child window's client rectangle. The display keeps
// it there: it follows the child window's moves, sizes and visibility, is clipped to the
// client areas of the child's ancestors, goes when the child window goes, and our presenting
// never paints over it. The keyboard focus goes both ways: a click in the widget focuses the
// child window, focusing the child window gives the widget the keys. A key press that the
// widget does not take comes back to the child window as WM_KEYDOWN (WM_SYSKEYDOWN with Alt).
#pragma once

#include "platform/wintypes.h"

typedef struct _GtkWidget GtkWidget;

namespace platform {

// UI thread only. False when the display is not started (headless) or the child is no
// window; the display then keeps no reference. On success it keeps one until detached.
bool attachNativeChild(HWND child, GtkWidget* widget);
// Takes the widget off the screen and drops the display's reference.
void detachNativeChild(HWND child);
// Until the child window is first shown, the widget is shown (at the window's size) where the
// top-level has no area while the window is hidden: a web view makes its first picture ahead,
// which nobody sees, and the first showing does not wait for it.
void paintNativeChildAhead(HWND child);
// While held, the widget is kept where the top-level has no area (at the child window's size,
// shown, so the engine draws it) while the child window is hidden, and in its place under a
// cover of the background colour (0xRRGGBB) while it shows: a page on its way is not shown
// before it has drawn itself, and the picture the widget held before (another page) is never
// seen. Released, the cover goes at once.
void holdNativeChildUnseen(HWND child, bool hold, unsigned backgroundRgb);
// The widget over the child window, or null.
GtkWidget* nativeChildOf(HWND child);

} // namespace platform
