// ISystemBlockManager: the system sectors: the industry sector of a stock, all sectors of a
// stock, the sectors of a group, the members of a sector. Sectors and groups are code ids of
// kind 4 (block) and market 4 (BK).
#pragma once

#include <vector>

#include "common/CodeID.h"
#include "common/Result.h"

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
};
