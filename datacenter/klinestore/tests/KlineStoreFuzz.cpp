// Fuzz target of the K-line store's file reading: any bytes decode to a valid file or an error,
// never a read past the end; a valid file encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "klinestore/KlineStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const klinestore::KlineFile file = klinestore::decodeFile(bytes);
    if (file.valid && klinestore::encodeFile(file.period, file.bars) != bytes)
        std::abort();
    return 0;
}
