// The base of the settings sheet's pages: skins the page when it is first shown and carries
// the flag a page sets while applying when it wrote something other windows must re-read.
#pragma once

#include "platform/afxdlgs.h"
#include "platform/dialogtemplate.h"

namespace tools {

class CPropertyPageBase : public CPropertyPage {
public:
    explicit CPropertyPageBase(const platform::DialogTemplate& shape);
    ~CPropertyPageBase() override;

    // 1 once the page's apply wrote a change that the settings-changed notice must announce.
    int m_changed = 0;

protected:
    BOOL OnInitDialog() override;
};

} // namespace tools
