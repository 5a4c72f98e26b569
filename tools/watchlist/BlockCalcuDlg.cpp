#include "BlockCalcuDlg.h"

#include <cstdio>

#include "SelBlockDlg.h"
#include "SelfBlockMngDlg.h"
#include "WatchListUi.h"
#include "WindowHost.h"
#include "common/LinkageParam.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_UnsubclassWindow(HWND window);
}

namespace tools {

namespace {

const platform::DialogTemplate& calcTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kBlockCalcTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 330;
        d.cy = 214;
        d.caption = "板块组合计算";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {-1, "Static", "计算结果：", 7, 7, 100, 10, SS_LEFT, 0},
            {kCalcResultId, WC_LISTVIEW, "", 7, 19, 130, 168,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, 0},
            {kCalcCountId, "Static", "", 7, 194, 130, 10, SS_LEFT, 0},
            {kCalcFirstId, "Button", "选择板块&1", 147, 19, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kCalcFirstNameId, "Static", "", 213, 22, 110, 10, SS_LEFT, 0},
            {kCalcSecondId, "Button", "选择板块&2", 147, 39, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kCalcSecondNameId, "Static", "", 213, 42, 110, 10, SS_LEFT, 0},
            {-1, "Button", "运算类型", 147, 62, 176, 36, BS_GROUPBOX, 0},
            {kCalcUnionId, "Button", "并集(+)", 155, 76, 50, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {kCalcIntersectionId, "Button", "交集(*)", 210, 76, 50, 12, BS_AUTORADIOBUTTON, 0},
            {kCalcDifferenceId, "Button", "差集(-)", 265, 76, 50, 12, BS_AUTORADIOBUTTON, 0},
            {kCalcComputeId, "Button", "开始计算(&C)", 147, 108, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kCalcRemoveId, "Button", "删除股票", 147, 128, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kCalcAddId, "Button", "加入自选股(&A)", 147, 148, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "关闭", 273, 193, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CBlockCalcuDlg::CBlockCalcuDlg(CWnd* parent)
{
    InitModalIndirect(calcTemplate(), parent);
    m_selectBlock = runSelBlockDialog;
    m_addToGroup = [](const std::vector<common::CodeProperty*>& codes) { runAddToSelfBlock(codes, 0, 1); };
    m_box = [](HWND owner, const std::string& text, const std::string& caption, UINT type) {
        return ::MessageBox(owner, text.c_str(), caption.c_str(), type);
    };
}

CBlockCalcuDlg::~CBlockCalcuDlg() = default;

BOOL CBlockCalcuDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_list.SubclassDlgItem(kCalcResultId, this);
    if (Veneer_UnsubclassWindow != nullptr) {
        if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
            Veneer_UnsubclassWindow(header->m_hWnd);
        Veneer_UnsubclassWindow(::GetDlgItem(m_hWnd, kCalcFirstNameId));
        Veneer_UnsubclassWindow(::GetDlgItem(m_hWnd, kCalcSecondNameId));
    }
    if (loadPickerImages(m_images))
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 170);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_noSector = languageText(4644, "请选择板块...");
    m_countFormat = languageText(4645, "共 %d 只代码");
    ::SetDlgItemText(m_hWnd, kCalcFirstNameId, m_noSector.c_str());
    ::SetDlgItemText(m_hWnd, kCalcSecondNameId, m_noSector.c_str());
    ::SetDlgItemText(m_hWnd, kCalcCountId, "");
    ::CheckRadioButton(m_hWnd, kCalcUnionId, kCalcDifferenceId, kCalcUnionId);
    ::EnableWindow(::GetDlgItem(m_hWnd, kCalcComputeId), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kCalcRemoveId), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kCalcAddId), FALSE);
    return TRUE;
}

LRESULT CBlockCalcuDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC) {
        const int id = ::GetDlgCtrlID(HWND(lParam));
        if (id == kCalcFirstNameId || id == kCalcSecondNameId) {
            LRESULT brush = CDialog::WindowProc(message, wParam, lParam);
            ::SetTextColor(HDC(wParam), RGB(0, 0, 255));
            return brush;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CBlockCalcuDlg::chooseSector(int which)
{
    std::string name;
    const bool chosen = m_selectBlock && m_selectBlock(this, name);
    m_chosen[which] = chosen;
    m_names[which] = chosen ? name : std::string();
    ::SetDlgItemText(m_hWnd, which == 0 ? kCalcFirstNameId : kCalcSecondNameId,
                     chosen ? name.c_str() : m_noSector.c_str());
    ::EnableWindow(::GetDlgItem(m_hWnd, kCalcComputeId), m_chosen[0] && m_chosen[1]);
}

std::vector<common::CodeID> CBlockCalcuDlg::membersOf(const std::string& name) const
{
    const std::vector<common::PtrCodeProperty> sectors =
        m_source.systemSectors ? m_source.systemSectors() : std::vector<common::PtrCodeProperty>();
    const common::PtrCodeProperty* match = nullptr;
    for (const common::PtrCodeProperty& sector : sectors)
        if (sector && sector->shortName == name)
            match = &sector; // the last of the same name
    if (!match || !m_source.members)
        return {};
    return m_source.members((*match)->codeId);
}

void CBlockCalcuDlg::compute()
{
    SectorOperation operation = SectorOperation::Union;
    if (::IsDlgButtonChecked(m_hWnd, kCalcIntersectionId) == BST_CHECKED)
        operation = SectorOperation::Intersection;
    else if (::IsDlgButtonChecked(m_hWnd, kCalcDifferenceId) == BST_CHECKED)
        operation = SectorOperation::Difference;
    const std::vector<common::CodeID> codes = combineSectors(membersOf(m_names[0]), membersOf(m_names[1]), operation);
    m_result.clear();
    for (const common::CodeID& code : codes)
        if (common::PtrCodeProperty record = m_source.property ? m_source.property(code) : nullptr)
            m_result.push_back(*record);
    showResult();
    updateCount();
}

void CBlockCalcuDlg::showResult()
{
    m_list.DeleteAllItems();
    for (const common::CodeProperty& record : m_result) {
        const std::string text = record.shortName + "(" + record.codeId.code + ")";
        m_list.InsertItem(m_list.GetItemCount(), text.c_str(), 0);
    }
}

void CBlockCalcuDlg::updateCount()
{
    char text[64];
    std::snprintf(text, sizeof text, m_countFormat.c_str(), int(m_result.size()));
    ::SetDlgItemText(m_hWnd, kCalcCountId, text);
    ::EnableWindow(::GetDlgItem(m_hWnd, kCalcRemoveId), !m_result.empty());
    ::EnableWindow(::GetDlgItem(m_hWnd, kCalcAddId), !m_result.empty());
}

void CBlockCalcuDlg::removeRows()
{
    std::vector<int> selected;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        selected.push_back(row);
    if (!selected.empty()) {
        // From the last selected row upwards, so the others keep their places.
        for (auto at = selected.rbegin(); at != selected.rend(); ++at) {
            if (size_t(*at) < m_result.size())
                m_result.erase(m_result.begin() + *at);
            m_list.DeleteItem(*at);
        }
    } else if (m_box(m_hWnd, languageText(4647, "确认要删除全部的结果？"), languageText(4646, "提示"),
                     MB_YESNOCANCEL | MB_ICONINFORMATION) == IDYES) {
        m_result.clear();
        m_list.DeleteAllItems();
    }
    updateCount();
}

void CBlockCalcuDlg::addToWatchList()
{
    std::vector<common::CodeProperty*> codes;
    for (common::CodeProperty& record : m_result)
        codes.push_back(&record);
    if (m_addToGroup)
        m_addToGroup(codes);
    auto* refresh = new CLinkageParam(1004);
    refresh->AddParam("toolbar_id", "refresh");
    refresh->SetRelease(1);
    windowHost().sendLinkage(1004, refresh, 1);
}

BOOL CBlockCalcuDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kCalcFirstId:
            chooseSector(0);
            return TRUE;
        case kCalcSecondId:
            chooseSector(1);
            return TRUE;
        case kCalcComputeId:
            compute();
            return TRUE;
        case kCalcRemoveId:
            removeRows();
            return TRUE;
        case kCalcAddId:
            addToWatchList();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

} // namespace tools
