// The base of the settings sheet's pages: skins the page when it is first shown and carries
// the flag a page sets while applying when it wrote something other windows must re-read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/afxdlgs.h"
#include "platform/dialogtemplate.h"

class ICfgBase;
class INotify;

namespace tools {

// Sections to write, each with what it holds as the user knows it ("配色方案").
using SectionsToSave = std::vector<std::pair<ICfgBase*, std::string>>;

// Writes the pending changes of the sections to their files now. When one cannot be written,
// a box over the owner tells the user which settings were not saved and why, and the answer is
// false: the dialog then stays open with the values as the user left them, and the changes stay
// pending for the next try. Every dialog of the settings that confirms with "确定" goes here.
bool saveSectionsOrTell(HWND owner, const SectionsToSave& sections);

class CPropertyPageBase : public CPropertyPage {
public:
    explicit CPropertyPageBase(const platform::DialogTemplate& shape);
    ~CPropertyPageBase() override;

    // 1 once the page's apply wrote a change that the settings-changed notice must announce.
    int m_changed = 0;
    // Sections the page's apply changed and left for the sheet to write right after the
    // settings-changed notice, still before the sheet closes: the receivers of the notice must
    // see them modified (the colours), yet "确定" returns only with them on disk.
    SectionsToSave m_saveAfterNotice;

protected:
    BOOL OnInitDialog() override;
    // saveSectionsOrTell over the page.
    bool SaveSectionsOrTell(const SectionsToSave& sections) { return saveSectionsOrTell(m_hWnd, sections); }
    // Adds the section to m_saveAfterNotice when it holds unsaved changes (once).
    void SaveAfterNotice(INotify* section, const char* what);
};

} // namespace tools
