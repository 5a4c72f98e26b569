// Fuzz target: replies of the announcement-page service, as they come off the network.
#include <cstddef>
#include <cstdint>
#include <string>

#include "announce/AnnouncePageTask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    feedstore::parseAnnounceReply(reply);
    return 0;
}
