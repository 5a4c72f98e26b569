/*
 * Answers questions about report columns, named column groups and the column sets of each table,
 * all read from XML storages where a user overlay lies over a default file or a built-in document.
 * Construction reads the default column dictionary and the unit table and then raises m_ready,
 * which lookups check before they go to the XML. Getters fill caches on first request and hand out
 * pointers into them, so code that changes a column set must also update or drop the matching
 * cache entry. Names stay GBK in the XML and are converted on the way in and out on a Traditional
 * system.
 */
#include "sections/CMxColumnProperty.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "storage/SharedStorages.h"
#include "util/ChineseText.h"

namespace prefstore {
namespace {

// Missing elements and missing attributes both read as an empty string, so callers can chain
// lookups without testing for null.
std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

// A missing attribute and text that does not start with a number both give 0, so a caller cannot
// tell them from a stored 0.
int number(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::atoi(value) : 0;
}

TiXmlElement* elementOf(TiXmlNode* node)
{
    return node ? node->ToElement() : nullptr;
}

// At most 31 bytes of the title, cut before a two-byte character that would not fit.
void copyName(char (&field)[32], const std::string& title)
{
    size_t length = 0;
    while (length < title.size()) {
        // A lead byte counts as a two-byte character only when a second byte follows; a lone one
        // at the end is copied as a single byte.
        const bool wide = static_cast<unsigned char>(title[length]) >= 0x81 &&
                          length + 1 < title.size();
        const size_t step = wide ? 2 : 1;
        // One byte stays free for the terminator. With sixteen two-byte characters (32 bytes) the
        // loop stops at 30, because 30 + 2 exceeds 31, and the last character is dropped whole.
        if (length + step > sizeof field - 1)
            break;
        length += step;
    }
    // Clearing the whole field first supplies the terminator, since memcpy copies only the text.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, title.data(), length);
}

// Key of m_setCache. Reading, replacing and deleting a set must all build it here, or a stale
// entry would survive a change.
std::string setKey(const std::string& table, const std::string& group)
{
    return table + "+" + group;
}

} // namespace

CMxColumnProperty::CMxColumnProperty()
    : CMxColumnProperty(sharedStorage(StorageId::ReportColumns),
                        sharedStorage(StorageId::DisplayColumns),
                        sharedStorage(StorageId::QuoteExtension))
{
}

CMxColumnProperty::CMxColumnProperty(CConfigBase* columns, CConfigBase* sets, CConfigBase* units)
    : m_columns(columns), m_sets(sets), m_units(units)
{
    start();
}

// Document text to the text handed to callers. Names returned by this class pass through here, so
// a caller's name must go back through document() before it is compared with an attribute.
std::string CMxColumnProperty::shown(const std::string& text) const
{
    if (!IsTraditionalChineseSystem())
        return text;
    std::string big5 = text;
    GbkToBig5(text.c_str(), big5);
    return big5;
}

std::string CMxColumnProperty::document(const std::string& text) const
{
    if (!IsTraditionalChineseSystem())
        return text;
    std::string gbk = text;
    Big5ToGbk(text.c_str(), gbk);
    return gbk;
}

// Leaves m_ready at 0 when any of the three storages is missing; the section then answers with
// empty results instead of touching a null storage.
void CMxColumnProperty::start()
{
    if (!m_columns || !m_sets || !m_units)
        return;
    // Every column kind of the default documents, the first of an id winning.
    TiXmlElement* dictionary =
        elementOf(m_columns->FindNode("//ColumnProperty", LAYER_DEFAULT_FILE));
    // The built-in document is consulted only when the default file has no ColumnProperty node at
    // all; the two are not merged.
    if (!dictionary)
        dictionary = elementOf(m_columns->FindNode("//ColumnProperty", LAYER_BUILTIN));
    // The dictionary has two levels, groups and their items. The record returned by readColumn is
    // ignored here because the call is made to fill m_columnCache.
    for (TiXmlElement* group = dictionary ? dictionary->FirstChildElement() : nullptr; group;
         group = group->NextSiblingElement())
        for (TiXmlElement* item = group->FirstChildElement(); item;
             item = item->NextSiblingElement())
            readColumn(item);
    TiXmlElement* units = elementOf(m_units->FindNode("//extend_config", LAYER_DEFAULT_FILE));
    if (!units)
        units = elementOf(m_units->FindNode("//extend_config", LAYER_BUILTIN));
    for (TiXmlElement* code = units ? units->FirstChildElement("code") : nullptr; code;
         code = code->NextSiblingElement("code")) {
        const std::string market = attribute(code, "market");
        // The key is the code followed by the market text without its first two characters: code
        // "ab" with market "XYZW" gives "abZW". A market of two characters or fewer adds nothing.
        const std::string key = attribute(code, "code") + (market.size() > 2 ? market.substr(2) : "");
        TiXmlElement* quote = code->FirstChildElement("quote_unit");
        // Searched from quote_unit onwards, so a trading_unit placed before it is not found and
        // the entry is skipped.
        TiXmlElement* trading = quote ? quote->NextSiblingElement("trading_unit") : nullptr;
        // Incomplete entries are passed over, and the first entry of a key wins over later
        // duplicates.
        if (!quote || !trading || m_unitTable.count(key))
            continue;
        m_unitTable[key] = {quote->GetText() ? quote->GetText() : "",
                            trading->GetText() ? trading->GetText() : ""};
    }
    // Set last, once the dictionary and the unit table are filled. From here on the methods may
    // use the storage pointers without testing them again.
    m_ready = 1;
}

// Returns the one shared record of the item's id, creating it on first sight. An id that is
// already cached keeps its first name, mask and width, even when the item passed in, for example
// one from the user overlay, says otherwise.
TableColProperty* CMxColumnProperty::readColumn(TiXmlElement* item)
{
    if (!item)
        return nullptr;
    const int id = number(item, "id");
    auto found = m_columnCache.find(id);
    if (found != m_columnCache.end())
        return found->second.get();
    auto record = std::make_unique<TableColProperty>();
    copyName(record->name, shown(attribute(item, "name")));
    // The mask is written in hexadecimal without needing a prefix: "1F" gives 31. An absent mask
    // gives 0.
    record->cellMask = static_cast<int>(std::strtol(attribute(item, "CellMask").c_str(), nullptr, 16));
    record->id = id;
    record->width = number(item, "width");
    // The raw pointer is taken before the move empties the unique_ptr. It stays valid while the
    // map grows, because the record itself lives on the heap.
    TableColProperty* kept = record.get();
    m_columnCache.emplace(id, std::move(record));
    return kept;
}

// Passes both writable storages on to their own Save and returns 1 whatever they report. The units
// storage is left out because this class only reads it.
int CMxColumnProperty::Save()
{
    if (m_columns)
        m_columns->Save("");
    if (m_sets)
        m_sets->Save("");
    return 1;
}

// Looks at the user documents alone, since edits are marked there with SetModified; a storage
// without a user document counts as unchanged.
int CMxColumnProperty::IsModified()
{
    for (CConfigBase* storage : {m_columns, m_sets}) {
        CMyXmlDocument* user = storage ? storage->GetDocument(LAYER_USER) : nullptr;
        if (user && user->IsModified())
            return 1;
    }
    return 0;
}

TableColProperty* CMxColumnProperty::GetColumnProperty(int id)
{
    auto found = m_columnCache.find(id);
    if (found != m_columnCache.end())
        return found->second.get();
    if (!m_ready)
        return nullptr;
    // Ids outside the default dictionary, such as those found only in the user overlay, are
    // searched on demand across all layers. A hit is cached by readColumn; a miss is not, so an
    // unknown id is searched again on each call.
    return readColumn(elementOf(m_columns->FindNodeByInt("//*/Item", "id", id, LAYER_ALL)));
}

// The key has the form built in start(): code plus shortened market. The pointer refers to the
// map's own entry, so the caller must not free it.
InstrumentUnits* CMxColumnProperty::GetInstrumentUnits(const char* key)
{
    if (!key)
        return nullptr;
    auto found = m_unitTable.find(key);
    return found == m_unitTable.end() ? nullptr : &found->second;
}

// Finds a column group by name, the user overlay before the defaults, so a user group hides a
// default group of the same name as a whole.
TiXmlElement* CMxColumnProperty::findGroup(const std::string& group)
{
    if (!m_ready)
        return nullptr;
    // Attributes hold GBK, so the wanted name is converted once and then compared byte for byte.
    const std::string name = document(group);
    auto search = [&name](TiXmlElement* dictionary) -> TiXmlElement* {
        for (TiXmlElement* child = dictionary ? dictionary->FirstChildElement() : nullptr; child;
             child = child->NextSiblingElement())
            if (attribute(child, "name") == name)
                return child;
        return nullptr;
    };
    if (TiXmlElement* found = search(elementOf(m_columns->FindNode("//ColumnProperty", LAYER_USER))))
        return found;
    TiXmlElement* defaults = elementOf(m_columns->FindNode("//ColumnProperty", LAYER_DEFAULT_FILE));
    if (!defaults)
        defaults = elementOf(m_columns->FindNode("//ColumnProperty", LAYER_BUILTIN));
    return search(defaults);
}

// Appends to the list and returns its total size, including entries the caller already had: two
// existing names plus three found give 5.
int CMxColumnProperty::GetColumnGroups(std::vector<std::string>* out)
{
    if (!out)
        return 0;
    if (!m_ready)
        return static_cast<int>(out->size());
    TiXmlElement* defaults = elementOf(m_columns->FindNode("//ColumnProperty", LAYER_DEFAULT_FILE));
    if (!defaults)
        defaults = elementOf(m_columns->FindNode("//ColumnProperty", LAYER_BUILTIN));
    // Duplicates are judged against the names added by this call, not against out, so names the
    // caller put there beforehand do not suppress a group.
    std::vector<std::string> added;
    for (TiXmlElement* child = defaults ? defaults->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        out->push_back(shown(attribute(child, "name")));
        added.push_back(out->back());
    }
    TiXmlElement* user = elementOf(m_columns->FindNode("//ColumnProperty", LAYER_USER));
    for (TiXmlElement* child = user ? user->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const std::string name = shown(attribute(child, "name"));
        // A user group that replaces a default one is already listed; only new names are added,
        // after the defaults.
        if (std::find(added.begin(), added.end(), name) == added.end()) {
            out->push_back(name);
            added.push_back(name);
        }
    }
    return static_cast<int>(out->size());
}

// The list belongs to the section, and its elements point at the records in m_columnCache. Null
// means that the group was not found; a group without items gives an empty list.
std::vector<TableColProperty*>* CMxColumnProperty::GetGroupColumns(const std::string& group)
{
    auto cached = m_groupCache.find(group);
    if (cached != m_groupCache.end())
        return cached->second.get();
    TiXmlElement* element = findGroup(group);
    if (!element)
        return nullptr;
    auto columns = std::make_unique<std::vector<TableColProperty*>>();
    for (TiXmlElement* item = element->FirstChildElement(); item; item = item->NextSiblingElement())
        if (TableColProperty* record = readColumn(item))
            columns->push_back(record);
    std::vector<TableColProperty*>* kept = columns.get();
    // Cached under the caller's spelling of the name, not the converted one, because the lookup at
    // the top uses the same text.
    m_groupCache[group] = std::move(columns);
    return kept;
}

// Adds to the map without clearing it; an id already present is redirected to this section's
// record. Returns 1 for a known group, even an empty one, and 0 for an unknown group or a null
// map.
int CMxColumnProperty::GetGroupColumnMap(std::map<int, TableColProperty*>* out,
                                         const std::string& group)
{
    std::vector<TableColProperty*>* columns = GetGroupColumns(group);
    if (!columns || !out)
        return 0;
    for (TableColProperty* record : *columns)
        (*out)[record->id] = record;
    return 1;
}

// The DispColumn element of a table in one layer. The m_ready test here guards the reads of m_sets
// made through it.
TiXmlElement* CMxColumnProperty::tableElement(const std::string& table, int layer)
{
    return m_ready ? elementOf(m_sets->FindNodeByString("//DispColumn", "name", table, layer))
                   : nullptr;
}

int CMxColumnProperty::GetDefaultTableGroups(const char* table, std::vector<std::string>* out)
{
    if (!table || !out)
        return out ? static_cast<int>(out->size()) : 0;
    TiXmlElement* element = tableElement(table, LAYER_DEFAULT_FILE);
    if (!element)
        element = tableElement(table, LAYER_BUILTIN);
    for (TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        out->push_back(shown(attribute(child, "name")));
    return static_cast<int>(out->size());
}

int CMxColumnProperty::GetTableGroups(const char* table, std::vector<std::string>* out)
{
    if (!table || !out)
        return out ? static_cast<int>(out->size()) : 0;
    auto cached = m_tableGroups.find(table);
    // A cache hit replaces the caller's list rather than adding to it.
    if (cached != m_tableGroups.end()) {
        *out = cached->second;
        return static_cast<int>(out->size());
    }
    GetDefaultTableGroups(table, out);
    TiXmlElement* user = tableElement(table, LAYER_USER);
    for (TiXmlElement* child = user ? user->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        // User groups follow the defaults, and a name already in the list is not repeated.
        const std::string name = shown(attribute(child, "name"));
        if (std::find(out->begin(), out->end(), name) == out->end())
            out->push_back(name);
    }
    m_tableGroups[table] = *out;
    return static_cast<int>(out->size());
}

std::string CMxColumnProperty::GetColumnName(int id)
{
    TableColProperty* record = GetColumnProperty(id);
    return record ? record->name : "";
}

// Returns -1 for an unknown id, which keeps it apart from a known column whose mask is 0.
int CMxColumnProperty::GetColumnCellMask(int id)
{
    TableColProperty* record = GetColumnProperty(id);
    return record ? record->cellMask : -1;
}

int CMxColumnProperty::GetColumnWidth(int id)
{
    TableColProperty* record = GetColumnProperty(id);
    return record ? record->width : -1;
}

// Takes the user's set if there is one, else the installed set. Callers that edit must therefore
// not assume that the element returned lies in the user overlay.
TiXmlElement* CMxColumnProperty::findColumnSet(const std::string& table, const std::string& group)
{
    const std::string name = document(group);
    auto search = [&name](TiXmlElement* element) -> TiXmlElement* {
        for (TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
             child = child->NextSiblingElement())
            if (attribute(child, "name") == name)
                return child;
        return nullptr;
    };
    if (TiXmlElement* found = search(tableElement(table, LAYER_USER)))
        return found;
    TiXmlElement* defaults = tableElement(table, LAYER_DEFAULT_FILE);
    if (!defaults)
        defaults = tableElement(table, LAYER_BUILTIN);
    return search(defaults);
}

// Returns how many numbers the set holds, not how many columns: three columns give 6. An unknown
// set gives -1 and leaves out untouched, while a known empty set gives 0.
int CMxColumnProperty::GetDispColumns(const std::string& table, const std::string& group,
                                      std::vector<unsigned>** out)
{
    const std::string key = setKey(table, group);
    auto cached = m_setCache.find(key);
    if (cached == m_setCache.end()) {
        TiXmlElement* set = findColumnSet(table, group);
        if (!set)
            return -1;
        auto pairs = std::make_unique<std::vector<unsigned>>();
        for (TiXmlElement* item = set->FirstChildElement(); item; item = item->NextSiblingElement()) {
            // Each column takes two neighbouring entries, id then width; appendPairs and
            // SetDispColumns rely on that order.
            pairs->push_back(static_cast<unsigned>(number(item, "ColumnID")));
            pairs->push_back(static_cast<unsigned>(number(item, "ColumnWidth")));
        }
        cached = m_setCache.emplace(key, std::move(pairs)).first;
    }
    // The vector stays owned by the cache and lives until the set is replaced or deleted, so
    // callers should not keep the pointer across such a change.
    if (out)
        *out = cached->second.get();
    return static_cast<int>(cached->second->size());
}

void CMxColumnProperty::appendPairs(TiXmlElement* group, const std::vector<unsigned>& pairs)
{
    // Steps over whole pairs and ignores an odd last value: five numbers write two items.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        TiXmlElement item("Item");
        item.SetAttribute("ColumnID", static_cast<int>(pairs[i]));
        item.SetAttribute("ColumnWidth", static_cast<int>(pairs[i + 1]));
        // InsertEndChild stores a copy, which is why a local element can be reused as a template
        // on each turn.
        group->InsertEndChild(item);
    }
}

void CMxColumnProperty::SetDispColumns(const std::string& table, const std::string& group,
                                       const std::vector<unsigned>* pairs)
{
    if (!pairs || !m_ready)
        return;
    std::vector<unsigned>* current = nullptr;
    // An unchanged set is not written, so the user overlay does not gain a copy of a default set
    // merely because it was submitted again.
    if (GetDispColumns(table, group, &current) >= 0 && current && *current == *pairs)
        return;
    TiXmlElement* set = findColumnSet(table, group);
    if (!set) {
        AddDispGroup(table.c_str(), group, pairs);
        return;
    }
    const std::string name = document(group);
    const std::string path = "//DispColumn[@name=" + xpathLiteral(table) + "]/" + set->ValueStr();
    // Writing the name attribute through the storage comes first because the set found may be an
    // installed one; the lookup that follows needs a user element to fill.
    m_sets->SetString(path, "name", name, "name", name);
    if (TiXmlElement* user = elementOf(m_sets->FindNodeByString(path, "name", name, LAYER_USER))) {
        // Clear removes the child items but keeps the attributes, so the set keeps its name while
        // its columns are replaced.
        user->Clear();
        appendPairs(user, *pairs);
        if (CMyXmlDocument* document = m_sets->GetDocument(LAYER_USER))
            document->SetModified(1);
    }
    // Without this GetDispColumns would go on returning the old columns. It also ends the life of
    // the vector handed out earlier for this set.
    m_setCache.erase(setKey(table, group));
    Save();
}

bool CMxColumnProperty::AddDispGroup(const char* table, const std::string& group,
                                     const std::vector<unsigned>* pairs)
{
    // A name already used by a user or an installed set is refused, so adding cannot hide an
    // existing set.
    if (!table || !m_ready || findColumnSet(table, group))
        return false;
    TiXmlElement* element = elementOf(m_sets->EnsureUserNode("//DispColumn", "name", table));
    if (!element)
        return false;
    TiXmlElement added("ColumnGroup");
    added.SetAttribute("name", document(group).c_str());
    // The pairs must go in before the insertion below, which copies the element; later changes to
    // the local one would not reach the document.
    if (pairs)
        appendPairs(&added, *pairs);
    element->InsertEndChild(added);
    if (CMyXmlDocument* document = m_sets->GetDocument(LAYER_USER))
        document->SetModified(1);
    auto cached = m_tableGroups.find(table);
    // Only a list that has been cached needs the new name; otherwise GetTableGroups will find it
    // in the document.
    if (cached != m_tableGroups.end())
        cached->second.push_back(group);
    return true;
}

int CMxColumnProperty::DeleteDispGroup(const char* table, const std::string& group)
{
    if (!table)
        return 0;
    TiXmlElement* set = m_ready ? findColumnSet(table, group) : nullptr;
    if (!set || !m_sets->RemoveNode(set))
        return 0;
    // The cached columns and the name in the table's group list are dropped separately, because
    // the two caches are filled independently.
    m_setCache.erase(setKey(table, group));
    if (CMyXmlDocument* document = m_sets->GetDocument(LAYER_USER))
        document->SetModified(1);
    auto cached = m_tableGroups.find(table);
    if (cached != m_tableGroups.end()) {
        auto entry = std::find(cached->second.begin(), cached->second.end(), group);
        if (entry != cached->second.end())
            cached->second.erase(entry);
    }
    return 1;
}

} // namespace prefstore
