#include "MemoBrowser.h"

#include "lang/ILexipack.h"
#include "platform/commctrl.h"
#include "platform/winctrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The skin engine may be absent from the process: then the dialog keeps the platform's look.
extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_UnsubclassWindow(HWND window);
}

namespace drawing {

namespace {

// Days and times of the list in the market's time, as the chart shows them.
std::tm marketParts(int64_t time)
{
    std::tm parts{};
    MarketParts(time, parts);
    return parts;
}

int64_t noonOf(const SYSTEMTIME& day)
{
    std::tm parts{};
    parts.tm_year = day.wYear - 1900;
    parts.tm_mon = day.wMonth - 1;
    parts.tm_mday = day.wDay;
    parts.tm_hour = 12;
    return MarketSeconds(parts);
}

} // namespace

CDialogBrowseMemo::CDialogBrowseMemo(CWnd* parent, SharedMemos& memos, IMxMemoData* section, ILexipack* language,
                                     HIMAGELIST memoIcons)
    : CDialog(kTemplateId, parent), m_memos(memos), m_section(section), m_language(language), m_memoIcons(memoIcons)
{
    runEditor = [](CDialogMemo& editor) { return editor.Run() == IDOK; };
    confirm = [](HWND owner, const std::string& question, const std::string& caption) {
        return ::MessageBox(owner, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
}

const platform::DialogTemplate& CDialogBrowseMemo::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER | DS_MODALFRAME;
        d.caption = "浏览备忘录";
        d.cx = 399;
        d.cy = 300;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        const DWORD report = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
        d.items = {
            {kTimeModeId, "Button", "时\n间\n模\n式", 4, 6, 18, 56, BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_MULTILINE, 0},
            {kCodeModeId, "Button", "代\n码\n模\n式", 4, 64, 18, 56, BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_MULTILINE, 0},
            {kCodeListId, "SysListView32", "", 26, 6, 366, 120, report, 0},
            {kCalendarId, MONTHCAL_CLASS, "", 26, 6, 366, 120, MCS_DAYSTATE | MCS_NOTODAY | WS_TABSTOP, 0},
            {kInfoId, "Static", "", 26, 134, 220, 10, SS_LEFT, 0},
            {kNewId, "Button", "新增", 252, 131, 44, 14, WS_TABSTOP, 0},
            {kEditId, "Button", "修改", 300, 131, 44, 14, WS_TABSTOP, 0},
            {kDeleteId, "Button", "删除", 348, 131, 44, 14, WS_TABSTOP, 0},
            {kMemoListId, "SysListView32", "", 4, 150, 388, 144, report, 0},
        };
        return d;
    }();
    return t;
}

BOOL CDialogBrowseMemo::CreateModeless()
{
    return CreateIndirect(Template(), m_pParentWnd);
}

INT_PTR CDialogBrowseMemo::Run()
{
    if (!InitModalIndirect(Template(), m_pParentWnd))
        return -1;
    return DoModal();
}

void CDialogBrowseMemo::SetChartSecurity(const common::CodeID& code, const std::string& name, int priceScale)
{
    m_chartSecurity.code = code;
    m_chartSecurity.name = name;
    m_chartSecurity.priceScale = priceScale;
}

std::string CDialogBrowseMemo::text(UINT id, const char* fallback) const
{
    const std::string found = m_language ? m_language->GetText(id) : std::string();
    return found.empty() ? fallback : found;
}

BOOL CDialogBrowseMemo::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    // The skin draws radio buttons as a circle and one line of text: the vertical captions of
    // the two mode buttons were cut to their first character. They keep the push-like look.
    if (Veneer_UnsubclassWindow != nullptr)
        for (int id : {kTimeModeId, kCodeModeId})
            if (HWND button = ::GetDlgItem(m_hWnd, id))
                Veneer_UnsubclassWindow(button);
    m_memoList.SubclassDlgItem(kMemoListId, this);
    m_codeList.SubclassDlgItem(kCodeListId, this);
    if (m_language)
        if (auto strip = static_cast<HBITMAP>(m_language->GetImage(3036, lexipack::kImageBitmap, 0, 0, 0))) {
            m_smallIcons = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2);
            ImageList_AddMasked(m_smallIcons, strip, RGB(255, 0, 255));
            DeleteObject(strip);
        }
    for (CListCtrl* list : {&m_memoList, &m_codeList})
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (m_memoIcons)
        m_memoList.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(m_memoIcons));
    if (m_smallIcons)
        m_codeList.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(m_smallIcons));
    const struct {
        UINT id;
        const char* fallback;
        int width;
    } memoColumns[] = {{4403, "时间", 120}, {4445, "代码", 60}, {4509, "价格/收益", 140}, {4508, "备忘录", 100},
                       {4510, "主", 30}};
    int column = 0;
    for (const auto& c : memoColumns)
        m_memoList.InsertColumn(column++, text(c.id, c.fallback).c_str(), LVCFMT_LEFT, c.width);
    m_codeList.InsertColumn(0, (text(4445, "代码") + text(4452, "名称")).c_str(), LVCFMT_LEFT, 120);
    m_codeList.InsertColumn(1, (text(4508, "备忘录") + text(4511, "数量")).c_str(), LVCFMT_LEFT, 200);
    ::SendMessage(::GetDlgItem(m_hWnd, kCodeModeId), BM_SETCHECK, BST_CHECKED, 0);
    fillCodeList();
    ShowCodeMode();
    m_codeList.SetFocus();
    return FALSE;
}

// ---- what is shown ----

std::string CDialogBrowseMemo::RowTime(const MEMO_RECORD& memo)
{
    const std::tm t = marketParts(memo.time);
    char line[32];
    std::snprintf(line, sizeof line, "%02d/%02d %02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
    return line;
}

std::string CDialogBrowseMemo::RowPrice(const MEMO_RECORD& memo)
{
    char line[96];
    std::snprintf(line, sizeof line, "%.3lf / %+.3lf", memo.price, memo.profit);
    return line;
}

COLORREF CDialogBrowseMemo::RowTextColour(const std::string& priceColumn)
{
    const size_t plus = priceColumn.find('+');
    if (plus != std::string::npos)
        return std::atof(priceColumn.c_str() + plus + 1) != 0 ? RGB(255, 0, 0) : RGB(0, 0, 0);
    if (priceColumn.find('-') != std::string::npos)
        return RGB(0, 139, 0);
    return RGB(0, 0, 0);
}

LRESULT CDialogBrowseMemo::customDraw(const CListCtrl& list, NMLVCUSTOMDRAW& draw)
{
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    const int row = int(draw.nmcd.dwItemSpec);
    const bool selected = (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    // The row is painted in these colours instead of the list's own highlight.
    draw.nmcd.uItemState &= ~UINT(CDIS_SELECTED);
    draw.clrTextBk = selected ? kSelectedBack : kRowBack;
    draw.clrText = &list == &m_memoList ? RowTextColour(list.GetItemText(row, 2)) : RGB(0, 0, 0);
    return CDRF_DODEFAULT;
}

SYSTEMTIME CDialogBrowseMemo::selectedDay() const
{
    SYSTEMTIME day{};
    ::SendMessage(::GetDlgItem(m_hWnd, kCalendarId), MCM_GETCURSEL, 0, LPARAM(&day));
    return day;
}

std::vector<MEMO_RECORD*> CDialogBrowseMemo::shownMemos()
{
    std::vector<MEMO_RECORD*> shown;
    if (m_codeMode) {
        for (const MemoGroup& group : m_memos.CodeGroups())
            if (!m_hasSelectedCode || group.code == m_selectedCode)
                shown.insert(shown.end(), group.records.begin(), group.records.end());
        return shown;
    }
    const int64_t day = noonOf(selectedDay());
    for (const MemoGroup& group : m_memos.DateGroups())
        if (SameMarketDay(group.day, day))
            shown = group.records;
    return shown;
}

MEMO_RECORD* CDialogBrowseMemo::MemoOfRow(int row)
{
    const std::vector<MEMO_RECORD*> shown = shownMemos();
    return row >= 0 && row < int(shown.size()) ? shown[size_t(row)] : nullptr;
}

void CDialogBrowseMemo::fillMemoList()
{
    m_memoList.DeleteAllItems();
    int row = 0;
    for (const MEMO_RECORD* memo : shownMemos()) {
        m_memoList.InsertItem(row, RowTime(*memo).c_str(), memo->icon);
        m_memoList.SetItemText(row, 1, memo->name.c_str());
        m_memoList.SetItemText(row, 2, RowPrice(*memo).c_str());
        m_memoList.SetItemText(row, 3, memo->text.c_str());
        m_memoList.SetItemText(row, 4, memo->isMain ? "V" : "");
        ++row;
    }
    m_memoList.Invalidate();
}

void CDialogBrowseMemo::fillCodeList()
{
    m_codeList.DeleteAllItems();
    m_codeList.InsertItem(0, (text(4407, "全部") + text(4445, "代码")).c_str(), 0);
    m_codeList.SetItemText(0, 1, std::to_string(m_memos.Total()).c_str());
    int row = 1, selected = 0;
    for (const MemoGroup& group : m_memos.CodeGroups()) {
        const std::string name = group.records.empty() ? std::string() : group.records.front()->name;
        m_codeList.InsertItem(row, name.c_str(), 1);
        m_codeList.SetItemText(row, 1, std::to_string(group.records.size()).c_str());
        if (m_hasSelectedCode && group.code == m_selectedCode)
            selected = row;
        ++row;
    }
    if (m_hasSelectedCode && selected == 0)
        m_hasSelectedCode = false; // its group went
    m_codeList.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::vector<DWORD> CDialogBrowseMemo::BoldDays(const SYSTEMTIME& first, int count) const
{
    std::vector<DWORD> masks(size_t(std::max(count, 0)), 0);
    for (const MemoGroup& group : m_memos.DateGroups()) {
        const std::tm t = marketParts(group.day);
        const int months = (t.tm_year + 1900 - first.wYear) * 12 + (t.tm_mon + 1 - first.wMonth);
        if (months >= 0 && months < count)
            masks[size_t(months)] |= DWORD(1) << (t.tm_mday - 1);
    }
    return masks;
}

void CDialogBrowseMemo::refreshBoldDays()
{
    // The month of the selected day (the calendar asks again when it shows another).
    SYSTEMTIME first = selectedDay();
    first.wDay = 1;
    std::vector<DWORD> masks = BoldDays(first, 1);
    ::SendMessage(::GetDlgItem(m_hWnd, kCalendarId), MCM_SETDAYSTATE, 1, LPARAM(masks.data()));
}

void CDialogBrowseMemo::setInfoText()
{
    char line[160] = {};
    if (!m_codeMode) {
        const SYSTEMTIME day = selectedDay();
        std::snprintf(line, sizeof line, "%s  %04d/%02d/%02d               %s", text(4479, "日期").c_str(),
                      day.wYear, day.wMonth, day.wDay, text(4513, "粗体字表示当日存在备忘录").c_str());
    }
    SetDlgItemText(kInfoId, line);
    // A skinned dialog draws its labels without a background: the old text goes only when the
    // dialog repaints what lies under the label.
    HWND info = ::GetDlgItem(m_hWnd, kInfoId);
    RECT area{};
    ::GetWindowRect(info, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    ::RedrawWindow(m_hWnd, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CDialogBrowseMemo::ShowCodeMode()
{
    m_codeMode = true;
    ::ShowWindow(::GetDlgItem(m_hWnd, kCodeListId), SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_hWnd, kCalendarId), SW_HIDE);
    ::SendMessage(::GetDlgItem(m_hWnd, kCodeModeId), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(::GetDlgItem(m_hWnd, kTimeModeId), BM_SETCHECK, BST_UNCHECKED, 0);
    setInfoText();
    fillMemoList();
}

void CDialogBrowseMemo::ShowTimeMode()
{
    refreshBoldDays();
    m_codeMode = false;
    ::ShowWindow(::GetDlgItem(m_hWnd, kCalendarId), SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_hWnd, kCodeListId), SW_HIDE);
    ::SendMessage(::GetDlgItem(m_hWnd, kTimeModeId), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(::GetDlgItem(m_hWnd, kCodeModeId), BM_SETCHECK, BST_UNCHECKED, 0);
    setInfoText();
    fillMemoList();
}

void CDialogBrowseMemo::SelectDay(const SYSTEMTIME& day)
{
    ::SendMessage(::GetDlgItem(m_hWnd, kCalendarId), MCM_SETCURSEL, 0, LPARAM(&day));
    if (!m_codeMode) {
        setInfoText();
        fillMemoList();
    }
}

// ---- commands ----

void CDialogBrowseMemo::NewMemo()
{
    CDialogMemo editor(this, m_section, m_language, m_memoIcons);
    editor.pickSecurity = pickSecurity;
    if (!m_codeMode)
        editor.SetMemoTime(noonOf(selectedDay()));
    const MEMO_RECORD* security = nullptr;
    if (m_hasSelectedCode)
        if (const MemoGroup* group = m_memos.CodeGroupOf(m_selectedCode); group && !group->records.empty())
            security = group->records.front();
    if (!security && !m_chartSecurity.name.empty())
        security = &m_chartSecurity;
    if (security)
        editor.SetSecurity(security->code, security->name, security->priceScale);
    if (!runEditor(editor))
        return;
    int dayMade = 0;
    const MEMO_RECORD* added = m_memos.AddMemo(editor.GetMemo(), nullptr, nullptr, &dayMade, nullptr);
    m_selectedCode = added->code;
    m_hasSelectedCode = true;
    if (!m_codeMode) {
        const std::tm t = marketParts(added->time);
        SYSTEMTIME day{};
        day.wYear = WORD(t.tm_year + 1900);
        day.wMonth = WORD(t.tm_mon + 1);
        day.wDay = WORD(t.tm_mday);
        SelectDay(day);
    }
    fillCodeList();
    fillMemoList();
    if (dayMade)
        refreshBoldDays();
    if (chartChanged)
        chartChanged();
}

void CDialogBrowseMemo::EditMemo()
{
    MEMO_RECORD* memo = MemoOfRow(m_memoList.GetNextItem(-1, LVNI_SELECTED));
    if (!memo)
        return;
    CDialogMemo editor(this, m_section, m_language, m_memoIcons);
    editor.SetRecord(*memo);
    editor.SetSecurityLocked(true);
    if (!runEditor(editor))
        return;
    // Taken out and added again: a changed day or security moves it to its groups.
    const MEMO_RECORD edited = editor.GetMemo();
    m_memos.RemoveMemo(memo);
    m_memos.AddMemo(edited);
    fillCodeList();
    fillMemoList();
    refreshBoldDays();
    if (chartChanged)
        chartChanged();
}

void CDialogBrowseMemo::DeleteMemo()
{
    MEMO_RECORD* memo = MemoOfRow(m_memoList.GetNextItem(-1, LVNI_SELECTED));
    if (!memo || !confirm(m_hWnd, text(4512, "是否删除选中的备忘录?"), text(4508, "备忘录")))
        return;
    m_memos.RemoveMemo(memo);
    fillCodeList();
    if (!m_hasSelectedCode && m_codeMode)
        m_codeList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    fillMemoList();
    refreshBoldDays();
    if (chartChanged)
        chartChanged();
}

BOOL CDialogBrowseMemo::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED)
        switch (LOWORD(wParam)) {
        case kNewId: NewMemo(); return TRUE;
        case kEditId: EditMemo(); return TRUE;
        case kDeleteId: DeleteMemo(); return TRUE;
        case kTimeModeId: ShowTimeMode(); return TRUE;
        case kCodeModeId: ShowCodeMode(); return TRUE;
        default: break;
        }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CDialogBrowseMemo::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return CDialog::OnNotify(wParam, lParam, result);
    if (header->idFrom == UINT_PTR(kCalendarId) && header->code == MCN_GETDAYSTATE) {
        auto* request = reinterpret_cast<NMDAYSTATE*>(lParam);
        const std::vector<DWORD> masks = BoldDays(request->stStart, request->cDayState);
        if (request->prgDayState)
            std::copy(masks.begin(), masks.end(), request->prgDayState);
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kCalendarId) && header->code == MCN_SELCHANGE) {
        if (!m_codeMode) {
            setInfoText();
            fillMemoList();
        }
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kCodeListId) && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
            return TRUE;
        const int row = change->iItem;
        m_hasSelectedCode = row >= 1 && row <= int(m_memos.CodeGroups().size());
        if (m_hasSelectedCode)
            m_selectedCode = m_memos.CodeGroups()[size_t(row - 1)].code;
        if (m_codeMode)
            fillMemoList();
        return TRUE;
    }
    if (header->code == NM_CUSTOMDRAW &&
        (header->idFrom == UINT_PTR(kMemoListId) || header->idFrom == UINT_PTR(kCodeListId))) {
        *result = customDraw(header->idFrom == UINT_PTR(kMemoListId) ? m_memoList : m_codeList,
                             *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kMemoListId) && header->code == NM_DBLCLK) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (click->iSubItem == 3 || click->iSubItem == 4)
            EditMemo();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CDialogBrowseMemo::OnCancel()
{
    // Escape ends the browser without saving (the memos stay changed in memory).
    EndDialog(IDCANCEL);
}

void CDialogBrowseMemo::OnClose()
{
    m_memos.SaveMemos();
    if (m_smallIcons) {
        m_memoList.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        m_codeList.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        ImageList_Destroy(m_smallIcons);
        m_smallIcons = nullptr;
    }
    EndDialog(IDCANCEL);
}

} // namespace drawing
