/*
 * Works down a set of wanted programmes in two passes: the Start-menu links of the Wine prefixes,
 * then the desktop entries. Both passes hand a visitor to walk, tie a file to a wanted name by the
 * text of its path, and then check the file name of the programme it starts. A hit goes into found
 * and leaves the by-value map, so an earlier place wins over a later one and the search can end
 * once the map is empty.
 */
#include "trade/ProgramShortcuts.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/sys/FileSystem.h"
#include "trade/DesktopEntry.h"
#include "watchlist/ForeignSources.h"
#include "watchlist/ForeignWatchLists.h"
#include "watchlist/ShellLink.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The first remaining display name that stands in the path.
std::map<std::string, std::string>::iterator nameIn(std::map<std::string, std::string>& names,
                                                    const std::string& where)
{
    // The map's byte order decides between several matches: with "AB" and "ABC" both wanted, a
    // path holding "ABC" yields "AB". An empty name is skipped because it would be found in every
    // path.
    for (auto it = names.begin(); it != names.end(); ++it)
        if (!it->first.empty() && where.find(it->first) != std::string::npos)
            return it;
    return names.end();
}

bool sameFileName(const std::string& target, const std::string& programme)
{
    // A link's target uses backslashes and a native path slashes, so the cut is at the last of
    // either: "C:\App\run.exe" gives "run.exe".
    const size_t slash = target.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
    return strcasecmp(file.c_str(), programme.c_str()) == 0;
}

// Every file below a folder (a missing or unreadable folder gives none), its path as GBK text.
template <typename Visit>
void walk(const std::string& folder, Visit&& visit)
{
    std::error_code error;
    // An error in opening or advancing is not thrown but ends the walk; so does a visitor that
    // answers false.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && !visit(*it, fileNameText(it->path().string())))
            return;
}

} // namespace

int FindProgramShortcuts(std::map<std::string, std::string> names, std::map<std::string, std::string>& found)
{
    if (names.empty())
        return 0;
    for (const std::string& prefix : winePrefixes()) {
        // The user's programs folders first, then the all-users one.
        std::vector<std::string> menus = wineStartMenus(prefix);
        std::stable_partition(menus.begin(), menus.end(), [](const std::string& menu) {
            return lowered(menu).find("/programdata/") == std::string::npos;
        });
        for (const std::string& menu : menus)
            walk(menu, [&](const fs::directory_entry& entry, const std::string& where) {
                auto name = nameIn(names, where);
                if (name == names.end() || lowered(entry.path().extension().string()) != ".lnk")
                    return true;
                std::string bytes, target;
                if (!platform::sys::readWholeFile(where, bytes) || !readShortcutTarget(bytes, target) ||
                    !sameFileName(target, name->second))
                    return true;
                const std::string local = wineLocalPath(prefix, target);
                // A target without a local path in this prefix leaves the name wanted for the
                // links still to come.
                if (local.empty())
                    return true;
                // Stored before the erase, which invalidates the iterator that supplies the key.
                found[name->first] = fileNameText(local);
                names.erase(name);
                return !names.empty();
            });
    }
    // The desktop entries Wine writes, starting the programme in a prefix (the entry's own, else
    // the known ones). Entries over 1 MiB are passed over.
    for (const std::string& folder : desktopEntryFolders()) {
        if (names.empty())
            break;
        walk(folder, [&](const fs::directory_entry& entry, const std::string& where) {
            auto name = nameIn(names, where);
            std::error_code error;
            // The size query runs before error is tested, so an entry whose size cannot be read is
            // passed over too.
            if (name == names.end() || lowered(entry.path().extension().string()) != ".desktop" ||
                entry.file_size(error) > (1u << 20) || error)
                return true;
            std::string text, target, prefix;
            DesktopEntry desktop;
            if (!platform::sys::readWholeFile(where, text) || !readDesktopEntry(text, desktop))
                return true;
            if (!wineProgramOfEntry(desktop, target, prefix)) {
                // A native programme (a broker's package installs one): the file itself.
                if (nativeProgramOfEntry(desktop, target) && sameFileName(target, name->second) &&
                    fs::is_regular_file(target, error) && ::access(target.c_str(), X_OK) == 0) {
                    found[name->first] = fileNameText(target);
                    names.erase(name);
                }
                return !names.empty();
            }
            if (!sameFileName(target, name->second))
                return true;
            // An entry that names its own prefix is tried there only; otherwise the known prefixes
            // are tried in order and the first that yields a local path wins.
            const std::vector<std::string> prefixes = prefix.empty() ? winePrefixes() : std::vector<std::string>{prefix};
            for (const std::string& in : prefixes) {
                const std::string local = wineLocalPath(in, target);
                if (!local.empty()) {
                    found[name->first] = fileNameText(local);
                    names.erase(name);
                    break;
                }
            }
            return !names.empty();
        });
    }
    // Says only that a search ran, not that it found something; the hits are in found.
    return 1;
}

} // namespace tools
