#include "util/StringTableCfg.h"

#include "config/IMxInterfaceMng.h"
#include "config/IMxStringTable.h"
#include "modhost/IModulePluginMgr.h"

#include <vector>

std::string StringTableCfg::GetString(int id, const char* group, const char* defaultText)
{
    const std::string fallback = defaultText ? defaultText : "";
    if (!m_section)
        return fallback;
    char buffer[512] = {};
    const int needed = m_section->GetTextById(id, buffer, sizeof buffer, group);
    if (needed <= 0)
        return fallback;
    std::string text;
    if (needed > 511) {
        std::vector<char> large(static_cast<size_t>(needed), '\0');
        if (m_section->GetTextById(id, large.data(), static_cast<unsigned>(large.size()), group) <=
            0)
            return fallback;
        text = large.data();
    } else {
        text = buffer;
    }
    return text.empty() ? fallback : text;
}

StringTableCfg& GetStringTableCfg()
{
    static StringTableCfg holder;
    if (!holder.section()) {
        IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
        auto* manager = plugins ? static_cast<IMxInterfaceMng*>(plugins->GetServiceObject(
                                      prefstore::kQuoteConfigServiceId, nullptr))
                                : nullptr;
        if (manager)
            holder.setSection(manager->GetStringTable());
    }
    return holder;
}
