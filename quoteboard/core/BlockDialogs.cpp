/*
 * Runs the modal dialogs that name, pick, add and delete stock groups, act on many securities at
 * once, edit mark text and name a new page. The two group dialogs find their layouts by id through
 * RegisterDialogTemplates; the others build a template in the constructor and pass it to
 * InitModalIndirect. Each OnInitDialog calls the base class, applies the skin, prepares the
 * controls and last of all tells the shown hook. An answer stays in the dialog's members, to be
 * read after DoModal returns IDOK. Group changes go to the watch list manager, while bulk changes
 * go to the owner object for the codes held in m_ticked.
 */
#include "BlockDialogs.h"
#include "util/ImageListBitmap.h"

#include <atomic>
#include <list>
#include <cstdio>
#include <cstring>

#include "QuoteboardModule.h"
#include "datacenter/ISelfBlockManager.h"
#include "lang/ILexipack.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "util/GroupName.h"

extern "C" {
// Weak symbols: when nothing linked in defines them their addresses are null, so skin() tests each
// one before calling it and the dialogs then appear unskinned.
__attribute__((weak)) int Veneer_Init(HWND window, int flags);
__attribute__((weak)) int Veneer_EnableAero(HWND window, BOOL enable);
}

namespace {

// The dialog and its controls in the skin, its frame translucent with a soft shadow.
void skin(HWND window)
{
    if (Veneer_Init != nullptr)
        Veneer_Init(window, 1);
    if (Veneer_EnableAero != nullptr)
        Veneer_EnableAero(window, TRUE);
}

// Falls back both when there is no language pack and when the pack returns an empty text. With no
// pack, languageText(4411, "确认要删除?") gives "确认要删除?".
std::string languageText(UINT id, const char* fallback)
{
    ILexipack* language = quoteboard::Handles().language;
    std::string text = language != nullptr ? language->GetText(id) : std::string();
    return text.empty() ? std::string(fallback) : text;
}

} // namespace

namespace quoteboard {

namespace {
// A single slot: setting a new hook replaces the former one, and null switches the notice off.
std::atomic<DialogShownHook> g_shownHook{nullptr};
}

void SetDialogShownHook(DialogShownHook hook) { g_shownHook = hook; }

void SkinDialog(HWND dialog) { skin(dialog); }
// Called at the end of each OnInitDialog, so the hook sees a dialog whose controls are already
// filled.
void NotifyDialogShown(HWND dialog, UINT templateId)
{
    // The pointer is loaded once into a local, so the null test and the call use the same value
    // even if another thread changes the hook in between.
    if (DialogShownHook hook = g_shownHook.load())
        hook(dialog, templateId);
}

void RegisterDialogTemplates()
{
    // The initializer of a function-local static runs once, even with several threads, so both
    // group dialogs can call this from their constructors and the templates are still registered a
    // single time. The constructor body runs before DoModal can be called on the object.
    static const bool done = [] {
        platform::DialogTemplate name;
        name.id = CInputNewBlockNameDlg::IDD;
        name.cx = 199;
        name.cy = 52;
        name.pointSize = 8;
        name.faceName = "MS Shell Dlg";
        name.caption = "请输入自选板块名称";
        name.style |= DS_CENTER;
        name.items = {
            {int(CInputNewBlockNameDlg::kEdit), WC_EDIT, "", 13, 7, 173, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
            {IDOK, WC_BUTTON, "确定", 67, 27, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
            {IDCANCEL, WC_BUTTON, "取消", 134, 27, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        };
        platform::registerDialogTemplate(name);

        platform::DialogTemplate groups;
        groups.id = CSwitchBlockDlg::IDD;
        groups.cx = 195;
        groups.cy = 201;
        groups.pointSize = 9;
        groups.faceName = "MS Shell Dlg";
        groups.caption = "更换板块";
        groups.style |= DS_CENTER;
        groups.items = {
            {int(CSwitchBlockDlg::kList), WC_LISTVIEW, "", 7, 7, 117, 189,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, 0},
            {int(CSwitchBlockDlg::kNew), WC_BUTTON, "新增板块", 137, 17, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
            {int(CSwitchBlockDlg::kDelete), WC_BUTTON, "删除板块", 137, 38, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
            {int(CSwitchBlockDlg::kConfirm), WC_BUTTON, "确认", 136, 157, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
            {int(CSwitchBlockDlg::kExit), WC_BUTTON, "退出", 136, 178, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        };
        platform::registerDialogTemplate(groups);
        return true;
    }();
    (void)done;
}

} // namespace quoteboard

// ---- the name dialog ----

CInputNewBlockNameDlg::CInputNewBlockNameDlg() : CDialog(IDD, nullptr) { quoteboard::RegisterDialogTemplates(); }

BOOL CInputNewBlockNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::ShowWindow(m_hWnd, SW_SHOW);
    skin(m_hWnd);
    HWND edit = ::GetDlgItem(m_hWnd, int(kEdit));
    ::SendMessage(edit, EM_LIMITTEXT, 16, 0);
    // Both strings are set before SetWindowText, because that call sends EN_UPDATE to OnCommand
    // while it runs, and OnCommand may put m_strLastText back into the edit.
    m_strEditText = m_strInitText.substr(0, 16);
    m_strLastText = m_strEditText;
    ::SetWindowText(edit, m_strEditText.c_str());
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    quoteboard::NotifyDialogShown(m_hWnd, IDD);
    return FALSE; // the focus is set
}

// Keeps the edit within the permitted length. EN_UPDATE arrives before the new text is drawn,
// which is the moment to undo it; EN_CHANGE arrives afterwards and stores the text as the next one
// to return to.
BOOL CInputNewBlockNameDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kEdit) {
        HWND edit = ::GetDlgItem(m_hWnd, int(kEdit));
        char text[64] = {};
        ::GetWindowText(edit, text, sizeof text);
        // Restoring the text raises EN_UPDATE again from inside this handler. That nested call
        // ends at once only if m_strLastText itself passes fitsLength, so nothing longer may be
        // stored there.
        if (HIWORD(wParam) == EN_UPDATE && !groupname::fitsLength(text)) {
            // A ninth character is taken back.
            ::SetWindowText(edit, m_strLastText.c_str());
            ::SendMessage(edit, EM_SETSEL, WPARAM(m_strLastText.size()), LPARAM(m_strLastText.size()));
            return TRUE;
        }
        if (HIWORD(wParam) == EN_CHANGE && groupname::fitsLength(text))
            m_strLastText = text;
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Closes the dialog only for a name that is not empty and passes groupname::check. In the other
// cases it stays open with the whole text selected, ready to be typed over.
void CInputNewBlockNameDlg::OnOK()
{
    HWND edit = ::GetDlgItem(m_hWnd, int(kEdit));
    char text[64] = {};
    ::GetWindowText(edit, text, sizeof text);
    m_strEditText = std::string(text).substr(0, 16);
    const std::string error = quoteboard::QuoteText(10065, "system", "错误");
    if (!m_strEditText.empty()) {
        if (groupname::check(m_strEditText) == groupname::Fault::None) {
            // NewGroup reads m_strLastText and not m_strEditText, so the accepted name has to be
            // copied here before the dialog ends.
            m_strLastText = m_strEditText;
            EndDialog(IDOK);
            return;
        }
        char message[512];
        // The format comes from the language text, so each translation of 10527 must keep exactly
        // one %s for the forbidden characters. A result longer than 511 bytes is cut.
        std::snprintf(message, sizeof message,
                      quoteboard::QuoteText(10527, "quote", "自选股分组名称中不能包含以下非法字符：%s").c_str(),
                      groupname::kForbidden);
        quoteboard::ShowMainWndMessageBox(message, error, MB_ICONERROR);
    } else if (m_nWarnGuard) {
        // A second OK while the box is open shows no second box.
        m_nWarnGuard = 0;
        // The guard is lowered before the box opens and raised again only when the box answers
        // IDOK. After another answer it stays 0, and later empty names just return the focus to
        // the edit.
        const int answer = quoteboard::ShowMainWndMessageBox(
            quoteboard::QuoteText(10526, "quote", "自选板块名称不能为空，请输入。"), error, MB_ICONERROR);
        if (answer == IDOK)
            m_nWarnGuard = 1;
    }
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
}

// ---- the switch dialog ----

CSwitchBlockDlg::CSwitchBlockDlg(CWnd* parent) : CDialog(IDD, parent) { quoteboard::RegisterDialogTemplates(); }

// m_list merely borrowed the control's handle in OnInitDialog. The dialog owns that window, so the
// handle is let go here rather than left to the wrapper's own destructor. It is null if the dialog
// was never shown.
CSwitchBlockDlg::~CSwitchBlockDlg()
{
    if (m_list.m_hWnd != nullptr)
        m_list.Detach();
}

BOOL CSwitchBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    skin(m_hWnd);
    m_list.Attach(::GetDlgItem(m_hWnd, int(kList)));
    m_list.DeleteAllItems();
    m_list.InsertColumn(0, "自选", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, "", LVCFMT_RIGHT, 100);
    m_list.SetColumnWidth(0, 100);
    m_list.SetColumnWidth(1, 100);
    FillList();
    quoteboard::NotifyDialogShown(m_hWnd, IDD);
    return FALSE;
}

// Rebuilds the rows from the manager, one per group and in its order, and selects the one named
// m_strGroupName. Callers that want a certain group selected set that member first. An empty group
// list returns early and leaves the rows and the selection as they are.
void CSwitchBlockDlg::FillList()
{
    ISelfBlockManager* lists = quoteboard::WatchLists();
    const int limit = lists->getGroupUpperLimit();
    const auto groups = lists->getGroupInfoList();
    if (groups.empty())
        return;
    m_list.DeleteAllItems();
    // Row 0 is selected when no group carries the name, for instance after the named group was
    // deleted.
    int chosen = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        m_list.InsertItem(int(i), groups[i].groupName.c_str());
        char fill[64];
        // Shows how full the group is: 12 stocks with a limit of 50 gives "(12/50)".
        std::snprintf(fill, sizeof fill, "(%d/%d)", groups[i].stockNumber, limit);
        m_list.SetItemText(int(i), 1, fill);
        if (groups[i].groupName == m_strGroupName)
            chosen = int(i);
    }
    m_list.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SetFocus(m_list.m_hWnd);
}

BOOL CSwitchBlockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kConfirm: {
        const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
        // GetNextItem gives -1 when no row matches. The name is taken only from a row that is both
        // selected and focused; otherwise m_strGroupName keeps its value and the dialog still ends
        // with IDOK, which is why the bulk dialog checks for an empty target.
        if (selected >= 0 && selected == m_list.GetNextItem(-1, LVNI_FOCUSED))
            m_strGroupName = m_list.GetItemText(selected, 0);
        EndDialog(IDOK);
        return TRUE;
    }
    case kExit:
        EndDialog(IDCANCEL);
        return TRUE;
    case kNew:
        NewGroup();
        return TRUE;
    case kDelete:
        DeleteGroup();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CSwitchBlockDlg::NewGroup()
{
    CInputNewBlockNameDlg name;
    name.m_strInitText.clear();
    // Arms the empty-name warning; with 0 here, OK on an empty edit would show no message.
    name.m_nWarnGuard = 1;
    if (name.DoModal() != IDOK)
        return;
    // Stored before the group is added so that FillList, on success, selects the new row. On
    // failure it is cleared again, so a group that was not created cannot be handed on as the
    // choice.
    m_strGroupName = name.m_strLastText;
    const common::Result result = quoteboard::WatchLists()->addGroup(m_strGroupName);
    if (result.success) {
        FillList();
        return;
    }
    m_strGroupName.clear();
    quoteboard::ShowMainWndMessageBox(result.message, "创建分组失败", MB_ICONERROR);
}

void CSwitchBlockDlg::DeleteGroup()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || quoteboard::Handles().language == nullptr)
        return;
    // The last group is never deleted: with a single row the user gets a notice instead of the
    // question.
    if (m_list.GetItemCount() > 1) {
        if (row != m_list.GetNextItem(-1, LVNI_FOCUSED))
            return;
        // The name is copied out of the list before the question opens, and delGroup works by this
        // name and not by row number.
        const std::string name = m_list.GetItemText(row, 0);
        char question[600];
        std::snprintf(question, sizeof question, "\"%s\" %s", name.c_str(), languageText(4411, "确认要删除?").c_str());
        if (quoteboard::ShowMainWndMessageBox(question, languageText(4410, "注意"), MB_ICONQUESTION | MB_YESNO) != IDYES)
            return;
        if (quoteboard::WatchLists()->delGroup(name).success)
            FillList();
        return;
    }
    quoteboard::ShowMainWndMessageBox(languageText(4659, "当前自选股只剩最后一个，无法再删除！"),
                                      quoteboard::QuoteText(10064, "system", "提示"), MB_ICONINFORMATION);
}

// ---- the bulk operation dialog ----

#include "DrawQuoteReportSelfBlock.h"
#include "datacenter/ICodePropertyMng.h"

namespace {

// A security is identified by kind, market and code together, so the same code in two markets
// counts as two securities.
bool sameCode(const common::CodeID& a, const common::CodeID& b)
{
    return a.kind == b.kind && a.market == b.market && a.code == b.code;
}

} // namespace

platform::DialogTemplate CBulkOperationDlg::Template(int language)
{
    platform::DialogTemplate t;
    t.id = IDD;
    t.cx = 195;
    t.cy = 201;
    t.pointSize = 9;
    t.faceName = "MS Shell Dlg";
    t.caption = "批量操作";
    t.style |= DS_CENTER;
    // Language 3076 puts kAdd in the slot where other languages get kMove. Only one of the two
    // buttons exists in a dialog, so code that looks up either control must allow for its absence.
    const bool traditional = language == 3076;
    // The buttons' column is 62 units wide, its right edge at 188: at 50 units "从自选中删除" and
    // "设置标记   ▼" lost both their ends in the skin's font.
    t.items = {
        {int(kList), WC_LISTVIEW, "", 0, 0, 121, 201, WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
        {int(kDelete), WC_BUTTON, "从自选中删除", 126, 26, 62, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {int(kMarks), WC_BUTTON, "设置标记   ▼", 126, 45, 62, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {int(traditional ? kAdd : kMove), WC_BUTTON, traditional ? "加入自選" : "更换板块", 126, 64, 62, 14,
         WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {int(kAll), WC_BUTTON, "全选中", 126, 129, 62, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {int(kNone), WC_BUTTON, "全不选", 126, 146, 62, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {int(kInvert), WC_BUTTON, "反  选", 126, 163, 62, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {IDOK, WC_BUTTON, "关  闭", 126, 180, 62, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    };
    return t;
}

CBulkOperationDlg::CBulkOperationDlg(CDrawQuoteReportSelfBlock* owner, const std::string& group,
                                     const std::vector<common::CodeID>& codes, int language)
    : m_pOwner(owner), m_codes(codes), m_strGroupName(group), m_nLanguage(language)
{
    InitModalIndirect(Template(language), nullptr);
}

BOOL CBulkOperationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    skin(m_hWnd);
    // Read once, here, so the caller has to set m_bDeleteEnabled before DoModal.
    if (!m_bDeleteEnabled)
        ::EnableWindow(::GetDlgItem(m_hWnd, int(kDelete)), FALSE);
    HWND list = ::GetDlgItem(m_hWnd, int(kList));
    ::SetFocus(list);
    ::SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                  LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = 70;
    column.pszText = const_cast<char*>("品种代码");
    ::SendMessage(list, LVM_INSERTCOLUMN, 0, LPARAM(&column));
    column.cx = 100;
    column.pszText = const_cast<char*>("品种名称");
    ::SendMessage(list, LVM_INSERTCOLUMN, 1, LPARAM(&column));
    char caption[64];
    std::snprintf(caption, sizeof caption, "批量操作代码[%d只]", int(m_codes.size()));
    ::SetWindowText(m_hWnd, caption);
    // From here on, row n of the list shows m_rowCodes[n]. OnNotify and the check box loops rely
    // on this, so rows must not be sorted, inserted or removed without changing the vector in
    // step.
    m_rowCodes.clear();
    for (const common::CodeID& code : m_codes) {
        common::PtrCodeProperty property;
        // A code without properties gets no row. The row number is taken from m_rowCodes and not
        // from the position in m_codes, so a skipped code leaves no gap: if the second of three is
        // skipped, the third lands in row 1.
        if (!quoteboard::Properties()->getCodeProperty(code, property).success || !property)
            continue;
        const int row = int(m_rowCodes.size());
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        // pszText is not const in the structure, but the list only reads and copies the text
        // during the message, so the strings need not outlive the call.
        item.pszText = const_cast<char*>(code.code.c_str());
        ::SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(property->shortName.c_str());
        ::SendMessage(list, LVM_SETITEMTEXT, WPARAM(row), LPARAM(&item));
        m_rowCodes.push_back(code);
    }
    quoteboard::NotifyDialogShown(m_hWnd, IDD);
    return FALSE;
}

// Changes only the pictures of the boxes. m_bSettingChecks makes OnNotify ignore the resulting
// change notices, so the caller has to bring m_ticked in line itself, as kAll and kNone do.
void CBulkOperationDlg::SetAllChecks(bool checked)
{
    HWND list = ::GetDlgItem(m_hWnd, int(kList));
    m_bSettingChecks = true;
    for (size_t row = 0; row < m_rowCodes.size(); ++row) {
        LVITEM state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        // The list draws state image 1 as an empty box and 2 as a ticked one.
        state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
        ::SendMessage(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
    }
    m_bSettingChecks = false;
}

// Follows the user's ticks and keeps m_ticked equal to the ticked rows. Notices from other
// controls go to the base class.
BOOL CBulkOperationDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != kList)
        return CDialog::OnNotify(wParam, lParam, result);
    HWND list = ::GetDlgItem(m_hWnd, int(kList));
    if (header->code == NM_CLICK) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        LVHITTESTINFO hit{};
        // The click position is tested again to learn whether it fell on the check box or
        // elsewhere in the row; iItem is -1 when it hit no row.
        hit.pt = click->ptAction;
        ::SendMessage(list, LVM_HITTEST, 0, LPARAM(&hit));
        m_nClickedRow = hit.iItem;
        m_bCheckClick = (hit.flags & LVHT_ONITEMSTATEICON) != 0;
        return TRUE;
    }
    if (header->code == LVN_ITEMCHANGED && !m_bSettingChecks) {
        // A check box the user changed (the list tells the change before or after the click).
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Only a real switch between empty and ticked passes. Changes of selection or focus leave
        // the state image bits alone, and an old image of 0 means the list is giving a new row its
        // first box, which is no action of the user.
        if (!(change->uChanged & LVIF_STATE) ||
            ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) == 0 ||
            (change->uOldState & LVIS_STATEIMAGEMASK) == 0)
            return TRUE;
        m_bCheckClick = 0;
        const int row = change->iItem;
        if (row < 0 || row >= int(m_rowCodes.size()))
            return TRUE;
        const common::CodeID& code = m_rowCodes[size_t(row)];
        // The image number sits in bits 12 to 15: a new state of 0x2000 shifted right by 12 gives
        // 2, ticked, while 0x1000 gives 1, empty.
        const bool ticked = ((change->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
        if (ticked) {
            // Codes are appended in the order they are ticked, so m_ticked need not follow the
            // rows. After kAll or kInvert it is in row order.
            m_ticked.push_back(code);
        } else {
            for (auto it = m_ticked.begin(); it != m_ticked.end(); ++it)
                if (sameCode(*it, code)) {
                    m_ticked.erase(it);
                    // Erasing invalidates the iterator, so the loop must stop here.
                    break;
                }
        }
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Returns true, after telling the user, when no row is ticked; the command handlers then stop.
bool CBulkOperationDlg::Nothing(const char* message)
{
    if (!m_ticked.empty())
        return false;
    ::MessageBox(m_hWnd, message, "温馨提示", MB_OK);
    return true;
}

// Ids and positions are tied together: "取消标记" takes position 0, so mark n sits at position n with
// id 4808 + n and image n - 1. Mark 3 thus has id 4811, position 3 and image 2. An item put in
// front would shift the pictures to the wrong marks.
HMENU CBulkOperationDlg::BuildMarkMenu()
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 4807, "取消标记");
    for (int n = 1; n <= 10; ++n) {
        char text[64];
        std::snprintf(text, sizeof text, "%s-%d", "标记类型", n);
        AppendMenu(menu, MF_STRING, UINT(4808 + n), text);
        // Its mark's picture beside it (image n - 1), kept until the menu goes.
        if (HBITMAP picture = ImageListToBitmap(m_markImages, n - 1)) {
            SetMenuItemBitmaps(menu, UINT(n), MF_BYPOSITION, picture, picture);
            // SetMenuItemBitmaps does not take ownership, so the handles are collected for
            // FreeMarkPictures.
            m_markPictures.push_back(picture);
        }
    }
    AppendMenu(menu, MF_STRING, 4806, "标记文本");
    return menu;
}

// To be called after DestroyMenu, since the menu uses the bitmaps as long as it exists.
void CBulkOperationDlg::FreeMarkPictures()
{
    for (HBITMAP picture : m_markPictures)
        DeleteObject(picture);
    m_markPictures.clear();
}

BOOL CBulkOperationDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kAll:
        SetAllChecks(true);
        m_ticked = m_rowCodes;
        return TRUE;
    case kNone:
        SetAllChecks(false);
        m_ticked.clear();
        return TRUE;
    case kInvert: {
        HWND list = ::GetDlgItem(m_hWnd, int(kList));
        std::vector<common::CodeID> inverted;
        // The new ticks are gathered in a separate vector while m_ticked still describes the old
        // state. The flag keeps OnNotify from editing m_ticked in the middle of this loop.
        m_bSettingChecks = true;
        for (size_t row = 0; row < m_rowCodes.size(); ++row) {
            bool wasTicked = false;
            for (const auto& code : m_ticked)
                wasTicked = wasTicked || sameCode(code, m_rowCodes[row]);
            LVITEM state{};
            state.stateMask = LVIS_STATEIMAGEMASK;
            state.state = INDEXTOSTATEIMAGEMASK(wasTicked ? 1 : 2);
            ::SendMessage(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
            if (!wasTicked)
                inverted.push_back(m_rowCodes[row]);
        }
        m_bSettingChecks = false;
        m_ticked = inverted;
        return TRUE;
    }
    case kAdd:
        if (Nothing("请在左边勾选需要加入自选的证券"))
            return TRUE;
        // Adding leaves the dialog open and the ticks in place, unlike deleting and moving, which
        // close it.
        if (m_pOwner != nullptr)
            m_pOwner->AddToGroup(m_ticked, m_hWnd);
        return TRUE;
    case kDelete:
        if (Nothing("请在左边勾选需要删除自选的证券"))
            return TRUE;
        if (m_pOwner != nullptr)
            m_pOwner->RemoveFromGroup(m_ticked);
        ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
        return TRUE;
    case kMove: {
        if (m_ticked.empty() || m_pOwner == nullptr) {
            ::MessageBox(m_hWnd, "请在左边勾选需要更改分组的股票", "温馨提示", MB_OK);
            return TRUE;
        }
        CSwitchBlockDlg groups(this);
        if (groups.DoModal() != IDOK)
            return TRUE;
        const std::string target = groups.m_strGroupName;
        // Nothing chosen, or the group the codes are already in: the dialog stays open and the
        // ticks remain.
        if (target.empty() || target == m_strGroupName)
            return TRUE;
        std::list<common::CodeID> moved(m_ticked.begin(), m_ticked.end());
        m_pOwner->MoveToGroup(target, moved);
        ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
        return TRUE;
    }
    case kMarks: {
        if (Nothing("请在左边勾选需要标记的证券"))
            return TRUE;
        RECT button{0, 0, 0, 0};
        ::GetWindowRect(::GetDlgItem(m_hWnd, int(kMarks)), &button);
        HMENU menu = BuildMarkMenu();
        // With TPM_RETURNCMD the chosen id comes back as the return value instead of as a
        // WM_COMMAND, and 0 means the menu was dismissed. The menu and its pictures are therefore
        // freed before the id is acted on, whatever was chosen.
        const UINT command = UINT(TrackPopupMenu(menu, TPM_VERPOSANIMATION | TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                 button.left, button.bottom, 0, m_hWnd, nullptr));
        DestroyMenu(menu);
        FreeMarkPictures();
        if (m_pOwner == nullptr || command == 0)
            return TRUE;
        if (command == 4807)
            for (const auto& code : m_ticked)
                m_pOwner->RemoveCodeMark(code);
        else if (command == 4806)
            m_pOwner->EditMarkText(m_ticked);
        else if (command >= 4809 && command <= 4818)
            for (const auto& code : m_ticked)
                m_pOwner->SetCodeMark(int(command), code);
        return TRUE;
    }
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// ---- the mark text and new page name dialogs ----

namespace {

platform::DialogTemplate markTemplate()
{
    platform::DialogTemplate t;
    t.id = CMarkContentDlg::IDD;
    t.cx = 150;
    t.cy = 118;
    t.pointSize = 8;
    t.faceName = "MS Shell Dlg";
    t.caption = "输入标记文本内容";
    // The sizing frame lets the user resize the dialog, and Layout then moves the controls to fit.
    // The template positions serve only until the first Layout.
    t.style |= WS_THICKFRAME;
    t.items = {
        {IDOK, WC_BUTTON, "确定", 36, 97, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, WC_BUTTON, "取消", 93, 97, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {int(CMarkContentDlg::kEdit), WC_EDIT, "", 7, 7, 136, 86,
         WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0},
    };
    return t;
}

platform::DialogTemplate pageNameTemplate()
{
    platform::DialogTemplate t;
    t.id = CQuoteNewTabGroupDlg::IDD;
    t.cx = 170;
    t.cy = 46;
    t.pointSize = 8;
    t.faceName = "MS Shell Dlg";
    t.caption = "输入类型名称";
    t.style |= DS_CENTER;
    t.items = {
        {IDOK, WC_BUTTON, "确定", 57, 25, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, WC_BUTTON, "取消", 113, 25, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {int(CQuoteNewTabGroupDlg::kEdit), WC_EDIT, "", 7, 7, 156, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
    };
    return t;
}

// Text made up only of blanks gives an empty string. For "  ab " the first kept index is 2 and the
// last is 3, so 3 - 2 + 1 = 2 characters are returned.
std::string trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string editText(HWND dialog, int id)
{
    HWND edit = ::GetDlgItem(dialog, id);
    const int length = ::GetWindowTextLength(edit);
    // One byte more than the reported length, for the terminator. The length may be reported
    // larger than the text really is, so the string is cut at the first null afterwards; otherwise
    // trailing nulls would stay in it and spoil comparisons.
    std::string text(size_t(length) + 1, '\0');
    ::GetWindowText(edit, text.data(), length + 1);
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

} // namespace

CMarkContentDlg::CMarkContentDlg(const std::string& text, POINT at) : m_strText(text), m_ptAt(at)
{
    InitModalIndirect(markTemplate(), nullptr);
}

BOOL CMarkContentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    skin(m_hWnd);
    ::SetWindowPos(m_hWnd, nullptr, m_ptAt.x, m_ptAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND edit = ::GetDlgItem(m_hWnd, int(kEdit));
    ::SetWindowText(edit, m_strText.c_str());
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, WPARAM(m_strText.size()), LPARAM(m_strText.size()));
    ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
    // The SetWindowPos above keeps the size, so it brings no WM_SIZE and the first layout has to
    // be asked for here.
    Layout();
    quoteboard::NotifyDialogShown(m_hWnd, IDD);
    return FALSE;
}

// Works in pixels from the lower right corner. In a client area of 300 by 200, OK starts at x 100
// and Cancel at x 200, both at y 160, and the edit covers 300 by 150. Below a height of 50 the
// edit shrinks to 0 rather than going negative.
void CMarkContentDlg::Layout()
{
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDOK), client.right - 200, client.bottom - 40, 80, 30, TRUE);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDCANCEL), client.right - 100, client.bottom - 40, 80, 30, TRUE);
    ::MoveWindow(::GetDlgItem(m_hWnd, int(kEdit)), 0, 0, client.right, std::max(0, int(client.bottom) - 50), TRUE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CMarkContentDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    // WM_SIZE can arrive while the window is still being created, before its controls exist, hence
    // the test for the edit.
    if (message == WM_SIZE && m_hWnd != nullptr && ::GetDlgItem(m_hWnd, int(kEdit)) != nullptr)
        Layout();
    return result;
}

// m_strText changes only here, so after a cancel it still holds the text the dialog was opened
// with. An empty text is accepted, and blanks and line breaks are kept.
void CMarkContentDlg::OnOK()
{
    m_strText = editText(m_hWnd, int(kEdit));
    EndDialog(IDOK);
}

CQuoteNewTabGroupDlg::CQuoteNewTabGroupDlg() { InitModalIndirect(pageNameTemplate(), nullptr); }

BOOL CQuoteNewTabGroupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    skin(m_hWnd);
    ::SetFocus(::GetDlgItem(m_hWnd, int(kEdit)));
    quoteboard::NotifyDialogShown(m_hWnd, IDD);
    return FALSE;
}

void CQuoteNewTabGroupDlg::OnOK()
{
    const std::string title = languageText(4412, "提示");
    const std::string text = editText(m_hWnd, int(kEdit));
    if (text.empty()) {
        ::MessageBox(m_hWnd, languageText(4615, "新建行组名不能为空").c_str(), title.c_str(), MB_OK);
        return;
    }
    const std::string name = trimmed(text);
    // The reserved word is compared in the current language and after trimming, so blanks around
    // it do not get it past this test.
    if (name == languageText(4596, "设置")) {
        char message[256];
        std::snprintf(message, sizeof message, "抱歉! \"%s\"无法作为新列的名称，请更改一个名字", name.c_str());
        ::MessageBox(m_hWnd, message, title.c_str(), MB_OK);
        return;
    }
    m_strName = name;
    EndDialog(IDOK);
}

namespace quoteboard {

// Cancelling returns the initial text unchanged, so a caller cannot tell a cancel from an OK
// without edits.
std::string EditMarkTextWithDialog(const std::string& initial, POINT at)
{
    CMarkContentDlg dialog(initial, at);
    return dialog.DoModal() == IDOK ? dialog.m_strText : initial;
}

} // namespace quoteboard
