// Small rectangle and point helpers over the platform's RECT and POINT for the drawn widgets.
#pragma once

#include "platform/wintypes.h"

namespace chartbase {

inline RECT MakeRect(int left, int top, int right, int bottom)
{
    RECT rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return rect;
}
inline POINT MakePoint(int x, int y)
{
    POINT point;
    point.x = x;
    point.y = y;
    return point;
}
// Not clamped: a rectangle whose right lies left of its left gives a negative width.
inline int Width(const RECT& rect)
{
    return rect.right - rect.left;
}
inline int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}
// Empty as the window system counts it: no area.
inline bool IsEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}
// Stricter than IsEmpty: {5, 5, 5, 5} is empty but not null.
inline bool IsNull(const RECT& rect)
{
    return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}
// Right and bottom edges are outside, so rectangles sharing an edge never both claim a point, and
// an empty one contains none.
inline bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}
inline bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Each amount moves its own side inward, a negative one outward. Nothing is clamped: 0..10 with 6
// off both sides becomes 6..4, which IsEmpty reports.
inline RECT Deflated(const RECT& rect, int left, int top, int right, int bottom)
{
    return MakeRect(rect.left + left, rect.top + top, rect.right - right, rect.bottom - bottom);
}
inline RECT Union(const RECT& a, const RECT& b)
{
    // Without this an all-zero rectangle would stretch the result to the origin. When both are
    // empty, b comes back unchanged.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return MakeRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                    a.right > b.right ? a.right : b.right,
                    a.bottom > b.bottom ? a.bottom : b.bottom);
}

} // namespace chartbase
