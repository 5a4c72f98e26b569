// The version check's reply as the business server might send it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VersionCheckInfo info;
    host::parseVersionReply(std::string(reinterpret_cast<const char*>(data), size), info);
    return 0;
}
