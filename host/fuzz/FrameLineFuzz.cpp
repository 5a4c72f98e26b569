// A line another program writes to the frame's channel.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FrameChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No frame: what is accepted is posted nowhere and freed.
    CFrameChannel::Deliver(nullptr, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
