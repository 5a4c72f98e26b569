// Shortcut files of other programs' Start-menu entries: any bytes must give a clean answer,
// every read staying inside the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "watchlist/ShellLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string target;
    (void)tools::readShortcutTarget(bytes, target);
    return 0;
}
