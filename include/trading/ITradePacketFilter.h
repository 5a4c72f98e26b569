// The packet filter of raw trading messages: it learns which orders this client sent and
// passes pushed order-status messages only for those, plus one final status for each order of
// another origin. Callable from any thread, with requests and answers in any order.
#pragma once

#include <cstdint>

namespace trading {

class ITradePacketFilter {
public:
    virtual void FilterRequest(intptr_t context, const char* bytes, int length) = 0;
    // 1: pass the message on, 0: drop it.
    virtual uint8_t FilterAnswer(intptr_t context, const char* bytes, int length) = 0;
    virtual int Reset() = 0;

protected:
    ~ITradePacketFilter() = default;
};

} // namespace trading
