#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"
#include "modhost/IModulePluginMgr.h"
#include "support/QuoteSettings.h"

namespace feedstore {
namespace {

// The configuration service, or null while the configuration library is not loaded.
IMxInterfaceMng* configurationService()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    if (!plugins) return nullptr;
    return static_cast<IMxInterfaceMng*>(
        plugins->GetServiceObject("Prefstore.QuoteConfig", nullptr));
}

// Reads the settings through the configuration service "Prefstore.QuoteConfig". While that
// service is not loaded every setting reads as absent: no scheduled reset, no announcement.
class ConfiguredSettings final : public IQuoteSettings {
public:
    // The daily reconnect times belong to the service's quote-system section; until that
    // section answers, no reset is scheduled.
    bool reconnectTimes(std::vector<int>&) override { return false; }

    bool announcePageUrl(std::string& url) override
    {
        IMxInterfaceMng* service = configurationService();
        IUrlMng* urls = service ? service->GetUrlMng() : nullptr;
        if (!urls) return false;
        const char* address = urls->GetApiUrl("AnnouncePage");
        url = address ? address : "";
        return true;
    }
};

} // namespace

IQuoteSettings& configuredSettings()
{
    static ConfiguredSettings settings;
    return settings;
}

} // namespace feedstore
