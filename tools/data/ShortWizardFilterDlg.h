// "短线精灵过滤": the modal choice of the market event kinds the short-term wizard shows. A row
// per kind, checked when shown; OK stores the unchecked kinds as the filtered set when it
// changed and tells the main window with linkage 1005.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afxcmn.h"
#include "platform/afxlinkctrl.h"
#include "platform/afxwin.h"

class IMxShortTermWizard;

namespace tools {

inline constexpr UINT kWizardFilterTemplateId = 7020;
inline constexpr int kWizardFilterListId = 7030;
inline constexpr int kWizardFilterAllId = 10231;
inline constexpr int kWizardFilterInvertId = 10035;
inline constexpr UINT kLinkCursorId = 106; // the language library's hand

class CShortWizardFilterDlg : public CDialog {
public:
    // The section gives the kinds and keeps the filtered set; notify sends linkage 1005.
    CShortWizardFilterDlg(IMxShortTermWizard* section, std::function<void()> notify, CWnd* parent = nullptr);
    ~CShortWizardFilterDlg() override;

    // After OK: the new filtered kinds.
    const std::vector<unsigned>& Filtered() const { return m_filtered; }
    CListCtrl& List() { return m_list; }
    static HCURSOR LinkCursor();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    IMxShortTermWizard* m_section;
    std::function<void()> m_notify;
    std::vector<unsigned> m_ids;
    std::vector<std::string> m_names;
    std::vector<unsigned> m_filtered;
    // The last "确定" changed the filter but could not write it: the next one writes it.
    bool m_unsaved = false;
    CListCtrl m_list;
    CMFCLinkCtrl m_all;
    CMFCLinkCtrl m_invert;
};

// Slot 25: the dialog over the parent (the main frame without one); true and the new filtered
// kinds when the set changed.
bool runWizardFilterDialog(IMxShortTermWizard* section, const std::function<void()>& notify, CWnd* parent,
                           std::vector<unsigned>* filtered);

} // namespace tools
