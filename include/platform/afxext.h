// The rectangle tracker: a rectangle the user moves and resizes with the mouse by its handles,
// drawn over a window (its coordinates are the window's client coordinates).
#pragma once

#include "platform/afxwin.h"

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    // Handles first (corners clockwise from the top left, then the edges' middles from the
    // top), then the inside.
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT rect, UINT style);
    virtual ~CRectTracker() = default;

    CRect m_rect;
    int m_nHandleSize = 6;
    UINT m_nStyle = 0;

    // The outline and the handles; the default draws them as the style says.
    virtual void Draw(CDC* dc) const;
    // The rectangle with what is drawn outside it (outline, outside handles).
    void GetTrueRect(LPRECT trueRect) const;
    // Sets the cursor of the handle under the pointer; false when the pointer is over none (or
    // hitTest is not HTCLIENT), so that the window sets its own.
    BOOL SetCursor(CWnd* window, UINT hitTest) const;
    // The user drags what the point hits (a handle or the inside) until the left button goes
    // up; Escape or the right button puts the rectangle back. True when it changed.
    BOOL Track(CWnd* window, CPoint point, BOOL allowInvert = FALSE, CWnd* clipTo = nullptr);
    // A new rectangle dragged from the point.
    BOOL TrackRubberBand(CWnd* window, CPoint point, BOOL allowInvert = TRUE);
    int HitTest(CPoint point) const;
    // The handle a hit stands for once the rectangle is inverted (left past right, top past
    // bottom).
    int NormalizeHit(int handle) const;
    // Bit n set: handle n is drawn and hit.
    virtual UINT GetHandleMask() const;
    // The rectangle of handle n (in the rectangle's coordinates).
    void GetHandleRect(int handle, CRect* rect) const;

    // Called during Track with the rectangle to show; the default draws a focus rectangle on
    // the window's DC (clipTo when given).
    virtual void DrawTrackerRect(LPCRECT rect, CWnd* clipTo, CDC* dc, CWnd* window);
    // Called during Track before the new rectangle is shown; the default changes nothing.
    virtual void AdjustRect(int handle, LPRECT rect);
    virtual void OnChangedRect(const CRect& oldRect);

protected:
    int HitTestHandles(CPoint point) const;
    BOOL TrackHandle(int handle, CWnd* window, CPoint point, CWnd* clipTo, BOOL allowInvert);
};
