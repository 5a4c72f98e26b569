// The virtual grid's title tip: a borderless popup over a cell or header section whose text does
// not fit, showing the whole text until the mouse leaves the item.
#include "controls/vgrid/VirtualGrid.h"

#include "../WindowClasses.h"

namespace {

// Means "leave the device context's colour alone" in OnPaint. RGB() leaves the top byte zero, so
// no ordinary colour can be taken for it.
constexpr COLORREF kDefaultColour = 0xFF000000;

const char* TipClass()
{
    return widgetry::WindowClass("ZTitleTip", CS_SAVEBITS, HBRUSH(INT_PTR(COLOR_INFOBK + 1)));
}

} // namespace

CVGTitleTip::CVGTitleTip() : m_nDblClickTime(::GetDoubleClickTime())
{
    TipClass();
}

BOOL CVGTitleTip::Create(CWnd* owner)
{
    // A call while the window exists keeps the first owner. The owner is not made the parent, so
    // m_pOwner is the link through which messages and the font request go.
    if (m_bCreated)
        return TRUE;
    m_pOwner = owner;
    m_bCreated = CWnd::CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TipClass(), "",
                                WS_POPUP | WS_BORDER, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr);
    return m_bCreated;
}

CVGTitleTip::~CVGTitleTip()
{
    if (m_hShownFont)
        ::DeleteObject(m_hShownFont);
}

BOOL CVGTitleTip::DestroyWindow()
{
    m_bCreated = FALSE;
    return CWnd::DestroyWindow();
}

void CVGTitleTip::Show(RECT rect, LPCSTR text, int xOffset, const RECT* hover, const LOGFONT* font,
                       COLORREF textColor, COLORREF backColor)
{
    if (!m_hWnd && !Create(m_pOwner))
        return;
    // A visible tip is not replaced: until Hide has run, a further call does nothing.
    if (::IsRectEmpty(&rect) || IsWindowVisible() || !m_pOwner || !m_pOwner->m_hWnd)
        return;
    m_rcHover = hover ? *hover : rect;
    // PtInRect leaves out the right and bottom edges, so growing by one counts a point lying on
    // them as still inside.
    m_rcHover.right += 1;
    m_rcHover.bottom += 1;
    m_pOwner->ClientToScreen(&m_rcHover);
    ScreenToClient(&m_rcHover);
    if (!::GetFocus())
        return;

    const std::string shown = std::string(" ") + (text ? text : "") + " ";
    // used may be the owner's font and must not be deleted. made belongs to this call until it is
    // kept in m_hShownFont or deleted on the early return.
    HFONT made = font ? ::CreateFontIndirect(font) : nullptr;
    HFONT used = made ? made : HFONT(m_pOwner->SendMessage(WM_GETFONT));
    SIZE extent{};
    TEXTMETRIC metrics{};
    {
        CClientDC dc(this);
        HGDIOBJ old = used ? ::SelectObject(dc.GetSafeHdc(), used) : nullptr;
        ::GetTextExtentPoint32(dc.GetSafeHdc(), shown.c_str(), int(shown.size()), &extent);
        ::GetTextMetrics(dc.GetSafeHdc(), &metrics);
        if (old)
            ::SelectObject(dc.GetSafeHdc(), old);
    }

    CRect screen(rect);
    m_pOwner->ClientToScreen(&screen);
    const int overhang = metrics.tmOverhang;
    // The text is measured with its added spaces. With no offset or overhang, an item 100 wide
    // gets no tip for text of 100, but gets one for 101.
    if (screen.right - xOffset >= extent.cx + screen.left + 2 * xOffset + overhang) {
        if (made)
            ::DeleteObject(made);
        return; // the text fits: no tip
    }
    // What is shown is kept, so that the tip paints it again whenever it is exposed.
    if (m_hShownFont)
        ::DeleteObject(m_hShownFont);
    m_hShownFont = made;
    m_strShown = shown;
    m_clrText = textColor;
    m_clrBack = backColor;
    ::SetWindowPos(m_hWnd, HWND_TOP, screen.left + xOffset, screen.top,
                   xOffset + extent.cx + overhang, screen.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate(TRUE);
    UpdateWindow();
    // Capture brings in mouse moves from outside the popup, which OnMouseMove needs to notice that
    // the pointer has left the item.
    SetCapture();
}

void CVGTitleTip::OnPaint()
{
    CPaintDC dc(this);
    const HDC hdc = dc.GetSafeHdc();
    HFONT font = m_hShownFont;
    if (!font && m_pOwner && m_pOwner->m_hWnd)
        font = HFONT(m_pOwner->SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? ::SelectObject(hdc, font) : nullptr;
    // With the default marker, the tooltip colour of the class brush, already laid down by the
    // erase, stays.
    if (m_clrBack != kDefaultColour) {
        CRect clip;
        ::GetClipBox(hdc, &clip);
        HBRUSH brush = ::CreateSolidBrush(m_clrBack);
        ::FillRect(hdc, &clip, brush);
        ::DeleteObject(brush);
    }
    if (m_clrText != kDefaultColour)
        ::SetTextColor(hdc, m_clrText);
    ::SetBkMode(hdc, TRANSPARENT);
    ::TextOut(hdc, 0, 0, m_strShown.c_str(), int(m_strShown.size()));
    if (old)
        ::SelectObject(hdc, old);
}

void CVGTitleTip::Hide()
{
    if (!m_hWnd)
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ShowWindow(SW_HIDE);
}

// The window under a screen point, the owner when that is the tip itself.
void CVGTitleTip::PassOn(UINT message, UINT flags, CPoint screen)
{
    HWND target = ::WindowFromPoint(screen);
    if (!target || target == m_hWnd)
        target = m_pOwner ? m_pOwner->m_hWnd : nullptr;
    if (!target)
        return;
    // The target tells which of its parts is hit. Client messages carry client coordinates;
    // non-client ones carry screen coordinates and the hit code, so a press on a caption goes out
    // as WM_NCLBUTTONDOWN with HTCAPTION.
    const LRESULT hit = ::SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit == HTCLIENT) {
        CPoint client = screen;
        ::ScreenToClient(target, &client);
        ::PostMessage(target, message, flags, MAKELPARAM(client.x, client.y));
        return;
    }
    UINT nonClient = WM_NCMOUSEMOVE;
    switch (message) {
    case WM_LBUTTONDOWN:
        nonClient = WM_NCLBUTTONDOWN;
        break;
    case WM_RBUTTONDOWN:
        nonClient = WM_NCRBUTTONDOWN;
        break;
    case WM_MBUTTONDOWN:
        nonClient = WM_NCMBUTTONDOWN;
        break;
    case WM_LBUTTONDBLCLK:
        nonClient = WM_NCLBUTTONDBLCLK;
        break;
    default:
        break;
    }
    ::PostMessage(target, nonClient, WPARAM(hit), MAKELPARAM(screen.x, screen.y));
}

void CVGTitleTip::OnMouseMove(UINT flags, CPoint point)
{
    if (m_rcHover.PtInRect(point))
        return;
    // The tip must be hidden before PassOn, since WindowFromPoint passes over hidden windows and
    // so finds what was beneath.
    Hide();
    CPoint screen = point;
    ClientToScreen(&screen);
    PassOn(WM_MOUSEMOVE, flags, screen);
}

BOOL CVGTitleTip::PreTranslateMessage(MSG* message)
{
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Hide();
        if (m_pOwner && m_pOwner->m_hWnd)
            m_pOwner->PostMessage(message->message, message->wParam, message->lParam);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        Hide();
        // Under capture a click can lie left of or above the tip. The casts to short keep such
        // coordinates negative, where LOWORD alone would turn -5 into 65531.
        CPoint screen(short(LOWORD(message->lParam)), short(HIWORD(message->lParam)));
        ::ClientToScreen(message->hwnd, &screen);
        UINT kind = message->message;
        if (kind == WM_LBUTTONDOWN) {
            const DWORD now = ::GetTickCount();
            // The tip's class is registered without CS_DBLCLKS, so double clicks are worked out
            // here. With a limit of 500, presses at ticks 1000 and 1300 make one. The unsigned
            // subtraction stays right when the tick count wraps.
            if (m_dwLastLButtonDown != DWORD(-1) && now - m_dwLastLButtonDown <= m_nDblClickTime)
                kind = WM_LBUTTONDBLCLK;
            m_dwLastLButtonDown = now;
        }
        PassOn(kind, UINT(message->wParam), screen);
        return TRUE;
    }
    default:
        break;
    }
    if (!::GetFocus()) {
        Hide();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(message);
}

// The grid's offer: the header section under the point, else the cell under it.
void CVirtualGridCtrl::OfferTitleTip(CPoint point)
{
    std::string text;
    CRect rect;
    if (m_bShowHeader && GetHeaderRect().PtInRect(point)) {
        if (CVGridHeaderSection* section = GetSectionAt(point)) {
            text = section->GetCaption();
            rect = section->GetBoundsRect();
        }
    } else if (GetGridRect().PtInRect(point)) {
        const CVirtualGridCell cell = GetCellAt(point.x, point.y);
        if (!cell.IsEmpty()) {
            text = GetCellText(cell);
            rect = GetCellRect(cell);
        }
    }
    if (text.empty())
        return;
    // Taken before rect is narrowed, so the pointer may rest anywhere across the full item, plus
    // one pixel at either side.
    CRect hover = rect;
    hover.InflateRect(1, 0);
    // Show compares the text with the width it is given. Without the indent, a cell of 100 with an
    // indent of 4 offers 96.
    rect.right -= m_nTextLeftIndent;
    LOGFONT font{};
    ::GetObject(m_hFont, sizeof font, &font);
    m_titleTip.Show(rect, text.c_str(), 0, &hover, m_hFont ? &font : nullptr);
}
