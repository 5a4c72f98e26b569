// The account's logo from its address (http or https only, bounded, decoded before it is kept).
#pragma once

#include <string>

#include "platform/image.h"

namespace topstrip {

bool LoadLogoFromAddress(const std::string& address, platform::CImage& image);

} // namespace topstrip
