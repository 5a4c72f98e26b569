// The modal dialog "请输入自选板块名称": one edit for a watch-list group's name, at most 8
// characters as it is typed; "确定" refuses an empty name and one with a forbidden character.
#pragma once

#include <string>

#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kInputSelfBlockTemplateId = 10003;
inline constexpr int kInputSelfBlockEditId = 10124;

class CInputSelfBlockDlg : public CDialog {
public:
    explicit CInputSelfBlockDlg(CWnd* parent = nullptr);

    std::string m_initialText; // shown selected at the start
    std::string m_name;        // after "确定"; meanwhile the last text the length rule accepted

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::string editText() const;
    void focusEdit();
};

// Asks for a name over the parent, the initial text filled in: true and the name on "确定".
bool askGroupName(CWnd* parent, const std::string& initial, std::string& name);

} // namespace tools
