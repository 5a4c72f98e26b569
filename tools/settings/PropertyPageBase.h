// The base of the settings sheet's pages: skins the page when it is first shown and carries
// the flag a page sets while applying when it wrote something other windows must re-read.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/afxdlgs.h"
#include "platform/dialogtemplate.h"

class ICfgBase;

namespace tools {

class CPropertyPageBase : public CPropertyPage {
public:
    explicit CPropertyPageBase(const platform::DialogTemplate& shape);
    ~CPropertyPageBase() override;

    // 1 once the page's apply wrote a change that the settings-changed notice must announce.
    int m_changed = 0;

protected:
    BOOL OnInitDialog() override;
    // Writes the pending changes of the sections (each with what it holds, as the user knows
    // it) to their files now. When one cannot be written, a box tells the user which settings
    // were not saved and why, and the answer is false: the page then keeps the sheet open with
    // the values as the user left them, and the changes stay pending for the next try.
    bool SaveSectionsOrTell(std::initializer_list<std::pair<ICfgBase*, const char*>> sections);
};

} // namespace tools
