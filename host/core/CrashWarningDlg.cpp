#include "CrashWarningDlg.h"

#include "platform/dialogtemplate.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"

namespace host {

namespace {

const platform::DialogTemplate& crashTemplate()
{
    static const platform::DialogTemplate made = [] {
        platform::DialogTemplate t;
        t.id = CCrashWarningDlg::kTemplate;
        t.caption = "崩溃提醒";
        t.cx = 259;
        t.cy = 104;
        t.pointSize = 8;
        t.faceName = "MS Shell Dlg";
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        t.items = {
            {IDOK, WC_BUTTON, "重启系统", 149, 83, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
            {IDCANCEL, WC_BUTTON, "退出", 202, 83, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
            {CCrashWarningDlg::kMessage, WC_STATIC, "", 7, 7, 245, 41, 0, 0},
            {CCrashWarningDlg::kSendLog, WC_BUTTON, "发送错误日志", 7, 55, 64, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX, 0},
        };
        platform::registerDialogTemplate(t);
        return t;
    }();
    return made;
}

} // namespace

INT_PTR CALLBACK CCrashWarningDlg::procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<CCrashWarningDlg*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!self)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, kMessage, self->m_message.c_str());
        CheckDlgButton(dialog, kSendLog, self->m_sendLog ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Read back however the dialog closes.
            self->m_sendLog = IsDlgButtonChecked(dialog, kSendLog) == BST_CHECKED ? 1 : 0;
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        self->m_sendLog = IsDlgButtonChecked(dialog, kSendLog) == BST_CHECKED ? 1 : 0;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CCrashWarningDlg::DoModal(HWND owner)
{
    const platform::DialogTemplate& t = crashTemplate();
    HWND disabled = platform::disableOwnerForModal(owner);
    HWND window = platform::createDialogFromTemplate(t, owner, &procedure, LPARAM(this));
    INT_PTR answer = IDCANCEL;
    if (window)
        answer = platform::runModalDialogLoop(window, owner, {});
    if (IsWindow(window))
        DestroyWindow(window);
    if (disabled)
        EnableWindow(disabled, TRUE);
    return answer == IDOK ? IDOK : IDCANCEL;
}

} // namespace host
