/*
 * Lets the user edit one multi-line text in a modal dialog. Run copies the caller's text into
 * m_text, OnInitDialog shows it, and OnOK reads it back before the dialog ends. The caller's
 * string changes only when the result is IDOK.
 */
#include "MarkContentDlg.h"

#include "platform/winctrl.h"

// The skin engine may be absent from the process: then the dialog keeps the platform's look.
extern "C" {
// A weak function that nothing defines has a null address, so each one must be tested before it is
// called.
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_EnableAero(HWND window, BOOL enable);
__attribute__((weak)) int Veneer_SetScrollBarSkin(HWND window, HBITMAP bitmap);
__attribute__((weak)) HBITMAP Veneer_UI_GetBitmapHandle(const char* name);
}

CMarkContentDlg::CMarkContentDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

const platform::DialogTemplate& CMarkContentDlg::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER | DS_MODALFRAME;
        d.caption = "输入标记文本内容";
        d.cx = 220;
        d.cy = 110;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        // Return starts a new line in the edit box instead of pressing the default button, because
        // of ES_WANTRETURN.
        d.items = {
            {kEditId, "Edit", "", 7, 7, 206, 72,
             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {IDOK, "Button", "确定", 108, 88, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 163, 88, 50, 14, WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

INT_PTR CMarkContentDlg::Run(std::string& text)
{
    m_text = text;
    // Without a template there is no dialog: -1 is returned and the text stays as it was.
    if (!InitModalIndirect(Template(), m_pParentWnd))
        return -1;
    const INT_PTR result = DoModal();
    if (result == IDOK)
        text = m_text;
    return result;
}

BOOL CMarkContentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kEditId, m_text.c_str());
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    if (Veneer_EnableAero != nullptr)
        Veneer_EnableAero(m_hWnd, TRUE);
    // The text's scroll bar from the skin's strip.
    if (Veneer_SetScrollBarSkin != nullptr && Veneer_UI_GetBitmapHandle != nullptr)
        if (HBITMAP strip = Veneer_UI_GetBitmapHandle("scrollbar"))
            Veneer_SetScrollBarSkin(GetDlgItem(kEditId)->GetSafeHwnd(), strip);
    return TRUE;
}

void CMarkContentDlg::OnOK()
{
    // Read while the edit control still exists; Run picks m_text up after DoModal returns.
    GetDlgItemText(kEditId, m_text);
    EndDialog(IDOK);
}
