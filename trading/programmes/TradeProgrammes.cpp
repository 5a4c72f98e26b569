/*
 * Logs the making and the end of the profit monitor object and stores the engine and system
 * settings it uses later.
 */
#include "programmes/TradeProgrammes.h"

#include "programmes/AccountProfitMonitor.h"

#include "engine/ServiceLookup.h"
#include "engine/TradeLog.h"
#include "trading/IOrderdeskObj.h"
#include "trading/OrderdeskIds.h"

namespace trading {

CTradeProfitMonitor::CTradeProfitMonitor()
{
    TRADE_LOG_AS(journaler::LOG_DEBUG, "CTradeProfitMonitor::CTradeProfitMonitor",
                 "创建交易止损止盈监控系统 %p", static_cast<void*>(this));
}

CTradeProfitMonitor::~CTradeProfitMonitor()
{
    TRADE_LOG_AS(journaler::LOG_DEBUG, "CTradeProfitMonitor::~CTradeProfitMonitor",
                 "销毁交易止损止盈监控系统 %p", static_cast<void*>(this));
}

void CTradeProfitMonitor::Initialize(IMxDSEngine* engine, IMxQuoteSys* quoteConfigSection)
{
    TRADE_LOG_AS(journaler::LOG_INFO, "CTradeProfitMonitor::Initialize",
                 "止损止盈监控系统执行初始化操作 %p", static_cast<void*>(this));
    // Both pointers are borrowed and stored unchecked. An account's monitor takes the engine when
    // it is made, so a later Initialize does not reach existing ones.
    m_engine = engine;
    m_quoteConfigSection = quoteConfigSection;
}


} // namespace trading
