#include "engine/ServiceLookup.h"

#include "modhost/IModulePluginMgr.h"

namespace trading {

void* lookUpService(const char* serviceId)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? manager->GetServiceObject(serviceId, nullptr) : nullptr;
}

} // namespace trading
