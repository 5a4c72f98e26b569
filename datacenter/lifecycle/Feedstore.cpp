#include "datacenter/CFeedstore.h"

#include "common/ThreadPool.h"
#include "datacenter/CLocalMessageServer.h"
#include "datacenter/IHistoryQuote.h"
#include "datacenter/IRealTimeQuote.h"
#include "lifecycle/Singletons.h"
#include "quote/HistoryQuote.h"
#include "quote/RealTimeQuote.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

// The last step of the start, run once on a pool thread: server clock, trading calendar and
// usage-time accounting.
class InitDateTimeTask final : public IThreadPoolTask {
public:
    void doTask() override { runDateTimeSteps(); }
    void stop() override {}
};

} // namespace feedstore

void CFeedstore::init()
{
    feedstore::registerServerTypes();
    feedstore::MaintainThread::instance().init();
    common::Result result = IConnectServer::instance()->init();
    if (result.success)
        FEEDSTORE_INFO("CFeedstore::init", "Server管理模块初始化完成");
    else
        FEEDSTORE_ERROR("CFeedstore::init", "Server管理模块初始化失败，错误信息：%s",
                        result.message.c_str());
    CThreadPool* pool = CThreadPool::instance();
    pool->addTask(pool->generateTaskId(), std::make_shared<feedstore::InitDateTimeTask>());
}

void CFeedstore::release()
{
    CLocalMessageServer::instance()->release();
    std::static_pointer_cast<feedstore::HistoryQuote>(IHistoryQuote::instance())->release();
    std::static_pointer_cast<feedstore::RealTimeQuote>(IRealTimeQuote::instance())->release();
    IConnectServer::instance()->release();
    feedstore::MaintainThread::instance().stop();
}

common::Result CFeedstore::reinit()
{
    common::Result result = common::Result::ok();
    result = IConnectServer::instance()->reinit();
    return result;
}
