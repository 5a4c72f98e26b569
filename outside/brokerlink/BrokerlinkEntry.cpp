// The plug-in entry family of the broker module stand-in "Brokerlink" (Brokerlink.so): the
// trading panel window "WndTradePanel", the fund and futures panel windows "WndFundPanel" and
// "WndFuturesPanel", and the menu commands "OpenTradePanel", "OpenFundPanel" and
// "OpenFuturesPanel", which show the configured panels in the main window.
#include "FundPanel.h"
#include "FuturesPanel.h"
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

namespace {

template <class Panel> IBizWindow* made(HWND parent)
{
    auto* panel = new Panel();
    if (!panel->CreatePanel(parent && ::IsWindow(parent) ? CWnd::FromHandle(parent) : nullptr)) {
        delete panel;
        return nullptr;
    }
    return panel;
}

} // namespace

QUORVIN_PLUGIN_EXPORT IBizWindow* GetEntityInstance(const char* name, HWND parent)
{
    if (name && std::strcmp(name, "WndTradePanel") == 0)
        return made<brokerlink::CTradePanel>(parent);
    if (name && std::strcmp(name, "WndFundPanel") == 0)
        return made<brokerlink::CFundPanel>(parent);
    if (name && std::strcmp(name, "WndFuturesPanel") == 0)
        return made<brokerlink::CFuturesPanel>(parent);
    return nullptr;
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char*)
{
    const char* panel = !command                                 ? nullptr
                        : std::strcmp(command, "OpenTradePanel") == 0 ? "Brokerlink"
                        : std::strcmp(command, "OpenFundPanel") == 0  ? "BrokerlinkFund"
                        : std::strcmp(command, "OpenFuturesPanel") == 0 ? "BrokerlinkFutures"
                                                                        : nullptr;
    if (!panel)
        return;
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* main =
        manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
    if (main)
        main->ShowPanel(panel, 1, "public_owner");
}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int)
{
    return 1;
}
