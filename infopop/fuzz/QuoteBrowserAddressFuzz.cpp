// The quote browser diagrams' address forming from any parameter text: the prefetch list, the
// option under the base, the F10 pattern fill and the clean reload's query rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "QuoteBrowserAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const infopop::PrefetchEntry& entry : infopop::prefetchEntries(text))
        if (entry.module.find(':') != std::string::npos || entry.path.find(',') != std::string::npos)
            std::abort();
    (void)infopop::optionAddress(text, "http://127.0.0.1:28180/web");
    if (infopop::f10Address(text, "600000").size() > 255)
        std::abort();
    (void)infopop::f10Code({2, 0, text});
    const std::string reloaded = infopop::reloadCleanAddress(text);
    if (text.find("pureIsShowDom") == std::string::npos && reloaded != text)
        std::abort();
    return 0;
}
