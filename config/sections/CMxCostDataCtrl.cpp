/*
 * Reads and writes two lists of day numbers and a list of text parameters under CostData, and
 * three stock-selection values under selectstock. Cost reads search LAYER_ALL, while cost writes
 * edit the tree of the user layer directly, mark its document modified and then save it. The
 * stock-selection methods instead pass a path and an attribute name to the storage and call no
 * Save themselves. Both classes default to a shared storage and, if they were built on a null one,
 * answer with 0, an empty string or the option's default.
 */
#include "sections/CMxCostDataCtrl.h"

#include "storage/SharedStorages.h"

#include <cstdlib>

namespace prefstore {

namespace {

// Appends to out without clearing it, so entries the caller already had stay in front. A Day with
// a missing or empty value is skipped, and text that is not a number becomes 0 through atoi: the
// values "5", "" and "x" add 5 and 0.
void readDays(TiXmlNode* list, std::vector<int>* out)
{
    if (!list || !out)
        return;
    for (TiXmlElement* day = list->FirstChildElement("Day"); day;
         day = day->NextSiblingElement("Day")) {
        const char* value = day->Attribute("value");
        if (value && *value)
            out->push_back(std::atoi(value));
    }
}

// The list element of the user overlay, emptied, or a new one under cost.
TiXmlElement* emptiedList(CConfigBase* storage, TiXmlNode* cost, const char* name)
{
    TiXmlNode* list = storage->FindNode(std::string("//") + name, LAYER_USER);
    if (list) {
        list->Clear();
        return list->ToElement();
    }
    return cost->InsertEndChild(TiXmlElement(name))->ToElement();
}

// A null days writes nothing into a list that emptiedList has already cleared, so null and an
// empty vector store the same thing.
void writeDays(TiXmlElement* list, const std::vector<int>* days)
{
    if (!list || !days)
        return;
    for (int value : *days) {
        TiXmlElement day("Day");
        day.SetAttribute("value", value);
        list->InsertEndChild(day);
    }
}

} // namespace

CMxCostDataCtrl::CMxCostDataCtrl() : CMxCostDataCtrl(sharedStorage(StorageId::KLine)) {}

int CMxCostDataCtrl::GetCostData(std::vector<int>* huoYanShanDays, std::vector<int>* huoYueDuDays,
                                 std::vector<std::string>* params)
{
    if (!m_ready)
        return 0;
    TiXmlNode* cost = m_storage->FindNode("//CostData", LAYER_ALL);
    if (!cost)
        return 0;
    readDays(cost->FirstChildElement("HuoYanShanData"), huoYanShanDays);
    readDays(cost->FirstChildElement("HuoYueDuData"), huoYueDuDays);
    int count = 0;
    if (TiXmlElement* set = cost->FirstChildElement("SetData")) {
        for (TiXmlElement* param = set->FirstChildElement("Param"); param;
             param = param->NextSiblingElement("Param")) {
            const char* value = param->Attribute("value");
            if (value && *value) {
                ++count;
                if (params)
                    params->push_back(value);
            }
        }
    }
    // With params the result is the size of the whole vector: two entries already there plus three
    // read give 5. Without it, the result is the number of non-empty values found.
    return params ? static_cast<int>(params->size()) : count;
}

int CMxCostDataCtrl::SetCostData(const std::vector<int>* huoYanShanDays,
                                 const std::vector<int>* huoYueDuDays,
                                 const std::vector<std::string>* params)
{
    if (!m_ready)
        return 0;
    CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER);
    TiXmlElement* root = user ? user->RootElement() : nullptr;
    // Without a user root there is nowhere to attach CostData, so the call ends before anything is
    // changed or saved.
    if (!root)
        return 0;
    TiXmlNode* cost = m_storage->FindNode("//CostData", LAYER_USER);
    if (!cost)
        cost = root->InsertEndChild(TiXmlElement("CostData"));
    writeDays(emptiedList(m_storage, cost, "HuoYanShanData"), huoYanShanDays);
    writeDays(emptiedList(m_storage, cost, "HuoYueDuData"), huoYueDuDays);
    const size_t texts = params ? params->size() : 0;
    if (TiXmlNode* set = m_storage->FindNode("//SetData", LAYER_USER)) {
        size_t i = 0;
        // Param elements already there are overwritten by position instead of being rebuilt, which
        // keeps their other attributes.
        for (TiXmlElement* param = set->FirstChildElement("Param"); param && i < texts;
             param = param->NextSiblingElement("Param"), ++i)
            param->SetAttribute("value", (*params)[i]);
    } else {
        TiXmlNode* created = cost->InsertEndChild(TiXmlElement("SetData"));
        for (size_t i = 0; i < texts; ++i) {
            TiXmlElement param("Param");
            param.SetAttribute("value", (*params)[i]);
            created->InsertEndChild(param);
        }
    }
    // The lists were edited on the tree itself, so the document has to be marked modified before
    // Save runs.
    user->SetModified(1);
    m_storage->Save("");
    return static_cast<int>(texts);
}

// ---- formula settings ---------------------------------------------------------------------

CMxFormualCfg::CMxFormualCfg() : CMxFormualCfg(sharedStorage(StorageId::Formula)) {}

std::string CMxFormualCfg::GetSelectTime()
{
    return m_ready ? m_storage->GetString("//selectstock/time", "value", "") : std::string();
}

std::string CMxFormualCfg::GetStockRange()
{
    return m_ready ? m_storage->GetString("//selectstock/stockrange", "value", "") : std::string();
}

int CMxFormualCfg::GetOption()
{
    // 2147483647, the largest 32-bit int, means that no option is stored. It is the answer with
    // and without a storage, so callers have one value to test.
    return m_ready ? m_storage->GetInt("//selectstock/option", "value", 2147483647) : 2147483647;
}

int CMxFormualCfg::SetSelectTime(const std::string& value)
{
    return m_ready ? m_storage->SetString("//selectstock/time", "value", value, "", "") : 0;
}

int CMxFormualCfg::SetStockRange(const std::string& value)
{
    return m_ready ? m_storage->SetString("//selectstock/stockrange", "value", value, "", "") : 0;
}

int CMxFormualCfg::SetOption(int value)
{
    return m_ready ? m_storage->SetInt("//selectstock/option", "value", value, "", "") : 0;
}

} // namespace prefstore
