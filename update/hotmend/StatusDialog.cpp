#include "StatusDialog.h"

#include "platform/dialogtemplate.h"

namespace {

constexpr COLORREF kGround = RGB(0x12, 0x12, 0x12);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBar = RGB(0x2B, 0x87, 0xE8);
constexpr COLORREF kBarGround = RGB(0x33, 0x33, 0x33);
constexpr int kWidth = 536, kHeight = 309;

platform::DialogTemplate statusTemplate(bool withCancel)
{
    platform::DialogTemplate d;
    d.id = 102;
    d.style = WS_POPUP | WS_SYSMENU | DS_CENTER;
    d.cx = 319;
    d.cy = 187;
    d.caption = "自动升级";
    d.pointSize = 9;
    d.faceName = "微软雅黑";
    if (withCancel)
        d.items.push_back({1001, "Button", "取消", 250, 160, 56, 16, BS_PUSHBUTTON | WS_TABSTOP, 0});
    return d;
}

const platform::DialogTemplate& templateFor(bool withCancel)
{
    static const platform::DialogTemplate with = statusTemplate(true), without = statusTemplate(false);
    return withCancel ? with : without;
}

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

CUpdateStatusDlg::CUpdateStatusDlg(int statusY, bool withCancel) : m_template(templateFor(withCancel)), m_statusY(statusY)
{
}

INT_PTR CUpdateStatusDlg::DoModal()
{
    if (!InitModalIndirect(m_template, nullptr))
        return -1;
    return CDialog::DoModal();
}

BOOL CUpdateStatusDlg::CreateShown()
{
    if (!CreateIndirect(m_template, nullptr))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CUpdateStatusDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (HWND cancel = ::GetDlgItem(m_hWnd, 1001))
        ::SetWindowPos(cancel, nullptr, 415, 250, 104, 36, SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CUpdateStatusDlg::SetStatus(const std::string& text)
{
    m_status = text;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CUpdateStatusDlg::ApplyProgress(int percent)
{
    const int key = percent / 10;
    if (key < 0 || key > 9)
        return;
    m_step = key;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CUpdateStatusDlg::OnEraseBkgnd(CDC* dc)
{
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    fill(dc->GetSafeHdc(), r, kGround);
    return TRUE;
}

void CUpdateStatusDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    HDC hdc = dc.GetSafeHdc();
    fill(hdc, r, kGround);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kWhite);
    dc.TextOut(10, 10, "自动升级程序");
    dc.TextOut(160, m_statusY, m_status);
    // The ten steps of the progress reports.
    RECT bar{40, m_statusY + 50, kWidth - 40, m_statusY + 62};
    fill(hdc, bar, kBarGround);
    RECT done = bar;
    done.right = bar.left + (bar.right - bar.left) * m_step / 10;
    if (done.right > done.left)
        fill(hdc, done, kBar);
}

HBRUSH CUpdateStatusDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    // Texts are white on the dark ground; the cancel button keeps its own look.
    if (control && !m_template.items.empty() && ::GetDlgCtrlID(control->m_hWnd) == m_template.items[0].id)
        return CDialog::OnCtlColor(dc, control, kind);
    if (!m_ground)
        m_ground = CreateSolidBrush(kGround);
    dc->SetTextColor(kWhite);
    dc->SetBkColor(kGround);
    return m_ground;
}

BOOL CUpdateStatusDlg::PreTranslateMessage(MSG* message)
{
    // Enter and Escape neither confirm nor cancel.
    if ((message->message == WM_KEYDOWN || message->message == WM_CHAR) &&
        (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE || message->wParam == VK_CANCEL))
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}
