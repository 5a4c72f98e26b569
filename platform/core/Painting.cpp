// Invalidation and painting: update regions per window, WM_PAINT when a thread's queue is
// otherwise idle, BeginPaint/EndPaint, window DCs clipped to what of a window is visible, and
// the backing picture of each top-level window that everything paints into.
#include <algorithm>
#include <strings.h>

#include "WindowState.h"
#include "platform/detail/displayhooks.h"
#include "platform/detail/drawbackend.h"
#include "platform/headless.h"
#include "platform/winmonitor.h"
#include "platform/reroutes.h"

namespace platform::core {

// The tree lock guards the window tree and the update state kept in each window. Functions here
// take it for short blocks and let go before sending messages or calling a window procedure,
// because that code may run on another thread and need the lock itself.
bool isDesktop(HWND handle);
SIZE screenSize();

namespace {

// Right and bottom edges are exclusive. A rectangle turned inside out becomes empty instead of
// getting a negative size: {10, 10, 5, 20} has width 5 - 10 = -5, raised to 0. The caller owns the
// region and must destroy it.
cairo_region_t* rectRegion(const RECT& rect)
{
    cairo_rectangle_int_t r{rect.left, rect.top, std::max(0, int(rect.right - rect.left)),
                            std::max(0, int(rect.bottom - rect.top))};
    return cairo_region_create_rectangle(&r);
}

// Client coordinates start at (0, 0), while clientRect is kept relative to the window's own frame,
// so only its extent is used here.
RECT clientSize(const Window& window)
{
    return {0, 0, window.clientRect.right - window.clientRect.left,
            window.clientRect.bottom - window.clientRect.top};
}

// Position of a window's client (or frame) origin inside its top-level window.
POINT originInTopLevel(const Window& window, bool frame)
{
    // Goes through screen coordinates so that the nesting depth does not matter. A child whose
    // frame starts at (114, 84) on screen, under a top-level window at (100, 50), yields (14, 34).
    // If no top-level window is found, the point stays in screen coordinates.
    RECT outer = windowRectOnScreen(window);
    POINT point{outer.left, outer.top};
    if (!frame) {
        point.x += window.clientRect.left;
        point.y += window.clientRect.top;
    }
    HWND top = topLevelOf(window.handle);
    if (auto topWindow = findWindow(top)) {
        point.x -= topWindow->windowRect.left;
        point.y -= topWindow->windowRect.top;
    }
    return point;
}

// The rectangle is the window's full extent, not clipped to its parents; visibleRegion does the
// clipping.
RECT rectInTopLevel(const Window& window, bool frame)
{
    POINT origin = originInTopLevel(window, frame);
    int width = frame ? window.windowRect.right - window.windowRect.left
                      : window.clientRect.right - window.clientRect.left;
    int height = frame ? window.windowRect.bottom - window.windowRect.top
                       : window.clientRect.bottom - window.clientRect.top;
    return {origin.x, origin.y, origin.x + width, origin.y + height};
}

// Returns a new region that the caller must destroy. A handle without region data gives an empty
// region, never null.
cairo_region_t* fromHandle(HRGN handle)
{
    cairo_region_t* region = cairo_region_create();
    // The first call, without a buffer, only asks for the size in bytes; the second fills the
    // buffer.
    DWORD size = GetRegionData(handle, 0, nullptr);
    if (!size)
        return region;
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    GetRegionData(handle, size, data);
    const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        cairo_rectangle_int_t r{rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                                rects[i].bottom - rects[i].top};
        cairo_region_union_rectangle(region, &r);
    }
    return region;
}

// What of a window can be drawn, in top-level coordinates (tree lock held).
cairo_region_t* visibleRegion(const Window& window, bool frame, bool clipChildren)
{
    RECT own = rectInTopLevel(window, frame);
    // Starts with the whole rectangle and from here on only takes away, so the order of the steps
    // does not change the result. The caller destroys the returned region.
    cairo_region_t* region = rectRegion(own);
    if (window.shape && frame) {
        cairo_region_t* shape = fromHandle(window.shape);
        // A shape is kept relative to the frame's corner, so it has to be shifted to the window's
        // place in the top-level picture before the two are intersected.
        cairo_region_translate(shape, own.left, own.top);
        cairo_region_intersect(region, shape);
        cairo_region_destroy(shape);
    }
    const Window* current = &window;
    // Climbs to the top-level window. At each level the region is cut to the parent's client area,
    // so a grandchild cannot draw outside any of its ancestors.
    while (current->parent) {
        auto parent = findWindow(current->parent);
        if (!parent)
            break;
        // One hidden ancestor hides everything below it. The window's own WS_VISIBLE is not tested
        // here, so callers that care must check it themselves.
        if (!(parent->style & WS_VISIBLE)) {
            cairo_region_destroy(region);
            return cairo_region_create();
        }
        cairo_region_t* parentArea = rectRegion(rectInTopLevel(*parent, false));
        cairo_region_intersect(region, parentArea);
        cairo_region_destroy(parentArea);
        // The test is on the current level, so siblings covering an ancestor are also cut out,
        // provided that ancestor has the style. The children list runs from the top of the z-order
        // down, hence the stop at the window itself.
        if (current->style & WS_CLIPSIBLINGS) {
            for (HWND sibling : parent->children) {
                if (sibling == current->handle)
                    break; // only the siblings above
                auto above = findWindow(sibling);
                if (above && (above->style & WS_VISIBLE)) {
                    cairo_region_t* cover = rectRegion(rectInTopLevel(*above, true));
                    cairo_region_subtract(region, cover);
                    cairo_region_destroy(cover);
                }
            }
        }
        current = parent.get();
    }
    // Children are removed by their full frame rectangle; a child's shape is not considered.
    if (clipChildren) {
        for (HWND child : window.children) {
            auto below = findWindow(child);
            if (below && (below->style & WS_VISIBLE)) {
                cairo_region_t* cover = rectRegion(rectInTopLevel(*below, true));
                cairo_region_subtract(region, cover);
                cairo_region_destroy(cover);
            }
        }
    }
    return region;
}

// Returns a handle that the caller must delete. It begins as an empty region because CombineRgn
// needs an existing destination, and it stays that way when the source has no rectangles.
HRGN toHandle(const cairo_region_t* region)
{
    HRGN handle = CreateRectRgn(0, 0, 0, 0);
    int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        HRGN piece = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
        CombineRgn(handle, handle, piece, RGN_OR);
        DeleteObject(piece);
    }
    return handle;
}

// Common path for client, frame and paint DCs. The extra clip must already be in top-level
// coordinates; it is either intersected with the visible region or cut out of it, and it still
// belongs to the caller. Returns null when the window or its surface does not exist.
HDC makeWindowDC(HWND handle, bool frame, cairo_region_t* extraClip, bool intersect)
{
    HWND top = topLevelOf(handle);
    // ensureSurface takes the tree lock itself and may replace the bitmap after a resize, so it
    // runs before the lock is taken here. The window is then looked up under the lock, as it may
    // be gone by now.
    HBITMAP surface = ensureSurface(top);
    if (!surface)
        return nullptr;
    std::lock_guard guard(treeLock());
    auto window = findWindow(handle);
    if (!window)
        return nullptr;
    cairo_region_t* visible = visibleRegion(*window, frame, (window->style & WS_CLIPCHILDREN) != 0);
    if (extraClip) {
        if (intersect)
            cairo_region_intersect(visible, extraClip);
        else
            cairo_region_subtract(visible, extraClip);
    }
    HRGN visibleHandle = toHandle(visible);
    cairo_region_destroy(visible);
    HDC dc =
        detail::createSurfaceDC(surface, originInTopLevel(*window, frame), visibleHandle, handle);
    DeleteObject(visibleHandle);
    return dc;
}

std::mutex& screenLock()
{
    static std::mutex lock;
    return lock;
}

// Made on first use and then kept, so its size is that of the screen at the first call. The lock
// stops two threads from each creating one.
HBITMAP screenBitmap()
{
    static HBITMAP screen = nullptr;
    std::lock_guard guard(screenLock());
    if (!screen) {
        SIZE size = screenSize();
        screen = detail::createSystemBitmap(size.cx, size.cy);
    }
    return screen;
}

// Screen DCs all draw into the one shared bitmap, and getting one does not refresh its contents;
// CreateDC calls refreshScreenPicture for that.
HDC screenDC()
{
    return detail::createSurfaceDC(screenBitmap(), POINT{0, 0}, nullptr, nullptr);
}

// Paints what the screen shows now into the screen's picture: read back from the display when
// one is shown, else the visible top-level windows composed bottom to top over the desktop.
void refreshScreenPicture()
{
    HBITMAP screen = screenBitmap();
    BITMAP size{};
    GetObject(screen, sizeof size, &size);
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(target, screen);
    platform::detail::DisplayHooks* hooks = platform::detail::displayHooks();
    // If the display hook is absent or reports failure, the picture is composed from the window
    // surfaces instead.
    if (!hooks || !hooks->grabScreen(target, size.bmWidth, size.bmHeight)) {
        RECT all{0, 0, size.bmWidth, size.bmHeight};
        FillRect(target, &all, GetSysColorBrush(COLOR_BACKGROUND));
        std::vector<HWND> order = topLevelWindows();
        // The list has the topmost window first, so it is walked backwards: windows higher up are
        // copied later and cover the lower ones.
        for (auto at = order.rbegin(); at != order.rend(); ++at) {
            HWND handle = *at;
            RECT place;
            {
                // The lock covers only the check and the copy of the rectangle. Holding it across
                // callOnWindowThread could deadlock, since the window's thread needs the same lock
                // to paint.
                std::lock_guard guard(treeLock());
                auto window = findWindow(handle);
                if (!window || window->messageOnly || window->minimized ||
                    !(window->style & WS_VISIBLE) || window->destroying)
                    continue;
                place = window->windowRect;
            }
            // Pending painting is done first, so that the surface is current when it is copied.
            // This runs on the window's own thread, where its procedure belongs.
            callOnWindowThread(handle, [handle, target, place] {
                UpdateWindow(handle);
                HBITMAP surface = ensureSurface(handle);
                if (!surface)
                    return LRESULT(0);
                HDC from = CreateCompatibleDC(nullptr);
                HGDIOBJ previous = SelectObject(from, surface);
                BitBlt(target, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, from, 0, 0, SRCCOPY);
                SelectObject(from, previous);
                DeleteDC(from);
                return LRESULT(1);
            });
        }
    }
    // The bitmap has to be deselected before the DC goes, since GDI allows a bitmap in only one
    // memory DC at a time and the next refresh selects it again.
    SelectObject(target, old);
    DeleteDC(target);
}

// Adds (or removes) a region in client coordinates to a window and, as the flags and the
// clip-children style say, to its children. Collects the threads to wake.
void invalidateTree(Window& window, cairo_region_t* region, UINT flags, std::vector<DWORD>& threads)
{
    // Works on a clipped copy for this window and leaves the passed region unchanged, as the
    // children below are derived from it. The tree lock must be held, because the whole subtree is
    // read and modified.
    RECT client = clientSize(window);
    cairo_region_t* clipped = cairo_region_copy(region);
    cairo_region_t* bounds = rectRegion(client);
    cairo_region_intersect(clipped, bounds);
    cairo_region_destroy(bounds);
    // Validation wins if both flags are given. A pending frame is only dropped when RDW_NOFRAME is
    // added, so plain validation of the client area still leaves the frame to be painted.
    if (flags & RDW_VALIDATE) {
        cairo_region_subtract(window.update, clipped);
        if (flags & RDW_NOFRAME)
            window.frameNeeded = false;
    } else if (flags & RDW_INVALIDATE) {
        cairo_region_union(window.update, clipped);
        if (flags & RDW_ERASE)
            window.eraseNeeded = true;
        if (flags & RDW_FRAME)
            window.frameNeeded = true;
    }
    if (flags & RDW_INTERNALPAINT)
        window.internalPaint = true;
    // Comes after the RDW_ERASE step, so RDW_NOERASE prevails when both are set.
    if (flags & RDW_NOERASE)
        window.eraseNeeded = false;
    // The thread is noted even if nothing changed for it, and the same thread may appear many
    // times; wakeThreads removes the duplicates.
    threads.push_back(window.threadId);
    // RDW_ALLCHILDREN overrides both RDW_NOCHILDREN and the parent's WS_CLIPCHILDREN style.
    // Without it, either of those two stops the descent.
    bool children = (flags & RDW_ALLCHILDREN) ||
                    (!(flags & RDW_NOCHILDREN) && !(window.style & WS_CLIPCHILDREN));
    if (children) {
        for (HWND childHandle : window.children) {
            auto child = findWindow(childHandle);
            if (!child || !(child->style & WS_VISIBLE))
                continue;
            // Each child gets its own shifted copy. With a child at (10, 20) whose client area
            // starts at (2, 2) inside its frame, the parent's point (15, 30) becomes (3, 8).
            cairo_region_t* childRegion = cairo_region_copy(region);
            // From the parent's client to the child's client coordinates.
            cairo_region_translate(childRegion, -(child->windowRect.left + child->clientRect.left),
                                   -(child->windowRect.top + child->clientRect.top));
            UINT childFlags = flags;
            // Without RDW_ALLCHILDREN the frame flag stops at the first window; a child's frame is
            // then requested only by the overlap test below.
            if (!(flags & RDW_ALLCHILDREN))
                childFlags &= ~RDW_FRAME;
            // The frame of a child lies in the parent's region too.
            cairo_region_t* frameArea = cairo_region_copy(region);
            cairo_rectangle_int_t childRect{child->windowRect.left, child->windowRect.top,
                                            child->windowRect.right - child->windowRect.left,
                                            child->windowRect.bottom - child->windowRect.top};
            cairo_region_intersect_rectangle(frameArea, &childRect);
            // A child has a frame only where its client area differs from its full rectangle. For
            // a 100 by 30 child, a client area of {0, 0, 100, 30} means no frame, while {1, 1, 99,
            // 29} means there is one to paint.
            if (!cairo_region_is_empty(frameArea) && (flags & RDW_INVALIDATE))
                child->frameNeeded = child->frameNeeded ||
                                     (child->clientRect.left != 0 || child->clientRect.top != 0 ||
                                      child->clientRect.right != childRect.width ||
                                      child->clientRect.bottom != childRect.height);
            cairo_region_destroy(frameArea);
            invalidateTree(*child, childRegion, childFlags | (flags & RDW_ALLCHILDREN), threads);
            cairo_region_destroy(childRegion);
        }
    }
    cairo_region_destroy(clipped);
}

// An empty update region does not rule out painting: a pending frame or a request by
// RDW_INTERNALPAINT is enough. Windows with a layered picture are left out altogether.
bool needsPaint(const Window& window)
{
    return (window.style & WS_VISIBLE) && !window.layeredPicture &&
           (!cairo_region_is_empty(window.update) || window.frameNeeded || window.internalPaint);
}

// Depth-first search with the tree lock held. A hidden or locked window ends the search for its
// whole subtree, whereas a window that merely fails the thread or filter test still has its
// children searched.
bool searchPaint(HWND handle, DWORD threadId, HWND filter, MSG& message)
{
    auto window = findWindow(handle);
    if (!window || !(window->style & WS_VISIBLE))
        return false;
    if (handle == lockedWindowForUpdate())
        return false; // LockWindowUpdate: painted once unlocked
    // A window between BeginPaint and EndPaint is passed over, so new damage during painting does
    // not lead to a nested WM_PAINT from the queue.
    if (window->threadId == threadId && !window->painting && needsPaint(*window) &&
        (!filter || filter == handle)) {
        // The message is made up on the spot and nothing is marked as done. The same window is
        // found again on the next search until BeginPaint or a validation clears its state.
        message = MSG();
        message.hwnd = handle;
        message.message = WM_PAINT;
        message.time = tickNow();
        return true;
    }
    // Children paint after their parent, bottom of the z-order first.
    for (auto it = window->children.rbegin(); it != window->children.rend(); ++it)
        if (searchPaint(*it, threadId, filter, message))
            return true;
    return false;
}

// Sorting comes first because std::unique only drops equal neighbours: 7, 3, 7 becomes 3, 7 and
// each queue is woken once. Threads without a queue are skipped.
void wakeThreads(std::vector<DWORD>& threads)
{
    std::sort(threads.begin(), threads.end());
    threads.erase(std::unique(threads.begin(), threads.end()), threads.end());
    for (DWORD thread : threads)
        if (auto queue = queueOfThread(thread))
            wakeQueue(*queue);
}

// Tells the display which part of a top-level picture changed (client rectangle of `handle`,
// null: the whole window).
void notifyPainted(HWND handle, const RECT* clientArea)
{
    // Without a display nobody needs the area, so the lookups are saved.
    if (!platform::detail::displayHooks())
        return;
    HWND top = topLevelOf(handle);
    if (!top)
        return;
    RECT area;
    {
        std::lock_guard guard(treeLock());
        auto window = findWindow(handle);
        if (!window)
            return;
        if (clientArea) {
            POINT origin = originInTopLevel(*window, false);
            area = *clientArea;
            OffsetRect(&area, origin.x, origin.y);
        } else {
            area = rectInTopLevel(*window, true);
        }
    }
    // Called after the tree lock is released, so the display's handler does not run under it. The
    // area is in top-level coordinates.
    platform::detail::notifyDisplay(top, platform::detail::WindowEvent::Painted, &area);
}

} // namespace

// Returns the window's backing bitmap, matching its full frame size, and recreates it after a size
// change. The window keeps ownership, so callers must not delete it. A window of zero width or
// height still gets a bitmap of at least 1 by 1.
HBITMAP ensureSurface(HWND topLevel)
{
    HBITMAP previous = nullptr, made = nullptr;
    int width, height;
    {
        std::lock_guard guard(treeLock());
        auto window = findWindow(topLevel);
        if (!window)
            return nullptr;
        width = std::max(1, int(window->windowRect.right - window->windowRect.left));
        height = std::max(1, int(window->windowRect.bottom - window->windowRect.top));
        // Only an exact match is reused; a smaller window also gets a new bitmap.
        if (window->surface) {
            BITMAP info;
            GetObject(window->surface, sizeof info, &info);
            if (info.bmWidth == width && info.bmHeight == height)
                return window->surface;
        }
        previous = window->surface;
        made = CreateCompatibleBitmap(nullptr, width, height);
        window->surface = made;
    }
    if (previous && made) {
        // Keep what was painted, as a resized window shows its old picture until repainted.
        HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
        HGDIOBJ oldFrom = SelectObject(from, previous), oldTo = SelectObject(to, made);
        // The two pictures are aligned at the top left. When a window grows from 200 to 300 pixels
        // wide, the old picture fills the left 200 columns.
        BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
    }
    // By now the old bitmap is out of its DC, which GDI requires before it can be deleted. If
    // creating the new one failed, the window has no surface and the next call tries again.
    if (previous)
        DeleteObject(previous);
    return made;
}

void invalidateWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    std::vector<DWORD> threads;
    {
        std::lock_guard guard(treeLock());
        auto window = findWindow(handle);
        if (!window)
            return;
        // A region takes precedence over a rectangle, and with neither the whole client area is
        // meant. Both are in client coordinates.
        cairo_region_t* area = region ? fromHandle(region)
                               : rect ? rectRegion(*rect)
                                      : rectRegion(clientSize(*window));
        invalidateTree(*window, area, flags, threads);
        cairo_region_destroy(area);
    }
    // Threads are woken after the lock is released, so they do not wake up only to block on it.
    wakeThreads(threads);
}

bool findWindowNeedingPaint(DWORD threadId, HWND filter, MSG& message)
{
    std::lock_guard guard(treeLock());
    for (HWND topLevel : topLevelWindows())
        if (searchPaint(topLevel, threadId, filter, message))
            return true;
    return false;
}

// Paints at once rather than through the queue, parents before children and the lowest child
// first, like searchPaint.
void paintWindowTree(HWND handle)
{
    auto window = findWindow(handle);
    if (!window || !(window->style & WS_VISIBLE))
        return;
    UpdateWindow(handle);
    std::vector<HWND> children;
    {
        // The handles are copied because painting a child runs its window procedure, which may
        // create or destroy windows. A child destroyed in the meantime is skipped by the lookup at
        // the top of its own call.
        std::lock_guard guard(treeLock());
        children = window->children;
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        paintWindowTree(*it);
}

} // namespace platform::core

using namespace platform::core;

// A null or desktop handle applies the request to each top-level window and returns TRUE whatever
// the single calls return.
BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    if (!handle || isDesktop(handle)) {
        for (HWND topLevel : topLevelWindows())
            RedrawWindow(topLevel, rect, region, flags);
        return TRUE;
    }
    if (!IsWindow(handle))
        return FALSE;
    // RDW_ERASE and RDW_FRAME only qualify RDW_INVALIDATE, so on their own they do not get this
    // far.
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOERASE))
        invalidateWindow(handle, rect, region, flags);
    // RDW_ERASENOW is treated like RDW_UPDATENOW and causes a full paint. The update comes after
    // the invalidation above, so a single call can do both.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        if (flags & RDW_ALLCHILDREN)
            callOnWindowThread(handle, [handle] {
                paintWindowTree(handle);
                return LRESULT(0);
            });
        else
            UpdateWindow(handle);
    }
    return TRUE;
}

// Passing FALSE for erase does not cancel an erase requested earlier; it stays pending until the
// next paint.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    return RedrawWindow(window, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase)
{
    return RedrawWindow(window, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Children keep their own update regions, and a pending frame stays pending, so WM_PAINT may still
// follow.
BOOL ValidateRect(HWND window, const RECT* rect)
{
    return RedrawWindow(window, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND window, HRGN region)
{
    return RedrawWindow(window, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

// Reports the bounding box and leaves the update region as it is. Damage at {0, 0, 10, 10} and
// {50, 50, 60, 60} gives {0, 0, 60, 60}. The result is FALSE when nothing is pending.
BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    bool empty;
    {
        std::lock_guard guard(treeLock());
        empty = cairo_region_is_empty(window->update);
        if (rect) {
            cairo_rectangle_int_t extents;
            cairo_region_get_extents(window->update, &extents);
            *rect = empty ? RECT()
                          : RECT{extents.x, extents.y, extents.x + extents.width,
                                 extents.y + extents.height};
        }
    }
    if (erase && !empty && window->eraseNeeded) {
        HDC dc = GetDC(handle);
        // Cleared before the call, so a handler that asks for the update rectangle again does not
        // trigger another erase, and BeginPaint will not repeat it.
        window->eraseNeeded = false;
        callProcedure(handle, WM_ERASEBKGND, WPARAM(dc), 0);
        ReleaseDC(handle, dc);
    }
    return empty ? FALSE : TRUE;
}

// The caller's region must already exist, as CombineRgn only overwrites it. Its return value tells
// the kind of region, including the empty one. The copy is taken before the optional erase.
int GetUpdateRgn(HWND handle, HRGN region, BOOL erase)
{
    auto window = findWindow(handle);
    if (!window)
        return ERROR;
    HRGN copy;
    {
        std::lock_guard guard(treeLock());
        copy = toHandle(window->update);
    }
    int kind = CombineRgn(region, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    if (erase)
        GetUpdateRect(handle, nullptr, TRUE);
    return kind;
}

// Sends WM_PAINT directly to the procedure, bypassing the queue, and only if something is pending.
// Returns TRUE for an existing window either way; children are not updated.
BOOL UpdateWindow(HWND handle)
{
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    bool pending;
    {
        std::lock_guard guard(treeLock());
        pending = needsPaint(*window);
    }
    if (pending)
        SendMessage(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    // A replacement, when set, receives the call instead. The built-in behaviour stays reachable
    // under platform::real without passing through this check again; the other rerouted functions
    // below work the same way.
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->BeginPaint)
        return reroutes->BeginPaint(handle, paint);
    return platform::real::BeginPaint(handle, paint);
}

HDC platform::real::BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    auto window = findWindow(handle);
    if (!window || !paint)
        return nullptr;
    bool frame;
    {
        std::lock_guard guard(treeLock());
        frame = window->frameNeeded;
        // Reset before WM_NCPAINT goes out, so a frame request made by the handler is kept for the
        // next paint. The 1 passed along means the whole frame.
        window->frameNeeded = false;
    }
    if (frame)
        callProcedure(handle, WM_NCPAINT, 1, 0);
    cairo_region_t* update;
    bool erase;
    {
        // Takes the update region and puts an empty one in its place before any drawing. Whatever
        // gets invalidated during the erase or the painting itself thus collects for the next
        // WM_PAINT instead of being lost.
        std::lock_guard guard(treeLock());
        update = cairo_region_copy(window->update);
        cairo_region_destroy(window->update);
        window->update = cairo_region_create();
        window->internalPaint = false;
        erase = window->eraseNeeded;
        window->eraseNeeded = false;
        window->painting = true;
    }
    // Read before the region is translated below, because rcPaint is in client coordinates. It
    // stays all zero when the paint was caused by a frame or internal request only.
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(update, &extents);
    *paint = PAINTSTRUCT();
    if (!cairo_region_is_empty(update))
        paint->rcPaint = {extents.x, extents.y, extents.x + extents.width,
                          extents.y + extents.height};
    // The DC is clipped to the update region, moved into top-level coordinates.
    POINT origin;
    {
        std::lock_guard guard(treeLock());
        origin = originInTopLevel(*window, false);
    }
    cairo_region_translate(update, origin.x, origin.y);
    HDC dc = makeWindowDC(handle, false, update, true);
    cairo_region_destroy(update);
    paint->hdc = dc;
    paint->fErase = TRUE;
    // After this, fErase is TRUE only if an erase was due and the procedure returned 0 for
    // WM_ERASEBKGND, which leaves the background to the painting code.
    if (erase && dc)
        paint->fErase = callProcedure(handle, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    else
        paint->fErase = FALSE;
    return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->EndPaint)
        return reroutes->EndPaint(handle, paint);
    return platform::real::EndPaint(handle, paint);
}

// Ends the state begun by BeginPaint, so the window can be found for painting again, even when no
// paint structure is passed. The DC is deleted before the display is told, and an empty rcPaint
// reports the whole window.
BOOL platform::real::EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (auto window = findWindow(handle))
        window->painting = false;
    if (paint && paint->hdc) {
        DeleteDC(paint->hdc);
        notifyPainted(handle, IsRectEmpty(&paint->rcPaint) ? nullptr : &paint->rcPaint);
    }
    return TRUE;
}

HDC GetDC(HWND handle)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetDC)
        return reroutes->GetDC(handle);
    return platform::real::GetDC(handle);
}

HDC platform::real::GetDC(HWND handle)
{
    if (!handle || isDesktop(handle))
        return screenDC();
    return makeWindowDC(handle, false, nullptr, true);
}

HDC GetWindowDC(HWND handle)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetWindowDC)
        return reroutes->GetWindowDC(handle);
    return platform::real::GetWindowDC(handle);
}

// With the frame flag the DC's origin is the window's outer corner, and the window's shape is part
// of the clip.
HDC platform::real::GetWindowDC(HWND handle)
{
    if (!handle || isDesktop(handle))
        return screenDC();
    return makeWindowDC(handle, true, nullptr, true);
}

HDC GetDCEx(HWND handle, HRGN clip, DWORD flags)
{
    if (!handle || isDesktop(handle))
        return screenDC();
    cairo_region_t* extra = nullptr;
    // A WM_NCPAINT handler may pass its wParam on as the clip, where 1 stands for the whole frame
    // and is no region handle, so it must not be read as one.
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) &&
        reinterpret_cast<uintptr_t>(clip) > 1) {
        // The region is in screen coordinates.
        extra = fromHandle(clip);
        HWND top = topLevelOf(handle);
        RECT topRect;
        GetWindowRect(top, &topRect);
        // With the top-level window at (100, 50), the screen point (120, 60) becomes (20, 10), the
        // coordinates makeWindowDC expects.
        cairo_region_translate(extra, -topRect.left, -topRect.top);
    }
    // Exclusion wins if both region flags are set. Flags other than these two and DCX_WINDOW have
    // no effect.
    HDC dc = makeWindowDC(handle, (flags & DCX_WINDOW) != 0, extra, (flags & DCX_EXCLUDERGN) == 0);
    if (extra)
        cairo_region_destroy(extra);
    return dc;
}

int ReleaseDC(HWND handle, HDC dc)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->ReleaseDC)
        return reroutes->ReleaseDC(handle, dc);
    return platform::real::ReleaseDC(handle, dc);
}

int platform::real::ReleaseDC(HWND handle, HDC dc)
{
    // Looked up before the DC is deleted, since afterwards it can no longer be asked.
    HWND window = platform::detail::windowOfDC(dc);
    BOOL released = DeleteDC(dc);
    // What was drawn is not tracked, so the whole window is reported as painted. The DC's own
    // window stands in when the caller passes a null handle.
    if (released && window && !isDesktop(window))
        notifyPainted(handle ? handle : window, nullptr);
    return released ? 1 : 0;
}

// The driver name is compared without regard to case, and the remaining arguments are ignored.
HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*)
{
    // Only the display is a device here; its DC starts with what the screen shows now.
    if (!driver || strcasecmp(driver, "DISPLAY") != 0)
        return nullptr;
    refreshScreenPicture();
    return screenDC();
}

HWND WindowFromDC(HDC dc)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->WindowFromDC)
        return reroutes->WindowFromDC(dc);
    return platform::real::WindowFromDC(dc);
}

HWND platform::real::WindowFromDC(HDC dc)
{
    return platform::detail::windowOfDC(dc);
}

BOOL ScrollWindow(HWND handle, int dx, int dy, const RECT* scroll, const RECT*)
{
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    // Child windows move along only when the whole client area scrolls; with dx = -5 a child at
    // left 10 goes to 5. SWP_NOREDRAW avoids a repaint per child, as the parent's area is
    // invalidated once at the end.
    if (!scroll) {
        std::vector<HWND> children;
        {
            std::lock_guard guard(treeLock());
            children = window->children;
        }
        for (HWND child : children) {
            auto childWindow = findWindow(child);
            if (!childWindow)
                continue;
            SetWindowPos(child, nullptr, childWindow->windowRect.left + dx,
                         childWindow->windowRect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    // The moved area is repainted rather than copied; the picture is the same afterwards.
    return InvalidateRect(handle, scroll, TRUE);
}

HBITMAP platform::renderWindow(HWND handle, bool withFrame)
{
    auto target = findWindow(handle);
    if (!target)
        return nullptr;
    // Brings the whole tree up to date before it is copied. A layered window is skipped, since it
    // is not painted through WM_PAINT.
    if (!target->layeredPicture)
        RedrawWindow(handle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The copy is made on the window's thread, and the bitmap handle travels back as the LRESULT.
    // It is null if the window has gone by then; otherwise the caller must delete it.
    return HBITMAP(callOnWindowThread(handle, [handle, withFrame] {
        HWND top = topLevelOf(handle);
        HBITMAP surface = ensureSurface(top);
        RECT area;
        {
            std::lock_guard guard(treeLock());
            auto window = findWindow(handle);
            if (!window)
                return LRESULT(0);
            area = rectInTopLevel(*window, withFrame);
        }
        BITMAPINFO info;
        info.bmiHeader.biWidth = std::max(1, int(area.right - area.left));
        // A negative height makes the rows run from top to bottom.
        info.bmiHeader.biHeight = -std::max(1, int(area.bottom - area.top));
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
        HGDIOBJ oldFrom = SelectObject(from, surface), oldTo = SelectObject(to, picture);
        BitBlt(to, 0, 0, area.right - area.left, area.bottom - area.top, from, area.left, area.top,
               SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        return LRESULT(picture);
    }));
}

bool platform::saveWindowPng(HWND window, const std::string& path, bool withFrame)
{
    HBITMAP picture = renderWindow(window, withFrame);
    if (!picture)
        return false;
    bool saved = saveBitmapPng(picture, path);
    // The picture belongs to this function, so it is deleted whether or not saving worked.
    DeleteObject(picture);
    return saved;
}
