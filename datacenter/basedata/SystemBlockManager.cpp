#include "basedata/SystemBlockManager.h"

#include <algorithm>

#include "common/PerformanceTesting.h"
#include "common/ThreadPool.h"
#include "util/CodeText.h"

namespace feedstore {

SystemBlockManager::SystemBlockManager(ICodePropertyMng* properties,
                                       std::function<void(std::function<void()>)> runTask)
    : m_properties(properties), m_runTask(std::move(runTask))
{
}

common::Result SystemBlockManager::getStockBusinessBlockInfo(const common::CodeID& stock,
                                                             common::CodeID& sector)
{
    CPerformanceTesting probe("SystemBlockManager::getStockBusinessBlockInfo");
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    auto found = m_stockBlocks.find(stock);
    if (found == m_stockBlocks.end() || found->second.industry.empty())
        return common::Result::fail("找不到股票[" + CodeIdToCodeMarket(stock) + "]行业板块信息！");
    sector = found->second.industry.front();
    return common::Result::ok();
}

common::Result SystemBlockManager::getStockBlockInfo(const common::CodeID& stock,
                                                     std::vector<common::CodeID>& sectors)
{
    CPerformanceTesting probe("SystemBlockManager::getStockBlockInfo");
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    auto found = m_stockBlocks.find(stock);
    if (found == m_stockBlocks.end())
        return common::Result::fail("找不到股票[" + CodeIdToCodeMarket(stock) + "]板块列表！");
    const StockBlocks& blocks = found->second;
    sectors.insert(sectors.end(), blocks.industry.begin(), blocks.industry.end());
    sectors.insert(sectors.end(), blocks.concepts.begin(), blocks.concepts.end());
    sectors.insert(sectors.end(), blocks.region.begin(), blocks.region.end());
    return common::Result::ok();
}

common::Result SystemBlockManager::getBlockList(int type, std::vector<common::CodeID>& sectors)
{
    CPerformanceTesting probe("SystemBlockManager::getBlockList");
    common::Result result = common::Result::ok();
    std::string group;
    switch (type) {
    case 101001:
    case 101002:
    case 101003:
        group = std::to_string(type);
        break;
    case 101999:
        group = "101004";
        break;
    default:
        result = common::Result::fail("错误的板块类型！");
        break;
    }
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    auto found = m_blockStocks.find(common::CodeID(common::KIND_BLOCK, common::MARKET_BK, group));
    if (found == m_blockStocks.end())
        return common::Result::fail("找不到板块！");
    sectors = found->second;
    return result;
}

common::Result SystemBlockManager::getBlockStock(const common::CodeID& sector,
                                                 std::vector<common::CodeID>& stocks)
{
    CPerformanceTesting probe("SystemBlockManager::getBlockStock");
    common::Result result = common::Result::ok();
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    auto found = m_blockStocks.find(sector);
    if (found != m_blockStocks.end())
        stocks = found->second;
    else
        result = common::Result::fail("找不到板块[" + sector.code + "]的个股列表！");
    if (stocks.empty())
        result = common::Result::fail("个股列表为空");
    return result;
}

common::Result SystemBlockManager::getAllBlocks(std::vector<common::CodeID>& sectors)
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    sectors = m_otherBlocks;
    return common::Result::ok();
}

common::Result SystemBlockManager::reserved()
{
    return common::Result::ok();
}

void SystemBlockManager::registerCallBacker(ISystemBlockCallBacker* callBacker)
{
    if (!callBacker)
        return;
    std::lock_guard<std::mutex> lock(m_listenerLock);
    if (std::find(m_listeners.begin(), m_listeners.end(), callBacker) == m_listeners.end())
        m_listeners.push_back(callBacker);
}

void SystemBlockManager::unregisterCallBacker(ISystemBlockCallBacker* callBacker)
{
    {
        std::lock_guard<std::mutex> lock(m_listenerLock);
        auto found = std::find(m_listeners.begin(), m_listeners.end(), callBacker);
        if (found != m_listeners.end())
            m_listeners.erase(found);
    }
    // A notice on another thread may be calling the listener right now: wait for it to end.
    // (A listener leaving from inside its own notice holds the mutex already.)
    std::lock_guard<std::recursive_mutex> calling(m_notifyMutex);
}

void SystemBlockManager::notifyCallBackers()
{
    std::lock_guard<std::recursive_mutex> calling(m_notifyMutex);
    std::vector<ISystemBlockCallBacker*> listeners;
    {
        std::lock_guard<std::mutex> lock(m_listenerLock);
        listeners = m_listeners;
    }
    for (ISystemBlockCallBacker* listener : listeners) {
        {
            // One that left while the ones before it were told is not told.
            std::lock_guard<std::mutex> lock(m_listenerLock);
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
                continue;
        }
        listener->onSystemBlockChanged();
    }
}

common::Result SystemBlockManager::initMarketBlock(const SectorMap& sectors)
{
    CPerformanceTesting probe("SystemBlockManager::initMarketBlock");
    bool changed = false;
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        if (&sectors != &m_blockStocks && sectors != m_blockStocks) {
            m_blockStocks = sectors;
            changed = true;
        }
    }
    // The listeners (the quote report's tab strip) are told once the stocks' sectors follow the
    // new members; a download that brings the lists already held tells nobody.
    auto rebuild = [this, changed] {
        rebuildStockBlocks();
        if (changed)
            notifyCallBackers();
    };
    if (m_runTask)
        m_runTask(rebuild);
    else
        CThreadPool::instance()->addTask(rebuild);
    return common::Result::ok();
}

void SystemBlockManager::rebuildStockBlocks()
{
    ICodePropertyMng* properties = m_properties ? m_properties : ICodePropertyMng::instance();
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    m_stockBlocks.clear();
    m_otherBlocks.clear();
    for (const auto& entry : m_blockStocks) {
        if (entry.first.kind != common::KIND_BLOCK)
            continue;
        common::PtrCodeProperty property;
        if (!properties->getCodeProperty(entry.first, property).success || !property)
            continue;
        parseBlockData(entry, m_stockBlocks, m_otherBlocks, property->blockType);
    }
}

void SystemBlockManager::parseBlockData(const SectorMap::value_type& entry,
                                        std::map<common::CodeID, StockBlocks>& stockBlocks,
                                        std::vector<common::CodeID>& otherBlocks, int32_t type)
{
    CPerformanceTesting probe("parseBlockData");
    std::vector<common::CodeID> StockBlocks::*list = nullptr;
    switch (type) {
    case 101003:
        list = &StockBlocks::industry;
        break;
    case 101002:
        list = &StockBlocks::concepts;
        break;
    case 101001:
        list = &StockBlocks::region;
        break;
    case 101999:
        otherBlocks.push_back(entry.first);
        return;
    default:
        return;
    }
    for (const common::CodeID& stock : entry.second)
        (stockBlocks[stock].*list).push_back(entry.first);
}

} // namespace feedstore
