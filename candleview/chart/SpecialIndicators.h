// The special (server-computed) indicators: their ids, names, explanation pages, groups and the
// output lines their special data fills, and the home page captions. Read-only tables built
// once; a missing key finds nothing and never inserts.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace special {

// Name to id (15 entries); 0 for a name that is not special. Exact GBK byte comparison.
int SpecialIndicatorId(const std::string& name);
// Id to name (ids 0 to 18); empty for an id outside the table.
std::string SpecialIndicatorName(int id);
// The name of the strategy whose signals go to the price pane (id 6).
std::string StrategySignalName();

const std::map<std::string, int>& NameToId();
const std::map<int, std::string>& IdToName();
const std::map<std::string, std::string>& ExplanationPageKeys();
// Groups 1 to 5.
const std::set<std::string>& IndicatorGroup(int group);
const std::map<std::string, std::vector<std::string>>& ExtraLines();
const std::map<std::string, std::map<int, std::vector<std::string>>>& ExtraLinesByStyle();
const std::string& BaseEditionName();
const std::map<std::string, std::string>& HomePageCaptions();

} // namespace special
