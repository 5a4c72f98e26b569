/*
 * Draws the images with GDI into one bitmap strip, 16 pixels a cell, and hands the strip to the
 * image list in a single call. MakeFormulaImages paints the whole strip in the mask key first, so
 * whatever DrawImage leaves uncovered in a cell turns transparent. An image's index is its cell
 * position, and the drawing helpers take that cell's left edge as x.
 */
#include "FormulaImages.h"

#include "platform/wingdi.h"

namespace formula {

namespace {

constexpr COLORREF kMaskKey = 0x808000; // the list's transparent colour (BGR 0x808000)

// The right and bottom edges are exclusive, as FillRect has them: left 0 and right 16 cover pixels
// 0 to 15.
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    RECT r{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    Fill(dc, left, top, right, top + 1, colour);
    Fill(dc, left, bottom - 1, right, bottom, colour);
    Fill(dc, left, top, left + 1, bottom, colour);
    Fill(dc, right - 1, top, right, bottom, colour);
}

// A folder: its tab, its body, open (a lighter front) or closed.
void Folder(HDC dc, int x, COLORREF body, bool open)
{
    Fill(dc, x + 1, 3, x + 7, 5, body);
    Fill(dc, x + 1, 5, x + 15, 14, body);
    Frame(dc, x + 1, 5, x + 15, 14, RGB(120, 90, 20));
    if (open)
        Fill(dc, x + 3, 8, x + 15, 14, RGB(255, 236, 160));
}

// A sheet with lines of text and a coloured corner mark.
void Sheet(HDC dc, int x, COLORREF mark)
{
    Fill(dc, x + 3, 1, x + 13, 15, RGB(255, 255, 255));
    Frame(dc, x + 3, 1, x + 13, 15, RGB(64, 64, 64));
    for (int y = 4; y < 13; y += 3)
        Fill(dc, x + 5, y, x + 11, y + 1, RGB(96, 96, 160));
    Fill(dc, x + 9, 10, x + 13, 15, mark);
}

void DrawImage(HDC dc, int index)
{
    const int x = index * 16;
    switch (index) {
    case kImageExtraRoot:
        Folder(dc, x, RGB(120, 180, 230), false);
        break;
    case kImageFormula: {
        Sheet(dc, x, RGB(200, 40, 40));
        break;
    }
    case kImageKindRoot:
        Folder(dc, x, RGB(236, 196, 72), false);
        break;
    case kImageGroup:
        Folder(dc, x, RGB(236, 196, 72), true);
        break;
    default: {
        // The other images: sheets and squares told apart by their colour.
        const COLORREF colour = RGB(40 + (index * 37) % 200, 60 + (index * 53) % 180, 80 + (index * 71) % 160);
        // Index 5 gives RGB(225, 145, 115) and, being odd, a sheet. Red never falls below 40 here
        // while the mask key's red is 0, so none of these colours equals the key.
        if (index % 2)
            Sheet(dc, x, colour);
        else {
            Fill(dc, x + 3, 3, x + 13, 13, colour);
            Frame(dc, x + 3, 3, x + 13, 13, RGB(48, 48, 48));
        }
        break;
    }
    }
}

} // namespace

bool MakeFormulaImages(CImageList& list)
{
    if (!list.Create(16, 16, ILC_COLOR24 | ILC_MASK, kImageCount, 4))
        return false;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, 16 * kImageCount, 16);
    HGDIOBJ old = SelectObject(dc, strip);
    Fill(dc, 0, 0, 16 * kImageCount, 16, kMaskKey);
    for (int i = 0; i < kImageCount; ++i)
        DrawImage(dc, i);
    // The strip has to leave the DC first, as ImageList_AddMasked can't work on a bitmap still
    // selected into one.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // The list works out the number of images from the strip's width, 896 / 16 = 56, and copies
    // the pixels, so the strip can be deleted afterwards.
    const bool added = ImageList_AddMasked(list.m_hImageList, strip, kMaskKey) >= 0;
    DeleteObject(strip);
    return added && list.GetImageCount() == kImageCount;
}

} // namespace formula
