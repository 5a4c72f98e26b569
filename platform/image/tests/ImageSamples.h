// Small pictures made in the test itself, in every format the image class reads, so each
// decoder is checked against pixels known by construction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvin_test {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
inline void put32(Bytes& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A BMP file: `rows` are the stored rows (already padded), in storage order.
inline Bytes bmpFile(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                     const Bytes& extra, const Bytes& rows)
{
    Bytes header;
    put32(header, 40);
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    put16(header, 1);
    put16(header, bitCount);
    put32(header, compression);
    put32(header, uint32_t(rows.size()));
    put32(header, 2835);
    put32(header, 2835);
    put32(header, 0);
    put32(header, 0);
    Bytes file = {'B', 'M'};
    uint32_t offset = uint32_t(14 + header.size() + extra.size());
    put32(file, uint32_t(offset + rows.size()));
    put32(file, 0);
    put32(file, offset);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), extra.begin(), extra.end());
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

// An icon file holding the given entries (each a DIB or PNG) of the given sizes.
inline Bytes icoFile(const std::vector<std::pair<int, Bytes>>& entries)
{
    Bytes file;
    put16(file, 0);
    put16(file, 1);
    put16(file, uint16_t(entries.size()));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const auto& [side, data] : entries) {
        file.push_back(uint8_t(side == 256 ? 0 : side));
        file.push_back(uint8_t(side == 256 ? 0 : side));
        file.push_back(0);
        file.push_back(0);
        put16(file, 1);
        put16(file, 32);
        put32(file, uint32_t(data.size()));
        put32(file, offset);
        offset += uint32_t(data.size());
    }
    for (const auto& entry : entries)
        file.insert(file.end(), entry.second.begin(), entry.second.end());
    return file;
}

// The DIB of an icon entry: 32-bit colour rows (bottom-up) and a 1-bit AND mask.
inline Bytes iconDib(int side, uint16_t bitCount, const std::vector<uint32_t>& bgraTopDown,
                     const std::vector<int>& maskedTopDown)
{
    Bytes dib;
    put32(dib, 40);
    put32(dib, uint32_t(side));
    put32(dib, uint32_t(side * 2));
    put16(dib, 1);
    put16(dib, bitCount);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    int stride = ((side * bitCount + 31) / 32) * 4;
    for (int row = side - 1; row >= 0; --row) {
        Bytes line;
        for (int x = 0; x < side; ++x) {
            uint32_t pixel = bgraTopDown[size_t(row * side + x)];
            line.push_back(uint8_t(pixel));
            line.push_back(uint8_t(pixel >> 8));
            line.push_back(uint8_t(pixel >> 16));
            if (bitCount == 32)
                line.push_back(uint8_t(pixel >> 24));
        }
        line.resize(size_t(stride), 0);
        dib.insert(dib.end(), line.begin(), line.end());
    }
    int maskStride = ((side + 31) / 32) * 4;
    for (int row = side - 1; row >= 0; --row) {
        Bytes line(size_t(maskStride), 0);
        for (int x = 0; x < side; ++x)
            if (maskedTopDown[size_t(row * side + x)])
                line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        dib.insert(dib.end(), line.begin(), line.end());
    }
    return dib;
}

} // namespace quorvin_test
