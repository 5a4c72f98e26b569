#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "config/IUrlMng.h"
#include "support/ConfigurationService.h"
#include "support/QuoteSettings.h"

namespace feedstore {
namespace {

// Reads the settings through the configuration service "Prefstore.QuoteConfig". While that
// service is not loaded every setting reads as absent: no scheduled reset, no announcement.
class ConfiguredSettings final : public IQuoteSettings {
public:
    bool reconnectTimes(std::vector<int>& times) override
    {
        ConfigurationHold configuration;
        IMxQuoteSys* system = configuration.systemSettings();
        if (!system)
            return false;
        times = system->GetReconnectTimes();
        return true;
    }

    bool announcePageUrl(std::string& url) override
    {
        ConfigurationHold configuration;
        IMxInterfaceMng* service = configuration.service();
        IUrlMng* urls = service ? service->GetUrlMng() : nullptr;
        if (!urls)
            return false;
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
