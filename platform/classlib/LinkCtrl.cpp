/*
 * Draws a button as underlined link text over the parent's background and gives it a hand cursor.
 * The first click sets m_visited and invalidates the window, so that the next DrawItem picks the
 * visited colour.
 */
#include "platform/afxlinkctrl.h"

void CMFCLinkCtrl::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    RECT area = drawItem->rcItem;
    // The parent's background shows through: only the text is drawn.
    HFONT shown = HFONT(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    LOGFONT logFont{};
    if (!shown || !::GetObject(shown, sizeof logFont, &logFont))
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    logFont.lfUnderline = TRUE;
    HFONT underlined = ::CreateFontIndirect(&logFont);
    HGDIOBJ old = dc->SelectObject(underlined);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_visited ? m_visitedColour : m_linkColour);
    std::string text;
    GetWindowText(text);
    dc->DrawText(text, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (drawItem->itemState & ODS_FOCUS)
        dc->DrawFocusRect(&area);
    // The font leaves the DC before it is deleted, since GDI must not delete a selected object.
    dc->SelectObject(old);
    ::DeleteObject(underlined);
}

BOOL CMFCLinkCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_cursor != nullptr ? m_cursor : ::LoadCursor(nullptr, IDC_HAND));
    // TRUE stops further cursor handling, which would put the class cursor back.
    return TRUE;
}

BOOL CMFCLinkCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && !m_visited) {
        m_visited = true;
        Invalidate();
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}
