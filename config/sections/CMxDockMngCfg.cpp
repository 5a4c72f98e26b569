/*
 * Serves the lists of dock windows and the dock groups, whose records it parses from XML once and
 * keeps in m_groups. GetDockGroup fills that cache and hands out raw pointers into it; the getters
 * and setters for a single window find their record through it. Those setters change the cached
 * record and, where there is one, the matching element of the user layer. SetDockGroup rewrites a
 * whole group in the user layer and drops its cached records, so the next read parses it again.
 * Changes are marked on the user document, and no method here calls Save.
 */
#include "sections/CMxDockMngCfg.h"

#include <cstdlib>
#include <cstring>

#include "storage/SharedStorages.h"

namespace prefstore {
namespace {

// Turns a null element or a missing attribute into an empty string, so callers can use the result
// without a check.
std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

TiXmlElement* elementOf(TiXmlNode* node)
{
    return node ? node->ToElement() : nullptr;
}

} // namespace

// Steps through text one character at a time so that a two-byte character is not cut in half.
// Sixteen two-byte characters take 32 bytes: after fifteen, length is 30, the next step would
// reach 32, above the limit of 31, and the loop stops with 30 bytes to copy.
void copyField(char (&field)[32], const std::string& text)
{
    size_t length = 0;
    while (length < text.size()) {
        // A byte from 0x81 up leads a two-byte character; as the last byte of text it has no
        // partner and counts as one.
        const bool wide =
            static_cast<unsigned char>(text[length]) >= 0x81 && length + 1 < text.size();
        const size_t step = wide ? 2 : 1;
        if (length + step > sizeof field - 1)
            break;
        length += step;
    }
    // Zeroing the whole field first supplies the terminator, since length is at most 31, and
    // leaves no old bytes behind a shorter text.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), length);
}

CMxDockMngCfg::CMxDockMngCfg() : CMxDockMngCfg(sharedStorage(StorageId::DockManager)) {}

CMxDockMngCfg::CMxDockMngCfg(CConfigBase* storage) : m_storage(storage), m_ready(storage ? 1 : 0) {}

int CMxDockMngCfg::readDockWnds(const char* path, std::vector<std::string>* names,
                                std::vector<std::string>* panelNames)
{
    if (!names)
        return 0;
    // The built-in list is read only if the default file has no such element. An element that is
    // present but empty still counts, and gives no windows.
    TiXmlElement* list = m_storage ? elementOf(m_storage->FindNode(path, LAYER_DEFAULT_FILE)) : nullptr;
    if (!list && m_storage)
        list = elementOf(m_storage->FindNode(path, LAYER_BUILTIN));
    for (TiXmlElement* window = list ? list->FirstChildElement() : nullptr; window;
         window = window->NextSiblingElement()) {
        // A window without a name or panelName still adds an empty string, which keeps the entries
        // this call appends to the two vectors in step.
        names->push_back(attribute(window, "name"));
        if (panelNames)
            panelNames->push_back(attribute(window, "panelName"));
    }
    return static_cast<int>(names->size());
}

int CMxDockMngCfg::GetQuoteDockWnds(std::vector<std::string>* names,
                                    std::vector<std::string>* panelNames)
{
    return readDockWnds("//AllDock/Quote", names, panelNames);
}

int CMxDockMngCfg::GetTradeDockWnds(std::vector<std::string>* names,
                                    std::vector<std::string>* panelNames)
{
    return readDockWnds("//AllDock/Trade", names, panelNames);
}

int CMxDockMngCfg::GetDockGroupNames(std::vector<std::string>* out)
{
    if (!out || !m_storage)
        return out ? static_cast<int>(out->size()) : 0;
    auto append = [out](TiXmlElement* first) {
        for (TiXmlElement* group = first; group; group = group->NextSiblingElement("DockGroup"))
            out->push_back(attribute(group, "name"));
    };
    // Groups of the user layer come first, then those of the default file, or the built-in ones if
    // that file has none. A name found in both sets is appended twice.
    append(elementOf(m_storage->FindNode("//DockGroup", LAYER_USER)));
    TiXmlElement* defaults = elementOf(m_storage->FindNode("//DockGroup", LAYER_DEFAULT_FILE));
    if (!defaults)
        defaults = elementOf(m_storage->FindNode("//DockGroup", LAYER_BUILTIN));
    append(defaults);
    return static_cast<int>(out->size());
}

std::string CMxDockMngCfg::GetDefaultGroup()
{
    return m_storage ? m_storage->GetString("//DefaultGroup", "name", "", "", "", LAYER_ALL) : "";
}

int CMxDockMngCfg::SetDefaultGroup(const std::string& name)
{
    return m_storage ? m_storage->SetString("//DefaultGroup", "name", name, "", "") : 0;
}

int CMxDockMngCfg::GetDockGroup(const std::string& group, std::vector<DockWndInfo*>* out)
{
    if (!out)
        return 0;
    auto cached = m_groups.find(group);
    if (cached == m_groups.end()) {
        TiXmlElement* element =
            m_storage ? elementOf(m_storage->FindNodeByString("//DockGroup", "name", group, LAYER_ALL))
                      : nullptr;
        // An unknown group is not cached, so a later call searches the storage again. The caller's
        // vector is left as it was.
        if (!element)
            return static_cast<int>(out->size());
        std::vector<std::unique_ptr<DockWndInfo>> records;
        for (TiXmlElement* window = element->FirstChildElement(); window;
             window = window->NextSiblingElement()) {
            auto info = std::make_unique<DockWndInfo>();
            copyField(info->name, attribute(window, "name"));
            copyField(info->panelName, attribute(window, "panelName"));
            const char* id = window->Attribute("id");
            // A missing id becomes -1, which keeps it apart from a stored id of 0.
            info->id = id ? std::atoi(id) : -1;
            info->activeGroup = std::atoi(attribute(window, "ActiveGroup").c_str());
            copyField(info->accountKey, attribute(window, "AccountKey"));
            records.push_back(std::move(info));
        }
        cached = m_groups.emplace(group, std::move(records)).first;
    }
    // The pointers belong to m_groups, so callers must not delete them. They stay valid until
    // SetDockGroup is called for this group or this object is destroyed.
    out->clear();
    for (const auto& info : cached->second)
        out->push_back(info.get());
    return static_cast<int>(out->size());
}

int CMxDockMngCfg::SetDockGroup(const std::string& group, const std::vector<DockWndInfo*>* list)
{
    if (!m_storage)
        return 1;
    TiXmlElement* element =
        elementOf(m_storage->FindNodeByString("//DockGroup", "name", group, LAYER_USER));
    // A group that the user layer lacks is created directly under its base node, and from then on
    // holds the user's own window list.
    if (!element) {
        TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
        if (!root)
            return 1;
        TiXmlElement added("DockGroup");
        added.SetAttribute("name", group.c_str());
        element = elementOf(root->InsertEndChild(added));
    }
    if (!element)
        return 1;
    // The old windows go first, so list replaces the group's content; a null list leaves the group
    // empty.
    element->Clear();
    if (list)
        for (const DockWndInfo* info : *list) {
            if (!info)
                continue;
            TiXmlElement window("UserWnd");
            window.SetAttribute("name", info->name);
            window.SetAttribute("panelName", info->panelName);
            window.SetAttribute("id", info->id);
            window.SetAttribute("ActiveGroup", info->activeGroup);
            window.SetAttribute("AccountKey", info->accountKey);
            element->InsertEndChild(window);
        }
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    // This must come after the loop: list may hold pointers obtained from GetDockGroup, and
    // erasing the entry frees those records.
    m_groups.erase(group);
    return 1;
}

// group is taken by reference because an empty name is replaced here by the default group, and the
// setters then pass the resolved name on to userWindow.
DockWndInfo* CMxDockMngCfg::record(const int& id, std::string& group)
{
    if (group.empty())
        group = GetDefaultGroup();
    std::vector<DockWndInfo*> records;
    GetDockGroup(group, &records);
    for (DockWndInfo* info : records)
        if (info->id == id)
            return info;
    return nullptr;
}

TiXmlElement* CMxDockMngCfg::userWindow(const std::string& group, int id)
{
    TiXmlElement* element =
        elementOf(m_storage->FindNodeByString("//DockGroup", "name", group, LAYER_USER));
    for (TiXmlElement* window = element ? element->FirstChildElement() : nullptr; window;
         window = window->NextSiblingElement())
        if (std::atoi(attribute(window, "id").c_str()) == id)
            return window;
    return nullptr;
}

int CMxDockMngCfg::GetActiveGroup(const int& id, std::string group)
{
    DockWndInfo* info = record(id, group);
    return info ? info->activeGroup : 0;
}

std::string CMxDockMngCfg::GetAccountKey(const int& id, std::string group)
{
    DockWndInfo* info = record(id, group);
    return info ? info->accountKey : "";
}

int CMxDockMngCfg::SetActiveGroup(const int& id, const int& activeGroup, std::string group)
{
    DockWndInfo* info = record(id, group);
    if (!info)
        return 1;
    // Changing the cached record makes the new value visible at once to GetActiveGroup and to
    // holders of the pointer.
    info->activeGroup = activeGroup;
    // A group that is absent from the user layer gives null here, and the cached record alone
    // carries the change.
    if (TiXmlElement* window = userWindow(group, id))
        window->SetAttribute("ActiveGroup", activeGroup);
    // m_storage cannot be null at this point, because a record exists only if GetDockGroup read it
    // from the storage.
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    return 1;
}

int CMxDockMngCfg::SetAccountKey(const int& id, std::string accountKey, std::string group)
{
    DockWndInfo* info = record(id, group);
    if (!info)
        return 1;
    // The cached copy is cut to 31 bytes, while the element below receives the full key; copyField
    // cuts it again when the group is next parsed.
    copyField(info->accountKey, accountKey);
    if (TiXmlElement* window = userWindow(group, id))
        window->SetAttribute("AccountKey", accountKey.c_str());
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    return 1;
}

} // namespace prefstore
