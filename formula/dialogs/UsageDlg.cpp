/*
 * Builds one dialog template in memory and opens it either modally through Run or modeless through
 * CreateModeless. Both routes end in OnInitDialog, which fills the read-only edit and the caption
 * from the formula.
 */
#include "UsageDlg.h"

#include "platform/dialogtemplate.h"

namespace formula {

namespace {

const platform::DialogTemplate& UsageTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 136;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 316;
        d.cy = 183;
        d.caption = "指标用法";
        d.items = {
            {1036, "Edit", "", 7, 7, 302, 148,
             WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0},
            {1, "Button", "确定", 0, 0, 0, 0, BS_DEFPUSHBUTTON, 0},
            {2, "Button", " 关闭", 255, 162, 54, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

INT_PTR CIndexUsageDlg::Run()
{
    // The -1 tells a dialog that could not be created from the result of one that ran.
    if (!InitModalIndirect(UsageTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CIndexUsageDlg::CreateModeless() { return CreateIndirect(UsageTemplate(), m_parent); }

BOOL CIndexUsageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* hidden = GetDlgItem(1))
        hidden->ShowWindow(SW_HIDE);
    // With no formula the dialog still opens, with the template's caption and an empty edit.
    if (!m_formula)
        return TRUE;
    SetDlgItemText(1036, m_formula->m_usage.c_str());
    const std::string caption = "[" + m_formula->m_name + "]指标用法";
    SetWindowText(caption.c_str());
    return TRUE;
}

} // namespace formula
