// Reading and writing the fields of the main quote server's binary bodies: integers travel
// big-endian, 32-bit floats and 64-bit doubles little-endian (copied as received).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace feedstore::wire {

inline uint16_t readU16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline uint32_t readU32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}
inline uint64_t readU64(const char* p)
{
    return (uint64_t(readU32(p)) << 32) | readU32(p + 4);
}
inline int16_t readI16(const char* p)
{
    return static_cast<int16_t>(readU16(p));
}
inline int32_t readI32(const char* p)
{
    return static_cast<int32_t>(readU32(p));
}

inline float readFloat(const char* p)
{
    uint32_t bits = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    bits = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
inline double readDouble(const char* p)
{
    uint64_t bits = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The wire's byte order is the processor's: one load.
    std::memcpy(&bits, p, 8);
#else
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
#endif
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

// A fixed-width text field up to its first zero byte (a full field reads as a whole text).
inline std::string readText(const char* p, size_t width)
{
    size_t length = 0;
    while (length < width && p[length] != '\0')
        ++length;
    return std::string(p, length);
}

inline void writeU16(char* p, uint16_t v)
{
    p[0] = static_cast<char>(v >> 8);
    p[1] = static_cast<char>(v);
}
inline void writeU32(char* p, uint32_t v)
{
    p[0] = static_cast<char>(v >> 24);
    p[1] = static_cast<char>(v >> 16);
    p[2] = static_cast<char>(v >> 8);
    p[3] = static_cast<char>(v);
}
inline void writeU64(char* p, uint64_t v)
{
    writeU32(p, static_cast<uint32_t>(v >> 32));
    writeU32(p + 4, static_cast<uint32_t>(v));
}
inline void writeFloat(char* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(bits >> (8 * i));
}
inline void writeDouble(char* p, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>(bits >> (8 * i));
}
// Copies the text into a fixed-width field, zero-padded, cut at the width.
inline void writeText(char* p, size_t width, const std::string& text)
{
    std::memset(p, 0, width);
    std::memcpy(p, text.data(), text.size() < width ? text.size() : width);
}

} // namespace feedstore::wire
