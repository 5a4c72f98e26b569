// Window geometry: the non-client frame, position and size changes with their messages,
// show and hide, enable, z-order, coordinate mapping and hit-testing of windows by point.
#include <algorithm>

#include "WindowState.h"
#include "platform/detail/displayhooks.h"
#include "platform/headless.h"
#include "platform/reroutes.h"

namespace platform::core {

bool isDesktop(HWND handle);

namespace {

// Size of the one screen until setScreen replaces it. The desktop rectangle, maximising and
// GetSystemMetrics all depend on it.
int screenWidth = 1920;
int screenHeight = 1080;

// Thickness of each side of the frame and the caption, as the headless desktop draws them.
RECT frameInsets(DWORD style, DWORD exStyle)
{
    RECT insets{0, 0, 0, 0};
    int border = 0;
    // The widest border wins and the kinds do not add up; just the client edge comes on top. A
    // window with WS_THICKFRAME and WS_CAPTION gets 4 on each side and 4 + 23 = 27 at the top.
    if (style & WS_THICKFRAME)
        border = 4;
    else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME))
        border = 3;
    else if (style & WS_BORDER)
        border = 1;
    if (exStyle & WS_EX_CLIENTEDGE)
        border += 2;
    insets = {border, border, border, border};
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Without the comparison a window
    // with a mere border would be given a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += (exStyle & WS_EX_TOOLWINDOW) ? 17 : 23;
    if (style & WS_VSCROLL)
        insets.right += 17;
    if (style & WS_HSCROLL)
        insets.bottom += 17;
    return insets;
}

// Writes the new rectangle and z-order under the tree lock and sends no messages; SetWindowPos
// does that around it.
void applyPosition(HWND handle, Window& window, const WINDOWPOS& position)
{
    std::lock_guard guard(treeLock());
    if (!(position.flags & SWP_NOMOVE))
        OffsetRect(&window.windowRect, position.x - window.windowRect.left,
                   position.y - window.windowRect.top);
    // Must follow the move, because right and bottom are measured from the new left and top.
    // Negative sizes become 0.
    if (!(position.flags & SWP_NOSIZE)) {
        window.windowRect.right = window.windowRect.left + std::max(0, position.cx);
        window.windowRect.bottom = window.windowRect.top + std::max(0, position.cy);
    }
    if (!(position.flags & SWP_NOZORDER)) {
        HWND after = position.hwndInsertAfter;
        std::vector<HWND>* siblings = nullptr;
        std::shared_ptr<Window> parent;
        std::vector<HWND> topLevel;
        if (window.parent) {
            parent = findWindow(window.parent);
            if (parent)
                siblings = &parent->children;
        }
        if (siblings) {
            // Removed first, so that the window is never listed twice. The front of the list is
            // the top of the z-order.
            siblings->erase(std::remove(siblings->begin(), siblings->end(), handle),
                            siblings->end());
            if (after == HWND_TOP || after == HWND_TOPMOST || !after)
                siblings->insert(siblings->begin(), handle);
            else if (after == HWND_BOTTOM || after == HWND_NOTOPMOST)
                siblings->push_back(handle);
            else {
                // The window goes directly below insertAfter: with A, B, C from the top, placing C
                // after A gives A, C, B. If insertAfter is not a sibling, the window goes to the
                // bottom.
                auto at = std::find(siblings->begin(), siblings->end(), after);
                siblings->insert(at == siblings->end() ? at : at + 1, handle);
            }
        } else if (!window.messageOnly) {
            if (after == HWND_TOPMOST)
                window.exStyle |= WS_EX_TOPMOST;
            if (after == HWND_NOTOPMOST)
                window.exStyle &= ~WS_EX_TOPMOST;
            addTopLevel(handle, after != HWND_BOTTOM);
        }
    }
}

} // namespace

// Lets the window's own procedure decide the client area. With wParam FALSE, WM_NCCALCSIZE carries
// a single RECT that holds the window rectangle going in and the client rectangle coming out, both
// in the same coordinates.
void recalculateClient(HWND handle)
{
    auto window = findWindow(handle);
    if (!window)
        return;
    RECT rect;
    {
        std::lock_guard guard(treeLock());
        rect = window->windowRect;
    }
    // Sent without the tree lock, since the procedure may call back into window functions. The
    // window rectangle is therefore read again afterwards.
    callProcedure(handle, WM_NCCALCSIZE, FALSE, LPARAM(&rect));
    std::lock_guard guard(treeLock());
    RECT outer = window->windowRect;
    rect.right = std::max(rect.left, rect.right);
    rect.bottom = std::max(rect.top, rect.bottom);
    // Stored relative to the window's top left corner, so a move alone leaves it valid. Window
    // (100,100)-(500,400) with the answer (104,127)-(496,396) gives (4,27)-(396,296).
    window->clientRect = {rect.left - outer.left, rect.top - outer.top, rect.right - outer.left,
                          rect.bottom - outer.top};
}

// Takes the frame off a window rectangle. If the window is smaller than its frame, the client area
// shrinks to nothing instead of turning inside out: 5 wide with borders of 4 gives left 4 and
// right 1, and right is raised to 4.
RECT defaultClientFromWindow(const RECT& windowRect, DWORD style, DWORD exStyle)
{
    RECT insets = frameInsets(style, exStyle);
    RECT client{windowRect.left + insets.left, windowRect.top + insets.top,
                windowRect.right - insets.right, windowRect.bottom - insets.bottom};
    client.right = std::max(client.left, client.right);
    client.bottom = std::max(client.top, client.bottom);
    return client;
}

void setScreen(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}

SIZE screenSize()
{
    return {screenWidth, screenHeight};
}

} // namespace platform::core

using namespace platform::core;

// A width or height of 0 or less leaves the old size in place, so the screen is never empty by
// this route.
void platform::setScreenSize(int width, int height)
{
    if (width > 0 && height > 0)
        setScreen(width, height);
}

// The opposite of defaultClientFromWindow: grows a client rectangle to the window around it. With
// WS_THICKFRAME and WS_CAPTION, (0,0)-(200,100) becomes (-4,-27)-(204,104), and a menu moves the
// top up by another 20.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    RECT insets = frameInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top + (menu ? 20 : 0);
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

// Asks the window first (WM_WINDOWPOSCHANGING), then applies the position, recalculates the client
// area, shows or hides, reports the result (WM_WINDOWPOSCHANGED), tells the display and repaints
// at the end. The procedure may edit the position in the first step, so moving and sizing go by
// position.flags, while showing, hiding and repainting go by the caller's flags.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    WINDOWPOS position;
    position.hwnd = handle;
    position.hwndInsertAfter = insertAfter;
    position.x = x;
    position.y = y;
    position.cx = width;
    position.cy = height;
    position.flags = flags;
    RECT before;
    {
        std::lock_guard guard(treeLock());
        before = window->windowRect;
        // Coordinates that the flags declare unused are replaced by the current ones, so the
        // procedure sees the real rectangle and not the caller's fillers.
        if (flags & SWP_NOMOVE) {
            position.x = before.left;
            position.y = before.top;
        }
        if (flags & SWP_NOSIZE) {
            position.cx = before.right - before.left;
            position.cy = before.bottom - before.top;
        }
    }
    if (!(flags & SWP_NOSENDCHANGING))
        callProcedure(handle, WM_WINDOWPOSCHANGING, 0, LPARAM(&position));
    // The procedure may have destroyed the window while handling the message. The shared pointer
    // keeps the Window object alive, but its handle no longer counts.
    if (!IsWindow(handle))
        return FALSE;
    bool sizeChanged =
        !(position.flags & SWP_NOSIZE) &&
        (position.cx != before.right - before.left || position.cy != before.bottom - before.top);
    bool moved =
        !(position.flags & SWP_NOMOVE) && (position.x != before.left || position.y != before.top);
    applyPosition(handle, *window, position);
    // SWP_FRAMECHANGED forces this at an unchanged size too; ShowScrollBar relies on it after
    // changing the style.
    if (sizeChanged || moved || (flags & SWP_FRAMECHANGED))
        recalculateClient(handle);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(handle, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(handle, SW_HIDE);
    // The flags in the closing message tell what really happened: a move to the place where the
    // window already was arrives with SWP_NOMOVE set.
    if (!sizeChanged)
        position.flags |= SWP_NOSIZE;
    if (!moved)
        position.flags |= SWP_NOMOVE;
    callProcedure(handle, WM_WINDOWPOSCHANGED, 0, LPARAM(&position));
    if (!window->parent && !window->messageOnly) {
        using platform::detail::WindowEvent;
        if (sizeChanged || moved)
            platform::detail::notifyDisplay(handle, WindowEvent::Moved);
        if (!(flags & SWP_NOZORDER))
            platform::detail::notifyDisplay(handle, WindowEvent::ZOrder);
        // Owned windows stay above their owner: brought to the top, it takes them along.
        if (!(flags & SWP_NOZORDER) && insertAfter != HWND_BOTTOM && insertAfter != HWND_NOTOPMOST) {
            // A copy, because each nested call changes the order. Walking it from the bottom keeps
            // the owned windows in their order: with X above Y, Y is raised first and X then lands
            // above it again. The nested calls take along windows owned by these in turn.
            const std::vector<HWND> order = topLevelWindows();
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                if (*it != handle && GetWindow(*it, GW_OWNER) == handle && IsWindowVisible(*it))
                    SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    bool visible = IsWindowVisible(handle);
    if (visible && !(flags & SWP_NOREDRAW) &&
        (sizeChanged || moved || (flags & SWP_FRAMECHANGED) || !(flags & SWP_NOZORDER))) {
        RedrawWindow(handle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        // For a child, windowRect is in the parent's client coordinates, so the old rectangle can
        // be passed to the parent as it is.
        std::shared_ptr<Window> parent = window->parent ? findWindow(window->parent) : nullptr;
        if (parent) // what the window covered, its siblings' parts there included, shows again
            RedrawWindow(window->parent, &before, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    return TRUE;
}

// With repaint FALSE both the window and the area it uncovers are left as they are, and the caller
// has to see to the painting.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Raises a top-level window together with its visible owned windows, as the call does not set
// SWP_NOZORDER.
BOOL BringWindowToTop(HWND window)
{
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// Tells whether a window may become the active one of the given thread. Children, message-only
// windows and windows of other threads never qualify, nor do hidden or disabled ones.
bool canBeActivated(HWND handle, DWORD threadId)
{
    auto window = findWindow(handle);
    return window && !window->parent && !window->messageOnly && window->threadId == threadId &&
           !(window->exStyle & WS_EX_NOACTIVATE) && IsWindowVisible(handle) && IsWindowEnabled(handle);
}

// The owner comes first, even if it is a tool window; after it the candidates are tried from the
// top down. The window being hidden is left out by name.
HWND nextActiveAfter(HWND hidden, HWND owner, DWORD threadId)
{
    if (owner && canBeActivated(owner, threadId))
        return owner;
    // Tool windows (tips, floating strips, the keyboard wizard) are passed over.
    for (HWND candidate : topLevelWindows())
        if (candidate != hidden && canBeActivated(candidate, threadId) &&
            !(GetWindowLongPtr(candidate, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
            return candidate;
    return nullptr;
}

} // namespace

// Returns whether the window was visible before, not whether the call worked. Changes of size
// state come first, then showing, then activation, so a window that is shown maximised already has
// its full size when it appears.
BOOL ShowWindow(HWND handle, int command)
{
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    // Looks at the window's own bit alone; unlike IsWindowVisible it ignores hidden parents.
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        callProcedure(handle, WM_SHOWWINDOW, FALSE, 0);
        // A hidden window keeps no capture (and so no pointer grab of the display).
        if (HWND capture = GetCapture(); capture && (capture == handle || IsChild(handle, capture)))
            ReleaseCapture();
        RECT rect;
        {
            std::lock_guard guard(treeLock());
            window->style &= ~WS_VISIBLE;
            rect = window->windowRect;
        }
        if (window->parent) // the siblings under it too: a parent that clips its children
                            // would not reach them
            RedrawWindow(window->parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        else if (!window->messageOnly)
            platform::detail::notifyDisplay(handle, platform::detail::WindowEvent::Hidden);
        // A hidden window is no longer the active one: its owner, when it can take it, or else
        // the topmost other shown window of the thread becomes active (none: no window is).
        // Keys typed next go there instead of to a window nobody sees.
        if (!window->parent && GetActiveWindow() == handle)
            SetActiveWindow(nextActiveAfter(handle, window->owner, window->threadId));
        // Asked for after the activation above, which may already have moved the focus. Focus
        // still inside the hidden window goes to its parent; a top-level window has none, so the
        // focus is cleared.
        HWND focus = GetFocus();
        if (focus && (focus == handle || IsChild(handle, focus)))
            SetFocus(window->parent);
        return TRUE;
    }
    if (command == SW_MAXIMIZE || command == SW_SHOWMAXIMIZED) {
        // A second maximise must not get in here, or the full-screen rectangle would overwrite
        // restoreRect and the old size would be lost.
        if (!window->maximized && !window->parent) {
            window->maximized = true;
            {
                // Saved before SetWindowPos, which overwrites windowRect.
                std::lock_guard guard(treeLock());
                window->restoreRect = window->windowRect;
            }
            SIZE screen = screenSize();
            SetWindowPos(handle, nullptr, 0, 0, screen.cx, screen.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            callProcedure(handle, WM_SIZE, SIZE_MAXIMIZED, 0);
        }
    } else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED ||
               command == SW_SHOWMINNOACTIVE) {
        // Minimising sets just this flag; rectangle and WS_VISIBLE stay as they are. The searches
        // by screen point test the flag to pass over such a window.
        window->minimized = true;
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
        window->minimized = false;
        if (window->maximized) {
            // Back to the rectangle the window had before it was maximised.
            window->maximized = false;
            RECT before;
            {
                std::lock_guard guard(treeLock());
                before = window->restoreRect;
            }
            // With no saved rectangle the window keeps its present size, but WM_SIZE is still sent
            // below.
            if (!IsRectEmpty(&before))
                SetWindowPos(handle, nullptr, before.left, before.top, before.right - before.left,
                             before.bottom - before.top, SWP_NOZORDER | SWP_NOACTIVATE);
            RECT client{};
            GetClientRect(handle, &client);
            callProcedure(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
    }
    if (!wasVisible) {
        // The procedure is told while WS_VISIBLE is still clear. Repainting and the notice to the
        // display follow once the bit is set.
        callProcedure(handle, WM_SHOWWINDOW, TRUE, 0);
        {
            std::lock_guard guard(treeLock());
            window->style |= WS_VISIBLE;
        }
        RedrawWindow(handle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        if (!window->parent && !window->messageOnly)
            platform::detail::notifyDisplay(handle, platform::detail::WindowEvent::Shown);
    }
    // The commands that also activate. They do so for a window already visible too; SW_SHOWNA,
    // which SetWindowPos uses, is not among them.
    bool activates = command == SW_SHOW || command == SW_SHOWNORMAL ||
                     command == SW_SHOWMAXIMIZED || command == SW_RESTORE;
    if (activates && !window->parent && !window->messageOnly &&
        !(window->exStyle & WS_EX_NOACTIVATE))
        SetActiveWindow(handle);
    return wasVisible ? TRUE : FALSE;
}

// Needs WS_VISIBLE on the window and on every ancestor: a child with the bit set inside a hidden
// parent gives FALSE.
BOOL IsWindowVisible(HWND handle)
{
    if (isDesktop(handle))
        return TRUE;
    std::lock_guard guard(treeLock());
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    while (window) {
        if (!(window->style & WS_VISIBLE))
            return FALSE;
        if (!window->parent)
            return TRUE;
        window = findWindow(window->parent);
    }
    return FALSE;
}

BOOL IsIconic(HWND handle)
{
    auto window = findWindow(handle);
    return window && window->minimized;
}

BOOL IsZoomed(HWND handle)
{
    auto window = findWindow(handle);
    return window && window->maximized;
}

// Returns whether the window was disabled before the call. If nothing changes, it returns early
// and sends no WM_ENABLE.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    bool wasDisabled = (window->style & WS_DISABLED) != 0;
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    {
        std::lock_guard guard(treeLock());
        if (enable)
            window->style &= ~WS_DISABLED;
        else
            window->style |= WS_DISABLED;
    }
    // Input must not go on reaching a disabled window, so focus inside it, children included, is
    // dropped, and so is its own capture. Both happen before WM_ENABLE is sent.
    if (!enable) {
        HWND focus = GetFocus();
        if (focus && (focus == handle || IsChild(handle, focus)))
            SetFocus(nullptr);
        if (GetCapture() == handle)
            ReleaseCapture();
    }
    callProcedure(handle, WM_ENABLE, enable, 0);
    return wasDisabled;
}

// Tests the window's own bit alone; a disabled parent does not make its children report FALSE.
BOOL IsWindowEnabled(HWND handle)
{
    if (isDesktop(handle))
        return TRUE;
    auto window = findWindow(handle);
    return window && !(window->style & WS_DISABLED);
}

// The result is in screen coordinates for children too, although their stored rectangle is
// relative to the parent.
BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    if (!rect)
        return FALSE;
    if (isDesktop(handle)) {
        SIZE screen = screenSize();
        *rect = {0, 0, screen.cx, screen.cy};
        return TRUE;
    }
    std::lock_guard guard(treeLock());
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    *rect = windowRectOnScreen(*window);
    return TRUE;
}

// The result starts at (0,0), so right and bottom are the width and height. The stored clientRect,
// in contrast, starts at the frame's offset within the window.
BOOL GetClientRect(HWND handle, LPRECT rect)
{
    if (!rect)
        return FALSE;
    if (isDesktop(handle))
        return GetWindowRect(handle, rect);
    std::lock_guard guard(treeLock());
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    *rect = {0, 0, window->clientRect.right - window->clientRect.left,
             window->clientRect.bottom - window->clientRect.top};
    return TRUE;
}

namespace {

// Null and the desktop give (0,0), which lets MapWindowPoints treat a null window as the screen. A
// handle that is not found gives the same.
POINT clientOrigin(HWND handle)
{
    if (!handle || isDesktop(handle))
        return {0, 0};
    std::lock_guard guard(treeLock());
    auto window = findWindow(handle);
    return window ? clientOriginOnScreen(*window) : POINT{0, 0};
}

} // namespace

BOOL ClientToScreen(HWND handle, LPPOINT point)
{
    if (!point || !IsWindow(handle))
        return FALSE;
    POINT origin = clientOrigin(handle);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point)
{
    if (!point || !IsWindow(handle))
        return FALSE;
    POINT origin = clientOrigin(handle);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Shifts the points by the distance between the two client origins. From origin (104,127) to
// origin (54,27) the shift is (50,100), so (10,10) becomes (60,110). The return value packs the
// shift, x in the low and y in the high 16 bits; null points give just that value.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a = clientOrigin(from), b = clientOrigin(to);
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy)));
}

namespace {

bool containsScreenPoint(const Window& window, POINT point)
{
    RECT rect = windowRectOnScreen(window);
    if (!PtInRect(&rect, point))
        return false;
    // The region is in window coordinates: for a window at (100,100) the screen point (110,120) is
    // tested as (10,20).
    if (window.shape)
        return PtInRegion(window.shape, point.x - rect.left, point.y - rect.top);
    return true;
}

// Children are listed from the top, so the first hit is the one in front, and the search goes on
// inside it alone. Hidden and disabled children let the point through to a sibling below or to the
// window itself. The callers hold the tree lock during the walk.
HWND deepestChildAt(HWND handle, POINT screenPoint)
{
    auto window = findWindow(handle);
    if (!window)
        return handle;
    for (HWND child : window->children) {
        auto candidate = findWindow(child);
        if (!candidate || !(candidate->style & WS_VISIBLE) || (candidate->style & WS_DISABLED))
            continue;
        if (containsScreenPoint(*candidate, screenPoint))
            return deepestChildAt(child, screenPoint);
    }
    return handle;
}

} // namespace

// Finds what lies at the point beneath a child window, looking only at siblings lower in the
// z-order and inside them. If none is hit the answer is null, not the parent; top-level windows
// have no siblings here and give null as well.
HWND platform::core::windowBelowAt(HWND handle, POINT screen)
{
    std::lock_guard guard(treeLock());
    auto window = findWindow(handle);
    auto parent = window ? findWindow(window->parent) : nullptr;
    if (!parent)
        return nullptr;
    auto at = std::find(parent->children.begin(), parent->children.end(), handle);
    if (at == parent->children.end())
        return nullptr;
    for (++at; at != parent->children.end(); ++at) {
        auto candidate = findWindow(*at);
        if (!candidate || !(candidate->style & WS_VISIBLE) || (candidate->style & WS_DISABLED))
            continue;
        if (containsScreenPoint(*candidate, screen))
            return deepestChildAt(*at, screen);
    }
    return nullptr;
}

// Searches one given top-level window, even where others cover it at that point; WindowFromPoint
// takes the stacking into account.
HWND platform::core::windowFromPointIn(HWND topLevel, POINT screen)
{
    std::lock_guard guard(treeLock());
    auto window = findWindow(topLevel);
    if (!window || window->parent || !(window->style & WS_VISIBLE) || window->minimized ||
        !containsScreenPoint(*window, screen))
        return nullptr;
    return deepestChildAt(topLevel, screen);
}

// The first shown top-level window from the top that contains the point decides. A disabled one
// still counts here, whereas disabled children are passed over.
HWND WindowFromPoint(POINT point)
{
    std::lock_guard guard(treeLock());
    for (HWND topLevel : topLevelWindows()) {
        auto window = findWindow(topLevel);
        if (!window || !(window->style & WS_VISIBLE) || window->minimized)
            continue;
        if (containsScreenPoint(*window, point))
            return deepestChildAt(topLevel, point);
    }
    return nullptr;
}

// Looks one level deep, and unlike deepestChildAt it also finds hidden and disabled children. The
// point is in the parent's client coordinates: outside the client area the answer is null, inside
// it but on no child it is the parent.
HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    std::lock_guard guard(treeLock());
    auto window = findWindow(parent);
    if (!window)
        return nullptr;
    RECT client{0, 0, window->clientRect.right - window->clientRect.left,
                window->clientRect.bottom - window->clientRect.top};
    if (!PtInRect(&client, point))
        return nullptr;
    POINT screen = point;
    POINT origin = clientOriginOnScreen(*window);
    screen.x += origin.x;
    screen.y += origin.y;
    for (HWND child : window->children)
        if (auto candidate = findWindow(child);
            candidate && containsScreenPoint(*candidate, screen))
            return child;
    return parent;
}

int SetWindowRgn(HWND handle, HRGN region, BOOL redraw)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->SetWindowRgn)
        return reroutes->SetWindowRgn(handle, region, redraw);
    return platform::real::SetWindowRgn(handle, region, redraw);
}

// A null region takes the shape away and makes the window a full rectangle again. After a
// successful call the caller must neither use nor delete the region it passed.
int platform::real::SetWindowRgn(HWND handle, HRGN region, BOOL redraw)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    HRGN previous;
    {
        std::lock_guard guard(treeLock());
        previous = window->shape;
        window->shape = region; // the window owns the region from now on
    }
    // Deleted after the exchange, so hit tests, which read the shape under the tree lock, do not
    // meet a region that is already gone.
    if (previous)
        DeleteObject(previous);
    if (!window->parent && !window->messageOnly)
        platform::detail::notifyDisplay(handle, platform::detail::WindowEvent::Shaped);
    if (redraw)
        RedrawWindow(handle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return 1;
}

// Copies the shape into a region the caller must have created. ERROR means that the window does
// not exist or has no shape.
int GetWindowRgn(HWND handle, HRGN region)
{
    auto window = findWindow(handle);
    if (!window || !window->shape)
        return ERROR;
    return CombineRgn(region, window->shape, nullptr, RGN_COPY);
}

// The frame figures repeat those of frameInsets (borders 1, 3 and 4, edge 2, scroll bar 17,
// caption 23) and the menu height that of AdjustWindowRectEx. Change them together, or layouts
// computed from these metrics will not match the real frames. An index not listed gives 0.
int GetSystemMetrics(int index)
{
    SIZE screen = screenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.cy;
    // The screen height less one caption: 1080 - 23 = 1057.
    case SM_CYFULLSCREEN:
        return screen.cy - 23;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 20;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}
