// The drawn pop-up menu window (class "#32768") and its menu loop, implemented by PlatformMenus.
// A display backend, or a test, installs it as the pop-up menu tracker:
//     platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
// Each level of the menu is a top-level window of class "#32768" that answers MN_GETHMENU;
// keys (arrows, Enter, Esc, mnemonics) and the mouse (hover opens sub-menus, a release on an
// enabled command chooses it, a click outside dismisses) drive the loop. The owner gets
// WM_INITMENUPOPUP for each sub-menu it opens, WM_MENUSELECT as the hot item changes,
// WM_MEASUREITEM/WM_DRAWITEM (ODT_MENU) for owner-drawn items, WM_MENUCHAR for unknown
// letters and WM_ENTERIDLE (MSGF_MENU, the menu window) whenever the loop runs idle. Every
// message the loop takes is first offered to the thread's WH_MSGFILTER hooks with MSGF_MENU
// (CallMsgFilter); one they take is dropped. WM_CANCELMODE in the thread's queue ends the loop.
#pragma once

#include "platform/headless.h"
#include "platform/winctrl.h"

namespace platform {

// Shows the menu and runs its loop on the calling thread; answers the chosen command or 0.
UINT runDrawnPopupMenu(const PopupMenuRequest& request);

// The menu window showing the menu, or null (for GetMenuItemRect and tests).
HWND findMenuWindow(HMENU menu);

// The look of the drawn menu, for a frame look (the class library's visual manager) to take
// over. Each call answers false to keep the plain look for that piece. Called on the thread
// that shows the menu, while it paints.
class MenuLook {
public:
    virtual ~MenuLook() = default;
    // The background of a level's client area (before the items).
    virtual bool fillBackground(HDC dc, HMENU menu, const RECT& client);
    // The frame around a level's client area.
    virtual bool drawBorder(HDC dc, HMENU menu, const RECT& client);
    // The colour of an item's text (command, caption, highlighted and disabled state).
    virtual bool itemTextColour(HMENU menu, UINT id, const std::string& text, bool highlighted,
                                bool disabled, COLORREF& colour);
    // The background of the highlighted item; may change the text colour it is given.
    virtual bool highlightItem(HDC dc, HMENU menu, UINT id, const std::string& text,
                               const RECT& item, COLORREF& textColour);
};

// Installs the look of every drawn menu (null: the plain look); answers the previous one.
MenuLook* setMenuLook(MenuLook* look);

} // namespace platform
