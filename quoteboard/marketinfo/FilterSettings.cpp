// The stock filter's map, file and request mask.
#include "FilterSettings.h"

#include <filesystem>

#include "common/StringOperator.h"
#include "platform/sys/Profile.h"
#include "util/AppFolder.h"

namespace quoteboard::marketinfo {

namespace {

constexpr const char* kSection = "Setting";
constexpr const char* kKey = "Filter";
// kind - 1 -> stored name; the kind is also the name's position in the request mask
constexpr const char* kNames[] = {"ST股", "次新股", "新股", "雷股", "创业股", "科创股"};

// Filled when the library is loaded: the map is empty then, so the file is read.
FilterMap& ProcessMap()
{
    static FilterMap map = LoadFilterSettings(FilterMap(), FilterSettingsFile());
    return map;
}
[[maybe_unused]] const bool kLoadedAtStart = (ProcessMap(), true);

std::string ReadValue(const std::string& file)
{
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return {};
    return platform::sys::profileString(file, kSection, kKey, "");
}

} // namespace

std::string FilterKindName(int kind)
{
    return kind >= 1 && kind <= 6 ? kNames[kind - 1] : "";
}

std::string FilterSettingsFile()
{
    const std::string folder = GetSpecialFolder(FOLDER_KWOCONFIG);
    return folder.empty() ? std::string() : folder + "filtersetting.ini";
}

FilterMap LoadFilterSettings(const FilterMap& map, const std::string& file)
{
    if (!map.empty())
        return map;
    FilterMap read;
    for (const std::string& name : CStringOperator::slice(ReadValue(file), "|"))
        if (!name.empty()) // the value ends with "|": its last piece is no name
            read[name] = true;
    return read;
}

std::string FilterValue(const FilterMap& map)
{
    std::string value;
    for (const auto& [name, on] : map)
        if (on)
            value += name + "|";
    return value;
}

void ToggleFilter(FilterMap& map, int kind, const std::string& file)
{
    const std::string name = FilterKindName(kind);
    if (!name.empty()) {
        auto [entry, added] = map.emplace(name, true);
        if (!added)
            entry->second = !entry->second;
    }
    std::error_code error;
    if (!file.empty() && std::filesystem::is_regular_file(file, error)) // never created
        platform::sys::writeProfileString(file, kSection, kKey, FilterValue(map));
}

std::string BuildFilterMask(const std::string& file)
{
    std::string mask = "000000";
    for (const std::string& name : CStringOperator::slice(ReadValue(file), "|"))
        for (int kind = 1; kind <= 6; ++kind)
            if (name == kNames[kind - 1])
                mask[kind - 1] = '1';
    return mask;
}

FilterMap LoadFilterSettings()
{
    return LoadFilterSettings(ProcessMap(), FilterSettingsFile());
}

void ToggleFilter(int kind)
{
    ToggleFilter(ProcessMap(), kind, FilterSettingsFile());
}

std::string BuildFilterMask()
{
    return BuildFilterMask(FilterSettingsFile());
}

} // namespace quoteboard::marketinfo
