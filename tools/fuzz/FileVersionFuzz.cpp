// The version reader walks offsets read from the file itself: any bytes must give a clean answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FileVersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    tools::CFileVersionInfo info;
    info.CreateFromBytes(std::string(reinterpret_cast<const char*>(data), size), 0x0804);
    return 0;
}
