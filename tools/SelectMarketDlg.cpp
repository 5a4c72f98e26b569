#include "SelectMarketDlg.h"

#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

const platform::DialogTemplate& selectMarketTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kSelectMarketTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.cx = 180;
        d.cy = 200;
        d.caption = "市场类型选择";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kSelectMarketListId, WC_LISTVIEW, "", 7, 7, 166, 164,
             LVS_LIST | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0},
            {IDOK, "Button", "确定", 66, 178, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 123, 178, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CSelectMarketDlg::CSelectMarketDlg(CWnd* parent)
{
    InitModalIndirect(selectMarketTemplate(), parent);
}

CSelectMarketDlg::~CSelectMarketDlg() = default;

BOOL CSelectMarketDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_list.SubclassDlgItem(kSelectMarketListId, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    // Each selection record ticks at most one row: the first unticked row of its type code.
    std::vector<bool> used(m_selection.size(), false);
    for (size_t row = 0; row < m_offered.size(); ++row) {
        const int index = m_list.InsertItem(int(row), m_offered[row].name);
        for (size_t at = 0; at < m_selection.size(); ++at) {
            if (!used[at] && m_selection[at].typeCode == m_offered[row].typeCode) {
                used[at] = true;
                m_list.SetCheck(index, TRUE);
                break;
            }
        }
    }
    return TRUE;
}

void CSelectMarketDlg::OnOK()
{
    std::vector<StockType> chosen;
    for (int row = 0; row < m_list.GetItemCount() && size_t(row) < m_offered.size(); ++row)
        if (m_list.GetCheck(row) || (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            chosen.push_back(m_offered[size_t(row)]);
    m_selection = std::move(chosen);
    CDialog::OnOK();
}

int runSelectMarketDialog(CWnd* owner, std::vector<StockType>& types)
{
    CSelectMarketDlg dialog(owner);
    dialog.m_selection = types;
    if (dialog.DoModal() == IDOK)
        types = dialog.m_selection;
    return int(types.size());
}

} // namespace tools
