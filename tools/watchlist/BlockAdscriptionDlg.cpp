#include "BlockAdscriptionDlg.h"

#include <cstdio>

#include "SundryServices.h"
#include "WatchListUi.h"
#include "WindowHost.h"
#include "common/LinkageParam.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* style);
}

namespace tools {

namespace {

constexpr int kOpenPageMessage = 10003;
constexpr int kCodeColumnWidth = 90;

const platform::DialogTemplate& adscriptionTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kBlockAdscriptionTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.cx = 160;
        d.cy = 200;
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kAdscriptionListId, WC_LISTVIEW, "", 7, 7, 146, 166, WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
            {-1, "Static", "注：可双击查看板块行情", 7, 182, 90, 10, SS_LEFT, 0},
            {kAdscriptionRefreshId, "Button", "刷新", 103, 179, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

const platform::DialogTemplate& associatedTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kAssociatedSpeciesTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 200;
        d.cy = 190;
        d.caption = "关联品种";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kAssociatedListId, WC_LISTVIEW, "", 7, 7, 186, 140,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
            {10073, "Static", "提示:在个股画面,使用键盘精灵敲20可在关联品种间切换", 7, 150, 186, 18, SS_LEFT, 0},
            {IDOK, "Button", "查看", 86, 169, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "关闭", 143, 169, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CBlockAdscriptionDlg::CBlockAdscriptionDlg() = default;

bool CBlockAdscriptionDlg::CreateOver(CWnd* owner)
{
    return m_hWnd != nullptr || CreateIndirect(adscriptionTemplate(), owner);
}

BOOL CBlockAdscriptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_list.SubclassDlgItem(kAdscriptionListId, this);
    constexpr DWORD kUnderlineHot = 0x00000800; // hot-track underline
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | kUnderlineHot | LVS_EX_ONECLICKACTIVATE |
                            LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, stringText(10148, "quote", "所属板块").c_str(), LVCFMT_LEFT, client.Width() - 50);
    // The string table's system 10108 is another text; the column keeps its own.
    m_list.InsertColumn(1, "个数", LVCFMT_CENTER, 40);
    return TRUE;
}

void CBlockAdscriptionDlg::LoadSecurity(const common::CodeID& code)
{
    m_security = code.code.empty() || !m_source.property ? nullptr : m_source.property(code);
    std::string title;
    if (m_security)
        title = m_security->shortName + "(" + m_security->codeId.code + ")" +
                stringText(10148, "quote", "所属板块");
    ::SetWindowText(m_hWnd, title.c_str());
    Refresh();
}

void CBlockAdscriptionDlg::Refresh()
{
    m_list.DeleteAllItems();
    if (!m_security || !m_source.sectorsOf)
        return;
    for (const common::CodeID& sector : m_source.sectorsOf(m_security->codeId)) {
        common::PtrCodeProperty record = m_source.property ? m_source.property(sector) : nullptr;
        if (!record)
            continue;
        const size_t members = m_source.members ? m_source.members(sector).size() : 0;
        const int row = m_list.InsertItem(m_list.GetItemCount(), record->shortName.c_str());
        m_list.SetItemText(row, 1, std::to_string(members).c_str());
    }
}

void CBlockAdscriptionDlg::openSector()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const std::string name = m_list.GetItemText(row, 0);
    if (name.empty())
        return;
    CLinkageParam linkage(kOpenPageMessage);
    linkage.AddParam("diagram_layout_name", "Block");
    linkage.AddParam("diagram_msg_id", "1002");
    linkage.AddParam("block_name", name);
    windowHost().sendLinkage(kOpenPageMessage, &linkage, 0);
}

BOOL CBlockAdscriptionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kAdscriptionRefreshId && HIWORD(wParam) == BN_CLICKED) {
        Refresh();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CBlockAdscriptionDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kAdscriptionListId) && header->code == NM_DBLCLK) {
        const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (activate->iItem >= 0) // not on an empty area
            openSector();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CBlockAdscriptionDlg::OnCancel()
{
    ShowWindow(SW_HIDE); // kept: the next security reuses the window
}

// ---- associated instruments ----

CAssociatedSpeciesDlg::CAssociatedSpeciesDlg(CWnd* parent)
{
    InitModalIndirect(associatedTemplate(), parent);
}

std::string CAssociatedSpeciesDlg::KindText(int kind)
{
    static const char* const kinds[] = {"股票", "基金", "指数", "债券", "板块"};
    return kind >= 0 && kind < 5 ? kinds[kind] : "";
}

BOOL CAssociatedSpeciesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    if (Veneer_SubclassWindow != nullptr)
        Veneer_SubclassWindow(::GetDlgItem(m_hWnd, 10073), "redstatic");
    m_list.SubclassDlgItem(kAssociatedListId, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (loadPickerImages(m_images))
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    // Wide enough for the longest codes listed (eight characters, as an option's) beside the
    // row's picture and within the cell's margins; at 70 a seven-character code lost its end.
    m_list.InsertColumn(0, "证券代码", LVCFMT_LEFT, kCodeColumnWidth);
    m_list.InsertColumn(1, "证券名称", LVCFMT_LEFT, 100);
    m_list.InsertColumn(2, "类型", LVCFMT_LEFT, 60);
    for (size_t at = 0; at < m_records.size(); ++at) {
        const common::CodeProperty& record = m_records[at];
        if (record.codeId.code.empty())
            continue;
        const int row = m_list.InsertItem(m_list.GetItemCount(), record.codeId.code.c_str(), 0);
        m_list.SetItemText(row, 1, record.shortName.c_str());
        m_list.SetItemText(row, 2, KindText(record.codeId.kind).c_str());
        m_rowRecords.push_back(at);
    }
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
}

void CAssociatedSpeciesDlg::view(int row)
{
    if (row < 0 || size_t(row) >= m_rowRecords.size())
        return;
    const common::CodeProperty& record = m_records[m_rowRecords[size_t(row)]];
    CLinkageParam linkage(10003);
    linkage.AddParam("mark_type", std::to_string(record.codeId.market));
    linkage.AddParam("stock_code", record.codeId.code.substr(0, 6));
    windowHost().sendLinkage(10003, &linkage, 0);
}

void CAssociatedSpeciesDlg::OnOK()
{
    view(m_list.GetNextItem(-1, LVNI_SELECTED)); // the dialog stays open
}

BOOL CAssociatedSpeciesDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kAssociatedListId) && header->code == NM_DBLCLK) {
        view(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

} // namespace tools
