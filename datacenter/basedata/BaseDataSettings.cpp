/*
 * Reads the configured service addresses and decides whether another address belongs to one of
 * them. Both sides of that comparison pass through serviceOrigin, so differences in case, path or
 * a spelled-out default port do not matter.
 */
#include "basedata/BaseDataSettings.h"

#include <algorithm>
#include <cctype>

#include "config/IQuoteSysCfg.h"
#include "support/ConfigurationService.h"

namespace feedstore {
namespace {

class ConfiguredAddresses final : public IBaseDataSettings {
public:
    bool addresses(BaseDataAddresses& out) override
    {
        ConfigurationHold configuration;
        IMxQuoteSys* system = configuration.systemSettings();
        // On this path out is left as the caller gave it.
        if (!system)
            return false;
        out.bussMacd = system->GetBussMacdUrl();
        out.stockNews = system->GetStockNewsUrl();
        out.base = system->GetBaseUrl();
        return true;
    }
};

} // namespace

std::shared_ptr<IBaseDataSettings> productionBaseDataSettings()
{
    // One object serves every caller; the language makes its first construction thread-safe.
    static auto settings = std::make_shared<ConfiguredAddresses>();
    return settings;
}

std::string serviceOrigin(const std::string& address)
{
    std::string lower = address;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string scheme;
    if (lower.rfind("http://", 0) == 0)
        scheme = "http";
    else if (lower.rfind("https://", 0) == 0)
        scheme = "https";
    else
        return {};
    // The 3 skips "://", so for "http" the host starts at 7.
    const size_t hostStart = scheme.size() + 3;
    size_t hostEnd = lower.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos)
        hostEnd = lower.size();
    std::string authority = lower.substr(hostStart, hostEnd - hostStart);
    if (authority.empty() || authority.find('@') != std::string::npos)
        return {}; // user information could hide the real host
    if (authority.find(':') == std::string::npos)
        authority += scheme == "http" ? ":80" : ":443";
    return scheme + "://" + authority;
}

bool isConfiguredServiceAddress(const std::string& address, const BaseDataAddresses& configured)
{
    const std::string origin = serviceOrigin(address);
    if (origin.empty())
        return false;
    // Scheme, host and port must all agree, so an http address does not match a service configured
    // as https on the same host.
    for (const std::string* service :
         {&configured.bussMacd, &configured.stockNews, &configured.base}) {
        if (!service->empty() && serviceOrigin(*service) == origin)
            return true;
    }
    return false;
}

} // namespace feedstore
