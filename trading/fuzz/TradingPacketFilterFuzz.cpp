// The packet filter sees every request and answer of the counter channel: a sequence of
// messages (4-byte length, 'q' for a request or anything else for an answer, then the bytes)
// goes through one filter, which must neither crash nor keep records it cannot reach again.
#include "engine/PacketFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* strategy = new trading::CORLIXPacketFilterStrategy();
    trading::CTradePacketFilter filter(strategy);
    size_t at = 0;
    while (size - at >= 5) {
        uint32_t length = 0;
        std::memcpy(&length, data + at, 4);
        const char direction = static_cast<char>(data[at + 4]);
        at += 5;
        length = static_cast<uint32_t>(std::min<size_t>(length, size - at));
        const char* bytes = reinterpret_cast<const char*>(data + at);
        if (direction == 'q')
            filter.FilterRequest(0, bytes, static_cast<int>(length));
        else if (filter.FilterAnswer(0, bytes, static_cast<int>(length)) > 1)
            std::abort(); // the answer is a yes or a no
        at += length;
    }
    filter.Reset();
    if (strategy->recordCount() != 0)
        std::abort(); // a reset forgets every order
    return 0;
}
