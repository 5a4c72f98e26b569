// The formula editor: a new formula or a change of one (name, description, protection,
// formula type and draw method, up to 16 parameters, the text, the parameter tip and usage).
// It compiles and tests the text and marks where it fails; OK checks the name, compiles,
// confirms a newly typed password, writes the user's formula file as it stands (one that cannot
// be written keeps the editor open with the user's text and says why) and writes every field into
// the record with change bits. It changes no set: the caller announces the result.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/FormulaEditorRules.h"
#include "dialogs/ParamGrid.h"
#include "editor/CompilerEditCtrl.h"
#include "editor/ScintillaEdit.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace formula {

class CFormulaCore;
class CFormulaParser;

class CFormulaEditerDlg : public CDialog {
public:
    CFormulaEditerDlg(CFormulaCore* core, CWnd* parent);
    ~CFormulaEditerDlg() override;

    // A new formula: the kind to create and the formula type to preselect.
    void SetKindAndType(int kind, uint16_t formulaType);
    // An existing formula: its kind and formula type come with it.
    void SetFormula(CIndexFormula* formula);
    INT_PTR Run();
    BOOL CreateModeless();
    // After OK: the edited record, or the new one (the caller then owns it).
    CIndexFormula* GetFormula() const { return m_formula; }
    int GetChangeFlags() const { return m_changeFlags; }

    // Asks a newly typed password once more (the confirm prompt unless replaced); true confirms.
    std::function<bool(HWND dialog, const std::string& typed)> confirmPassword;
    // Picks a built-in function for "插入函数" (the insert-function dialog unless replaced);
    // empty when nothing was picked.
    std::function<std::string(HWND dialog)> pickFunction;
    // Picks another formula's text for "引入公式" and confirms replacing the editor's text.
    std::function<bool(HWND dialog, std::string& content)> pickFormulaText;

    // The steps the buttons run, for callers that drive the dialog themselves.
    bool CompileFormula();
    void TestFormula();
    bool CheckName();
    void ShowMessage(const std::string& statement, const std::string& description, int start,
                     int length);
    void SelectPaneTab(int tab);
    const std::string& PaneText(int tab) const { return m_paneTexts[size_t(tab)]; }
    CScintillaEdit& Editor() { return m_editor; }
    CParamGrid& Grid() { return m_grid; }
    CCompilerEditCtrl& Pane() { return m_pane; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void fillLists();
    void loadFormula();
    bool readParameters();
    bool confirm();
    // Whether the user's formula file can be written now (said to the user when not).
    bool userFileWritable();
    void saveToFormula();
    void insertFunction();
    void showTipBeforeCaret();
    void layout();

    CFormulaCore* m_core;
    CWnd* m_parent;
    std::unique_ptr<CFormulaParser> m_parser;
    std::unique_ptr<CFormulaParameterList> m_newParams;
    int m_kind = 1;
    uint16_t m_formulaType = 0;
    CIndexFormula* m_formula = nullptr;
    int m_changeFlags = 0;
    std::array<std::string, 3> m_paneTexts;
    int m_tab = 0;
    bool m_settingPane = false;
    CScintillaEdit m_editor;
    CParamGrid m_grid;
    CCompilerEditCtrl m_pane;
    CTabCtrl m_tabs;
    CImageList m_images;
};

} // namespace formula
