/*
 * Draws a rectangle with resize handles, finds the handle under a point and lets the user drag it.
 * Track and TrackRubberBand prepare m_rect and hand over to TrackHandle, whose own message loop
 * recomputes m_rect from the starting rectangle until the button goes up or the drag is cancelled.
 * m_rect may be inverted (left beyond right), so drawing and hit tests work on a normalized copy.
 * Handle codes 0 to 7 double as bit numbers in the mask and as indexes into the mirror tables, so
 * their order must stay as it is.
 */
#include "platform/afxext.h"

#include <cstdlib>
#include <utility>

namespace {

CRect normalized(const CRect& rect)
{
    CRect copy = rect;
    copy.NormalizeRect();
    return copy;
}

// The rectangle after dragging a handle (or the inside) by an offset.
CRect moved(const CRect& start, int handle, CPoint by)
{
    CRect rect = start;
    // A side handle ignores the other axis: hitRight with an offset of (5, 9) adds 5 to right and
    // leaves the height alone. Edges may cross, which leaves an inverted rectangle.
    switch (handle) {
    case CRectTracker::hitTopLeft: rect.left += by.x, rect.top += by.y; break;
    case CRectTracker::hitTopRight: rect.right += by.x, rect.top += by.y; break;
    case CRectTracker::hitBottomRight: rect.right += by.x, rect.bottom += by.y; break;
    case CRectTracker::hitBottomLeft: rect.left += by.x, rect.bottom += by.y; break;
    case CRectTracker::hitTop: rect.top += by.y; break;
    case CRectTracker::hitRight: rect.right += by.x; break;
    case CRectTracker::hitBottom: rect.bottom += by.y; break;
    case CRectTracker::hitLeft: rect.left += by.x; break;
    case CRectTracker::hitMiddle: rect.OffsetRect(by.x, by.y); break;
    default: break;
    }
    return rect;
}

LPCSTR cursorOf(int hit)
{
    switch (hit) {
    case CRectTracker::hitTopLeft:
    case CRectTracker::hitBottomRight: return IDC_SIZENWSE;
    case CRectTracker::hitTopRight:
    case CRectTracker::hitBottomLeft: return IDC_SIZENESW;
    case CRectTracker::hitTop:
    case CRectTracker::hitBottom: return IDC_SIZENS;
    case CRectTracker::hitLeft:
    case CRectTracker::hitRight: return IDC_SIZEWE;
    default: return IDC_SIZEALL;
    }
}

} // namespace

CRectTracker::CRectTracker(LPCRECT rect, UINT style) : m_rect(rect), m_nStyle(style) {}

UINT CRectTracker::GetHandleMask() const
{
    // Corners always; the edges' middles only where the side is long enough to hold them apart.
    UINT mask = 0x0F;
    // With a handle size of 6, room is 18, so a side needs 23 pixels before its middle handles
    // appear: 23 - 18 = 5 exceeds 4. The 0x50 bits are top and bottom (4 and 6), set by the width;
    // 0xA0 is right and left (5 and 7), set by the height.
    const int room = m_nHandleSize * 3;
    if (std::abs(m_rect.Width()) - room > 4)
        mask |= 0x50;
    if (std::abs(m_rect.Height()) - room > 4)
        mask |= 0xA0;
    return mask;
}

void CRectTracker::GetHandleRect(int handle, CRect* rect) const
{
    const CRect r = normalized(m_rect);
    const int size = m_nHandleSize;
    // Inside handles lie within the rectangle, outside ones just beyond it.
    const int out = (m_nStyle & resizeOutside) ? size : 0;
    // For 10 to 110 across and size 6, inside handles start at 10 and 104, outside ones at 4 and
    // 110; the middle one starts at (10 + 110 - 6) / 2 = 57 in both styles.
    const int left = r.left - out, right = r.right + out - size;
    const int top = r.top - out, bottom = r.bottom + out - size;
    const int middleX = (r.left + r.right - size) / 2, middleY = (r.top + r.bottom - size) / 2;
    int x = middleX, y = middleY;
    switch (handle) {
    case hitTopLeft: x = left, y = top; break;
    case hitTopRight: x = right, y = top; break;
    case hitBottomRight: x = right, y = bottom; break;
    case hitBottomLeft: x = left, y = bottom; break;
    case hitTop: y = top; break;
    case hitRight: x = right; break;
    case hitBottom: y = bottom; break;
    case hitLeft: x = left; break;
    default: break;
    }
    rect->SetRect(x, y, x + size, y + size);
}

// The rectangle grown for outer handles and border; HitTest rejects points beyond it. With size 6,
// resizeOutside and solidLine together add 5 + 1 = 6 on each side.
void CRectTracker::GetTrueRect(LPRECT trueRect) const
{
    CRect rect = normalized(m_rect);
    int by = 0;
    if (m_nStyle & (resizeOutside | hatchedBorder))
        by += m_nHandleSize - 1;
    if (m_nStyle & (solidLine | dottedLine))
        ++by;
    rect.InflateRect(by, by);
    *trueRect = rect;
}

int CRectTracker::HitTestHandles(CPoint point) const
{
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const UINT mask = GetHandleMask();
        // Handles are tried before the inside, since inside handles overlap it and would otherwise
        // be taken for hitMiddle. Where handles overlap one another the lowest code wins, so
        // corners go before sides.
        for (int handle = 0; handle < 8; ++handle) {
            if (!(mask & (1u << handle)))
                continue;
            CRect area;
            GetHandleRect(handle, &area);
            if (area.PtInRect(point))
                return handle;
        }
    }
    return normalized(m_rect).PtInRect(point) ? hitMiddle : hitNothing;
}

int CRectTracker::HitTest(CPoint point) const
{
    CRect outer;
    GetTrueRect(&outer);
    if (!outer.PtInRect(point))
        return hitNothing;
    return HitTestHandles(point);
}

// Swaps left and right for a negative width, then top and bottom for a negative height. With both
// negative, hitTopLeft becomes hitTopRight and then hitBottomRight. hitMiddle and negative codes
// have no mirror and would index outside the tables, so they return first.
int CRectTracker::NormalizeHit(int handle) const
{
    if (handle < 0 || handle == hitMiddle)
        return handle;
    if (m_rect.Width() < 0) {
        static const int acrossX[8] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight,
                                       hitTop, hitLeft, hitBottom, hitRight};
        handle = acrossX[handle];
    }
    if (m_rect.Height() < 0) {
        static const int acrossY[8] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft,
                                       hitBottom, hitRight, hitTop, hitLeft};
        handle = acrossY[handle];
    }
    return handle;
}

BOOL CRectTracker::SetCursor(CWnd* window, UINT hitTest) const
{
    if (hitTest != HTCLIENT || !window || !window->m_hWnd)
        return FALSE;
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(window->m_hWnd, &point);
    const int hit = HitTestHandles(point);
    if (hit < 0)
        return FALSE;
    ::SetCursor(::LoadCursor(nullptr, cursorOf(hit)));
    return TRUE;
}

void CRectTracker::Draw(CDC* dc) const
{
    if (!dc)
        return;
    HDC target = dc->m_hDC;
    const CRect rect = normalized(m_rect);
    const int saved = ::SaveDC(target);
    if (m_nStyle & (solidLine | dottedLine)) {
        // The line runs one pixel outside the rectangle: Rectangle leaves out the right and bottom
        // edge, so right + 1 draws in column right. The DC is restored before the pen is deleted,
        // because the pen must not be selected then.
        HPEN pen = ::CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
        ::SelectObject(target, pen);
        ::SelectObject(target, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(target, rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
        ::RestoreDC(target, saved);
        ::DeleteObject(pen);
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const UINT mask = GetHandleMask();
        HBRUSH black = HBRUSH(::GetStockObject(BLACK_BRUSH));
        for (int handle = 0; handle < 8; ++handle) {
            if (!(mask & (1u << handle)))
                continue;
            CRect area;
            GetHandleRect(handle, &area);
            ::FillRect(target, &area, black);
        }
    }
    ::RestoreDC(target, saved);
}

// DrawFocusRect inverts pixels, so a second call with the same rectangle takes the first away;
// TrackHandle relies on this.
void CRectTracker::DrawTrackerRect(LPCRECT rect, CWnd* clipTo, CDC* dc, CWnd*)
{
    if (!dc || !rect)
        return;
    CRect shown = normalized(CRect(*rect));
    if (clipTo && clipTo->m_hWnd) {
        // The rectangle in the clip window's coordinates.
        HWND from = ::WindowFromDC(dc->m_hDC);
        ::MapWindowPoints(from, clipTo->m_hWnd, reinterpret_cast<POINT*>(&shown), 2);
    }
    ::DrawFocusRect(dc->m_hDC, &shown);
}

// Hook for a derived class to constrain the rectangle during a drag, called before it is drawn.
void CRectTracker::AdjustRect(int, LPRECT) {}

// Called once after a drag that changed m_rect; m_rect is already new and the argument is the old
// one.
void CRectTracker::OnChangedRect(const CRect&) {}

BOOL CRectTracker::Track(CWnd* window, CPoint point, BOOL allowInvert, CWnd* clipTo)
{
    const int hit = HitTest(point);
    if (hit < 0)
        return FALSE;
    // The hit code names a handle as seen on screen, so the edges must be in that order too, or
    // the drag would move the opposite side.
    m_rect.NormalizeRect();
    return TrackHandle(hit, window, point, clipTo, allowInvert);
}

BOOL CRectTracker::TrackRubberBand(CWnd* window, CPoint point, BOOL allowInvert)
{
    // A cancelled drag leaves this empty rectangle in m_rect, not the earlier one. Dragged from
    // (50, 50) to (20, 70), it has left 50 and right 20 until normalized.
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, window, point, nullptr, allowInvert);
}

BOOL CRectTracker::TrackHandle(int handle, CWnd* window, CPoint point, CWnd* clipTo,
                               BOOL allowInvert)
{
    if (!window || !::IsWindow(window->m_hWnd))
        return FALSE;
    HWND target = window->m_hWnd;
    const CRect start = m_rect;
    ::SetCapture(target);
    ::UpdateWindow(target);
    CWnd* drawOn = clipTo ? clipTo : window;
    CDC* dc = drawOn->GetDC();
    bool drawn = false, cancelled = false;
    CRect shown;
    for (;;) {
        MSG message;
        const BOOL got = ::GetMessage(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The loop ends here; the quit belongs to the loop outside.
            if (got == 0)
                ::PostQuitMessage(int(message.wParam));
            cancelled = true;
            break;
        }
        // Another window has taken the capture, so the button's release may not come here.
        if (::GetCapture() != target) {
            cancelled = true;
            break;
        }
        bool finished = false;
        switch (message.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            if (message.hwnd != target)
                ::MapWindowPoints(message.hwnd, target, &at, 1);
            // Measured from start instead of the last position, so corrections by AdjustRect do
            // not add up over the moves.
            m_rect = moved(start, handle, CPoint(at) - point);
            AdjustRect(handle, &m_rect);
            if (!drawn || m_rect != shown) {
                if (drawn)
                    DrawTrackerRect(&shown, clipTo, dc, window); // takes the old one away
                DrawTrackerRect(&m_rect, clipTo, dc, window);
                shown = m_rect;
                drawn = true;
            }
            finished = message.message == WM_LBUTTONUP;
            break;
        }
        case WM_KEYDOWN:
            if (message.wParam == VK_ESCAPE)
                cancelled = finished = true;
            break;
        case WM_RBUTTONDOWN:
            cancelled = finished = true;
            break;
        default:
            ::DispatchMessage(&message);
            break;
        }
        if (finished)
            break;
    }
    if (drawn)
        DrawTrackerRect(&shown, clipTo, dc, window);
    drawOn->ReleaseDC(dc);
    if (::GetCapture() == target)
        ::ReleaseCapture();
    if (cancelled)
        m_rect = start;
    if (!allowInvert)
        m_rect.NormalizeRect();
    if (m_rect == start)
        return FALSE;
    OnChangedRect(start);
    return TRUE;
}
