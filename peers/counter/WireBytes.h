// Little-endian fields of the server-login and quote messages: reads that give 0 past the end,
// writes into a buffer already long enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace counterpeer {

inline uint16_t u16(const std::string& bytes, size_t at)
{
    return at + 2 <= bytes.size() ? static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                                          static_cast<uint8_t>(bytes[at + 1]) << 8)
                                  : 0;
}

inline uint32_t u32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0 && at + 4 <= bytes.size(); --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

inline void put16(std::string& out, size_t at, uint16_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

inline void put32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace counterpeer
