// What the window core tells an on-screen display and asks of it: changes of top-level
// windows, capture and cursor, and the message loop's pump, sleep and wake. Without a display
// (the headless default) no hooks are installed and the core behaves as before.
#pragma once

#include "platform/wintypes.h"

namespace platform::detail {

enum class WindowEvent {
    Shown,      // a top-level window became visible
    Hidden,     // a top-level window was hidden
    Moved,      // position or size of a top-level window changed
    ZOrder,     // a top-level window changed its place in the z-order
    Destroyed,  // a top-level window is about to be destroyed
    Painted,    // pixels of a top-level window's backing picture changed (area given)
    Shaped,     // window region or layered attributes changed
    Capture,    // the capture window changed (window: the new one, or null)
    Cursor,     // the cursor shape changed
    Caret,      // the caret moved (for the input method's pre-edit place)
    ClipCursor, // the cursor confinement changed (area: the rectangle, null: none)
    Text,       // the window text of a top-level window changed (its desktop title)
};

class DisplayHooks {
public:
    virtual ~DisplayHooks() = default;
    // Called on the thread that made the change; `area` (top-level window coordinates) only
    // for Painted, null meaning the whole window.
    virtual void windowEvent(HWND window, WindowEvent event, const RECT* area) = 0;
    // True on the one thread that talks to the display: its message loop pumps the display's
    // events and sleeps in the display's poll.
    virtual bool pumpsThisThread() = 0;
    // Handles every display event that is ready now; never blocks.
    virtual void pump() = 0;
    // Sleeps until a display event arrives, wake() is called, or the timeout (ms, -1 none).
    virtual void sleep(int timeoutMilliseconds) = 0;
    // From any thread: the display thread's queue has something new.
    virtual void wake(DWORD threadId) = 0;
    // Paints what the display shows now (its top-left `width` x `height` pixels) into the
    // DC; false when it cannot (then the core composes the screen from its own windows).
    virtual bool grabScreen(HDC target, int width, int height)
    {
        (void)target, (void)width, (void)height;
        return false;
    }
};

// The caret as the window core keeps it: false when there is none. `visible` is false while
// it is hidden (HideCaret) or its window is not visible.
bool caretState(HWND& window, POINT& position, SIZE& size, bool& visible);

// Installs the hooks (null removes them). The display backend calls this; nothing else does.
void setDisplayHooks(DisplayHooks* hooks);
DisplayHooks* displayHooks();
// Shorthand for the core's call sites.
void notifyDisplay(HWND window, WindowEvent event, const RECT* area = nullptr);

} // namespace platform::detail
