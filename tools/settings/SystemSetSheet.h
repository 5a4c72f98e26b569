// The modal "系统设置" sheet: its pages by key, the first page shown, and after OK one
// settings-changed notice (1005) when a page wrote something other windows must re-read.
#pragma once

#include <map>

#include "PropertyPageBase.h"
#include "platform/afxdlgs.h"

namespace tools {

enum SettingsPageKey {
    kAppearancePageKey = 1,
    kSystemParamPageKey = 2,
    kCommonTechPageKey = 4,
    kTechUnionPageKey = 8,
};

class CSystemSetSheet : public CPropertySheet {
public:
    // Builds the pages; the template page only in edition 9.
    CSystemSetSheet(const char* caption, CWnd* parent, int edition);
    ~CSystemSetSheet() override;

    // Shows the page of the key first; 0, negative or unknown keys keep the first page.
    void Preselect(int key);
    CPropertyPageBase* Page(int key) const;
    // Whether a shown page's apply set its changed flag.
    bool AnyPageChanged() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // "确定" (the button, Enter on a page): every shown page applies, the notice goes out when a
    // page changed something, the sections the pages left for after the notice are written, and
    // only then the sheet closes. A section that cannot be written keeps the sheet open on its
    // page (the box says why).
    BOOL PressButton(int button) override;
    // Whether "确定" sent the settings-changed notice already.
    bool Announced() const { return m_announced; }

private:
    void Confirm();
    bool m_announced = false;
    void AddPageUnder(int key, CPropertyPageBase* page);
    std::map<int, CPropertyPageBase*> m_pages;
};

// Opens the sheet modally over the parent (none: the main frame); its OK sends 1005 once when a
// page changed something. Answers the sheet's result.
INT_PTR runSystemSettings(int page, CWnd* parent);
// The settings-changed notice 1005 to the whole client, when the host has a main window.
void announceSettingsChanged();

} // namespace tools
