// The plug-in entry family of the status-bar module "ZelStatus" (Infobar.so).
#include <cstring>
#include <string>

#include "InfobarApp.h"
#include "InfobarServices.h"
#include "StatuBar.h"
#include "modhost/PluginEntry.h"

using namespace infobar;

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(logger(), "ZelStatus");
    CInfobarApp::Instance().InitInstance();
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(logger(), "UninitEntity");
    CInfobarApp::Instance().ExitInstance();
    return 1;
}

QUORVIN_PLUGIN_EXPORT IBizWindow* GetEntityInstance(const char* name, HWND parent)
{
    if (!name || std::strcmp(name, "WndStatusBar") != 0)
        return nullptr;
    // The bar deletes itself when its window goes.
    auto* bar = new CStatuBar;
    if (!bar->CreateBar(parent)) {
        delete bar;
        return nullptr;
    }
    bar->ShowWindow(SW_SHOW);
    return static_cast<IBizWindow*>(bar);
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char* /*param*/)
{
    CInfobarApp::Instance().OnMenuMessage(command);
}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    MXLOG_ENTRY(logger(), std::to_string(code).c_str());
    return 1;
}

// The module offers no service and no diagram of its own.
QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* /*name*/, void* /*param*/) { return nullptr; }

QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* /*name*/) { return nullptr; }
