// Any reply: the capital-flow reader either succeeds (rows appended, never removed) or fails
// leaving the list and the total as they were. Never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "info/FundFlow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::list<FundFlowItem> rows(2);
    rows.front().name = "kept";
    int total = -7;
    common::Result result = feedstore::info::readFundFlowReply(reply, rows, total);
    if (rows.size() < 2 || rows.front().name != "kept")
        std::abort();
    if (!result.success && (rows.size() != 2 || total != -7))
        std::abort();
    return 0;
}
