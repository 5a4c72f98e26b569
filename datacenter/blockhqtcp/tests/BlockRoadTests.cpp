// The whole road: server directory and real-time router, the sector client made by the server
// factory for a site of type 1, a loopback socket and the sector peer.
#include "BlockPeerFixture.h"
#include "QuoteRoadFixture.h"

namespace blocktest {
namespace {

// Gives each test a running sector client, reached the same way as in use: the directory reads one
// site, has the factory make its client and hands it to the router on request. The tests subscribe
// at the router and check both ends, the tables at the subscriber and the requests at the peer.
// `road` is the directory's own client, kept for its counters and its code lookup.
class BlockRoad : public BlockPeerTest {
protected:
    void SetUp() override
    {
        // The peer has to run first, because the site below takes its port from it.
        startPeer();
        ILoginAccount::instance()->setAccountInfo({"tester", kToken});
        // makeServer and canMakeType both ask the factory, so the type must be registered before
        // the directory looks for a maker.
        feedstore::registerSystemBlockServerType();
        common::QuoteServerInfo site;
        site.type = 1;
        site.serverId = 4;
        site.defaultConnect = true;
        site.address = "127.0.0.1";
        site.port = peer->port();
        site.name = "sector peer";
        feedstore::ConnectServerServices services;
        services.clock = &clock;
        // The site is captured by value, so the callback does not depend on this function's local
        // variable. The table key 1 matches site.type.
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
        // Maintenance tasks are dropped instead of scheduled, so nothing runs them in the
        // background and the test calls doMaintainTask itself.
        services.addMaintainTask = [](IMaintainTask*) {};
        services.removeMaintainTask = [](IMaintainTask*) {};
        directory = std::make_shared<feedstore::ConnectServer>(services);
        // Registered before init and the maintenance run, so the Ready status awaited below cannot
        // be missed.
        directory->registerStatusCallBacker(statuses);
        // The router gets a function rather than the directory itself, and the function reads the
        // fixture's member at each call.
        auto source = [this] { return std::static_pointer_cast<IConnectServer>(directory); };
        realTime = std::make_shared<feedstore::RealTimeQuote>(source);
        ASSERT_TRUE(realTime->init().success);
        directory->init();
        directory->doMaintainTask();
        ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, 1)) << "no sector client";
        road = std::dynamic_pointer_cast<feedstore::SystemBlockServer>(directory->getServer(4, 1));
        ASSERT_TRUE(road);
    }

    void TearDown() override
    {
        // A failed ASSERT in SetUp still leads here, so each part may be null. Users go before
        // what they use: router, directory, then peer.
        if (realTime)
            realTime->release();
        if (directory)
            directory->release();
        if (peer)
            peer->stop();
    }

    quotetest::StepClock clock;
    std::shared_ptr<feedstore::ConnectServer> directory;
    std::shared_ptr<feedstore::RealTimeQuote> realTime;
    std::shared_ptr<feedstore::SystemBlockServer> road;
};

TEST_F(BlockRoad, ARankingReachesTheSubscriberThroughTheRealTimeRouterAsTablePages)
{
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = {sector("101003")};
    subscribe.sortOrder = 0;
    subscribe.sortField = common::FieldType_Amount;
    subscribe.pageSize = 4;
    // Pages count from 0 here and from 1 on the wire, so index 1 is asked for as page 2.
    subscribe.pageIndex = 1;
    subscribe.callBacker = data;
    const int id = realTime->generateRequestID();
    ASSERT_TRUE(realTime->subscribeRTableQuoteBatch(id, subscribe).success);
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, id) >= 1; }));
    // Decodes the newest sort request the peer got. It runs after the wait for a table, because
    // back() needs at least one received request.
    const auto sort = [&] {
        blockhqtcp::SortReq request;
        request.ParseFromString(peer->received(blockhqtcp::MSGID_SORT_REQ).back().message.body);
        return request;
    }();
    EXPECT_EQ(sort.category(), blockhqtcp::HANGYE);
    EXPECT_EQ(sort.sortupdown(), blockhqtcp::DOWN2UP);
    EXPECT_EQ(sort.sorttype(), blockhqtcp::ZONGE);
    EXPECT_EQ(sort.page().page(), 2);
    std::lock_guard<std::mutex> lock(data->mutex);
    const auto& table = data->tables.front();
    EXPECT_TRUE(table.result.success);
    ASSERT_EQ(table.data.size(), 4u);
    // Order 0 means ascending, so neighbours must not fall; equal amounts are allowed.
    for (size_t i = 1; i < table.data.size(); ++i)
        EXPECT_LE(table.data[i - 1].amount, table.data[i].amount);
}

// One sector through the router: its head-to-head record at once, then the pushes of its PK
// subscription, until the subscriber leaves.
TEST_F(BlockRoad, OneSectorReachesTheSubscriberThroughTheRouterUntilItLeaves)
{
    // Set before subscribing, so that the first record already finds its code through parseCode.
    road->setCodeLookup(parseCode);
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = {sector("880002")};
    subscribe.sortOrder = 0;
    subscribe.sortField = common::FieldType_ChangeRatio;
    subscribe.callBacker = data;
    const int id = realTime->generateRequestID();
    ASSERT_TRUE(realTime->subscribeRTableQuoteBatch(id, subscribe).success);
    // Three tables need more than the first reply: at least two later ones must have arrived too.
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, id) >= 3; }));
    {
        // The braces end the lock before unsubscribing and waiting for the peer, so a callback
        // that needs this mutex is not held up meanwhile.
        std::lock_guard<std::mutex> lock(data->mutex);
        for (const auto& table : data->tables) {
            if (table.id != id)
                continue;
            EXPECT_TRUE(table.result.success);
            ASSERT_EQ(table.data.size(), 1u);
            EXPECT_EQ(table.data[0].code, sector("880002"));
            EXPECT_GT(table.data[0].latest, 0);
        }
    }
    const auto subscribed = peer->received(blockhqtcp::MSGID_SUBSCRIBE_REQ);
    ASSERT_FALSE(subscribed.empty());
    EXPECT_TRUE(realTime->unsubscribeRTableQuoteBatch(id).success);
    // The cancel request crosses the socket, so its arrival is awaited rather than checked at
    // once.
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_CANCEL_SUBSCRIBE_REQ, 1, 5000));
    // Leaving must clear both sources of tables, the push subscription and the repeated query; a
    // leftover in either would keep working for a subscriber that is gone.
    EXPECT_EQ(road->subscriptionCount(), 0u);
    EXPECT_EQ(road->timingQueryCount(), 0u);
}

} // namespace
} // namespace blocktest
