// Packed files come from the update server: unpacking stays within its limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string plain;
    (void)refreshkit::lzmaUnpackBytes(std::string(reinterpret_cast<const char*>(data), size), plain, 1 << 20);
    return 0;
}
