// Any reply: the STLS reader gives dates only with success. Never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "info/STLSQuote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<int> dates{1, 2};
    common::Result result = feedstore::info::readStlsReply(
        std::string(reinterpret_cast<const char*>(data), size), dates);
    if (!result.success && !dates.empty())
        std::abort();
    return 0;
}
