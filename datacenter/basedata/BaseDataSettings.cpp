#include "basedata/BaseDataSettings.h"

#include <algorithm>
#include <cctype>

namespace feedstore {
namespace {

// The configuration service does not expose its system section yet: the shipped Url.xml names
// "{Base}/bussmacd" and "{Base}/busshangqing", with Base the loopback HTTP peer.
class LoopbackSettings final : public IBaseDataSettings {
public:
    bool addresses(BaseDataAddresses& out) override
    {
        const std::string base = "http://127.0.0.1:" + std::to_string(kLoopbackHttpPort);
        out.base = base;
        out.bussMacd = base + "/bussmacd";
        out.stockNews = base + "/busshangqing";
        return true;
    }
};

} // namespace

std::shared_ptr<IBaseDataSettings> productionBaseDataSettings()
{
    static auto settings = std::make_shared<LoopbackSettings>();
    return settings;
}

std::string serviceOrigin(const std::string& address)
{
    std::string lower = address;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string scheme;
    if (lower.rfind("http://", 0) == 0)
        scheme = "http";
    else if (lower.rfind("https://", 0) == 0)
        scheme = "https";
    else
        return {};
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
    for (const std::string* service :
         {&configured.bussMacd, &configured.stockNews, &configured.base}) {
        if (!service->empty() && serviceOrigin(*service) == origin)
            return true;
    }
    return false;
}

} // namespace feedstore
