/*
 * Reads and writes the scroll-news settings as attributes of elements below one root path of an
 * XML configuration storage, and reads the news items from a separate INI file. Each access to the
 * storage starts with Storage() and falls back to a default, an empty string, 0 or -1 when that is
 * null. Single values go through the storage's typed calls, while lists and formats are read by
 * walking the XML nodes. setList edits the nodes of the user layer itself and then marks that
 * document as modified.
 */
#include "sections/CMxScrollNews.h"

#include "storage/SharedStorages.h"
#include "util/AppFolder.h"
#include "util/IniFile.h"

#include <cstdlib>

namespace prefstore {

namespace {
const std::string kRoot = "//ScrollNews";

std::string attribute(TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}
} // namespace

CMxScrollNews::CMxScrollNews()
    : m_newsFile(GetAppDir() + "system/kwosetting/dynnews.ini"), m_shared(true)
{
}

CConfigBase* CMxScrollNews::Storage()
{
    return m_shared ? sharedStorage(StorageId::System) : m_storage;
}

int CMxScrollNews::integer(const char* key, const char* attribute, int defaultValue)
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt(kRoot + key, attribute, defaultValue, "", "", LAYER_ALL)
                   : defaultValue;
}

int CMxScrollNews::setInteger(const char* key, int value)
{
    CConfigBase* storage = Storage();
    return storage ? storage->SetInt(kRoot + key, "value", value, "", "") : 0;
}

std::string CMxScrollNews::GetStatusName()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetString(kRoot + "/Status/StatusName", "value", "") : "";
}

// Returns 0 and leaves out untouched when the element is absent. Otherwise a missing value becomes
// 0, but a missing decimal or ltoa becomes -1, so the caller can tell it from a stored 0.
int CMxScrollNews::format(const char* key, StatusValueFormat& out)
{
    CConfigBase* storage = Storage();
    TiXmlNode* node = storage ? storage->FindNode(kRoot + key, LAYER_ALL) : nullptr;
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element)
        return 0;
    const char* value = element->Attribute("value");
    const char* decimal = element->Attribute("decimal");
    const char* ltoa = element->Attribute("ltoa");
    out.value = value ? std::atoi(value) : 0;
    out.decimal = decimal ? std::atoi(decimal) : -1;
    out.ltoa = ltoa ? std::atoi(ltoa) : -1;
    return 1;
}

// Appends two strings per stock, code then newName, with an empty string for a missing attribute
// so that the pairs stay aligned. The result is the size of out, not the number of stocks: two
// stocks read into an empty vector give 4.
int CMxScrollNews::GetStockNames(std::vector<std::string>& out)
{
    CConfigBase* storage = Storage();
    TiXmlNode* node = storage ? storage->FindNode(kRoot + "/Status/StockName", LAYER_ALL) : nullptr;
    if (!node)
        return -1;
    for (TiXmlElement* stock = node->FirstChildElement(); stock; stock = stock->NextSiblingElement()) {
        out.push_back(attribute(stock, "code"));
        out.push_back(attribute(stock, "newName"));
    }
    return static_cast<int>(out.size());
}

int CMxScrollNews::listCodes(const char* list, std::vector<std::string>& out)
{
    CConfigBase* storage = Storage();
    TiXmlNode* node =
        storage ? storage->FindNode(kRoot + "/Status/stockUserInfo/" + list, LAYER_ALL) : nullptr;
    if (!node)
        return -1;
    for (TiXmlElement* stock = node->FirstChildElement(); stock; stock = stock->NextSiblingElement())
        out.push_back(attribute(stock, "code"));
    return static_cast<int>(out.size());
}

int CMxScrollNews::setList(const char* list, const std::vector<std::string>& pairs)
{
    CConfigBase* storage = Storage();
    if (!storage)
        return 0;
    const std::string key = kRoot + "/Status/stockUserInfo/" + list;
    storage->SetString(key + "/stock", "code", "delete", "", "");
    TiXmlNode* node = storage->FindNode(key, LAYER_USER);
    if (!node)
        node = storage->EnsureUserNode(key, "", "");
    if (!node)
        return 0;
    // Drops all children of the user node, so the new pairs replace the old list and an empty
    // vector leaves an empty list.
    node->Clear();
    // Pairs of code and code type; a last code without its type is dropped.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        TiXmlElement stock("stock");
        stock.SetAttribute("code", pairs[i]);
        stock.SetAttribute("codeType", pairs[i + 1]);
        node->InsertEndChild(stock);
    }
    // The nodes were changed directly, past the storage's setters, so the document has to be told
    // about it here.
    if (CMyXmlDocument* user = storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    return 1;
}

void CMxScrollNews::ReadDynamicNews(const std::string& path, std::vector<std::string>& out)
{
    std::vector<std::string> sections;
    if (!ReadIniKeys(nullptr, sections, path.c_str()))
        return;
    for (const std::string& section : sections) {
        for (const char* key : {"Title", "Content", "url"}) {
            std::string value;
            if (!ReadIniString(section.c_str(), key, value, path.c_str()))
                value.clear();
            // An absent key still takes its place as an empty string, which keeps three strings
            // per section: two sections add six, with the second url at offset 5.
            out.push_back(value);
        }
    }
}

void CMxScrollNews::GetDynamicNews(std::vector<std::string>& out)
{
    ReadDynamicNews(m_newsFile, out);
}

} // namespace prefstore
