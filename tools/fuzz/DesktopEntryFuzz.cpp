// Desktop entries of the XDG application folders, which any installed program may write: any
// text must give a clean answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "trade/DesktopEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    tools::DesktopEntry entry;
    if (tools::readDesktopEntry(text, entry)) {
        std::string path, prefix;
        (void)tools::wineProgramOfEntry(entry, path, prefix);
        if (tools::nativeProgramOfEntry(entry, path) && (path.empty() || path[0] != '/'))
            __builtin_trap(); // a native programme is an absolute path
    }
    (void)tools::desktopExecArguments(text);
    return 0;
}
