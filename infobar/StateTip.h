// The tip beside the connection state icon: the common plain tip of Widgetry, centred above the
// cursor 10 pixels up, shown when the cursor rests over the icon; its texts come from the
// status bar when it is about to show.
#pragma once

#include <string>

#include "controls/InfoTip.h"

namespace infobar {

class StateTip : public CInfoTip {
public:
    BOOL CreateTip(CWnd* owner) { return Create(owner, 1, 0, -10); }
    bool Shown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
    const std::string& Title() const { return m_title; }
    const std::string& Text() const { return m_text; }
};

} // namespace infobar
