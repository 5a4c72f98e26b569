#include "FormulaDialogs.h"

#include "CheckPasswordDlg.h"
#include "ParamModifyDlg.h"
#include "UsageDlg.h"
#include "language/FormulaLog.h"
#include "platform/display.h"

namespace formula {

namespace {

// Dialogs not built yet say so in the log instead of failing silently.
void NotAvailable(const char* what)
{
    MXLOG_ERROR(FormulaLogger(), "the %s is not available in this build", what);
}

} // namespace

bool CFormulaDialogs::SelectFormula(int, int, HWND, ExpPropery&)
{
    NotAvailable("indicator selection dialog");
    return false;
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

bool CFormulaDialogs::EditFormula(CIndexFormula*, HWND, int&)
{
    NotAvailable("formula editor");
    return false;
}

bool CFormulaDialogs::NewFormula(int, uint16_t, HWND, CIndexFormula*&)
{
    NotAvailable("formula editor");
    return false;
}

void CFormulaDialogs::OpenManager(HWND) { NotAvailable("formula manager"); }

} // namespace formula
