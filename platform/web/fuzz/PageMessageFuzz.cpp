// The page messages' parameters as they cross from the web process: any bytes.
#include <cstddef>
#include <cstdint>

#include "protocol/PageWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string frame, error;
    std::vector<pageproto::Entry> entries;
    if (pageproto::decodeBytes(data, size, frame, entries, error)) {
        pageproto::PageMessage message{"changeCode_msg", entries};
        for (size_t i = 0; i <= entries.size(); ++i) {
            (void)pageproto::textAt(message, i);
            (void)pageproto::numberAt(message, i);
        }
    }
    return 0;
}
