// The installed font families the font dialog lists after the faces the system's own code
// names. Unset, they are the families fontconfig knows; a test gives a fixed list, so what it
// draws does not depend on the fonts a machine happens to have.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

using FontFamilyLister = std::function<std::vector<std::string>()>;
// Answers the previous lister.
FontFamilyLister setFontFamilyLister(FontFamilyLister lister);

} // namespace platform
