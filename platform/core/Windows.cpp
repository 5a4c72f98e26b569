// Creating and destroying windows, and their attributes: window longs, text, properties,
// relations and enumeration.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "WindowState.h"
#include "platform/detail/displayhooks.h"
#include "platform/reroutes.h"

namespace platform::core {
namespace {

// Creates and destroys windows and serves their attributes, relations and enumeration from the
// records that findWindow returns. CreateWindowEx builds a record, registers and links it, and
// only then runs the hook and the creation messages, each of which can end the window again.
// DestroyWindow moves to the window's own thread, where one pass sends WM_DESTROY from the top
// down and a second sends WM_NCDESTROY from the bottom up and releases each window. Lists are
// copied under the tree lock and walked without it, because callbacks may change them; handles
// from such a copy are therefore looked up again before use.
constexpr uintptr_t desktopValue = 0x00010010; // below every real handle (generation >= 1)

// The caller holds the tree lock and sets the child's own parent field; this changes the parent's
// list only. A child already listed is moved, not doubled.
void linkChild(Window& parent, HWND child, bool atTop)
{
    auto& children = parent.children;
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
    if (atTop)
        children.insert(children.begin(), child);
    else
        children.push_back(child);
}

// Finds the list to leave through window.parent, so it must run before that field changes. A
// message-only window is in no list, and for it nothing happens.
void unlink(Window& window)
{
    if (window.parent) {
        if (auto parent = findWindow(window.parent)) {
            auto& children = parent->children;
            children.erase(std::remove(children.begin(), children.end(), window.handle),
                           children.end());
        }
    } else {
        removeTopLevel(window.handle);
    }
}

// First pass of a destruction, parents before children. For A holding B holding C the order is A,
// B, C, and all three handles still work afterwards.
void sendDestroyMessages(HWND handle)
{
    callProcedure(handle, WM_DESTROY, 0, 0);
    // Read after WM_DESTROY has been handled, so children which the handler destroyed or added are
    // taken into account.
    std::vector<HWND> children;
    if (auto window = findWindow(handle)) {
        std::lock_guard guard(treeLock());
        children = window->children;
    }
    for (HWND child : children)
        if (auto window = findWindow(child)) {
            // Makes a DestroyWindow on this child from a handler return FALSE instead of starting
            // a second destruction inside this one.
            window->destroying = true;
            sendDestroyMessages(child);
        }
}

// Second pass: WM_NCDESTROY goes to the deepest windows first (C, B, A), and each is released
// before its parent. CreateWindowEx also calls it directly for a window refused before WM_CREATE,
// which then sees no WM_DESTROY.
void finishDestroy(HWND handle)
{
    std::vector<HWND> children;
    if (auto window = findWindow(handle)) {
        std::lock_guard guard(treeLock());
        // A copy, because each child takes itself out of the parent's list as it finishes.
        children = window->children;
    }
    for (HWND child : children)
        finishDestroy(child);
    callProcedure(handle, WM_NCDESTROY, 0, 0);
    // Looked up only now, since the handler of WM_NCDESTROY may have brought the window to its end
    // already.
    auto window = findWindow(handle);
    if (!window)
        return;
    if (!window->parent && !window->messageOnly)
        platform::detail::notifyDisplay(handle, platform::detail::WindowEvent::Destroyed);
    // Input and timers are let go while the handle can still be looked up.
    releaseInputOf(handle);
    killTimersOfWindow(handle);
    HBITMAP surface = nullptr;
    HRGN shape = nullptr;
    {
        std::lock_guard guard(treeLock());
        unlink(*window);
        // Taken out of the record under the lock, so that no one finds them there afterwards, and
        // deleted once the lock is released.
        surface = window->surface;
        shape = window->shape;
        window->surface = nullptr;
        window->shape = nullptr;
    }
    if (surface)
        DeleteObject(surface);
    if (shape)
        DeleteObject(shape);
    // Comes last: the steps above need the handle, and from here on it finds nothing. The local
    // pointer keeps the record itself until the function returns.
    unregisterWindow(handle);
}

// Must run on the thread that owns the window; DestroyWindow sees to that. A window already being
// destroyed gives FALSE, which stops handlers from starting it again.
BOOL destroyOnOwnThread(HWND handle)
{
    auto window = findWindow(handle);
    if (!window || window->destroying)
        return FALSE;
    if (runCbtHook(HCBT_DESTROYWND, WPARAM(handle), 0))
        return FALSE;
    // Set after the hook, so a window whose destruction the hook refused can still be destroyed
    // later.
    window->destroying = true;
    // Owned windows go first, as the window system does.
    std::vector<HWND> owned;
    for (HWND topLevel : topLevelWindows())
        if (auto candidate = findWindow(topLevel); candidate && candidate->owner == handle)
            owned.push_back(topLevel);
    // Goes through DestroyWindow because an owned window may belong to another thread.
    for (HWND ownedWindow : owned)
        DestroyWindow(ownedWindow);
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    if (wasVisible) {
        ShowWindow(handle, SW_HIDE);
    }
    // Sent before WM_DESTROY, while the parent can still use the child's handle. The id is cut to
    // its low 16 bits to share the parameter with the message number.
    if ((window->style & WS_CHILD) && window->parent && !(window->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, WORD(window->id)),
                    LPARAM(handle));
    sendDestroyMessages(handle);
    finishDestroy(handle);
    return TRUE;
}

} // namespace

bool isDesktop(HWND handle)
{
    return reinterpret_cast<uintptr_t>(handle) == desktopValue;
}

// Call it on that same thread. The list of roots also holds owned windows; one that went with its
// owner is no longer found and is passed over. Children go with their roots.
void destroyWindowsOfThread(DWORD threadId)
{
    for (HWND root : rootWindowsOfThread(threadId))
        destroyOnOwnThread(root);
}

} // namespace platform::core

using namespace platform::core;

HWND GetDesktopWindow()
{
    // A mere marker without a record: its generation bits are 0, so findWindow gives null for it,
    // and functions that accept the desktop must test isDesktop first.
    return reinterpret_cast<HWND>(desktopValue);
}

// Returns null when the class or parent is unknown, the table is full, or a hook or handler
// refuses. Procedures run from the creation hook onwards, so after each call the window may have
// changed or be gone.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param)
{
    auto windowClass = findClass(className, instance);
    if (!windowClass)
        return nullptr;
    currentQueue(); // a thread that owns windows has a queue from now on
    // Noted before the parent is cleared; afterwards a message-only window would look like a
    // top-level one.
    bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly || isDesktop(parent))
        parent = nullptr;
    std::shared_ptr<Window> parentWindow = parent ? findWindow(parent) : nullptr;
    if (parent && !parentWindow)
        return nullptr;
    // A child style with the desktop or nothing as parent is refused.
    if ((style & WS_CHILD) && !parentWindow && !messageOnly)
        return nullptr;

    auto window = std::make_shared<Window>();
    window->windowClass = windowClass;
    // The window gets its own copy, so replacing its procedure later leaves the class and its
    // other windows alone.
    window->procedure = windowClass->description.lpfnWndProc;
    // Visibility is held back until ShowWindow at the end, so the window counts as hidden while
    // its creation messages run.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->messageOnly = messageOnly;
    window->threadId = GetCurrentThreadId();
    window->instance = instance;
    window->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    window->extraBytes.assign(size_t(std::max(0, windowClass->description.cbWndExtra)), 0);
    if (style & WS_CHILD) {
        window->parent = parent;
        // For a child, the menu argument carries its id instead of a menu.
        window->id = LONG_PTR(reinterpret_cast<uintptr_t>(menu));
    } else if (parentWindow) {
        // The owner is always a top-level window: given a button as parent, the new window is
        // owned by the window around that button.
        window->owner = topLevelOf(parent);
    }
    // The default in x decides y as well, whatever y holds; the width does the same for the
    // height.
    if (x == CW_USEDEFAULT) {
        x = (style & WS_CHILD) ? 0 : 100;
        y = (style & WS_CHILD) ? 0 : 100;
    }
    if (width == CW_USEDEFAULT) {
        width = (style & WS_CHILD) ? 0 : 640;
        height = (style & WS_CHILD) ? 0 : 480;
    }
    // Negative sizes become empty: x 10 with width -5 gives left and right both 10. The client
    // area covers the whole window until recalculateClient runs.
    window->windowRect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    window->clientRect = {0, 0, std::max(0, width), std::max(0, height)};
    // Empty at first. The record's destructor frees it, also when registration fails.
    window->update = cairo_region_create();

    // Registered before the first message, so that handlers can already use the handle. The local
    // pointer keeps the record readable below even if a handler destroys the window.
    HWND handle = registerWindow(window);
    if (!handle)
        return nullptr;
    {
        std::lock_guard guard(treeLock());
        // New children go to the bottom of the z-order, new top-level windows to the top.
        // Message-only windows are linked nowhere.
        if (window->parent)
            linkChild(*parentWindow, handle, false);
        else if (!messageOnly)
            addTopLevel(handle, true);
    }

    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = window->parent ? window->parent : window->owner;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    // Handlers see the style as asked for, WS_VISIBLE included, although the record does not have
    // that bit yet. Position and size have their defaults filled in.
    create.style = LONG(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    CBT_CREATEWND cbt{&create, HWND_TOP};
    if (runCbtHook(HCBT_CREATEWND, WPARAM(handle), LPARAM(&cbt))) {
        // Nothing but the creation hook has run so far, so the pass with WM_DESTROY is left out.
        finishDestroy(handle);
        return nullptr;
    }
    if (!callProcedure(handle, WM_NCCREATE, 0, LPARAM(&create))) {
        finishDestroy(handle);
        return nullptr;
    }
    recalculateClient(handle);
    if (callProcedure(handle, WM_CREATE, 0, LPARAM(&create)) == -1) {
        // WM_CREATE has been handled by now, so the full destruction runs and the handler gets its
        // WM_DESTROY.
        DestroyWindow(handle);
        return nullptr;
    }
    // The handler of WM_CREATE may have destroyed the window and still returned success.
    if (!IsWindow(handle))
        return nullptr;
    window->created = true;
    RECT client;
    GetClientRect(handle, &client);
    callProcedure(handle, WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    // WM_MOVE carries the corner of the client area, not of the window: a window at 100 whose
    // client area starts at 4 reports 104.
    POINT origin{window->windowRect.left + window->clientRect.left,
                 window->windowRect.top + window->clientRect.top};
    callProcedure(handle, WM_MOVE, 0, MAKELPARAM(WORD(origin.x), WORD(origin.y)));
    // The parent hears of the child only after its creation messages are done.
    if ((style & WS_CHILD) && window->parent && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, WORD(window->id)),
                    LPARAM(handle));
    if (style & WS_VISIBLE)
        ShowWindow(handle, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return handle;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

BOOL DestroyWindow(HWND handle)
{
    if (!findWindow(handle))
        return FALSE;
    // Runs directly or on the owner's thread, so the messages of a destruction arrive where the
    // window's other messages do.
    return BOOL(
        callOnWindowThread(handle, [handle] { return LRESULT(destroyOnOwnThread(handle)); }));
}

BOOL IsWindow(HWND handle)
{
    return isDesktop(handle) || findWindow(handle) != nullptr;
}

// Calls the procedure directly, without the hooks that callProcedure adds. A null procedure gives
// 0.
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure)
        return 0;
    return procedure(window, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND handle, int index)
{
    // The table pointer is read once, so the test and the call use the same table. A table may
    // leave this entry null, and then the built-in function answers.
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetWindowLongPtr)
        return reroutes->GetWindowLongPtr(handle, index);
    return platform::real::GetWindowLongPtr(handle, index);
}

LONG_PTR platform::real::GetWindowLongPtr(HWND handle, int index)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    // The id (read for every notification a control sends) and the procedure are atomic and
    // need no lock.
    if (index == GWLP_WNDPROC)
        return LONG_PTR(window->procedure.load(std::memory_order_acquire));
    if (index == GWLP_ID)
        return window->id.load(std::memory_order_acquire);
    std::lock_guard guard(treeLock());
    switch (index) {
    case GWLP_HINSTANCE:
        return LONG_PTR(window->instance);
    case GWLP_HWNDPARENT:
        // A child reports its parent, any other window its owner.
        return LONG_PTR(window->parent ? window->parent : window->owner);
    case GWL_STYLE:
        return LONG_PTR(window->style);
    case GWL_EXSTYLE:
        return LONG_PTR(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    default:
        // Extra bytes are read at full width where they fit, otherwise as a LONG. With 12 extra
        // bytes, an 8-byte LONG_PTR and a 4-byte LONG, offset 8 fails the first test (16 > 12) and
        // passes the second (12), and the value is widened with its sign.
        if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= window->extraBytes.size()) {
            LONG_PTR value;
            std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
            return value;
        }
        if (index >= 0 && size_t(index) + sizeof(LONG) <= window->extraBytes.size()) {
            LONG value;
            std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
            return value;
        }
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->SetWindowLongPtr)
        return reroutes->SetWindowLongPtr(handle, index, value);
    return platform::real::SetWindowLongPtr(handle, index, value);
}

LONG_PTR platform::real::SetWindowLongPtr(HWND handle, int index, LONG_PTR value)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    std::lock_guard guard(treeLock());
    // Calls the built-in reader by its full name, so a reroute cannot supply the previous value.
    // The lock is taken twice, which it allows.
    LONG_PTR previous = platform::real::GetWindowLongPtr(handle, index);
    switch (index) {
    case GWLP_WNDPROC:
        window->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // Changes the owner of a window without a parent. A child keeps its parent, which only
        // SetParent changes, yet still gets the previous value returned.
        if (!window->parent)
            window->owner = reinterpret_cast<HWND>(value);
        break;
    case GWLP_ID:
        window->id = value;
        break;
    case GWL_STYLE:
        // Only stores the bits: nothing is shown, hidden, moved or repainted here.
        window->style = DWORD(value);
        break;
    case GWL_EXSTYLE:
        window->exStyle = DWORD(value);
        break;
    case GWLP_USERDATA:
        window->userData = value;
        break;
    default:
        // Uses the same two widths as the reader, so a value is read back at the width it was
        // written. An offset outside the extra bytes writes nothing and returns 0.
        if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= window->extraBytes.size())
            std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
        else if (index >= 0 && size_t(index) + sizeof(LONG) <= window->extraBytes.size()) {
            LONG narrow = LONG(value);
            std::memcpy(window->extraBytes.data() + index, &narrow, sizeof narrow);
        } else
            return 0;
    }
    return previous;
}

LONG GetWindowLong(HWND window, int index)
{
    // Keeps only the part that fits a LONG; values as wide as a pointer need GetWindowLongPtr.
    // Reroutes apply here too.
    return LONG(GetWindowLongPtr(window, index));
}
LONG SetWindowLong(HWND window, int index, LONG value)
{
    return LONG(SetWindowLongPtr(window, index, value));
}

int GetDlgCtrlID(HWND window)
{
    return int(GetWindowLongPtr(window, GWLP_ID));
}

// Looks at direct children only, topmost first, so among children with the same id the topmost one
// is returned.
HWND GetDlgItem(HWND parent, int id)
{
    auto window = findWindow(parent);
    if (!window)
        return nullptr;
    std::lock_guard guard(treeLock());
    for (HWND child : window->children)
        if (auto found = findWindow(child); found && found->id == id)
            return child;
    return nullptr;
}

BOOL SetWindowText(HWND window, LPCSTR text)
{
    if (!IsWindow(window))
        return FALSE;
    // Goes through the window's procedure, so a control can handle its text itself. Null text is
    // sent as empty text.
    return BOOL(SendMessage(window, WM_SETTEXT, 0, LPARAM(text ? text : "")));
}

int GetWindowText(HWND handle, LPSTR text, int capacity)
{
    auto window = findWindow(handle);
    if (!window || !text || capacity <= 0)
        return 0;
    // On its own thread the window is asked by message and its procedure may answer as it likes.
    // From another thread the stored text is read directly, so the caller does not wait for that
    // thread.
    if (window->threadId == GetCurrentThreadId())
        return int(SendMessage(handle, WM_GETTEXT, WPARAM(capacity), LPARAM(text)));
    std::lock_guard guard(treeLock());
    // Leaves room for the closing zero: "Settings" with a capacity of 5 gives "Sett" and returns
    // 4.
    int copied = std::min(int(window->text.size()), capacity - 1);
    std::memcpy(text, window->text.data(), size_t(copied));
    text[copied] = 0;
    return copied;
}

// Follows the same split by thread as GetWindowText. The stored length counts bytes, so a two-byte
// GBK character counts as 2.
int GetWindowTextLength(HWND handle)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    if (window->threadId == GetCurrentThreadId())
        return int(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0));
    std::lock_guard guard(treeLock());
    return int(window->text.size());
}

namespace {

// Lets numbered and text names share one map: the number 5 becomes "#5", the same entry as the
// text "#5". Null would count as the number 0, so callers refuse it first.
std::string propertyKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

} // namespace

BOOL SetProp(HWND handle, LPCSTR name, HANDLE data)
{
    auto window = findWindow(handle);
    if (!window || !name)
        return FALSE;
    std::lock_guard guard(treeLock());
    // Replaces an earlier value under the same name. The window only keeps the handle; what it
    // refers to is not freed here, in RemoveProp or with the window.
    window->properties[propertyKey(name)] = data;
    return TRUE;
}

HANDLE GetProp(HWND handle, LPCSTR name)
{
    auto window = findWindow(handle);
    if (!window || !name)
        return nullptr;
    std::lock_guard guard(treeLock());
    auto found = window->properties.find(propertyKey(name));
    // A missing property and a stored null give the same answer.
    return found == window->properties.end() ? nullptr : found->second;
}

HANDLE RemoveProp(HWND handle, LPCSTR name)
{
    auto window = findWindow(handle);
    if (!window || !name)
        return nullptr;
    std::lock_guard guard(treeLock());
    auto found = window->properties.find(propertyKey(name));
    if (found == window->properties.end())
        return nullptr;
    HANDLE data = found->second;
    window->properties.erase(found);
    return data;
}

HWND GetParent(HWND handle)
{
    auto window = findWindow(handle);
    if (!window)
        return nullptr;
    // The style decides, not the link: without WS_CHILD the answer is the owner, or null if there
    // is none.
    if (window->style & WS_CHILD)
        return window->parent;
    return window->owner;
}

HWND GetAncestor(HWND handle, UINT flags)
{
    auto window = findWindow(handle);
    if (!window)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        // Unlike GetParent, this ignores owners and gives the desktop for a window without a
        // parent.
        return window->parent ? window->parent : GetDesktopWindow();
    case GA_ROOT:
        return topLevelOf(handle);
    case GA_ROOTOWNER: {
        HWND root = topLevelOf(handle);
        // Climbs from owner to owner: for a dialog owned by a dialog owned by the main window, the
        // result is the main window.
        for (auto top = findWindow(root); top && top->owner; top = findWindow(top->owner))
            root = top->owner;
        return root;
    }
    default:
        return nullptr;
    }
}

// Moves a window to the top of another parent's children, or of the top-level list for null or the
// desktop. Its style and the numbers of its rectangle stay as they are, and from then on the
// rectangle counts in the new parent's coordinates.
HWND SetParent(HWND child, HWND newParent)
{
    auto window = findWindow(child);
    if (!window)
        return nullptr;
    if (isDesktop(newParent))
        newParent = nullptr;
    std::shared_ptr<Window> parentWindow = newParent ? findWindow(newParent) : nullptr;
    if (newParent && !parentWindow)
        return nullptr;
    HWND previous;
    {
        std::lock_guard guard(treeLock());
        previous = window->parent ? window->parent : GetDesktopWindow();
        // Must come before the new parent is stored, or the window would stay in its old list.
        unlink(*window);
        window->parent = newParent;
        if (parentWindow)
            linkChild(*parentWindow, child, true);
        else
            addTopLevel(child, true);
    }
    // Called after the lock is released, as repainting may reach other code.
    InvalidateRect(child, nullptr, TRUE);
    return previous;
}

HWND GetWindow(HWND handle, UINT relation)
{
    auto window = findWindow(handle);
    if (!window)
        return nullptr;
    std::lock_guard guard(treeLock());
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER)
        return window->owner;
    std::vector<HWND> siblings;
    if (window->parent) {
        if (auto parent = findWindow(window->parent))
            siblings = parent->children;
    } else {
        // Message-only windows are not in this list, so the search below fails for them and the
        // result is null.
        siblings = topLevelWindows();
    }
    auto position = std::find(siblings.begin(), siblings.end(), handle);
    if (siblings.empty() || position == siblings.end())
        return nullptr;
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    // Next means further down in the z-order. Among A, B, C from the top, the next of A is B and
    // the one before A is null.
    case GW_HWNDNEXT:
        return position + 1 == siblings.end() ? nullptr : *(position + 1);
    case GW_HWNDPREV:
        return position == siblings.begin() ? nullptr : *(position - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND handle)
{
    if (!handle || isDesktop(handle)) {
        auto list = topLevelWindows();
        return list.empty() ? nullptr : list.front();
    }
    return GetWindow(handle, GW_CHILD);
}

// Climbs from the window towards the root and stops at the first one without WS_CHILD, so an owned
// popup is no child of its owner. A window is not its own child.
BOOL IsChild(HWND parent, HWND handle)
{
    std::lock_guard guard(treeLock());
    auto window = findWindow(handle);
    while (window && (window->style & WS_CHILD) && window->parent) {
        if (window->parent == parent)
            return TRUE;
        window = findWindow(window->parent);
    }
    return FALSE;
}

namespace {

// Visits each child and then that child's own descendants before the next sibling. False from the
// callback ends the whole walk through all levels.
bool enumerateDescendants(HWND parent, WNDENUMPROC procedure, LPARAM lParam)
{
    std::vector<HWND> children;
    if (auto window = findWindow(parent)) {
        std::lock_guard guard(treeLock());
        children = window->children;
    }
    for (HWND child : children) {
        // An earlier callback may have destroyed this child after the list was copied.
        if (!IsWindow(child))
            continue;
        if (!procedure(child, lParam))
            return false;
        if (!enumerateDescendants(child, procedure, lParam))
            return false;
    }
    return true;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam)
{
    if (!procedure)
        return FALSE;
    if (!parent || isDesktop(parent))
        return EnumWindows(procedure, lParam);
    // The result is dropped: a walk that the callback stopped early still returns TRUE.
    enumerateDescendants(parent, procedure, lParam);
    return TRUE;
}

// Walks a copy of the top-level list from the top, hidden windows included. Only a missing
// callback gives FALSE.
BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lParam)
{
    if (!procedure)
        return FALSE;
    for (HWND window : topLevelWindows())
        if (IsWindow(window) && !procedure(window, lParam))
            break;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM lParam)
{
    if (!procedure)
        return FALSE;
    for (HWND handle : topLevelWindows())
        if (auto window = findWindow(handle); window && window->threadId == threadId)
            if (!procedure(handle, lParam))
                break;
    return TRUE;
}

// Searches the direct children of the parent, or the top-level windows, from the top down. A null
// class or title matches anything; a class is compared without case, a title exactly and against
// the stored text, with no message sent.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName)
{
    std::vector<HWND> candidates;
    if (!parent || isDesktop(parent)) {
        candidates = topLevelWindows();
    } else if (auto window = findWindow(parent)) {
        std::lock_guard guard(treeLock());
        candidates = window->children;
    } else {
        return nullptr;
    }
    bool started = childAfter == nullptr;
    for (HWND candidate : candidates) {
        if (!started) {
            // The window named by childAfter only starts the search and is not tested itself:
            // after A in A, B, C the first candidate is B. If it is not in the list, nothing
            // matches.
            started = candidate == childAfter;
            continue;
        }
        auto window = findWindow(candidate);
        if (!window)
            continue;
        std::lock_guard guard(treeLock());
        bool classMatches =
            !className ||
            (IS_INTRESOURCE(className)
                 ? window->windowClass->atom == ATOM(reinterpret_cast<uintptr_t>(className))
                 : strcasecmp(window->windowClass->name.c_str(), className) == 0);
        bool nameMatches = !windowName || window->text == windowName;
        if (classMatches && nameMatches)
            return candidate;
    }
    return nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    return FindWindowEx(nullptr, nullptr, className, windowName);
}

DWORD GetWindowThreadProcessId(HWND handle, LPDWORD processId)
{
    auto window = findWindow(handle);
    // Every window found here belongs to this process, so the process id is its own. An unknown
    // window sets it to 0.
    if (processId)
        *processId = window ? DWORD(getpid()) : 0;
    return window ? window->threadId : 0;
}

namespace {
std::atomic<const platform::UserReroutes*> g_userReroutes{nullptr};
}

void platform::setUserReroutes(const UserReroutes* table)
{
    // Only the pointer is kept, so the table must live as long as it is set; null turns reroutes
    // off. Release here and acquire in the reader make entries filled in before this call visible
    // to other threads.
    g_userReroutes.store(table, std::memory_order_release);
}

const platform::UserReroutes* platform::userReroutes()
{
    return g_userReroutes.load(std::memory_order_acquire);
}
