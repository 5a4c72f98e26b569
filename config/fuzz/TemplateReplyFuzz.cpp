// Replies of the chart template service: any text is judged without crashing, and only an
// object with the integer code 0 accepts the upload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sections/CMxKLineTab.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string message;
    const bool accepted = prefstore::templateUploadAccepted(reply, message);
    if (accepted && reply.find("code") == std::string::npos)
        std::abort();
    return 0;
}
