/*
 * Binds each reader of a SecuritySource to the data centre's block manager or property store. The
 * lambdas capture nothing and fetch the manager on each call, so a source may be made before the
 * managers exist. A missing manager or a failed call gives an empty list, or null for a property.
 */
#include "SecuritySource.h"

#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISystemBlockManager.h"

namespace tools {

SecuritySource SecuritySource::dataCentre()
{
    SecuritySource source;
    source.allBlocks = [] {
        std::vector<common::CodeID> blocks;
        // The list is cleared on failure so that a partly filled one never reaches the caller.
        if (ISystemBlockManager* sectors = ISystemBlockManager::instance())
            if (!sectors->getAllBlocks(blocks).success)
                blocks.clear();
        return blocks;
    };
    source.members = [](const common::CodeID& block) {
        std::vector<common::CodeID> codes;
        if (ISystemBlockManager* sectors = ISystemBlockManager::instance())
            if (!sectors->getBlockStock(block, codes).success)
                codes.clear();
        return codes;
    };
    source.sectorsOf = [](const common::CodeID& security) {
        std::vector<common::CodeID> codes;
        if (ISystemBlockManager* sectors = ISystemBlockManager::instance())
            if (!sectors->getStockBlockInfo(security, codes).success)
                codes.clear();
        return codes;
    };
    source.kindSectors = [](const std::string& kind) {
        std::vector<common::CodeID> codes;
        if (ICodePropertyMng* store = ICodePropertyMng::instance())
            if (!store->findCodeIDs(kind, codes).success)
                codes.clear();
        return codes;
    };
    source.systemSectors = [] {
        std::vector<common::PtrCodeProperty> records;
        if (ICodePropertyMng* store = ICodePropertyMng::instance())
            if (!store->getSysBlockCodeProperty(records).success)
                records.clear();
        return records;
    };
    source.property = [](const common::CodeID& code) -> common::PtrCodeProperty {
        common::PtrCodeProperty record;
        ICodePropertyMng* store = ICodePropertyMng::instance();
        // A failed look-up returns null even if the store has set the record.
        if (!store || !store->getCodeProperty(code, record).success)
            return nullptr;
        return record;
    };
    return source;
}

const std::vector<SectorKind>& pickerSectorKinds()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const std::vector<SectorKind> kinds = {
        {"地域板块", "101001"}, {"概念板块", "101002"}, {"行业板块", "101003"}};
    return kinds;
}

} // namespace tools
