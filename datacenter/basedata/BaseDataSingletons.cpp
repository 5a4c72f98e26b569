// The process-wide objects of the base data. They live until the process ends and are never
// destroyed, so the maintenance thread and pool tasks never see them go away.
#include "basedata/CodePropertyMng.h"
#include "basedata/SystemBlockManager.h"
#include "basedata/TradeableStockMgr.h"

ICodePropertyMng* ICodePropertyMng::instance()
{
    static auto* store = new feedstore::CodePropertyMng();
    return store;
}

ISystemBlockManager* ISystemBlockManager::instance()
{
    static auto* manager = new feedstore::SystemBlockManager();
    return manager;
}

ITradeableStockMgr* ITradeableStockMgr::instance()
{
    static auto* manager = new feedstore::TradeableStockMgr();
    return manager;
}

feedstore::CodePropertyMng* feedstore::codePropertyStore()
{
    return static_cast<feedstore::CodePropertyMng*>(ICodePropertyMng::instance());
}
