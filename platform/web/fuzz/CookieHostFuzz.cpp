// Page addresses to the grey cookie's host.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/PageProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)pageproto::cookieHost(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
