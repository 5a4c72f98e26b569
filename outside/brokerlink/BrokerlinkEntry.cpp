// The plug-in entry family of the broker module stand-in "Brokerlink" (Brokerlink.so): the
// trading panel window "WndTradePanel" and the menu command "OpenTradePanel", which shows the
// configured trading panel in the main window.
#include "TradePanel.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "modhost/PluginEntry.h"

#include <cstring>

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char*, void*)
{
    return nullptr;
}

QUORVIN_PLUGIN_EXPORT IBizWindow* GetEntityInstance(const char* name, HWND parent)
{
    if (!name || std::strcmp(name, "WndTradePanel") != 0)
        return nullptr;
    auto* panel = new brokerlink::CTradePanel();
    if (!panel->CreatePanel(parent && ::IsWindow(parent) ? CWnd::FromHandle(parent) : nullptr)) {
        delete panel;
        return nullptr;
    }
    return panel;
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char*)
{
    if (!command || std::strcmp(command, "OpenTradePanel") != 0)
        return;
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* main =
        manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
    if (main)
        main->ShowPanel("Brokerlink", 1, "public_owner");
}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int)
{
    return 1;
}
