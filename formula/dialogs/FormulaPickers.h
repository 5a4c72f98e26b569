// The pickers of the formula plug-in: a built-in function for the editor, a stored formula's
// text for the editor's import, and the indicator selection other modules see through
// IIndicalcMng::SelectFormula (a formula, optionally with period and output line, its
// parameters adjusted in place; a financial or a dynamic quote field).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "dialogs/FormulaTreeCtrl.h"
#include "dialogs/ParamEditWnd.h"
#include "editor/CompilerEditCtrl.h"
#include "editor/ScintillaEdit.h"
#include "formula/IIndicalcMng.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace formula {

class CFormulaCore;
class CFunHelper;
struct CFunHelperItem;
class CFunTypeItem;

class CInsertFunDlg : public CDialog {
public:
    CInsertFunDlg(CFormulaCore* core, CWnd* parent);
    INT_PTR Run();
    BOOL CreateModeless();
    // The chosen function's name, empty when none.
    std::string GetFunctionName() const;
    void SelectType(int index);
    void SelectFunction(int index);
    CListCtrl& Types() { return m_types; }
    CListCtrl& Functions() { return m_functions; }
    CCompilerEditCtrl& Help() { return m_help; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void fillFunctions(const CFunTypeItem* type);

    CFunHelper* m_helper;
    CWnd* m_parent;
    const CFunHelperItem* m_chosen = nullptr;
    CListCtrl m_types;
    CListCtrl m_functions;
    CCompilerEditCtrl m_help;
    CImageList m_images;
};

class CInsertIndexDlg : public CDialog {
public:
    CInsertIndexDlg(CFormulaCore* core, CWnd* parent);
    INT_PTR Run();
    BOOL CreateModeless();
    const std::string& GetContent() const { return m_content; }
    CFormulaTreeCtrl& Tree(int tab) { return m_trees[size_t(tab)]; }
    void SelectTab(int tab);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void choose();

    CFormulaCore* m_core;
    CWnd* m_parent;
    std::string m_content;
    CTabCtrl m_tabs;
    std::array<CFormulaTreeCtrl, 3> m_trees;
    CScintillaEdit m_preview;
    CImageList m_images;
};

class CSelectIndexDlg : public CDialog {
public:
    CSelectIndexDlg(CFormulaCore* core, CWnd* parent);
    // The tree options and the mode (2: a formula with period and output line).
    void SetOptions(int options, int mode);
    INT_PTR Run();
    BOOL CreateModeless();
    void GetResult(ExpPropery& out) const;
    // The choice on OK; false (with the message) when nothing that can be chosen is selected.
    bool Accept();

    // Texts from outside the plug-in: a report column's title and a language text (the
    // configuration's and the language service's unless replaced; empty when missing).
    std::function<std::string(int columnId)> columnTitle;
    std::function<std::string(int textId, const char* fallback)> languageText;
    std::function<void(const std::string& text, UINT type)> message;
    std::function<void(CIndexFormula* formula)> showUsage;

    CFormulaTreeCtrl& Tree() { return m_tree; }
    CParamEditWnd& ParamWindow() { return m_params; }
    CComboBox* List(int id) { return static_cast<CComboBox*>(GetDlgItem(id)); }
    int PeriodCode() const { return m_period; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void selectionChanged();
    void fillLines();

    CFormulaCore* m_core;
    CWnd* m_parent;
    int m_options = 127;
    int m_mode = 0;
    CIndexFormula* m_formula = nullptr;
    int m_type = 0;
    int m_period = 16;
    int m_line = 0;
    int m_financeId = 0;
    int m_dynamicId = 0;
    std::string m_text;
    CFormulaTreeCtrl m_tree;
    CParamEditWnd m_params;
    CImageList m_images;
};

} // namespace formula
