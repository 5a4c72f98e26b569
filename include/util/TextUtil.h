// Small text and arithmetic helpers shared by every module.
#pragma once

#include "platform/wintypes.h"

#include <string>
#include <vector>

// Empties out, cuts the text at any of the delimiter characters and appends each non-empty
// piece; returns the number of pieces.
int SplitTextToArray(const std::string& text, const char* delimiters,
                     std::vector<std::string>& out);

// a / b rounded up.
unsigned CeilDiv(unsigned a, unsigned b);

// Moves each colour byte from its value in from toward to by percent/100 of the distance
// (truncating), never past the value in to; the top byte of the result is 0.
COLORREF BlendColor(COLORREF from, COLORREF to, int percent);

// Fills {name} placeholders from a lookup; the text itself is never used as a printf format,
// so user-editable texts cannot inject conversions. A placeholder whose name the lookup does
// not know stays as it is.
template <typename Lookup>
std::string FillPlaceholders(const std::string& text, Lookup&& lookup)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        if (open == std::string::npos) break;
        const size_t close = text.find('}', open + 1);
        if (close == std::string::npos) break;
        out.append(text, at, open - at);
        std::string value;
        if (lookup(text.substr(open + 1, close - open - 1), value)) out += value;
        else out.append(text, open, close - open + 1);
        at = close + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}
