// The window core's menu records, shared by the menu calls and pop-up tracking.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/winuser.h"

namespace platform::core {

struct MenuEntry {
    // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP, and the type and state bits
    // MF_OWNERDRAW, MF_BITMAP, MF_MENUBREAK, MF_MENUBARBREAK, MFT_RADIOCHECK, MF_DEFAULT,
    // MF_HILITE.
    UINT flags = 0;
    UINT id = 0; // command id (0 for separators; pop-ups may carry one through item info)
    std::string text;
    HMENU popup = nullptr;
    ULONG_PTR itemData = 0;       // owner-drawn items: the value given instead of a caption
    HBITMAP bitmap = nullptr;     // MF_BITMAP items and MIIM_BITMAP
    HBITMAP checkedMark = nullptr;
    HBITMAP uncheckedMark = nullptr;
};

struct Menu {
    std::vector<MenuEntry> items;
};

// The lock of every menu; menu records are read and changed only while it is held.
std::unique_lock<std::mutex> lockMenus();
Menu* findMenuLocked(HMENU menu);
// True when the menu or one of its pop-ups has an enabled command item with that id.
bool isEnabledCommandLocked(HMENU menu, UINT id);
int liveMenuCount();
// The item at a position, or with a command id (pop-ups searched depth first).
struct MenuPlace {
    Menu* menu = nullptr;
    HMENU handle = nullptr;
    size_t index = 0;
};
bool locateLocked(HMENU menu, UINT item, bool byPosition, MenuPlace& out);
// True when popup may be put into target (it is a live menu that does not contain target).
bool canHoldPopupLocked(HMENU target, HMENU popup);
void destroyMenuLocked(HMENU menu);

} // namespace platform::core
