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
