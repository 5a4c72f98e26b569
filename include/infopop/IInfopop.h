// IInfopop: the service "Infopop.MainInterface" of the browser dialogs plug-in, in its slot
// order: the web dialog, the F10 browser window and the attached window. Callers look it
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
    // 3: 1 when the F10 window exists and has its window, else 0.
    virtual int HasF10Browser() = 0;
    // 4: places the F10 window when it exists.
    virtual void MoveF10Window(int reserved, int x, int y, int width, int height, UINT flags) = 0;
    // 5: hands the F10 window its page address when it exists.
    virtual void SetF10Address(const std::string& address) = 0;
    // 6: shows (non-zero) or hides the F10 window when it exists.
    virtual void ShowF10Window(int show) = 0;
    // 7: destroys the F10 window and forgets it (operation 1 does the same).
    virtual void DestroyF10Browser() = 0;
    // 8: keeps the window (any, also null) that operation 9 places.
    virtual void AttachWindow(HWND window) = 0;
    // 9: places the window handed to operation 8 when it is a window.
    virtual void MoveSecondPage(int x, int y, int width, int height, UINT flags) = 0;
    // 10: starts the embedded browser runtime of the process (once; a second call does
    // nothing); called before the login so that its pages live in it.
    virtual void InitBrowserRuntime() = 0;
    // 11: closes every page and ends the runtime; called before the plug-ins are unloaded.
    virtual void ShutdownBrowserRuntime() = 0;
    // 12: the F10 window's page loads again when it exists.
    virtual void ReloadF10Page() = 0;

protected:
    ~IInfopop() = default;
};
