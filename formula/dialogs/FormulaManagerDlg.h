// The formula manager: system, all and user formulas in three trees, one per tab; new,
// modify, delete, find (F3 again), import, export and the editor settings. It changes no set
// or file itself: every change is announced through the service's SendIndexNotify.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "dialogs/FormulaTreeCtrl.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace formula {

class CFormulaCore;

class CVavevevOveagerDlg : public CDialog {
public:
    CVavevevOveagerDlg(CFormulaCore* core, CWnd* parent);
    ~CVavevevOveagerDlg() override;
    INT_PTR Run();
    BOOL CreateModeless();

    // The dialogs the commands open, replaceable by callers that drive the manager themselves.
    // The editor: an existing formula (change bits out) or, without one, a new formula of the
    // kind and formula type (the record out); true after OK.
    std::function<bool(CIndexFormula* existing, int kind, uint16_t formulaType, CIndexFormula*& created,
                       int& changeFlags)>
        runEditor;
    std::function<bool(CIndexFormula* formula)> checkPassword;
    std::function<void(const std::string& text, UINT type)> message;
    std::function<void()> openSettings;
    // The file to import from (open) or export to; false on cancel.
    std::function<bool(bool open, std::string& path)> chooseFile;
    // Runs the import or export dialog on the file (the dialog unless replaced); for an import
    // the helper holds the opened file and the kept formulas are merged on IDOK.
    std::function<INT_PTR(class CInOutPutIndexDlg& dialog)> runInOut;

    int CurrentTab() const;
    void SelectTab(int tab);
    CFormulaTreeCtrl& Tree(int tab) { return m_trees[size_t(tab)]; }
    CFormulaTreeCtrl& ShownTree() { return Tree(CurrentTab()); }
    void NewFormula();
    void ModifyFormula();
    void DeleteFormula();
    void Find(bool ask);
    void ImportFormulas();
    void ExportFormulas();
    // Takes the import set's formulas over: a stored formula of the name takes the imported
    // one's fields (announced as a change), any other is announced as added.
    void MergeImported(CIndexFormulaSet& imported);
    // Announces a formula changed outside the editor (an import taking over a stored one) and
    // updates the trees as Modify does.
    void FormulaChanged(CIndexFormula* formula, const std::string& oldName, int oldFormulaType,
                        int changeFlags);
    void FormulaAdded(CIndexFormula* formula);
    // F3 searches again in the shown tree.
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void setButtons();
    void repaintShown();

    CFormulaCore* m_core;
    CWnd* m_parent;
    CTabCtrl m_tabs;
    std::array<CFormulaTreeCtrl, 3> m_trees;
    CImageList m_images;
};

// The message of an import file over the size a formula file is read to (its size given).
std::string FormulaFileTooLargeText(uint64_t size);

} // namespace formula
