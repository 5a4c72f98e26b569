// The gradient button's painting and hover tracking.
#include "controls/MxButton.h"

#include "platform/winctrl.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

#include <algorithm>

namespace widgetry {

COLORREF GradientBrushColour(int index, bool hovered, bool emphasised)
{
    // The divisors of x (red and green) and y (blue) per state: the hovered face is lighter,
    // the emphasised one bluer.
    const int xDivisor = hovered ? 4 : 3;
    const int yDivisor = hovered ? (emphasised ? 3 : 5) : (emphasised ? 4 : 5);
    const int x = index / xDivisor;
    const int y = index / yDivisor;
    return RGB(255 - x, 255 - x, 255 - y);
}

int GradientRowBrush(int y, int height)
{
    if (height <= 0)
        return 63;
    return std::clamp(63 * y / height, 0, 63);
}

} // namespace widgetry

namespace {

HPEN framePen(int width, COLORREF colour)
{
    return ::CreatePen(PS_INSIDEFRAME, width, colour);
}

} // namespace

CMxButton::CMxButton()
    : m_outline(framePen(1, RGB(0, 0, 0))), m_hoverLeft(framePen(3, RGB(250, 196, 88))),
      m_hoverRight(framePen(3, RGB(251, 202, 106))), m_hoverTop(framePen(2, RGB(252, 210, 121))),
      m_hoverBottom(framePen(2, RGB(229, 151, 0))), m_focusLeft(framePen(3, RGB(153, 198, 252))),
      m_focusRight(framePen(3, RGB(162, 189, 252))), m_focusTop(framePen(2, RGB(162, 201, 255))),
      m_focusBottom(framePen(2, RGB(162, 201, 255)))
{
}

CMxButton::~CMxButton()
{
    for (HPEN pen : {m_outline, m_hoverLeft, m_hoverRight, m_hoverTop, m_hoverBottom, m_focusLeft,
                     m_focusRight, m_focusTop, m_focusBottom})
        ::DeleteObject(pen);
}

void CMxButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    ModifyStyle(0, BS_OWNERDRAW);
}

void CMxButton::DoGradientFill(CDC* dc, CRect* rect)
{
    HBRUSH brushes[64];
    for (int i = 0; i < 64; ++i)
        brushes[i] =
            ::CreateSolidBrush(widgetry::GradientBrushColour(i, m_hovered, m_emphasised));
    const int height = rect->Height();
    for (int y = rect->top; y <= rect->bottom; ++y) {
        RECT row{rect->left, y, rect->right, y + 1};
        ::FillRect(dc->m_hDC, &row, brushes[widgetry::GradientRowBrush(y, height)]);
    }
    for (HBRUSH brush : brushes)
        ::DeleteObject(brush);
}

void CMxButton::DrawInsideBorder(CDC* dc, CRect* rect)
{
    const bool focusLook = m_focused && !m_hovered;
    HDC hdc = dc->m_hDC;
    POINT previous{};
    ::MoveToEx(hdc, 0, 0, &previous);
    HGDIOBJ oldPen = ::SelectObject(hdc, focusLook ? m_focusLeft : m_hoverLeft);
    ::MoveToEx(hdc, rect->left, rect->bottom - 1, nullptr);
    ::LineTo(hdc, rect->left, rect->top + 1);
    ::SelectObject(hdc, focusLook ? m_focusRight : m_hoverRight);
    ::MoveToEx(hdc, rect->right - 1, rect->bottom - 1, nullptr);
    ::LineTo(hdc, rect->right - 1, rect->top);
    ::SelectObject(hdc, focusLook ? m_focusTop : m_hoverTop);
    ::MoveToEx(hdc, rect->left - 1, rect->top, nullptr);
    ::LineTo(hdc, rect->right - 1, rect->top);
    ::SelectObject(hdc, focusLook ? m_focusBottom : m_hoverBottom);
    ::MoveToEx(hdc, rect->left, rect->bottom, nullptr);
    ::LineTo(hdc, rect->right - 1, rect->bottom);
    ::SelectObject(hdc, oldPen);
    ::MoveToEx(hdc, previous.x, previous.y, nullptr);
    if (focusLook)
        ::DrawFocusRect(hdc, rect);
}

void CMxButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    HDC hdc = drawItem->hDC;
    CDC dc;
    dc.Attach(hdc);
    CRect rect(drawItem->rcItem);
    const int saved = ::SaveDC(hdc);
    std::string text = GetWindowText();
    if (text.size() > 260)
        text.resize(260);

    HGDIOBJ oldPen = ::SelectObject(hdc, m_outline);
    ::RoundRect(hdc, rect.left, rect.top, rect.right, rect.bottom, 5, 5);
    ::SelectObject(hdc, oldPen);

    const UINT state = drawItem->itemState;
    m_focused = (state & ODS_FOCUS) ? 1 : 0;
    m_emphasised = (m_focused || (state & (ODS_SELECTED | ODS_DEFAULT))) ? 1 : 0;
    rect.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    DoGradientFill(&dc, &rect);
    if (m_hovered || m_focused)
        DrawInsideBorder(&dc, &rect);

    HGDIOBJ oldFont = ::SelectObject(hdc, HFONT(SendMessage(WM_GETFONT)));
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    if (state & ODS_DISABLED) {
        // Grayed, embossed text: a highlight copy one pixel down and right under the shadow one.
        RECT box = rect;
        if (state & ODS_SELECTED)
            ::OffsetRect(&box, 1, 1);
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        const COLORREF oldColour = ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        RECT lower = box;
        ::OffsetRect(&lower, 1, 1);
        ::DrawText(hdc, text.c_str(), -1, &lower, format);
        ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNSHADOW));
        ::DrawText(hdc, text.c_str(), -1, &box, format);
        ::SetTextColor(hdc, oldColour);
    } else {
        const COLORREF oldColour = ::SetTextColor(hdc, m_textColour);
        ::DrawText(hdc, text.c_str(), -1, &rect,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        ::SetTextColor(hdc, oldColour);
    }
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
    ::RestoreDC(hdc, saved);
    dc.Detach();
}

void CMxButton::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_tracking) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        m_tracking = ::TrackMouseEvent(&track) ? 1 : 0;
    }
    CButton::OnMouseMove(flags, point);
}

void CMxButton::OnMouseHover(UINT, CPoint)
{
    m_hovered = 1;
    Invalidate(TRUE);
}

void CMxButton::OnMouseLeave()
{
    m_hovered = 0;
    m_tracking = 0;
    Invalidate(FALSE);
}
