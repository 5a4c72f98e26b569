// A pop-up menu with check items that stay open: a click on such an item (or Enter on it) asks
// the owner's callback to toggle it and leaves the menu open, so several items can be toggled
// in one go. The other items close the menu and give their command as usual.
#pragma once

#include "platform/afxwin.h"

#include <set>

class CMenuEvent;

// The owner's callback: nonzero when it has handled the toggle of the check item (typically by
// changing the check mark with CheckMenuItem).
class ICheckNotify {
public:
    virtual int OnCheck(CMenuEvent* menu, UINT id) = 0;

protected:
    ~ICheckNotify() = default;
};

class CMenuEvent : public CMenu {
public:
    CMenuEvent();
    ~CMenuEvent() override;

    void AddCheckMenuID(UINT id) { m_checkIds.insert(id); }
    void SetCheckNotify(ICheckNotify* notify) { m_notify = notify; }
    // Shows the menu like TrackPopupMenu and answers its result.
    int TrackPopupMenuEvent(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
    // 1 when the menu message is consumed (a check item toggled).
    virtual int OnMenuInput(MSG& message);

    static LRESULT CALLBACK MenuInputFilter(int code, WPARAM wParam, LPARAM lParam);

protected:
    int GetCurSelMenuID(int& state, HWND window, HMENU menu, POINT point, int byPoint);

private:
    ICheckNotify* m_notify = nullptr;
    std::set<UINT> m_checkIds;
    bool m_pressTaken = false; // a press toggled a check item; its release is taken too
};
