/*
 * Loads the option monitor's indicators, classifications, columns and pricing parameters from a
 * layered XML storage into memory and writes the changeable part back. Both constructors end in
 * load(), which reads all layers through the helper functions. Later edits touch the in-memory
 * lists and parameters until Save() puts them into the user layer. The destructor saves before it
 * closes the storage, so the storage must stay open until then. Text is converted for display
 * while loading, not at each access.
 */
#include "sections/CMxOptionMonitorCfg.h"

#include "storage/CConfigBase.h"
#include "storage/SharedStorages.h"
#include "util/AppFolder.h"
#include "util/ChineseText.h"

#include <algorithm>
#include <cstdlib>

namespace prefstore {

namespace {

// The substitute applies to an absent attribute; one that is present but empty gives an empty
// string. The element must not be null.
std::string attribute(TiXmlElement* element, const char* name, const char* missing = "")
{
    const char* value = element->Attribute(name);
    return value ? value : missing;
}

// The substitute is used for an absent attribute only: a width of "" reads as 0, not as the
// default of 100.
int number(TiXmlElement* element, const char* name, int missing = 0)
{
    const char* value = element->Attribute(name);
    return value ? std::atoi(value) : missing;
}

// The document's texts are GBK; a Traditional Chinese system gets them as Big5.
std::string shown(const std::string& gbk, bool traditional)
{
    if (!traditional)
        return gbk;
    std::string big5;
    GbkToBig5(gbk.c_str(), big5);
    return big5;
}

// Appends the ids in document order and does not filter duplicates, so the caller must clear the
// list first.
void readColumns(CConfigBase& storage, const char* path, std::vector<int>& out)
{
    if (TiXmlNode* node = storage.FindNode(path, LAYER_ALL))
        for (TiXmlElement* column = node->FirstChildElement("column"); column;
             column = column->NextSiblingElement("column"))
            out.push_back(number(column, "id"));
}

// Reads the first param element. Without one, the parameters stay as they were; with one, absent
// numbers keep their present value while absent texts become empty.
void readParams(CConfigBase& storage, const char* path, OptionPricingParams& out)
{
    TiXmlNode* node = storage.FindNode(path, LAYER_ALL);
    TiXmlElement* param = node ? node->FirstChildElement("param") : nullptr;
    if (!param)
        return;
    if (param->Attribute("UnderlyingPriceSelector"))
        out.UnderlyingPriceSelector = number(param, "UnderlyingPriceSelector");
    if (param->Attribute("DateCalcSelector"))
        out.DateCalcSelector = number(param, "DateCalcSelector");
    if (param->Attribute("ImpliedVolatility"))
        out.ImpliedVolatility = number(param, "ImpliedVolatility");
    out.Volatility = attribute(param, "Volatility");
    out.Interest = attribute(param, "Interest");
    out.Dividend = attribute(param, "Dividend");
}

// The element of the user overlay, emptied, created when the overlay lacks it.
TiXmlNode* emptiedUserNode(CConfigBase& storage, const char* path)
{
    TiXmlNode* node = storage.FindNode(path, LAYER_USER);
    if (!node)
        node = storage.EnsureUserNode(path, "", "");
    // The old children must go before new ones are added; otherwise removed columns would stay and
    // each save would repeat the whole list.
    if (node)
        node->Clear();
    return node;
}

void writeColumns(CConfigBase& storage, const char* path, const std::vector<int>& columns)
{
    if (TiXmlNode* node = emptiedUserNode(storage, path))
        for (int id : columns) {
            TiXmlElement column("column");
            column.SetAttribute("id", id);
            // The tree stores a copy of the element, so the local one can be reused per column.
            // Insertion order is the column order that readColumns gets back.
            node->InsertEndChild(column);
        }
}

void writeParams(CConfigBase& storage, const char* path, const OptionPricingParams& params)
{
    if (TiXmlNode* node = emptiedUserNode(storage, path)) {
        TiXmlElement param("param");
        param.SetAttribute("UnderlyingPriceSelector", params.UnderlyingPriceSelector);
        param.SetAttribute("DateCalcSelector", params.DateCalcSelector);
        param.SetAttribute("ImpliedVolatility", params.ImpliedVolatility);
        param.SetAttribute("Volatility", params.Volatility);
        param.SetAttribute("Interest", params.Interest);
        param.SetAttribute("Dividend", params.Dividend);
        node->InsertEndChild(param);
    }
}

} // namespace

CMxOptionMonitorCfg::CMxOptionMonitorCfg()
{
    // The storage row supplies the resource id and the names of the default and user files, which
    // are taken relative to the program folder.
    const StorageRow row = storageRow(StorageId::OptionMonitor);
    m_storage = std::make_unique<CConfigBase>();
    m_storage->Init(row.resourceId, GetAppDir() + row.defaultFile, GetAppDir() + row.userFile, 0);
    load();
}

CMxOptionMonitorCfg::CMxOptionMonitorCfg(std::unique_ptr<CConfigBase> storage)
    : m_storage(std::move(storage))
{
    load();
}

CMxOptionMonitorCfg::~CMxOptionMonitorCfg()
{
    // Save() writes through the storage and so has to run before Close().
    Save();
    if (m_storage)
        m_storage->Close(1);
}

// Empties the lists first, so a second call would not double them. The maps hold plain pointers
// into the lists, and both are cleared together.
void CMxOptionMonitorCfg::load()
{
    m_objectList.clear();
    m_objectMap.clear();
    m_objectColumns.clear();
    m_tList.clear();
    m_tMap.clear();
    m_classifies.clear();
    m_tColumns.clear();
    if (!m_storage)
        return;
    const bool traditional = IsTraditionalChineseSystem();
    // One reader serves both tables. The T table also reads a group and has its remark converted;
    // the object table gets group 0 and a default width of 100 instead of 0.
    const auto readIndicators = [&](const char* path, bool tTable,
                                    std::vector<std::unique_ptr<OptionIndicator>>& list,
                                    std::map<unsigned, OptionIndicator*>& map) {
        TiXmlNode* node = m_storage->FindNode(path, LAYER_ALL);
        if (!node)
            return;
        for (TiXmlElement* item = node->FirstChildElement("indicator"); item;
             item = item->NextSiblingElement("indicator")) {
            auto indicator = std::make_unique<OptionIndicator>();
            indicator->id = static_cast<unsigned>(std::strtoul(attribute(item, "id").c_str(), nullptr, 10));
            indicator->group = tTable ? number(item, "group") : 0;
            indicator->name = attribute(item, "name");
            indicator->displayText = shown(attribute(item, "display_text"), traditional);
            indicator->precision = number(item, "precision");
            indicator->unit = attribute(item, "unit");
            indicator->width = number(item, "width", tTable ? 0 : 100);
            indicator->remark = attribute(item, "remark", "\xCE\xDE"); // "无"
            if (tTable)
                indicator->remark = shown(indicator->remark, traditional);
            // The pointer must be taken before the move in the next line, which leaves the local
            // one null. With a repeated id the map keeps the first indicator, while the list keeps
            // both.
            map.emplace(indicator->id, indicator.get());
            list.push_back(std::move(indicator));
        }
    };
    readIndicators("//object_table/indicators", false, m_objectList, m_objectMap);
    readColumns(*m_storage, "//object_table/table_columns", m_objectColumns);
    readIndicators("//t_report_table/indicators", true, m_tList, m_tMap);
    if (TiXmlNode* node = m_storage->FindNode("//t_report_table/classifies", LAYER_ALL))
        for (TiXmlElement* item = node->FirstChildElement("classify"); item;
             item = item->NextSiblingElement("classify")) {
            auto classify = std::make_unique<OptionClassify>();
            classify->id = number(item, "id");
            classify->groupId = number(item, "group_id");
            classify->name = shown(attribute(item, "name"), traditional);
            classify->displayText = shown(attribute(item, "display_text"), traditional);
            m_classifies.push_back(std::move(classify));
        }
    readColumns(*m_storage, "//t_report_table/table_columns", m_tColumns);
    readParams(*m_storage, "//t_report_params_left", m_left);
    readParams(*m_storage, "//t_report_params_right", m_right);
    // Reached only with a storage; without one the method returns early with empty lists.
    m_loaded = 1;
}

// Keeps a column from being added twice. With {3, 5}, adding 5 returns 0 and adding 7 gives {3, 5,
// 7}.
int CMxOptionMonitorCfg::add(std::vector<int>& columns, int id)
{
    if (std::find(columns.begin(), columns.end(), id) != columns.end())
        return 0;
    columns.push_back(id);
    return 1;
}

// Erases the first occurrence and keeps the order of the rest; 0 means that the id was not there.
int CMxOptionMonitorCfg::remove(std::vector<int>& columns, int id)
{
    const auto it = std::find(columns.begin(), columns.end(), id);
    if (it == columns.end())
        return 0;
    columns.erase(it);
    return 1;
}

// Rewrites both column lists and both parameter sets in full, whether or not they changed. The
// object indicators, T indicators and classifications are not written.
int CMxOptionMonitorCfg::Save()
{
    if (!m_storage)
        return 0;
    writeColumns(*m_storage, "//object_table/table_columns", m_objectColumns);
    writeColumns(*m_storage, "//t_report_table/table_columns", m_tColumns);
    writeParams(*m_storage, "//t_report_params_left", m_left);
    writeParams(*m_storage, "//t_report_params_right", m_right);
    // The nodes were changed directly and not through the storage's setters, so the flag is set
    // here before saving.
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    m_storage->Save("");
    return 1;
}

// Reports the flag of the user document. Adding or removing a column changes memory alone and does
// not set it.
int CMxOptionMonitorCfg::IsModified()
{
    CMyXmlDocument* user = m_storage ? m_storage->GetDocument(LAYER_USER) : nullptr;
    return user && user->IsModified() ? 1 : 0;
}

} // namespace prefstore
