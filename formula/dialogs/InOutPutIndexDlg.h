// Formula import and export: a tree of formulas with check boxes, the selected formula's
// description, usage and content; export writes the checked formulas into a formula file
// (adding to one already there), import keeps the checked formulas of a file that compile and
// whose names are free (or, when asked, overwrite a user formula), renamed in the tree at will.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/FormulaTreeCtrl.h"
#include "editor/CompilerEditCtrl.h"
#include "platform/afxwin.h"
#include "store/CfgHelper.h"

namespace formula {

class CFormulaCore;

class CInOutPutIndexDlg : public CDialog {
public:
    enum Mode : int { Export = 0, Import = 1 };
    CInOutPutIndexDlg(CFormulaCore* core, CWnd* parent);
    ~CInOutPutIndexDlg() override;
    void SetPath(const std::string& path) { m_path = path; }
    void SetMode(int mode) { m_mode = mode; }
    // Import: the helper holding the opened file (not owned).
    void SetHelper(CCfgHelperBase* helper) { m_helper = helper; }
    INT_PTR Run();
    BOOL CreateModeless();
    // Import, after OK: the formulas to take over (the dialog keeps owning what is left in it).
    CIndexFormulaSet* GetImportSet() const { return m_importSet.get(); }
    // Import: reads the helper's file into the import set (once; opening the dialog does it
    // too) and answers how many formulas it holds.
    int ReadImportFile();
    CFormulaTreeCtrl& Tree() { return m_tree; }

    // Message boxes (the main window's unless replaced).
    std::function<void(const std::string& text, UINT type)> message;

    void CheckAll(bool check);
    // Answers whether the label is taken as typed (never: a formula's new name is set here).
    void RenameItem(HTREEITEM item, const char* text);
    bool Accept();
    // The message naming the formulas an import leaves out, each with its reason.
    static std::string LeftOutText(const std::vector<std::string>& leftOut);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void showSelected();
    void checkBelow(HTREEITEM item, bool check);
    bool acceptImport();
    bool acceptExport();

    CFormulaCore* m_core;
    CWnd* m_parent;
    std::string m_notice;
    int m_mode = Export;
    std::string m_path;
    CFormulaCatalogue m_catalogue;
    std::unique_ptr<CIndexFormulaSet> m_importSet;
    CCfgHelperBase* m_helper = nullptr;
    CFormulaTreeCtrl m_tree;
    CCompilerEditCtrl m_usage;
    CCompilerEditCtrl m_content;
    bool m_filling = false;
    // Import: the formulas of the file left out as it was read (a second one of a name).
    std::vector<std::string> m_leftOutAtRead;
};

// The open (or save, asking before overwriting) file dialog for formula files; false on cancel.
bool ChooseFormulaFile(CWnd* parent, bool open, std::string& path);

} // namespace formula
