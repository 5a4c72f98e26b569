// Little-endian numbers of the server and quote packets.
#pragma once

#include <cstdint>

namespace trading {

inline uint16_t readLittle16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t readLittle32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

inline void writeLittle16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void writeLittle32(uint8_t* at, uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        at[index] = static_cast<uint8_t>(value >> (8 * index));
}

} // namespace trading
