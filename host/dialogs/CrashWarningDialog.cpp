#include "CrashWarningDialog.h"

#include "platform/dialogtemplate.h"
#include "HostServices.h"

namespace {

const platform::DialogTemplate& crashTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 345;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 259;
        d.cy = 104;
        d.caption = "崩溃提醒";
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        d.items = {
            {IDOK, "Button", "重启系统", 149, 83, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "退出", 202, 83, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {1177, "Static", "", 7, 7, 245, 41, SS_LEFT, 0},
            {1178, "Button", "发送错误日志", 7, 55, 64, 10, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CCrashWarningDlg::CCrashWarningDlg(CWnd* parent, std::string message)
    : m_message(std::move(message))
{
    auto& services = host::hostServices();
    if (m_message.empty() && services.systemText)
        m_message = services.systemText(10103, "");
    m_pParentWnd = parent;
}

CCrashWarningDlg::~CCrashWarningDlg()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

INT_PTR CCrashWarningDlg::DoModal()
{
    if (!InitModalIndirect(crashTemplate(), m_pParentWnd))
        return -1;
    return CDialogEx::DoModal();
}

BOOL CCrashWarningDlg::CreateShown()
{
    if (!CreateIndirect(crashTemplate(), m_pParentWnd))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CCrashWarningDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    ::SetDlgItemText(m_hWnd, 1177, m_message.c_str());
    ::CheckDlgButton(m_hWnd, 1178, m_sendLog ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CCrashWarningDlg::ReadBack()
{
    m_sendLog = ::IsDlgButtonChecked(m_hWnd, 1178) == BST_CHECKED ? 1 : 0;
}

void CCrashWarningDlg::OnOK()
{
    ReadBack();
    CDialogEx::OnOK();
}

void CCrashWarningDlg::OnCancel()
{
    // The box is read back however the dialog closes.
    ReadBack();
    CDialogEx::OnCancel();
}
