// A line another program writes to the frame's channel.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FrameChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFrameChannel::Request request =
        CFrameChannel::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (request.kind == CFrameChannel::Request::CopyData && !CFrameChannel::IsSecurityCode(request.code))
        __builtin_trap();
    return 0;
}
