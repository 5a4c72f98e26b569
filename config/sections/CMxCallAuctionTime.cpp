/*
 * Answers which minutes of the day an auction period of a market begins and ends, reading an XML
 * file on demand. GetAuctionTime loads the file if needed, looks in m_cache, and otherwise reads
 * all periods of the market in one pass. ResetAuctionTimes drops both storage and cache, so the
 * next query reads the file again.
 */
#include "sections/CMxCallAuctionTime.h"

#include "storage/CConfigBase.h"
#include "util/AppFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace prefstore {

CMxCallAuctionTime::CMxCallAuctionTime()
    : CMxCallAuctionTime(GetAppDir() + "system/kwosetting/callauctiontime.xml")
{
}

CMxCallAuctionTime::CMxCallAuctionTime(std::string file) : m_file(std::move(file))
{
    std::lock_guard<std::mutex> lock(m_mutex);
    load();
}

CMxCallAuctionTime::~CMxCallAuctionTime()
{
    if (m_storage)
        m_storage->Close(0);
}

// The caller must hold m_mutex, which is not recursive. A missing file leaves m_loaded at 0, so
// each later query checks for it again.
void CMxCallAuctionTime::load()
{
    std::error_code error;
    if (m_loaded || !std::filesystem::exists(m_file, error))
        return;
    if (!m_storage)
        m_storage = std::make_unique<CConfigBase>();
    if (!m_storage->IsInit())
        m_loaded = m_storage->Init(0, m_file, "", 0);
}

void CMxCallAuctionTime::ResetAuctionTimes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_storage) {
        m_storage->Close(0);
        m_storage.reset();
    }
    m_cache.clear();
    m_loaded = 0;
}

AuctionTimeRecord CMxCallAuctionTime::GetAuctionTime(uint16_t market, int period)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    load();
    AuctionTimeRecord result;
    if (!m_loaded || !m_storage)
        return result;
    const std::string key = std::to_string(market) + ":" + std::to_string(period);
    if (const auto cached = m_cache.find(key); cached != m_cache.end())
        return cached->second;
    char type[16];
    std::snprintf(type, sizeof type, "0x%x", market);
    TiXmlNode* node = m_storage->FindNodeByString("//market", "type", type, LAYER_ALL);
    if (!node)
        return result;
    int number = 0;
    // A period is the child's position, counted from 0. An unknown period gets a default record
    // and is not cached, so asking again repeats the search.
    for (TiXmlElement* child = node->FirstChildElement(); child;
         child = child->NextSiblingElement(), ++number) {
        const char* begin = child->Attribute("begin");
        const char* end = child->Attribute("end");
        AuctionTimeRecord record;
        // A begin of 915 becomes 915 - 9 * 40 = 555 minutes; a missing attribute gives 0.
        record.begin = static_cast<uint16_t>(MinutesOfHhmm(begin ? std::atoi(begin) : 0));
        record.end = static_cast<uint16_t>(MinutesOfHhmm(end ? std::atoi(end) : 0));
        m_cache[std::to_string(market) + ":" + std::to_string(number)] = record;
        if (number == period)
            result = record;
    }
    return result;
}

} // namespace prefstore
