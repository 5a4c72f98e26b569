// DrawEdge: the outer and the inner one-pixel ring of a 3-D edge in the system colours, the
// middle filled on request and the rectangle shrunk by what was drawn (BF_ADJUST).
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace {

// Paints up to four one-pixel strips just inside rect, then moves rect inwards by one pixel on
// each flagged side. Because rect is a reference, DrawEdge can call this twice and the second ring
// lands directly inside the first.
void ring(HDC dc, RECT& rect, UINT flags, int topLeftColour, int bottomRightColour)
{
    HBRUSH topLeft = GetSysColorBrush(topLeftColour);
    HBRUSH bottomRight = GetSysColorBrush(bottomRightColour);
    if (flags & BF_TOP) {
        RECT edge{rect.left, rect.top, rect.right, rect.top + 1};
        FillRect(dc, &edge, topLeft);
    }
    if (flags & BF_LEFT) {
        RECT edge{rect.left, rect.top, rect.left + 1, rect.bottom};
        FillRect(dc, &edge, topLeft);
    }
    // Bottom and right come after top and left, so with all sides flagged the bottom-left and
    // top-right corner pixels take the bottomRight colour.
    if (flags & BF_BOTTOM) {
        RECT edge{rect.left, rect.bottom - 1, rect.right, rect.bottom};
        FillRect(dc, &edge, bottomRight);
    }
    if (flags & BF_RIGHT) {
        RECT edge{rect.right - 1, rect.top, rect.right, rect.bottom};
        FillRect(dc, &edge, bottomRight);
    }
    // Shrinking waits until all strips are drawn, since each strip is measured from the full
    // bounds. With all four flags, 0,0,10,10 becomes 1,1,9,9.
    if (flags & BF_LEFT)
        ++rect.left;
    if (flags & BF_TOP)
        ++rect.top;
    if (flags & BF_RIGHT)
        --rect.right;
    if (flags & BF_BOTTOM)
        --rect.bottom;
}

} // namespace

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    if (!dc || !rect)
        return FALSE;
    // The rings shrink this copy; the caller's rectangle changes only at the end and only with
    // BF_ADJUST.
    RECT inner = *rect;
    bool mono = flags & BF_MONO, flat = flags & BF_FLAT;
    UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    UINT innerEdge = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    // Here raised and sunken edges look the same: a ring has one colour on all its sides.
    if (mono || flat) {
        int colour = mono ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW;
        if (outer)
            ring(dc, inner, flags, colour, colour);
        if (innerEdge)
            ring(dc, inner, flags, flat ? COLOR_BTNFACE : COLOR_WINDOW,
                 flat ? COLOR_BTNFACE : COLOR_WINDOW);
    } else {
        // Raised puts the lighter colour at the top left, sunken at the bottom right.
        if (outer == BDR_RAISEDOUTER)
            ring(dc, inner, flags, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else if (outer == BDR_SUNKENOUTER)
            ring(dc, inner, flags, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        if (innerEdge == BDR_RAISEDINNER)
            ring(dc, inner, flags, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        else if (innerEdge == BDR_SUNKENINNER)
            ring(dc, inner, flags, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    // Fills only what the rings left: a 20 by 10 rectangle with two full rings has a 16 by 6
    // middle.
    if (flags & BF_MIDDLE)
        FillRect(dc, &inner, GetSysColorBrush(mono ? COLOR_WINDOW : COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = inner;
    return TRUE;
}
