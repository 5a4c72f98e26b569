// The three byte readers of other programs' watch lists (block records 888/911, the line file,
// the 16-byte records) and the group value of the INI file: the first byte picks the reader,
// any rest must give a clean list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "watchlist/ForeignWatchLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: (void)tools::readBlockRecords(bytes); break;
    case 1: (void)tools::readLineList(bytes); break;
    case 2: (void)tools::readGroupCodes(bytes); break;
    default: (void)tools::readRecordList(bytes); break;
    }
    return 0;
}
