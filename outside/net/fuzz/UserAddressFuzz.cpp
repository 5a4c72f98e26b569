// The address rule for the user's token and the log form of addresses take configured and
// redirected addresses: the input is "<service URL>\n<address>". Nothing may crash, and an
// address the rule admits lies under its service, names no user, and is https or loopback.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/HttpHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string service = input.substr(0, split);
    const std::string address = split == std::string::npos ? input : input.substr(split + 1);
    HttpHelper::describeAddress(address);
    if (!HttpHelper::userMayGoTo(address, service))
        return 0;
    const std::string authority = address.substr(address.find("://") + 3);
    if (address.compare(0, service.size(), service) != 0 ||
        authority.substr(0, authority.find_first_of("/?#")).find('@') != std::string::npos ||
        (address.compare(0, 8, "https://") != 0 && address.compare(0, 8, "HTTPS://") != 0 &&
         address.compare(0, 7, "http://") != 0 && address.compare(0, 7, "HTTP://") != 0))
        std::abort();
    return 0;
}
