// The data centre's start and stop through its exported entry and singletons, with a scripted
// quote server built from a real ServerConfig.xml of a temporary install folder.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "FakeQuoteServer.h"
#include "RecordingSubscriber.h"
#include "access/ServerFactory.h"
#include "common/Convert.h"
#include "datacenter/CFeedstore.h"
#include "datacenter/CLocalMessageServer.h"
#include "datacenter/IConnectServer.h"
#include "datacenter/IHistoryQuote.h"
#include "datacenter/IRealTimeQuote.h"
#include "journaler/MxLogger.h"
#include "lifecycle/Singletons.h"

using namespace feedstore::testing;

namespace {

std::filesystem::path installFolder()
{
    static const auto folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("feedstore-lifecycle-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "system/kwoconfig");
        std::filesystem::create_directories(path / "bin/log");
        std::filesystem::create_directories(path / "User");
        setenv("QUORVIN_HOME", path.c_str(), 1);
        journaler::setLogFolder((path / "bin/log").string());
        return path;
    }();
    return folder;
}

std::string readLog()
{
    journaler::flushAll();
    std::ifstream file(installFolder() / "bin/log/Feedstore.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::shared_ptr<FakeQuoteServer> builtServer;

class Lifecycle : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        installFolder();
        feedstore::registerServerTypes(); // the production makers first, then the scripted one
        feedstore::ServerFactory::instance().registerType(0, [](const common::QuoteServerInfo&
                                                                    site) {
            builtServer = std::make_shared<FakeQuoteServer>(site.serverId, std::set<int>{0, 1, 6});
            return std::static_pointer_cast<IServer>(builtServer);
        });
    }
};

} // namespace

TEST_F(Lifecycle, SingletonsAnswerBeforeStart)
{
    EXPECT_EQ(IConnectServer::instance(), IConnectServer::instance());
    EXPECT_EQ(IHistoryQuote::instance(), IHistoryQuote::instance());
    EXPECT_EQ(IRealTimeQuote::instance(), IRealTimeQuote::instance());
    EXPECT_EQ(CLocalMessageServer::instance(), CLocalMessageServer::instance());
    common::KlineRequest request;
    request.code = stock("600000");
    request.endTime = 1;
    EXPECT_EQ(IHistoryQuote::instance()->requestKlineData(0, request).message, "不支持的数据");
}

TEST_F(Lifecycle, StartWithoutConfigurationLogsTheFailureAndStillRuns)
{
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
    CFeedstore::init();
    EXPECT_TRUE(feedstore::MaintainThread::instance().isRunning());
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        EXPECT_TRUE(
            state->ran.wait_for(lock, std::chrono::seconds(30), [&] { return state->runs == 1; }));
    }
    // The log is written as UTF-8.
    EXPECT_NE(readLog().find(
                  Convert::gbk_2_utf8("Server管理模块初始化失败，错误信息：加载Server.xml失败！")),
              std::string::npos);
    CFeedstore::release();
    EXPECT_FALSE(feedstore::MaintainThread::instance().isRunning());
}

TEST_F(Lifecycle, StartConnectsReleaseEndsEverythingWithWorkInFlight)
{
    std::ofstream(installFolder() / "system/kwoconfig/ServerConfig.xml")
        << R"(<root><Quote><site name="main" IP="127.0.0.1" port="28101" DefaultConnect="1" Type="0"/></Quote></root>)";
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
}
