// The tip beside the connection state icon: the common plain tip of Widgetry, shown when the
// cursor rests over the icon; its texts come from the status bar when it is about to show. It
// stands above the bar and beside the pointer, inside the monitor's work area, so that the
// pointer leaving the icon never lands on it (the bar hides it then).
#pragma once

#include <string>

#include "controls/InfoTip.h"

namespace infobar {

class StateTip : public CInfoTip {
public:
    BOOL CreateTip(CWnd* owner)
    {
        m_bar = owner ? owner->m_hWnd : nullptr;
        return Create(owner, 1, 0, -10);
    }
    bool Shown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
    const std::string& Title() const { return m_title; }
    const std::string& Text() const { return m_text; }
    // Hidden; the next rest over the icon shows it again, on the same pixel too.
    void HideAndForget()
    {
        Hide();
        m_cursor = CPoint(-100000, -100000);
    }

    // Where a tip of a size stands for the pointer at a screen point over a bar (screen
    // rectangle): its bottom 2 pixels above the bar, its right edge 8 pixels left of the
    // pointer (right of the pointer's arrow, 20 pixels on, when there is no room on the left),
    // moved inside the work area; below the bar when there is no room above it.
    static RECT Placement(SIZE size, POINT pointer, const RECT& bar, const RECT& work);

protected:
    void OnTimer(UINT_PTR id) override;

private:
    HWND m_bar = nullptr;
};

} // namespace infobar
