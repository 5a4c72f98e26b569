// CDrawMultiPolygonBase: a drawable element holding regular polygons around centre points, each
// edge carrying a row of numbered or labelled points with optional boxes (a web-like figure).
// The derived element decides when to draw (its Draw calls DrawPolygonLine per polygon) and
// what the points mean. Invalid polygon indexes are refused with a return value of false.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chartbase/DrawBase.h"

struct PointParamStruct {
    enum : DWORD {
        LABEL_INSIDE = 0x1,
        LABEL_OUTSIDE = 0x2,
        HIDDEN = 0x10,
        SHOW_INDEX = 0x20,
        SHOW_TEXT = 0x40,
        NO_BOX = 0x100,
        BOX_FIRST = 0x200,
        BOX_SECOND = 0x400,
        FIXED_LABEL = 0x1000,
    };
    int index = 0;
    std::string text;
    uint16_t textColour = 0;
    uint16_t secondWord = 0;
    uint16_t boxColourFirst = 0;
    uint16_t boxColourSecond = 0;
    DWORD flags = 0;
    RECT label{};
    int x = -1, y = -1;
    int centreX = -1, centreY = -1;
};

struct PolygonEdge {
    int startX = -1, startY = -1, endX = -1, endY = -1;
    std::vector<PointParamStruct> points;
    int colour = 0;
};

class CDrawMultiPolygonBase : public CDrawBase {
public:
    BOOL SetRect(RECT rect) override
    {
        m_rect = rect;
        return 1;
    }
    BOOL MouseDown(UINT, POINT, mxRefMouseMsg*) override { return 0; }
    BOOL MouseDBDown(UINT, POINT, mxRefMouseMsg*) override { return 0; }
    BOOL OnMouseWheel(UINT, short, POINT) override { return 0; }
    BOOL RButtonDown(UINT, POINT, HWND, mxRefMouseMsg*) override { return 0; }
    void OnLayoutNotify(UINT, IDrawBaseParam*) override {}

    HWND GetParentWnd();
    void DiagramInvalidateRect(const RECT& rect);
    void SetPolygonArray(int count);
    bool SetPolygonLine(int polygon, int count);
    bool SetParam(int polygon, DWORD pointFlags, POINT centre, double radius, int pointsPerEdge,
                  long firstIndex, int& highlighted, long startAngle);
    bool DrawPolygonLine(HDC dc, int polygon);
    BOOL MouseDBDownLine(POINT point, RECT& rect);

    int PolygonCount() const { return static_cast<int>(m_polygons.size()); }
    std::vector<PolygonEdge>* Polygon(int index);

protected:
    std::vector<std::vector<PolygonEdge>> m_polygons;
    int m_reservedA = 0;
    int m_reservedB = 0;

private:
    void DrawPoint(HDC dc, PointParamStruct& point);
};
