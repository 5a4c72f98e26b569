// The whole road: server directory, history and real-time routers, the quote server client
// made by the server factory, a loopback socket and the quote server peer.
#include "QuotePeerFixture.h"

#include <atomic>
#include <thread>

#include "access/ConnectServer.h"
#include "access/ServerFactory.h"
#include "quote/HistoryQuote.h"
#include "quote/RealTimeQuote.h"
#include "userkeep/LoginAccount.h"

using namespace quotetest;

namespace {

class StepClock : public feedstore::IClock {
public:
    std::atomic<int64_t> seconds{1'717'554'600};
    int64_t nowSeconds() override { return seconds.load(); }
    bool serverTime(int& date, int& time) override
    {
        date = static_cast<int>(kTradingDate);
        time = 103000000;
        return true;
    }
};

class QuoteRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        peerkit::TcpPeerOptions peerOptions;
        peerOptions.maxLifetimeMs = 60000;
        peer = std::make_unique<peerkit::TcpPeer>(peerOptions);
        peerquote::QuotePeerOptions options;
        options.token = kToken;
        options.clock = [] { return kClockMs; };
        options.pushIntervalMs = 100;
        service = peerquote::setupQuotePeer(*peer, options);
        ASSERT_TRUE(peer->start().success);

        ILoginAccount::instance()->setAccountInfo({"tester", kToken});
        feedstore::registerQuoteServerType();
        common::QuoteServerInfo site;
        site.type = 0;
        site.serverId = 3;
        site.defaultConnect = true;
        site.address = "127.0.0.1";
        site.port = peer->port();
        site.name = "quote peer";
        feedstore::ConnectServerServices services;
        services.clock = &clock;
        services.readConfig = [site](feedstore::ServerSiteTable& table) {
            table[1].push_back(site);
            return common::Result::ok();
        };
        services.makeServer = [](const common::QuoteServerInfo& info) {
            return feedstore::ServerFactory::instance().create(info);
        };
        services.canMakeType = [](int type) {
            return feedstore::ServerFactory::instance().hasType(type);
        };
        services.addMaintainTask = [](IMaintainTask*) {};
        services.removeMaintainTask = [](IMaintainTask*) {};
        directory = std::make_shared<feedstore::ConnectServer>(services);
        statuses = std::make_shared<StatusRecorder>();
        directory->registerStatusCallBacker(statuses);
        auto source = [this] { return std::static_pointer_cast<IConnectServer>(directory); };
        history = std::make_shared<feedstore::HistoryQuote>(source);
        realTime = std::make_shared<feedstore::RealTimeQuote>(source);
        ASSERT_TRUE(history->init().success);
        ASSERT_TRUE(realTime->init().success);
        directory->init();
        directory->doMaintainTask();
        ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, 1))
            << "the client did not come up";
        client = std::dynamic_pointer_cast<feedstore::QuoteServer>(directory->getServer(3, 1));
        ASSERT_TRUE(client);
    }

    void TearDown() override
    {
        if (realTime)
            realTime->release();
        if (history)
            history->release();
        if (directory)
            directory->release();
        if (peer)
            peer->stop();
    }

    // The directory's reconnect check, once its interval has passed.
    void runDirectoryCheck()
    {
        clock.seconds += 5;
        directory->doMaintainTask();
    }

    StepClock clock;
    std::unique_ptr<peerkit::TcpPeer> peer;
    std::shared_ptr<peerquote::QuotePeerService> service;
    std::shared_ptr<feedstore::ConnectServer> directory;
    std::shared_ptr<feedstore::HistoryQuote> history;
    std::shared_ptr<feedstore::RealTimeQuote> realTime;
    std::shared_ptr<feedstore::QuoteServer> client;
    std::shared_ptr<StatusRecorder> statuses;
};

common::KlineRequest daily(const std::shared_ptr<DataRecorder>& recorder, uint32_t count)
{
    common::KlineRequest request;
    request.code = stock("600000");
    request.period = 11;
    request.maxCount = count;
    request.callBacker = recorder;
    return request;
}

} // namespace

TEST_F(QuoteRoad, HistoryRequestTravelsThroughTheRouterAndBack)
{
    auto recorder = std::make_shared<DataRecorder>();
    const int id = history->generateRequestID();
    ASSERT_TRUE(history->requestKlineData(id, daily(recorder, 120)).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_EQ(recorder->historyKlines[0].id, id);
    EXPECT_EQ(recorder->historyKlines[0].data.size(), 120u);
}

TEST_F(QuoteRoad, PushesComeBackAfterTheSocketReconnectsByItself)
{
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = stock("600000");
    subscribe.callBacker = recorder;
    const int id = realTime->generateRequestID();
    ASSERT_TRUE(realTime->subscribeDealTick(id, subscribe).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->realTimeTicks.empty(); }));

    client->setReconnectDelay(100);
    peer->dropAllClients();
    ASSERT_TRUE(peer->waitForReceived(1060, 2, 8000)) << "the subscription was not sent again";
    const size_t before = recorder->realTimeTicks.size();
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->realTimeTicks.size() > before + 2; }));
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        EXPECT_EQ(recorder->realTimeTicks.back().id, id);
        EXPECT_TRUE(recorder->realTimeTicks.back().result.success);
    }

    ASSERT_TRUE(realTime->unsubscribeDealTick(id).success);
    ASSERT_TRUE(peer->waitForReceived(1070, 1, 2000));
    EXPECT_EQ(client->subscriptionCount(), 0u);
}

TEST_F(QuoteRoad, CorruptReplyIsDroppedAndTheRequestAnsweredAfterTheDirectoryReconnects)
{
    auto recorder = std::make_shared<DataRecorder>();
    peerkit::TcpFaults faults;
    faults.corruptCheck = true;
    peer->setFaults(faults);
    const int id = history->generateRequestID();
    ASSERT_TRUE(history->requestKlineData(id, daily(recorder, 40)).success);
    ASSERT_TRUE(statuses->waitFor([&] { return client->outOfStepCount() > 0; }));
    EXPECT_FALSE(client->isConnect());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(recorder->historyKlines.empty());

    peer->setFaults({});
    runDirectoryCheck(); // connects again and tells the routers (status 7)
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_EQ(recorder->historyKlines.size(), 1u);
    EXPECT_EQ(recorder->historyKlines[0].id, id);
    EXPECT_EQ(recorder->historyKlines[0].data.size(), 40u)
        << recorder->historyKlines[0].result.message;
}
