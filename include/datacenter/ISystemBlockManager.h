// ISystemBlockManager: the system sectors: the industry sector of a stock, all sectors of a
// stock, the sectors of a group, the members of a sector. Sectors and groups are code ids of
// kind 4 (block) and market 4 (BK).
#pragma once

#include <vector>

#include "common/CodeID.h"
#include "common/Result.h"

// Told when a hand-over changed the sector lists, once every query answers from the new ones;
// read them again. Called on the thread that rebuilt the stocks' sectors (a pool thread), never
// under the manager's lock: listeners that draw hand the notice to their own UI thread.
class ISystemBlockCallBacker {
public:
    virtual ~ISystemBlockCallBacker() = default;
    virtual void onSystemBlockChanged() = 0;
};

class ISystemBlockManager {
public:
    static ISystemBlockManager* instance();

    virtual ~ISystemBlockManager() = default;
    virtual common::Result getStockBusinessBlockInfo(const common::CodeID& stock,
                                                     common::CodeID& sector) = 0;
    virtual common::Result getStockBlockInfo(const common::CodeID& stock,
                                             std::vector<common::CodeID>& sectors) = 0;
    // type 101001 region, 101002 concept, 101003 industry, 101999 the other sectors.
    virtual common::Result getBlockList(int type, std::vector<common::CodeID>& sectors) = 0;
    virtual common::Result getBlockStock(const common::CodeID& sector,
                                         std::vector<common::CodeID>& stocks) = 0;
    virtual common::Result getAllBlocks(std::vector<common::CodeID>& sectors) = 0;
    virtual common::Result reserved() = 0;
    // Listeners in registration order, no duplicates; not owned. After unregisterCallBacker
    // returns, a notice running on another thread has ended and no other reaches the listener.
    virtual void registerCallBacker(ISystemBlockCallBacker* callBacker) = 0;
    virtual void unregisterCallBacker(ISystemBlockCallBacker* callBacker) = 0;
};
