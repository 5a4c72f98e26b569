#include "CheckPasswordDlg.h"

#include "calc/WindowHelpers.h"
#include "platform/dialogtemplate.h"
#include "store/FormulaPassword.h"

namespace formula {

namespace {

const platform::DialogTemplate& PasswordTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 145;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 207;
        d.cy = 104;
        d.caption = "密码保护—请输入密码";
        d.items = {
            {1064, "Static", "请将密码重新输入一遍", 56, 21, 81, 8, 0, 0},
            {1012, "Edit", "", 39, 42, 128, 14, WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0},
            {1, "Button", "确定", 37, 83, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {2, "Button", "取消", 115, 83, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CCheckPasswordDlg::CCheckPasswordDlg(CIndexFormula* formula, CWnd* parent)
    : m_parent(parent), m_formula(formula)
{
    refused = [](HWND dialog) {
        MainWndMessageBox(dialog, "当前输入密码错误，请重新输入！", "错误", MB_OK | MB_ICONERROR);
    };
}

INT_PTR CCheckPasswordDlg::Run()
{
    if (!InitModalIndirect(PasswordTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CCheckPasswordDlg::CreateModeless() { return CreateIndirect(PasswordTemplate(), m_parent); }

BOOL CCheckPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(1012, EM_LIMITTEXT, 16, 0);
    if (m_formula)
        SetDlgItemText(1064, m_formula->m_name.c_str());
    return TRUE;
}

bool CCheckPasswordDlg::Accepts(const std::string& typed) const
{
    // Verify mode reads the formula's password when OK is pressed; it is stored as a salted
    // hash (an old plain one still compares byte for byte).
    if (m_formula)
        return FormulaPasswordMatches(m_formula->m_password, typed);
    return typed == m_password;
}

void CCheckPasswordDlg::OnOK()
{
    std::string typed;
    GetDlgItemText(1012, typed);
    if (Accepts(typed)) {
        EndDialog(IDOK);
        return;
    }
    if (refused)
        refused(m_hWnd);
    if (CWnd* edit = GetDlgItem(1012)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
}

} // namespace formula
