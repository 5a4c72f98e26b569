// Where the other stock programs are: they run under Wine, so their Start-menu shortcuts lie in
// the "Programs" folders of the Wine prefixes (WINEPREFIX, else ~/.wine; the users' folders and
// the all-users one). Drive C: is the prefix's "drive_c", other drives its "dosdevices"; names
// compare regardless of case as Windows does. Without Wine nothing is found.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ForeignWatchLists.h"

namespace tools {

// One row of "//SelfStockImport": the reader kind, the key text, the program file.
struct ImportSource {
    int id = 0;
    std::string key;
    std::string program;
};

// The configured rows ("//SelfStockImport" of the system settings).
std::vector<ImportSource> configuredImportSources();
// The Wine prefixes to look in: WINEPREFIX when set, else ~/.wine; only existing ones.
std::vector<std::string> winePrefixes();
// The Start-menu "Programs" folders of a prefix that exist.
std::vector<std::string> wineStartMenus(const std::string& prefix);
// A Windows path of the prefix as a local path (each part found regardless of case); empty
// when a part is missing or the drive is unknown.
std::string wineLocalPath(const std::string& prefix, const std::string& windowsPath);

// Walks a Start-menu folder: each shortcut that a row's key names (in the folder path or the
// file name) and whose target is that row's program gives one record; the first row that
// accepts a shortcut ends the search for it.
void scanImportShortcuts(const std::string& folder, const std::vector<ImportSource>& sources,
                         const std::string& prefix, std::vector<std::unique_ptr<CSelfStockData>>& found);

// The whole search: every prefix's Start menus scanned, every installation read; only those
// with found codes remain.
std::vector<std::unique_ptr<CSelfStockData>> findForeignWatchLists(const std::vector<ImportSource>& sources,
                                                                   const std::vector<std::string>& prefixes,
                                                                   const PropertyLookup& lookup,
                                                                   const ForeignTexts& texts = {});

} // namespace tools
