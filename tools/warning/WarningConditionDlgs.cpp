/*
 * Runs the two dialogs that define a warning. The set dialog edits a working copy and its lists
 * mirror that copy: each condition row carries a pointer to its condition, and each security row
 * stands for a position. The selection dialog likewise fills its own condition and writes an
 * edited one back only on OK. When the set dialog is confirmed, it reads the controls, checks
 * them, saves the existing warnings and only then commits, leaving the new or split-off warnings
 * in the output for the caller to take.
 */
#include "WarningConditionDlgs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "SundryServices.h"
#include "platform/afxdlgs.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"
#include "util/AppFolder.h"
#include "watchlist/DlgSelStock.h"

// A weak symbol: its address is null when nothing linked in defines it, so each call is preceded
// by a test.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// Built on the first call and kept for the life of the program, so the reference handed out stays
// valid. Controls with id -1 are labels and frames that the code does not address.
const platform::DialogTemplate& setTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kWarnSetTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 300;
        d.cy = 222;
        d.caption = "预警条件设定";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {-1, "Static", "预警名称：", 7, 9, 40, 10, SS_LEFT, 0},
            {kWarnSetNameId, "Edit", "", 50, 7, 120, 13, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
            {-1, "Button", "预警条件", 7, 26, 286, 72, BS_GROUPBOX, 0},
            {kWarnSetConditionListId, WC_LISTVIEW, "", 14, 38, 218, 54,
             WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
            {kWarnSetAddConditionId, "Button", "添加", 238, 38, 48, 14, kPush, 0},
            {kWarnSetEditConditionId, "Button", "修改", 238, 56, 48, 14, kPush, 0},
            {kWarnSetDeleteConditionId, "Button", "删除", 238, 74, 48, 14, kPush, 0},
            {-1, "Button", "监控代码", 7, 102, 286, 72, BS_GROUPBOX, 0},
            {kWarnSetSecurityListId, WC_LISTVIEW, "", 14, 114, 218, 54,
             WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
            {kWarnSetAddSecurityId, "Button", "添加", 238, 114, 48, 14, kPush, 0},
            {kWarnSetDeleteSecurityId, "Button", "删除", 238, 132, 48, 14, kPush, 0},
            {kWarnSetSoundCheckId, "Button", "发出声音", 7, 181, 50, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            {kWarnSetSoundFileId, "Edit", "", 60, 180, 208, 13, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0},
            {kWarnSetChooseSoundId, "Button", "...", 271, 180, 22, 13, kPush, 0},
            {kWarnSetPopupCheckId, "Button", "弹出预警框", 7, 203, 60, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            {IDOK, "Button", "确定", 186, 201, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 243, 201, 50, 14, kPush, 0},
        };
        return d;
    }();
    return t;
}

// Built once like the template above. The texts of the kind and unit labels are only starting
// values; selectKind replaces them.
const platform::DialogTemplate& selTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kWarnSelTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 260;
        d.cy = 150;
        d.caption = "预警条件选股";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {-1, "Button", "预警条件", 7, 5, 110, 118, BS_GROUPBOX, 0},
            {kWarnSelTreeId, WC_TREEVIEW, "", 13, 17, 98, 100, WS_BORDER | WS_TABSTOP, 0},
            {-1, "Button", "条件设定", 123, 5, 130, 118, BS_GROUPBOX, 0},
            {kWarnSelKindLabelId, "Static", "最新价", 130, 22, 116, 10, SS_LEFT, 0},
            {kWarnSelOperatorId, "ComboBox", "", 130, 40, 116, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
            {kWarnSelThresholdId, "Edit", "", 130, 62, 80, 13, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
            {kWarnSelUnitLabelId, "Static", "元", 214, 64, 32, 10, SS_LEFT, 0},
            {IDOK, "Button", "确定", 146, 130, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 203, 130, 50, 14, kPush, 0},
        };
        return d;
    }();
    return t;
}

// Always three decimals, the precision thresholdOf keeps, so 10.5 is shown as 10.500 and reads
// back as the same number.
std::string threeDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3lf", value);
    return text;
}

void gridLines(CListCtrl& list)
{
    // The styles already set are read and kept; the call would otherwise replace them.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

// The threshold edit's number (reading stops at the first character that is not part of one),
// kept within the 32-bit range and to 3 decimals. A plain edit: the numeric edit control lives
// in the widget library, whose loading skins every window of the tools module.
double thresholdOf(HWND dialog)
{
    char text[64] = {};
    ::GetDlgItemText(dialog, kWarnSelThresholdId, text, sizeof text);
    // Text without a leading number gives 0. "12.3456元" stops at the unit and is later rounded to
    // 12.346.
    double value = std::strtod(text, nullptr);
    // Limits the value before rounding: 1e12 becomes 2147483647, and multiplying that by 1000 is
    // still well within a double.
    value = std::clamp(value, double(INT32_MIN), double(INT32_MAX));
    return std::round(value * 1000.0) / 1000.0;
}

// The name is appended without a separator, so the folder text has to end with one.
std::string defaultSoundFile() { return GetSpecialFolder(FOLDER_KWOSETTING) + "bell.wav"; }

} // namespace

// ---- condition selection ----

CWarnConditionSelDlg::CWarnConditionSelDlg(const std::vector<CWarnConditionItem>& kinds, CWnd* owner,
                                           CWarnConditionItem* edited)
    : m_kinds(kinds), m_working(std::make_unique<CWarnConditionItem>()), m_edited(edited)
{
    // The dialog keeps a reference to the kinds and a pointer to the edited condition; both have
    // to outlive it.
    InitModalIndirect(selTemplate(), owner);
}

// Fills the operator box and the tree, then selects a kind, and last puts in the values of an
// edited condition. The order matters because selecting a kind resets the working condition.
BOOL CWarnConditionSelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    // m_tree has no window until this call, so it comes before any style change or insertion.
    m_tree.SubclassDlgItem(kWarnSelTreeId, this);
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    // The order of the two texts is a contract: index 0 is "at least" and index 1 "at most", as
    // OnOK reads them.
    HWND box = ::GetDlgItem(m_hWnd, kWarnSelOperatorId);
    // The string table's numbers of these texts hold other texts in this configuration (as
    // do those of the column headings and the check messages): the dialogs keep their own.
    ::SendMessage(box, CB_ADDSTRING, 0, LPARAM("大于等于"));
    ::SendMessage(box, CB_ADDSTRING, 0, LPARAM("小于等于"));
    ::SendMessage(box, CB_SETCURSEL, 0, 0);

    HTREEITEM root = m_tree.InsertItem("普通预警");
    for (size_t at = 0; at < m_kinds.size(); ++at) {
        HTREEITEM item = m_tree.InsertItem(m_kinds[at].name.c_str(), root);
        m_tree.SetItemData(item, DWORD_PTR(at + 1)); // 0 is the root
        m_kindItems.push_back(item);
    }
    // The first kind stays chosen when adding, and also when the edited condition's kind is not in
    // the list.
    size_t chosen = 0;
    if (m_edited)
        for (size_t at = 0; at < m_kinds.size(); ++at)
            if (m_kinds[at].kind == m_edited->kind)
                chosen = at;
    m_tree.Expand(root, TVE_EXPAND);
    if (!m_kindItems.empty()) {
        // selectKind is called directly as well, so the labels and the working condition do not
        // depend on a selection notification arriving.
        m_tree.SelectItem(m_kindItems[chosen]);
        selectKind(chosen);
    }
    // Has to follow the selection above: selectKind overwrites the working condition with the
    // kind's own entry, and the edited operator and threshold would be lost.
    if (m_edited) {
        *m_working = *m_edited;
        ::SendMessage(box, CB_SETCURSEL, m_edited->op == kOperatorAtMost ? 1 : 0, 0);
        ::SetDlgItemText(m_hWnd, kWarnSelThresholdId, threeDecimals(m_edited->threshold).c_str());
    }
    return TRUE;
}

// Replaces the whole working condition with the kind's entry and updates both labels. Operator and
// threshold are taken from the controls later, in OnOK, so switching kinds does not clear what the
// user typed.
void CWarnConditionSelDlg::selectKind(size_t at)
{
    if (at >= m_kinds.size())
        return;
    *m_working = m_kinds[at];
    ::SetDlgItemText(m_hWnd, kWarnSelKindLabelId, m_kinds[at].name.c_str());
    ::SetDlgItemText(m_hWnd, kWarnSelUnitLabelId, m_kinds[at].unit.c_str());
}

BOOL CWarnConditionSelDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kWarnSelTreeId) && header->code == TVN_SELCHANGED) {
        const auto* change = reinterpret_cast<const NMTREEVIEW*>(lParam);
        // An empty selection and the root both give 0, and the kind chosen before stays in force.
        // A value of 3 means index 2 in m_kinds.
        const DWORD_PTR data = change->itemNew.hItem ? m_tree.GetItemData(change->itemNew.hItem) : 0;
        if (data > 0)
            selectKind(size_t(data - 1));
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CWarnConditionSelDlg::OnOK()
{
    // No selection gives -1, which falls to "at least" like index 0.
    const int chosen = int(::SendMessage(::GetDlgItem(m_hWnd, kWarnSelOperatorId), CB_GETCURSEL, 0, 0));
    m_working->op = chosen == 1 ? kOperatorAtMost : kOperatorAtLeast;
    m_working->threshold = thresholdOf(m_hWnd);
    // The edited condition is touched only here, so cancelling leaves it as it was. When adding,
    // the working condition waits for TakeCondition.
    if (m_edited)
        *m_edited = *m_working;
    CDialog::OnOK();
}

// ---- condition set ----

CWarningConditionSetDlg::CWarningConditionSetDlg(CWarnConditionMng& set, CWnd* owner, CWarnConditionData* edited)
    : m_set(set), m_edited(edited), m_working(std::make_unique<CWarnConditionData>())
{
    // The pickers, the message box and the sound chooser below are defaults held in public
    // members; a caller can replace any of them before the dialog runs.
    InitModalIndirect(setTemplate(), owner);
    m_pickSecurities = runSelStockDialog;
    m_box = [](HWND dialog, const std::string& text, const std::string& caption) {
        ::MessageBox(dialog, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    };
    m_pickCondition = [](CWnd* owner, const std::vector<CWarnConditionItem>& kinds, CWarnConditionItem* edited,
                         std::unique_ptr<CWarnConditionItem>& added) {
        CWarnConditionSelDlg dialog(kinds, owner, edited);
        if (dialog.DoModal() != IDOK)
            return false;
        // An edited condition has already been changed in place by the dialog, so added stays
        // empty in that case.
        if (!edited)
            added = dialog.TakeCondition();
        return true;
    };
    m_chooseSound = [](CWnd* owner, const std::string& current, std::string& chosen) {
        CFileDialog dialog(TRUE, "wav", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           stringText(10384, "quote", "声音文件(*.wav)|*.wav|").c_str(), owner);
        // Keeps the part before the last slash: "/a/b/bell.wav" gives "/a/b". A path without a
        // slash gives an empty folder.
        const std::string folder = current.substr(0, current.find_last_of('/') == std::string::npos
                                                         ? 0
                                                         : current.find_last_of('/'));
        // m_ofn holds only the pointer, so folder has to live until DoModal returns.
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        if (dialog.DoModal() != IDOK)
            return false;
        chosen = dialog.GetPathName();
        return true;
    };
}

// Attaches the lists and sets up their columns before any row goes in. A new warning starts with
// the default sound file; an edited one is copied into the working warning and shown from there.
BOOL CWarningConditionSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_conditions.SubclassDlgItem(kWarnSetConditionListId, this);
    m_securities.SubclassDlgItem(kWarnSetSecurityListId, this);
    gridLines(m_conditions);
    gridLines(m_securities);
    ::SendDlgItemMessage(m_hWnd, kWarnSetNameId, EM_LIMITTEXT, 30, 0);
    m_conditions.InsertColumn(0, "条件名称", LVCFMT_LEFT, 60);
    m_conditions.InsertColumn(1, "操作符", LVCFMT_LEFT, 60);
    m_conditions.InsertColumn(2, "值", LVCFMT_LEFT, 80);
    m_securities.InsertColumn(0, stringText(10373, "quote", "代码名称").c_str(), LVCFMT_LEFT, 70);
    m_securities.InsertColumn(1, stringText(10392, "quote", "代码").c_str(), LVCFMT_LEFT, 80);
    ::SetDlgItemText(m_hWnd, kWarnSetSoundFileId, defaultSoundFile().c_str());
    // A new warning starts without sound and with the pop-up switched on.
    int sound = 0, popup = 1;
    if (m_edited) {
        // From here on the dialog changes only the copy; the edited warning takes the result in
        // OnOK.
        m_working->CopyFrom(*m_edited, true);
        ::SetDlgItemText(m_hWnd, kWarnSetNameId, m_working->name.c_str());
        ::SetDlgItemText(m_hWnd, kWarnSetSoundFileId, m_working->soundFile.c_str());
        sound = m_working->sound;
        popup = m_working->popup;
        for (const auto& condition : m_working->Conditions())
            addConditionRow(*condition);
        for (const common::CodeProperty& security : m_working->Securities())
            addSecurityRow(security);
    }
    ::CheckDlgButton(m_hWnd, kWarnSetSoundCheckId, sound ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kWarnSetPopupCheckId, popup ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// A negative row appends a new one, any other is rewritten in place after an edit.
void CWarningConditionSetDlg::addConditionRow(const CWarnConditionItem& item, int row)
{
    if (row < 0) {
        row = m_conditions.InsertItem(m_conditions.GetItemCount(), item.name.c_str());
    } else {
        m_conditions.SetItemText(row, 0, item.name.c_str());
    }
    m_conditions.SetItemText(row, 1, OperatorText(item.op).c_str());
    m_conditions.SetItemText(row, 2, threeDecimals(item.threshold).c_str());
    // The row keeps the condition's address, which selectedCondition casts back. The condition
    // therefore has to stay in the working warning as long as its row exists.
    m_conditions.SetItemData(row, DWORD_PTR(&item));
}

void CWarningConditionSetDlg::addSecurityRow(const common::CodeProperty& security)
{
    // A security without a code gets no row.
    if (security.codeId.code.empty())
        return;
    const int row = m_securities.InsertItem(m_securities.GetItemCount(), security.shortName.c_str());
    m_securities.SetItemText(row, 1, security.codeId.code.c_str());
}

// The list allows one selected row. Without a selection, row becomes -1 and the answer is null,
// which the callers take as nothing to do.
CWarnConditionItem* CWarningConditionSetDlg::selectedCondition(int& row)
{
    row = m_conditions.GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? nullptr : reinterpret_cast<CWarnConditionItem*>(m_conditions.GetItemData(row));
}

BOOL CWarningConditionSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Other notifications, such as changes in the name edit, carry a different code and go to the
    // base class.
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    int row = -1;
    switch (LOWORD(wParam)) {
    case kWarnSetAddConditionId: {
        std::unique_ptr<CWarnConditionItem> added;
        if (m_pickCondition && m_pickCondition(this, m_set.Kinds(), nullptr, added) && added) {
            // Taken before the move, which empties added. It is used only if AddCondition accepts
            // the condition; a refused one gets no row.
            CWarnConditionItem* item = added.get();
            if (m_working->AddCondition(std::move(added)))
                addConditionRow(*item);
        }
        return TRUE;
    }
    case kWarnSetEditConditionId:
        if (CWarnConditionItem* item = selectedCondition(row)) {
            std::unique_ptr<CWarnConditionItem> unused;
            // The picker changes the condition in place, so its address in the row stays right and
            // only the texts need renewing.
            if (m_pickCondition && m_pickCondition(this, m_set.Kinds(), item, unused))
                addConditionRow(*item, row);
        }
        return TRUE;
    case kWarnSetDeleteConditionId:
        if (CWarnConditionItem* item = selectedCondition(row)) {
            // The row goes first, so that no row is left pointing at a condition that has been
            // removed.
            m_conditions.DeleteItem(row);
            m_working->RemoveCondition(item);
        }
        return TRUE;
    case kWarnSetAddSecurityId:
        // A security that the working warning does not accept gets no row either.
        if (m_pickSecurities)
            for (const common::CodeProperty& security : m_pickSecurities(this))
                if (m_working->AddSecurity(security))
                    addSecurityRow(security);
        return TRUE;
    case kWarnSetDeleteSecurityId: {
        // The codes are gathered before anything is removed, since rows are used as positions.
        // With rows 1 and 3 selected, removing 1 first would shift the other to position 2.
        std::vector<common::CodeID> chosen;
        for (int at = m_securities.GetNextItem(-1, LVNI_SELECTED); at >= 0;
             at = m_securities.GetNextItem(at, LVNI_SELECTED))
            chosen.push_back(m_working->SecurityAt(size_t(at)).codeId);
        for (const common::CodeID& key : chosen)
            m_working->RemoveSecurity(key);
        // Rebuilt from the working warning, so that row numbers and positions match again for the
        // next deletion.
        m_securities.DeleteAllItems();
        for (const common::CodeProperty& security : m_working->Securities())
            addSecurityRow(security);
        return TRUE;
    }
    case kWarnSetChooseSoundId: {
        std::string chosen;
        if (m_chooseSound && m_chooseSound(this, m_working->soundFile, chosen)) {
            // The path goes both into the working warning and into the read-only edit, because
            // OnOK reads the edit back.
            m_working->soundFile = chosen;
            ::SetDlgItemText(m_hWnd, kWarnSetSoundFileId, chosen.c_str());
        }
        return TRUE;
    }
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// Shows the reason and does nothing else. OnOK returns right after it without reaching the base
// class, which keeps the dialog open.
void CWarningConditionSetDlg::refuse(const char* text)
{
    if (m_box)
        m_box(m_hWnd, text, stringText(10064, "system", "提示"));
}

// Nothing outside the working warning changes until all checks and the save have passed, so after
// a refusal the user can correct the values and confirm again.
void CWarningConditionSetDlg::OnOK()
{
    char text[256] = {};
    ::GetDlgItemText(m_hWnd, kWarnSetNameId, text, sizeof text);
    m_working->name = text;
    m_working->sound = ::IsDlgButtonChecked(m_hWnd, kWarnSetSoundCheckId) == BST_CHECKED ? 1 : 0;
    m_working->popup = ::IsDlgButtonChecked(m_hWnd, kWarnSetPopupCheckId) == BST_CHECKED ? 1 : 0;
    ::GetDlgItemText(m_hWnd, kWarnSetSoundFileId, text, sizeof text);
    m_working->soundFile = text;
    if (m_working->name.empty())
        return refuse("请输入预警名称！");
    if (m_working->Securities().empty())
        return refuse("请选择至少一只代码！");
    if (m_working->Conditions().empty())
        return refuse("请添加至少一种条件！");
    // The name is compared only when there is one security. An edited warning may keep its own
    // name, which would otherwise count as taken.
    if (m_working->Securities().size() == 1 && m_set.NameExists(m_working->name) &&
        !(m_edited && m_edited->name == m_working->name))
        return refuse("预警名称名称已存在,请重新输入！");
    // The warnings' file is written first, as it stands: one that cannot be written keeps the
    // dialog open with the user's values (nothing of them taken yet) and says why; the next
    // "确定" tries again.
    if (!m_set.Save()) {
        if (m_box)
            m_box(m_hWnd,
                  "预警“" + m_working->name + "”未能保存。\n原因：" +
                      platform::sys::writeErrorText(platform::sys::lastWriteError()) +
                      "\n\n窗口中的设置仍然保留。请腾出磁盘空间或检查文件夹后再按“确定”。",
                  stringText(10064, "system", "提示"));
        return;
    }
    if (m_edited) {
        // The old name is given up before CopyFrom overwrites it; afterwards it would no longer be
        // known here.
        m_set.ForgetName(m_edited->name);
        m_edited->CopyFrom(*m_working, true);
        m_output = m_set.RegisterSplitWarning(*m_edited);
    } else {
        // Registered while m_working still owns the warning, then moved to the front, so the new
        // warning comes before those split off it. m_working is null from then on, and Working()
        // must not be called any more.
        m_output = m_set.RegisterSplitWarning(*m_working);
        m_output.insert(m_output.begin(), std::move(m_working));
    }
    CDialog::OnOK();
}

} // namespace tools
