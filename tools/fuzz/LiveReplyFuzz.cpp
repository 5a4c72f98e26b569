// The live-status service's answer the pop-up browser reads: any bytes give an address or
// nothing, and an address is a text of the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "web/DlgCefPop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const std::string address = tools::liveAddressFromReply(reply);
    if (address.size() > reply.size())
        std::abort();
    (void)tools::liveStatusServer(reply);
    return 0;
}
