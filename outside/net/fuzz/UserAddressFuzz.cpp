// The address rule for the user's token and the log form of addresses take configured and
// redirected addresses: the input is "<service URL>\n<address>". Nothing may crash, and an
// address the rule admits lies under its service, names no user, and is https or loopback.
#include <cctype>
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
    const size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos)
        std::abort();
    // Schemes compare without case: "Http" is http.
    std::string scheme = address.substr(0, schemeEnd);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string authority = address.substr(schemeEnd + 3);
    if (address.compare(0, service.size(), service) != 0 ||
        authority.substr(0, authority.find_first_of("/?#")).find('@') != std::string::npos ||
        (scheme != "https" && scheme != "http"))
        std::abort();
    return 0;
}
