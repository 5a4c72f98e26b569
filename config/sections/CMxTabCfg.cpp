/*
 * Builds the report tab groups from the Node elements of a configuration storage and fills two
 * specially named groups with sectors or watch lists from the data centre. GetDefaultTabGroups()
 * and GetUserTabGroups() each let buildGroup() turn one node into one group, then append the group
 * pointers and the selected tab numbers to the caller's vectors. The items and groups belong to a
 * Built object kept in m_builds, so the caller must not free them. A request for the default
 * groups also discards the remembered user build, which makes the next user request read
 * everything anew.
 */
#include "sections/CMxTabCfg.h"

#include <cstdlib>
#include <cstring>

#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "datacenter/ISystemBlockManager.h"
#include "storage/SharedStorages.h"
#include "util/ChineseText.h"
#include "util/CodeText.h"

namespace prefstore {
namespace {

// Accepts a null element and gives an empty string for it or for a missing attribute, so the
// number conversions below end at 0.
std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

// Cuts the text to N - 1 bytes and zeroes the rest, so the field always ends in a null byte: a
// field of 4 keeps "abc" of "abcdef".
template <size_t N> void copyText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Converts text for display from GBK to Big5 on a traditional Chinese system and returns it
// unchanged elsewhere.
std::string shown(const std::string& text)
{
    if (!IsTraditionalChineseSystem())
        return text;
    std::string big5 = text;
    GbkToBig5(text.c_str(), big5);
    return big5;
}

// The numbers are passed to the sectors source and the names become headings; the order here is
// the order of the tabs.
const std::pair<int, const char*> kCategories[] = {
    {101001, "地域板块"}, {101002, "概念板块"}, {101003, "行业板块"}};

} // namespace

// The managers are fetched inside the lambdas, on each call. One that is not available when the
// section is created can therefore still answer later, and until then the call reports false.
TabSources dataCentreTabSources()
{
    TabSources sources;
    sources.sectors = [](int category, std::vector<common::CodeID>& sectors) {
        ISystemBlockManager* manager = ISystemBlockManager::instance();
        return manager && manager->getBlockList(category, sectors).success;
    };
    sources.codeName = [](const common::CodeID& code, std::string& name) {
        ICodePropertyMng* codes = ICodePropertyMng::instance();
        common::PtrCodeProperty property;
        if (!codes || !codes->getCodeProperty(code, property).success || !property)
            return false;
        name = property->shortName;
        return true;
    };
    sources.watchListGroups = [](std::vector<std::string>& groups) {
        ISelfBlockManager* manager = ISelfBlockManager::instance();
        return manager && manager->getGroupList(groups).success;
    };
    return sources;
}

CMxTabCfg::CMxTabCfg() : CMxTabCfg(sharedStorage(StorageId::ReportTabs), dataCentreTabSources()) {}

// The storage may be null: the default groups then come out empty, and so do the user groups. It
// is borrowed and must outlive the section.
CMxTabCfg::CMxTabCfg(CConfigBase* storage, TabSources sources)
    : m_storage(storage), m_sources(std::move(sources)), m_ready(storage ? 1 : 0)
{
}

// The item is owned through a unique_ptr, so the returned pointer stays valid while the vector
// grows.
TabItem* CMxTabCfg::newItem(Built& built)
{
    built.items.push_back(std::make_unique<TabItem>());
    return built.items.back().get();
}

// Adds exactly one group to the table for a node, whatever its kind; the callers rely on this to
// keep table and selections in step.
void CMxTabCfg::buildGroup(TiXmlElement* node, Built& built)
{
    built.groups.push_back(std::make_unique<TabGroup>());
    TabGroup& group = *built.groups.back();
    const std::string name = attribute(node, "name");
    // Compares the name as stored, before any conversion by shown(), so the special groups are
    // recognised on a traditional Chinese system too.
    if (name == "系统板块") {
        for (const auto& category : kCategories) {
            std::vector<common::CodeID> sectors;
            // A failed answer may have left entries behind. Clearing them keeps the heading with a
            // childCount of 0 and no tabs below it.
            if (!m_sources.sectors || !m_sources.sectors(category.first, sectors))
                sectors.clear();
            TabItem* heading = newItem(built);
            copyText(heading->name, shown(category.second));
            heading->childCount = static_cast<int>(sectors.size());
            group.push_back(heading);
            for (const common::CodeID& sector : sectors) {
                std::string title;
                if (!m_sources.codeName || !m_sources.codeName(sector, title))
                    continue;
                TabItem* tab = newItem(built);
                copyText(tab->name, shown(title));
                copyText(tab->blockName, shown(title));
                tab->pageType = 0x200;
                tab->pageTagType = 0x8200;
                tab->code = sector;
                group.push_back(tab);
            }
        }
    } else if (name == "自选板块") {
        std::vector<std::string> groups;
        if (m_sources.watchListGroups && m_sources.watchListGroups(groups))
            for (const std::string& watchList : groups) {
                TabItem* tab = newItem(built);
                copyText(tab->name, shown(watchList));
                copyText(tab->blockName, shown(watchList));
                tab->pageType = 0x200;
                tab->pageTagType = 0x8200;
                group.push_back(tab);
            }
        // Leaves before the loop over the child elements, so tabs configured under this node are
        // ignored. The system group, in contrast, goes on and gets its configured children after
        // the sectors.
        built.table.push_back(&group);
        return;
    }
    for (TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
        TabItem* tab = newItem(built);
        tab->id = std::atoi(attribute(child, "id").c_str());
        copyText(tab->name, shown(attribute(child, "name")));
        copyText(tab->url, shown(attribute(child, "url")));
        copyText(tab->blockName, attribute(child, "BlockName"));
        // Both page types are read as hexadecimal, with or without a 0x prefix: "200" gives 512,
        // the same as the 0x200 set above. A missing attribute gives 0.
        tab->pageType = static_cast<int>(std::strtol(attribute(child, "PageType").c_str(), nullptr, 16));
        tab->pageTagType =
            static_cast<int>(std::strtol(attribute(child, "PageTagType").c_str(), nullptr, 16));
        tab->fixedRowCount = std::atoi(attribute(child, "FixedRowCount").c_str());
        CodeIdFromString(attribute(child, "Code"), tab->code);
        copyText(tab->colGroup, attribute(child, "ColGroup"));
        // The elements below a tab each give one market code, in document order.
        for (TiXmlElement* market = child->FirstChildElement(); market;
             market = market->NextSiblingElement()) {
            common::CodeID code;
            CodeIdFromString(attribute(market, "market"), code);
            tab->markets.push_back(code);
        }
        group.push_back(tab);
    }
    built.table.push_back(&group);
}

int CMxTabCfg::GetDefaultTabGroups(TabGroupTable& out, std::vector<unsigned>& selections)
{
    // A new build each time; the earlier ones stay until the section ends (callers may still
    // hold their pointers), and the user groups are built again on their next request.
    m_builds.push_back(std::make_unique<Built>());
    m_defaults = m_builds.back().get();
    m_user = nullptr;
    if (m_storage) {
        // The default file replaces the built-in nodes as a whole: if it has any Node, the
        // built-in layer is not read, and the two are never mixed.
        TiXmlNode* first = m_storage->FindNode("//Node", LAYER_DEFAULT_FILE);
        if (!first)
            first = m_storage->FindNode("//Node", LAYER_BUILTIN);
        for (TiXmlElement* node = first ? first->ToElement() : nullptr; node;
             node = node->NextSiblingElement("Node")) {
            // One selection goes with the one group that buildGroup() adds, so the same index fits
            // both vectors.
            m_defaults->selections.push_back(
                static_cast<unsigned>(std::atoi(attribute(node, "defaultItem").c_str())));
            buildGroup(node, *m_defaults);
        }
    }
    // Appends without clearing, so the result also counts groups that were already in out: two
    // built groups added to a vector of three return 5.
    out.insert(out.end(), m_defaults->table.begin(), m_defaults->table.end());
    selections.insert(selections.end(), m_defaults->selections.begin(),
                      m_defaults->selections.end());
    return static_cast<int>(out.size());
}

// Builds the user groups once and hands out the same pointers afterwards. New watch lists or
// changed nodes show up only after GetDefaultTabGroups() has reset m_user. An empty build is
// remembered as well.
int CMxTabCfg::GetUserTabGroups(TabGroupTable& out, std::vector<unsigned>& selections)
{
    if (!m_user) {
        m_builds.push_back(std::make_unique<Built>());
        m_user = m_builds.back().get();
        TiXmlNode* first = m_storage ? m_storage->FindNode("//Node", LAYER_USER) : nullptr;
        for (TiXmlElement* node = first ? first->ToElement() : nullptr; node;
             node = node->NextSiblingElement()) {
            m_user->selections.push_back(
                static_cast<unsigned>(std::atoi(attribute(node, "defaultItem").c_str())));
            buildGroup(node, *m_user);
        }
    }
    out.insert(out.end(), m_user->table.begin(), m_user->table.end());
    selections.insert(selections.end(), m_user->selections.begin(), m_user->selections.end());
    return static_cast<int>(out.size());
}

} // namespace prefstore
