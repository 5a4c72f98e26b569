#include "Crc32.h"

#include <cstdio>

namespace tools {

Crc32Table::Crc32Table()
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        m_entries[i] = value;
    }
}

uint32_t Crc32Table::update(uint32_t running, const unsigned char* bytes, std::size_t size) const
{
    for (std::size_t i = 0; i < size; ++i)
        running = m_entries[(running ^ bytes[i]) & 0xFF] ^ (running >> 8);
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
        running = table.update(running, piece, got);
    }
    std::fclose(file);
    return ~running;
}

} // namespace tools
