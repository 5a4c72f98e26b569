// Replies of the extended market's web services come from outside: any bytes given to each of
// the four readers must read or fail without a crash, and a failure fills nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "httpquote/ExtendReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string reply(reinterpret_cast<const char*>(data), size);
    std::vector<common::KlineBar> bars;
    if (!feedstore::parseKlineReply(reply, bars).success && !bars.empty())
        std::abort();
    std::vector<common::TimeShareData> points;
    if (!feedstore::parseTimeShareReply(reply, points).success && !points.empty())
        std::abort();
    std::vector<common::DealTick> ticks;
    if (!feedstore::parseDealTickReply(reply, ticks).success && !ticks.empty())
        std::abort();
    common::TableQuote quote;
    auto find = [](const std::string& text, common::CodeID& code) {
        code = common::CodeID(2, 5, text);
        return text == "KTW002";
    };
    if (!feedstore::parseQuoteReply(reply, quote, find).success && quote.quoteTime != 0)
        std::abort();
    return 0;
}
