/*
 * Builds three dialogs from templates made in code: a modal risk reminder, a modeless announcement
 * and a modeless list of information for one security. Each places an HTML child pane beside its
 * own controls. The reminder reports through m_result, not through the dialog's return code. The
 * announcement passes its not-today choice with the page checksum and date to the settings object,
 * and welcomeDue later compares those same three values. The related-information window drops its
 * rows whenever the security or the tab changes.
 */
#include "info/InfoDialogs.h"

#include "SundryServices.h"
#include "config/IInformationCfg.h"
#include "config/IMxCommunication.h"
#include "config/IQuoteSysCfg.h"
#include "config/SaveSections.h"
#include "datacenter/ICodePropertyMng.h"
#include "platform/dialogtemplate.h"

#include <ctime>
#include <filesystem>

namespace tools {

namespace {

constexpr int kRiskButtonRoom = 35;    // pixels below the reminder's page for its buttons
constexpr int kWelcomeButtonRoom = 30; // pixels below the announcement's page
constexpr int kRelatedListBottom = 160;
constexpr int kRelatedTabHeight = 20;
constexpr int kEdgeGap = 5;
constexpr UINT kSystemClose = 0xF060; // SC_CLOSE

// The template is built on the first call and kept for the life of the process, so the returned
// reference stays valid. The two template functions below work the same way.
const platform::DialogTemplate& riskTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kRiskRemindTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
        d.cx = 360;
        d.cy = 260;
        d.caption = "风险提示书";
        d.items = {
            {IDOK, "Button", "同意", 236, 242, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "不同意", 296, 242, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

const platform::DialogTemplate& welcomeTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kWelcomeTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
        d.cx = 360;
        d.cy = 250;
        d.caption = "公告";
        d.items = {
            {kWelcomeNotTodayId, "Button", "今日不再显示", 4, 234, 80, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            {kWelcomeConfirmId, "Button", "确认", 302, 233, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

const platform::DialogTemplate& relatedTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kRelatedInfoTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        d.cx = 340;
        d.cy = 260;
        d.items = {
            {kRelatedListId, "SysListView32", "", 0, 0, 340, 100,
             LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

// The not-today choice holds only while both checksum and date match. If it was stored with
// checksum 7 on 20240105, the page stays away for the rest of that day, but is due again on
// 20240106, or at once when its checksum becomes 8.
bool welcomeDue(const WelcomeState& state, int fileCrc, int today)
{
    if (state.enabled == 0 || state.notShow != 0)
        return false;
    const bool notTodayHolds = state.notShowToday != 0 && state.storedCrc == fileCrc && state.storedDate == today;
    return !notTodayHolds;
}

int todayNumber()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 give 20240000 + 100 + 5 =
    // 20240105.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The risk reminder.

int CRiskRemindDlg::Run(CWnd* owner)
{
    // If the dialog cannot be set up, the caller gets m_result as it stood, which is 0 unless it
    // was set before. DoModal's own value is ignored because a reminder that is not due also ends
    // with IDCANCEL.
    if (!InitModalIndirect(riskTemplate(), owner))
        return m_result;
    DoModal();
    return m_result;
}

BOOL CRiskRemindDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::error_code error;
    // The error_code form of exists does not throw; a path that cannot be examined counts as a
    // missing page. Without a page or a communication object there is nothing to accept, so the
    // result is 1 and the dialog ends before it builds its pane.
    const bool due = m_communication && std::filesystem::exists(m_pagePath, error) &&
                     !m_communication->HasRiskCheck(m_key);
    if (!due) {
        m_result = 1;
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_pane = std::make_unique<CHtmlChildDlg>();
    if (m_pane->CreateChild(this)) {
        CRect client;
        GetClientRect(&client);
        m_pane->MoveWindow(0, 0, client.Width(), std::max(0, client.Height() - kRiskButtonRoom));
        m_pane->ShowWindow(SW_SHOW);
        m_pane->Navigate(m_pagePath);
    }
    return TRUE;
}

// The acceptance counts for this run even when it cannot be recorded; that failure is only logged.
// Refusing leaves m_result untouched, so it stays 0.
void CRiskRemindDlg::OnOK()
{
    m_result = 1;
    if (m_communication && !m_communication->AddRiskCheck(m_key))
        MXLOG_ERROR(logger(), "风险提示书: 确认未能记下");
    EndDialog(IDOK);
}

// The announcement.

BOOL CWelcomeDlg::CreateOver(CWnd* owner) { return CreateIndirect(welcomeTemplate(), owner); }

BOOL CWelcomeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Removes the system menu and with it the caption's close box, leaving the confirm button as
    // the visible way out. OnSysCommand still handles a close command that arrives by another
    // route.
    ModifyStyle(WS_SYSMENU, 0);
    if (!m_caption.empty())
        SetWindowText(m_caption.c_str());
    m_pane = std::make_unique<CHtmlChildDlg>();
    if (m_pane->CreateChild(this))
        m_pane->ShowWindow(SW_SHOW);
    CheckDlgButton(kWelcomeNotTodayId, m_notToday ? BST_CHECKED : BST_UNCHECKED);
    CRect client;
    GetClientRect(&client);
    if (m_pane->GetSafeHwnd())
        m_pane->MoveWindow(0, 0, client.Width(), std::max(0, client.Height() - kWelcomeButtonRoom));
    return TRUE;
}

// Without a settings object there is nothing to keep, and true lets the confirm button close the
// window. Otherwise the choice always goes into the object, and only save decides whether the file
// is written now, so false can only come from a failed write.
bool CWelcomeDlg::store(bool save)
{
    if (!m_system)
        return true;
    m_system->SetWelcome(m_notToday, m_fileCrc, m_today);
    return !save || cfgsave::saveSectionsOrTell(m_hWnd, {{m_system, "公告的“今日不再提示”"}});
}

BOOL CWelcomeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == kWelcomeNotTodayId && HIWORD(wParam) == BN_CLICKED) {
        m_notToday = IsDlgButtonChecked(kWelcomeNotTodayId) == BST_CHECKED ? 1 : 0;
        // Ticking the box writes at once. The result is not needed here, because the confirm
        // button tries again and does look at it.
        store(true);
        return TRUE;
    }
    if (id == kWelcomeConfirmId && HIWORD(wParam) == BN_CLICKED) {
        // On disk when "确认" closes it; a file that cannot be written keeps it open.
        if (store(true))
            DestroyWindow();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CWelcomeDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command internally, so they are masked off:
    // 0xF063 still compares as 0xF060. The window is destroyed directly because OnCancel is empty
    // in this class.
    if ((id & 0xFFF0) == kSystemClose) {
        DestroyWindow();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

// Keeps the pane above the button strip and the two controls at the bottom corners. GetWindowRect
// gives screen coordinates, but only the width and height are used, so no conversion is needed. In
// a client 500 wide, an 80-wide button on the right starts at 500 - 5 - 80 = 415.
void CWelcomeDlg::layout(int cx, int cy)
{
    m_pane->MoveWindow(0, 0, cx, std::max(0, cy - kWelcomeButtonRoom));
    const auto toCorner = [this, cx, cy](int id, bool right) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            return;
        CRect place;
        control->GetWindowRect(&place);
        const int x = right ? cx - kEdgeGap - place.Width() : kEdgeGap;
        control->MoveWindow(x, cy - kEdgeGap - place.Height(), place.Width(), place.Height());
    };
    toCorner(kWelcomeConfirmId, true);
    toCorner(kWelcomeNotTodayId, false);
}

void CWelcomeDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // With either size at 0 the window keeps the template's arrangement. The pane is tested too,
    // since size messages can arrive before OnInitDialog has created it.
    if (m_width != 0 && m_height != 0 && m_pane && m_pane->GetSafeHwnd())
        layout(cx, cy);
}

void CWelcomeDlg::OnDestroy()
{
    store(false); // closed with its owner: written with the other settings
    CDialog::OnDestroy();
}

// The related information.

BOOL CRelatedInformationDlg::CreateOver(CWnd* owner) { return CreateIndirect(relatedTemplate(), owner); }

BOOL CRelatedInformationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kRelatedListId, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Without an information source both lists stay empty, so no tabs are made and the list starts
    // at the top.
    if (m_info) {
        m_info->GetInfoValues(m_sources);
        m_info->GetValuesAt(m_categories, "//Infomation/XXDLTabName");
    }
    CRect client;
    GetClientRect(&client);
    int listTop = 0;
    // A single category needs no choice, so the tab control exists only from two upwards.
    // hasTabs() relies on this.
    if (m_categories.size() > 1) {
        m_tabs.Create(WS_CHILD | WS_VISIBLE, client, this, kRelatedTabsId);
        m_tabs.SetFont(GetFont());
        for (std::size_t index = 0; index < m_categories.size(); ++index) {
            const std::string& name = m_categories[index];
            const std::size_t dash = name.find('-');
            // Only the text after the first dash is shown: "3-A-B" becomes "A-B", and a name
            // without a dash is shown whole. m_categories keeps the full names in tab order.
            const std::string caption = dash == std::string::npos ? name : name.substr(dash + 1);
            m_tabs.InsertItem(int(index), caption.c_str());
        }
        listTop = kRelatedTabHeight;
    }
    // The list's lower edge is fixed, so tabs cost it height: 160 - 20 = 140 pixels with them, 160
    // without. The column leaves room for a vertical scroll bar, so one appearing does not force a
    // horizontal one.
    m_list.MoveWindow(0, listTop, client.Width(), kRelatedListBottom - listTop);
    m_list.InsertColumn(0, "信息地雷索引", LVCFMT_LEFT, client.Width() - ::GetSystemMetrics(SM_CXVSCROLL));
    if (m_pane.CreateChild(this))
        m_pane.MoveWindow(0, kRelatedListBottom, client.Width(), std::max(0, int(client.Height()) - kRelatedListBottom));
    return TRUE;
}

// Clears the stored entries, the selected row and the visible rows together, so that m_row never
// points into an emptied list. The handle test allows a call before the list control exists.
void CRelatedInformationDlg::dropEntries()
{
    m_entries.clear();
    m_row = -1;
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
}

// Market, kind and code must all match for the security to count as unchanged; then rows and title
// are left alone. Otherwise old rows are dropped and the pane hidden, so nothing of the previous
// security remains in view.
int CRelatedInformationDlg::SetSecurity(const common::CodeID& code)
{
    if (code.market == m_code.market && code.kind == m_code.kind && code.code == m_code.code)
        return 0;
    m_code = code;
    if (!m_entries.empty() || (m_list.GetSafeHwnd() && m_list.GetItemCount() > 0)) {
        dropEntries();
        if (m_pane.GetSafeHwnd())
            m_pane.ShowWindow(SW_HIDE);
    }
    std::string name;
    // A supplied m_nameOf replaces the code property service entirely, even when it returns an
    // empty name. With no name the title is just the suffix.
    if (m_nameOf) {
        name = m_nameOf(code);
    } else if (ICodePropertyMng* codes = ICodePropertyMng::instance()) {
        common::PtrCodeProperty property;
        if (codes->getCodeProperty(code, property).success && property)
            name = property->shortName;
    }
    SetWindowText((name + "-信息地雷").c_str());
    return 1;
}

BOOL CRelatedInformationDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kRelatedTabsId && header->code == TCN_SELCHANGE) {
        m_category = m_tabs.GetCurSel();
        dropEntries();
        return TRUE;
    }
    if (header && header->idFrom == kRelatedListId && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // One click can raise several item changes, for focus and for the row losing selection.
        // Only the step from unselected to selected moves m_row, so deselecting a row leaves the
        // last one remembered.
        if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
            m_row = change->iItem;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

} // namespace tools
