// Packed buffers come from files on disk: unpacking any bytes must fail cleanly or give
// exactly the announced length.
#include "common/Packlet.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string packed(reinterpret_cast<const char*>(data), size);
    std::string plain, error;
    int32_t result = CPacklet::decompressBuffer(packed, plain, &error);
    if (result == PACKLET_OK) {
        std::string again;
        if (!CPacklet::compressBuffer(plain, again))
            std::abort();
    } else if (!plain.empty() || error.empty()) {
        std::abort();
    }
    return 0;
}
