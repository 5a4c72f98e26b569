/*
 * Builds groups of texts from XML documents and answers lookups by number or name with a copy into
 * the caller's buffer. Load() reads the built-in document first and the override file second, and
 * that order lets the file replace built-in texts. ReadDocument() merges each document into the
 * same groups, whose two indexes point at shared items. The public getters go through lookup(),
 * find() and copyOut(), which leave the table unchanged.
 */
#include "CMxStringTable.h"

#include "../resources/PrefstoreResources.h"
#include "storage/CMyXmlDocument.h"
#include "util/AppFolder.h"
#include "util/ChineseText.h"

#include <cstdlib>
#include <cstring>

void CMxStringTable::Load()
{
    const std::string_view builtin = prefstore::builtinStringTable();
    if (!builtin.empty()) {
        CMyXmlDocument document;
        if (document.ParseText(std::string(builtin)))
            ReadDocument(document);
    }
    CMyXmlDocument overrides;
    if (overrides.LoadFromFile(GetAppDir() + "system/kwoconfig/ZelStringTable.xml", 0))
        ReadDocument(overrides);
}

void CMxStringTable::ReadDocument(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    if (const TiXmlElement* sections = root->FirstChildElement("sections")) {
        for (const TiXmlElement* section = sections->FirstChildElement("section"); section;
             section = section->NextSiblingElement()) {
            const char* name = section->GetText();
            if (name && *name && !m_groups.count(name))
                m_groups[name];
        }
    }
    const bool traditional = IsTraditionalChineseSystem();
    // Runs over all groups known so far, not just those this document lists, so an override can
    // change a built-in group without naming it under sections.
    for (auto& [groupName, group] : m_groups) {
        const TiXmlElement* holder = root->FirstChildElement(groupName.c_str());
        if (!holder)
            continue;
        for (const TiXmlElement* entry = holder->FirstChildElement("string"); entry;
             entry = entry->NextSiblingElement()) {
            const char* idText = entry->Attribute("id");
            const char* name = entry->Attribute("name");
            if (!idText && !name)
                continue;
            const int number = idText ? static_cast<int>(std::atol(idText)) : 0;
            TextItem* item = nullptr;
            // A nonzero number decides alone; the name is used only without one. If number 5 is
            // named A and a later entry has number 7 and name A, a new item is made: A now leads
            // to 7, while 5 keeps its old text.
            if (number != 0) {
                auto it = group.byNumber.find(static_cast<unsigned>(number));
                if (it != group.byNumber.end())
                    item = it->second;
            } else if (name) {
                auto it = group.byName.find(name);
                if (it != group.byName.end())
                    item = it->second;
            }
            // The indexes keep raw pointers to items, which is sound because a list never moves
            // its elements as it grows; a vector would.
            if (!item)
                item = &group.items.emplace_back();
            if (idText)
                item->number = number;
            if (name)
                item->name = name;
            // Attributes and text that the entry lacks stay as they were, so an override with only
            // an id and a text keeps the name. Conversion to Big5 happens here once, and lookups
            // return the stored bytes.
            if (const char* text = entry->GetText()) {
                if (traditional)
                    GbkToBig5(text, item->text, -1);
                else
                    item->text = text;
            }
            // Items without a number land under 0, which find() does not look up.
            group.byNumber[static_cast<unsigned>(item->number)] = item;
            group.byName[item->name] = item;
        }
    }
}

const CMxStringTable::TextItem* CMxStringTable::find(const Group& group, int number,
                                                     const char* name) const
{
    if (number != 0) {
        auto it = group.byNumber.find(static_cast<unsigned>(number));
        if (it != group.byNumber.end())
            return it->second;
    }
    if (name) {
        auto it = group.byName.find(name);
        if (it != group.byName.end())
            return it->second;
    }
    return nullptr;
}

// Returns the size needed including the terminator, or -1 without an item. The buffer is filled
// only if the whole text fits: "abc" returns 4, and a buffer of 3 bytes stays untouched, so
// callers can ask for the size first with a null buffer.
int CMxStringTable::copyOut(const TextItem* item, char* buffer, unsigned bufferSize) const
{
    if (!item)
        return -1;
    const int needed = static_cast<int>(item->text.size()) + 1;
    if (buffer && bufferSize >= static_cast<unsigned>(needed))
        std::memcpy(buffer, item->text.c_str(), static_cast<size_t>(needed));
    return needed;
}

// A named group is searched alone, with no fallback to the others. With a null group the first
// match in byte order of the group names wins, so a number used in two groups gives the text of
// the earlier name.
int CMxStringTable::lookup(int number, const char* name, char* buffer, unsigned bufferSize,
                           const char* group) const
{
    if (group) {
        auto it = m_groups.find(group);
        if (it == m_groups.end())
            return -1;
        return copyOut(find(it->second, number, name), buffer, bufferSize);
    }
    for (const auto& entry : m_groups)
        if (const TextItem* item = find(entry.second, number, name))
            return copyOut(item, buffer, bufferSize);
    return -1;
}

int CMxStringTable::GetTextByName(const char* name, char* buffer, unsigned bufferSize,
                                  const char* group)
{
    if (!name)
        return -1;
    return lookup(0, name, buffer, bufferSize, group);
}

int CMxStringTable::GetTextById(int id, char* buffer, unsigned bufferSize, const char* group)
{
    // An id of 0 gives -1, since find() treats it as no number and there is no name to try.
    return lookup(id, nullptr, buffer, bufferSize, group);
}
