// The parameter-adjust dialog: a formula's parameter tip with spin edits; every changed value
// is announced at once so charts recompute with it.
#pragma once

#include <functional>

#include "ParamEditWnd.h"
#include "platform/afxwin.h"
#include "store/IndexFormula.h"

namespace formula {

class CIndexParamModifyDlg : public CDialog {
public:
    // The announcement of a changed value (the service's SendIndexNotify with code 2).
    using Announce = std::function<void(CIndexFormula* formula)>;
    explicit CIndexParamModifyDlg(CWnd* parent, Announce announce = {});
    void SetFormula(CIndexFormula* formula);
    // The template run from this object; -1 when the dialog could not be made.
    INT_PTR Run();
    BOOL CreateModeless();
    CParamEditWnd& ParamWindow() { return m_params; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* m_parent;
    Announce m_announce;
    CParamEditWnd m_params;
    CIndexFormula* m_formula = nullptr;
    std::string m_tip;
    CFormulaParameterList* m_list = nullptr;
};

} // namespace formula
