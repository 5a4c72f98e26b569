/*
 * Builds the function help once, in the constructor, from an XML resource, and answers lookups
 * from memory afterwards. Loading fills one group per FunType element and gathers the functions
 * for a combined list, which is sorted and put into the group of type 0 at the end. The ordinary
 * groups own the entries; the combined group only points to them.
 */
#include "FunctionHelp.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "../language/FormulaLog.h"
#include "util/ChineseText.h"

namespace formula {

namespace {

std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    return text ? text : "";
}

// Used for texts meant for display. Function names and the algorithm attribute bypass it and keep
// the document's bytes, so lookups by name do not depend on the system's language.
std::string shown(const std::string& text)
{
    if (text.empty() || !IsTraditionalChineseSystem())
        return text;
    std::string converted;
    GbkToBig5(text.c_str(), converted);
    return converted;
}

} // namespace

CFunHelper::CFunHelper(FormulaResourceSource resources)
{
    // The document is needed only during construction, since load copies every text it keeps.
    // Empty paths leave the resource as the only source.
    CCfgHelperBase helper(std::move(resources));
    if (helper.Init(kFunctionHelpResource, "", "", 1))
        load(helper);
    else
        MXLOG_ERROR(FormulaLogger(), "no function help: function tips show nothing");
    helper.Close(0);
    buildAllList();
}

CFunHelper::~CFunHelper()
{
    // The all-functions group owns none of its entries: emptied before the others go.
    if (m_allType)
        m_allType->entries.Clear();
}

void CFunHelper::load(CCfgHelperBase& helper)
{
    TiXmlNode* first = helper.FindNode("FunType", LAYER_ALL);
    for (const TiXmlElement* group = first ? first->ToElement() : nullptr; group;
         group = group->NextSiblingElement("FunType")) {
        auto type = std::make_unique<CFunTypeItem>();
        // Read as hexadecimal with or without a prefix: "10" gives 16. A missing or unreadable
        // type gives 0 and so makes the group the combined one.
        type->type = static_cast<uint32_t>(std::strtoul(attribute(group, "type").c_str(), nullptr, 16));
        type->name = shown(attribute(group, "name"));
        if (type->type == 0 && group->FirstChildElement("Fun"))
            MXLOG_ERROR(FormulaLogger(), "function help: the all-functions group lists its own entries; they are not read");
        for (const TiXmlElement* fun = type->type == 0 ? nullptr : group->FirstChildElement("Fun"); fun;
             fun = fun->NextSiblingElement("Fun")) {
            auto entry = std::make_unique<CFunItem>();
            // An entry is filed under the name of its first Item; further Items only add help
            // texts to it.
            entry->name = attribute(fun->FirstChildElement("Item"), "name");
            for (const TiXmlElement* item = fun->FirstChildElement("Item"); item;
                 item = item->NextSiblingElement("Item")) {
                ++type->helpItemCount;
                entry->items.push_back({attribute(item, "name"), shown(attribute(item, "description")),
                                        shown(attribute(item, "usage")), attribute(item, "algorithm"),
                                        shown(attribute(item, "suchas"))});
            }
            // The plain pointer stays usable after the release below. If the group refuses the
            // entry, the unique_ptr still owns and frees it.
            CFunItem* kept = entry.get();
            if (!type->entries.Add(entry->name, kept))
                continue; // a second entry of one name in a group (or one without a name)
            entry.release();
            // Operators stay out of the combined list and are found only through their own group.
            if (type->type != kOperatorFunctionType)
                m_allFunctions.push_back(kept);
        }
        if (type->type == 0)
            m_allType = type.get();
        // Moving the unique_ptr does not move the group itself, so this pointer stays valid. If
        // two groups share a type, lookups reach the later one, while both remain in the list.
        m_byType[type->type] = type.get();
        m_types.push_back(std::move(type));
    }
}

void CFunHelper::buildAllList()
{
    if (!m_allType)
        return;
    // Order ignores case, and the stable sort keeps document order among equal names. Of two
    // functions with one name in different groups, the earlier is therefore offered to the
    // combined list first.
    std::stable_sort(m_allFunctions.begin(), m_allFunctions.end(), [](const CFunItem* a, const CFunItem* b) {
        return ::strcasecmp(a->name.c_str(), b->name.c_str()) < 0;
    });
    m_allType->entries.Clear();
    // Must be set before entries are added: they already belong to their own groups, and a second
    // owner would delete them twice.
    m_allType->entries.SetOwnsItems(false);
    for (CFunItem* entry : m_allFunctions)
        m_allType->entries.Add(entry->name, entry);
}

CFunTypeItem* CFunHelper::GetFunType(uint32_t type) const
{
    auto found = m_byType.find(type);
    return found == m_byType.end() ? nullptr : found->second;
}

bool CFunHelper::GetTip(uint32_t type, const std::string& name, std::string& tip) const
{
    // Type 0 searches the combined list. Only the entry's first Item supplies the tip, description
    // above usage; when group, name or Item is not found, the caller's text stays unchanged.
    const CFunTypeItem* group = GetFunType(type);
    const CFunItem* entry = group ? group->entries.Find(name) : nullptr;
    const CFunHelperItem* item = entry ? entry->GetAt(0) : nullptr;
    if (!item)
        return false;
    tip = item->description + "\r\n" + item->usage;
    return true;
}

} // namespace formula
