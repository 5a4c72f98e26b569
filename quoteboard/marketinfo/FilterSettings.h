// The stock filter of the capital-flow rankings: which kinds of stocks the user leaves out
// (ST, sub-new, new, risk-event, growth-board, science-board stocks). The choice lives in one
// process-wide map (name -> on, byte order of the GBK names) and in "filtersetting.ini" under
// the program's kwoconfig folder, section "Setting", key "Filter": the names that are on,
// each followed by "|". The file is never created: without it toggles live in memory only.
//
// All use is on the UI thread; the fund monitor serialises its reads and toggles with its own
// lock, so the map has none.
#pragma once

#include <map>
#include <string>

namespace quoteboard::marketinfo {

using FilterMap = std::map<std::string, bool>;

// The stored name of a filter kind 1..6 ("ST股", "次新股", "新股", "雷股", "创业股",
// "科创股"); empty for any other number.
std::string FilterKindName(int kind);

// The settings file of the installation.
std::string FilterSettingsFile();

// The filter map when it holds any entry; otherwise the names of the file's value, each on.
// Never stores into the map.
FilterMap LoadFilterSettings();
// Flips the kind's entry (or enters it on), then writes the whole map's value to the file
// when the file exists. A kind outside 1..6 changes no entry but still rewrites the value.
void ToggleFilter(int kind);

// The six-character mask that travels with a filtered capital-flow request: "000000" with
// "1" at the position of each kind named in the file's value (read anew at every call).
std::string BuildFilterMask();

// The same on a given file and map (the process-wide ones above use these; tests too).
FilterMap LoadFilterSettings(const FilterMap& map, const std::string& file);
void ToggleFilter(FilterMap& map, int kind, const std::string& file);
std::string BuildFilterMask(const std::string& file);
// The file's value of a map: the names that are on, each followed by "|", in map order.
std::string FilterValue(const FilterMap& map);

} // namespace quoteboard::marketinfo
