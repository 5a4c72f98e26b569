#include "FormulaDialogs.h"

#include "CheckPasswordDlg.h"
#include "FormulaEditorDlg.h"
#include "FormulaManagerDlg.h"
#include "FormulaPickers.h"
#include "ParamModifyDlg.h"
#include "UsageDlg.h"
#include "language/FormulaLog.h"
#include "platform/display.h"

namespace formula {


bool CFormulaDialogs::SelectFormula(int listFlags, int mode, HWND parent, ExpPropery& chosen)
{
    CSelectIndexDlg dialog(&m_core, CWnd::FromHandle(parent));
    dialog.SetOptions(listFlags, mode);
    if (dialog.Run() != IDOK)
        return false;
    dialog.GetResult(chosen);
    return true;
}

void CFormulaDialogs::ShowUsage(CIndexFormula* formula, HWND parent)
{
    CIndexUsageDlg dialog(formula, CWnd::FromHandle(parent));
    dialog.Run();
}

void CFormulaDialogs::AnnounceParameterChange(CIndexFormula* formula)
{
    IndexChangeInfo info;
    info.formula = formula;
    info.oldName = formula->m_name;
    info.oldFormulaType = formula->m_formulaType;
    info.changeFlags = kParamValueChangeBit;
    m_core.SendIndexNotify(2, &info);
}

void CFormulaDialogs::ModifyParameters(CIndexFormula* formula, HWND parent)
{
    CIndexParamModifyDlg dialog(CWnd::FromHandle(parent),
                                [this](CIndexFormula* changed) { AnnounceParameterChange(changed); });
    dialog.SetFormula(formula);
    dialog.Run();
}

bool CFormulaDialogs::CheckPassword(CIndexFormula* formula, HWND parent)
{
    CCheckPasswordDlg dialog(formula, CWnd::FromHandle(parent));
    return dialog.Run() == IDOK;
}

bool CFormulaDialogs::EditFormula(CIndexFormula* formula, HWND parent, int& changeResult)
{
    CFormulaEditerDlg editor(&m_core, CWnd::FromHandle(parent));
    editor.SetFormula(formula);
    if (editor.Run() != IDOK)
        return false;
    changeResult = editor.GetChangeFlags();
    return true;
}

bool CFormulaDialogs::NewFormula(int kind, uint16_t formulaType, HWND parent, CIndexFormula*& created)
{
    CFormulaEditerDlg editor(&m_core, CWnd::FromHandle(parent));
    editor.SetKindAndType(kind, formulaType);
    if (editor.Run() != IDOK || !editor.GetFormula())
        return false;
    created = editor.GetFormula();
    return true;
}

void CFormulaDialogs::OpenManager(HWND parent)
{
    CVavevevOveagerDlg manager(&m_core, CWnd::FromHandle(parent));
    manager.Run();
}

} // namespace formula
