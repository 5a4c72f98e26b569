/*
 * Runs the warning window: a list of warnings, a list of results, and the evaluator that feeds the
 * results. The wake posts a message to the window, whose handler lets the evaluator check the
 * quotes; a warning that fires comes back through NotifyResult, which adds the result, updates the
 * row, and may show a pop-up and play a sound. The warning set owns warnings and results while the
 * rows hold bare pointers to them, so a row has to go before its object. Changes to the warnings
 * go through changed, which renews the subscription and then saves.
 */
#include "WarningDlg.h"

#include <cstdio>
#include <filesystem>

#include "SundryServices.h"
#include "WarningConditionDlgs.h"
#include "WindowHost.h"
#include "common/LinkageParam.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "datacenter/IRealTimeQuote.h"
#include "platform/afxdesktopalert.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"
#include "platform/winmonitor.h"
#include "common/TimeHelper.h"
#include "util/AppFolder.h"

// Null when nothing linked in defines it, hence the test before the call.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

// Posted by the evaluator's wake from the thread that delivers quotes and handled in WindowProc;
// this is how the work crosses over to the UI thread.
constexpr UINT kQuotesArrived = WM_APP + 0x151;
constexpr int kChartMessage = 10001;
// After the pop-up has closed (2 s and its fade) the window paints itself and its controls again:
// the display raises the main frame when a top-level window goes and does not repaint the
// controls of a window brought back over it.
constexpr UINT_PTR kRepaintTimer = 0x5751;
constexpr UINT kRepaintAfterMs = 3000;

// The start and stop buttons share one place. Only one of them may be visible at a time, which
// OnInitDialog, showButtonsFor and NotifyResult see to.
const platform::DialogTemplate& warningTemplate()
{
    static const platform::DialogTemplate t = [] {
        constexpr DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
        platform::DialogTemplate d;
        d.id = kWarningTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.cx = 377;
        d.cy = 238;
        d.caption = "预警";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kWarningListId, WC_LISTVIEW, "", 7, 7, 304, 110,
             WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
            {kWarningStartId, "Button", "启动预警", 318, 7, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {kWarningStopId, "Button", "停止预警", 318, 7, 52, 14, push, 0},
            {kWarningNewId, "Button", "新增条件", 318, 27, 52, 14, push, 0},
            {kWarningEditId, "Button", "修改条件", 318, 47, 52, 14, push, 0},
            {kWarningDeleteId, "Button", "删除条件", 318, 67, 52, 14, push, 0},
            {kWarningSetId, "Button", "设置预警", 318, 87, 52, 14, push, 0},
            {kWarningResultListId, WC_LISTVIEW, "", 7, 123, 304, 108,
             WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
            {kWarningDeleteResultsId, "Button", "删除预警", 318, 123, 52, 14, push, 0},
        };
        return d;
    }();
    return t;
}

// Puts a space before every cell text of both lists. It is for display only: the objects behind
// the rows are reached through the item data.
std::string blank(const std::string& text) { return " " + text; }

std::string statusText(int status)
{
    // Any status other than running reads as not started, so a warning that has fired looks the
    // same as one stopped by hand.
    return status == kWarningRunning ? stringText(10395, "quote", "运行中") : stringText(10396, "quote", "未启动");
}

// The platform's desktop alert with the pop-up's settings. Its text box has a fixed size (three
// lines of the dialog font), so the lines follow each other without the blank lead-in and
// spacing lines that an alert sized to its text would use.
} // namespace

// Answers the pop-up's window, or null if it could not be made. As usual for this MFC class, the
// alert object frees itself with its window, so it is deleted here only when Create fails.
HWND ShowWarningAlert(CWnd* owner, const std::vector<std::string>& lines)
{
    auto* alert = new CMFCDesktopAlertWnd;
    alert->SetAnimationType(2);
    alert->SetAnimationSpeed(50);
    alert->SetTransparency(255);
    alert->SetSmallCaption(FALSE);
    // kRepaintAfterMs has to stay longer than this time plus the fade.
    alert->SetAutoCloseTime(2000);
    CMFCDesktopAlertWndInfo info;
    for (const std::string& line : lines)
        info.m_strText += (info.m_strText.empty() ? "" : "\r\n") + line;
    // No owner: closing an owned pop-up activates its owner's frame, which then covers the warning
    // window; the owner only gives the alert's place.
    if (!alert->Create(nullptr, info, nullptr, CPoint(-1, -1))) {
        delete alert;
        return nullptr;
    }
    // The bottom-right corner of the work area of the main frame's monitor (the library's own
    // place is that of the primary monitor). The alert's size is known once it is made.
    HWND frame = windowHost().mainFrame ? windowHost().mainFrame() : nullptr;
    // Without a main frame the owner's monitor is used; with neither, the alert stays where the
    // library put it.
    if (!frame && owner)
        frame = owner->GetSafeHwnd();
    if (frame) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        CRect own;
        alert->GetWindowRect(&own);
        // With a work area ending at 1920 and an alert 200 wide, the left edge lands at 1720. If
        // the monitor cannot be read, the place is left alone.
        if (::GetMonitorInfo(::MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &monitor))
            alert->SetWindowPos(nullptr, monitor.rcWork.right - own.Width(), monitor.rcWork.bottom - own.Height(), 0,
                                0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    alert->SetWindowText(stringText(10383, "quote", "预警提示").c_str());
    alert->Invalidate();
    return alert->m_hWnd;
}

namespace {

// output is filled only on OK, so after a cancel the caller finds it untouched.
bool runConditionDialog(CWarnConditionMng& set, CWnd* owner, CWarnConditionData* edited,
                        std::vector<std::unique_ptr<CWarnConditionData>>& output)
{
    CWarningConditionSetDlg dialog(set, owner, edited);
    if (dialog.DoModal() != IDOK)
        return false;
    output = dialog.TakeOutput();
    return true;
}

} // namespace

// Both hooks start with the real dialog and the real alert and can be replaced.
CWarningDlg::CWarningDlg() : m_editConditions(runConditionDialog), m_showPopup(ShowWarningAlert) {}

// The order counts: the evaluator goes before the set it refers to, which also ends its
// subscription, then the set is saved, and the window goes last because the evaluator's wake posts
// to it.
CWarningDlg::~CWarningDlg()
{
    if (HWND popup = OpenPopup())
        ::DestroyWindow(popup);
    m_evaluator.reset();
    if (m_set)
        m_set->Save();
    if (m_hWnd)
        DestroyWindow();
}

bool CWarningDlg::CreateOver(CWnd* owner)
{
    // Closing only hides the window, so later calls find it still there and do not create it
    // again.
    return m_hWnd != nullptr || CreateIndirect(warningTemplate(), owner);
}

void CWarningDlg::ShowOver(CWnd* owner, int showCommand)
{
    if (!CreateOver(owner))
        return;
    CenterWindow(owner);
    ShowWindow(showCommand);
}

// The pop-up closes by itself and m_popup is not cleared then, so the handle counts only while it
// still names a window.
HWND CWarningDlg::OpenPopup() const { return m_popup && ::IsWindow(m_popup) ? m_popup : nullptr; }

// Prepares both lists, creates the set and the evaluator on the first run, then fills the rows. If
// the set already exists, its warnings and results are shown again without being loaded a second
// time.
BOOL CWarningDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_warnings.SubclassDlgItem(kWarningListId, this);
    m_results.SubclassDlgItem(kWarningResultListId, this);
    for (CListCtrl* list : {&m_warnings, &m_results})
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const std::string codeName = stringText(10373, "quote", "代码名称");
    const std::string warningName = stringText(10372, "quote", "预警名称");
    m_warnings.InsertColumn(0, warningName.c_str(), LVCFMT_LEFT, 100);
    m_warnings.InsertColumn(1, codeName.c_str(), LVCFMT_LEFT, 100);
    m_warnings.InsertColumn(2, stringText(10374, "quote", "预警条件").c_str(), LVCFMT_LEFT, 100);
    m_warnings.InsertColumn(3, stringText(10375, "quote", "预警状态").c_str(), LVCFMT_LEFT, 100);
    m_results.InsertColumn(0, codeName.c_str(), LVCFMT_LEFT, 120);
    m_results.InsertColumn(1, warningName.c_str(), LVCFMT_LEFT, 100);
    m_results.InsertColumn(2, stringText(10376, "quote", "预警时间").c_str(), LVCFMT_LEFT, 130);
    m_results.InsertColumn(3, stringText(10377, "quote", "预警价格").c_str(), LVCFMT_LEFT, 80);
    ::ShowWindow(::GetDlgItem(m_hWnd, kWarningStartId), SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_hWnd, kWarningStopId), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kWarningSetId), SW_HIDE);

    if (!m_set) {
        if (m_useServices) {
            IMxInterfaceMng* config = configuration();
            // The services fill in only what has not been provided already.
            if (!m_system)
                m_system = config ? config->GetQuoteSys() : nullptr;
            if (!m_quotes) {
                m_quoteRouter = IRealTimeQuote::instance(); // held: the evaluator ends its subscription last
                m_quotes = m_quoteRouter.get();
            }
        }
        m_set = std::make_unique<CWarnConditionMng>(m_system, this);
        // Put in place before Load, so that loading can already use it.
        if (m_lookup)
            m_set->m_lookup = m_lookup;
        m_set->Load();
        HWND self = m_hWnd;
        // Captures the window handle rather than the dialog, so the quote thread does not touch
        // the dialog object.
        m_evaluator = std::make_unique<CWarnEvaluator>(*m_set, m_quotes, [self] { ::PostMessage(self, kQuotesArrived, 0, 0); });
        // Alert times are market times: the server's Beijing clock.
        m_evaluator->m_now = m_now ? m_now : [] { return TimeHelper::getFormatServerDateTime(); };
        // The first subscription, made once the warnings are loaded and the clock is set.
        m_evaluator->Refresh(false);
    }
    for (const auto& warning : m_set->Warnings())
        setRow(m_warnings.GetItemCount(), *warning, true);
    for (const auto& result : m_set->Results())
        addResultRow(*result);
    // Brings back the remembered selection if that row exists. With an empty list the start button
    // stays visible, as set above.
    if (m_selected < m_warnings.GetItemCount()) {
        m_warnings.SetItemState(m_selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (CWarnConditionData* warning = warningAt(m_selected))
            showButtonsFor(*warning);
    }
    return TRUE;
}

// With insert, a new row is made that keeps the warning's address; otherwise only the texts are
// renewed and the row stays tied to the same warning.
void CWarningDlg::setRow(int row, const CWarnConditionData& warning, bool insert)
{
    if (insert) {
        row = m_warnings.InsertItem(row, blank(warning.name).c_str());
        m_warnings.SetItemData(row, DWORD_PTR(&warning));
    } else {
        m_warnings.SetItemText(row, 0, blank(warning.name).c_str());
    }
    const common::CodeProperty* first = warning.FirstSecurity();
    m_warnings.SetItemText(row, 1, blank(first ? first->shortName : "").c_str());
    std::string condition;
    // Only the first condition is named; dots after it say that there are more.
    if (!warning.Conditions().empty())
        condition = warning.Conditions().front()->name + (warning.Conditions().size() > 1 ? "..." : "");
    m_warnings.SetItemText(row, 2, blank(condition).c_str());
    m_warnings.SetItemText(row, 3, blank(statusText(warning.status)).c_str());
}

// The row keeps the address of the result, which has to be in the set already and stay there as
// long as the row.
void CWarningDlg::addResultRow(CAlterResultItem& result)
{
    const int row = m_results.InsertItem(m_results.GetItemCount(), blank(result.codeName).c_str());
    m_results.SetItemText(row, 1, blank(result.warningName).c_str());
    m_results.SetItemText(row, 2, blank(result.time).c_str());
    m_results.SetItemText(row, 3, blank(result.price).c_str());
    m_results.SetItemData(row, DWORD_PTR(&result));
}

int CWarningDlg::selectedRow() const { return m_warnings.GetNextItem(-1, LVNI_SELECTED); }

// Answers null for row -1, which is what selectedRow gives without a selection, so the callers
// need just one test.
CWarnConditionData* CWarningDlg::warningAt(int row)
{
    return row < 0 ? nullptr : reinterpret_cast<CWarnConditionData*>(m_warnings.GetItemData(row));
}

void CWarningDlg::showButtonsFor(const CWarnConditionData& warning)
{
    const bool running = warning.status == kWarningRunning;
    ::ShowWindow(::GetDlgItem(m_hWnd, kWarningStartId), running ? SW_HIDE : SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_hWnd, kWarningStopId), running ? SW_SHOW : SW_HIDE);
}

// force renews the subscription even if the same securities are watched; without it, only a change
// in them does.
void CWarningDlg::changed(bool force)
{
    if (m_evaluator)
        m_evaluator->Refresh(force);
    saveOrTell();
}

void CWarningDlg::saveOrTell()
{
    if (!m_set)
        return;
    if (m_set->Save()) {
        // A successful save arms the message again, so the next failure is reported.
        m_toldSaveFailure = false;
        return;
    }
    // Once until a save works again: each later change fails the same way.
    if (m_toldSaveFailure)
        return;
    m_toldSaveFailure = true;
    const std::string text =
        platform::sys::saveFailureText("预警条件和预警记录", platform::sys::lastWriteError());
    ::MessageBox(m_hWnd, text.c_str(), stringText(10064, "system", "提示").c_str(), MB_OK | MB_ICONWARNING);
}

// Starting forces a new subscription, while stopping renews it only if the watched securities
// changed.
void CWarningDlg::startSelected(bool start)
{
    const int row = selectedRow();
    CWarnConditionData* warning = warningAt(row);
    if (!warning)
        return;
    warning->status = start ? kWarningRunning : kWarningStopped;
    showButtonsFor(*warning);
    setRow(row, *warning, false);
    changed(start);
}

void CWarningDlg::newWarnings()
{
    std::vector<std::unique_ptr<CWarnConditionData>> output;
    if (!m_editConditions || !m_editConditions(*m_set, this, nullptr, output))
        return;
    // The new warning comes first, followed by those split off it, and all of them are started at
    // once. One the set does not accept gets no row.
    for (auto& warning : output) {
        warning->status = kWarningRunning;
        if (CWarnConditionData* added = m_set->AddWarning(std::move(warning)))
            setRow(m_warnings.GetItemCount(), *added, true);
    }
    changed(true);
}

void CWarningDlg::editSelected()
{
    const int row = selectedRow();
    CWarnConditionData* warning = warningAt(row);
    if (!warning)
        return;
    // The set finds warnings by code and the dialog may change the securities, so the warning
    // leaves the index while it is edited. Both ways out put it back; otherwise no quote would
    // reach it again.
    m_set->UnindexWarning(warning);
    std::vector<std::unique_ptr<CWarnConditionData>> output;
    if (!m_editConditions || !m_editConditions(*m_set, this, warning, output)) {
        m_set->IndexWarning(warning);
        return;
    }
    // An edited warning runs afterwards even if it was stopped before.
    warning->status = kWarningRunning;
    m_set->IndexWarning(warning);
    setRow(row, *warning, false);
    showButtonsFor(*warning);
    // The split-off warnings go right behind the edited one in both the set and the list: from
    // position and row 2 they take 3, 4 and so on.
    int at = m_set->PositionOf(warning) + 1;
    int nextRow = row + 1;
    for (auto& split : output) {
        split->status = kWarningRunning;
        if (CWarnConditionData* added = m_set->InsertWarning(size_t(at++), std::move(split)))
            setRow(nextRow++, *added, true);
    }
    changed(true);
}

void CWarningDlg::deleteSelected()
{
    const int row = selectedRow();
    CWarnConditionData* warning = warningAt(row);
    if (!warning)
        return;
    // The row goes first because it points to the warning, which the next line removes from the
    // set.
    m_warnings.DeleteItem(row);
    m_set->RemoveWarning(size_t(m_set->PositionOf(warning)));
    changed(false);
}

void CWarningDlg::deleteResults()
{
    // Runs from the last row up, because a deletion moves the rows below it. With 1 and 3
    // selected, deleting 3 first leaves 1 in place.
    for (int row = m_results.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_results.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        auto* result = reinterpret_cast<CAlterResultItem*>(m_results.GetItemData(row));
        m_results.DeleteItem(row);
        m_set->RemoveResult(result);
    }
    // Results have no bearing on what is watched, so the subscription is not renewed.
    saveOrTell();
}

// Sends the result's security to the main window as a linkage message asking for the "FenShiChart"
// layout. A double click beside the rows gives -1 and does nothing.
void CWarningDlg::openChart(int row)
{
    if (row < 0)
        return;
    auto* result = reinterpret_cast<CAlterResultItem*>(m_results.GetItemData(row));
    if (!result || !windowHost().sendLinkage)
        return;
    CLinkageParam linkage(kChartMessage);
    linkage.AddParam("diagram_layout_name", "FenShiChart");
    linkage.addParamCodeID(result->security);
    windowHost().sendLinkage(kChartMessage, &linkage, 0);
}

BOOL CWarningDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Commands that come before OnInitDialog has made the set go to the base class, since the
    // handlers below use the set without testing it.
    if (HIWORD(wParam) != BN_CLICKED || !m_set)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case kWarningStartId: startSelected(true); return TRUE;
    case kWarningStopId: startSelected(false); return TRUE;
    case kWarningNewId: newWarnings(); return TRUE;
    case kWarningEditId: editSelected(); return TRUE;
    case kWarningDeleteId: deleteSelected(); return TRUE;
    case kWarningDeleteResultsId: deleteResults(); return TRUE;
    case kWarningSetId: return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CWarningDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kWarningListId) && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The list also reports rows that lose the selection or change only their focus; just a
        // newly selected row counts. Its number is kept for the next OnInitDialog.
        if ((change->uNewState & LVIS_SELECTED) && change->iItem >= 0) {
            m_selected = change->iItem;
            if (CWarnConditionData* warning = warningAt(change->iItem))
                showButtonsFor(*warning);
        }
        return TRUE;
    }
    if (header && header->idFrom == UINT_PTR(kWarningResultListId) && header->code == NM_DBLCLK) {
        openChart(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CWarningDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // TakeArrived takes everything gathered so far, so one message can cover several pushes.
    if (message == kQuotesArrived) {
        if (m_evaluator)
            m_evaluator->TakeArrived();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CWarningDlg::OnTimer(UINT_PTR id)
{
    if (id != kRepaintTimer)
        return CDialog::OnTimer(id);
    // A window timer repeats until it is stopped, and a single repaint is wanted.
    KillTimer(kRepaintTimer);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// The window is only hidden, so quotes still reach it and running warnings can go on firing while
// it is out of sight.
void CWarningDlg::OnCancel() { ShowWindow(SW_HIDE); }
void CWarningDlg::OnOK() {} // the default button starts the warning (OnCommand), Enter does nothing else

// Builds the name, code and condition lines of the pop-up. Without a security there are no lines,
// and NotifyResult then shows no pop-up.
std::vector<std::string> CWarningDlg::PopupLines(const CWarnConditionData& warning)
{
    std::vector<std::string> lines;
    const common::CodeProperty* first = warning.FirstSecurity();
    if (!first)
        return lines;
    auto line = [](int id, const char* format, const std::string& value) {
        const std::string pattern = stringText(id, "quote", format);
        // The value takes the place of the two characters of %s, so pattern plus value plus 8
        // leaves room for the end mark. A pattern without %s is not used, and the value stands
        // alone.
        std::vector<char> text(pattern.size() + value.size() + 8);
        std::snprintf(text.data(), text.size(), pattern.find("%s") == std::string::npos ? "%s" : pattern.c_str(),
                      value.c_str());
        return std::string(text.data());
    };
    std::string condition;
    if (!warning.Conditions().empty()) {
        condition = ConditionText(*warning.Conditions().front());
        if (warning.Conditions().size() > 1)
            condition += stringText(10381, "quote", "等");
    }
    lines.push_back(line(10378, "预警名称:%s", warning.name));
    lines.push_back(line(10379, "预警代码:%s", first->shortName));
    lines.push_back(line(10380, "预警条件:%s", condition));
    return lines;
}

std::string CWarningDlg::AlertSound(const CWarnConditionData& warning)
{
    // With the error code, a path that cannot be examined counts as not a file instead of
    // throwing. An empty or vanished sound file falls back to bell.wav.
    std::error_code error;
    if (!warning.soundFile.empty() && std::filesystem::is_regular_file(warning.soundFile, error))
        return warning.soundFile;
    return GetSpecialFolder(FOLDER_KWOSETTING) + "bell.wav";
}

// Takes ownership of result on every path: it is deleted if it cannot be used, and otherwise goes
// to the set. Evaluate has already stopped the warning, so the row shows the new status.
int CWarningDlg::NotifyResult(CWarnConditionData* warning, CAlterResultItem* result)
{
    if (!warning || !result || !m_set) {
        delete result;
        return 0;
    }
    // The row is built from the object AddResult returns, because its address stays in the item
    // data.
    addResultRow(*m_set->AddResult(std::unique_ptr<CAlterResultItem>(result)));
    for (int row = 0; row < m_warnings.GetItemCount(); ++row) {
        if (warningAt(row) != warning)
            continue;
        // The buttons reflect the selected warning, so they change only if that is the one that
        // fired.
        if (m_warnings.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) {
            ::ShowWindow(::GetDlgItem(m_hWnd, kWarningStartId), SW_SHOW);
            ::ShowWindow(::GetDlgItem(m_hWnd, kWarningStopId), SW_HIDE);
        }
        setRow(row, *warning, false);
    }
    if (warning->popup) {
        const std::vector<std::string> lines = PopupLines(*warning);
        // One pop-up at a time: while one is open, a further alert adds its row and may sound, but
        // its lines are not shown.
        if (!lines.empty() && !OpenPopup()) {
            m_lastPopupLines = lines;
            m_popup = m_showPopup ? m_showPopup(this, lines) : nullptr;
            if (m_popup)
                SetTimer(kRepaintTimer, kRepaintAfterMs);
        }
    }
    if (warning->sound && windowHost().playSound)
        windowHost().playSound(AlertSound(*warning), false);
    // Saved directly and not through saveOrTell, whose message box would run a message loop while
    // Evaluate is still going through the warnings.
    m_set->Save();
    return 1;
}

} // namespace tools
