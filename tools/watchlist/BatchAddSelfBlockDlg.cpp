#include "BatchAddSelfBlockDlg.h"

#include "InputSelfBlockDlg.h"
#include "SundryServices.h"
#include "WatchListNotice.h"
#include "WatchListUi.h"
#include "WindowHost.h"
#include "datacenter/ISelfBlockManager.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_UnsubclassWindow(HWND window);
}

namespace tools {

namespace {

const platform::DialogTemplate& batchTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kBatchAddTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 195;
        d.cy = 201;
        d.caption = "加入到自选板块";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kBatchAddListId, WC_LISTVIEW, "", 7, 7, 117, 187,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, 0},
            {kBatchAddNewId, "Button", "新建板块", 137, 7, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kBatchAddDeleteId, "Button", "删除板块", 137, 27, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kBatchAddRenameId, "Button", "板块改名", 137, 47, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {IDOK, "Button", "确定", 137, 160, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 137, 180, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CBatchAddSelfBlockDlg::CBatchAddSelfBlockDlg(std::vector<common::CodeProperty> securities, CWnd* parent)
    : m_watchLists(ISelfBlockManager::instance()), m_askName(askGroupName),
      m_securities(std::move(securities))
{
    InitModalIndirect(batchTemplate(), parent);
}

BOOL CBatchAddSelfBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_groups.SubclassDlgItem(kBatchAddListId, this);
    if (Veneer_UnsubclassWindow != nullptr)
        if (CHeaderCtrl* header = m_groups.GetHeaderCtrl())
            Veneer_UnsubclassWindow(header->m_hWnd);
    m_groups.SetExtendedStyle(m_groups.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect client;
    m_groups.GetClientRect(&client);
    m_groups.InsertColumn(0, stringText(10127, "quote", "自选股").c_str(), LVCFMT_LEFT, client.Width() - 1);
    std::vector<std::string> names;
    if (m_watchLists && m_watchLists->getGroupList(names).success)
        for (const std::string& name : names)
            m_groups.InsertItem(m_groups.GetItemCount(), name.c_str());
    if (m_groups.GetItemCount() > 0) {
        m_groups.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_groups.SetFocus();
    }
    updateButtons();
    return FALSE;
}

int CBatchAddSelfBlockDlg::selectedRow() const
{
    return m_groups.GetNextItem(-1, LVNI_SELECTED);
}

void CBatchAddSelfBlockDlg::updateButtons()
{
    // The first group can be neither deleted nor renamed here.
    const bool later = selectedRow() > 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, kBatchAddDeleteId), later);
    ::EnableWindow(::GetDlgItem(m_hWnd, kBatchAddRenameId), later);
}

void CBatchAddSelfBlockDlg::newGroup()
{
    std::string name;
    if (!m_askName || !m_askName(this, "", name) || !m_watchLists)
        return;
    if (!m_watchLists->addGroup(name).success)
        return;
    m_groups.InsertItem(m_groups.GetItemCount(), name.c_str());
    notifyWatchListsChanged();
}

void CBatchAddSelfBlockDlg::deleteGroup()
{
    const int row = selectedRow();
    if (row < 0 || !m_watchLists)
        return;
    const std::string name = m_groups.GetItemText(row, 0);
    const std::string question =
        "\"" + name + "\" " + languageText(4411, "确认要删除?");
    if (::MessageBox(m_hWnd, question.c_str(), languageText(4410, "注意").c_str(), MB_OKCANCEL) != IDOK)
        return;
    if (!m_watchLists->delGroup(name).success)
        return;
    m_groups.DeleteItem(row);
    updateButtons();
    notifyWatchListsChanged();
}

void CBatchAddSelfBlockDlg::renameGroup()
{
    const int row = selectedRow();
    if (row < 0 || !m_watchLists)
        return;
    const std::string old = m_groups.GetItemText(row, 0);
    std::string name;
    if (!m_askName || !m_askName(this, old, name))
        return;
    if (!m_watchLists->renameGroup(old, name).success)
        return;
    m_groups.SetItemText(row, 0, name.c_str());
    notifyWatchListsChanged();
}

void CBatchAddSelfBlockDlg::OnOK()
{
    const int row = selectedRow();
    if (row >= 0 && !m_securities.empty() && m_watchLists) {
        std::vector<common::CodeID> codes;
        codes.reserve(m_securities.size());
        for (const common::CodeProperty& security : m_securities)
            codes.push_back(security.codeId);
        m_watchLists->addStockToGroup(m_groups.GetItemText(row, 0), codes);
        notifyWatchListsChanged();
    }
    CDialog::OnOK();
}

BOOL CBatchAddSelfBlockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kBatchAddNewId:
            newGroup();
            return TRUE;
        case kBatchAddDeleteId:
            deleteGroup();
            return TRUE;
        case kBatchAddRenameId:
            renameGroup();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CBatchAddSelfBlockDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kBatchAddListId) && header->code == LVN_ITEMCHANGED) {
        updateButtons();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

bool runBatchAddSelfBlock(const std::vector<common::CodeProperty*>& securities, CWnd* parent)
{
    if (!parent)
        if (HWND frame = windowHost().mainFrame())
            parent = CWnd::FromHandle(frame);
    std::vector<common::CodeProperty> copies;
    for (const common::CodeProperty* security : securities)
        if (security)
            copies.push_back(*security);
    CBatchAddSelfBlockDlg dialog(std::move(copies), parent);
    return dialog.DoModal() == IDOK;
}

} // namespace tools
