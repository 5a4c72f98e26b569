#include "AboutDialog.h"

#include "HostServices.h"
#include "common/VersionDefine.h"
#include "platform/dialogtemplate.h"

namespace {

const platform::DialogTemplate& aboutTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 318;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 229;
        d.cy = 87;
        d.caption = "关于本系统";
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        d.items = {
            {IDCANCEL, "Button", "关闭", 176, 67, 43, 12, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {1014, "Static", "", 41, 14, 179, 9, SS_LEFT, 0},
            {1013, "Static", "", 41, 44, 178, 18, SS_LEFT, 0},
            {1015, "Static", "", 18, 69, 139, 8, SS_LEFT, 0},
            {1017, "Static", "", 11, 9, 18, 19, SS_LEFT, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CMxAboutDlg::CMxAboutDlg(CWnd* parent, HICON icon) : m_icon(icon) { m_pParentWnd = parent; }
CMxAboutDlg::~CMxAboutDlg() = default;

std::string CMxAboutDlg::TitleText()
{
    IVersionDefine* edition = IVersionDefine::instance();
    return edition ? edition->GetProductName() + "_V" + edition->GetVersion() : std::string();
}

INT_PTR CMxAboutDlg::DoModal()
{
    if (!InitModalIndirect(aboutTemplate(), m_pParentWnd))
        return -1;
    return CDialog::DoModal();
}

BOOL CMxAboutDlg::CreateShown()
{
    if (!CreateIndirect(aboutTemplate(), m_pParentWnd))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CMxAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemText(m_hWnd, 1014, TitleText().c_str());
    // The configuration already turns the written "\r\n" pairs into line breaks.
    auto& services = host::hostServices();
    if (services.hasSystemSettings && services.hasSystemSettings() && services.quoteSourceDescription)
        ::SetDlgItemText(m_hWnd, 1013, services.quoteSourceDescription().c_str());
    HWND icon = ::GetDlgItem(m_hWnd, 1017);
    ::SetWindowLong(icon, GWL_STYLE, (::GetWindowLong(icon, GWL_STYLE) & ~SS_TYPEMASK) | SS_ICON);
    if (m_icon)
        ::SendMessage(icon, STM_SETICON, WPARAM(m_icon), 0);
    return TRUE;
}

HBRUSH CMxAboutDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
    if (control && ::GetDlgCtrlID(control->m_hWnd) == 1015) {
        dc->SetTextColor(RGB(0, 0, 255));
        dc->SetBkMode(TRANSPARENT);
        return HBRUSH(::GetStockObject(NULL_BRUSH));
    }
    return brush;
}
