// The quote engine's real-time answers (527 and 2575) as they reach the trading sinks: the
// entry walk with its length checks, then the futures logic keeping each contract's quote.
#include "business/FuturesAutoPushLogic.h"
#include "engine/QuoteAnswers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    uint16_t type = 0;
    std::vector<trading::QuoteEntry> entries;
    if (trading::readQuoteAnswer(data, size, type, entries))
        for (const trading::QuoteEntry& entry : entries) {
            // Every record lies inside the answer.
            if (entry.record < data || entry.record + entry.recordLength > data + size)
                __builtin_trap();
        }
    trading::CFuturesAutoPushLogic futures(nullptr, nullptr, nullptr);
    futures.OnQuoteAnswer(data, static_cast<int>(size));
    return 0;
}
