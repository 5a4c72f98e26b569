// Addresses come from the configuration and the watch-list service: any text must split into
// parts taken from inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/PlainHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string address(reinterpret_cast<const char*>(data), size);
    UrlParts parts;
    SplitUrl(address, parts);
    if (parts.host.size() > address.size() || parts.path.size() > address.size())
        std::abort();
    return 0;
}
