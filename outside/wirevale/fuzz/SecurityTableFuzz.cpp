// The quote server's table of securities as it comes off the wire.
#include "SecurityTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    int rejected = 0;
    wirevale::parseSecurityTable(std::string(reinterpret_cast<const char*>(data), size), rejected);
    return 0;
}
