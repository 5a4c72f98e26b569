// SystemBlockManager: the sector membership handed over by the constituent reader and the
// reverse index from each stock to its industry, concepts and region sectors, rebuilt on the
// common thread pool from the sector types of the code properties.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISystemBlockManager.h"

namespace feedstore {

struct StockBlocks {
    std::vector<common::CodeID> industry; // type 101003
    std::vector<common::CodeID> concepts; // type 101002
    std::vector<common::CodeID> region;   // type 101001
};

class SystemBlockManager final : public ISystemBlockManager {
public:
    using SectorMap = std::map<common::CodeID, std::vector<common::CodeID>>;
    // properties: where the sector types come from (default ICodePropertyMng::instance());
    // runTask: runs the rebuild (default: the common thread pool).
    explicit SystemBlockManager(ICodePropertyMng* properties = nullptr,
                                std::function<void(std::function<void()>)> runTask = {});

    common::Result getStockBusinessBlockInfo(const common::CodeID& stock,
                                             common::CodeID& sector) override;
    common::Result getStockBlockInfo(const common::CodeID& stock,
                                     std::vector<common::CodeID>& sectors) override;
    common::Result getBlockList(int type, std::vector<common::CodeID>& sectors) override;
    common::Result getBlockStock(const common::CodeID& sector,
                                 std::vector<common::CodeID>& stocks) override;
    common::Result getAllBlocks(std::vector<common::CodeID>& sectors) override;
    common::Result reserved() override;
    void registerCallBacker(ISystemBlockCallBacker* callBacker) override;
    void unregisterCallBacker(ISystemBlockCallBacker* callBacker) override;

    // Replaces the sector members; the stocks' sectors are rebuilt on the pool, after which the
    // listeners are told when the members changed.
    common::Result initMarketBlock(const SectorMap& sectors);
    void rebuildStockBlocks();

private:
    static void parseBlockData(const SectorMap::value_type& entry,
                               std::map<common::CodeID, StockBlocks>& stockBlocks,
                               std::vector<common::CodeID>& otherBlocks, int32_t type);
    void notifyCallBackers();

    ICodePropertyMng* m_properties;
    std::function<void(std::function<void()>)> m_runTask;
    std::shared_mutex m_mutex;
    std::map<common::CodeID, StockBlocks> m_stockBlocks;
    SectorMap m_blockStocks;
    std::vector<common::CodeID> m_otherBlocks;
    std::mutex m_listenerLock;
    std::vector<ISystemBlockCallBacker*> m_listeners;
    // Held while listeners are told: a listener's leave waits for a running notice.
    std::recursive_mutex m_notifyMutex;
};

} // namespace feedstore
