#include "SystemIcons.h"

#include <cstdio>

#include "platform/wingdi.h"
#include "platform/winicon.h"
#include "platform/winuser.h"

namespace tools {

HICON createMessageIcon(UINT iconBits)
{
    COLORREF fill = RGB(0, 90, 200);
    const char* glyph = nullptr;
    switch (iconBits) {
    case 0x10:
        fill = RGB(210, 30, 30), glyph = "×";
        break;
    case 0x20:
        glyph = "?";
        break;
    case 0x30:
        fill = RGB(240, 190, 0), glyph = "!";
        break;
    case 0x40:
        glyph = "i";
        break;
    default:
        return nullptr;
    }
    constexpr int size = 32;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    // Colour on black; the mask is white (transparent) outside the shape.
    HBITMAP colour = CreateCompatibleBitmap(dc, size, size);
    HBITMAP mask = CreateCompatibleBitmap(dc, size, size);
    auto drawShape = [&](HDC target, COLORREF shapeColour, COLORREF outside) {
        RECT all{0, 0, size, size};
        HBRUSH background = CreateSolidBrush(outside);
        FillRect(target, &all, background);
        DeleteObject(background);
        HBRUSH brush = CreateSolidBrush(shapeColour);
        HGDIOBJ oldBrush = SelectObject(target, brush);
        HGDIOBJ oldPen = SelectObject(target, GetStockObject(NULL_PEN));
        if (iconBits == 0x30) {
            POINT points[3] = {{size / 2, 1}, {size - 1, size - 2}, {0, size - 2}};
            Polygon(target, points, 3);
        } else {
            Ellipse(target, 0, 0, size, size);
        }
        SelectObject(target, oldPen);
        SelectObject(target, oldBrush);
        DeleteObject(brush);
    };
    HGDIOBJ old = SelectObject(dc, mask);
    drawShape(dc, RGB(0, 0, 0), RGB(255, 255, 255));
    SelectObject(dc, colour);
    drawShape(dc, fill, RGB(0, 0, 0));
    LOGFONT logFont{};
    logFont.lfHeight = -size * 2 / 3;
    logFont.lfWeight = 700;
    std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", "Arial");
    HFONT font = CreateFontIndirect(&logFont);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, iconBits == 0x30 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    RECT text{0, iconBits == 0x30 ? size / 6 : 0, size, size};
    DrawText(dc, glyph, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info;
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

void drawCloseCross(HDC dc, RECT area, int inset, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, area.left + inset, area.top + inset, nullptr);
    LineTo(dc, area.right - inset, area.bottom - inset);
    MoveToEx(dc, area.right - inset, area.top + inset, nullptr);
    LineTo(dc, area.left + inset, area.bottom - inset);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace tools
