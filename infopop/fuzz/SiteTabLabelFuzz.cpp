// The site browser's tab label from any title bytes (page titles come from the web): never
// longer than 8 characters and "...", never ending in half a GBK character, always a prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DialogSiteBrowse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string title(reinterpret_cast<const char*>(data), size);
    std::string label = infopop::siteTabLabel(title);
    if (label.size() > 19)
        std::abort();
    if (title.size() > 7 && label.size() >= 3 && label.compare(label.size() - 3, 3, "...") == 0 &&
        title.compare(0, label.size(), label) != 0)
        label.resize(label.size() - 3);
    if (title.compare(0, label.size(), label) != 0)
        std::abort();
    // Walk the label: every lead byte has its trail inside it.
    for (size_t at = 0; at < label.size(); at += (static_cast<unsigned char>(label[at]) & 0x80) ? 2 : 1)
        if ((static_cast<unsigned char>(label[at]) & 0x80) && at + 1 >= label.size())
            std::abort();
    return 0;
}
