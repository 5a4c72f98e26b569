// The grid table's filter-condition dialog (template 105 of the language library): up to two
// conditions on a column, each an operator ("<", "=", ">") and a text, joined by "and" or
// "or".
#pragma once

#include "platform/afxwin.h"

#include <string>

class CFilterConditionDlg : public CDialog {
public:
    explicit CFilterConditionDlg(CWnd* parent = nullptr);
    // Modal run; -1 when the template is missing.
    INT_PTR DoModal() override;
    // Modeless, from the template of the given id.
    BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    const std::string& GetText1() const { return m_text1; }
    const std::string& GetText2() const { return m_text2; }
    // 0 "<", 1 "=", 2 ">".
    int GetOperator1() const { return m_op1; }
    // -1 no second condition, else as the first.
    int GetOperator2() const { return m_op2; }
    // 1 "or", 0 "and".
    int GetOr() const { return m_or; }

    enum { IDD = 105 };

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    std::string m_text1;
    std::string m_text2;
    int m_op1 = 0;
    int m_op2 = -1;
    int m_or = 1; // the radio group 1005 "与" (0), 1006 "或" (1)
};
