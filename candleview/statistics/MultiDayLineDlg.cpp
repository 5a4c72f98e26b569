/*
 * Asks the user for a chart period, a count of days or of minutes, and hooks that question into
 * the charts. InstallUserPeriodDialog registers an opener that builds the dialog, hands it the
 * owner, unit and limits, and copies the answer back only after IDOK. OnInitDialog loads the
 * stored counts and limits before ShowUnit puts them into the field, and ShowUnit runs again on
 * each click of the check box. OnOK checks and limits the typed count, then stores it through the
 * manager.
 */
#include "MultiDayLineDlg.h"

#include <cstdio>
#include <cstdlib>

#include "ChartDialogBase.h"
#include "DrawBottom.h"
#include "ManagerBase.h"
#include "TechKLineMgr.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"

extern "C" {
// Weak declarations: the program links even without these two functions, and their addresses are
// then null, which is why OnInitDialog tests them before calling.
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* name);
}

namespace candleview {

namespace {

constexpr const char* kDescription =
    "图形分析画面下键盘精灵'9'或者技术分析周期切换选择多日线可以显示设置多日线,设置默认多日线天数(1-%d天),"
    "点击复选框切换到多分钟线,设置默认多分钟线数(1-%d分钟).";

// A format of the language pack is used only when it takes exactly the two counts (the pack
// of this build holds another text under the id, and a stray conversion would read beyond
// the arguments).
bool TakesTwoCounts(const std::string& format)
{
    // Pairs are consumed together: in "%%d" the two signs are one printed percent and the d is
    // plain text, so nothing is counted. A width such as "%5d" or a lone percent sign at the end
    // rejects the format.
    int counts = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        if (i + 1 >= format.size() || format[i + 1] != 'd')
            return false;
        ++counts;
        ++i;
    }
    return counts == 2;
}

} // namespace

CMultiDayLineDlg::CMultiDayLineDlg(CWnd* parent, ILexipack* language)
    : CDialog(kTemplateId, parent), m_language(language)
{
}

const platform::DialogTemplate& CMultiDayLineDlg::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d = PopupDialogShape(kTemplateId, "请输入分析周期", 254, 129, 8);
        d.style |= DS_CENTER;
        d.items = {
            {-1, "Static", "周期：", 10, 12, 28, 10, 0, 0},
            {kCountId, "Edit", "", 40, 10, 60, 13, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {kUnitLabelId, "Static", "日", 104, 12, 30, 10, 0, 0},
            {kUnitCheckId, "Button", "多分钟线", 150, 11, 70, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            {-1, "Static", "说明：", 10, 32, 28, 10, 0, 0},
            // A wrapping text rather than a read-only edit: the platform's edit does not wrap.
            {kDescriptionId, "Static", "", 40, 30, 204, 50, SS_LEFT | WS_BORDER, 0},
            {kHintId, "Static", "提示:下次更改请到系统设置的系统参数页签更改", 10, 88, 234, 10, 0, 0},
            {IDOK, "Button", "确定", 140, 106, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 194, 106, 50, 14, WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

INT_PTR CMultiDayLineDlg::Run() { return RunModalIndirect(*this, Template(), m_pParentWnd); }

BOOL CMultiDayLineDlg::CreateModeless() { return CreateIndirect(Template(), m_pParentWnd); }

std::string CMultiDayLineDlg::Text(unsigned id, const char* fallback) const { return PackText(m_language, id, fallback); }

HBRUSH CMultiDayLineDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    // The base runs first, so its own colour choice cannot replace the red set afterwards.
    HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
    if (dc && control && control->GetDlgCtrlID() == kHintId)
        dc->SetTextColor(kHintColour);
    return brush;
}

BOOL CMultiDayLineDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    if (Veneer_SubclassWindow != nullptr)
        if (CWnd* hint = GetDlgItem(kHintId))
            Veneer_SubclassWindow(hint->m_hWnd, "redstatic");
    CenterWindow();
    m_minutesText = Text(4478, "分钟");
    m_daysText = Text(4132, "日");
    std::string format = Text(4617, kDescription);
    if (!TakesTwoCounts(format))
        format = kDescription;
    if (manager) {
        // The manager's figures replace the defaults only when the call succeeds, and a maximum of
        // zero or less leaves maxDays as the opener set it.
        int count = dayCount, most = maxDays;
        if (manager->GetMultiDayLineParam(kDays, count, most)) {
            dayCount = count;
            if (most > 0)
                maxDays = most;
        }
        // The minutes' maximum stays 240 whatever the section says.
        int ignored = 0;
        count = minuteCount;
        if (manager->GetMultiDayLineParam(kMinutes, count, ignored))
            minuteCount = count;
    }
    // The edit has to be attached to m_count before ShowUnit sets its range.
    m_count.SubclassDlgItem(kCountId, this);
    m_count.SetDecimal(0);
    char text[1024];
    // Days come first, then minutes, so a text from the language pack must name them in that
    // order; the check above only proves that there are two counts.
    std::snprintf(text, sizeof text, format.c_str(), maxDays, maxMinutes);
    description = "    " + std::string(text);
    SetDlgItemText(kDescriptionId, description.c_str());
    ShowUnit(unit == kMinutes ? kMinutes : kDays);
    return TRUE;
}

// Switches the whole dialog to one unit: check box, label, range and count. The field is refilled
// from dayCount or minuteCount, so digits typed for the other unit are dropped on a switch.
void CMultiDayLineDlg::ShowUnit(int newUnit)
{
    unit = newUnit;
    const bool minutes = unit == kMinutes;
    CheckDlgButton(kUnitCheckId, minutes ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kUnitLabelId, (minutes ? m_minutesText : m_daysText).c_str());
    m_count.SetMin(1);
    m_count.SetMax(minutes ? maxMinutes : maxDays);
    SetDlgItemText(kCountId, std::to_string(minutes ? minuteCount : dayCount).c_str());
}

BOOL CMultiDayLineDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kUnitCheckId && HIWORD(wParam) == BN_CLICKED) {
        ShowUnit(IsDlgButtonChecked(kUnitCheckId) == BST_CHECKED ? kMinutes : kDays);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMultiDayLineDlg::OnOK()
{
    std::string text;
    GetDlgItemText(kCountId, text);
    const long long value = std::atoll(text.c_str());
    // An empty or zero count would store a period of nothing: the dialog stays open.
    if (value < 1) {
        if (CWnd* edit = GetDlgItem(kCountId))
            edit->SetFocus();
        return;
    }
    // The count is clamped rather than refused: 5000 days under a maximum of 1000 is stored as
    // 1000. Being no larger than most, the result also fits an int.
    const int most = unit == kMinutes ? maxMinutes : maxDays;
    resultCount = value > most ? most : int(value);
    if (manager)
        manager->SetMultiDayLine(unit, resultCount);
    EndDialog(IDOK);
}

namespace {

ILexipack* language()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    return plugins ? static_cast<ILexipack*>(plugins->GetServiceObject("Lexipack.CLexipack", nullptr)) : nullptr;
}

} // namespace

void InstallUserPeriodDialog()
{
    SetUserPeriodDialog([](CManagerBase* owner, int& count, int& unit, int maxMinutes, int maxDays) {
        HWND host = owner ? owner->GetHostWnd() : nullptr;
        CMultiDayLineDlg dialog(host ? CWnd::FromHandle(host) : nullptr, language());
        dialog.resultCount = count;
        dialog.unit = unit;
        dialog.manager = owner;
        dialog.maxMinutes = maxMinutes;
        dialog.maxDays = maxDays;
        // Cancelling leaves the caller's count and unit as they were.
        if (dialog.Run() != IDOK)
            return false;
        count = dialog.resultCount;
        unit = dialog.unit;
        return true;
    });
    // The defaults are copied, changed in one member and put back, so the other hooks stay in
    // force.
    ChartCommandHooks hooks = DefaultCommandHooks();
    // The chart's "多日线" goes through its period bar, which asks when it should and switches.
    hooks.showUserPeriodDialog = [](CTechKLineMgr& chart) {
        return chart.periodBar && chart.periodBar->ShowPeriodDialog(0) ? 1 : 0;
    };
    SetDefaultCommandHooks(hooks);
}

} // namespace candleview
