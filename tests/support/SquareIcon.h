// A 16 x 16 icon for test windows: a coloured square with a white middle.
#pragma once

#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "platform/winicon.h"

namespace quorvin_test {

// A 16 x 16 icon: `outside` with a square of `inside` that leaves a border of `border` pixels.
inline HICON squareIcon(COLORREF outside, COLORREF inside, int border)
{
    HDC screen = GetDC(nullptr);
    HBITMAP face = CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, face);
    RECT all{0, 0, 16, 16}, inner{border, border, 16 - border, 16 - border};
    HBRUSH outer = CreateSolidBrush(outside), middle = CreateSolidBrush(inside);
    FillRect(dc, &all, outer);
    FillRect(dc, &inner, middle);
    DeleteObject(outer);
    DeleteObject(middle);
    SelectObject(dc, mask);
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = face;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(face);
    DeleteObject(mask);
    return icon;
}

inline HICON squareIcon(COLORREF colour)
{
    return squareIcon(colour, RGB(255, 255, 255), 4);
}

} // namespace quorvin_test
