/*
 * Reads and writes information settings kept as XML attributes in two CConfigBase storages.
 * CMxInfo asks Storage() for the system storage on each call, while CMxInfomation takes its
 * pointer once at construction and answers defaults when it is null. The provider texts are GBK in
 * the storage and are converted on the way in and out on a traditional Chinese system;
 * CMxInfomation returns its texts as stored. The setters change the storage and do not call Save.
 */
#include "sections/CMxInformation.h"

#include "storage/SharedStorages.h"
#include "util/ChineseText.h"

#include <cstdio>
#include <cstdlib>

namespace prefstore {

namespace {

std::string shown(const std::string& gbk)
{
    if (!IsTraditionalChineseSystem())
        return gbk;
    std::string big5;
    GbkToBig5(gbk.c_str(), big5);
    return big5;
}

// A null element and a missing attribute both give an empty string, which std::atoi reads as 0 in
// the numeric fields below.
std::string attribute(TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

// Adds one entry for each child element whatever its tag; a child without a value attribute adds
// an empty string.
void appendValues(TiXmlNode* node, std::vector<std::string>& out)
{
    if (!node)
        return;
    for (TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
        out.push_back(shown(attribute(child, "value")));
}

} // namespace

// ---- information provider -----------------------------------------------------------------

CMxInfo::CMxInfo() : m_shared(true) {}

// The shared storage is looked up at each call and not kept, because a reload of the system
// section replaces it.
CConfigBase* CMxInfo::Storage()
{
    return m_shared ? sharedStorage(StorageId::System) : m_storage;
}

std::string CMxInfo::GetInfoProvider()
{
    CConfigBase* storage = Storage();
    return storage ? shown(storage->GetString("//Infomation/InfoProvider", "value", "")) : "";
}

void CMxInfo::GetInfoValues(std::vector<std::string>& out)
{
    GetValuesAt(out, "//Infomation");
}

void CMxInfo::GetValuesAt(std::vector<std::string>& out, const std::string& path)
{
    if (CConfigBase* storage = Storage())
        appendValues(storage->FindNode(path, LAYER_ALL), out);
}

void CMxInfo::SetInfoProvider(const std::string& value)
{
    CConfigBase* storage = Storage();
    if (!storage)
        return;
    std::string gbk = value;
    if (IsTraditionalChineseSystem())
        Big5ToGbk(value.c_str(), gbk);
    storage->SetString("//Infomation/InfoProvider", "value", gbk, "", "");
}

// ---- information ----------------------------------------------------------------------------

CMxInfomation::CMxInfomation() : CMxInfomation(sharedStorage(StorageId::Information)) {}

int CMxInfomation::integer(const char* path, int defaultValue)
{
    return m_ready ? m_storage->GetInt(path, "value", defaultValue) : defaultValue;
}

std::string CMxInfomation::text(const char* path, const char* name)
{
    return m_ready ? m_storage->GetString(path, name, "") : std::string();
}

void CMxInfomation::set(const char* path, int value)
{
    if (m_ready)
        m_storage->SetInt(path, "value", value, "", "");
}

// An empty cache means not read yet, so a text that is empty in the storage is looked up again at
// every call.
std::string CMxInfomation::cached(std::string& cache, const char* path, const char* name)
{
    if (cache.empty())
        cache = text(path, name);
    return cache;
}

// Returns 0 with the outputs untouched when there is no storage or no element for the index. Each
// output pointer may be null.
int CMxInfomation::GetInfoHelp(int index, int* open, std::string* info, unsigned* color)
{
    if (!m_ready)
        return 0;
    TiXmlNode* node = m_storage->FindNode("//InfoHelp" + std::to_string(index), LAYER_ALL);
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element)
        return 0;
    if (open)
        *open = std::atoi(attribute(element, "open").c_str());
    unsigned value = 0;
    // Needs a lower-case 0x and reads at most six hex digits: 0xFF8000 gives 16744448. Text that
    // does not match leaves *color as the caller set it.
    if (color && std::sscanf(attribute(element, "color").c_str(), "0x%6X", &value) == 1)
        *color = value;
    if (info) {
        std::string text = attribute(element, "info");
        // The stored text spells a line break as four characters, and each becomes a real CR LF
        // pair. With one letter in front the match is at 1 and the search goes on at 3, past the
        // two new characters.
        for (size_t at = 0; (at = text.find("\\r\\n", at)) != std::string::npos; at += 2)
            text.replace(at, 4, "\r\n");
        *info = text;
    }
    return 1;
}

// A missing attribute empties its string, but a missing element returns 0 and leaves all six as
// they were.
int CMxInfomation::GetSetUrl(int index, std::string& filename, std::string& title,
                             std::string& datafile, std::string& codeurl, std::string& fileurl,
                             std::string& attachurl)
{
    if (!m_ready)
        return 0;
    TiXmlNode* node = m_storage->FindNode("//SetUrl" + std::to_string(index), LAYER_ALL);
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element)
        return 0;
    filename = attribute(element, "filename");
    title = attribute(element, "title");
    datafile = attribute(element, "datafile");
    codeurl = attribute(element, "codeurl");
    fileurl = attribute(element, "fileurl");
    attachurl = attribute(element, "attachurl");
    return 1;
}

// Appends pointers to records that m_columns owns, so the caller must not delete them or use them
// after the section is gone. The result counts the columns, not the size of out.
int CMxInfomation::GetBrowseCols(std::vector<BrowseCol*>& out)
{
    if (m_columns.empty() && m_ready) {
        if (TiXmlNode* list = m_storage->FindNode("//BrowseCol", LAYER_ALL)) {
            for (TiXmlElement* item = list->FirstChildElement("Item"); item;
                 item = item->NextSiblingElement("Item")) {
                auto column = std::make_unique<BrowseCol>();
                column->type = std::atoi(attribute(item, "type").c_str());
                column->name = attribute(item, "name");
                column->format = std::atoi(attribute(item, "format").c_str());
                column->width = std::atoi(attribute(item, "width").c_str());
                column->display_type = std::atoi(attribute(item, "display_type").c_str());
                m_columns.push_back(std::move(column));
            }
        }
    }
    for (const auto& column : m_columns)
        out.push_back(column.get());
    return static_cast<int>(m_columns.size());
}

// Returns 1 in every case; without a storage the outputs become 0 and an empty string.
int CMxInfomation::GetIndexContentTitle(int* type, std::string* param)
{
    if (type)
        *type = m_ready ? m_storage->GetInt("//IndexContentTitle", "type", 0) : 0;
    if (param)
        *param = text("//IndexContentTitle", "param");
    return 1;
}

} // namespace prefstore
