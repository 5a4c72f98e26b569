/*
 * Computes CRC-32 values with eight tables built once in the constructor and only read afterwards.
 * Both the one-run and the file form start from all ones, pass their bytes through update and
 * complement the result.
 */
#include "Crc32.h"

#include <cstdio>

namespace tools {

Crc32Table::Crc32Table()
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        // For i = 128 seven shifts leave 1, and the eighth gives 0xEDB88320.
        m_slices[0][i] = value;
    }
    // Each slice moves the one before it on by one zero byte, so slices must be filled in rising
    // order.
    for (std::size_t k = 1; k < m_slices.size(); ++k)
        for (uint32_t i = 0; i < 256; ++i)
            m_slices[k][i] = (m_slices[k - 1][i] >> 8) ^ m_slices[0][m_slices[k - 1][i] & 0xFF];
}

namespace {

// Four bytes as a little-endian word, whatever the machine's order.
uint32_t littleEndian(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

uint32_t Crc32Table::update(uint32_t running, const unsigned char* bytes, std::size_t size) const
{
    const auto& t = m_slices;
    for (; size >= 8; bytes += 8, size -= 8) {
        // The running value has 32 bits, so it mixes into the first four bytes alone.
        const uint32_t low = running ^ littleEndian(bytes);
        const uint32_t high = littleEndian(bytes + 4);
        // The first byte has seven more behind it and takes slice 7, the last has none and takes
        // slice 0.
        running = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
                  t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    // At most seven bytes are left: 20 bytes make two steps of eight and four single ones.
    for (std::size_t i = 0; i < size; ++i)
        running = t[0][(running ^ bytes[i]) & 0xFF] ^ (running >> 8);
    return running;
}

uint32_t Crc32Table::of(const void* bytes, std::size_t size) const
{
    return ~update(0xFFFFFFFFu, static_cast<const unsigned char*>(bytes), size);
}

uint32_t fileCrc32(const std::string& path, const Crc32Table& table)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    uint32_t running = 0xFFFFFFFFu;
    unsigned char piece[1024];
    for (;;) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, file);
        if (got == 0)
            break;
        // Only the bytes read count: the third piece of a 2500-byte file has 452.
        running = table.update(running, piece, got);
    }
    std::fclose(file);
    return ~running;
}

} // namespace tools
