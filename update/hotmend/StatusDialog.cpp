#include "StatusDialog.h"

#include "UpdateHelper.h"
#include "platform/dialogtemplate.h"
#include "skin/SkinFramePainters.h"

// The skin engine's calls, when the program carries the skin library.
extern "C" __attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* name);
extern "C" __attribute__((weak)) int Veneer_LoadSkinResourceFromFolder(const char* folder);
extern "C" __attribute__((weak)) int UnstallVeneer();

namespace {

constexpr UINT_PTR kAnimationTimer = 4;
// The programs' button of the skin (the login dialog's blue one) for the cancel button.
constexpr const char* kCancelSkin = "login.btn.login";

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

void CUpdateStatusDlg::LoadSkin()
{
    if (Veneer_LoadSkinResourceFromFolder != nullptr)
        Veneer_LoadSkinResourceFromFolder("skin/ZelSkins");
}

void CUpdateStatusDlg::UnloadSkin()
{
    if (UnstallVeneer != nullptr)
        UnstallVeneer();
}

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
    if (HWND cancel = ::GetDlgItem(m_hWnd, 1001)) {
        ::SetWindowPos(cancel, nullptr, 415, 250, 104, 36, SWP_NOZORDER | SWP_NOACTIVATE);
        // A button of the skin, not a plain grey one on the dark window.
        if (Veneer_SubclassWindow != nullptr)
            Veneer_SubclassWindow(cancel, kCancelSkin);
    }
    Skin("UpdateDlg");
    m_animation.LoadFile(CUpdateHelper::GetCurrentDir() + "/skin/ZelSkins/Login/updater/updater.gif");
    SetTimer(kAnimationTimer, 100);
    return TRUE;
}

void CUpdateStatusDlg::Skin(const std::string& name)
{
    m_skinName = name;
    if (Veneer_SubclassWindow != nullptr && m_hWnd)
        Veneer_SubclassWindow(m_hWnd, name.c_str());
}

void CUpdateStatusDlg::OnTimer(UINT_PTR id)
{
    if (id != kAnimationTimer)
        return CDialog::OnTimer(id);
    // A picture of one frame stays as it is; the band is drawn again either way.
    if (m_animation.FrameCount() > 0) {
        m_animationFrame = (m_animationFrame + 1) % m_animation.FrameCount();
        RECT band{0, 0, m_animation.Width(), m_animation.Height()};
        ::InvalidateRect(m_hWnd, &band, FALSE);
    }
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
    m_reported = true;
    Skin("updaterDlg" + std::to_string(key));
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
    // Without the skin: once a report came, the ten steps where the skin's records put them.
    if (m_reported) {
        RECT bar{40, 170, kWidth - 40, 182};
        fill(hdc, bar, kBarGround);
        RECT done = bar;
        done.right = bar.left + (bar.right - bar.left) * m_step / 10;
        if (done.right > done.left)
            fill(hdc, done, kBar);
    }
    DrawTexts(hdc);
}

void CUpdateStatusDlg::DrawTexts(HDC hdc)
{
    if (m_animation.FrameCount() > 0 && m_animation.SelectFrame(m_animationFrame))
        m_animation.Draw(hdc, 0, 0);
    CDC* dc = CDC::FromHandle(hdc);
    CFont* font = GetFont();
    CFont* previous = font ? dc->SelectObject(font) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kWhite);
    dc->TextOut(10, 10, "自动升级程序");
    dc->TextOut(160, m_statusY, m_status);
    if (previous)
        dc->SelectObject(previous);
}

LRESULT CUpdateStatusDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The skin's frame painter hands the window its composed client picture before it is
    // shown, so the texts go on top of the record's ground and bar.
    if (message == FrameClientPaintedMessage) {
        DrawTexts(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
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
