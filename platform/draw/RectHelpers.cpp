// Rectangle helpers with the window system's rules: right and bottom are exclusive, an empty
// rectangle has no area, and results of empty intersections are all zero.
#include <algorithm>

#include "platform/wingdi.h"

// Stores the edges as given; reversed edges are not swapped, and such a rectangle then counts as
// empty.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

// Negative amounts shrink and may cross the edges: {0,0,10,10} by -6 becomes {6,6,4,4}, still with
// TRUE, and IsRectEmpty reports it as empty.
BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL IntersectRect(LPRECT destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // Built apart from the destination, which may therefore be one of the two inputs. Rectangles
    // that merely touch, one ending at 10 and the other starting at 10, give an empty result.
    RECT result{std::max(first->left, second->left), std::max(first->top, second->top),
                std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
    if (IsRectEmpty(&result)) {
        *destination = RECT();
        return FALSE;
    }
    *destination = result;
    return TRUE;
}

BOOL UnionRect(LPRECT destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // An empty input is left out of the union; otherwise {0,0,0,0} would stretch the result to the
    // origin.
    bool firstEmpty = IsRectEmpty(first), secondEmpty = IsRectEmpty(second);
    if (firstEmpty && secondEmpty) {
        *destination = RECT();
        return FALSE;
    }
    if (firstEmpty) {
        *destination = *second;
        return TRUE;
    }
    if (secondEmpty) {
        *destination = *first;
        return TRUE;
    }
    *destination = {std::min(first->left, second->left), std::min(first->top, second->top),
                    std::max(first->right, second->right), std::max(first->bottom, second->bottom)};
    return TRUE;
}

// Cuts only where the overlap spans the full height or width of first and touches one of its
// sides. {0,0,10,10} minus {5,0,20,10} gives {0,0,5,10}; minus {5,5,20,20} only a corner would go,
// so first is returned whole.
BOOL SubtractRect(LPRECT destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    RECT result = *first;
    RECT overlap;
    // Only a cut that leaves a rectangle changes the result, as the window system does.
    if (IntersectRect(&overlap, first, second)) {
        // When second covers first completely, this branch sets left to the right edge, and the
        // empty result ends as zeros with FALSE.
        if (overlap.top == first->top && overlap.bottom == first->bottom) {
            if (overlap.left == first->left)
                result.left = overlap.right;
            else if (overlap.right == first->right)
                result.right = overlap.left;
        } else if (overlap.left == first->left && overlap.right == first->right) {
            if (overlap.top == first->top)
                result.top = overlap.bottom;
            else if (overlap.bottom == first->bottom)
                result.bottom = overlap.top;
        }
    }
    *destination = result;
    if (IsRectEmpty(&result)) {
        *destination = RECT();
        return FALSE;
    }
    return TRUE;
}

// Compares coordinates only, so two empty rectangles with different edges are unequal, and two
// null pointers give FALSE.
BOOL EqualRect(const RECT* first, const RECT* second)
{
    return first && second && first->left == second->left && first->top == second->top &&
           first->right == second->right && first->bottom == second->bottom;
}
