/*
 * Looks up the client's shared services by name in the plug-in manager, afresh on each call, and
 * builds the module's folder paths.
 */
#include "TopstripServices.h"

#include "config/IMxInterfaceMng.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "util/AppFolder.h"

namespace topstrip {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("ZelMenuBar");
    return instance;
}

IMxInterfaceMng* configuration()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    // The service comes back as void*, so the cast is unchecked: the object under this id must
    // have been handed over as an IMxInterfaceMng pointer.
    return manager ? static_cast<IMxInterfaceMng*>(
                         manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                   : nullptr;
}

IMainWnd* mainWindow()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

void* serviceObject(const char* name)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? manager->GetServiceObject(name, nullptr) : nullptr;
}

std::string toolBarPicture(const std::string& file) { return GetSpecialFolder(FOLDER_SKIN) + "ToolBar/" + file; }

std::string installFolder()
{
    std::string folder = journaler::installFolder();
    // "/opt/app" becomes "/opt/app/"; an empty folder stays empty, as a lone "/" would point at
    // the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace topstrip
