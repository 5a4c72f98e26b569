// Static drawing routines of the drawn widgets and the table, chart and status-bar plug-ins:
// small filled arrows, arrows fitted into a rectangle, regular polygons, images stretched into
// a rectangle keeping their edges, and a pie chart with depth rendered into a bitmap. Each
// routine restores what it selected and frees what it created.
#pragma once

#include "platform/image.h"
#include "platform/wingdi.h"

struct PieRetStruct {
    HBITMAP hBitmap = nullptr; // owned by the caller
    RECT rcPie;                // the ellipse of the pie's top face inside the bitmap
};

class CDrawGraph {
public:
    // A small fixed-size arrow whose box starts at (rc.left, rc.top). Low word of type: 0 down,
    // else up; high word: the shape 0 to 3, above 3 nothing.
    static void DrawArrow(HDC dc, RECT rc, COLORREF colour, int type);
    // An arrow fitted into the rectangle: style 0x10000 triangle or 0x20000 chevron; direction
    // 0x4 up, 0x8 down, 0x1 left, 0x2 right.
    static void DrawArrowEx(HDC dc, const RECT& rc, COLORREF colour, DWORD flags);
    // Flag 0x1 uses a pen of penColour, 0x2 a brush of brushColour; else the DC's own.
    static void DrawRegularPolygon(HDC dc, RECT rc, int corners, COLORREF penColour,
                                   COLORREF brushColour, WORD flags);
    // Margin bands at their own size, the rest stretched; negative margins of a pair set the
    // destination to the image's size along that axis (written back into destination).
    static void DrawExtrudeBitmap(HDC dc, const platform::CImage* image, RECT& destination,
                                  RECT& margins);
    // Nine patches: corners at their own size, edges stretched along, the middle both ways.
    static void DrawExtrudeBitmapAngle(HDC dc, const platform::CImage* image, RECT& destination,
                                       RECT& margins);
    static PieRetStruct Create3DPieGraph(const HWND& window, int width, int height, UINT* values,
                                         COLORREF* colours, UINT count, COLORREF textColour,
                                         COLORREF selectedColour);
};
