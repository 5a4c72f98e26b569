// The window core's own records: windows, window classes and the message queue of each
// thread, with the tree lock that guards every window's links and geometry.
#pragma once

#include <cairo.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/winuser.h"

namespace platform::core {

struct WindowClass {
    std::string name; // GBK, compared without case
    ATOM atom = 0;
    WNDCLASSEX description;
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extraBytes;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    // Written under the tree lock; atomic so that the call of every message reads it without.
    std::atomic<WNDPROC> procedure{nullptr};
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // null for top-level and message-only windows
    HWND owner = nullptr;
    bool messageOnly = false;
    std::vector<HWND> children; // z-order, topmost first
    RECT windowRect;            // in the parent's client coordinates (screen for top-level)
    RECT clientRect;            // in window coordinates
    std::string text;           // GBK
    std::atomic<LONG_PTR> id{0}; // written under the tree lock; every notification reads it
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extraBytes;
    std::map<std::string, HANDLE> properties;
    DWORD threadId = 0;
    cairo_region_t* update = nullptr; // client coordinates
    bool eraseNeeded = false;
    bool frameNeeded = false;
    bool internalPaint = false;
    HRGN shape = nullptr;      // SetWindowRgn, window coordinates
    HBITMAP surface = nullptr; // backing picture of a top-level window
    bool destroying = false;
    bool created = false;
    bool minimized = false;
    bool maximized = false;
    RECT restoreRect{}; // the window rectangle before it was maximised
    bool painting = false;
    bool layeredPicture = false; // content set by UpdateLayeredWindow: never painted
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    HMENU menuBar = nullptr; // SetMenu: a bar above the client area (top-level windows)
    DWORD layeredFlags = 0;
    // Per-pixel alpha of the layered picture (AC_SRC_ALPHA), top row first; empty: opaque.
    std::vector<unsigned char> layeredAlphaPlane;
    int layeredAlphaWidth = 0;
    ~Window();
};

// Every structure change and geometry read goes through this lock; window procedures are
// never called while it is held.
std::recursive_mutex& treeLock();
std::shared_ptr<Window> findWindow(HWND handle);
HWND registerWindow(std::shared_ptr<Window> window);
void unregisterWindow(HWND handle);
std::vector<HWND> topLevelWindows(); // z-order, topmost first
void addTopLevel(HWND handle, bool atTop);
void removeTopLevel(HWND handle);
int liveWindowCount();
std::vector<HWND> rootWindowsOfThread(DWORD threadId); // top-level and message-only
std::shared_ptr<WindowClass> findClass(LPCSTR name, HINSTANCE instance);

// Geometry helpers (call with the tree lock held).
POINT clientOriginOnScreen(const Window& window);
RECT windowRectOnScreen(const Window& window);
HWND topLevelOf(HWND handle);
// The window under a screen point among the siblings below `window` (its parent's later
// children), as deep as the point goes; null when none holds it. A window that answers the hit
// test with HTTRANSPARENT passes the input on to what lies beneath it.
HWND windowBelowAt(HWND window, POINT screen);
// The window under a screen point inside one top-level window, as deep as the point goes; null
// when that window is not shown there.
HWND windowFromPointIn(HWND topLevel, POINT screen);
// The top-level window the desktop delivered the pointer event being handled on (the window
// the user sees under the pointer); while it holds the point, mouse input goes into it whatever
// our own window order says. Set for the call of an input injection on this thread.
struct PointerTopLevel {
    explicit PointerTopLevel(HWND topLevel);
    ~PointerTopLevel();
    PointerTopLevel(const PointerTopLevel&) = delete;
    PointerTopLevel& operator=(const PointerTopLevel&) = delete;
    HWND previous;
};

// A modal dialog of the desktop's toolkit (the print dialog, the page set-up) running over one of
// our top-level windows on this thread: it is no window of ours, so a press on the disabled owner
// brings it forward through `raise`. Set for the dialog's run; the innermost one counts.
struct ForeignModal {
    ForeignModal(HWND owner, std::function<void()> raise);
    ~ForeignModal();
    ForeignModal(const ForeignModal&) = delete;
    ForeignModal& operator=(const ForeignModal&) = delete;
    HWND owner;
    std::function<void()> raise;
    ForeignModal* previous;
};

// A message sent from another thread, carried out on the receiver's thread.
struct SentMessage {
    MSG message;
    LRESULT result = 0;
    bool done = false;
    bool notify = false;             // SendNotifyMessage: nobody waits
    std::function<LRESULT()> invoke; // internal calls run on the owner thread
    DWORD senderThread = 0;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    bool quitPosted = false;
    int quitCode = 0;
    int receivingDepth = 0; // > 0 while carrying out a message sent from another thread
    std::shared_ptr<SentMessage> currentSent; // for ReplyMessage
    MSG lastMessage;
    uint64_t wakeCount = 0;
    bool alive = true;
};

ThreadQueue& currentQueue();
std::shared_ptr<ThreadQueue> queueOfThread(DWORD threadId);
void wakeQueue(ThreadQueue& queue);
// Carries out every message another thread has sent to this one; true if any ran.
bool runIncomingSends(ThreadQueue& queue);
// Runs a function on the window's thread (directly when that is the calling thread).
LRESULT callOnWindowThread(HWND window, std::function<LRESULT()> function);

// Posts a character of TranslateMessage at the front of the window thread's queue.
bool postTranslated(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True while a mouse button message posted to this thread waits in its queue. The window that
// the input after it goes to (the capture, the focus) is known only once it has been handled.
bool mouseButtonQueued();

// The desktop's pointer went off every window of ours that takes its moves (onto another
// program's window, the desktop, or a page's native window, which takes its moves itself),
// now at that screen point: the window tracking its leave gets WM_MOUSELEAVE, and a hover
// still awaited is given up. Nothing changes while a window has the capture (its moves follow
// the pointer anywhere).
void pointerLeftOurWindows(POINT screen);

// Calls the window procedure with the hooks that watch it.
LRESULT callProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Paint and timer sources consulted by the message loop of a thread.
bool findWindowNeedingPaint(DWORD threadId, HWND filter, MSG& message);
bool takeDueTimer(DWORD threadId, HWND filter, MSG& message, bool remove);
int millisecondsToNextTimer(DWORD threadId);
void killTimersOfWindow(HWND window);
void destroyWindowsOfThread(DWORD threadId);
void releaseInputOf(HWND window);
void updateKeyStateFromMessage(const MSG& message);

// Creation and destruction hooks (WH_CBT).
LRESULT runCbtHook(int code, WPARAM wParam, LPARAM lParam);
void runCallWndProcHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void runGetMessageHook(MSG& message);
// The WH_KEYBOARD hooks of the thread for a key message leaving the queue; true: eaten.
bool runKeyboardHook(const MSG& message);

// Geometry changes and painting helpers used across files.
void recalculateClient(HWND window);
void invalidateWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
void paintWindowTree(HWND window);
HBITMAP ensureSurface(HWND topLevel);

DWORD tickNow();
POINT confineCursor(POINT point); // ClipCursor's rectangle
POINT cursorPosition(); // every message stamps it, on any thread

} // namespace platform::core
