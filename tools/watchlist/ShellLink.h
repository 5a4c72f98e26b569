// A reader of Windows shortcut files (".lnk") that the other programs' installers leave in the
// Start menus of Wine prefixes: the target's path from the link information's local base path
// (with its common suffix), else the relative path joined to the working folder. Every read
// stays inside the given bytes; a cut or malformed shortcut yields nothing.
#pragma once

#include <string>

namespace tools {

// The target as the shortcut writes it (a Windows path, GBK); false when there is none.
bool readShortcutTarget(const std::string& bytes, std::string& target);

} // namespace tools
