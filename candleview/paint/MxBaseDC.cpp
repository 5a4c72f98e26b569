/*
 * Applies one print colour rule to a pass: the wrapper's colour setters and the brush helper test
 * the printing flag and colourPrint before calling GDI, so drawing code can pass its screen
 * colours unchanged. A null answer from a select helper means that the DC kept its object and
 * there is nothing to restore. The list box takes its row colours from ItemColour.
 */
#include "MxBaseDC.h"

#include <string>

#include "platform/winansi.h"
#include "platform/winctrl.h"

CMxBaseDC::CMxBaseDC(CDC* source)
{
    if (source) {
        m_hDC = source->m_hDC;
        m_hAttribDC = source->m_hAttribDC;
    }
}

CMxBaseDC::CMxBaseDC(HDC dc, bool printing) : m_printing(printing)
{
    m_hDC = dc;
    m_hAttribDC = dc;
}

CMxBaseDC::~CMxBaseDC()
{
    // Cleared before the base destructor runs, since CDC's own would delete a DC whose handle is
    // still set.
    if (!m_ownsHandles) {
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}

COLORREF CMxBaseDC::SetBkColor(COLORREF colour)
{
    if (m_printing && colourPrint == 0)
        colour = 0xFFFFFF;
    return ::SetBkColor(m_hDC, colour);
}

COLORREF CMxBaseDC::SetTextColor(COLORREF colour)
{
    if (m_printing && (colourPrint == 0 || colour == 0xFFFFFF))
        colour = 0;
    return ::SetTextColor(m_hDC, colour);
}

HGDIOBJ SelectPenPrint(CMxBaseDC* dc, HPEN pen)
{
    if (!dc || !pen)
        return nullptr;
    return ::SelectObject(dc->m_hDC, pen);
}

HGDIOBJ SelectBrushPrint(CMxBaseDC* dc, HBRUSH brush)
{
    if (!dc || !brush)
        return nullptr;
    if (dc->IsPrinting()) {
        LOGBRUSH info{};
        ::GetObject(brush, sizeof info, &info);
        if (dc->colourPrint == 0 || (info.lbStyle == BS_SOLID && (info.lbColor & 0xFFFFFF) == 0))
            return nullptr;
    }
    return ::SelectObject(dc->m_hDC, brush);
}

int DrawImageListItem(HIMAGELIST list, int index, CDC* dc, int x, int y)
{
    if (list && dc && dc->m_hDC)
        ImageList_Draw(list, index, dc->m_hDC, x, y, ILD_TRANSPARENT);
    return x + 16;
}

COLORREF CMxListBox::ItemColour(int item) const
{
    // Item 9 is taken first because 28 * 9 + 28 = 280 would wrap to 24. Item 3 gets green 112 and
    // blue 143 here, and green 84 with the fixed blue1 in the other mode.
    if (colourMode == 2) {
        if (item == 9)
            return RGB(red2, 255, 0);
        return RGB(red2, (28 * item + 28) & 0xFF, (227 - 28 * item) & 0xFF);
    }
    if (item == 9)
        return RGB(red1, 255, 0);
    return RGB(red1, (28 * item) & 0xFF, blue1);
}

void CMxListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || int(item->itemID) >= GetCount())
        return;
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    const COLORREF colour = ItemColour(int(item->itemID));
    // The frame takes the outer pixel and the rectangle shrinks by one, so the fill below leaves
    // it visible.
    if (item->itemState & ODS_SELECTED) {
        HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
        ::FrameRect(dc, &rect, black);
        ::InflateRect(&rect, -1, -1);
    }
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
    const COLORREF oldBk = ::SetBkColor(dc, colour);
    std::string text;
    GetText(int(item->itemID), text);
    ::DrawTextA(dc, text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER);
    ::SetBkColor(dc, oldBk);
}

void CMxListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (!item)
        return;
    std::string text;
    GetText(int(item->itemID), text);
    HDC dc = ::GetDC(GetSafeHwnd());
    RECT rect{0, 0, int(item->itemWidth), 0};
    item->itemHeight = UINT(::DrawTextA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK));
    ::ReleaseDC(GetSafeHwnd(), dc);
}

void CMxListBox::OnSelChange() { ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE); }
