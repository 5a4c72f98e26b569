// The window core's menu records, shared by the menu calls and pop-up tracking.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/winuser.h"

namespace platform::core {

struct MenuEntry {
    UINT flags = 0; // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP
    UINT id = 0;    // command id (0 for separators and pop-ups)
    std::string text;
    HMENU popup = nullptr;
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

} // namespace platform::core
