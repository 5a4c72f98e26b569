#include "SundryServices.h"

#include "config/IMxInterfaceMng.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "util/StringTableCfg.h"

namespace tools {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("ZelTools");
    return instance;
}

IMainWnd* mainWindow()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

IMxInterfaceMng* configuration()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMxInterfaceMng*>(
                         manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                   : nullptr;
}

std::string stringText(int id, const char* group, const char* fallback)
{
    return GetStringTableCfg().GetString(id, group, fallback);
}

} // namespace tools
