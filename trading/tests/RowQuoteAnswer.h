// A quote answer of one Shanghai stock as the data source engine delivers it to a sink: last
// price, bids and asks of levels 1 to 5 (10 apart), the state value.
#pragma once

#include "engine/LittleEndian.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace trading {

constexpr uint16_t kShanghai = 0x1101;

inline std::vector<uint8_t> answerOf(uint16_t type, const char* code, int32_t last, int32_t bid1, int32_t ask1,
                                     int32_t state = 0)
{
    std::vector<uint8_t> bytes(20 + 36 + 136, 0);
    writeLittle16(bytes.data(), type);
    writeLittle32(bytes.data() + 16, 1);
    uint8_t* entry = bytes.data() + 20;
    writeLittle16(entry + 4, kShanghai);
    std::memcpy(entry + 6, code, 6);
    uint8_t* block = entry + 40;
    writeLittle32(block + 12, static_cast<uint32_t>(last));
    for (int level = 0; level < 5; ++level) {
        writeLittle32(block + 24 + 8 * level, static_cast<uint32_t>(bid1 ? bid1 - 10 * level : 0));
        writeLittle32(block + 64 + 8 * level, static_cast<uint32_t>(ask1 ? ask1 + 10 * level : 0));
    }
    writeLittle32(entry + 156, static_cast<uint32_t>(state));
    return bytes;
}

} // namespace trading
