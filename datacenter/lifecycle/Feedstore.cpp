#include "datacenter/CFeedstore.h"

#include "basedata/CodePropertyMng.h"
#include "common/ThreadPool.h"
#include "datacenter/CLocalMessageServer.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IHistoryQuote.h"
#include "datacenter/IRealTimeQuote.h"
#include "datacenter/IUpdateUseTimeServer.h"
#include "lifecycle/Singletons.h"
#include "quoteserver/QuoteCodeLookup.h"
#include "quote/HistoryQuote.h"
#include "quote/RealTimeQuote.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

// The last step of the start, run once on a pool thread: server clock, trading calendar, then
// usage-time accounting, then the steps registered with addDateTimeStep.
class InitDateTimeTask final : public IThreadPoolTask {
public:
    void doTask() override
    {
        codePropertyStore()->getServerTime();
        codePropertyStore()->initTradeDays();
        IUpdateUseTimeServer::instance()->start();
        runDateTimeSteps();
    }
    void stop() override {}
};

} // namespace feedstore

void CFeedstore::init()
{
    feedstore::lifecycleWork().open();
    // The code-property store comes first: the server clients and the date-time task use it.
    // Its result is not looked at; a start after a release takes background work again.
    ICodePropertyMng::instance();
    feedstore::codePropertyStore()->start();
    // The quote server clients know securities through the store (a reply's security and
    // kind are the store's, else the record's own kind), not by the exchanges' code ranges.
    feedstore::setQuoteCodeLookup(std::make_shared<feedstore::StoreCodeLookup>());
    feedstore::registerServerTypes();
    feedstore::MaintainThread::instance().init();
    common::Result result = IConnectServer::instance()->init();
    if (result.success)
        FEEDSTORE_INFO("CFeedstore::init", "Server管理模块初始化完成");
    else
        FEEDSTORE_ERROR("CFeedstore::init", "Server管理模块初始化失败，错误信息：%s",
                        result.message.c_str());
    feedstore::lifecycleWork().queue(std::make_shared<feedstore::InitDateTimeTask>());
}

// The news service and the watch lists stop first (when they exist). The routers are released
// before the directory, so that they still find their servers when
// they cancel and unsubscribe. The maintenance thread stops after the tasks were taken off its
// list; the pool work of the start and of the maintenance passes (the date-time task and the
// announcement checks) ends last, once no pass can queue more.
void CFeedstore::release()
{
    // News and watch lists first, and only when they were built (each registers its step when
    // its object is built): the watch-list worker and its queued changes stop before the message
    // bus they report to.
    feedstore::runServiceReleaseSteps();
    CLocalMessageServer::instance()->release();
    std::static_pointer_cast<feedstore::HistoryQuote>(IHistoryQuote::instance())->release();
    std::static_pointer_cast<feedstore::RealTimeQuote>(IRealTimeQuote::instance())->release();
    IConnectServer::instance()->release();
    feedstore::codePropertyStore()->release();
    feedstore::MaintainThread::instance().stop();
    feedstore::lifecycleWork().close();
}

common::Result CFeedstore::reinit()
{
    common::Result result = common::Result::ok();
    result = ICodePropertyMng::instance()->init();
    result = IConnectServer::instance()->reinit();
    return result;
}
