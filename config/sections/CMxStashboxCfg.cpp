/*
 * Looks up K-line figures, cell widths and tick column rates in a configuration storage that it
 * does not own. The K-line getters share figure(), which picks a row by the type name that
 * PeriodType() gives for the period. Only the page capability is kept after the first successful
 * lookup; the other calls search the storage again.
 */
#include "sections/CMxStashboxCfg.h"

#include "storage/SharedStorages.h"

#include <cstdlib>

namespace prefstore {

CMxStashboxCfg::CMxStashboxCfg() : CMxStashboxCfg(sharedStorage(StorageId::DataCache)) {}

// Other periods fall into the daily type, so 240 gives "day" just as 0 does.
const char* CMxStashboxCfg::PeriodType(int period)
{
    switch (period) {
    case 48:
        return "min5";
    case 192:
        return "min1";
    default:
        return "day";
    }
}

// Separates two kinds of absence: no matching row returns missing with found false, while a row
// without the attribute returns 0 with found true. The first row of the type wins.
int CMxStashboxCfg::figure(int period, const char* attribute, int missing, bool* found)
{
    if (found)
        *found = false;
    if (!m_ready)
        return missing;
    TiXmlNode* kline = m_storage->FindNode("//Download/KLine", LAYER_ALL);
    if (!kline)
        return missing;
    const std::string type = PeriodType(period);
    for (TiXmlElement* child = kline->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* text = child->Attribute("type");
        if (!text || type != text)
            continue;
        const char* value = child->Attribute(attribute);
        if (found)
            *found = true;
        return value ? std::atoi(value) : 0;
    }
    return missing;
}

int CMxStashboxCfg::GetKLinePageCapability(int period)
{
    if (const auto cached = m_pageCapability.find(period); cached != m_pageCapability.end())
        return cached->second;
    bool found = false;
    const int value = figure(period, "PageCapability", -1, &found);
    // Only a figure from an existing row is kept, so a period without one is searched again next
    // time. A kept value stays for the life of the object, even if the storage changes.
    if (found)
        m_pageCapability[period] = value;
    return value;
}

int CMxStashboxCfg::GetCellWidth(const std::string& cellType, int defaultWidth)
{
    if (!m_ready)
        return defaultWidth;
    TiXmlNode* list = m_storage->FindNode("//SetCellWidth", LAYER_ALL);
    if (!list)
        return defaultWidth;
    for (TiXmlElement* item = list->FirstChildElement(); item; item = item->NextSiblingElement()) {
        const char* type = item->Attribute("CellType");
        if (type && cellType == type) {
            const char* width = item->Attribute("CellWidth");
            // A matching entry without a width gives 0; defaultWidth is only for types that are
            // not listed.
            return width ? std::atoi(width) : 0;
        }
    }
    return defaultWidth;
}

// Turns whole percentages into fractions and accepts them only if count items were read and add up
// to exactly 100. With count 3, the rates 30, 30 and 40 give 0.3, 0.3, 0.4 and true; 30, 30, 30
// gives false but leaves the three fractions in rates. Items beyond count are ignored.
bool CMxStashboxCfg::ReadTickColRates(TiXmlNode* element, std::vector<double>* rates, int count)
{
    if (rates)
        rates->clear();
    if (!element || !rates)
        return false;
    int read = 0;
    int sum = 0;
    for (TiXmlElement* item = element->FirstChildElement(); item && read < count;
         item = item->NextSiblingElement(), ++read) {
        const char* text = item->Attribute("colRate");
        const int rate = text ? std::atoi(text) : 0;
        rates->push_back(rate / 100.0);
        // The check adds the integers, since a sum of the fractions could miss 1.0 by rounding.
        sum += rate;
    }
    return read == count && sum == 100;
}

bool CMxStashboxCfg::GetTickColRates(std::vector<double>* rates, const std::string& name, int count)
{
    if (!m_ready)
        return false;
    const std::string path = "//ConfigTickColRate/" + name;
    if (ReadTickColRates(m_storage->FindNode(path, LAYER_ALL), rates, count))
        return true;
    // The second attempt starts clean because ReadTickColRates empties rates first. If it fails
    // too, rates may still hold values, so callers must go by the result.
    return ReadTickColRates(m_storage->FindNode(path, LAYER_BUILTIN), rates, count);
}

} // namespace prefstore
