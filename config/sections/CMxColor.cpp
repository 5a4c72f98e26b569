/*
 * Keeps the named colour schemes of the shared colour storage and hands out their pen and colour
 * records. start() lists the schemes and picks the current one, while lookUp() reads single
 * records from the XML on first use and caches them in their scheme. Setters change the cached
 * record in place and then write it back, so pointers already handed out see the new value. Names
 * are held in the system's display encoding and converted with storedName() before they reach the
 * storage. The public methods that touch the shared state do so under m_lock, and the private
 * helpers rely on that.
 */
#include "CMxColor.h"

#include "../PrefstoreLog.h"
#include "storage/SharedStorages.h"
#include "util/ChartColour.h"
#include "util/ChineseText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "common/XmlTree.h"

using prefstore::StorageId;

namespace {

// Case-insensitive for ASCII letters only; the two bytes of a GBK character compare exactly,
// so a trail byte that happens to be a letter never matches another character.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // A lead byte takes its trail byte with it, so B0 41 and B0 61 differ although 41 and 61
        // are the same letter in two cases. A lead byte at the very end has no partner and is
        // compared alone.
        if (x >= 0x81 && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

// Names read from documents are shown in Big5 on a Traditional system...
std::string shownName(const char* text)
{
    std::string name = text ? text : "";
    if (!name.empty() && IsTraditionalChineseSystem()) {
        std::string converted;
        GbkToBig5(name.c_str(), converted);
        return converted;
    }
    return name;
}

// ...and go back to code page 936 before they enter a key path or a document.
std::string storedName(const std::string& name)
{
    if (!name.empty() && IsTraditionalChineseSystem()) {
        std::string converted;
        Big5ToGbk(name.c_str(), converted);
        return converted;
    }
    return name;
}

// Expects the scheme name already in its stored form. For ID 1202 the path ends in /ID1202.
std::string colourPath(const std::string& scheme, WORD id)
{
    return "//ColorScheme[@name=" + prefstore::xpathLiteral(scheme) + "]/ID" + std::to_string(id);
}

} // namespace

CConfigBase* CMxColor::Storage()
{
    return prefstore::sharedStorage(StorageId::Colour);
}

void CMxColor::Initialise()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    start();
}

// Can be called repeatedly: the base nodes are set each time, but once a current scheme exists
// nothing else is done. Reload therefore has to clear m_current first.
void CMxColor::start()
{
    CConfigBase* storage = Storage();
    if (!storage || !storage->IsInit())
        return;
    for (int layer : {LAYER_BUILTIN, LAYER_DEFAULT_FILE, LAYER_USER})
        storage->SetBaseNodeByPath("ClassicalColor", "", "", layer);
    if (m_current)
        return;
    TiXmlNode* templet = storage->FindNode("//ColorTemplet", LAYER_ALL);
    TiXmlElement* element = templet ? templet->ToElement() : nullptr;
    if (!element)
        return; // no current scheme named anywhere: the section has no schemes
    m_currentName = shownName(element->Attribute("name"));
    loadSchemes();
    // If the named scheme is missing, m_current stays null while m_currentName keeps the name for
    // the log; GetCurrentScheme checks the pointer and returns an empty string.
    m_current = findScheme(m_currentName);
    if (!m_current)
        MXLOG_INFO(prefstore::logger(), "colour scheme \"%s\" of ColorTemplet is not defined",
                   m_currentName.c_str());
}

TiXmlElement* CMxColor::firstSchemeElement(int layer)
{
    CConfigBase* storage = Storage();
    TiXmlNode* node = storage ? storage->FindNode("//ColorScheme", layer) : nullptr;
    return node ? node->ToElement() : nullptr;
}

void CMxColor::appendSchemesFrom(TiXmlElement* first, bool counted)
{
    for (TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        const std::string name = shownName(element->Attribute("name"));
        // The first scheme of a name wins, ignoring ASCII case. A user scheme that overrides a
        // default one therefore adds no second entry and keeps the default's position.
        if (findScheme(name))
            continue;
        auto scheme = std::make_unique<Scheme>();
        scheme->name = name;
        m_schemes.push_back(std::move(scheme));
        if (counted)
            ++m_defaultSchemeCount;
    }
}

void CMxColor::loadSchemes()
{
    if (!m_schemes.empty())
        return;
    // The built-in schemes are listed only when the default file has none. Defaults go in before
    // user schemes, so after loading the first m_defaultSchemeCount entries are the default ones.
    TiXmlElement* defaults = firstSchemeElement(LAYER_DEFAULT_FILE);
    if (!defaults)
        defaults = firstSchemeElement(LAYER_BUILTIN);
    appendSchemesFrom(defaults, true);
    appendSchemesFrom(firstSchemeElement(LAYER_USER), false);
}

CMxColor::Scheme* CMxColor::findScheme(const std::string& name)
{
    for (auto& scheme : m_schemes)
        if (sameName(scheme->name, name))
            return scheme.get();
    return nullptr;
}

// Accepts a name in either case or a plain number: "ps_dash" gives 1 and "3" gives 3. A missing
// text, or a PS name other than the three listed, gives 0, solid.
int CMxColor::ParsePenStyle(const char* text)
{
    if (!text)
        return 0;
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    if (upper.find("PS") != std::string::npos) {
        if (upper == "PS_SOLID")
            return 0;
        if (upper == "PS_DASH")
            return 1;
        if (upper == "PS_DOT")
            return 2;
        return 0;
    }
    return std::atoi(text);
}

// Looks only at the parentheses, not at the word before them, and leaves colour untouched on
// failure. "RGB(255,128,0)" gives 255 | 128 << 8 | 0 = 0x0080FF, with red in the lowest byte.
bool CMxColor::ParseColorValue(const std::string& text, COLORREF& colour)
{
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    const std::string inner = text.substr(open + 1, close - open - 1);
    int channels[3] = {};
    size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        const size_t comma = inner.find(',', start);
        if (part < 2 && comma == std::string::npos)
            return false;
        const std::string field =
            inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const long value = std::strtol(field.c_str(), &end, 10);
        if (end == field.c_str())
            return false;
        // Only the low eight bits are kept, so 256 becomes 0 and -1 becomes 255.
        channels[part] = int(value) & 0xFF;
        start = comma == std::string::npos ? inner.size() : comma + 1;
    }
    colour = COLORREF(channels[0] | channels[1] << 8 | channels[2] << 16);
    return true;
}

void CMxColor::fillRecord(ColorProperty& record, WORD id, TiXmlElement* element)
{
    record.id = int16_t(id);
    record.penStyle = ParsePenStyle(element->Attribute("PenStyle"));
    const char* width = element->Attribute("PenWidth");
    record.penWidth = width ? std::atoi(width) : 0;
    const std::string caption = shownName(element->Attribute("name"));
    std::memset(record.name, 0, sizeof record.name);
    // A caption that fills the whole array leaves no terminating zero, which is why writeRecord
    // measures the name with strnlen.
    std::memcpy(record.name, caption.data(), std::min(caption.size(), sizeof record.name));
    const char* value = element->Attribute("ColorValue");
    COLORREF colour = 0;
    if (value && ParseColorValue(value, colour))
        record.colour = colour;
    else {
        record.colour = DefaultColorPropertyColour();
        MXLOG_INFO(prefstore::logger(), "colour ID%u has no readable ColorValue (\"%s\")",
                   unsigned(id), value ? value : "");
    }
}

// The scheme owns its records through unique_ptr, so a returned pointer stays good while the cache
// grows; it ends when the scheme is deleted or Reload runs. An ID that is not found is not cached
// and is searched for again next time.
ColorProperty* CMxColor::lookUp(Scheme& scheme, WORD id)
{
    auto cached = scheme.cache.find(id);
    if (cached != scheme.cache.end())
        return cached->second.get();
    CConfigBase* storage = Storage();
    if (!storage)
        return nullptr;
    TiXmlNode* node = storage->FindNode(colourPath(storedName(scheme.name), id), LAYER_ALL);
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element)
        return nullptr;
    auto record = std::make_unique<ColorProperty>();
    record->colour = DefaultColorPropertyColour();
    fillRecord(*record, id, element);
    ColorProperty* result = record.get();
    scheme.cache[id] = std::move(record);
    return result;
}

// An empty or unknown scheme name falls back to the current scheme. The result is null when there
// is no current scheme either or the ID is not defined. The pointer refers to the live cached
// record, not to a copy.
ColorProperty* CMxColor::GetColorProperty(WORD id, std::string scheme)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Scheme* target = scheme.empty() ? nullptr : findScheme(scheme);
    if (!target)
        target = m_current;
    return target ? lookUp(*target, id) : nullptr;
}

// Line n uses ID 1202 + n, so n = 2 reads ID1204; white is returned when there is no record.
COLORREF CMxColor::GetIndexLineColor(int n)
{
    ColorProperty* record = GetColorProperty(WORD(1202 + n), std::string());
    return record ? record->colour : RGB(255, 255, 255);
}

int CMxColor::writeRecord(const Scheme& scheme, const ColorProperty& record)
{
    CConfigBase* storage = Storage();
    // The ID is stored as a signed 16-bit number, so 0 and IDs from 32768 up are not written:
    // 40000, for example, is held as -25536.
    if (!storage || record.id < 1)
        return 0;
    const std::string path = colourPath(storedName(scheme.name), WORD(record.id));
    const std::string caption(record.name, strnlen(record.name, sizeof record.name));
    storage->SetString(path, "name", storedName(caption), "", "");
    storage->SetString(path, "PenStyle", std::to_string(record.penStyle), "", "");
    storage->SetString(path, "PenWidth", std::to_string(record.penWidth), "", "");
    char value[32];
    // This must stay in the form ParseColorValue reads back. The method's result is that of this
    // last write only; the results of the three before it are not looked at.
    std::snprintf(value, sizeof value, "RGB(%d,%d,%d)", GetRValue(record.colour),
                  GetGValue(record.colour), GetBValue(record.colour));
    return storage->SetString(path, "ColorValue", value, "", "");
}

int CMxColor::SetColor(WORD id, const COLORREF& colour)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_current)
        return 0;
    ColorProperty* record = lookUp(*m_current, id);
    if (!record)
        return 0;
    record->colour = colour;
    return writeRecord(*m_current, *record);
}

// Unlike GetColorProperty, an unknown scheme name does not fall back to the current scheme; the
// call then changes nothing.
void CMxColor::SetSchemeColor(std::string scheme, WORD id, COLORREF colour)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Scheme* target = findScheme(scheme);
    ColorProperty* record = target ? lookUp(*target, id) : nullptr;
    if (!record)
        return;
    record->colour = colour;
    writeRecord(*target, *record);
}

// The new name must be unused and baseName must exist. The colours are copied from the first
// scheme element found in the default file, then the built-in document, then the user document.
void CMxColor::AddScheme(std::string name, std::string baseName)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (name.empty() || baseName.empty() || findScheme(name) || !findScheme(baseName))
        return;
    CConfigBase* storage = Storage();
    if (!storage)
        return;
    auto scheme = std::make_unique<Scheme>();
    scheme->name = name;
    m_schemes.push_back(std::move(scheme));
    TiXmlNode* created = storage->EnsureUserNode("ColorScheme", "name", storedName(name));
    TiXmlElement* source = firstSchemeElement(LAYER_DEFAULT_FILE);
    if (!source)
        source = firstSchemeElement(LAYER_BUILTIN);
    if (!source)
        source = firstSchemeElement(LAYER_USER);
    // When only the user layer has schemes, the first one found may be the node just created.
    // Clearing it would then destroy the very children to be copied.
    if (!created || !source || created == source)
        return;
    // EnsureUserNode may have copied the source's children already (it copies the element
    // it finds in the defaults); start from the first default scheme's colours exactly once.
    created->Clear();
    for (TiXmlNode* child = source->FirstChild(); child; child = child->NextSibling())
        created->InsertEndChild(*child);
    if (CMyXmlDocument* user = storage->GetDocument(LAYER_USER))
        user->SetModified(1);
}

void CMxColor::SetCurrentScheme(std::string name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Scheme* scheme = name.empty() ? nullptr : findScheme(name);
    CConfigBase* storage = Storage();
    if (!scheme || !storage)
        return;
    // Schemes are held by unique_ptr, so this pointer survives growth of m_schemes. The name is
    // taken from the list, which may differ in case from the caller's.
    m_current = scheme;
    m_currentName = scheme->name;
    storage->SetString("//ColorTemplet", "name", storedName(scheme->name), "", "");
}

std::string CMxColor::GetCurrentScheme()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_current ? m_currentName : std::string();
}

// Appends to out without clearing it, and the result is the size of the whole vector, so pass an
// empty one to get the number of schemes.
int CMxColor::GetSchemeNames(std::vector<std::string>& out)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const auto& scheme : m_schemes)
        out.push_back(scheme->name);
    return int(out.size());
}

int CMxColor::GetDefaultSchemeCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_defaultSchemeCount;
}

void CMxColor::DeleteScheme(std::string name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (name.empty())
        return;
    for (auto it = m_schemes.begin(); it != m_schemes.end(); ++it) {
        if (!sameName((*it)->name, name))
            continue;
        // The current pointer has to be dropped before the erase, which destroys the scheme
        // together with its cached records.
        if (m_current == it->get()) {
            m_current = nullptr; // no current scheme until SetCurrentScheme
            m_currentName.clear();
        }
        m_schemes.erase(it);
        break;
    }
    CConfigBase* storage = Storage();
    if (!storage)
        return;
    // Only the user layer is edited. A scheme that the default documents also define is listed
    // again after Reload.
    TiXmlNode* element =
        storage->FindNodeByString("ColorScheme", "name", storedName(name), LAYER_USER);
    if (element && element->Parent()) {
        element->Parent()->RemoveChild(element);
        if (CMyXmlDocument* user = storage->GetDocument(LAYER_USER))
            user->SetModified(1);
    }
}

// Removes the scheme's whole element from the user layer, whatever ids holds, then refreshes the
// cached records named in ids from what remains. Returns false if the user layer has no such
// element, as there is nothing to undo. Cached records not named in ids keep their present values.
bool CMxColor::ResetScheme(std::string name, const std::vector<UINT>& ids)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (name.empty() || ids.empty())
        return false;
    Scheme* scheme = findScheme(name);
    CConfigBase* storage = Storage();
    if (!scheme || !storage)
        return false;
    TiXmlNode* element =
        storage->FindNodeByString("//ColorScheme", "name", storedName(name), LAYER_USER);
    if (!element || !element->Parent())
        return false;
    // This must come before the lookups below, which search all layers and could otherwise still
    // find the user's values.
    element->Parent()->RemoveChild(element);
    if (CMyXmlDocument* user = storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    for (UINT id : ids) {
        auto cached = scheme->cache.find(WORD(id));
        // An ID not yet cached needs no refresh, because lookUp reads it from the storage on first
        // use.
        if (cached == scheme->cache.end())
            continue;
        TiXmlNode* node =
            storage->FindNode(colourPath(storedName(scheme->name), WORD(id)), LAYER_ALL);
        if (TiXmlElement* found = node ? node->ToElement() : nullptr)
            fillRecord(*cached->second, WORD(id), found); // same record: held pointers see it
    }
    return true;
}

// Every record pointer handed out earlier becomes invalid here. The order matters: start() lists
// schemes only when m_schemes is empty and m_current is null, and it must read the reloaded
// documents.
void CMxColor::Reload()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_schemes.clear();
    m_current = nullptr;
    m_currentName.clear();
    m_defaultSchemeCount = 0;
    if (prefstore::sharedStorageExists(StorageId::Colour))
        prefstore::reloadSharedStorage(StorageId::Colour, CConfigBase::ReloadMode::Discarding);
    start();
}

std::string CMxColor::ColorToHtml(COLORREF colour)
{
    // Seven characters and the terminator fill the buffer exactly; RGB(255,128,0) gives "#ff8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}
