/*
 * Shows the contact form and carries its four edit texts into m_contact. The modal and the
 * modeless way in create the window from the same in-memory template, and OnCommand finishes both.
 * The texts are read before EndDialog, while the controls still exist; afterwards the caller reads
 * the copy through contact().
 */
#include "UploadInfoDialog.h"

#include "platform/dialogtemplate.h"

namespace {

const platform::DialogTemplate& infoTemplate()
{
    // Built once on the first call and kept for the whole run, so the returned reference stays
    // valid.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 140;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 316;
        d.cy = 180;
        d.caption = "崩溃包信息";
        d.pointSize = 9;
        d.faceName = "微软雅黑";
        const DWORD line = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        d.items = {
            {-1, "Static", "用户名：", 10, 12, 40, 10, SS_LEFT, 0},
            {1008, "Edit", "", 55, 10, 250, 13, line, 0},
            {-1, "Static", "电话：", 10, 30, 40, 10, SS_LEFT, 0},
            {1009, "Edit", "", 55, 28, 250, 13, line, 0},
            {-1, "Static", "邮箱：", 10, 48, 40, 10, SS_LEFT, 0},
            {1010, "Edit", "", 55, 46, 250, 13, line, 0},
            {-1, "Static", "描述:", 10, 66, 40, 10, SS_LEFT, 0},
            {1011, "Edit", "", 55, 64, 250, 86,
             ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 0},
            {1000, "Button", "提交", 190, 158, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {2, "Button", "取消", 251, 158, 54, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

std::string itemText(HWND dialog, int id)
{
    // Room for 4095 bytes and the terminator; the zero fill leaves an empty string when nothing is
    // written.
    char buffer[4096] = {};
    ::GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

} // namespace

INT_PTR CUploadInfoDlg::DoModal()
{
    // A failed setup returns -1, which differs from both IDOK and IDCANCEL.
    if (!InitModalIndirect(infoTemplate(), nullptr))
        return -1;
    return CDialog::DoModal();
}

BOOL CUploadInfoDlg::CreateShown()
{
    if (!CreateIndirect(infoTemplate(), nullptr))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CUploadInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The high word is the notification and the low word the control id; messages of the edit
    // fields fall through to the base class.
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kSubmitId) {
        m_contact = {itemText(m_hWnd, 1008), itemText(m_hWnd, 1009), itemText(m_hWnd, 1010), itemText(m_hWnd, 1011)};
        EndDialog(IDOK);
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDCANCEL) {
        m_contact = {};
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
