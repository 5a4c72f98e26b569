// The function help: the built-in functions' and operators' help texts by function group (the
// kind bits of a function's row), each entry with its help items. Read once from the plug-in's
// XML resource 134.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../language/MapFormulaData.h"
#include "CfgHelper.h"

namespace formula {

inline constexpr int kFunctionHelpResource = 134;
// The group of the operators and separators; they are not in the all-functions group.
inline constexpr uint32_t kOperatorFunctionType = 0x2000;

struct CFunHelperItem {
    std::string name;
    std::string description;
    std::string usage;
    std::string algorithm;
    std::string suchas; // an example
};

// One entry (a function, or FINANCE with its numbered fields).
class CFunItem {
public:
    std::string name;
    std::vector<CFunHelperItem> items;

    int GetCount() const { return static_cast<int>(items.size()); }
    const CFunHelperItem* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? &items[static_cast<size_t>(index)] : nullptr;
    }
};

// One function group.
class CFunTypeItem {
public:
    uint32_t type = 0;
    std::string name;
    int helpItemCount = 0;
    CMapFormulaData<CFunItem> entries;

    int GetFunCount() const { return entries.GetCount(); }
    CFunItem* GetFunAt(int index) const { return entries.GetAt(index); }
};

class CFunHelper {
public:
    // Loads from the resource source (the plug-in's own resources when none is given).
    explicit CFunHelper(FormulaResourceSource resources = FormulaResourceText);
    ~CFunHelper();
    CFunHelper(const CFunHelper&) = delete;
    CFunHelper& operator=(const CFunHelper&) = delete;

    // The group of those type bits, null when there is none.
    CFunTypeItem* GetFunType(uint32_t type) const;
    int GetTypeCount() const { return static_cast<int>(m_types.size()); }
    CFunTypeItem* GetTypeAt(int index) const
    {
        return index >= 0 && index < GetTypeCount() ? m_types[static_cast<size_t>(index)].get() : nullptr;
    }
    // Every entry but the operators, in name order ignoring case, listed by group type 0.
    CFunTypeItem* GetAllFunctions() const { return m_allType; }
    // "description\r\nusage" of the first help item of that entry in that group.
    bool GetTip(uint32_t type, const std::string& name, std::string& tip) const;

private:
    void load(CCfgHelperBase& helper);
    void buildAllList();

    std::map<uint32_t, CFunTypeItem*> m_byType;
    std::vector<std::unique_ptr<CFunTypeItem>> m_types;
    CFunTypeItem* m_allType = nullptr;
    std::vector<CFunItem*> m_allFunctions;
};

} // namespace formula
