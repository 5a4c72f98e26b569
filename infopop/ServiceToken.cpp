#include "ServiceToken.h"

#include "InfopopService.h"
#include "common/Url.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"

namespace infopop {

std::vector<std::string> serviceAddresses()
{
    IMxInterfaceMng* manager = configuration();
    IUrlMng* urls = manager ? manager->GetUrlMng() : nullptr;
    return urls ? urls->GetAllUrls() : std::vector<std::string>{};
}

std::string withServiceToken(const std::string& address, const std::string& token)
{
    return withServiceToken(address, token, serviceAddresses());
}

std::string withServiceToken(const std::string& address, const std::string& token,
                             const std::vector<std::string>& serviceOrigins)
{
    std::string refused;
    std::string out = common::addServiceToken(address, token, serviceOrigins, &refused);
    if (!refused.empty())
        MXLOG(logger(), journaler::LOG_INFO, "no token for the host %s", __LINE__, "withServiceToken", refused.c_str());
    return out;
}

} // namespace infopop
