/*
 * Reads the report-tab items from a configuration storage once, during construction. Each item
 * element becomes one record filled from its type, id and value children, and a market item also
 * has its value split into code records. Without a storage or without the configuration node an
 * error is logged and the section stays empty, so its count is 0.
 */
#include "sections/CQuoteReportConfig.h"

#include "PrefstoreLog.h"
#include "storage/SharedStorages.h"
#include "util/CodeText.h"

namespace prefstore {

// A record's index equals its place in the comma list: "A,,B" gives three records with the middle
// one empty, and an empty text still gives one.
void CChangeTabItemInfo::parseMarket(const std::string& value)
{
    m_codes.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        common::CodeID code;
        CodeIdFromString(value.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start),
                         code);
        m_codes.push_back(code); // an unparsable piece keeps its place as an empty record
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The copy behind GetCodes is rebuilt on each call, which ends pointers handed out before it.
    m_array = std::make_unique<std::vector<common::CodeID>>(m_codes);
}

CQuoteReportConfig::CQuoteReportConfig() : CQuoteReportConfig(sharedStorage(StorageId::ReportTabs)) {}

CQuoteReportConfig::CQuoteReportConfig(CConfigBase* storage)
{
    init(storage);
}

void CQuoteReportConfig::init(CConfigBase* storage)
{
    if (!storage) {
        MXLOG(logger(), journaler::LOG_ERROR, "%s", __LINE__, "CQuoteReportConfig::Init",
              "报价表配置存储不存在，操作中止。");
        return;
    }
    TiXmlNode* config = storage->FindNode("//QuoteReportConfig/ChangeTabCurItemConfig", LAYER_ALL);
    if (!config) {
        MXLOG(logger(), journaler::LOG_ERROR, "%s", __LINE__, "CQuoteReportConfig::Init",
              "配置中不存在报价表配置信息，操作中止。");
        return;
    }
    for (TiXmlElement* item = config->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item")) {
        auto info = std::make_unique<CChangeTabItemInfo>();
        // Child order matters: the value child is recognised by having the type's text as its
        // name, so it must follow type. After type "block", a block child becomes the value; one
        // placed before type is passed over.
        for (TiXmlElement* child = item->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            const std::string name = child->ValueStr();
            const std::string text = child->GetText() ? child->GetText() : "";
            if (name == "type") {
                info->m_typeText = text;
                // Another type text leaves m_type at -1, though the child of that name still fills
                // m_value.
                if (text == "market")
                    info->m_type = 0;
                else if (text == "block")
                    info->m_type = 1;
                else if (text == "param")
                    info->m_type = 2;
            } else if (name == "id") {
                info->m_id = text;
            } else if (!info->m_typeText.empty() && name == info->m_typeText) {
                info->m_value = text;
                if (info->m_type == 0)
                    info->parseMarket(text);
            }
        }
        m_items.push_back(std::move(info));
    }
}

} // namespace prefstore
