// A 16 x 16 icon for test windows: a coloured square with a white middle.
#pragma once

#include "platform/wingdi.h"
#include "platform/winicon.h"

namespace quorvin_test {

inline HICON squareIcon(COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    HBITMAP face = CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, face);
    RECT all{0, 0, 16, 16}, inner{4, 4, 12, 12};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    FillRect(dc, &inner, HBRUSH(GetStockObject(WHITE_BRUSH)));
    DeleteObject(brush);
    SelectObject(dc, mask);
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info;
    info.hbmColor = face;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(face);
    DeleteObject(mask);
    return icon;
}

} // namespace quorvin_test
