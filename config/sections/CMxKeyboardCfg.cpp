/*
 * Reads keyboard settings from a layered XML storage and keeps click counts per code in it. The
 * readers look through all layers and append plain text to the caller's container, while the click
 * counts are written to the user layer only. On loading, SetCode turns the Type and Code
 * attributes into a map key, and on saving CodeText turns that key back into text, so the two must
 * agree on how a code is held.
 */
#include "sections/CMxKeyboardCfg.h"

#include <climits>
#include <cstdlib>

#include "storage/SharedStorages.h"
#include "util/ChineseText.h"

void KeyboardCodeKey::SetCode(int type, const char* text)
{
    marketType = static_cast<uint16_t>(type);
    // Zeroed first so that text shorter than the array ends at a zero byte, where CodeText stops;
    // null text leaves an empty code.
    std::memset(code, 0, sizeof code);
    if (!text)
        return;
    // The high byte of the type picks the form: type 0x7105 masks to 0x7100, so "1234" is kept as
    // the binary integer 1234; other groups keep the characters. CodeText has to test the same
    // groups.
    const unsigned group = static_cast<unsigned>(type) & 0xFF00u;
    if (group == 0x7100u || group == 0x7200u) {
        const int32_t number = std::atoi(text);
        std::memcpy(code, &number, sizeof number);
        return;
    }
    std::memcpy(code, text, strnlen(text, sizeof code));
}

std::string KeyboardCodeKey::CodeText() const
{
    const unsigned group = marketType & 0xFF00u;
    if (group == 0x7100u || group == 0x7200u) {
        int32_t number = 0;
        std::memcpy(&number, code, sizeof number);
        return std::to_string(number);
    }
    // Text that fills the array has no terminator, so the scan is bounded by the array size.
    size_t length = 0;
    while (length < sizeof code && code[length] != '\0')
        ++length;
    return std::string(code, length);
}

namespace prefstore {
namespace {

std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

} // namespace

CMxKeyboardCfg::CMxKeyboardCfg() : CMxKeyboardCfg(sharedStorage(StorageId::Keyboard)) {}

CMxKeyboardCfg::CMxKeyboardCfg(CConfigBase* storage)
    : m_storage(storage), m_storageReady(storage ? 1 : 0)
{
}

// Returns the size of the whole container, not the number added: two entries already in out and
// three found give 5. A missing group gives -1 and leaves out untouched.
template <typename List>
int CMxKeyboardCfg::orderMarketTypes(List& out, const std::string& groupId)
{
    TiXmlNode* group = m_storage ? m_storage->FindNodeByString("//KeyboardOrderType/OrderType",
                                                               "id", groupId, LAYER_ALL)
                                 : nullptr;
    if (!group)
        return -1;
    for (TiXmlElement* item = group->FirstChildElement(); item; item = item->NextSiblingElement())
        out.push_back(attribute(item, "MarketType"));
    return static_cast<int>(out.size());
}

int CMxKeyboardCfg::GetOrderMarketTypes(std::vector<std::string>& out, std::string groupId)
{
    return orderMarketTypes(out, groupId);
}

int CMxKeyboardCfg::GetOrderMarketTypes(KeyboardTextArray& out, std::string groupId)
{
    return orderMarketTypes(out, groupId);
}

// Appends three texts per shortcut, in the order Key, KeyName, CmdID, so five shortcuts put into
// an empty array return 15. Only the name is converted to Big5.
int CMxKeyboardCfg::GetShortcuts(KeyboardTextArray& out)
{
    TiXmlNode* list = m_storage ? m_storage->FindNode("//KeyboardCutShort", LAYER_ALL) : nullptr;
    if (!list)
        return -1;
    const bool traditional = IsTraditionalChineseSystem();
    for (TiXmlElement* item = list->FirstChildElement(); item; item = item->NextSiblingElement()) {
        out.push_back(attribute(item, "Key"));
        std::string name = attribute(item, "KeyName");
        if (traditional) {
            std::string big5;
            GbkToBig5(name.c_str(), big5);
            name = big5;
        }
        out.push_back(name);
        out.push_back(attribute(item, "CmdID"));
    }
    return static_cast<int>(out.size());
}

// INT_MAX stands for no threshold set, a value that counts do not exceed.
int CMxKeyboardCfg::GetClickFrequencyThreshold()
{
    return m_storage ? m_storage->GetInt("//KeyboardStockClickFrequency", "threshold", INT_MAX)
                     : INT_MAX;
}

// Merges into the given map: a repeated key takes the later count, and keys already there remain
// and are included in the result.
int CMxKeyboardCfg::LoadClickFrequencies(KeyboardClickMap& counts)
{
    TiXmlNode* first =
        m_storage ? m_storage->FindNode("//KeyboardStockClickFrequency/Item", LAYER_ALL) : nullptr;
    for (TiXmlElement* item = first ? first->ToElement() : nullptr; item;
         item = item->NextSiblingElement("Item")) {
        KeyboardCodeKey key;
        key.SetCode(std::atoi(attribute(item, "Type").c_str()), attribute(item, "Code").c_str());
        counts[key] = std::atoi(attribute(item, "ClickFrequency").c_str());
    }
    return static_cast<int>(counts.size());
}

bool CMxKeyboardCfg::SaveClickFrequencies(const KeyboardClickMap& counts)
{
    if (!m_storage)
        return false;
    TiXmlNode* node = m_storage->FindNode("//KeyboardStockClickFrequency", LAYER_USER);
    if (!node)
        node = m_storage->EnsureUserNode("//KeyboardStockClickFrequency", "", "");
    if (!node || !node->ToElement())
        return false;
    // Removes the child items but not the element's own attributes, so a threshold stored on it
    // stays. An empty map therefore leaves an empty list.
    node->Clear();
    for (const auto& entry : counts) {
        TiXmlElement item("Item");
        item.SetAttribute("Code", entry.first.CodeText().c_str());
        item.SetAttribute("Type", entry.first.marketType);
        item.SetAttribute("ClickFrequency", entry.second);
        node->InsertEndChild(item);
    }
    // Only marks the user document as changed; saving it is left to others.
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(true);
    return true;
}

} // namespace prefstore
