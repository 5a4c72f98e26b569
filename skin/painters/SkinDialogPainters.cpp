// The dialog painter (a frame without a system caption: client-area moves, an edge band that
// sizes, buttons painted into the client background) and the MDI-client painter.
#include "skin/SkinDialogPainters.h"

#include <algorithm>

#include "platform/winmonitor.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr int kSizingBand = 3;    // client pixels from each edge that size the dialog
constexpr int kCaptionDepth = 100; // client rows that move it
constexpr WPARAM kScSize = 0xF000, kScMinimize = 0xF020, kScClose = 0xF060;
constexpr UINT kFrameChanged = 0x37;

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT placed(int left, int top, CSkinDrawImage* image)
{
    if (!image)
        return RECT{left, top, left, top};
    return RECT{left, top, left + image->GetWidth(), top + image->GetHeight()};
}

POINT clientPoint(HWND window, LPARAM lParam)
{
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ScreenToClient(window, &p);
    return p;
}

} // namespace

// ---- dialog --------------------------------------------------------------------------------

void CSkinDialogEx::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    CSkinWndSB::ApplyColourAdjust(hue, saturation, brightness);
    // A dialog always shows its close button; it gains WS_SYSMENU on its first activation.
    CSkinResourceManager* store = GetSkinResourceManager();
    for (int state = 0; state < 4; ++state)
        if (!m_buttonImages[kRowClose][state] && !m_record.closeImages[state].empty())
            m_buttonImages[kRowClose][state] = store->GetImage(m_record.closeImages[state].c_str());
}

void CSkinDialogEx::LayoutButtons()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    CSkinDrawImage* close = m_buttonImages[kRowClose][0];
    const int right = outer.right - m_record.closeOffset[0];
    m_dialogClose = close ? RECT{right - close->GetWidth(), outer.top + m_record.closeOffset[1], right,
                                 outer.top + m_record.closeOffset[1] + close->GetHeight()}
                          : RECT{right, outer.top + m_record.closeOffset[1], right, outer.top + m_record.closeOffset[1]};
    m_dialogMax = m_dialogMin = RECT{};
    if ((m_frameKind == 1 || m_frameKind == 3) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
        CSkinDrawImage* max = m_buttonImages[m_maximised ? kRowRestore : kRowMax][0];
        if (!max)
            max = m_buttonImages[kRowMax][0];
        if (m_record.hideDisable && !(style & WS_MAXIMIZEBOX))
            m_dialogMax = RECT{m_dialogClose.left, m_dialogClose.top, m_dialogClose.left, m_dialogClose.top};
        else
            m_dialogMax = placed(m_dialogClose.left - m_record.maxOffset[0] - (max ? max->GetWidth() : 0),
                                 outer.top + m_record.maxOffset[1], max);
        CSkinDrawImage* min = m_buttonImages[kRowMin][0];
        m_dialogMin = placed(m_dialogMax.left - m_record.minOffset[0] - (min ? min->GetWidth() : 0),
                             outer.top + m_record.minOffset[1], min);
    }
    const bool withMin = !IsRectEmpty(&m_dialogMin) || !IsRectEmpty(&m_dialogMax);
    const int left = withMin ? m_dialogMin.left : m_dialogClose.left;
    int top = m_dialogClose.top, bottom = m_dialogClose.bottom;
    if (withMin) {
        top = std::min({top, int(m_dialogMin.top), int(m_dialogMax.top)});
        bottom = std::min({bottom, int(m_dialogMin.bottom), int(m_dialogMax.bottom)});
    }
    m_buttonArea = RECT{left, top, m_dialogClose.right, std::max(top, bottom)};
}

void CSkinDialogEx::DrawButtons(HDC dc)
{
    if (!::IsWindowVisible(m_window))
        return;
    auto draw = [&](const RECT& at, int row, int hover) {
        if (IsRectEmpty(&at))
            return;
        const int state = m_hotPart == hover ? 1 : m_hotPart == hover + 1 ? 2 : 0;
        CSkinDrawImage* image = m_buttonImages[row][state];
        if (!image)
            image = m_buttonImages[row][0];
        if (image)
            image->DrawTransparent(dc, at.left, at.top);
    };
    draw(m_dialogMin, kRowMin, kMinHover);
    draw(m_dialogMax, m_maximised ? kRowRestore : kRowMax, kMaxHover);
    draw(m_dialogClose, kRowClose, kCloseHover);
}

void CSkinDialogEx::PaintClientExtras(HDC dc)
{
    LayoutButtons();
    DrawButtons(dc);
}

void CSkinDialogEx::ToggleMaximised()
{
    if (!m_maximised) {
        m_maximised = 1;
        ::GetWindowRect(m_window, &m_restoreRect);
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        SetWindowPos(m_window, nullptr, work.left - 2, work.top - 2, work.right - work.left + 4,
                     work.bottom - work.top + 4, SWP_NOZORDER);
    } else {
        m_maximised = 0;
        const RECT r = m_restoreRect;
        SetWindowPos(m_window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
}

LRESULT CSkinDialogEx::DialogHitTest(POINT p)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    const int w = client.right, h = client.bottom;
    if (p.x <= kSizingBand)
        return p.y <= kSizingBand ? HTTOPLEFT : p.y >= h - kSizingBand ? HTBOTTOMLEFT : HTLEFT;
    if (p.x >= w - kSizingBand)
        return p.y <= kSizingBand ? HTTOPRIGHT : p.y >= h - kSizingBand ? HTBOTTOMRIGHT : HTRIGHT;
    if (p.y <= kSizingBand)
        return HTTOP;
    if (p.y >= h - kSizingBand)
        return HTBOTTOM;
    if (p.y <= kCaptionDepth && !inside(m_buttonArea, p))
        return HTCAPTION;
    return 0;
}

LRESULT CSkinDialogEx::DialogWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto invalidateButtons = [&] { InvalidateRect(m_window, &m_buttonArea, FALSE); };
    switch (message) {
    case WM_ACTIVATE: {
        const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
        if (!(style & WS_SYSMENU))
            Real_SetWindowLongA(m_window, GWL_STYLE, style | WS_SYSMENU);
        break;
    }
    case WM_MOUSEMOVE: {
        if (!m_leaveTracked) {
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m_window;
            track.dwHoverTime = 1;
            m_leaveTracked = TrackMouseEvent(&track) ? 1 : 0;
        }
        const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        const int before = m_hotPart;
        if (inside(m_dialogClose, p)) {
            if (m_hotPart != kCloseHover && m_hotPart != kCloseDown)
                m_hotPart = kCloseHover;
        } else if (inside(m_dialogMin, p)) {
            if (m_hotPart != kMinHover && m_hotPart != kMinDown)
                m_hotPart = kMinHover;
        } else if (inside(m_dialogMax, p)) {
            if (m_hotPart != kMaxHover && m_hotPart != kMaxDown)
                m_hotPart = kMaxHover;
        } else {
            m_hotPart = kHotNone;
        }
        if (m_hotPart != before)
            invalidateButtons();
        break;
    }
    case WM_MOUSELEAVE:
        m_leaveTracked = 0;
        if (m_hotPart != kHotNone) {
            m_hotPart = kHotNone;
            invalidateButtons();
        }
        break;
    case WM_LBUTTONDOWN:
        if (m_hotPart == kMinHover || m_hotPart == kMaxHover || m_hotPart == kCloseHover) {
            ++m_hotPart;
            invalidateButtons();
        } else if (!m_noDrag) {
            // The dialog is dragged by its client area: the window sees the press first, then
            // the move loop runs at once (a posted start would miss a drag already queued).
            POINT screen{short(LOWORD(lParam)), short(HIWORD(lParam))};
            ClientToScreen(m_window, &screen);
            HWND window = m_window;
            const LRESULT result = WindowProc(message, wParam, lParam);
            if (IsWindow(window) && CSkinBase::FromWindow(window) == this)
                SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
            return result;
        }
        break;
    case WM_LBUTTONUP:
        if (m_hotPart == kMinDown) {
            m_hotPart = kHotNone;
            SendMessageA(m_window, WM_SYSCOMMAND, kScMinimize, 0);
            invalidateButtons();
        } else if (m_hotPart == kMaxDown) {
            m_hotPart = kHotNone;
            ToggleMaximised();
            invalidateButtons();
        } else if (m_hotPart == kCloseDown) {
            invalidateButtons();
            // The painter may be gone once the dialog closed: nothing of it is used after.
            return SendMessageA(m_window, WM_SYSCOMMAND, kScClose, 0);
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (m_hotPart == kHotNone) {
            ToggleMaximised();
            invalidateButtons();
            return 1;
        }
        return CallOldProc(message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        // The edge band sizes every dialog, with or without WS_THICKFRAME.
        if (LRESULT(wParam) >= HTLEFT && LRESULT(wParam) <= HTBOTTOMRIGHT && !m_maximised) {
            SendMessageA(m_window, WM_SYSCOMMAND, kScSize + (wParam - HTLEFT + 1), lParam);
            return 0;
        }
        if (LRESULT(wParam) == HTCAPTION && m_maximised)
            return 0;
        break;
    case WM_NCHITTEST:
        if (LRESULT hit = DialogHitTest(clientPoint(m_window, lParam)))
            return hit;
        break;
    default:
        break;
    }
    return WindowProc(message, wParam, lParam);
}

LRESULT CALLBACK CSkinDialogEx::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = dynamic_cast<CSkinDialogEx*>(CSkinBase::FromWindow(window));
    return painter ? painter->DialogWindowProc(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// ---- MDI client ----------------------------------------------------------------------------

CSkinMDIClient::CSkinMDIClient(HWND window) : CSkinWndSB(window) {}

LRESULT CSkinMDIClient::OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam)
{
    LayoutBars();
    POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
        ClientToScreen(m_window, &point);
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const POINT inWindow{point.x - outer.left, point.y - outer.top};
    const bool thumb = HitTestPress(inWindow) == kThumb;
    const int which = m_activeBar;
    const int before = m_bars[which].position;
    HWND window = m_window;
    const LRESULT result = CSkinScroller::OnLButtonDown(message, wParam, lParam, 1);
    if (!thumb || !IsWindow(window) || CSkinBase::FromWindow(window) != this)
        return result;
    // The MDI area scrolls line by line to the line the thumb was released on.
    const int target = m_bars[which].trackPosition;
    // The drag moved only the bar's picture: the client answers thumb messages with nothing,
    // so its position is still the one before the press.
    m_bars[which].position = before;
    const UINT scroll = which == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    for (int guard = 0; guard < 100000; ++guard) {
        const int position = GetScrollPos(window, which);
        if (position == target)
            break;
        SendMessageA(window, scroll, position < target ? SB_LINEDOWN : SB_LINEUP, 0);
        if (!IsWindow(window) || GetScrollPos(window, which) == position)
            break;
    }
    return result;
}

LRESULT CSkinMDIClient::ClientWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case SkinRequestMessage:
        return OnInit(message, wParam, lParam);
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCCALCSIZE:
        return CSkinScroller::OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST:
        return CSkinScroller::OnNcHitTest(wParam, lParam);
    case WM_NCPAINT: {
        EnsureInitialised();
        if (::IsWindowVisible(m_window)) {
            HDC dc = Real_GetWindowDC(m_window);
            DrawBorder(dc, 0xFFFFFF, 0);
            DrawScrollBars(dc, 1);
            Real_ReleaseDC(m_window, dc);
            SendMessageA(m_window, SkinNonClientPaintedMessage, wParam, lParam);
        }
        return 0;
    }
    case WM_NCACTIVATE: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        RedrawNonClient(0, 0);
        return result;
    }
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
        return CSkinScroller::OnMouseMove(message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnButtonDown(message, wParam, lParam);
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        return CSkinScroller::OnLButtonUp(message, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
        return OnScroll(message, wParam, lParam);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return CSkinBase::OnCtlColor(message, HDC(wParam), HWND(lParam));
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

LRESULT CALLBACK CSkinMDIClient::ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = dynamic_cast<CSkinMDIClient*>(CSkinBase::FromWindow(window));
    return painter ? painter->ClientWindowProc(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// ---- registry rows -------------------------------------------------------------------------

namespace {

void applyRecord(CSkinBase* painter, SkinRecordHead* record, int automatic)
{
    auto* frame = static_cast<CSkinWndSB*>(painter);
    frame->SetSkinRecord(*static_cast<SkinFrameRecord*>(record), automatic);
    frame->BuildItems(record);
}

void afterDialogAttach(CSkinBase* painter)
{
    auto* dialog = static_cast<CSkinDialogEx*>(painter);
    dialog->RefreshStyles(0);
    // The new metrics at once (the size limits of the record included).
    SetWindowPos(dialog->m_window, nullptr, 0, 0, 0, 0, kFrameChanged);
    dialog->LayoutFrameParts();
    dialog->LayoutButtons();
    if (::IsWindowVisible(dialog->m_window)) {
        dialog->SetWindowRegion();
        RedrawWindow(dialog->m_window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void afterClientAttach(CSkinBase* painter)
{
    auto* client = static_cast<CSkinMDIClient*>(painter);
    client->OnInit(SkinRequestMessage, 0, 0);
}

} // namespace

void RegisterDialogPainters()
{
    SkinPainterKind dialog;
    dialog.kind = kSkinDialogFrame;
    dialog.recordKind = "window";
    dialog.create = [](HWND window) -> CSkinBase* { return new CSkinDialogEx(window); };
    dialog.applyRecord = applyRecord;
    dialog.procedure = CSkinDialogEx::DialogProc;
    dialog.afterAttach = afterDialogAttach;
    dialog.isFrame = true;
    RegisterSkinPainter(dialog);

    SkinPainterKind client;
    client.kind = kSkinMDIClient;
    client.recordKind = "window";
    client.create = [](HWND window) -> CSkinBase* { return new CSkinMDIClient(window); };
    client.applyRecord = applyRecord;
    client.procedure = CSkinMDIClient::ClientProc;
    client.afterAttach = afterClientAttach;
    client.isFrame = true;
    RegisterSkinPainter(client);
}
