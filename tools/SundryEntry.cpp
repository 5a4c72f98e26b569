// The plug-in entry family of the tools module "ZelTools" (Sundry.so).
#include <cstring>

#include "SundryApp.h"
#include "SundryServices.h"
#include "modhost/PluginEntry.h"

using namespace tools;

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(logger(), "InitEntity");
    CSundryApp::Instance();
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(logger(), "UninitEntity");
    CSundryApp::Instance().ExitInstance();
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*reserved*/)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "MainInterface") == 0)
        return static_cast<ISundry*>(&CSundryApp::Instance().Service());
    // "MessageCenter" and "AutoPushInfoCenter" are not in this client yet: callers see a
    // missing service, as for any other name.
    return nullptr;
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char* param)
{
    CSundryApp& app = CSundryApp::Instance();
    dispatchCommand(command, param, app.Service(), app);
}
