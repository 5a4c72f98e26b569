// The base of the settings sheet's pages: skins the page when it is first shown and carries
// the flag a page sets while applying when it wrote something other windows must re-read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "config/SaveSections.h"
#include "platform/afxdlgs.h"
#include "platform/dialogtemplate.h"

class ICfgBase;
class INotify;

namespace tools {

using cfgsave::SectionsToSave;
using cfgsave::saveSectionsOrTell;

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
