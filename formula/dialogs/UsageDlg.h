// The usage dialog: a formula's usage text under the caption "[name]指标用法".
#pragma once

#include "platform/afxwin.h"
#include "store/IndexFormula.h"

namespace formula {

class CIndexUsageDlg : public CDialog {
public:
    CIndexUsageDlg(CIndexFormula* formula, CWnd* parent) : m_formula(formula), m_parent(parent) {}
    INT_PTR Run();
    BOOL CreateModeless();

protected:
    BOOL OnInitDialog() override;

private:
    CIndexFormula* m_formula;
    CWnd* m_parent;
};

} // namespace formula
