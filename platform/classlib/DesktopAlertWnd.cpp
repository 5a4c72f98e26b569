#include "platform/afxdesktopalert.h"

#include <algorithm>

#include "platform/winmonitor.h"

namespace {

constexpr UINT_PTR kFadeTimer = 1;
constexpr UINT_PTR kCloseTimer = 2;
constexpr int kFadeSteps = 10;
constexpr int kFade = 3;

// The work area (the screen without the desktop's bars).
RECT workArea()
{
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

} // namespace

CMFCDesktopAlertWnd::CMFCDesktopAlertWnd() = default;

CMFCDesktopAlertWnd::~CMFCDesktopAlertWnd()
{
    delete m_dialog;
}

int CMFCDesktopAlertWnd::GetCaptionHeight()
{
    return m_smallCaption ? 8 : 22;
}

CSize CMFCDesktopAlertWnd::GetDialogSize()
{
    if (m_dialog && m_dialog->GetSafeHwnd()) {
        CRect r;
        m_dialog->GetWindowRect(&r);
        return CSize(r.Width(), r.Height());
    }
    return CSize(300, 90);
}

BOOL CMFCDesktopAlertWnd::OnClickLinkButton(UINT)
{
    return FALSE;
}

CRect CMFCDesktopAlertWnd::GetCaptionRect() const
{
    CRect client;
    GetClientRect(&client);
    client.bottom = client.top + const_cast<CMFCDesktopAlertWnd*>(this)->GetCaptionHeight();
    return client;
}

CRect CMFCDesktopAlertWnd::GetCloseButtonRect() const
{
    const CRect caption = GetCaptionRect();
    const int size = std::max(6, std::min(16, static_cast<int>(caption.Height()) - 6));
    const int top = caption.top + (caption.Height() - size) / 2;
    return CRect(caption.right - size - 6, top, caption.right - 6, top + size);
}

BOOL CMFCDesktopAlertWnd::CreateFrame(CWnd* owner, CPoint position, CSize content)
{
    const int width = content.cx;
    const int height = content.cy + GetCaptionHeight();
    if (position.x == -1 && position.y == -1) {
        const RECT work = workArea();
        position = CPoint(work.right - width, work.bottom - height);
    }
    DWORD exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    const bool layered = m_animationType == kFade || m_transparency < 255;
    if (layered)
        exStyle |= WS_EX_LAYERED;
    if (!CreateEx(exStyle, nullptr, "", WS_POPUP | WS_BORDER, position.x, position.y, width + 2,
                  height + 2, owner ? owner->GetSafeHwnd() : nullptr, nullptr, nullptr))
        return FALSE;
    m_alpha = m_transparency;
    if (layered)
        SetAlpha(m_animationType == kFade ? 0 : m_transparency);
    return TRUE;
}

BOOL CMFCDesktopAlertWnd::Create(CWnd* owner, UINT dialogTemplateId, HMENU menu, CPoint position,
                                 CRuntimeClass* dialogClass)
{
    m_menu = menu;
    CObject* made = dialogClass ? dialogClass->CreateObject() : nullptr;
    m_dialog = dynamic_cast<CDialog*>(made);
    if (!m_dialog) {
        delete made;
        m_dialog = new CDialog;
    }
    // The frame is made first with the framework's size; the dialog then decides the size.
    if (!CreateFrame(owner, position, CSize(300, 90)))
        return FALSE;
    if (!m_dialog->Create(dialogTemplateId, this)) {
        DestroyWindow();
        return FALSE;
    }
    const CSize content = GetDialogSize();
    const int captionHeight = GetCaptionHeight();
    m_dialog->SetWindowPos(nullptr, 0, captionHeight, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect frame;
    GetWindowRect(&frame);
    CRect client;
    GetClientRect(&client);
    const int borderX = frame.Width() - client.Width();
    const int borderY = frame.Height() - client.Height();
    int left = frame.left;
    int top = frame.top;
    if (position.x == -1 && position.y == -1) {
        const RECT work = workArea();
        left = work.right - content.cx - borderX;
        top = work.bottom - content.cy - captionHeight - borderY;
    }
    SetWindowPos(nullptr, left, top, content.cx + borderX, content.cy + captionHeight + borderY,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_dialog->ShowWindow(SW_SHOW);
    Start();
    return TRUE;
}

void CMFCDesktopAlertWnd::Start()
{
    m_freeWhenDestroyed = true;
    ShowWindow(SW_SHOWNOACTIVATE);
    if (m_animationType == kFade)
        SetTimer(kFadeTimer, std::max(1u, m_animationSpeed), nullptr);
    if (m_autoCloseTime > 0)
        SetTimer(kCloseTimer, static_cast<UINT>(m_autoCloseTime), nullptr);
}

BOOL CMFCDesktopAlertWnd::Create(CWnd* owner, CMFCDesktopAlertWndInfo& info, HMENU menu,
                                 CPoint position)
{
    m_menu = menu;
    m_info = info;
    m_hasInfo = true;
    if (!CreateFrame(owner, position, CSize(300, 90)))
        return FALSE;
    Start();
    return TRUE;
}

void CMFCDesktopAlertWnd::SetAlpha(BYTE alpha)
{
    m_alpha = alpha;
    ::SetLayeredWindowAttributes(m_hWnd, 0, alpha, LWA_ALPHA);
}

void CMFCDesktopAlertWnd::CloseAlert()
{
    if (m_closing)
        return;
    m_closing = true;
    KillTimer(kCloseTimer);
    if (m_animationType == kFade && (GetExStyle() & WS_EX_LAYERED)) {
        SetTimer(kFadeTimer, std::max(1u, m_animationSpeed), nullptr);
        return;
    }
    DestroyWindow();
}

void CMFCDesktopAlertWnd::OnTimer(UINT_PTR id)
{
    if (id == kCloseTimer) {
        CloseAlert();
        return;
    }
    if (id != kFadeTimer) {
        CWnd::OnTimer(id);
        return;
    }
    const int step = std::max(1, m_transparency / kFadeSteps);
    if (m_closing) {
        const int next = static_cast<int>(m_alpha) - step;
        if (next <= 0) {
            KillTimer(kFadeTimer);
            DestroyWindow();
            return;
        }
        SetAlpha(static_cast<BYTE>(next));
        return;
    }
    const int next = std::min(static_cast<int>(m_transparency), static_cast<int>(m_alpha) + step);
    SetAlpha(static_cast<BYTE>(next));
    if (next >= m_transparency)
        KillTimer(kFadeTimer);
}

void CMFCDesktopAlertWnd::DrawCloseButton(CDC* dc, COLORREF colour)
{
    const CRect r = GetCloseButtonRect();
    CPen pen(PS_SOLID, 2, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(r.left + 2, r.top + 2);
    dc->LineTo(r.right - 2, r.bottom - 2);
    dc->MoveTo(r.right - 2, r.top + 2);
    dc->LineTo(r.left + 2, r.bottom - 2);
    dc->SelectObject(old);
}

void CMFCDesktopAlertWnd::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_backgroundColour);
    CRect caption = GetCaptionRect();
    dc->FillSolidRect(&caption, m_captionColour);
    dc->SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = dc->SelectStockObject(DEFAULT_GUI_FONT);
    if (!m_smallCaption) {
        CRect text = caption;
        text.left += 6;
        text.right = GetCloseButtonRect().left - 4;
        dc->SetTextColor(m_captionTextColour);
        dc->DrawText(GetWindowText(), &text,
                     DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    DrawCloseButton(dc, m_captionTextColour);
    if (m_hasInfo) {
        int x = 10;
        if (m_info.m_hIcon) {
            ::DrawIconEx(*dc, 10, caption.bottom + 10, m_info.m_hIcon, 32, 32, 0, nullptr,
                         3 /* DI_NORMAL */);
            x = 52;
        }
        dc->SetTextColor(RGB(0, 0, 0));
        CRect text(x, caption.bottom + 10, client.right - 10, client.bottom - 24);
        dc->DrawText(m_info.m_strText, &text, DT_WORDBREAK | DT_NOPREFIX);
        if (!m_info.m_strURL.empty()) {
            dc->SetTextColor(RGB(0, 102, 204));
            CRect link(x, client.bottom - 22, client.right - 10, client.bottom - 4);
            dc->DrawText(m_info.m_strURL, &link, DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    dc->SelectObject(oldFont);
}

BOOL CMFCDesktopAlertWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMFCDesktopAlertWnd::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

LRESULT CMFCDesktopAlertWnd::OnNcHitTest(CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    if (GetCaptionRect().PtInRect(client) && !GetCloseButtonRect().PtInRect(client))
        return HTCAPTION; // the alert is dragged by its caption
    return CWnd::OnNcHitTest(point);
}

void CMFCDesktopAlertWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (GetCloseButtonRect().PtInRect(point)) {
        CloseAlert();
        return;
    }
    if (m_hasInfo && !m_info.m_strURL.empty()) {
        CRect client;
        GetClientRect(&client);
        if (point.y >= client.bottom - 22 && OnClickLinkButton(m_info.m_nURLCmdID) == FALSE &&
            GetOwner())
            GetOwner()->PostMessage(WM_COMMAND, m_info.m_nURLCmdID);
    }
    CWnd::OnLButtonDown(flags, point);
}

BOOL CMFCDesktopAlertWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Commands of the content go on to the owner, as the alert's own menu commands do.
    if (CWnd* owner = GetOwner())
        if (lParam == 0) {
            owner->PostMessage(WM_COMMAND, wParam, lParam);
            return TRUE;
        }
    return CWnd::OnCommand(wParam, lParam);
}

void CMFCDesktopAlertWnd::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    // A window whose Create failed is the caller's to delete.
    if (m_freeWhenDestroyed)
        delete this;
}
