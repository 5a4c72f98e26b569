// The colour a chart colour entry (ColorProperty) starts with: black (0x000000) when the
// edition's colour style is 1, white (0xFFFFFF) otherwise.
#pragma once

#include "platform/wintypes.h"

COLORREF DefaultColorPropertyColour();
