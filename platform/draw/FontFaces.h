// Face names the system asks for, mapped to installed families, and the metrics each font
// reports in the window system's terms.
#pragma once

#include "GdiObjects.h"

namespace platform::draw {

// Makes the pango description and the metrics of a font on first use (thread-safe).
void prepareFont(Font& font);
// The family list (UTF-8, comma separated) used for a GBK face name.
std::string familiesForFace(const char* gbkFaceName);

} // namespace platform::draw
