#include "support/ConfigurationService.h"

#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"

namespace feedstore {

IMxInterfaceMng* configurationService()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    if (!plugins || !plugins->GetModule("Prefstore"))
        return nullptr;
    return static_cast<IMxInterfaceMng*>(
        plugins->GetServiceObject("Prefstore.QuoteConfig", nullptr));
}

IMxQuoteSys* systemSettings()
{
    IMxInterfaceMng* service = configurationService();
    return service ? service->GetQuoteSys() : nullptr;
}

} // namespace feedstore
