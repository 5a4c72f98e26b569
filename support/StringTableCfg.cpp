#include "util/StringTableCfg.h"

#include "config/IMxInterfaceMng.h"
#include "config/IMxStringTable.h"
#include "modhost/IModulePluginMgr.h"

#include <vector>

namespace {

// The module that answers the configuration service.
constexpr const char* kStoreModule = "Prefstore";

} // namespace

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
    if (holder.section())
        return holder;
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    if (!plugins)
        return holder;
    // After a failed look-up only the store's module record is checked (the manager logs
    // nothing for that): a new record means the store has been loaded and may answer now.
    const IModuleRecord* module = plugins->GetModule(kStoreModule);
    if (holder.m_asked && module == holder.m_askedModule)
        return holder;
    auto* manager = static_cast<IMxInterfaceMng*>(
        plugins->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr));
    IMxStringTable* table = manager ? manager->GetStringTable() : nullptr;
    if (table) {
        holder.setSection(table);
        return holder;
    }
    // The manager has logged why the service is missing (one line); nothing more is logged
    // until the store's module shows up.
    holder.m_asked = true;
    holder.m_askedModule = plugins->GetModule(kStoreModule);
    return holder;
}
