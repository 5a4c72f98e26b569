// The formula password prompt: in verify mode it asks for a stored formula's password before
// the formula may be edited; in confirm mode it has a newly typed password typed once more.
#pragma once

#include <functional>
#include <string>

#include "platform/afxwin.h"
#include "store/IndexFormula.h"

namespace formula {

class CCheckPasswordDlg : public CDialog {
public:
    // With a formula: verify mode; without: confirm mode (SetPassword gives the expected text).
    CCheckPasswordDlg(CIndexFormula* formula, CWnd* parent);
    void SetPassword(const std::string& password) { m_password = password; }
    INT_PTR Run();
    // Modeless, for callers that drive the dialog themselves.
    BOOL CreateModeless();
    // Shows the refusal (the main window's message box unless replaced).
    std::function<void(HWND dialog)> refused;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    bool Accepts(const std::string& typed) const;
    CWnd* m_parent;
    std::string m_password;
    CIndexFormula* m_formula;
};

} // namespace formula
