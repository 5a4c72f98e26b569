#include "TopstripServices.h"

#include "config/IMxInterfaceMng.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"

namespace topstrip {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("ZelMenuBar");
    return instance;
}

IMxInterfaceMng* configuration()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMxInterfaceMng*>(
                         manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                   : nullptr;
}

IMainWnd* mainWindow()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

std::string installFolder()
{
    std::string folder = journaler::installFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace topstrip
