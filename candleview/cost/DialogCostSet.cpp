/*
 * Edits the cost distribution's settings in a modal dialog whose template is built in code. The
 * dialog works on its own copy of the settings: the function installed at the end hands the
 * caller's settings in and writes the copy back only when the run ends with IDOK. The edits and
 * radios reach that copy through ReadControls, while adding or deleting a day changes the day list
 * of the tab in front directly. The list box shows that day list row for row, so the two have to
 * change together.
 */
#include "DialogCostSet.h"

#include <cstdio>
#include <cstdlib>

#include "ChartColors.h"
#include "DiagramCostDistribution.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winctrl.h"

extern "C" {
// A weak reference is null at run time when nothing linked in defines the function, hence the test
// before the call in OnInitDialog.
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
}

namespace candleview::cost {

namespace {
// The edits' texts as numbers; an edit that holds no number reads as 0.
double EditNumber(CWnd* dialog, int id)
{
    std::string text;
    dialog->GetDlgItemText(id, text);
    return std::atof(text.c_str());
}
} // namespace

CDialogCostSet::CDialogCostSet(const CostSettings& settings, CWnd* parent, ILexipack* language)
    : CDialog(kTemplateId, parent), m_settings(settings), m_language(language)
{
    warn = [](HWND owner, const std::string& text, const std::string& caption) {
        ::MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    };
}

const platform::DialogTemplate& CDialogCostSet::Template()
{
    // Built on the first call and shared by every later one. Positions and sizes are dialog units,
    // which scale with the font named here.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER | DS_MODALFRAME;
        d.caption = "成本分布设置";
        d.cx = 250;
        d.cy = 222;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        d.items = {
            {-1, "Button", "当日成本算法", 7, 7, 236, 30, BS_GROUPBOX, 0},
            {kEvenId, "Button", "平均分布", 17, 19, 80, 12,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {kTriangleId, "Button", "三角形分布", 120, 19, 90, 12, BS_AUTORADIOBUTTON, 0},
            {kListId, "ListBox", "", 13, 60, 150, 82,
             LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
             0},
            {kDayId, "Edit", "", 170, 62, 66, 13,
             ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {kAddId, "Button", "加入", 170, 82, 66, 14, WS_TABSTOP, 0},
            {kDeleteId, "Button", "删除", 170, 100, 66, 14, WS_TABSTOP, 0},
            {-1, "Static", "历史换手衰减系数", 7, 156, 80, 10, 0, 0},
            {kCoefficientId, "Edit", "", 92, 154, 50, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
             0},
            {-1, "Static", "90%成本集中度小于", 7, 176, 80, 10, 0, 0},
            {kThresholdId, "Edit", "", 92, 174, 50, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {-1, "Static", "则线条加粗显示", 148, 176, 80, 10, 0, 0},
            {IDOK, "Button", "确定", 138, 201, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 193, 201, 50, 14, WS_TABSTOP, 0},
            // Last: the controls on the tab lie over it.
            {kTabId, "SysTabControl32", "", 7, 43, 236, 104, WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

INT_PTR CDialogCostSet::Run()
{
    // A failed setup gives -1, which a caller comparing with IDOK treats like a cancel.
    if (!InitModalIndirect(Template(), m_pParentWnd))
        return -1;
    return DoModal();
}

BOOL CDialogCostSet::CreateModeless()
{
    return CreateIndirect(Template(), m_pParentWnd);
}

// The fallback serves both a dialog without a language service and an id whose text comes back
// empty.
std::string CDialogCostSet::Text(unsigned id, const char* fallback) const
{
    const std::string found = m_language ? m_language->GetText(id) : std::string();
    return found.empty() ? std::string(fallback) : found;
}

// The text is used as a printf format with one integer. With the fallback, 5 days read "5天前成本分布"
// on the first tab and "5天内成本分布" on the second. A translated text 4581 has to keep exactly one %d.
std::string CDialogCostSet::ItemText(int days) const
{
    // "%d天前成本" / "%d天内成本" followed by "分布".
    const std::string format =
        (m_tab == 0 ? Text(4581, "%d天前成本") : std::string("%d天内成本")) + "分布";
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), days);
    return text;
}

BOOL CDialogCostSet::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    // The tabs and the list must be attached to their controls before SwitchTab fills the list
    // further down.
    m_tabs.SubclassDlgItem(kTabId, this);
    m_list.SubclassDlgItem(kListId, this);
    CheckRadioButton(kEvenId, kTriangleId, m_settings.kind == 1 ? kTriangleId : kEvenId);
    m_day.SubclassDlgItem(kDayId, this);
    m_day.SetFormat(0);
    m_day.SetMin(1);
    m_day.SetMax(2147483647);
    m_day.SetDecimal(0);
    // The day has to stand in its edit before the coefficient is set below, because ReadControls
    // then reads this edit into m_dayValue as well.
    m_day.SetValue(m_dayValue);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    std::string first = Text(4583, "火焰山"), second = Text(4584, "活跃度");
    item.pszText = first.data();
    m_tabs.InsertItem(0, &item);
    item.pszText = second.data();
    m_tabs.InsertItem(1, &item);
    const COLORREF daysAgo = ChartColour(74), recent = ChartColour(75);
    m_list.red1 = GetRValue(daysAgo);
    m_list.blue1 = GetBValue(daysAgo);
    m_list.red2 = GetRValue(recent);
    SwitchTab(0);
    // The threshold first: the coefficient's change reads every control back.
    char number[64];
    std::snprintf(number, sizeof number, "%.1lf", m_settings.threshold);
    SetDlgItemText(kThresholdId, number);
    std::snprintf(number, sizeof number, "%.1lf", m_settings.coefficient);
    SetDlgItemText(kCoefficientId, number);
    return TRUE;
}

// Copies the edits and radios into m_settings and the day into m_dayValue, without any range
// check; AddDay and OnOK do their own. The day lists are not read here, as they are already up to
// date.
void CDialogCostSet::ReadControls()
{
    m_settings.coefficient = EditNumber(this, kCoefficientId);
    m_settings.threshold = EditNumber(this, kThresholdId);
    m_settings.kind = IsDlgButtonChecked(kTriangleId) == BST_CHECKED ? 1 : 0;
    m_dayValue = m_day.GetInt();
}

// Rows follow the vector's order, which DeleteDay relies on when it takes the selected row as an
// index.
void CDialogCostSet::FillList()
{
    m_list.ResetContent();
    for (int days : Current())
        m_list.AddString(ItemText(days).c_str());
}

void CDialogCostSet::SwitchTab(int tab)
{
    // Current and ItemText both choose by m_tab, so it has to change before the list is refilled.
    m_tab = tab;
    m_list.colourMode = tab == 0 ? 1 : 2;
    FillList();
}

void CDialogCostSet::AddDay()
{
    ReadControls();
    if (m_dayValue <= 0)
        return;
    std::vector<int>& list = Current();
    // The count is tested before the insertion, so with ten entries even a day that is already
    // listed brings the warning.
    if (list.size() >= kMostCounts) {
        warn(m_hWnd, "最多只能加入10个",
             (m_tab == 0 ? Text(4583, "火焰山") : Text(4584, "活跃度")) + "分布");
        return;
    }
    const int position = InsertSortedUnique(list, m_dayValue);
    if (position < 0)
        return;
    // The row goes in at the position the vector insertion gave, which keeps both in step without
    // refilling the box.
    m_list.InsertString(position, ItemText(m_dayValue).c_str());
    ::InvalidateRect(m_list.GetSafeHwnd(), nullptr, FALSE);
}

void CDialogCostSet::DeleteDay()
{
    const int selected = m_list.GetCurSel();
    std::vector<int>& list = Current();
    // With no row selected the index is negative and nothing is deleted.
    if (selected < 0 || selected >= int(list.size()))
        return;
    m_list.DeleteString(UINT(selected));
    ::InvalidateRect(m_list.GetSafeHwnd(), nullptr, FALSE);
    list.erase(list.begin() + selected);
}

BOOL CDialogCostSet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case kEvenId:
        m_settings.kind = 0;
        return TRUE;
    case kTriangleId:
        m_settings.kind = 1;
        return TRUE;
    case kAddId:
        AddDay();
        return TRUE;
    case kDeleteId:
        DeleteDay();
        return TRUE;
    case kCoefficientId:
        // An edit sends other notices, such as focus changes, under the same id; only a changed
        // text is read back.
        if (code == EN_CHANGE)
            ReadControls();
        return TRUE;
    case kListId:
        if (code == LBN_SELCHANGE)
            m_list.OnSelChange();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDialogCostSet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kTabId) && header->code == TCN_SELCHANGE) {
        // Anything but the second tab, including no selection (-1), counts as the first.
        SwitchTab(m_tabs.GetCurSel() == 1 ? 1 : 0);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CDialogCostSet::OnOK()
{
    // Read once more, because a change of the threshold alone has not been copied yet.
    ReadControls();
    // A refused coefficient returns before EndDialog, so the dialog stays open with the input
    // kept. An edit without a number reads as 0 and is refused too.
    if (!CoefficientInRange(m_settings.coefficient)) {
        warn(m_hWnd, Text(4587, "历史衰减系数必须在0.1-10之间"),
             Text(4575, "成本分布") + Text(4596, "设置"));
        return;
    }
    EndDialog(IDOK);
}

void InstallCostSettingsDialog()
{
    SetCostSettingsDialog([](HWND parent, CostSettings& settings) {
        IModulePluginMgr* manager = IModulePluginMgr::getInstance();
        auto* language =
            manager
                ? static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr))
                : nullptr;
        // The dialog edits a copy, so the caller's settings stay untouched until the assignment
        // below. Without a manager the language pointer is null and the fallback texts appear.
        CDialogCostSet dialog(settings, parent ? CWnd::FromHandle(parent) : nullptr, language);
        if (dialog.Run() != IDOK)
            return false;
        settings = dialog.settings();
        return true;
    });
}

} // namespace candleview::cost
