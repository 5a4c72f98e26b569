/*
 * Keeps user marks for codes in a map and mirrors them in the user layer of its own configuration
 * storage. load() fills the map from the XML elements, and Save() goes the other way, rebuilding
 * the elements from the map. SetMark() and RemoveMark() save at once, so the map is the master
 * copy between loads. Reload() drops both sides and starts again from the user file.
 */
#include "sections/CMxUserDataCfg.h"

#include <cstdlib>
#include <cstring>

#include "util/AppFolder.h"

namespace prefstore {
namespace {

// Cuts the code to 511 bytes and fills the rest with zeros, so the array can be read as a C
// string.
void copyCode(char (&target)[512], const std::string& code)
{
    std::memset(target, 0, sizeof target);
    std::memcpy(target, code.data(), std::min(code.size(), sizeof target - 1));
}

} // namespace

CMxUserDataCfg::CMxUserDataCfg()
    : CMxUserDataCfg(GetAppDir() + "system/kwoconfig/ZelCodeMarkUser.xml", 1)
{
}

CMxUserDataCfg::CMxUserDataCfg(std::string userFile, int compressed)
    : m_userFile(std::move(userFile)), m_compressed(compressed)
{
    load();
}

// Only SetMark() raises m_changed and Save() does not lower it, so after a SetMark() the marks are
// written once more here. The save has to come before Close().
CMxUserDataCfg::~CMxUserDataCfg()
{
    if (m_changed)
        Save();
    if (m_storage)
        m_storage->Close(0);
}

void CMxUserDataCfg::markModified(int modified)
{
    if (CMyXmlDocument* user = m_storage ? m_storage->GetDocument(LAYER_USER) : nullptr)
        user->SetModified(modified);
}

void CMxUserDataCfg::load()
{
    if (!m_storage)
        m_storage = std::make_unique<CConfigBase>();
    if (!m_storage->IsInit())
        m_storage->Init(0, "", m_userFile, m_compressed);
    m_loaded = 1;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    for (TiXmlElement* element = root ? root->FirstChildElement() : nullptr; element;
         element = element->NextSiblingElement()) {
        auto mark = std::make_unique<MxCodeMark>();
        const char* type = element->Attribute("type");
        const char* code = element->Attribute("code");
        mark->type = type ? std::atoi(type) : 0;
        copyCode(mark->code, code ? code : "");
        // Only type -1 carries a text; Save() follows the same rule, so a text held with another
        // type is not written.
        if (mark->type == -1) {
            const char* text = element->GetText();
            mark->text = text ? text : "";
        }
        // The key is taken from the shortened code, as in SetMark(), so both build the same key
        // for a long code.
        const std::string key = mark->code;
        m_marks[key] = std::move(mark); // a later element of the same code wins
    }
}

int CMxUserDataCfg::Save()
{
    TiXmlNode* root = m_storage ? m_storage->GetBaseNode(LAYER_USER) : nullptr;
    if (!root)
        return 1;
    // Children are removed and written again from the map, so anything in the user layer that is
    // not a mark is lost. The result is 1 even when there is no root and nothing was written.
    root->Clear();
    for (const auto& entry : m_marks) {
        TiXmlElement element("mark");
        element.SetAttribute("code", entry.second->code);
        element.SetAttribute("type", entry.second->type);
        if (entry.second->type == -1) {
            TiXmlText text(entry.second->text.c_str());
            element.InsertEndChild(text);
        }
        root->InsertEndChild(element);
    }
    markModified(1);
    m_storage->Save("");
    return 1;
}

// Returns the held object itself or null. SetMark() on the same code updates it in place, while
// RemoveMark() and Reload() destroy it, and the pointer with it.
MxCodeMark* CMxUserDataCfg::FindMark(const std::string& code)
{
    auto found = m_marks.find(code);
    return found == m_marks.end() ? nullptr : found->second.get();
}

// Saves and returns 1 even for an unknown code, so the result does not tell whether a mark
// existed.
int CMxUserDataCfg::RemoveMark(const std::string& code)
{
    if (m_marks.erase(code))
        markModified(1);
    Save();
    return 1;
}

int CMxUserDataCfg::SetMark(const MxCodeMark& mark)
{
    m_changed = 1;
    // Works on a copy with a forced terminator, since the caller's array may have none; without it
    // the conversion to the map key could read past the end.
    char code[512];
    std::memcpy(code, mark.code, sizeof code);
    code[sizeof code - 1] = '\0';
    std::unique_ptr<MxCodeMark>& held = m_marks[code];
    if (!held)
        held = std::make_unique<MxCodeMark>();
    held->type = mark.type;
    std::memcpy(held->code, code, sizeof code);
    held->text = mark.text;
    markModified(1);
    Save();
    return 1;
}

void CMxUserDataCfg::Reload()
{
    // Lowered first, so changes dropped by the reload do not cause a save in the destructor.
    m_changed = 0;
    if (m_storage)
        m_storage->Close(0);
    // load() only adds or replaces marks, so without this a mark that is gone from the file would
    // survive.
    m_marks.clear();
    m_loaded = 0;
    // Without a storage object load() creates and initialises a new one from m_userFile.
    m_storage.reset();
    load();
    markModified(1);
}

} // namespace prefstore
