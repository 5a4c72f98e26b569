/*
 * Shows a formula's parameters for adjustment in a dialog built from an in-memory template.
 * SetFormula has to come before Run or CreateModeless, because OnInitDialog hands the tip and list
 * to the parameter window just once. From then on changes come back as kParamValueChanged and go
 * out through the announce callback.
 */
#include "ParamModifyDlg.h"

#include "platform/dialogtemplate.h"

namespace formula {

namespace {

const platform::DialogTemplate& ParamModifyTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 137;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 281;
        d.cy = 167;
        d.caption = "指标参数调整";
        d.items = {
            {1037, "Edit", "", 7, 7, 267, 131, WS_BORDER, 0},
            {1, "Button", "恢复缺省", 160, 146, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {2, "Button", "关闭", 220, 146, 54, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CIndexParamModifyDlg::CIndexParamModifyDlg(CWnd* parent, Announce announce)
    : m_parent(parent), m_announce(std::move(announce))
{
}

void CIndexParamModifyDlg::SetFormula(CIndexFormula* formula)
{
    // The tip is copied, but the list pointer leads into the formula itself, so the formula must
    // outlive the dialog's use of it. Null clears all three.
    m_formula = formula;
    m_tip = formula ? formula->m_paramTip : std::string();
    m_list = formula ? &formula->m_params : nullptr;
}

INT_PTR CIndexParamModifyDlg::Run()
{
    if (!InitModalIndirect(ParamModifyTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CIndexParamModifyDlg::CreateModeless()
{
    return CreateIndirect(ParamModifyTemplate(), m_parent);
}

BOOL CIndexParamModifyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Control 1037 only marks the place: its rectangle is taken over by the parameter window and
    // the control is hidden.
    CWnd* place = GetDlgItem(1037);
    CRect rect;
    if (place) {
        place->GetWindowRect(&rect);
        ScreenToClient(&rect);
        place->ShowWindow(SW_HIDE);
    }
    m_params.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, WS_EX_CLIENTEDGE, rect, this,
                    1038);
    m_params.CopyFont(GetFont());
    m_params.SetText(m_tip, m_list);
    return TRUE;
}

BOOL CIndexParamModifyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Id 1 is IDOK, so it is handled before the base class, whose default would close the dialog
    // instead of restoring the values.
    if (LOWORD(wParam) == 1 && HIWORD(wParam) == BN_CLICKED) {
        m_params.RestoreDefaults();
        return TRUE;
    }
    if (LOWORD(wParam) == 2 && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(2);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CIndexParamModifyDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kParamValueChanged) {
        // The callback may be empty and the formula null; the message counts as handled either
        // way.
        if (m_formula && m_announce)
            m_announce(m_formula);
        return 1;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

} // namespace formula
