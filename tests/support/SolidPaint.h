// A window procedure's paint in tests: the whole client in one colour.
#pragma once

#include "platform/winuser.h"
#include "platform/wingdi.h"

// Answers WM_PAINT by filling the client with the colour; the painted area comes back when asked.
inline LRESULT paintSolid(HWND window, COLORREF colour, RECT* paintedArea = nullptr)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (paintedArea)
        *paintedArea = paint.rcPaint;
    HBRUSH brush = CreateSolidBrush(colour);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}
