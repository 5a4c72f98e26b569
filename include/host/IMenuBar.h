// IMenuBar: the menu-bar service "ZelMenuBar.MenuBar" of the frame bars, in its slot order. Every
// operation works on the band's drawn menu bar and answers 0 (doing nothing) while there is none.
#pragma once

#include <string>

class IMenuBar {
public:
    // 0: sets the check state of the entry whose "module.command" and extra text equal the given
    // ones (case-sensitive, first match over the menus in order); 1 when the state changed, 0
    // when it already had it or no entry matches.
    virtual int SetMenuCheck(const std::string& command, int check, const std::string& extra) = 0;
    // 1: the stored check state of that entry; 0 when none matches.
    virtual int GetMenuCheck(const std::string& command, const std::string& extra) = 0;
    // 2: shows the top button with id 90 and hides the one with id 92 for a non-zero value, the
    // other way round for 0.
    virtual int SwitchTopButtonPair(int value) = 0;

protected:
    ~IMenuBar() = default;
};
