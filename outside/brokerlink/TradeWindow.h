// The common part of the demo front end's trading windows and panels: made from a registered
// dialog template, the texts of their fields, and a status line that remembers its text.
#pragma once

#include "host/MxBizDialog.h"

#include <string>

namespace brokerlink {

class CTradeWindow : public CMxBizDialog {
public:
    // mode: the business dialog's third argument (1 for the docked panels).
    CTradeWindow(UINT templateId, UINT statusId, int mode);
    // Made from the template and shown; FALSE when the template is missing or creation fails.
    BOOL CreateWindowOf(CWnd* parent);
    std::string Status() const { return m_status; }

protected:
    std::string itemText(UINT id) const;
    void setStatus(const std::string& text);

private:
    UINT m_templateId;
    UINT m_statusId;
    std::string m_status;
};

} // namespace brokerlink
