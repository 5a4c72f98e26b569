// The four message icons of the type bits 0xF0 (0x10 error, 0x20 question, 0x30 warning,
// 0x40 information) as 32 x 32 icons drawn by the plug-in, the window system having none.
#pragma once

#include "platform/wintypes.h"

// Also: the cross of the tools windows' close buttons.

namespace tools {

// A new icon the caller destroys; null for any other value.
HICON createMessageIcon(UINT iconBits);

// A close button's cross in the rectangle, inset by inset pixels, with a 2-pixel pen.
void drawCloseCross(HDC dc, RECT area, int inset, COLORREF colour);

} // namespace tools
