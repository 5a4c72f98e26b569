/*
 * Runs the watch-list dialog, which either adds given codes to a group or manages the groups and
 * their codes. Selecting a group row sends a list notification that leads through chooseGroup to
 * showGroup, so m_current and m_rowCodes follow the selection. Edits go to the watch-list manager
 * at once and are not undone by cancelling; they set m_changed, and close then tells the other
 * windows. Codes to add pass through m_pending, whether they come from the caller, the stock
 * picker or the keyboard wizard. File dialogs, name prompt and message box are replaceable
 * function members.
 */
#include "SelfBlockMngDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "DlgSelStock.h"
#include "InputSelfBlockDlg.h"
#include "SundryServices.h"
#include "WatchListNotice.h"
#include "WatchListUi.h"
#include "WindowHost.h"
#include "datacenter/ISelfBlockManager.h"
#include "keyboard/IKeyboard.h"
#include "platform/afxdlgs.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

extern "C" {
// Both skin functions are weak symbols, null when not linked, hence the test before each call.
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

namespace tools {

namespace {

constexpr const char* kDefaultGroup = "默认分组";

const platform::DialogTemplate& managerTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kSelfBlockMngTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 380;
        d.cy = 214;
        d.caption = "自选股管理";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kMngGroupsId, WC_LISTVIEW, "", 7, 7, 100, 200,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, 0},
            {kMngCodesId, WC_LISTVIEW, "", 113, 7, 200, 166,
             WS_TABSTOP | WS_BORDER | LVS_SMALLICON | LVS_SHOWSELALWAYS, 0},
            {kMngStatusId, "Static", "提示信息", 113, 179, 200, 10, SS_LEFT, 0},
            {kMngHintId, "Static", "敲代码可以直接添加到自选中", 113, 194, 200, 10, SS_LEFT, 0},
            {kMngNewGroupId, "Button", "新增板块", 320, 7, 53, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kMngDeleteGroupId, "Button", "删除板块", 320, 25, 53, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kMngAddCodesId, "Button", "添加代码", 320, 49, 53, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kMngRemoveId, "Button", "删除代码", 320, 67, 53, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kMngImportId, "Button", "导入", 320, 91, 53, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kMngExportId, "Button", "导出", 320, 109, 53, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kMngManageId, "Button", "自选股管理", 320, 133, 53, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {IDOK, "Button", "确定", 320, 175, 53, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 320, 193, 53, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

bool endsWithIgnoringCase(const std::string& text, const std::string& end)
{
    // Without this test the start position below would lie before the text's first character.
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - std::ptrdiff_t(end.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The name a row shows for a code: its property's, the four index names the base data may
// lack, else the code marked as delisted.
std::string codeName(const SecuritySource& source, const common::CodeID& code, int& image)
{
    // Image 1 marks a code with a name, image 2 one shown as delisted. The property wins over the
    // fixed index names, which also need the right market: 000001 counts as the index in market 0
    // only.
    image = 1;
    if (common::PtrCodeProperty record = source.property ? source.property(code) : nullptr)
        return record->shortName;
    if (code.market == 0 && code.code == "000001")
        return "上证指数";
    if (code.market == 1) {
        if (code.code == "399001")
            return "深证指数";
        if (code.code == "399006")
            return "创业板指数";
        if (code.code == "399005")
            return "中小板指数";
    }
    image = 2;
    return code.code + stringText(10479, "quote", "已退市");
}

void show(HWND dialog, int id, bool visible)
{
    ::ShowWindow(::GetDlgItem(dialog, id), visible ? SW_SHOW : SW_HIDE);
}

} // namespace

std::string exportPath(const std::string& chosen, int filterIndex)
{
    // Filter index 2 is the text entry of the save dialog, counted from 1; other values mean a
    // block file. With filter 1, "a.blk" stays as it is, while "a.txt" becomes "a.txt.BLK".
    const std::string extension = filterIndex == 2 ? ".txt" : ".BLK";
    return endsWithIgnoringCase(chosen, extension) ? chosen : chosen + extension;
}

CSelfBlockMngDlg::CSelfBlockMngDlg(uint16_t mode, CWnd* parent)
    : m_watchLists(ISelfBlockManager::instance()), m_mode(mode)
{
    InitModalIndirect(managerTemplate(), parent);
    // The defaults below open real dialogs; a caller may replace them after construction and
    // before DoModal.
    m_pickStocks = [](CWnd* owner) {
        CDlgSelStock picker(owner);
        picker.DoModal();
        return picker.m_result;
    };
    m_askName = askGroupName;
    m_openFile = [](CWnd* owner, std::string& path) {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                           "Block Files(*.BLK)|*.BLK|文本文档(*.txt)|*.txt|XLS工作表(*.xls)|*.xls|同花顺(*.sel)|*.sel|",
                           owner);
        if (dialog.DoModal() != IDOK)
            return false;
        path = dialog.GetPathName();
        return true;
    };
    m_saveFile = [](CWnd* owner, const std::string& name, std::string& path, int& filter) {
        CFileDialog dialog(FALSE, nullptr, name.c_str(), OFN_HIDEREADONLY,
                           "Block Files(*.BLK)|*.BLK|文本文档(*.txt)|*.txt|", owner);
        if (dialog.DoModal() != IDOK)
            return false;
        path = dialog.GetPathName();
        // The filter index goes back with the path because the dialog is given no default
        // extension; exportPath adds it from the index.
        filter = int(dialog.m_ofn.nFilterIndex);
        return true;
    };
    m_box = [](const std::string& text, const std::string& caption, UINT type) {
        return windowHost().messageBox(text, caption, type);
    };
}

BOOL CSelfBlockMngDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    // The list members must be attached to their controls before the image lists, the column and
    // loadGroups use them.
    m_groups.SubclassDlgItem(kMngGroupsId, this);
    m_codes.SubclassDlgItem(kMngCodesId, this);
    if (loadPickerImages(m_images)) {
        m_groups.SetImageList(&m_images, LVSIL_SMALL);
        m_codes.SetImageList(&m_images, LVSIL_SMALL);
    }
    CRect rect;
    m_groups.GetWindowRect(&rect);
    // The report view shows no rows without a column. Nine tenths of the width leaves room for a
    // vertical scroll bar.
    m_groups.InsertColumn(0, stringText(10128, "quote", "自选").c_str(), LVCFMT_LEFT, rect.Width() * 9 / 10);
    show(m_hWnd, kMngHintId, m_addCodes);
    show(m_hWnd, kMngAddCodesId, m_addCodes);
    loadGroups();
    return FALSE;
}

// Switches between the two faces of the dialog without touching m_mode. In management there is no
// OK button and the cancel button reads as exit, since edits have already been applied by then.
void CSelfBlockMngDlg::showButtons(bool management)
{
    for (int id : {kMngNewGroupId, kMngDeleteGroupId, kMngRemoveId, kMngImportId, kMngExportId})
        show(m_hWnd, id, management);
    show(m_hWnd, kMngAddCodesId, management && m_addCodes);
    show(m_hWnd, IDOK, !management);
    show(m_hWnd, IDCANCEL, true);
    ::SetDlgItemText(m_hWnd, IDCANCEL,
                     management ? languageText(4608, "退出").c_str() : languageText(4607, "取消").c_str());
    show(m_hWnd, kMngManageId, !management);
    ::SetWindowText(m_hWnd, management ? "自选股管理" : "添加自选股");
}

void CSelfBlockMngDlg::loadGroups()
{
    if (m_watchLists) {
        // The sync comes first so that the list read next can include the server's groups.
        m_watchLists->syncFromServer("");
        std::vector<std::string> names;
        // The rows are replaced only when a non-empty list was read; after a failure the old rows
        // and the current group stay.
        if (m_watchLists->getGroupList(names).success && !names.empty()) {
            m_groups.DeleteAllItems();
            m_current.clear();
            for (const std::string& name : names)
                m_groups.InsertItem(m_groups.GetItemCount(), name.c_str(), 0);
            // Setting both states at once raises the notification that makes OnNotify call
            // chooseGroup, which fills m_current and the code list. It must follow the inserts, as
            // row 0 has to exist.
            m_groups.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_groups.SetFocus();
        }
    }
    showButtons((m_mode & kManageMode) != 0);
}

void CSelfBlockMngDlg::chooseGroup(int row)
{
    // m_current is set before showGroup, which reads the group by that name. The delete button is
    // disabled for the default group.
    m_current = m_groups.GetItemText(row, 0);
    showGroup();
    ::EnableWindow(::GetDlgItem(m_hWnd, kMngDeleteGroupId), m_current != kDefaultGroup);
}

void CSelfBlockMngDlg::showGroup()
{
    m_codes.DeleteAllItems();
    // m_rowCodes runs parallel to the rows: row n shows m_rowCodes[n]. Rows are appended in the
    // same order and the list has no sort style; removeCodes relies on this to turn rows back into
    // codes.
    m_rowCodes.clear();
    if (m_watchLists && !m_watchLists->getGroupStocks(m_current, m_rowCodes).success)
        m_rowCodes.clear();
    for (const common::CodeID& code : m_rowCodes) {
        int image = 1;
        const std::string name = codeName(m_source, code, image);
        m_codes.InsertItem(m_codes.GetItemCount(), name.c_str(), image);
    }
    char status[128];
    // A long group name is cut to the buffer, never written past it.
    std::snprintf(status, sizeof status, "%s(%s%d)", m_current.c_str(), languageText(4601, "代码数").c_str(),
                  int(m_rowCodes.size()));
    ::SetDlgItemText(m_hWnd, kMngStatusId, status);
}

int CSelfBlockMngDlg::focusedSelectedGroup() const
{
    // The row must be both selected and focused, the same condition under which OnNotify chooses a
    // group. The focused state belongs to the item, so it can remain while a button has the
    // keyboard focus. The result is -1 when no row qualifies.
    const int row = m_groups.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || !(m_groups.GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED))
        return -1;
    return row;
}

void CSelfBlockMngDlg::groupMenu()
{
    const int row = focusedSelectedGroup();
    if (!(m_mode & kManageMode) || row < 1)
        return; // the first group has no menu
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, kMngRenameCommand, languageText(4655, "重命名自选股").c_str());
    ::AppendMenu(menu, MF_STRING, kMngDeleteCommand, languageText(4656, "删除自选股").c_str());
    POINT at;
    ::GetCursorPos(&at);
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(TRUE);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command; 0, when the
    // menu is dismissed, matches neither branch below.
    const UINT command = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, m_hWnd, nullptr);
    // The menu skin is switched on for this one menu and off again.
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(FALSE);
    ::DestroyMenu(menu);
    if (command == kMngRenameCommand)
        renameGroup(row);
    else if (command == kMngDeleteCommand)
        deleteGroup();
}

void CSelfBlockMngDlg::renameGroup(int row)
{
    const std::string old = m_groups.GetItemText(row, 0);
    std::string name;
    if (!m_askName || !m_askName(this, old, name) || !m_watchLists)
        return;
    // The manager decides whether the new name is acceptable; the row changes only after it
    // agreed, so list and store keep the same name.
    const common::Result result = m_watchLists->renameGroup(old, name);
    if (!result.success) {
        m_box(result.message, "重命名失败", MB_OK | MB_ICONERROR);
        return;
    }
    m_changed = true;
    m_groups.SetItemText(row, 0, name.c_str());
    // Renaming does not select the row anew, so chooseGroup does not run and m_current must be
    // updated here. Otherwise later calls would pass the old name.
    if (m_current == old)
        m_current = name;
}

void CSelfBlockMngDlg::newGroup()
{
    std::string name;
    if (!m_askName || !m_askName(this, "", name) || !m_watchLists)
        return;
    const common::Result result = m_watchLists->addGroup(name);
    if (!result.success) {
        m_box(result.message, "创建分组失败", MB_OK | MB_ICONERROR);
        return;
    }
    // The reload selects the first group again, not the one just made.
    loadGroups();
    m_changed = true;
}

void CSelfBlockMngDlg::deleteGroup()
{
    const int row = focusedSelectedGroup();
    if (row < 0 || !m_watchLists)
        return;
    // The last remaining group cannot be deleted, so the dialog keeps a group to select and add
    // to.
    if (m_groups.GetItemCount() <= 1) {
        m_box(languageText(4659, "当前自选股只剩最后一个，无法再删除！"), stringText(10064, "system", "提示"),
              MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::string name = m_groups.GetItemText(row, 0);
    const std::string question = "\"" + name + "\" " + languageText(4411, "确认要删除?");
    if (m_box(question, languageText(4410, "注意"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (!m_watchLists->delGroup(name).success)
        return;
    // A deleted group is a change the other windows must learn of as well.
    m_changed = true;
    // Reloading moves the selection to the first group, since the current one no longer exists.
    loadGroups();
}

void CSelfBlockMngDlg::addCodes()
{
    // Codes left from an earlier choice are dropped, so a cancelled picker adds nothing.
    m_pending.clear();
    if (m_pickStocks)
        m_pending = m_pickStocks(this);
    if (m_pending.empty())
        return;
    addPending();
    showGroup();
}

void CSelfBlockMngDlg::addPending()
{
    if (m_pending.empty() || !m_watchLists)
        return;
    std::vector<common::CodeID> codes;
    for (const common::CodeProperty& security : m_pending)
        codes.push_back(security.codeId);
    std::string target = m_current;
    // No group may have been chosen yet; the first group of the manager's list then takes the
    // codes. If that list cannot be read, the empty name is passed on and the manager's result
    // decides.
    if (target.empty()) {
        std::vector<std::string> names;
        if (m_watchLists->getGroupList(names).success && !names.empty())
            target = names.front();
    }
    const common::Result result = m_watchLists->addStockToGroup(target, codes);
    if (!result.success) {
        m_box(result.message, "", MB_OK | MB_ICONERROR);
        return;
    }
    m_changed = true;
    // With m_notifyNow the other windows learn of the addition at once; m_changed stays set, so
    // close notifies them again.
    if (m_notifyNow)
        notifyWatchListsChanged();
}

void CSelfBlockMngDlg::removeCodes()
{
    std::vector<common::CodeID> codes;
    // The search starts after the given row, -1 meaning from the top, and returns -1 at the end.
    // With rows 1 and 3 selected it yields 1, 3, -1. The codes are collected before the deletion
    // because showGroup rebuilds both the rows and m_rowCodes.
    for (int row = m_codes.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_codes.GetNextItem(row, LVNI_SELECTED))
        if (size_t(row) < m_rowCodes.size())
            codes.push_back(m_rowCodes[size_t(row)]);
    if (codes.empty()) {
        m_box(languageText(4620, "当前没有选中！"), stringText(10065, "system", "错误"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!m_watchLists)
        return;
    const bool removed = m_watchLists->deleteStockFromGroup(m_current, codes).success;
    // The group is read again even after a failure, so the rows show what the manager now holds.
    showGroup();
    if (removed)
        m_changed = true;
}

void CSelfBlockMngDlg::importFile()
{
    std::string path;
    if (!m_openFile || !m_openFile(this, path) || !m_watchLists)
        return;
    // The question is asked after a file was chosen. Yes, to overwrite the group, passes 0 to the
    // import; No passes 1. Neither answer cancels the import.
    const int answer = m_box(languageText(4713, "是否覆盖板块？"), stringText(10064, "system", "提示"),
                             MB_YESNO | MB_ICONQUESTION);
    const common::Result result = m_watchLists->importSelfBlock(path, m_current, answer == IDYES ? 0 : 1);
    if (!result.success)
        m_box(result.message, stringText(10065, "system", "错误"), MB_OK | MB_ICONERROR);
    showGroup();
    if (result.success)
        m_changed = true;
}

void CSelfBlockMngDlg::exportFile()
{
    std::string chosen;
    int filter = 1;
    if (!m_saveFile || !m_saveFile(this, m_current, chosen, filter) || !m_watchLists)
        return;
    // Exporting changes no group, so m_changed is not set.
    const bool written = m_watchLists->exportSelfBlock(m_current, exportPath(chosen, filter)).success;
    m_box(written ? stringText(10514, "quote", "导出板块文件成功。") : stringText(10515, "quote", "导出板块文件失败。"),
          stringText(10064, "system", "提示"), MB_OK | MB_ICONINFORMATION);
}

void CSelfBlockMngDlg::close(int result)
{
    // Cancelling comes here too: its edits have already been stored, so the other windows need the
    // notice just the same. It is sent before EndDialog, once for all edits made in the dialog.
    if (m_changed)
        notifyWatchListsChanged();
    EndDialog(result);
}

void CSelfBlockMngDlg::OnOK()
{
    // In add mode the codes given by the caller are stored only now, which lets the user pick the
    // target group first. The dialog closes even when the addition was refused; addPending has
    // shown the message by then.
    if (m_mode & kAddMode)
        addPending();
    close(IDOK);
}

void CSelfBlockMngDlg::OnCancel() { close(IDCANCEL); }

BOOL CSelfBlockMngDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Clicks on OK and cancel are not handled here and go on to the base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kMngNewGroupId:
            newGroup();
            return TRUE;
        case kMngDeleteGroupId:
            deleteGroup();
            return TRUE;
        case kMngAddCodesId:
            addCodes();
            return TRUE;
        case kMngRemoveId:
            removeCodes();
            return TRUE;
        case kMngImportId:
            importFile();
            return TRUE;
        case kMngExportId:
            exportFile();
            return TRUE;
        case kMngManageId:
            showButtons(true); // the mode bits stay: the group menu stays off
            // The lists are painted again over the area the hidden buttons and hint left.
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSelfBlockMngDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kMngGroupsId)) {
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
            // Acts on the change that completes the pair of states. A row going from focused to
            // focused and selected is chosen; one that already had both, or is losing one, is not.
            // This avoids reloading the codes for each partial notification of a single click.
            if ((change->uNewState & both) == both && (change->uOldState & both) != both)
                chooseGroup(change->iItem);
            return TRUE;
        }
        if (header->code == NM_RCLICK) {
            groupMenu();
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CSelfBlockMngDlg::PreTranslateMessage(MSG* message)
{
    // The keyboard wizard sees keys first, before the dialog's own key handling, so typing a code
    // works whichever control has the focus. It is left out when adding codes is turned off.
    if (m_addCodes && (message->message == WM_KEYDOWN || message->message == WM_CHAR)) {
        if (keyboardWizardTakes(m_keyboard, m_hWnd, message))
            return TRUE;
    }
    // Ctrl+A without Shift selects all rows, and only while the code list has the focus. A
    // negative GetKeyState means that the key is down.
    if (message->message == WM_KEYDOWN && message->wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0 &&
        ::GetKeyState(VK_SHIFT) >= 0 && ::GetFocus() == m_codes.m_hWnd) {
        for (int row = 0; row < m_codes.GetItemCount(); ++row)
            m_codes.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

LRESULT CSelfBlockMngDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kKeyboardResultMessage) {
        if (wParam == kKeyboardChoice && lParam) {
            // The wizard passes a pointer in lParam. The record is copied into m_pending,
            // replacing what was there, so nothing here keeps the pointer after the message.
            m_pending = {*reinterpret_cast<const common::CodeProperty*>(lParam)};
            addPending();
            showGroup();
            return 1; // taken here: the wizard sends it nowhere else
        }
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

int runAddToSelfBlock(const std::vector<common::CodeProperty*>& codes, int notifyNow, int addCodes)
{
    HWND frame = windowHost().mainFrame();
    CSelfBlockMngDlg dialog(kAddMode, frame ? CWnd::FromHandle(frame) : nullptr);
    // Null entries are skipped and the others copied, so the dialog does not hold the caller's
    // pointers.
    for (const common::CodeProperty* code : codes)
        if (code)
            dialog.m_pending.push_back(*code);
    dialog.m_notifyNow = notifyNow != 0;
    // The flags must be set before DoModal, because OnInitDialog reads m_addCodes to show or hide
    // the add button and the hint.
    dialog.m_addCodes = addCodes != 0;
    return dialog.DoModal() == IDOK ? 1 : 0;
}

void runManageSelfBlocks(CWnd* parent)
{
    // Without a parent the main frame owns the dialog; if there is no frame either, it runs
    // without an owner.
    if (!parent)
        if (HWND frame = windowHost().mainFrame())
            parent = CWnd::FromHandle(frame);
    CSelfBlockMngDlg dialog(kManageMode, parent);
    dialog.DoModal();
}

} // namespace tools
