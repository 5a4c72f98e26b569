#include "WindowHelpers.h"

#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winctrl.h"

namespace formula {

int MainWndMessageBox(HWND parent, const char* text, const char* caption, UINT type)
{
    if (!parent) {
        IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
        auto* mainWnd =
            plugins ? static_cast<IMainWnd*>(plugins->GetServiceObject("IMainWnd", nullptr))
                    : nullptr;
        if (mainWnd)
            parent = mainWnd->GetHwnd();
    }
    return ::MessageBoxA(parent, text ? text : "", caption ? caption : "", type);
}

} // namespace formula
