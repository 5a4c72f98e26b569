// The data centre's start and stop through its exported entry and singletons, with a scripted
// quote server built from a real ServerConfig.xml of a temporary install folder, the
// configuration library loaded as the host loads it, and the HTTP base-data peer on loopback
// behind the configured service addresses.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "BaseDataPeer.h"
#include "FakeQuoteServer.h"
#include "RecordingSubscriber.h"
#include "TestPaths.h"
#include "access/ServerFactory.h"
#include "basedata/CodePropertyMng.h"
#include "common/Convert.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "datacenter/CFeedstore.h"
#include "datacenter/CLocalMessageServer.h"
#include "datacenter/IConnectServer.h"
#include "datacenter/IFundFlowMgr.h"
#include "datacenter/IHistoryQuote.h"
#include "datacenter/IIndicators.h"
#include "datacenter/IMarketAnalysis.h"
#include "datacenter/IMessages.h"
#include "datacenter/INews.h"
#include "datacenter/IRealTimeQuote.h"
#include "datacenter/ISTLSQuote.h"
#include "datacenter/ISelfBlockManager.h"
#include "datacenter/ISystemBlockManager.h"
#include "datacenter/ITradeableStockMgr.h"
#include "datacenter/IUpdateUseTimeServer.h"
#include "info/News.h"
#include "journaler/MxLogger.h"
#include "lifecycle/Singletons.h"
#include "modhost/IModulePluginMgr.h"
#include "peerkit/HttpPeer.h"
#include "quoteserver/TableQuoteReaders.h"
#include "selfblock/SelfBlockManager.h"
#include "selfblock/SelfBlockSingleton.h"
#include "userkeep/LoginAccount.h"

using namespace feedstore::testing;

namespace {

// Laid out again when a suite's end removed it (a repeated run starts the suite again).
std::filesystem::path installFolder()
{
    static const auto folder = [] {
        // A folder of this name left by an ended program of the same process id goes first.
        const auto path = std::filesystem::temp_directory_path() /
                          ("feedstore-lifecycle-" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        return path;
    }();
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder / "bin/Prefstore.so"))) {
        std::filesystem::create_directories(folder / "system/kwoconfig");
        std::filesystem::create_directories(folder / "bin/log");
        std::filesystem::create_directories(folder / "User");
        const std::filesystem::path dist = testpaths::installFolder();
        for (const char* module : {"Prefstore.so", "Lexipack.so"})
            std::filesystem::create_symlink(dist / "bin" / module, folder / "bin" / module);
        setenv("QUORVIN_HOME", folder.c_str(), 1);
        journaler::setLogFolder((folder / "bin/log").string());
    }
    return folder;
}

std::string readLog(const char* name = "Feedstore.log")
{
    journaler::flushAll();
    std::ifstream file(installFolder() / "bin/log" / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::shared_ptr<FakeQuoteServer> builtServer;

// The base-data peer behind the configured addresses; the same port for the whole program.
std::unique_ptr<peerkit::HttpPeer> basePeer;
int basePeerPort = 0;

void startBasePeer()
{
    basePeer = std::make_unique<peerkit::HttpPeer>(
        peerkit::HttpPeerOptions{"lifecycle-basedata", basePeerPort, 120000});
    peerbasedata::setupBaseDataPeer(*basePeer);
    ASSERT_TRUE(basePeer->start().success);
    basePeerPort = basePeer->port();
}

// The shipped URL section with its base at the peer.
void writeUrlSection()
{
    std::ifstream shipped(std::filesystem::path(testpaths::installFolder()) /
                          "system/kwoconfig/Url.xml");
    std::stringstream text;
    text << shipped.rdbuf();
    std::string urls = text.str();
    const std::string loopback = "http://127.0.0.1:28180";
    for (size_t at = urls.find(loopback); at != std::string::npos; at = urls.find(loopback, at))
        urls.replace(at, loopback.size(), basePeer->baseUrl());
    std::ofstream(installFolder() / "system/kwoconfig/Url.xml") << urls;
}

// Runs of the date-time task: its steps come after the server clock and the trading calendar.
std::mutex dateTimeMutex;
std::condition_variable dateTimeRan;
int dateTimeRuns = 0;

bool waitForDateTimeRun(int runsBefore)
{
    std::unique_lock<std::mutex> lock(dateTimeMutex);
    return dateTimeRan.wait_for(lock, std::chrono::seconds(60),
                                [&] { return dateTimeRuns > runsBefore; });
}

int dateTimeRunCount()
{
    std::lock_guard<std::mutex> lock(dateTimeMutex);
    return dateTimeRuns;
}

template <typename Condition> bool waitUntil(Condition condition)
{
    for (int i = 0; i < 60000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// True once a test of this program has run: the singletons are built and may be released by
// then (each test runs in a process of its own under CTest; repeated runs share one).
bool g_earlierTestRan = false;

class Lifecycle : public ::testing::Test {
protected:
    void TearDown() override { g_earlierTestRan = true; }
    static void SetUpTestSuite()
    {
        installFolder();
        feedstore::registerServerTypes(); // the production makers first, then the scripted one
        feedstore::ServerFactory::instance().registerType(0, [](const common::QuoteServerInfo&
                                                                    site) {
            builtServer = std::make_shared<FakeQuoteServer>(site.serverId, std::set<int>{0, 1, 6});
            return std::static_pointer_cast<IServer>(builtServer);
        });
        feedstore::addDateTimeStep([] {
            std::lock_guard<std::mutex> lock(dateTimeMutex);
            ++dateTimeRuns;
            dateTimeRan.notify_all();
        });
        startBasePeer();
        writeUrlSection();
        // The host loads the configuration library before it starts the data centre.
        ASSERT_TRUE(IModulePluginMgr::getInstance()->LoadModule("Prefstore"));
    }
    static void TearDownTestSuite()
    {
        IModulePluginMgr::getInstance()->UnloadAll();
        basePeer.reset();
        journaler::flushAll(); // the log writer thread writes into the folder
        std::error_code ignored;
        std::filesystem::remove_all(installFolder(), ignored);
        journaler::setLogFolder(""); // lines at the exit go to the run's folder, not a new one
    }
};

} // namespace

TEST_F(Lifecycle, SingletonsAnswerBeforeStart)
{
    // Every accessor hands out one object, also when many threads make the first call at once.
    struct Seen {
        const void* codeProperties;
        const void* directory;
        const void* history;
        const void* realTime;
        const void* useTime;
        const void* messages;
        const void* systemBlocks;
        const void* tradeable;
        const void* news;
        const void* watchLists;
        const void* messageCentre;
        const void* marketAnalysis;
        const void* indicators;
        const void* fundFlow;
        bool operator==(const Seen&) const = default;
    };
    auto walk = [] {
        return Seen{ICodePropertyMng::instance(),     IConnectServer::instance().get(),
                    IHistoryQuote::instance().get(),  IRealTimeQuote::instance().get(),
                    IUpdateUseTimeServer::instance(), CLocalMessageServer::instance(),
                    ISystemBlockManager::instance(),  ITradeableStockMgr::instance(),
                    INews::instance(),                ISelfBlockManager::instance(),
                    IMessages::instance(),            IMarketAnalysis::instance(),
                    IIndicators::instance(),          IFundFlowMgr::instance()};
    };
    std::vector<Seen> seen(8);
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] { seen[i] = walk(); });
        for (auto& thread : threads)
            thread.join();
    }
    for (const Seen& one : seen) {
        EXPECT_TRUE(one == seen[0]);
        EXPECT_NE(one.useTime, nullptr);
        EXPECT_NE(one.systemBlocks, nullptr);
        for (const void* service : {one.news, one.watchLists, one.messageCentre,
                                    one.marketAnalysis, one.indicators, one.fundFlow})
            EXPECT_NE(service, nullptr);
    }
    EXPECT_TRUE(walk() == seen[0]);
    // Built and initialised from the configuration: the news service is on the maintenance list,
    // the watch lists run their worker (unless an earlier test of this program released them).
    if (!g_earlierTestRan) {
        EXPECT_TRUE(feedstore::MaintainThread::instance().hasTask(
            static_cast<feedstore::info::News*>(INews::instance())));
        EXPECT_TRUE(static_cast<feedstore::SelfBlockManager*>(ISelfBlockManager::instance())
                        ->workerRunning());
    }
    // The STLS date service is a new object on every call, also from concurrent calls; its
    // owner releases it.
    {
        std::vector<ISTLSQuote*> made(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < made.size(); ++i)
            threads.emplace_back([&, i] { made[i] = ISTLSQuote::create(); });
        for (auto& thread : threads)
            thread.join();
        std::set<ISTLSQuote*> distinct(made.begin(), made.end());
        EXPECT_EQ(distinct.size(), made.size());
        EXPECT_EQ(distinct.count(nullptr), 0u);
        for (ISTLSQuote* one : made)
            if (one)
                one->release();
    }

    EXPECT_EQ(IConnectServer::instance(), IConnectServer::instance());
    EXPECT_EQ(IHistoryQuote::instance(), IHistoryQuote::instance());
    EXPECT_EQ(IRealTimeQuote::instance(), IRealTimeQuote::instance());
    EXPECT_EQ(CLocalMessageServer::instance(), CLocalMessageServer::instance());
    common::KlineRequest request;
    request.code = stock("600000");
    request.endTime = 1;
    EXPECT_EQ(IHistoryQuote::instance()->requestKlineData(0, request).message, "不支持的数据");
}

TEST_F(Lifecycle, ReleaseStopsTheBuiltNewsServiceAndWatchListWorker)
{
    // Built (by the walk above), the news service runs on the maintenance passes and the watch
    // lists own a worker; each registered its release step when it was built, so the release
    // takes the one off the maintenance list and ends the other. The objects stay and answer.
    INews* news = INews::instance();
    ISelfBlockManager* watchLists = ISelfBlockManager::instance();
    CFeedstore::init();
    CFeedstore::release();
    EXPECT_FALSE(feedstore::MaintainThread::instance().isRunning());
    EXPECT_FALSE(feedstore::MaintainThread::instance().hasTask(
        static_cast<feedstore::info::News*>(news)));
    EXPECT_FALSE(static_cast<feedstore::SelfBlockManager*>(watchLists)->workerRunning());
    EXPECT_EQ(INews::instance(), news);
    EXPECT_EQ(ISelfBlockManager::instance(), watchLists);
}

TEST_F(Lifecycle, StartWithoutConfigurationLogsTheFailureAndStillRuns)
{
    std::filesystem::remove(installFolder() / "system/kwoconfig/ServerConfig.xml");
    // The step stays registered for later starts, so its state outlives this test.
    struct StepState {
        std::mutex mutex;
        std::condition_variable ran;
        int runs = 0;
    };
    auto state = std::make_shared<StepState>();
    feedstore::addDateTimeStep([state] {
        std::lock_guard<std::mutex> lock(state->mutex);
        ++state->runs;
        state->ran.notify_all();
    });
    ILoginAccount::instance()->setAccountInfo({"lifecycle_user", ""});
    CFeedstore::init();
    EXPECT_TRUE(feedstore::MaintainThread::instance().isRunning());
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        EXPECT_TRUE(
            state->ran.wait_for(lock, std::chrono::seconds(30), [&] { return state->runs == 1; }));
    }
    // The date-time task started usage-time accounting: the account's file is there.
    EXPECT_TRUE(std::filesystem::exists(installFolder() / "system/kwoconfig/lifecycle_user.xml"));
    IUpdateUseTimeServer::instance()->stop();
    ILoginAccount::instance()->clearAccountInfo();
    // The log is written as UTF-8.
    EXPECT_NE(readLog().find(
                  Convert::gbk_2_utf8("Server管理模块初始化失败，错误信息：加载Server.xml失败！")),
              std::string::npos);
    CFeedstore::release();
    EXPECT_FALSE(feedstore::MaintainThread::instance().isRunning());
    // After the release the accessors answer the same, now idle, objects.
    EXPECT_EQ(IUpdateUseTimeServer::instance(), IUpdateUseTimeServer::instance());
    EXPECT_EQ(IConnectServer::instance(), IConnectServer::instance());
}

TEST_F(Lifecycle, ReleaseStopsNewsThenWatchListsOnlyWhenBuilt)
{
    std::vector<std::string> steps;
    // Without the services built, a release runs neither step (and builds nothing).
    feedstore::setNewsReleaseStep(nullptr);
    feedstore::setWatchListReleaseStep(nullptr);
    CFeedstore::release();
    EXPECT_TRUE(steps.empty());
    feedstore::setWatchListReleaseStep([&] { steps.push_back("watch lists"); });
    feedstore::setNewsReleaseStep([&] {
        steps.push_back("news");
        // The message server is released after both steps: still serving here.
        EXPECT_NE(CLocalMessageServer::instance(), nullptr);
    });
    CFeedstore::release();
    EXPECT_EQ(steps, (std::vector<std::string>{"news", "watch lists"}));
    // The news service built by the watch-list worker while it was being stopped is stopped
    // once the worker has ended.
    steps.clear();
    feedstore::setNewsReleaseStep(nullptr);
    feedstore::setWatchListReleaseStep([&] {
        steps.push_back("watch lists");
        feedstore::setNewsReleaseStep([&] { steps.push_back("news"); });
    });
    CFeedstore::release();
    EXPECT_EQ(steps, (std::vector<std::string>{"watch lists", "news"}));
    // The services' own steps back, as their objects registered them when they were built.
    feedstore::setNewsReleaseStep(feedstore::info::releaseNews);
    feedstore::setWatchListReleaseStep(feedstore::releaseSelfBlockManager);
}

TEST_F(Lifecycle, StartConnectsReleaseEndsEverythingWithWorkInFlight)
{
    std::ofstream(installFolder() / "system/kwoconfig/ServerConfig.xml")
        << R"(<root><Quote><site name="main" IP="127.0.0.1" port="28101" DefaultConnect="1" Type="0"/></Quote></root>)";
    builtServer.reset(); // the server of this start, not of an earlier one
    CFeedstore::init();
    ASSERT_TRUE(builtServer);
    EXPECT_TRUE(builtServer->isConnect());
    builtServer->emitStatus(common::StatusType_Connect, common::Result::ok());
    ServerSet connected;
    IConnectServer::instance()->getConnectServerList(connected, 0);
    EXPECT_EQ(connected.size(), 1u);

    auto subscriber = std::make_shared<RecordingSubscriber>();
    common::KlineSubscribe subscribe;
    subscribe.code = stock("600000");
    subscribe.callBacker = subscriber;
    auto realTime = IRealTimeQuote::instance();
    ASSERT_TRUE(realTime->subscribeKline(realTime->generateRequestID(), subscribe).success);
    common::KlineRequest request;
    request.code = stock("600000");
    request.endTime = 1;
    request.callBacker = subscriber;
    auto history = IHistoryQuote::instance();
    ASSERT_TRUE(history->requestKlineData(history->generateRequestID(), request).success);

    // The server keeps pushing on its own thread while the data centre is released.
    const int serverId = builtServer->lastCall("subscribeKline").id;
    auto router = builtServer->callBackerOf(serverId);
    std::atomic<bool> stop{false};
    std::thread pusher([&] {
        while (!stop)
            router->onRealTimeKline(serverId, common::Result::ok(), {{}}, {});
    });
    while (subscriber->count() < 10)
        std::this_thread::yield();
    CFeedstore::release();
    const size_t afterRelease = subscriber->count();
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    stop = true;
    pusher.join();
    EXPECT_EQ(subscriber->count(), afterRelease);

    EXPECT_FALSE(feedstore::MaintainThread::instance().isRunning());
    EXPECT_FALSE(builtServer->isConnect());
    EXPECT_EQ(builtServer->calls("unsubscribeKline").size(), 1u);
    EXPECT_EQ(builtServer->calls("cancelKlineDataRequest").size(), 1u);
    EXPECT_EQ(builtServer->calls("release").size(), 1u);
    // The singletons stay and answer, now idle.
    EXPECT_EQ(IRealTimeQuote::instance(), realTime);
    EXPECT_EQ(IRealTimeQuote::instance()->subscribeKline(99, subscribe).message, "不支持的数据");
    EXPECT_TRUE(CFeedstore::reinit().success);
    CFeedstore::release(); // the next test starts from a released data centre
}

TEST_F(Lifecycle, TheStoreStartsFromThePeerAndTheDateTimeTaskSetsClockAndCalendar)
{
    TimeHelper::resetServerTime();
    const int runsBefore = dateTimeRunCount();
    CFeedstore::init();
    ASSERT_TRUE(waitForDateTimeRun(runsBefore));
    uint32_t date = 0, time = 0;
    ASSERT_TRUE(TimeHelper::getServerTime(date, time));
    // The peer's trading days: weekdays from 1990 up to the server date's year.
    const std::set<uint32_t> days = common::ITradeCalendar::instance()->getTradingDaySet();
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(*days.begin() / 10000, 1990u);
    EXPECT_EQ(*days.rbegin() / 10000, date / 10000);
    EXPECT_GT(basePeer->requestCount("/busshangqing/getTime/nowTime"), 0u);
    // The base-data download of the start fills the tables.
    std::vector<common::PtrCodeProperty> stocks;
    EXPECT_TRUE(waitUntil([&] {
        ICodePropertyMng::instance()->getStockCodeProperty(stocks);
        return !stocks.empty();
    }));
    // The extended market's index is among the indices, so its quote finds its code.
    common::CodeID extended;
    EXPECT_TRUE(ICodePropertyMng::instance()->findCodeID("KTW002.EX", extended).success);
    EXPECT_EQ(extended, common::CodeID(2, 5, "KTW002"));
    CFeedstore::release();
    EXPECT_FALSE(feedstore::MaintainThread::instance().isRunning());
    // Released, the store takes no background work until the next start.
    EXPECT_EQ(feedstore::codePropertyStore()->updateBasicData().message, "代码属性模块已停止");
    const size_t fileRequests = basePeer->requestCount(peerbasedata::kFileAddressPath);
    EXPECT_TRUE(ICodePropertyMng::instance()->init().success); // caches only
    EXPECT_TRUE(CFeedstore::reinit().success);
    EXPECT_EQ(basePeer->requestCount(peerbasedata::kFileAddressPath), fileRequests);
}

TEST_F(Lifecycle, AfterTheStartTableRecordsTakeTheirSecurityFromTheStore)
{
    CFeedstore::init();
    // 019547.SH is a bond the exchanges' code ranges call a stock; unknown to the store, the
    // record's own kind names it. A code the store knows is the store's security.
    std::string record(197, '\0');
    std::memcpy(record.data(), "019547.SH", 9);
    common::TableQuote quote;
    ASSERT_EQ(feedstore::readBondQuote(record.data(), static_cast<int>(record.size()), quote), 197);
    EXPECT_EQ(quote.code.code, "019547");
    EXPECT_EQ(quote.code.market, common::MARKET_SH);
    EXPECT_EQ(quote.code.kind, common::KIND_BOND);

    std::vector<common::PtrCodeProperty> stocks;
    ASSERT_TRUE(waitUntil([&] {
        ICodePropertyMng::instance()->getStockCodeProperty(stocks);
        return !stocks.empty();
    }));
    const common::CodeID known = stocks.front()->codeId;
    std::string key = known.code + (known.market == common::MARKET_SZ   ? ".SZ"
                                    : known.market == common::MARKET_BJ ? ".BJ"
                                                                        : ".SH");
    key.resize(9, '\0');
    std::memcpy(record.data(), key.data(), 9);
    ASSERT_EQ(feedstore::readBondQuote(record.data(), static_cast<int>(record.size()), quote), 197);
    EXPECT_EQ(quote.code, known) << "the store's security, not the bond reader's kind";
    CFeedstore::release();
}

TEST_F(Lifecycle, ANormalStartOnTheShippedServerFileLogsNoFailure)
{
    std::filesystem::copy_file(std::filesystem::path(testpaths::installFolder()) /
                                   "system/kwoconfig/ServerConfig.xml",
                               installFolder() / "system/kwoconfig/ServerConfig.xml",
                               std::filesystem::copy_options::overwrite_existing);
    const size_t logged = readLog().size();
    CFeedstore::init();
    const std::string log = readLog().substr(logged);
    EXPECT_NE(log.find(Convert::gbk_2_utf8("Server管理模块初始化完成")), std::string::npos) << log;
    EXPECT_EQ(log.find(Convert::gbk_2_utf8("Server管理模块初始化失败")), std::string::npos) << log;
    EXPECT_EQ(log.find(Convert::gbk_2_utf8("不支持的服务器类型")), std::string::npos) << log;
    CFeedstore::release();
}

TEST_F(Lifecycle, StartAndStopWithNoPeerAtAll)
{
    basePeer->stop();
    const int runsBefore = dateTimeRunCount();
    CFeedstore::init();
    EXPECT_TRUE(waitForDateTimeRun(runsBefore));
    CFeedstore::release();
    EXPECT_FALSE(feedstore::MaintainThread::instance().isRunning());
    EXPECT_EQ(feedstore::codePropertyStore()->updateBasicData().message, "代码属性模块已停止");
    startBasePeer(); // on the same port, for the tests after this one
}

TEST_F(Lifecycle, ReleaseEndsADownloadInFlightWithoutWaitingForThePeer)
{
    // The peer would answer the file-address query only when it stops (its lifetime ends), so a
    // release that waited for the exchange could return only after the peer had stopped.
    // A fresh peer on the same port: a request of an earlier test that the old peer was still
    // reading when that test released the store counts in no number of this one.
    basePeer->stop();
    startBasePeer();
    peerkit::HttpFaults faults;
    faults.slowMs = 10 * 60 * 1000;
    faults.onlyPath = peerbasedata::kFileAddressPath;
    basePeer->setFaults(faults);
    const size_t before = basePeer->requestCount(peerbasedata::kFileAddressPath);
    const size_t baseDataBefore = basePeer->requestCount(peerbasedata::kBasicDataPath);
    CFeedstore::init();
    ASSERT_TRUE(
        waitUntil([&] { return basePeer->requestCount(peerbasedata::kFileAddressPath) > before; }));
    CFeedstore::release();
    EXPECT_TRUE(basePeer->running());
    EXPECT_NE(readLog("CommonNet.log")
                  .find("HTTP GET 127.0.0.1:" + std::to_string(basePeerPort) +
                        peerbasedata::kFileAddressPath + " given up: its owner is stopping"),
              std::string::npos);
    // The refresh was ended inside its first attempt: no second attempt, no base-data request.
    EXPECT_EQ(basePeer->requestCount(peerbasedata::kFileAddressPath), before + 1);
    EXPECT_EQ(basePeer->requestCount(peerbasedata::kBasicDataPath), baseDataBefore);
    EXPECT_FALSE(feedstore::MaintainThread::instance().isRunning());
    basePeer->setFaults({});
}
