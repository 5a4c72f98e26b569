// The function help: groups by type number (the family bits of a function's category), and in
// a group one entry per function with its items (name, description, usage). Filled by the
// formula management module from its help document.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace formula {

struct FunctionHelpItem {
    std::string name;
    std::string description;
    std::string usage;
};

class CFunctionHelp {
public:
    void AddItem(uint32_t groupType, const std::string& function, FunctionHelpItem item)
    {
        m_groups[groupType][function].push_back(std::move(item));
    }
    // The items of a function in a group; null when the group or the entry is missing.
    const std::vector<FunctionHelpItem>* Find(uint32_t groupType, const std::string& function) const
    {
        auto group = m_groups.find(groupType);
        if (group == m_groups.end())
            return nullptr;
        auto entry = group->second.find(function);
        return entry == group->second.end() ? nullptr : &entry->second;
    }

private:
    std::map<uint32_t, std::map<std::string, std::vector<FunctionHelpItem>>> m_groups;
};

} // namespace formula
