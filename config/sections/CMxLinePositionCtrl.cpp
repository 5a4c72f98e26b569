/*
 * Keeps chart layout lists and a few single settings in an XML storage. A layout is one flat run
 * of child elements in which named items are divided by marker items that carry a ratio. The
 * readers step through that run with a shared cursor, so GetNextNames and GetNextRatio are called
 * in turn, starting with a restart; AddNames and AddRatio build the run in the same order. The
 * single settings go through setValue and value, and one of them packs a number for each user into
 * one text.
 */
#include "sections/CMxLinePositionCtrl.h"

#include <cstdio>
#include <cstdlib>

#include "common/StringOperator.h"
#include "storage/SharedStorages.h"
#include "userkeep/LoginAccount.h"

namespace prefstore {
namespace {

// Reserved as an item name: an item called this is read as a divider with a ratio, not as a name.
const char* kMarker = "POSCTROL";

// Only types 1 and 2 have a path; for others the null makes reads come back empty and writes do
// nothing.
const char* chartPath(int chartType)
{
    return chartType == 1 ? "//Fenshi" : chartType == 2 ? "//KLine" : nullptr;
}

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

// The user id is fetched through the function at each use instead of being stored, so a change of
// login takes effect on the next call.
CMxLinePositionCtrl::CMxLinePositionCtrl()
    : CMxLinePositionCtrl(sharedStorage(StorageId::ChartFeaturePositions), [] {
          ILoginAccount* account = ILoginAccount::instance();
          return account ? account->getAccountInfo().userId : std::string();
      })
{
}

CMxLinePositionCtrl::CMxLinePositionCtrl(CConfigBase* storage, std::function<std::string()> user)
    : m_ready(storage ? 1 : 0), m_storage(storage), m_user(std::move(user))
{
}

TiXmlElement* CMxLinePositionCtrl::chart(int chartType)
{
    const char* path = chartPath(chartType);
    return path && m_storage ? elementOf(m_storage->FindNode(path, LAYER_ALL)) : nullptr;
}

// Appends the names from the cursor up to the next marker and leaves the cursor in front of that
// marker for GetNextRatio. With children A, B, marker 0.700, C, a restart yields A and B with the
// cursor at 2; GetNextRatio then returns 0.7 and moves it to 3, and the next call without restart
// yields C. The result is the size of out, including what it held before.
int CMxLinePositionCtrl::GetNextNames(int chartType, std::vector<std::string>* out, int restart)
{
    if (restart)
        m_cursor = 0;
    if (!out)
        return 0;
    TiXmlElement* element = chart(chartType);
    int number = 0;
    for (TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        if (++number <= m_cursor)
            continue;
        const std::string name = attribute(child, "name");
        if (name == kMarker)
            break;
        out->push_back(name);
        ++m_cursor;
    }
    return static_cast<int>(out->size());
}

// Gives 0 when no marker follows the cursor, and the cursor then stays where it is.
float CMxLinePositionCtrl::GetNextRatio(int chartType)
{
    TiXmlElement* element = chart(chartType);
    int number = 0;
    for (TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        if (++number <= m_cursor)
            continue;
        if (attribute(child, "name") == kMarker) {
            ++m_cursor;
            return static_cast<float>(std::atof(attribute(child, "ratio").c_str()));
        }
    }
    return 0;
}

// Finds the chart element by its type attribute, or adds one with that attribute to the user layer
// so that later calls find it. InsertEndChild stores a copy, so its returned pointer must be used,
// not the local element.
TiXmlElement* CMxLinePositionCtrl::chartForWriting(int chartType)
{
    const char* path = chartPath(chartType);
    if (!path || !m_storage)
        return nullptr;
    TiXmlElement* element = elementOf(
        m_storage->FindNodeByString(path, "type", std::to_string(chartType), LAYER_ALL));
    if (element)
        return element;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    if (!root)
        return nullptr;
    TiXmlElement added(chartType == 1 ? "Fenshi" : "KLine");
    added.SetAttribute("type", chartType);
    return elementOf(root->InsertEndChild(added));
}

// Appends after the existing children unless clear is set, so a layout starts with a clearing
// call, alternates with AddRatio and ends with a saving call. The result is 0 in every case and
// tells nothing about success.
int CMxLinePositionCtrl::AddNames(int chartType, std::vector<std::string>* names, int clear,
                                  int save)
{
    TiXmlElement* element = chartForWriting(chartType);
    if (!element)
        return 0;
    CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER);
    if (clear) {
        element->Clear();
        if (user)
            user->SetModified(1);
    }
    if (names)
        for (const std::string& name : *names) {
            TiXmlElement item("Item");
            item.SetAttribute("name", name.c_str());
            element->InsertEndChild(item);
        }
    if (save) {
        // Marked before Save so that items added by earlier calls without save count as a change
        // too.
        if (user)
            user->SetModified(1);
        m_storage->Save("");
    }
    return 0;
}

int CMxLinePositionCtrl::AddRatio(int chartType, float ratio)
{
    TiXmlElement* element = chartForWriting(chartType);
    if (!element)
        return 0;
    char text[64];
    // Three decimals are kept, so 0.66667 is stored as "0.667". Even the largest float needs under
    // 50 characters here.
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ratio));
    TiXmlElement item("Item");
    item.SetAttribute("name", kMarker);
    item.SetAttribute("ratio", text);
    element->InsertEndChild(item);
    return 0;
}

// Tries to set the attribute on an existing element first; when that fails, adds the element under
// the user root. The same text serves as search path and as tag name, so it must be a plain tag.
void CMxLinePositionCtrl::setValue(const char* element, const char* name, const std::string& text)
{
    if (!m_storage)
        return;
    if (m_storage->SetString(element, name, text, "", ""))
        return;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    if (!root)
        return;
    TiXmlElement added(element);
    added.SetAttribute(name, text.c_str());
    root->InsertEndChild(added);
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
}

std::string CMxLinePositionCtrl::value(const char* element, const char* name)
{
    return m_storage ? m_storage->GetString(element, name, "", "", "", LAYER_ALL) : std::string();
}

void CMxLinePositionCtrl::SetExchangeName(const char* name)
{
    setValue("ExchangeName", "name", name ? name : "");
}
std::string CMxLinePositionCtrl::GetExchangeName() { return value("ExchangeName", "name"); }
void CMxLinePositionCtrl::SetMoreKLineName(const char* name)
{
    setValue("MoreKLineName", "name", name ? name : "");
}
std::string CMxLinePositionCtrl::GetMoreKLineName() { return value("MoreKLineName", "name"); }
void CMxLinePositionCtrl::SetKLineShape(const char* text) { setValue("KLineShape", "value", text ? text : ""); }
// An absent or empty value reads as "1".
std::string CMxLinePositionCtrl::GetKLineShape()
{
    const std::string shape = value("KLineShape", "value");
    return shape.empty() ? "1" : shape;
}

// The stored entries "user:type" joined by "-"; malformed entries are passed over.
void CMxLinePositionCtrl::readExrights()
{
    // Merges into the map, a stored entry replacing the one in memory: "u1:1-u2:0" sets u1 to 1
    // and u2 to 0, while a piece such as "u3:" is skipped.
    for (const std::string& piece : CStringOperator::slice(value("ExrightType", "value"), "-")) {
        if (piece.empty())
            continue;
        const std::vector<std::string> parts = CStringOperator::slice(piece, ":");
        if (parts.size() == 2 && !parts[0].empty() && !parts[1].empty())
            m_exrights[parts[0]] = parts[1];
    }
}

void CMxLinePositionCtrl::SetExrightType(int type)
{
    const std::string user = m_user ? m_user() : std::string();
    if (!m_storage || user.empty())
        return;
    readExrights(); // so that the other users' stored entries stay
    // Must follow readExrights, which would otherwise put the old stored value back over the new
    // one.
    m_exrights[user] = std::to_string(type);
    std::vector<std::string> entries;
    for (const auto& entry : m_exrights)
        entries.push_back(entry.first + ":" + entry.second);
    setValue("ExrightType", "value", CStringOperator::join(entries, "-"));
}

// Falls back to 1 without a storage, a user or an entry.
int CMxLinePositionCtrl::GetExrightType()
{
    std::string result = "1";
    const std::string user = m_user ? m_user() : std::string();
    if (m_storage && !user.empty()) {
        readExrights();
        auto found = m_exrights.find(user);
        // The stored text is read again on each call, so it wins over a default remembered
        // earlier. That default reaches the storage once SetExrightType writes the whole map.
        if (found != m_exrights.end())
            result = found->second;
        else
            m_exrights.emplace(user, result); // kept in memory, not written
    }
    return std::atoi(result.c_str());
}

} // namespace prefstore
