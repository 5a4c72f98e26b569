// Small text and arithmetic helpers shared by every module.
#pragma once

#include "platform/wintypes.h"

#include <string>
#include <vector>

// Empties out, cuts the text at any of the delimiter characters and appends each non-empty
// piece; returns the number of pieces.
int SplitTextToArray(const std::string& text, const char* delimiters,
                     std::vector<std::string>& out);

// The length of the longest prefix of a GBK text no longer than limit bytes that ends at a
// character edge (a lead byte 0x81-0xFE takes the next byte with it; a lone lead byte at the
// end is one character).
inline size_t GbkPrefixLength(const std::string& text, size_t limit)
{
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const size_t width = (c >= 0x81 && c <= 0xFE && at + 1 < text.size()) ? 2 : 1;
        if (at + width > limit)
            break;
        at += width;
    }
    return at;
}

// A GBK text cut to at most limit bytes on a whole character (a text cut for a log line or a
// bounded field never ends in half a character).
inline std::string GbkPrefix(const std::string& text, size_t limit)
{
    return text.substr(0, GbkPrefixLength(text, limit));
}

// a / b rounded up.
unsigned CeilDiv(unsigned a, unsigned b);

// Moves each colour byte from its value in from toward to by percent/100 of the distance
// (truncating), never past the value in to; the top byte of the result is 0.
COLORREF BlendColor(COLORREF from, COLORREF to, int percent);
