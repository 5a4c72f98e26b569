/*
 * Finds installed stock programs by their Start-menu shortcuts in a Wine prefix and has their
 * watch lists read. The configured rows give a key, a program file and a reader kind; the scan
 * matches shortcuts against them and notes each hit as a CSelfStockData with a local folder.
 * findForeignWatchLists ties the steps together: menus of each prefix, shortcuts of each menu,
 * then readForeignWatchList for each installation. Missing folders, settings or targets shorten
 * the result and raise no error.
 */
#include "ForeignSources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ShellLink.h"
#include "SundryServices.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII text can be.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The last part of a Windows path and the folder before it (with its backslash).
void splitWindowsPath(const std::string& path, std::string& folder, std::string& file)
{
    // "C:\App\bin\x.exe" splits into "C:\App\bin\" and "x.exe". Without any slash the folder is
    // empty and the whole text is the file.
    const size_t slash = path.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    file = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Walks depth first and appends to found. The first call has depth 0, and folders deeper than 16
// are ignored, which bounds the recursion.
void scanFolder(const fs::path& folder, const std::vector<ImportSource>& sources, const std::string& prefix,
                std::vector<std::unique_ptr<CSelfStockData>>& found, int depth)
{
    if (depth > 16)
        return;
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    // Directory order depends on the file system; sorting makes the records come out in the same
    // order on each run.
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& entry : entries) {
        const std::string name = fileNameText(entry.path().filename().string());
        // A linked folder is not entered, so a link back to a parent cannot make the walk go
        // round.
        if (entry.is_directory(error) && !entry.is_symlink(error)) {
            scanFolder(entry.path(), sources, prefix, found, depth + 1);
            continue;
        }
        const std::string folderText = fileNameText(folder.string());
        std::string target;
        // The shortcut is read at most once per entry, on the first row whose key matches; later
        // rows reuse the target or the failure.
        bool read = false, readable = false;
        // Here "continue" tries the next row and "break" gives the entry up. With two rows of the
        // same key, for a.exe and b.exe, a shortcut to b.exe fails the first row's program test
        // and is accepted by the second.
        for (const ImportSource& source : sources) {
            // An empty key would be found in every name, so such a row is passed over.
            if (source.key.empty() || (folderText.find(source.key) == std::string::npos &&
                                       name.find(source.key) == std::string::npos))
                continue;
            if (lower(entry.path().extension().string()) != ".lnk")
                break; // a named file that is no shortcut is dropped
            if (!read) {
                read = true;
                std::string bytes;
                readable = readForeignFile(entry.path().string(), bytes) && readShortcutTarget(bytes, target);
            }
            if (!readable)
                break;
            std::string targetFolder, targetFile;
            splitWindowsPath(target, targetFolder, targetFile);
            if (lower(targetFile) != lower(source.program))
                continue; // the next row with this key may name this program
            const std::string local = wineLocalPath(prefix, targetFolder);
            if (local.empty())
                break;
            auto record = std::make_unique<CSelfStockData>();
            record->name = fileNameText(entry.path().stem().string());
            // The row's id becomes the kind by which readForeignWatchList later picks the reader.
            record->kind = source.id;
            record->program = source.program;
            // The folder is stored with a slash at its end, whether or not the resolved path had
            // one.
            record->folder = local.back() == '/' ? local : local + "/";
            found.push_back(std::move(record));
            break;
        }
    }
}

} // namespace

// Gives an empty list when the configuration or its system part is not available; null items are
// skipped.
std::vector<ImportSource> configuredImportSources()
{
    std::vector<ImportSource> sources;
    IMxInterfaceMng* config = configuration();
    IMxQuoteSys* sys = config ? config->GetQuoteSys() : nullptr;
    if (!sys)
        return sources;
    std::vector<CSelfStockImportItem*> items;
    sys->GetSelfStockImportItems(items);
    for (const CSelfStockImportItem* item : items)
        if (item)
            sources.push_back({item->id, item->key, item->program_name});
    return sources;
}

std::vector<std::string> winePrefixes()
{
    std::vector<std::string> prefixes;
    std::string prefix;
    // A WINEPREFIX that is set but empty counts as not set. The result holds one prefix at most,
    // and none when it has no "drive_c" folder.
    if (const char* set = std::getenv("WINEPREFIX"); set && *set)
        prefix = set;
    else if (const char* home = std::getenv("HOME"); home && *home)
        prefix = std::string(home) + "/.wine";
    std::error_code error;
    if (!prefix.empty() && fs::is_directory(fs::path(prefix) / "drive_c", error))
        prefixes.push_back(prefix);
    return prefixes;
}

std::vector<std::string> wineStartMenus(const std::string& prefix)
{
    std::vector<std::string> menus;
    const std::string driveC = findChildIgnoringCase(prefix, "drive_c");
    if (driveC.empty())
        return menus;
    // Takes a folder only if it resolved, exists and is not listed yet, so the same path is not
    // scanned twice.
    auto add = [&menus](const std::string& folder) {
        std::error_code error;
        if (!folder.empty() && fs::is_directory(folder, error) &&
            std::find(menus.begin(), menus.end(), folder) == menus.end())
            menus.push_back(folder);
    };
    add(resolveUnder(driveC, "ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"));
    const std::string users = findChildIgnoringCase(driveC, "users");
    std::vector<fs::path> folders;
    std::error_code error;
    if (!users.empty())
        for (fs::directory_iterator it(users, error), end; !error && it != end; it.increment(error))
            if (it->is_directory(error))
                folders.push_back(it->path());
    std::sort(folders.begin(), folders.end());
    // Both menu places of a user are tried, as resolveUnder returns an empty text for one that
    // does not exist and add ignores it.
    for (const fs::path& user : folders) {
        add(resolveUnder(user.string(), "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"));
        add(resolveUnder(user.string(), "Start Menu\\Programs"));
    }
    return menus;
}

std::string wineLocalPath(const std::string& prefix, const std::string& windowsPath)
{
    // Only paths with a drive letter pass; a network path such as "\\server\share" has no colon in
    // second place and gives an empty text.
    if (windowsPath.size() < 2 || windowsPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(windowsPath[0])))
        return {};
    const char drive = char(std::tolower(static_cast<unsigned char>(windowsPath[0])));
    const std::string root = drive == 'c' ? findChildIgnoringCase(prefix, "drive_c")
                                          : resolveUnder(prefix, std::string("dosdevices\\") + drive + ":");
    if (root.empty())
        return {};
    // The rest starts with a backslash, which resolveUnder skips as an empty part. "D:\App\" thus
    // becomes "App" below the prefix's "dosdevices/d:".
    return resolveUnder(root, windowsPath.substr(2));
}

void scanImportShortcuts(const std::string& folder, const std::vector<ImportSource>& sources,
                         const std::string& prefix, std::vector<std::unique_ptr<CSelfStockData>>& found)
{
    scanFolder(fs::path(folder), sources, prefix, found, 0);
}

std::vector<std::unique_ptr<CSelfStockData>> findForeignWatchLists(const std::vector<ImportSource>& sources,
                                                                   const std::vector<std::string>& prefixes,
                                                                   const PropertyLookup& lookup,
                                                                   const ForeignTexts& texts)
{
    // The installations are only descriptions and are freed on return; the readers put newly made
    // records into found, and only where a code was recognised.
    std::vector<std::unique_ptr<CSelfStockData>> installations, found;
    for (const std::string& prefix : prefixes)
        for (const std::string& menu : wineStartMenus(prefix))
            scanImportShortcuts(menu, sources, prefix, installations);
    for (const auto& installation : installations)
        readForeignWatchList(*installation, found, lookup, texts);
    return found;
}

} // namespace tools
