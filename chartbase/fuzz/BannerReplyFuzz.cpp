// Arbitrary replies of the banner service through the banner parse, the newcomer column parse
// and the message count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chartbase/ToolBarButton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ButtonInfo::handleEventMsg(text);
    ParseBannerReply(text);
    std::string jump;
    ParseNewUserColumnReply(text, jump);
    return 0;
}
