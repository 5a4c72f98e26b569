// Installed trading programmes found by their shortcuts: the Start-menu ".lnk" files of the Wine
// prefixes (the user's programs folders, then the all-users one) and the XDG desktop entries
// that Wine writes for what it installs, or that a broker's package writes for its native
// programme (an entry whose Exec is the programme's own absolute path).
#pragma once

#include <map>
#include <string>

namespace tools {

// names: display name -> programme file name (the executable's name with its extension), GBK.
// For each shortcut file found, the first remaining display name that stands in its path takes
// it when the file the shortcut starts has that programme file name (letter case aside); its
// local path (GBK) goes into found under the display name, and the name is no longer looked
// for. Answers 0 at once for no names, else 1.
int FindProgramShortcuts(std::map<std::string, std::string> names, std::map<std::string, std::string>& found);

} // namespace tools
