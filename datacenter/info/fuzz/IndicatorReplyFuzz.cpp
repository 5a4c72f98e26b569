// Any reply: each indicator reader either succeeds or fails leaving the caller's rows exactly
// as they were. Never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "info/IndicatorReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    using namespace feedstore::info;
    std::vector<CapitalFlowRow> flow(2, CapitalFlowRow{1, 2, 3, 4, 5, 6, 7, 8, 9});
    if (!readCapitalFlowReply(reply, flow).success && (flow.size() != 2 || flow[1].smallSell != 9))
        std::abort();
    std::vector<ValuationBandRow> bands(2, ValuationBandRow{1, 2, 3, 4, 5});
    if (!readValuationReply(reply, bands).success && (bands.size() != 2 || bands[1].lower != 5))
        std::abort();
    std::vector<ProfitRatioRow> ratios(2, ProfitRatioRow{1, 0.25});
    if (!readProfitRatioReply(reply, ratios).success && (ratios.size() != 2 || ratios[1].ratio != 0.25))
        std::abort();
    return 0;
}
