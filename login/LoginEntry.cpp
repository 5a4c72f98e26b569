// The plug-in entry family of the login module.
#include "LoginService.h"

#include "common/FilePath.h"
#include "modhost/PluginEntry.h"
#include "skin/VeneerApi.h"

#include <cstring>

namespace {
login::CDoLogin* service = nullptr;
}

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(login::logger(), "Login");
    // The skin before any window of the module exists.
    const std::string folder =
        IFilePath::instance()->GetFolder(IFilePath::FOLDER_INSTALL) + "/skin/ZelSkins";
    Veneer_LoadSkinResourceFromFolder(folder.c_str());
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(login::logger(), "Login");
    delete service;
    service = nullptr;
    UnstallVeneer();
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*param*/)
{
    if (!name || std::strcmp(name, "LoginObj") != 0)
        return nullptr;
    if (!service) {
        MXLOG_ENTRY(login::logger(), "InitLoginObj");
        service = new login::CDoLogin;
    }
    return static_cast<IDoLogin*>(service);
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* /*command*/, const char* /*param*/) {}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    MXLOG(login::logger(), journaler::LOG_DEBUG, "%d", __LINE__, "OnFrameNotify", code);
    return 1;
}
