// The skin bitmap of the skinned scroll bar's cases.
#pragma once

#include "platform/wingdi.h"
#include "platform/winuser.h"

// 9 x 3 cells of 16 pixels: each cell its own colour (column and row), with a darker 3-pixel
// band at both ends so the thumb's ends show.
inline HBITMAP SkinBitmap()
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 9 * 16, 3 * 16);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 3; ++row) {
            const COLORREF face = RGB(40 + 24 * column, 60 + 70 * row, 200 - 20 * column);
            const COLORREF end = RGB(20 + 12 * column, 30 + 35 * row, 100 - 10 * column);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const bool edge = (column % 4 == 2) && ((column < 4 ? y : x) < 3 ||
                                                            (column < 4 ? y : x) >= 13);
                    ::SetPixel(dc, column * 16 + x, row * 16 + y, edge ? end : face);
                }
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}
