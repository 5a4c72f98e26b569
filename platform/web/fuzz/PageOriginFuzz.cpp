// Frame addresses against the service origins.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/PageProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string address(reinterpret_cast<const char*>(data), size);
    // The input's own origin joins the list, so an address that parses also takes the matching
    // path; one that doesn't adds an empty string.
    std::string origin = pageproto::originOf(address);
    (void)pageproto::isServiceOrigin(address, {"http://127.0.0.1:28180", origin});
    (void)pageproto::scriptString(address);
    return 0;
}
