// The small dialog that asks for a new name (indicator template or colour scheme): refuses an
// empty name and a name already in use, compared without regard to case.
#pragma once

#include <string>
#include <vector>

#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kNameDialogTemplateId = 3139;
inline constexpr int kNameEditId = 3035;

class CTechUnionSaveAsDlg : public CDialog {
public:
    explicit CTechUnionSaveAsDlg(CWnd* parent = nullptr);

    std::string m_name;                // the result after OK
    std::vector<std::string> m_inUse;  // given by the caller
    int m_mode = 0;                    // 1: colour scheme mode (its own caption)

    // Why a name cannot be taken: empty when it can.
    std::string Refusal(const std::string& name) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_errorCaption, m_emptyText, m_takenText;
};

} // namespace tools
