// Focus, activation, capture, key state, cursor and caret, and the injection of mouse, key
// and text input that tests and the display layer use to drive windows as a user would.
#include <array>
#include <atomic>
#include <cstdlib>

#include "WindowState.h"
#include "platform/detail/displayhooks.h"
#include "platform/headless.h"
#include "platform/sys/Codepage.h"

namespace platform::core {
namespace {

// One instance serves the whole process, and its members are read and written under `lock`. The
// mutex is not recursive, and window procedures call back into functions such as GetFocus and
// GetCapture, so the pattern throughout is to copy what is needed under the lock, release it, and
// only then send messages or notify the display.
struct InputState {
    std::mutex lock;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND tracked = nullptr; // TrackMouseEvent leave tracking
    HWND hoverWindow = nullptr; // TrackMouseEvent hover tracking
    POINT hoverPoint{0, 0};
    HWND lastUnderCursor = nullptr;
    // The display said the pointer left our windows, and no move into one came since.
    bool pointerOutside = false;
    HCURSOR cursor = nullptr;
    POINT cursorPosition{0, 0};
    // The two key tables differ by the time a message spends in the queue: this one changes at
    // injection, `messageKeys` only when updateKeyStateFromMessage is given the message. In both,
    // bit 0x80 means held down and bit 0x01 is the toggle.
    std::array<BYTE, 256> asyncKeys{};   // state as injected
    std::array<BYTE, 256> messageKeys{}; // state as of the messages retrieved
    HWND caretWindow = nullptr;
    POINT caretPosition{0, 0};
    SIZE caretSize{1, 16};
    // A count, not a flag: the caret shows only at 0. It starts at 1, so a new caret stays hidden
    // until the first ShowCaret.
    int caretHidden = 1;
    // Double-click detection.
    UINT lastButtonMessage = 0;
    HWND lastButtonWindow = nullptr;
    DWORD lastButtonTime = 0;
    POINT lastButtonPoint{0, 0};
};

constexpr UINT_PTR kHoverTimerId = 0xFFFFFF01;

InputState& input()
{
    // Never deleted, so code that runs during static destruction at exit can still take the lock
    // and read the state.
    static InputState* instance = new InputState;
    return *instance;
}

// Builds the MK_ flags from the injected state, not the retrieved one, so a posted mouse message
// describes the buttons at the moment of injection. It takes the input lock itself: a caller
// already holding that lock would deadlock.
WPARAM mouseKeyFlags()
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    WPARAM flags = 0;
    if (state.asyncKeys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (state.asyncKeys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (state.asyncKeys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (state.asyncKeys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (state.asyncKeys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

// Only the step from up to down flips the toggle bit, so auto-repeat leaves Caps Lock alone.
// Starting at 0x00, a press gives 0x81, a repeated press keeps 0x81, the release leaves 0x01, and
// the next press and release give 0x80 and 0x00.
void setKey(std::array<BYTE, 256>& keys, int key, bool down)
{
    key &= 0xFF;
    if (down) {
        if (!(keys[size_t(key)] & 0x80))
            keys[size_t(key)] ^= 0x01; // toggles on each press
        keys[size_t(key)] |= 0x80;
    } else {
        keys[size_t(key)] &= 0x7F;
    }
}

// A left or right modifier is also recorded under its general code, because mouseKeyFlags,
// injectKey and TranslateMessage look only at VK_SHIFT, VK_CONTROL and VK_MENU. A general code
// passed in does not set either side.
void setKeyWithSides(std::array<BYTE, 256>& keys, int key, bool down)
{
    setKey(keys, key, down);
    if (key == VK_LSHIFT || key == VK_RSHIFT)
        setKey(keys, VK_SHIFT, down);
    if (key == VK_LCONTROL || key == VK_RCONTROL)
        setKey(keys, VK_CONTROL, down);
    if (key == VK_LMENU || key == VK_RMENU)
        setKey(keys, VK_MENU, down);
}

// Set by PointerTopLevel for the length of a scope; mouseTarget searches this window first and
// falls back to WindowFromPoint when it is null or has nothing at the point.
thread_local HWND t_pointerTopLevel = nullptr;

// The window that gets mouse input at a screen point, and the hit-test answer there.
HWND mouseTarget(POINT screen, LRESULT& hit)
{
    HWND capture = GetCapture();
    if (capture) {
        // Capture overrides both the hit test and the disabled-window check below. Reporting the
        // client area makes postMouse convert to the capturing window's client coordinates, which
        // may be negative or beyond its size during a drag.
        hit = HTCLIENT;
        return capture;
    }
    // The desktop's stacking is what the user sees: a window it shows on top of another of ours
    // takes the click even where our own order has not followed it there.
    HWND window = t_pointerTopLevel ? windowFromPointIn(t_pointerTopLevel, screen) : nullptr;
    if (!window)
        window = WindowFromPoint(screen);
    // A disabled top-level window (the owner of a modal dialog) and its children take no mouse
    // input: the point is an error there, answered by the top-level window alone.
    if (HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr; top && !IsWindowEnabled(top)) {
        // Callers must handle this answer before posting: injectMouseMove then sends only
        // WM_SETCURSOR, and injectMouseButton looks for a dialog to bring forward.
        hit = HTERROR;
        return top;
    }
    hit = window ? SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x), WORD(screen.y)))
                 : HTNOWHERE;
    // A transparent window (a group box, a plain label) passes the input to the sibling beneath
    // it at the point, as deep as the point goes, and only without one to the parent.
    while (window && hit == HTTRANSPARENT) {
        // Each step asks the new candidate again, so several transparent windows in a row are
        // passed through. When neither a lower sibling nor a parent is left, the result is a null
        // window with HTNOWHERE, which ends the loop.
        HWND below = windowBelowAt(window, screen);
        window = below ? below : GetParent(window);
        hit = window
                  ? SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x), WORD(screen.y)))
                  : HTNOWHERE;
    }
    return window;
}

// The window a click on a disabled top-level window brings forward: the topmost shown, enabled
// window it owns (directly or through owned windows), which is the modal dialog that disabled
// it; null when there is none.
HWND enabledPopupOf(HWND owner)
{
    for (HWND candidate : topLevelWindows()) {
        if (candidate == owner || !IsWindowVisible(candidate) || !IsWindowEnabled(candidate) ||
            (GetWindowLongPtr(candidate, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
            continue;
        // The whole owner chain is climbed, not just one step: if the main window owns dialog A
        // and A, now disabled, owns dialog B, a click on the main window still finds B.
        for (HWND up = GetWindow(candidate, GW_OWNER); up; up = GetWindow(up, GW_OWNER))
            if (up == owner)
                return candidate;
    }
    return nullptr;
}

// Keys and wheel turns never reach a window inside a disabled top-level window.
bool takesInput(HWND window)
{
    HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    return top && IsWindowEnabled(top);
}

// Posts in the form the hit code calls for: client hits carry key flags and client coordinates,
// other hits carry the hit code and screen coordinates. Callers must have dealt with a null target
// and HTERROR already.
void postMouse(HWND target, LRESULT hit, UINT clientMessage, POINT screen, WPARAM extra)
{
    if (hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(target, &client);
        PostMessage(target, clientMessage, mouseKeyFlags() | extra,
                    MAKELPARAM(WORD(client.x), WORD(client.y)));
    } else {
        // Client and nonclient mouse messages run in the same order, so the distance from the move
        // message carries over: WM_LBUTTONDOWN is 0x201, and 0x201 - 0x200 + 0xA0 gives 0xA1,
        // WM_NCLBUTTONDOWN.
        UINT ncMessage = clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        PostMessage(target, ncMessage, WPARAM(hit), MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    }
}

} // namespace

// Innermost ForeignModal alive on this thread, or null. injectMouseButton calls its `raise` when a
// disabled window is pressed and no enabled window of ours is owned by it.
thread_local ForeignModal* t_foreignModal = nullptr;

// Objects of this type form a stack through `previous`, so they must be destroyed on the same
// thread in reverse order of construction; otherwise the thread's pointer would be left on an
// object that no longer exists.
ForeignModal::ForeignModal(HWND ownerWindow, std::function<void()> raiseDialog)
    : owner(ownerWindow), raise(std::move(raiseDialog)), previous(t_foreignModal)
{
    t_foreignModal = this;
}

ForeignModal::~ForeignModal()
{
    t_foreignModal = previous;
}

// Scopes may nest: the destructor puts back the window that was set before, so an inner scope does
// not lose the outer one's choice. Passing null turns the preference off for the scope.
PointerTopLevel::PointerTopLevel(HWND topLevel) : previous(t_pointerTopLevel)
{
    t_pointerTopLevel = topLevel;
}

PointerTopLevel::~PointerTopLevel()
{
    t_pointerTopLevel = previous;
}

void pointerLeftOurWindows(POINT screen)
{
    HWND leaving = nullptr;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        // While the mouse is captured the capturing window still owns the pointer wherever it
        // goes, so nothing counts as having left and even the stored position stays as it was.
        if (state.capture)
            return;
        state.cursorPosition = screen;
        leaving = state.tracked;
        // Leave tracking is good for one message. Clearing it here, under the lock, keeps a later
        // move from posting a second WM_MOUSELEAVE for the same request.
        state.tracked = nullptr;
        state.lastUnderCursor = nullptr;
        state.hoverWindow = nullptr;
        state.pointerOutside = true;
    }
    if (leaving)
        PostMessage(leaving, WM_MOUSELEAVE, 0, 0);
}

POINT cursorPosition()
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    return state.cursorPosition;
}

// Drops the references to a window without sending it WM_KILLFOCUS, WM_ACTIVATE or
// WM_CAPTURECHANGED. Clearing the caret's window also ends the caret: DestroyCaret, ShowCaret and
// SetCaretPos return FALSE until a new one is created.
void releaseInputOf(HWND window)
{
    InputState& state = input();
    std::unique_lock guard(state.lock);
    if (state.focus == window)
        state.focus = nullptr;
    if (state.active == window)
        state.active = nullptr;
    bool hadCapture = state.capture == window;
    if (hadCapture)
        state.capture = nullptr;
    if (state.tracked == window)
        state.tracked = nullptr;
    if (state.lastUnderCursor == window)
        state.lastUnderCursor = nullptr;
    if (state.caretWindow == window)
        state.caretWindow = nullptr;
    if (state.lastButtonWindow == window)
        state.lastButtonWindow = nullptr;
    // The display hook is code outside this lock's control and may ask for input state such as the
    // caret or the capture, so the lock is released before the notification.
    guard.unlock();
    if (hadCapture) // the display lets go of its pointer grab
        platform::detail::notifyDisplay(nullptr, platform::detail::WindowEvent::Capture);
}

// Moves the state seen by GetKeyState forward to the given message. It has to run before
// TranslateMessage sees that message's successors: with Shift down followed by A down, skipping
// the Shift message would turn the A into 'a'.
void updateKeyStateFromMessage(const MSG& message)
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        setKeyWithSides(state.messageKeys, int(message.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        setKeyWithSides(state.messageKeys, int(message.wParam), false);
        break;
    default:
        // Client mouse messages carry the button state in wParam, so the three buttons are brought
        // into line with it even if an earlier press or release was not retrieved. Nonclient
        // messages, whose wParam is a hit code, have numbers outside this range.
        if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST &&
            message.message != WM_MOUSEWHEEL) {
            auto set = [&](int key, bool down) {
                if (bool(state.messageKeys[size_t(key)] & 0x80) != down)
                    setKey(state.messageKeys, key, down);
            };
            set(VK_LBUTTON, message.wParam & MK_LBUTTON);
            set(VK_RBUTTON, message.wParam & MK_RBUTTON);
            set(VK_MBUTTON, message.wParam & MK_MBUTTON);
        }
        break;
    }
}

} // namespace platform::core

using namespace platform::core;

// Runs in a fixed order: activate the top-level window, send WM_KILLFOCUS, store the new focus,
// send WM_SETFOCUS. During WM_KILLFOCUS GetFocus therefore still names the old state, and during
// WM_SETFOCUS the new one. Null takes the focus away from every window. Setting the focus where it
// already is sends nothing.
HWND SetFocus(HWND window)
{
    if (window && !IsWindow(window))
        return nullptr;
    HWND previous;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        previous = state.focus;
        if (previous == window)
            return previous;
    }
    if (window) {
        HWND top = GetAncestor(window, GA_ROOT);
        if (top && GetActiveWindow() != top) {
            SetActiveWindow(top);
            // A window often sets the focus itself while handling WM_ACTIVATE. If that has already
            // put it on this window, going on would send the focus messages a second time.
            if (GetFocus() == window)
                return previous;
        }
    }
    if (previous && IsWindow(previous))
        SendMessage(previous, WM_KILLFOCUS, WPARAM(window), 0);
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        // The WM_KILLFOCUS handler may have destroyed the window about to receive the focus, so it
        // is checked again here and once more before WM_SETFOCUS.
        state.focus = window && IsWindow(window) ? window : nullptr;
    }
    if (window && IsWindow(window))
        SendMessage(window, WM_SETFOCUS, WPARAM(previous), 0);
    return previous;
}

HWND GetFocus()
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    return state.focus;
}

// A child stands for its top-level window, since only those are activated. The old window hears of
// the change first, then the focus is taken from it, and the new window is raised before it gets
// WM_NCACTIVATE and WM_ACTIVATE.
HWND SetActiveWindow(HWND window)
{
    if (window)
        window = GetAncestor(window, GA_ROOT);
    HWND previous;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        previous = state.active;
        if (previous == window)
            return previous;
        // Stored before any message goes out: a handler that calls SetFocus inside this window
        // then finds it active already and does not start the activation over again.
        state.active = window;
    }
    if (previous && IsWindow(previous)) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(window));
    }
    // The keyboard focus never stays in a window that is not the active one or inside it: a
    // window activated without taking the focus (a dialog with no tab stop) gets the keys itself
    // instead of the window left behind.
    if (HWND focus = GetFocus(); focus && (!window || GetAncestor(focus, GA_ROOT) != window)) {
        {
            InputState& state = input();
            std::lock_guard guard(state.lock);
            // The focus is compared again under the lock because it was read in an earlier locked
            // step; a focus set by someone else in between is left in place.
            if (state.focus == focus)
                state.focus = nullptr;
        }
        if (IsWindow(focus))
            SendMessage(focus, WM_KILLFOCUS, 0, 0);
    }
    if (window) {
        // SWP_NOACTIVATE matters here: the activation is already under way, and this call is only
        // meant to change the stacking order.
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        SendMessage(window, WM_NCACTIVATE, TRUE, 0);
        // The high word of wParam tells the window that it is being activated while minimized; the
        // low word says how it was activated.
        SendMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(window) ? 1 : 0),
                    LPARAM(previous));
    }
    return previous;
}

HWND GetActiveWindow()
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    return state.active;
}

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    SetActiveWindow(window);
    return TRUE;
}

// There is no separate foreground state: the answer is null whenever none of our windows is
// active.
HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

HWND SetCapture(HWND window)
{
    HWND previous;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        previous = state.capture;
        // A null or dead handle ends the capture instead of storing a window that could not
        // receive the mouse.
        state.capture = IsWindow(window) ? window : nullptr;
    }
    platform::detail::notifyDisplay(window, platform::detail::WindowEvent::Capture);
    // Only a window that really loses the mouse is told, with the new holder in lParam; capturing
    // again for the same window sends no WM_CAPTURECHANGED. The new state is already stored, so
    // the handler sees it through GetCapture.
    if (previous && previous != window && IsWindow(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, LPARAM(window));
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        previous = state.capture;
        state.capture = nullptr;
    }
    // Without a capture to release, neither the display nor a window hears anything, and the call
    // still succeeds.
    if (previous)
        platform::detail::notifyDisplay(nullptr, platform::detail::WindowEvent::Capture);
    if (previous && IsWindow(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    return state.capture;
}

// Holds one leave request and one hover request for the whole process; a newer request replaces
// the older one, even for another window. Leave requests are answered by injectMouseMove, when the
// target changes, or by pointerLeftOurWindows.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT))
        return FALSE;
    InputState& state = input();
    std::unique_lock guard(state.lock);
    if (track->dwFlags & TME_CANCEL) {
        // A cancel from a window that is not the tracked one must not drop another window's
        // request.
        if (state.tracked == track->hwndTrack)
            state.tracked = nullptr;
        return TRUE;
    }
    if ((track->dwFlags & TME_LEAVE) && state.pointerOutside) {
        // Asked for after the pointer had gone (a move read from the queue late): the leave is
        // due now, as the system posts it for a window the pointer is not over.
        guard.unlock();
        PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    if (track->dwFlags & TME_LEAVE)
        state.tracked = track->hwndTrack;
    if (track->dwFlags & TME_HOVER) {
        // WM_MOUSEHOVER once the cursor has rested in the window for the hover time; the
        // timer carries its own procedure, so the window never sees it as WM_TIMER.
        HWND window = track->hwndTrack;
        // HOVER_DEFAULT becomes 400 ms, and an explicit 0 is raised to 1 so the timer gets a
        // nonzero delay.
        UINT delay = track->dwHoverTime == HOVER_DEFAULT ? 400 : std::max<UINT>(track->dwHoverTime, 1);
        state.hoverPoint = state.cursorPosition;
        state.hoverWindow = window;
        // The procedure captures nothing, as a plain timer callback requires, and reads what it
        // needs from the shared state when it runs. It kills the timer first, so one request gives
        // at most one WM_MOUSEHOVER.
        SetTimer(window, kHoverTimerId, delay, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
            KillTimer(hwnd, id);
            POINT point;
            {
                InputState& hover = input();
                std::lock_guard lock(hover.lock);
                // The request may be out of date by now: the pointer left our windows, which
                // clears `hoverWindow`, or another window has asked for hover tracking since.
                if (hover.hoverWindow != hwnd)
                    return;
                hover.hoverWindow = nullptr;
                point = hover.cursorPosition;
            }
            // Checked outside the lock and against the current position: a child or another window
            // now under the cursor also means no hover for this one.
            if (WindowFromPoint(point) != hwnd)
                return;
            ScreenToClient(hwnd, &point);
            PostMessage(hwnd, WM_MOUSEHOVER, 0, MAKELPARAM(WORD(point.x), WORD(point.y)));
        });
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    InputState& state = input();
    std::lock_guard guard(state.lock);
    *point = state.cursorPosition;
    return TRUE;
}

// Changes only the stored position: no window gets WM_MOUSEMOVE and the display is not notified.
// The inject functions call it first so that message handlers asking GetCursorPos see the new
// point.
BOOL SetCursorPos(int x, int y)
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    state.cursorPosition = {x, y};
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    InputState& state = input();
    HCURSOR previous;
    {
        std::lock_guard guard(state.lock);
        previous = state.cursor;
        state.cursor = cursor;
    }
    // Windows set the cursor again on each WM_SETCURSOR, which arrives with every injected move;
    // only an actual change is passed on to the display.
    if (previous != cursor)
        platform::detail::notifyDisplay(nullptr, platform::detail::WindowEvent::Cursor);
    return previous;
}

HCURSOR GetCursor()
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    return state.cursor;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    // The system cursors are known by their numbers; the display layer gives them shapes.
    if (instance || !IS_INTRESOURCE(name))
        return nullptr;
    // The number itself becomes the handle, so loading the same system cursor twice gives equal
    // handles, SetCursor sees no change between them, and nothing has to be freed.
    return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

// Answers as of the last message applied by updateKeyStateFromMessage. A stored 0x81 becomes
// 0x8001: negative as a SHORT because the key is down, with the lowest bit showing the toggle.
SHORT GetKeyState(int virtualKey)
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    BYTE value = state.messageKeys[size_t(virtualKey & 0xFF)];
    return SHORT(((value & 0x80) ? 0x8000 : 0) | (value & 0x01));
}

// Answers as of the last injection, so it can report a key whose message is still waiting in the
// queue. The toggle bit is not reported.
SHORT GetAsyncKeyState(int virtualKey)
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    return (state.asyncKeys[size_t(virtualKey & 0xFF)] & 0x80) ? SHORT(0x8000) : SHORT(0);
}

BOOL GetKeyboardState(BYTE* keys)
{
    if (!keys)
        return FALSE;
    InputState& state = input();
    std::lock_guard guard(state.lock);
    // Copies all 256 entries with their raw 0x80 and 0x01 bits; the caller's buffer must have room
    // for 256 bytes.
    std::copy(state.messageKeys.begin(), state.messageKeys.end(), keys);
    return TRUE;
}

// The process has one caret, so creating one replaces any other, whichever window had it. The
// bitmap is ignored; a width or height that is not positive falls back to 1 or 16.
BOOL CreateCaret(HWND window, HBITMAP, int width, int height)
{
    if (!IsWindow(window))
        return FALSE;
    InputState& state = input();
    {
        std::lock_guard guard(state.lock);
        state.caretWindow = window;
        state.caretHidden = 1;
        state.caretPosition = {0, 0};
        state.caretSize = {width > 0 ? width : 1, height > 0 ? height : 16};
    }
    platform::detail::notifyDisplay(window, platform::detail::WindowEvent::Caret);
    return TRUE;
}

BOOL DestroyCaret()
{
    InputState& state = input();
    HWND window;
    {
        std::lock_guard guard(state.lock);
        if (!state.caretWindow)
            return FALSE;
        window = state.caretWindow;
        // Cleared before the display is notified, so a display that answers by asking caretState
        // gets false and can remove the drawn caret.
        state.caretWindow = nullptr;
    }
    platform::detail::notifyDisplay(window, platform::detail::WindowEvent::Caret);
    return TRUE;
}

BOOL ShowCaret(HWND window)
{
    InputState& state = input();
    HWND caretWindow;
    {
        std::lock_guard guard(state.lock);
        if (!state.caretWindow || (window && window != state.caretWindow))
            return FALSE;
        // Stops at 0, so extra calls are not saved up against later hides: after two ShowCaret
        // calls a single HideCaret still hides the caret.
        if (state.caretHidden > 0)
            --state.caretHidden;
        caretWindow = state.caretWindow;
    }
    platform::detail::notifyDisplay(caretWindow, platform::detail::WindowEvent::Caret);
    return TRUE;
}

BOOL HideCaret(HWND window)
{
    InputState& state = input();
    HWND caretWindow;
    {
        std::lock_guard guard(state.lock);
        if (!state.caretWindow || (window && window != state.caretWindow))
            return FALSE;
        // Hides add up: after ShowCaret the count is 0, two HideCaret calls make it 2, and one
        // ShowCaret brings it to 1, still hidden.
        ++state.caretHidden;
        caretWindow = state.caretWindow;
    }
    platform::detail::notifyDisplay(caretWindow, platform::detail::WindowEvent::Caret);
    return TRUE;
}

// Copies the caret for the display in one locked step, so position and size belong together. On
// false there is no caret and the output arguments are left untouched.
bool platform::detail::caretState(HWND& window, POINT& position, SIZE& size, bool& visible)
{
    InputState& state = input();
    {
        std::lock_guard guard(state.lock);
        if (!state.caretWindow)
            return false;
        window = state.caretWindow;
        position = state.caretPosition;
        size = state.caretSize;
        visible = state.caretHidden == 0;
    }
    // A caret in a window that is not visible is reported as hidden too; the count alone does not
    // know about that.
    visible = visible && IsWindowVisible(window);
    return true;
}

BOOL SetCaretPos(int x, int y)
{
    InputState& state = input();
    HWND caretWindow;
    {
        std::lock_guard guard(state.lock);
        if (!state.caretWindow)
            return FALSE;
        state.caretPosition = {x, y};
        caretWindow = state.caretWindow;
    }
    platform::detail::notifyDisplay(caretWindow, platform::detail::WindowEvent::Caret);
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    InputState& state = input();
    std::lock_guard guard(state.lock);
    if (!point || !state.caretWindow)
        return FALSE;
    *point = state.caretPosition;
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return 500;
}

// Turns key presses into characters by the US layout, using the modifiers as of the retrieved
// messages, and posts the result through postTranslated. Key releases and keys without a character
// return FALSE.
BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    int key = int(message->wParam);
    bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    bool control = GetKeyState(VK_CONTROL) & 0x8000;
    bool capsLock = GetKeyState(VK_CAPITAL) & 0x0001;
    int character = 0;
    if (key >= 'A' && key <= 'Z') {
        // Control with a letter gives the codes 1 to 26, so Ctrl+C is 'C' - 'A' + 1 = 3. Otherwise
        // Shift and Caps Lock cancel each other: exactly one of them gives a capital, both or
        // neither a small letter.
        if (control)
            character = key - 'A' + 1;
        else
            character = (shift != capsLock) ? key : key - 'A' + 'a';
    } else if (key >= '0' && key <= '9') {
        // Indexed by the digit, hence the closing parenthesis first: Shift+0 reads entry 0 and
        // Shift+2 reads entry 2, '@'.
        static const char shifted[] = ")!@#$%^&*(";
        character = shift ? shifted[key - '0'] : key;
    } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) {
        character = '0' + key - VK_NUMPAD0;
    } else {
        switch (key) {
        case VK_SPACE:
            character = ' ';
            break;
        case VK_RETURN:
            character = '\r';
            break;
        case VK_BACK:
            character = '\b';
            break;
        case VK_TAB:
            character = '\t';
            break;
        case VK_ESCAPE:
            character = 0x1B;
            break;
        case VK_MULTIPLY:
            character = '*';
            break;
        case VK_ADD:
            character = '+';
            break;
        case VK_SUBTRACT:
            character = '-';
            break;
        case VK_DECIMAL:
            character = '.';
            break;
        case VK_DIVIDE:
            character = '/';
            break;
        case VK_OEM_1:
            character = shift ? ':' : ';';
            break;
        case VK_OEM_PLUS:
            character = shift ? '+' : '=';
            break;
        case VK_OEM_COMMA:
            character = shift ? '<' : ',';
            break;
        case VK_OEM_MINUS:
            character = shift ? '_' : '-';
            break;
        case VK_OEM_PERIOD:
            character = shift ? '>' : '.';
            break;
        case VK_OEM_2:
            character = shift ? '?' : '/';
            break;
        case 0xC0: // VK_OEM_3
            character = shift ? '~' : '`';
            break;
        case 0xDB: // VK_OEM_4: the formula editor's comments need the braces
            character = shift ? '{' : '[';
            break;
        case 0xDC: // VK_OEM_5
            character = shift ? '|' : '\\';
            break;
        case 0xDD: // VK_OEM_6
            character = shift ? '}' : ']';
            break;
        case 0xDE: // VK_OEM_7
            character = shift ? '"' : '\'';
            break;
        default:
            return FALSE;
        }
    }
    // A key pressed with Alt keeps its system form as a character, so it arrives as WM_SYSCHAR and
    // is not mistaken for typed text.
    UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    platform::core::postTranslated(message->hwnd, charMessage, WPARAM(character), message->lParam);
    return TRUE;
}

// Stores the position, finds the target, settles the leave tracking, then sends WM_SETCURSOR at
// once and posts the move. The handler therefore sets the cursor before the window gets its
// WM_MOUSEMOVE from the queue.
void platform::injectMouseMove(int x, int y)
{
    POINT screen = confineCursor(POINT{x, y});
    x = screen.x, y = screen.y;
    SetCursorPos(x, y);
    LRESULT hit;
    HWND target = mouseTarget(screen, hit);
    HWND leaving = nullptr;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        // A null target counts as leaving as well, so a window also gets its WM_MOUSELEAVE when
        // the pointer moves to a point with no window of ours.
        if (state.tracked && state.tracked != target) {
            leaving = state.tracked;
            state.tracked = nullptr;
        }
        state.lastUnderCursor = target;
        if (target)
            state.pointerOutside = false;
    }
    if (leaving)
        PostMessage(leaving, WM_MOUSELEAVE, 0, 0);
    if (!target)
        return;
    SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(WORD(hit), WM_MOUSEMOVE));
    if (hit != HTERROR)
        postMouse(target, hit, WM_MOUSEMOVE, screen, 0);
}

// The button state is stored before the target is sought, so it is kept even when no window is
// hit, and mouseKeyFlags includes a button in its own press and leaves it out of its release.
void platform::injectMouseButton(MouseButton button, bool down, int x, int y)
{
    POINT screen = confineCursor(POINT{x, y});
    x = screen.x, y = screen.y;
    SetCursorPos(x, y);
    int key = button == MouseButton::Left    ? VK_LBUTTON
              : button == MouseButton::Right ? VK_RBUTTON
                                             : VK_MBUTTON;
    UINT downMessage = button == MouseButton::Left    ? WM_LBUTTONDOWN
                       : button == MouseButton::Right ? WM_RBUTTONDOWN
                                                      : WM_MBUTTONDOWN;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        setKey(state.asyncKeys, key, down);
    }
    LRESULT hit;
    HWND target = mouseTarget(screen, hit);
    if (!target)
        return;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        state.pointerOutside = false;
    }
    // Each button's messages are numbered press, release, double click: WM_LBUTTONDOWN is 0x201,
    // so + 1 gives the release 0x202, and the + 2 further down gives the double click 0x203.
    UINT message = down ? downMessage : downMessage + 1;
    if (hit == HTERROR) {
        // A press on a disabled window is refused; the dialog that keeps it disabled comes
        // forward and takes the activation.
        SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(WORD(hit), WORD(message)));
        if (down) {
            if (HWND popup = enabledPopupOf(target)) {
                SetActiveWindow(popup);
                SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            } else if (t_foreignModal && t_foreignModal->raise &&
                       (!t_foreignModal->owner || GetAncestor(t_foreignModal->owner, GA_ROOT) == target)) {
                t_foreignModal->raise();
            }
        }
        return;
    }
    if (down) {
        HWND top = GetAncestor(target, GA_ROOT);
        // A press on a child window, or on a top-level window that is not the active one, first
        // asks the window (and through the default handling its parents) whether to activate
        // and whether the press itself goes on; a captured mouse asks nobody.
        bool activate = true, eat = false;
        if (top && !GetCapture() && (target != top || GetActiveWindow() != top)) {
            LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, WPARAM(top),
                                         MAKELPARAM(WORD(hit), WORD(downMessage)));
            activate = answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT;
            eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
            // The WM_MOUSEACTIVATE handler may destroy the window; there is then nothing left to
            // activate or click.
            if (!IsWindow(target))
                return;
        }
        // Menus, drop lists and tips (WS_EX_NOACTIVATE) take clicks without activation.
        if (activate && top && GetActiveWindow() != top &&
            !(GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
            SetActiveWindow(top);
        // Comes after the activation, because MA_ACTIVATEANDEAT asks for the window to be
        // activated and only the press to be dropped. A dropped press is not remembered as the
        // first half of a double click.
        if (eat)
            return;
        InputState& state = input();
        std::lock_guard guard(state.lock);
        DWORD now = tickNow();
        auto classStyle = GetClassLongPtr(target, GCL_STYLE);
        // The class must ask for double clicks, and the press must repeat the same button on the
        // same window within 500 ms and 4 pixels on each axis. The unsigned subtraction stays
        // right when the tick count wraps around.
        bool doubleClick = (classStyle & CS_DBLCLKS) && state.lastButtonMessage == downMessage &&
                           state.lastButtonWindow == target &&
                           now - state.lastButtonTime <= GetDoubleClickTime() &&
                           std::abs(screen.x - state.lastButtonPoint.x) <= 4 &&
                           std::abs(screen.y - state.lastButtonPoint.y) <= 4;
        if (doubleClick) {
            message = downMessage + 2;
            // Forgetting the press makes the third of three quick clicks an ordinary one, which
            // can in turn begin a new double click.
            state.lastButtonMessage = 0;
        } else {
            state.lastButtonMessage = downMessage;
            state.lastButtonWindow = target;
            state.lastButtonTime = now;
            state.lastButtonPoint = screen;
        }
    }
    SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(WORD(hit), WORD(message)));
    postMouse(target, hit, message, screen, 0);
}

// The release looks for its target afresh. Both messages are posted, so a capture the window takes
// while handling the press comes too late to steer this release.
void platform::injectMouseClick(MouseButton button, int x, int y)
{
    injectMouseButton(button, true, x, y);
    injectMouseButton(button, false, x, y);
}

// The wheel goes to the focus window wherever the pointer is; the window under the point is used
// only when nothing has the focus. Unlike client button messages, the point stays in screen
// coordinates. A delta of -120 travels as 0xFF88 in the high word.
void platform::injectMouseWheel(int delta, int x, int y)
{
    SetCursorPos(x, y);
    HWND target = GetFocus();
    if (!target)
        target = WindowFromPoint(POINT{x, y});
    if (!target || !takesInput(target))
        return;
    PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(mouseKeyFlags()), WORD(SHORT(delta))),
                MAKELPARAM(WORD(x), WORD(y)));
}

void platform::injectKey(int virtualKey, bool down)
{
    bool wasDown, alt;
    {
        InputState& state = input();
        std::lock_guard guard(state.lock);
        // Read before the key is stored, whereas `alt` is read after: the first tells a repeat
        // from a fresh press, and the second has to count an Alt press as Alt being down.
        wasDown = state.asyncKeys[size_t(virtualKey & 0xFF)] & 0x80;
        setKeyWithSides(state.asyncKeys, virtualKey, down);
        alt = state.asyncKeys[VK_MENU] & 0x80;
    }
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (!target || !takesInput(target))
        return;
    // Alt itself is named because at its release `alt` is already false, yet the message must
    // still be WM_SYSKEYUP. VK_F1 + 9 is F10, which is a system key even without Alt.
    bool system = alt || virtualKey == VK_MENU || virtualKey == VK_F1 + 9;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, bit 30 for a key that was already down, bit 31 for a release, bit 29 for
    // Alt. A fresh press gives 0x00000001, a repeat 0x40000001, the release 0xC0000001. The scan
    // code bits stay 0.
    LPARAM flags =
        1 | (wasDown ? (1 << 30) : 0) | (down ? 0 : (LPARAM(1) << 31)) | (alt ? (1 << 29) : 0);
    PostMessage(target, message, WPARAM(virtualKey), flags);
}

void platform::injectKeyPress(int virtualKey)
{
    injectKey(virtualKey, true);
    injectKey(virtualKey, false);
}

// Posts characters only: no key messages are made and neither key table changes. The whole text is
// converted before the target is chosen, so text with nothing to deliver ends early.
void platform::injectText(const std::string& utf8Text)
{
    // Character by character: a character with no GBK form (the code page converter would
    // give GB18030's four-byte form) or a broken byte is left out, the rest still arrives.
    std::string gbk;
    for (size_t at = 0; at < utf8Text.size();) {
        auto lead = (unsigned char)utf8Text[at];
        // The lead byte gives the length: 0x41 is 1, 0xC3 is 2, 0xE4 is 3, 0xF0 is 4. A stray
        // continuation byte such as 0x80 counts as 1, so the loop moves on by one byte and picks
        // up at the next character. A character cut off at the end of the text gives a shorter
        // piece.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                      : (lead >> 3) == 0x1E ? 4 : 1;
        std::string piece = utf8Text.substr(at, length), converted;
        at += length;
        if (!platform::sys::utf8ToGbk(piece, converted))
            continue;
        bool single = converted.size() == 1 && (unsigned char)converted[0] < 0x80;
        // Accepts only the double-byte range of GBK: lead 0x81 to 0xFE, trail 0x40 to 0xFE without
        // 0x7F. The character with UTF-8 bytes E4 B8 AD becomes D6 D0, passes, and is posted as
        // two WM_CHAR messages, D6 first.
        bool pair = converted.size() == 2 && (unsigned char)converted[0] >= 0x81 &&
                    (unsigned char)converted[0] <= 0xFE && (unsigned char)converted[1] >= 0x40 &&
                    (unsigned char)converted[1] != 0x7F && (unsigned char)converted[1] <= 0xFE;
        if (single || pair)
            gbk += converted;
    }
    if (gbk.empty())
        return;
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (!target || !takesInput(target))
        return;
    // As an ANSI window receives typed Chinese: each byte of a double-byte character in turn.
    for (unsigned char byte : gbk)
        PostMessage(target, WM_CHAR, WPARAM(byte), 1);
}
