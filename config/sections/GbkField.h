// Fixed text fields filled bounded and zero-terminated, never splitting a GBK character.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "util/TextUtil.h"

namespace prefstore {

// The length of the longest prefix of text no longer than limit bytes that ends at a
// character edge (a lead byte 0x81-0xFE takes the next byte with it).
inline size_t gbkPrefixLength(const std::string& text, size_t limit)
{
    return GbkPrefixLength(text, limit);
}

// Copies at most size - 1 bytes of text into field and ends it with a zero.
inline void copyGbkField(char* field, size_t size, const std::string& text)
{
    if (!field || size == 0)
        return;
    const size_t length = gbkPrefixLength(text, size - 1);
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, size - length);
}

template <size_t N> void copyGbkField(char (&field)[N], const std::string& text)
{
    copyGbkField(field, N, text);
}

} // namespace prefstore
