// Image n of an image list as a bitmap of its own, drawn on a magenta (0xFF00FF) background
// (a menu item's picture, say). Header-only: its users link the platform's controls themselves.
#pragma once

#include "platform/commctrl.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

// Null for a missing list or an index outside it; the caller owns (and deletes) the bitmap.
inline HBITMAP ImageListToBitmap(HIMAGELIST list, int index)
{
    int width = 0, height = 0;
    if (!list || index < 0 || index >= ImageList_GetImageCount(list) || !ImageList_GetIconSize(list, &width, &height) ||
        width <= 0 || height <= 0)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT area{0, 0, width, height};
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(dc, &area, magenta);
    ::DeleteObject(magenta);
    ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}
