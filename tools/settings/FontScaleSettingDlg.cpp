/*
 * Runs a modal dialog that picks one of three list font scales, and separately defines an edit
 * control that shows its text over a bitmap. The dialog holds the pick in m_level: OnInitDialog
 * reads it from the font section, OnCommand refreshes it on a radio click, and Confirm stores it,
 * saves, sends the notice and closes. In the edit, OnEraseBkgnd draws the picture and
 * OnChildNotify keeps the text background clear, so the effect needs both.
 */
#include "FontScaleSettingDlg.h"

#include "PropertyPageBase.h"
#include "SundryServices.h"
#include "WindowHost.h"
#include "common/LinkageParam.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "platform/dialogtemplate.h"

// Weak, so the program links without a definition; the address is then null and must be tested
// before the call.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

const platform::DialogTemplate& fontScaleTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kFontScaleTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 245;
        d.cy = 126;
        d.faceName = "宋体";
        d.pointSize = 9;
        // WS_GROUP on the first radio button opens the group and WS_GROUP on the cancel button
        // ends it, so checking one of the three clears the other two.
        d.items = {
            {kFontScaleLabelId, "Static", "请选择需要放大列表字体的大小?", 20, 16, 205, 14, SS_LEFT, 0},
            {kFontScaleNormalId, "Button", "默认", 30, 48, 50, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {kFontScaleMiddleId, "Button", "中等", 98, 48, 50, 12, BS_AUTORADIOBUTTON, 0},
            {kFontScaleLargestId, "Button", "最大", 166, 48, 50, 12, BS_AUTORADIOBUTTON, 0},
            {kFontScaleCancelId, "Button", "取消", 128, 98, 50, 16, WS_GROUP | WS_TABSTOP, 0},
            {kFontScaleOkId, "Button", "确定", 184, 98, 50, 16, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

// The index is the scale level, 0 to 2; OnInitDialog and OnCommand both rely on this order.
constexpr int kLevelButtons[] = {kFontScaleNormalId, kFontScaleMiddleId, kFontScaleLargestId};

} // namespace

CFontScaleSettingDlg::CFontScaleSettingDlg(CWnd* parent) { InitModalIndirect(fontScaleTemplate(), parent); }

CFontScaleSettingDlg::~CFontScaleSettingDlg()
{
    if (m_labelFont)
        ::DeleteObject(m_labelFont);
}

BOOL CFontScaleSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    ::SetWindowText(m_hWnd, "字体放大");
    if (!m_fonts)
        if (IMxInterfaceMng* config = configuration())
            m_fonts = config->GetFont();
    if (m_fonts)
        m_level = m_fonts->GetScaleLevel();
    if (m_level >= 0 && m_level <= 2) {
        HWND button = ::GetDlgItem(m_hWnd, kLevelButtons[m_level]);
        ::CheckDlgButton(m_hWnd, kLevelButtons[m_level], BST_CHECKED);
        ::SetFocus(button);
    }
    if (!m_labelFont) {
        HDC screen = ::GetDC(nullptr);
        // 8 points in pixels, rounded by adding half of 72; the minus asks CreateFont for
        // character height instead of cell height. At 96 dpi, (768 + 36) / 72 gives 11, so the
        // height is -11.
        const int height = -(8 * ::GetDeviceCaps(screen, LOGPIXELSY) + 36) / 72;
        ::ReleaseDC(nullptr, screen);
        m_labelFont = ::CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "黑体");
    }
    ::SendMessage(::GetDlgItem(m_hWnd, kFontScaleLabelId), WM_SETFONT, WPARAM(m_labelFont), TRUE);
    // The frame is added around the client area the template gives.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::AdjustWindowRectEx(&client, DWORD(::GetWindowLong(m_hWnd, GWL_STYLE)), FALSE,
                         DWORD(::GetWindowLong(m_hWnd, GWL_EXSTYLE)));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    // FALSE keeps the focus on the radio button chosen above; TRUE would let the dialog manager
    // put it on the first tab stop.
    return FALSE;
}

void CFontScaleSettingDlg::Confirm()
{
    if (m_fonts) {
        m_fonts->SetScaleLevel(m_level);
        // On disk when "确定" returns; a file that cannot be written keeps the dialog open.
        if (!saveSectionsOrTell(m_hWnd, {{m_fonts, "字体放大"}}))
            return;
    }
    // Comes after the save, so a failed save announces nothing. The notice is allocated only when
    // a handler is installed, since the receiver is the one that releases it.
    WindowHost& host = windowHost();
    if (host.sendLinkage) {
        // Posted: the receiver releases the copy.
        auto* notice = new CLinkageParam(0);
        notice->SetMsgType(10003);
        notice->m_release = 1;
        notice->AddParam("diagram_msg_id", "1029");
        host.sendLinkage(10003, notice, 1);
    }
    EndDialog(IDOK);
}

BOOL CFontScaleSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == kFontScaleNormalId || id == kFontScaleMiddleId || id == kFontScaleLargestId) {
            CDialog::OnCommand(wParam, lParam);
            for (int level = 0; level < 3; ++level)
                if (::IsDlgButtonChecked(m_hWnd, kLevelButtons[level]) == BST_CHECKED) {
                    m_level = level;
                    break;
                }
            return TRUE;
        }
        // Enter may arrive as IDOK instead of the button's own id; left to CDialog it would bypass
        // Confirm.
        if (id == kFontScaleOkId || id == IDOK) {
            Confirm();
            return TRUE;
        }
        if (id == kFontScaleCancelId) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

INT_PTR runFontScaleSetting()
{
    CFontScaleSettingDlg dialog(nullptr);
    return dialog.DoModal();
}

CTipEdit::~CTipEdit()
{
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
}

// Takes ownership: the caller must not delete the bitmap afterwards. The previous one is freed
// first, and null just detaches it.
void CTipEdit::AttachBitmap(HBITMAP bitmap)
{
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    m_bitmap = bitmap;
}

void CTipEdit::OnMouseMove(UINT flags, CPoint point)
{
    RECT area;
    ::GetWindowRect(m_hWnd, &area);
    // On a screen 1920 pixels wide the jumps alternate between x = 10 and x = 1740.
    const int x = m_left ? 10 : ::GetSystemMetrics(SM_CXSCREEN) - 180;
    m_left = m_left ? 0 : 1;
    ::SetWindowPos(m_hWnd, nullptr, x, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    (void)area;
    CEdit::OnMouseMove(flags, point);
}

// The edit control creates and shows its caret while handling the focus message, so hiding it must
// follow the base call.
void CTipEdit::OnSetFocus(CWnd* previous)
{
    CEdit::OnSetFocus(previous);
    ::HideCaret(m_hWnd);
}

BOOL CTipEdit::OnEraseBkgnd(CDC* dc)
{
    // No selection is shown over the picture. Setting one redraws the edit, so only a real
    // selection is taken away (an unconditional one would repaint the box without end).
    DWORD start = 0, end = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    if (start != 0 || end != 0)
        ::SendMessage(m_hWnd, EM_SETSEL, 0, 0);
    ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
    if (m_bitmap && dc) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        HDC memory = ::CreateCompatibleDC(dc->m_hDC);
        // The bitmap is copied unscaled from its top left corner, then selected out again, since a
        // bitmap still selected into a DC cannot be deleted.
        HGDIOBJ old = ::SelectObject(memory, m_bitmap);
        ::BitBlt(dc->m_hDC, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    return TRUE;
}

BOOL CTipEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A read-only or disabled edit sends WM_CTLCOLORSTATIC in place of WM_CTLCOLOREDIT.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        // Light text straight over the bitmap: the hollow brush keeps the edit from filling
        // its background over the picture that the erase drew.
        ::SetBkMode(HDC(wParam), TRANSPARENT);
        ::SetTextColor(HDC(wParam), RGB(255, 255, 255));
        if (result)
            *result = LRESULT(::GetStockObject(NULL_BRUSH));
        return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

} // namespace tools
