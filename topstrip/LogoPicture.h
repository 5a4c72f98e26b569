// The account's logo from its address (http or https only, bounded, decoded before it is kept).
#pragma once

#include <string>

#include "platform/image.h"

namespace topstrip {

bool LoadLogoFromAddress(const std::string& address, platform::CImage& image);

// The activity of a menu entry's name or a top button's caption: "炒股大赛" is 1, anything else 0.
int ActivityIdFromName(const std::string& name);

} // namespace topstrip
