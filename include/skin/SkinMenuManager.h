// The menu manager: the current menu skin name and the hook that skins the pop-up menu
// windows (class "#32768") of the thread that switched menu skinning on.
#pragma once

#include <string>

#include "platform/winuser.h"

class CSkinMenuManager {
public:
    CSkinMenuManager() = default;
    virtual ~CSkinMenuManager();
    // 0 when the value is the stored one; on: the hook for the calling thread, 1 (0 when a
    // hook exists already); off: the hook removed, 0.
    int EnableSkin(int enable);
    int IsEnabled() const { return m_enabled; }

    std::string m_currentSkin = "menu";
    HFONT m_defaultFont = nullptr;

private:
    int m_enabled = 0;
    HHOOK m_hook = nullptr;
};

CSkinMenuManager* GetMenuManager();
void ReleaseMenuManager();

// Attaches the pop-up menu painter (kind 1026 of the painter registry) to a menu window.
void AttachMenuWindow(HWND window, WNDPROC procedure);
