// Desktop entries (".desktop" files of the XDG application folders), as Wine writes them for
// the Windows programmes it installs: the programme a menu entry starts and the prefix it starts
// it in.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct DesktopEntry {
    std::string name; // "Name" of the [Desktop Entry] group (UTF-8)
    std::string exec; // "Exec", its escapes undone
    std::string type; // "Type"
};

// Reads the [Desktop Entry] group of a file's text; false when the text has no such group or no
// "Exec" in it. Localised keys ("Name[zh_CN]") and other groups are passed over.
bool readDesktopEntry(const std::string& text, DesktopEntry& entry);

// The arguments of an "Exec" value: blanks separate, double quotes group, backslash escapes the
// next character inside quotes; field codes ("%f", "%U"...) are dropped, "%%" is "%".
std::vector<std::string> desktopExecArguments(const std::string& exec);

// The Windows programme an entry starts through wine: its path and the WINEPREFIX an "env"
// before it sets (empty when none). False when the entry does not start wine.
bool wineProgramOfEntry(const DesktopEntry& entry, std::string& windowsPath, std::string& prefix);

// The native programme an entry starts itself (not through wine or env): its absolute path.
// False when the entry's first argument is no absolute path.
bool nativeProgramOfEntry(const DesktopEntry& entry, std::string& path);

// The XDG application folders that exist: $XDG_DATA_HOME (or ~/.local/share) and each of
// $XDG_DATA_DIRS (or /usr/local/share:/usr/share), each with "/applications".
std::vector<std::string> desktopEntryFolders();

} // namespace tools
