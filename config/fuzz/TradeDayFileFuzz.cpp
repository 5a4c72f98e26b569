// The trading-day file reader and the counts over what it read: no input may crash, and a
// count is -1 or within the range's calendar days.
#include "FuzzFile.h"
#include "sections/CMxCalculateDaysMgr.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::array<uint32_t, 12> masks{};
    prefstore::CMxCalculateDaysMgr::ParseMasks(data, size, masks);
    const std::string file = fuzzInputFile("qv-tradeday-fuzz", "2024.data", data, size);
    prefstore::CMxCalculateDaysMgr days(std::filesystem::path(file).parent_path().string());
    const int trading = days.CountDaysBetween(20240101, 20241231, 1);
    const int calendar = days.CountDaysBetween(20240101, 20241231, 0);
    if (calendar != 366 || trading < 0 || trading > 366)
        std::abort();
    return 0;
}
