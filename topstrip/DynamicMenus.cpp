// The entries filled in at run time: watch-list groups, the three sector classifications, the
// independent trading clients and the market tiers, each replacing the submenu under its
// placeholder entry (a new column every 25 entries, the configuration section's part).
#include "DynamicMenus.h"

#include <cstdio>

#include "DlgMenuBar.h"
#include "TopstripServices.h"
#include "common/CodeProperty.h"
#include "common/LinkageParam.h"
#include "config/IMiscellanyCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "datacenter/ISystemBlockManager.h"

namespace topstrip {
namespace {

// The index of the top-level entry of the popup whose text is the caption, or -1.
int entryPosition(HMENU menu, const std::string& caption)
{
    // Also covers the null handle GetSubMenu returns for an entry without a submenu, so callers
    // can pass its result straight in.
    if (!::IsMenu(menu))
        return -1;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Zeroed for every entry, so one without text, such as a separator, compares as empty and
        // not as the text before it. The whole text must match, and the first match wins.
        char text[1025] = {};
        ::GetMenuString(menu, UINT(i), text, 1024, MF_BYPOSITION);
        if (caption == text)
            return i;
    }
    return -1;
}

// The caller owns the entry; RebuildDynamicMenus deletes what it gets from here.
CMenuItem* newEntry(const std::string& module, const std::string& command,
                    const std::string& caption, const std::string& extra)
{
    auto* item = new CMenuItem;
    item->module = module;
    item->command = command;
    item->caption = caption;
    item->extra = extra;
    return item;
}

} // namespace

// The functions keep the bare miscellany pointer, so that object must outlive the returned
// sources. A null pointer is allowed: there are then no trading clients, and the settings count as
// not loaded.
std::shared_ptr<DynamicSources> DynamicSources::Standard(IMxMiscellany* miscellany)
{
    auto sources = std::make_shared<DynamicSources>();
    sources->watchListGroups = [](std::vector<std::string>& names) {
        ISelfBlockManager* manager = ISelfBlockManager::instance();
        return manager && bool(manager->getGroupList(names));
    };
    sources->sectorNames = [](int kind) {
        std::vector<std::string> names;
        ISystemBlockManager* sectors = ISystemBlockManager::instance();
        ICodePropertyMng* properties = ICodePropertyMng::instance();
        std::vector<common::CodeID> list;
        // A missing manager or a failed query gives an empty list, which RebuildDynamicMenus takes
        // as a reason to leave the submenu alone.
        if (!sectors || !properties || !sectors->getBlockList(kind, list))
            return names;
        for (const common::CodeID& code : list) {
            common::PtrCodeProperty property;
            // A sector whose property cannot be had is left out, so the result may be shorter than
            // the block list.
            if (properties->getCodeProperty(code, property) && property)
                names.push_back(property->shortName);
        }
        return names;
    };
    sources->tradeClients = [miscellany](std::string& defaultName) {
        std::vector<TradeClient> clients;
        if (!miscellany)
            return clients;
        std::vector<std::string> names, paths;
        std::vector<unsigned> cells;
        miscellany->GetIndependentTradeList(1, names, paths, cells);
        // The three lists run in parallel and the shortest one decides: three names and three
        // paths with two cells make two clients.
        for (size_t i = 0; i < names.size() && i < paths.size() && i < cells.size(); ++i)
            clients.push_back(TradeClient{names[i], paths[i], cells[i]});
        // The call fills in the path and cell as well; just the default's name is passed on,
        // through the reference parameter.
        std::string path;
        int cell = 0;
        miscellany->GetDefaultIndependentTrade(1, defaultName, path, cell);
        return clients;
    };
    sources->tradeSettingsLoaded = [miscellany] { return miscellany && miscellany->IsModified() != 0; };
    return sources;
}

// Changes no menu by itself; the new sources are first asked at the next rebuild.
void CDlgMenuBar::SetDynamicSources(std::shared_ptr<DynamicSources> sources) { m_sources = std::move(sources); }

// Refills the submenus under the "dynamic" placeholders of the listed popups: those with the given
// caption, or all of them when the caption is empty. Does nothing until both the menu bar and the
// sources are set.
void CDlgMenuBar::RebuildDynamicMenus(const std::string& caption)
{
    if (!m_menuBar || !m_sources)
        return;
    for (int index : m_dynamicMenus) {
        // A negative index turns into a huge unsigned number, so this one test drops it as well.
        if (size_t(index) >= m_menus.size())
            continue;
        CMenuPopupInfo* menu = m_menus[size_t(index)];
        // The placeholders first: a rebuild adds entries to the map it walks.
        std::vector<CMenuItem> placeholders;
        for (const auto& [id, item] : menu->items)
            if (item && item->command == "dynamic" && (caption.empty() || item->caption == caption))
                placeholders.push_back(*item);
        for (const CMenuItem& placeholder : placeholders) {
            std::vector<CMenuItem*> entries;
            const std::string& kind = placeholder.caption;
            if (kind == kMarketTierCaption) {
                // The tier entries have no source yet: the entry gets an empty submenu.
                const int outer = entryPosition(menu->menu, "股转系统");
                // The tier entry sits one level down, so two positions are needed: its parent in
                // the popup and its own place in the parent's submenu. Without the parent, the
                // inner search is skipped and stays -1.
                const int inner = outer >= 0 ? entryPosition(::GetSubMenu(menu->menu, outer), kMarketTierCaption) : -1;
                m_menuBar->SetSubMenuItems(&menu, outer, &entries, inner);
                continue;
            }
            int position = -1;
            if (kind == kWatchListCaption && m_sources->watchListGroups) {
                std::vector<std::string> names;
                // An unchanged group list adds no entries, so the submenu is left as it stands
                // instead of being rebuilt on every message.
                if (m_sources->watchListGroups(names) && names != m_lastWatchListNames) {
                    for (const std::string& name : names)
                        entries.push_back(newEntry(placeholder.module, "SelfBlock", name, name));
                    m_lastWatchListNames = names;
                    position = entryPosition(menu->menu, kind);
                }
            } else if ((kind == kRegionCaption || kind == kConceptCaption || kind == kIndustryCaption) &&
                       m_sources->sectorNames) {
                // The caption picks the list kind: region 101001, concept 101002 and otherwise
                // industry 101003, the only caption left after the test above.
                const int list = kind == kRegionCaption ? 101001 : kind == kConceptCaption ? 101002 : 101003;
                for (const std::string& name : m_sources->sectorNames(list))
                    entries.push_back(newEntry(placeholder.module, "SysBlock", name, name));
                position = entryPosition(menu->menu, kind);
                // Noted as filled only if there were names and the popup really shows the entry.
                if (!entries.empty() && position >= 0)
                    m_filledSectorMenus.insert(kind);
            } else if (kind == kTradeCaption && m_sources->tradeClients) {
                std::string defaultName;
                for (const TradeClient& client : m_sources->tradeClients(defaultName)) {
                    char extra[1024];
                    // Client "A" with path "B" and cell 7 gives "1@@@A@@@B@@@cellid=7"; the
                    // leading 1 is the same client type the standard source asks for. snprintf
                    // ends the text within the buffer.
                    std::snprintf(extra, sizeof extra, "%d@@@%s@@@%s@@@cellid=%u", 1, client.name.c_str(),
                                  client.path.c_str(), client.cellId);
                    // The mark for the default client goes into the visible caption alone; the
                    // extra text above keeps the plain name.
                    const std::string shown = client.name == defaultName ? client.name + "  (默认F12)" : client.name;
                    entries.push_back(newEntry(placeholder.module, "OpenTrade", shown, extra));
                }
                position = entryPosition(menu->menu, kind);
            }
            // A kind without a source, an unknown caption or an empty answer all end here with no
            // entries, and the existing submenu stays.
            if (!entries.empty())
                m_menuBar->SetMenuItems(&menu, position, &entries);
            for (CMenuItem* entry : entries)
                delete entry;
        }
    }
}

// Turns linkage messages into rebuilds of just the placeholders they concern. The result is 1 in
// every case, including a null record and message types not handled here.
int CDlgMenuBar::OnLinkageMsg(CLinkageParam* record)
{
    if (!record)
        return 1;
    switch (record->GetMsgType()) {
    case 10011:
        RebuildDynamicMenus(kWatchListCaption);
        break;
    case 1005:
        // The function itself may be unset in sources put together by hand, so it is tested before
        // it is called.
        if (m_sources && m_sources->tradeSettingsLoaded && m_sources->tradeSettingsLoaded())
            RebuildDynamicMenus(kTradeCaption);
        break;
    case 1004:
        // Message 1004 carries other tool-bar commands too, such as the "openQuoteBrowser" click
        // of the user panel; those leave the sector menus untouched.
        if (record->GetParamText("toolbar_id") == "refresh")
            for (const char* caption : {kRegionCaption, kConceptCaption, kIndustryCaption})
                RebuildDynamicMenus(caption);
        break;
    default:
        break;
    }
    return 1;
}

} // namespace topstrip
