// update_log.txt comes from the update server.
#include <cstddef>
#include <cstdint>
#include <string>

#include "UpdateFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    (void)refreshkit::parseUpdateLog(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
