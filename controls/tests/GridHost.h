// Shared by the control cases: a pop-up window holding a grid of the given class (400 x 200 at
// the client's top left), an off-screen paint of it, a column's texts below the header rows,
// a pixel comparison of two bitmaps, and an image list of plain 8 x 8 squares.
#pragma once

#include "GoldenImage.h"
#include "HostWindow.h"
#include "controls/grid/GridCtrl.h"
#include "platform/afxwin.h"

#include <initializer_list>
#include <string>
#include <vector>

template <class Grid>
struct GridHostOf : CWnd {
    explicit GridHostOf(int rows = 6, int cols = 4, int fixedRows = 1, int fixedCols = 1)
        : grid(rows, cols, fixedRows, fixedCols)
    {
        static const char* name = HostWindowClass("WidgetryGridHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 50, 50, 420, 220, nullptr, nullptr);
        grid.Create(CRect(0, 0, 400, 200), this, 101, WS_CHILD | WS_VISIBLE);
    }
    ~GridHostOf() override
    {
        grid.DestroyWindow();
        DestroyWindow();
    }
    // Paints what a paint of the grid shows, off screen.
    HBITMAP Paint()
    {
        return quorvin_test::paintCase(400, 200, [&](HDC dc) { grid.OnDraw(*CDC::FromHandle(dc)); });
    }
    Grid grid;
};

inline bool SamePixels(HBITMAP a, HBITMAP b)
{
    return quorvin_test::samePixels(a, b);
}

inline std::vector<std::string> Column(CGridCtrl& grid, int col)
{
    std::vector<std::string> texts;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        texts.push_back(grid.GetItemText(row, col));
    return texts;
}

inline void FillSquares(CImageList& images, std::initializer_list<COLORREF> colours)
{
    images.Create(8, 8, ILC_COLOR24, int(colours.size()), 0);
    for (COLORREF colour : colours) {
        HDC screen = GetDC(nullptr);
        HBITMAP square = CreateCompatibleBitmap(screen, 8, 8);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, square);
        RECT all{0, 0, 8, 8};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        images.Add(CBitmap::FromHandle(square), static_cast<CBitmap*>(nullptr));
        DeleteObject(square);
    }
}
