// IInfopop: the service "Infopop.MainInterface" of the browser dialogs plug-in, in its slot
// order: the web dialog, the F10 browser window and the second page window. Callers look it
// up through the plug-in manager and leave their step out when it is missing.
#pragma once

#include <string>

#include "platform/wintypes.h"

namespace infopop {
inline constexpr const char* kInfopopServiceId = "Infopop.MainInterface";
}

class IInfopop {
public:
    // 0: opens the address in a browser dialog with that title over the parent.
    virtual void ShowWebDialog(HWND parent, const std::string& title, const std::string& address) = 0;
    // 1: closes and destroys the F10 window when it exists.
    virtual void DestroyF10Window() = 0;
    // 2: creates the F10 browser window under the parent once; later calls do nothing.
    virtual void CreateF10Window(HWND parent, int reserved) = 0;
    // 3: not used by the modules of this system.
    virtual void Reserved3() = 0;
    // 4: places the F10 window when it exists.
    virtual void MoveF10Window(int reserved, int x, int y, int width, int height, UINT flags) = 0;
    // 5: hands the F10 window its page address when it exists.
    virtual void SetF10Address(const std::string& address) = 0;
    // 6: shows (non-zero) or hides the F10 window when it exists.
    virtual void ShowF10Window(int show) = 0;
    // 7 and 8: not used by the modules of this system.
    virtual void Reserved7() = 0;
    virtual void Reserved8() = 0;
    // 9: places the second page window when it exists.
    virtual void MoveSecondPage(int x, int y, int width, int height, UINT flags) = 0;
    // 10: starts the embedded browser runtime of the process (once; a second call does
    // nothing); called before the login so that its pages live in it.
    virtual void InitBrowserRuntime() = 0;
    // 11: closes every page and ends the runtime; called before the plug-ins are unloaded.
    virtual void ShutdownBrowserRuntime() = 0;

protected:
    ~IInfopop() = default;
};
