// Fonts of the shared utility unit. Each answers a new font handle that the caller deletes
// with DeleteObject, or null when the font cannot be created. A null or empty face gives
// "宋体" at height 16 with the normal weight (the italic and style bits still apply).
#pragma once

#include "platform/wintypes.h"

// Height in pixels (character height), weight 700 when weightKind is 2 else 400, italic when
// italic is not 0, default character set, the Swiss family.
HFONT CreateTextFont(const char* face, int height, int weightKind, int italic);
// The same with output precision, pitch and family and character set given.
HFONT CreateTextFontEx(const char* face, int height, int weightKind, int italic,
                       int outPrecision, int pitchAndFamily, int charSet);
// Chart fonts: style bit 0x2 bold, 0x4 italic, 0x8 underline; the face is cut to 31 bytes.
HFONT CreateChartFont(const char* face, int height, int style);
