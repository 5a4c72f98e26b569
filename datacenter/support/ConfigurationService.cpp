#include "support/ConfigurationService.h"

#include <dlfcn.h>

#include <string>

#include "config/IMxInterfaceMng.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"

namespace feedstore {

namespace {
using GetServiceObjectFunction = void* (*)(const char*, void*);
}

ConfigurationHold::ConfigurationHold()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    IModuleRecord* record = plugins ? plugins->GetModule("Prefstore") : nullptr;
    if (!record || !record->GetFileName())
        return;
    // A reference of our own, only while the library is loaded (RTLD_NOLOAD loads nothing):
    // from here on an unload by the host leaves it mapped until this hold ends.
    const std::string path = journaler::installFolder() + "/bin/" + record->GetFileName();
    m_library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!m_library)
        return;
    // The host may have shut it down between the look-up and the reference: then the module
    // has left the manager and its service is not asked for any more.
    if (!plugins->GetModule("Prefstore"))
        return;
    auto getServiceObject =
        reinterpret_cast<GetServiceObjectFunction>(::dlsym(m_library, "GetServiceObject"));
    if (getServiceObject)
        m_service = static_cast<IMxInterfaceMng*>(getServiceObject("QuoteConfig", nullptr));
}

ConfigurationHold::~ConfigurationHold()
{
    m_service = nullptr;
    if (m_library)
        ::dlclose(m_library);
}

IMxQuoteSys* ConfigurationHold::systemSettings() const
{
    return m_service ? m_service->GetQuoteSys() : nullptr;
}

} // namespace feedstore
