// The assistant's check of what the index page's getIndex gave (page script output): the right
// pane opens only an http(s) address, never one of another scheme or with control characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DialogQuorvinTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string result(reinterpret_cast<const char*>(data), size);
    const std::string target = infopop::assistantIndexTarget("http://127.0.0.1:28180/cmenus/index.htm", result);
    if (!target.empty()) {
        if (target.rfind("http://", 0) != 0 && target.rfind("https://", 0) != 0)
            std::abort();
        for (char c : target)
            if (static_cast<unsigned char>(c) < 0x20)
                std::abort();
    }
    const std::string caption = infopop::assistantCaption(result);
    if (caption.size() != result.size())
        std::abort();
    return 0;
}
