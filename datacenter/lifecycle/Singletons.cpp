/*
 * Builds the process-wide objects of the data centre on first use and connects them through
 * callbacks, so that the maintenance thread, the server directory and the quote routers reach each
 * other without holding direct references. Most callbacks look up their target only when they are
 * called, which keeps the building of one object from building the others. Two small registries,
 * each under its own mutex, hold the steps run at the end of the start and at the beginning of the
 * release. The steps are copied out under the lock and called without it, so a step may register
 * others without blocking itself.
 */
#include "lifecycle/Singletons.h"

#include <mutex>
#include <random>
#include <vector>

#include "access/ServerFactory.h"
#include "analysis/MarketAnalysisServer.h"
#include "analysis/PushMessageServer.h"
#include "announce/AnnouncePageTask.h"
#include "common/FilePath.h"
#include "common/HttpHelper.h"
#include "common/ThreadPool.h"
#include "common/TradeCalendar.h"
#include "datacenter/CLocalMessageServer.h"
#include "quote/HistoryQuote.h"
#include "quote/RealTimeQuote.h"
#include "httpquote/ExtendServer.h"
#include "quoteserver/QuoteServer.h"

namespace feedstore {
// The sector quote server client (datacenter/blockhqtcp/).
void registerSystemBlockServerType();
} // namespace feedstore
#include "support/FeedstoreLog.h"
#include "support/QuoteSettings.h"
#include "userkeep/ActivityMgr.h"

namespace feedstore {
namespace {

// Apart from the clock, nothing is fetched here: the lambdas find their services when a
// maintenance pass calls them.
MaintainServices productionMaintainServices()
{
    MaintainServices services;
    services.clock = &systemClock();
    services.loadReconnectTimes = [](std::vector<int>& times) {
        return configuredSettings().reconnectTimes(times);
    };
    // Without a calendar the day counts as no trading day, so checkReInit sends no notice.
    services.isTradingDay = [](int date) {
        auto calendar = common::ITradeCalendar::instance();
        return calendar && calendar->isTradingDay(static_cast<uint32_t>(date));
    };
    services.queueAnnounceCheck = [] {
        // The check's exchange gives up when the data centre is released.
        AnnounceServices announce = productionAnnounceServices();
        announce.post = [](const std::string& url, const std::string& body, std::string& reply) {
            return HttpHelper::getInstance()->post(url, body, reply, lifecycleWork().stopping());
        };
        // The check goes to the pool, so its HTTP exchange does not hold up the maintenance pass
        // that asked for it.
        lifecycleWork().queue(std::make_shared<doAnnouncePageTask>(std::move(announce)));
    };
    services.refreshActivities = [] { IActivityMgr::instance()->refresh(); };
    services.startReboot = [] {
        IFilePath* paths = IFilePath::instance();
        if (!paths->StartProgram(paths->GetProgramFolder() + "\\Reboot.exe", "restart"))
            FEEDSTORE_ERROR("MaintainThread::checkReboot", "无法启动重启程序 Reboot");
    };
    services.resetQuoteConnections = [] { return IConnectServer::instance()->reconnect(); };
    services.pushMessage = [](common::MessageItem& item) {
        CLocalMessageServer::instance()->pushMsg(item);
    };
    // Gives a delay from 0 to 300 seconds, both ends included. The generator is seeded once and
    // changes with every draw, so the mutex keeps two callers from drawing at the same time.
    services.resetDelaySeconds = [] {
        static std::mutex mutex;
        static std::mt19937 generator{std::random_device{}()};
        std::lock_guard<std::mutex> lock(mutex);
        return std::uniform_int_distribution<int>(0, 300)(generator);
    };
    return services;
}

// The maintenance list stores plain pointers, so the directory needs both callbacks: a task it
// adds has to be removed before the task is destroyed.
ConnectServerServices productionDirectoryServices()
{
    ConnectServerServices services;
    services.clock = &systemClock();
    services.readConfig = [](ServerSiteTable& table) {
        return readServerConfig(serverConfigPath(IFilePath::instance()->GetProgramFolder()), table);
    };
    services.makeServer = [](const common::QuoteServerInfo& site) {
        return ServerFactory::instance().create(site);
    };
    services.addMaintainTask = [](IMaintainTask* task) {
        MaintainThread::instance().addTask(task);
    };
    services.removeMaintainTask = [](IMaintainTask* task) {
        MaintainThread::instance().removeTask(task);
    };
    return services;
}

std::mutex dateTimeStepsMutex;
// The list is built at first use, so a step can be registered even while static objects of other
// source files are still being initialised. Callers hold dateTimeStepsMutex while they use the
// returned reference.
std::vector<std::function<void()>>& dateTimeSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

// The directory is looked up at each call of the returned function, so building a router does not
// build the directory.
DirectorySource productionDirectory()
{
    return [] { return IConnectServer::instance(); };
}

} // namespace

MaintainThread& MaintainThread::instance()
{
    static MaintainThread thread(productionMaintainServices());
    return thread;
}

PoolWork& lifecycleWork()
{
    static PoolWork work;
    return work;
}

// The mutex stays held while the directory is built, so its constructor must not come back here.
// The object is only created at this point; CFeedstore::init initialises it separately.
std::shared_ptr<ConnectServer> connectServerInstance()
{
    static std::mutex mutex;
    static std::shared_ptr<ConnectServer> directory;
    std::lock_guard<std::mutex> lock(mutex);
    if (!directory)
        directory = std::make_shared<ConnectServer>(productionDirectoryServices());
    return directory;
}

void addDateTimeStep(std::function<void()> step)
{
    std::lock_guard<std::mutex> lock(dateTimeStepsMutex);
    dateTimeSteps().push_back(std::move(step));
}

// The steps stay registered after they ran, so each later start runs them again. A step added
// while this loop runs is not in the copy and waits for the next start.
void runDateTimeSteps()
{
    std::vector<std::function<void()>> steps;
    {
        std::lock_guard<std::mutex> lock(dateTimeStepsMutex);
        steps = dateTimeSteps();
    }
    for (auto& step : steps)
        step();
}

namespace {

std::mutex releaseStepsMutex;
std::function<void()> newsReleaseStep;
std::function<void()> watchListReleaseStep;

} // namespace

void setNewsReleaseStep(std::function<void()> step)
{
    std::lock_guard<std::mutex> lock(releaseStepsMutex);
    newsReleaseStep = std::move(step);
}

void setWatchListReleaseStep(std::function<void()> step)
{
    std::lock_guard<std::mutex> lock(releaseStepsMutex);
    watchListReleaseStep = std::move(step);
}

// The second look at the news step is made only when the first found none, so a news service that
// was already stopped is not stopped twice. For example, with no news step at first, the watch
// lists stop, the step is read again, and it runs if the worker registered it meanwhile.
void runServiceReleaseSteps()
{
    std::function<void()> news, watchLists;
    {
        std::lock_guard<std::mutex> lock(releaseStepsMutex);
        news = newsReleaseStep;
        watchLists = watchListReleaseStep;
    }
    if (news)
        news();
    if (watchLists)
        watchLists();
    // A code change the watch-list worker was running may have built the news service after the
    // first step; with the worker ended no one builds it any more, so it is stopped now.
    if (!news) {
        {
            // The lock is taken again because the registration may have come from another thread
            // after the first copy.
            std::lock_guard<std::mutex> lock(releaseStepsMutex);
            news = newsReleaseStep;
        }
        if (news)
            news();
    }
}

void registerServerTypes()
{
    // Once per process, so that a maker registered afterwards (a test's scripted server)
    // stays in place across starts.
    static std::once_flag registered;
    // A second thread arriving during the registration waits for it to end, so no caller goes on
    // with only some of the makers registered.
    std::call_once(registered, [] {
        // The server clients register here as they join the library, one line per site type.
        registerQuoteServerType();
        registerExtendServerType();
        registerMarketAnalysisServerType();
        registerMessageServerType();
        registerSystemBlockServerType();
    });
}

} // namespace feedstore

std::shared_ptr<IConnectServer> IConnectServer::instance()
{
    return feedstore::connectServerInstance();
}

// A failed initialisation is tried again at the next call, since the flag is set only on success.
// The router is returned either way, so a caller may hold one that is not initialised yet. The
// lock covers the initialisation too, so it must not ask for this instance again.
std::shared_ptr<IHistoryQuote> IHistoryQuote::instance()
{
    static std::mutex mutex;
    static std::shared_ptr<feedstore::HistoryQuote> router;
    static bool initialised = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (!router)
        router = std::make_shared<feedstore::HistoryQuote>(feedstore::productionDirectory());
    if (!initialised) {
        common::Result result = router->init();
        initialised = result.success;
        if (result.success)
            FEEDSTORE_INFO("HistoryQuote::instance", "初始化完成");
        else
            FEEDSTORE_ERROR("HistoryQuote::instance", "初始化失败，错误信息：%s",
                            result.message.c_str());
    }
    return router;
}

// Unlike the history router, this one is initialised only in the call that builds it: a failure is
// logged and later calls return the same router without another try.
std::shared_ptr<IRealTimeQuote> IRealTimeQuote::instance()
{
    static std::mutex mutex;
    static std::shared_ptr<feedstore::RealTimeQuote> router;
    std::lock_guard<std::mutex> lock(mutex);
    if (!router) {
        router = std::make_shared<feedstore::RealTimeQuote>(feedstore::productionDirectory());
        common::Result result = router->init();
        if (result.success)
            FEEDSTORE_INFO("RealTimeQuote::instance", "初始化完成");
        else
            FEEDSTORE_ERROR("RealTimeQuote::instance", "初始化失败，错误信息：%s",
                            result.message.c_str());
    }
    return router;
}
