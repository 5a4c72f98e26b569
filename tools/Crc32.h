// The standard CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320, the same value as zlib's
// crc32) of byte runs and of files read piece by piece.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tools {

class Crc32Table {
public:
    Crc32Table();
    // Continues a running value (start with 0xFFFFFFFF, complement at the end).
    uint32_t update(uint32_t running, const unsigned char* bytes, std::size_t size) const;
    // The finished CRC-32 of one run of bytes.
    uint32_t of(const void* bytes, std::size_t size) const;

private:
    // Slice 0 is the byte table; slice k folds a byte followed by k zero bytes, so that eight
    // bytes take one step (the same value as byte by byte, several times faster).
    std::array<std::array<uint32_t, 256>, 8> m_slices{};
};

// The CRC-32 of the file's bytes, read in pieces of 1024 bytes; 0 when the file cannot be
// opened (and, as the complement of the start value, for an empty file too).
uint32_t fileCrc32(const std::string& path, const Crc32Table& table);

} // namespace tools
