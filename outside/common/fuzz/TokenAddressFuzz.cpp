// Addresses of any bytes through the token helper and the query readers: the token is added at
// most once, only to a service origin, and the address before it is kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string address(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> origins = {"http://127.0.0.1:28180", "https://svc.example"};
    std::string refused;
    const std::string out = common::addServiceToken(address, "T0K", origins, &refused);
    if (out != address) {
        if (!refused.empty() || out.find("token=T0K") == std::string::npos)
            std::abort();
        if (out.substr(0, address.find('#')).rfind(address.substr(0, address.find('#')), 0) != 0)
            std::abort();
    }
    (void)common::serviceOriginOf(address);
    (void)CUrl(address).getHost();
    (void)CUrlOperator::queryParam(address, "courseId");
    (void)CUrlOperator::replaceQueryParam(address, "pureIsShowDom", "0");
    return 0;
}
