#include "WindowHelpers.h"

#include <mutex>
#include <set>

#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/afxwin.h"
#include "platform/winctrl.h"

namespace formula {

namespace {

std::mutex g_windowsLock;
// Outlives the static destructors: the plug-in's application object deletes the service (and
// with it the change window, which leaves the set) while the library is unloaded.
std::set<CWnd*>& pluginWindows()
{
    static auto* windows = new std::set<CWnd*>;
    return *windows;
}

bool isPluginWindow(CWnd* window)
{
    std::lock_guard<std::mutex> lock(g_windowsLock);
    return window && pluginWindows().count(window) != 0;
}

} // namespace

void RegisterPluginWindow(CWnd* window)
{
    if (!window)
        return;
    std::lock_guard<std::mutex> lock(g_windowsLock);
    pluginWindows().insert(window);
}

void UnregisterPluginWindow(CWnd* window)
{
    std::lock_guard<std::mutex> lock(g_windowsLock);
    pluginWindows().erase(window);
}

int PreTranslatePluginMessage(MSG* message)
{
    if (!message || !message->hwnd)
        return 0;
    for (HWND walk = message->hwnd; walk; walk = ::GetParent(walk)) {
        CWnd* window = CWnd::FromHandlePermanent(walk);
        if (isPluginWindow(window))
            return window->PreTranslateMessage(message) ? 1 : 0;
        if (!(::GetWindowLongPtr(walk, GWL_STYLE) & WS_CHILD))
            break;
    }
    return 0;
}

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
