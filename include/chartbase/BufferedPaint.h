// WM_PAINT through a memory picture that a window keeps while its size stays: draw paints the
// whole client area into the memory device context, which then goes to the screen at once
// (the frame bars' windows paint this way).
#pragma once

#include "platform/wingdi.h"
#include "platform/winuser.h"

template <class Draw>
void PaintBuffered(HWND window, HBITMAP& buffer, SIZE& bufferSize, Draw draw)
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    RECT client{};
    ::GetClientRect(window, &client);
    if (client.right > 0 && client.bottom > 0) {
        if (!buffer || bufferSize.cx != client.right || bufferSize.cy != client.bottom) {
            if (buffer)
                ::DeleteObject(buffer);
            buffer = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
            bufferSize = SIZE{client.right, client.bottom};
        }
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, buffer);
        draw(memory, client);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::EndPaint(window, &paint);
}

