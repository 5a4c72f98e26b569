/*
 * Runs the window's commands on the item selected in the shown tree and passes each outcome on
 * twice, to the trees and to the service. New formulas and imported ones with an unknown name end
 * in FormulaAdded, edited ones and imported ones with a known name in FormulaChanged, while
 * DeleteFormula does both steps itself. The service notice carries 0 for an added formula, 1 for a
 * deleted one and 2 for a changed one. The editor, the prompts and the file dialogs are reached
 * through the function members that the constructor sets.
 */
#include "FormulaManagerDlg.h"

#include "CheckPasswordDlg.h"
#include "FormulaEditorDlg.h"
#include "FormulaEditorRules.h"
#include "FormulaImages.h"
#include "InOutPutIndexDlg.h"
#include "InterfaceSetDlg.h"
#include "calc/WindowHelpers.h"
#include "language/FormulaLog.h"
#include "platform/dialogtemplate.h"
#include "service/FormulaCore.h"

#include <cstdio>

namespace formula {

namespace {

// The three trees take consecutive ids from kIdFirstTree on. The settings and close buttons have
// no entry here: they use 1 and 2, the standard IDOK and IDCANCEL.
enum : int {
    kIdTabs = kFormulaTabsId,
    kIdFirstTree = kFirstFormulaTreeId,
    kIdNew = 1019,
    kIdModify = 1020,
    kIdDelete = 1021,
    kIdImport = 1022,
    kIdExport = 1023,
    kIdFind = 1074,
};

// The trees' options by tab: system formulas grouped, all formulas, user formulas grouped.

const platform::DialogTemplate& ManagerTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 130;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 307;
        d.cy = 301;
        d.caption = "公式管理器";
        const DWORD tab = WS_TABSTOP;
        const DWORD tree = WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | tab;
        d.items = {
            {kIdFirstTree, "SysTreeView32", "", 11, 24, 224, 266, tree, 0},
            {kIdFirstTree + 1, "SysTreeView32", "", 11, 24, 224, 266, tree, 0},
            {kIdFirstTree + 2, "SysTreeView32", "", 11, 24, 224, 266, tree, 0},
            {kIdNew, "Button", "新建", 246, 24, 54, 14, BS_PUSHBUTTON | tab, 0},
            {kIdModify, "Button", "修改", 246, 44, 54, 14, BS_PUSHBUTTON | tab, 0},
            {kIdDelete, "Button", "删除", 246, 64, 54, 14, BS_PUSHBUTTON | tab, 0},
            {kIdFind, "Button", "查找", 246, 84, 54, 14, BS_PUSHBUTTON | tab, 0},
            {kIdImport, "Button", "导入公式", 246, 114, 54, 14, BS_PUSHBUTTON | tab, 0},
            {kIdExport, "Button", "导出公式", 246, 134, 54, 14, BS_PUSHBUTTON | tab, 0},
            {1, "Button", "界面设置", 246, 260, 54, 14, BS_DEFPUSHBUTTON | tab, 0},
            {2, "Button", "关闭", 246, 280, 54, 14, BS_PUSHBUTTON | tab, 0},
            // Last, so the trees lie above it.
            {kIdTabs, "SysTabControl32", "", 7, 7, 232, 287, tab, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CVavevevOveagerDlg::CVavevevOveagerDlg(CFormulaCore* core, CWnd* parent) : m_core(core), m_parent(parent)
{
    // With a formula given, the editor works on that record and created comes back null; without
    // one, created is the editor's new record. On cancel neither output is written, so callers set
    // both beforehand.
    runEditor = [this](CIndexFormula* existing, int kind, uint16_t formulaType, CIndexFormula*& created,
                       int& changeFlags) {
        CFormulaEditerDlg editor(m_core, this);
        if (existing)
            editor.SetFormula(existing);
        else
            editor.SetKindAndType(kind, formulaType);
        if (editor.Run() != IDOK)
            return false;
        created = existing ? nullptr : editor.GetFormula();
        changeFlags = editor.GetChangeFlags();
        return true;
    };
    checkPassword = [this](CIndexFormula* formula) {
        CCheckPasswordDlg prompt(formula, this);
        return prompt.Run() == IDOK;
    };
    chooseFile = [this](bool open, std::string& path) { return ChooseFormulaFile(this, open, path); };
    runInOut = [](CInOutPutIndexDlg& dialog) { return dialog.Run(); };
    openSettings = [this] {
        CInterfaceSetDlg settings(m_core, this);
        settings.Run();
    };
    message = [this](const std::string& text, UINT type) {
        MainWndMessageBox(m_hWnd, text.c_str(), FormulaDialogText(10064, "提示", "system").c_str(), type);
    };
}

CVavevevOveagerDlg::~CVavevevOveagerDlg() = default;

INT_PTR CVavevevOveagerDlg::Run()
{
    if (!InitModalIndirect(ManagerTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CVavevevOveagerDlg::CreateModeless() { return CreateIndirect(ManagerTemplate(), m_parent); }

BOOL CVavevevOveagerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AttachFormulaTrees(this, m_tabs, m_trees, m_images, m_core ? &m_core->GetCatalogue() : nullptr,
                       m_core ? m_core->GetFormulaSet() : nullptr);
    SelectTab(1);
    return TRUE;
}

// The answer is always 0 to 2 and can index m_trees directly: a window not made yet and
// GetCurSel's -1 for no selection both give 1.
int CVavevevOveagerDlg::CurrentTab() const
{
    const int tab = m_tabs.m_hWnd ? m_tabs.GetCurSel() : 1;
    return tab >= 0 && tab < 3 ? tab : 1;
}

void CVavevevOveagerDlg::SelectTab(int tab)
{
    if (ShowFormulaTreeTab(m_tabs, m_trees, tab))
        setButtons();
}

// Has to follow a change of tab or selection, as Modify and Delete need a formula, while New works
// from a root or a group too.
void CVavevevOveagerDlg::setButtons()
{
    const CRootInfo* selected = ShownTree().GetSelectedData();
    const bool formula = selected && selected->type == CRootInfo::Formula;
    for (int id : {kIdModify, kIdDelete})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(formula);
}

void CVavevevOveagerDlg::repaintShown() { ShownTree().Invalidate(); }

void CVavevevOveagerDlg::NewFormula()
{
    const CRootInfo* selected = ShownTree().GetSelectedData();
    if (!selected)
        return;
    const int kind = selected->kind;
    uint16_t formulaType = 0;
    // On a kind root the new formula gets the last formula type of that kind: with types numbered
    // 1, 2 and 5 in this order it is 5, with no types 0. A group or a formula passes on its own
    // type.
    if (selected->type == CRootInfo::KindRoot)
        formulaType = selected->catalogue && !selected->catalogue->formulaTypes.empty()
                          ? uint16_t(selected->catalogue->formulaTypes.back().number)
                          : 0;
    else if (selected->type == CRootInfo::Group && selected->formulaType)
        formulaType = uint16_t(selected->formulaType->number);
    else if (selected->type == CRootInfo::Formula && selected->formula)
        formulaType = selected->formula->m_formulaType;
    CIndexFormula* created = nullptr;
    int changeFlags = 0;
    if (!runEditor || !runEditor(nullptr, kind, formulaType, created, changeFlags) || !created)
        return;
    FormulaAdded(created);
}

// The service hears of the record before the trees take it in. The formula is offered to all three
// trees, not just the shown one, so the hidden tabs keep up.
void CVavevevOveagerDlg::FormulaAdded(CIndexFormula* formula)
{
    if (m_core)
        m_core->SendIndexNotify(0, formula);
    for (auto& tree : m_trees)
        tree.InsertFormula(formula);
    repaintShown();
}

void CVavevevOveagerDlg::ModifyFormula()
{
    const CRootInfo* selected = ShownTree().GetSelectedData();
    if (!selected || selected->type != CRootInfo::Formula || !selected->formula)
        return;
    CIndexFormula* formula = selected->formula;
    // A protected formula also stays closed when no password check is set, not only when the check
    // fails.
    if (formula->HasPassword() && (!checkPassword || !checkPassword(formula)))
        return;
    // The editor writes into this same record, so the old name and type have to be saved before it
    // runs.
    const std::string oldName = formula->m_name;
    const int oldFormulaType = formula->m_formulaType;
    CIndexFormula* created = nullptr;
    int changeFlags = 0;
    if (!runEditor || !runEditor(formula, formula->m_kind, formula->m_formulaType, created, changeFlags))
        return;
    FormulaChanged(formula, oldName, oldFormulaType, changeFlags);
}

void CVavevevOveagerDlg::FormulaChanged(CIndexFormula* formula, const std::string& oldName,
                                        int oldFormulaType, int changeFlags)
{
    if (changeFlags == 0)
        return;
    // Only a new type, name or description touches the trees; a change of the parameters alone
    // skips them but is still announced below.
    if (changeFlags & (FORMULA_CHANGED_FORMULA_TYPE | FORMULA_CHANGED_NAME | FORMULA_CHANGED_DESCRIPTION)) {
        for (auto& tree : m_trees)
            tree.UpdateFormulaItem(formula, false, oldFormulaType);
        repaintShown();
    }
    // The notice carries the address of this local, which is gone once the function returns, so a
    // receiver has to copy what it wants to keep.
    IndexChangeInfo info;
    info.formula = formula;
    info.oldName = oldName;
    info.oldFormulaType = oldFormulaType;
    info.changeFlags = changeFlags;
    if (m_core)
        m_core->SendIndexNotify(2, &info);
}

void CVavevevOveagerDlg::DeleteFormula()
{
    const CRootInfo* selected = ShownTree().GetSelectedData();
    if (!selected || selected->type != CRootInfo::Formula || !selected->formula)
        return;
    CIndexFormula* formula = selected->formula;
    if (formula->IsSystem()) {
        if (message)
            message(FormulaDialogText(10468, "系统公式不允许删除"), MB_OK | MB_ICONWARNING);
        return;
    }
    // The items go first: the announcement's handler deletes the record.
    for (auto& tree : m_trees)
        tree.UpdateFormulaItem(formula, true, formula->m_formulaType);
    repaintShown();
    if (m_core)
        m_core->SendIndexNotify(1, formula);
    // The record may be gone by now, so formula must not be used any more; setButtons looks only
    // at the tree's present selection.
    setButtons();
}

// Asking sets the text for all three trees, so F3 after a change of tab goes on with the same
// text. F3 itself passes false and leaves the other trees' texts alone.
void CVavevevOveagerDlg::Find(bool ask)
{
    const std::string text = ShownTree().FindNext(ask);
    if (ask)
        for (auto& tree : m_trees)
            tree.SetSearchText(text);
}

std::string FormulaFileTooLargeText(uint64_t size)
{
    // One MB is 1024 * 1024 bytes here: 2621440 bytes read as "2.5MB".
    auto megabytes = [](uint64_t bytes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1fMB", double(bytes) / (1024.0 * 1024.0));
        return std::string(text);
    };
    return "公式文件太大(" + megabytes(size) + ",最多" + megabytes(CFormulaFileReader::kFileLimit) + "),导入失败！";
}

void CVavevevOveagerDlg::ImportFormulas()
{
    std::string path;
    if (!chooseFile || !chooseFile(true, path))
        return;
    // The file is outside input, and the user's: it is read, never written. One that does not
    // load ends the import here, saying why.
    CFormulaFileReader helper;
    const CFormulaFileReader::Result opened = helper.Open(path);
    if (opened != CFormulaFileReader::Read) {
        if (message)
            message(opened == CFormulaFileReader::TooLarge
                        ? FormulaFileTooLargeText(helper.TooLargeSize())
                        : FormulaDialogText(10470, "无法兼容的公式版本,导入失败！"),
                    MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The dialog is given the address of helper, which is declared earlier and so outlives it.
    CInOutPutIndexDlg dialog(m_core, this);
    dialog.SetMode(CInOutPutIndexDlg::Import);
    dialog.SetPath(path);
    dialog.SetHelper(&helper);
    // Runs once the path and the helper are set and before the dialog is shown, so a file without
    // formulas ends the import with no window opened.
    if (dialog.ReadImportFile() == 0) {
        MXLOG_ERROR(FormulaLogger(), "import: the formula file %s holds no formula", path.c_str());
        if (message)
            message("文件中没有读到公式,导入失败！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Any answer but IDOK drops the formulas that were read. The merge runs here because the
    // dialog, which hands out the set, still exists.
    if (runInOut && runInOut(dialog) == IDOK && dialog.GetImportSet())
        MergeImported(*dialog.GetImportSet());
}

void CVavevevOveagerDlg::ExportFormulas()
{
    std::string path;
    if (!chooseFile || !chooseFile(false, path))
        return;
    CInOutPutIndexDlg dialog(m_core, this);
    dialog.SetMode(CInOutPutIndexDlg::Export);
    dialog.SetPath(path);
    if (runInOut)
        runInOut(dialog);
}

// Takes the first formula of a kind until none is left, so each pass has to remove one or the loop
// would not end. If the import holds MA and KD and the store only MA, the fields of MA go into the
// stored record, with a change notice if Update returns any bits, and KD is announced as new.
void CVavevevOveagerDlg::MergeImported(CIndexFormulaSet& imported)
{
    CIndexFormulaSet* stored = m_core ? m_core->GetFormulaSet() : nullptr;
    std::vector<int> kinds;
    imported.GetKinds(kinds);
    for (int kind : kinds)
        while (imported.GetCount(kind) > 0) {
            CIndexFormula* formula = imported.GetAt(kind, 0);
            // A copy, as RemoveFormula is handed the name while it deletes the record that holds
            // it.
            const std::string name = formula->m_name;
            CIndexFormula* existing = nullptr;
            if (stored && stored->FindFormula(name, kind, existing)) {
                // Type and name are read before Update overwrites them in place.
                const int oldFormulaType = existing->m_formulaType;
                const std::string oldName = existing->m_name;
                const int bits = existing->Update(*formula);
                FormulaChanged(existing, oldName, oldFormulaType, bits);
                imported.RemoveFormula(name, kind, true);
            } else {
                // With false the record leaves the set without being deleted, as FormulaAdded goes
                // on to use it.
                imported.RemoveFormula(name, kind, false);
                FormulaAdded(formula);
            }
        }
}

BOOL CVavevevOveagerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case kIdNew:
        NewFormula();
        return TRUE;
    case kIdModify:
        ModifyFormula();
        return TRUE;
    case kIdDelete:
        DeleteFormula();
        return TRUE;
    case kIdFind:
        Find(true);
        return TRUE;
    case kIdImport:
        ImportFormulas();
        return TRUE;
    case kIdExport:
        ExportFormulas();
        return TRUE;
    // The settings button has the id IDOK and is the default button, so Enter can open the
    // settings. Passed on to CDialog, this id would close the manager.
    case IDOK:
        if (openSettings)
            openSettings();
        return TRUE; // the manager stays open
    case IDCANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CVavevevOveagerDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (FormulaTreeNotice(reinterpret_cast<const NMHDR*>(lParam), m_tabs, m_trees) != 0) {
        setButtons();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Key messages go to the control that has the focus, not to the dialog, so F3 is caught here
// before it is dispatched. TRUE keeps the key from the tree.
BOOL CVavevevOveagerDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_F3 &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd))) {
        Find(false);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

} // namespace formula
