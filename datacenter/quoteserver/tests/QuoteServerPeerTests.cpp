// The session and the subscriptions of QuoteServer against the quote server peer on loopback.
#include "QuotePeerFixture.h"

#include <thread>

#include "quoteserver/WireBytes.h"

using namespace quotetest;

TEST_F(QuotePeerFixture, LogsInWithTheTokenAndKeepsTheHeartbeat)
{
    EXPECT_FALSE(server->isConnect());
    EXPECT_FALSE(server->isReady());
    connectReady();
    EXPECT_TRUE(server->isConnect());

    ASSERT_TRUE(peer->waitForReceived(100, 1, 2000));
    const auto logins = peer->received(100);
    ASSERT_EQ(logins.size(), 1u);
    const std::string& body = logins[0].message.body;
    ASSERT_EQ(body.size(), 48u);
    EXPECT_EQ(body.substr(16), kToken);
    EXPECT_EQ(body.substr(0, 16).find("tester"), body.substr(0, 16).find('t'));

    // Logged in, then ready, each with the server id.
    std::lock_guard<std::mutex> lock(statuses->mutex);
    ASSERT_GE(statuses->entries.size(), 2u);
    EXPECT_EQ(statuses->entries[0].status, common::StatusType_LoggedIn);
    EXPECT_EQ(statuses->entries[1].status, common::StatusType_Ready);
    EXPECT_EQ(statuses->entries[1].serverId, kServerId);
}

TEST_F(QuotePeerFixture, HeartbeatReachesThePeer)
{
    connectReady();
    // The socket repeats the 21-byte heartbeat every 3 seconds.
    ASSERT_TRUE(peer->waitForReceived(120, 1, 8000));
    const auto beats = peer->received(120);
    EXPECT_EQ(beats[0].message.requestId, 0u);
    EXPECT_TRUE(beats[0].message.body.empty());
}

TEST_F(QuotePeerFixture, WrongTokenIsALoginFailure)
{
    TearDown();
    startPeer([](peerquote::QuotePeerOptions& options) { options.token = "another token"; });
    const common::Result refused = server->connect();
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, "登录服务器失败！ServerID[7],nRetCode[1]");
    EXPECT_FALSE(server->isConnect());
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_Connect, 1));
    std::lock_guard<std::mutex> lock(statuses->mutex);
    const auto& failure = statuses->entries.back();
    EXPECT_FALSE(failure.result.success);
    EXPECT_EQ(failure.result.message, "登录服务器失败！ServerID[7],nRetCode[1]");
    EXPECT_FALSE(server->isReady());
}

TEST_F(QuotePeerFixture, RequestsWaitForTheLogin)
{
    auto recorder = std::make_shared<DataRecorder>();
    common::KlineRequest request;
    request.code = stock("600000");
    request.period = 11;
    request.maxCount = 10;
    request.callBacker = recorder;
    const common::Result refused = server->requestKlineData(1, request);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, "行情服务正在初始化...");
}

TEST_F(QuotePeerFixture, ExpiredTokenIsRenewedAtTheNextLogin)
{
    connectReady();
    waitForServerDate();
    service->expireTokenOnce();
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareRequest request;
    request.code = stock("600000");
    request.date = kTradingDate;
    request.callBacker = recorder;
    ASSERT_TRUE(server->requestDealTickData(1, request).success);
    ASSERT_TRUE(peer->waitForReceived(1010, 1, 2000));
    // The 403 answer arrives; no data comes for that request.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(recorder->historyTicks.empty());

    peer->dropAllClients();
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, 2, 8000));
    std::lock_guard<std::mutex> lock(tokenMutex);
    ASSERT_EQ(tokenRefreshes.size(), 2u);
    EXPECT_FALSE(tokenRefreshes[0]);
    EXPECT_TRUE(tokenRefreshes[1]);
}

TEST_F(QuotePeerFixture, LogsInAgainAfterADropAndTheRoutersAreToldToSendAgain)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = stock("600000");
    subscribe.callBacker = recorder;
    // As the real-time router does: send the subscription again when told the session is back.
    statuses->onEach = [&](int status) {
        if (status == common::StatusType_AutoReconnectDone)
            server->subscribeDealTick(21, subscribe);
    };
    ASSERT_TRUE(server->subscribeDealTick(21, subscribe).success);
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->realTimeTicks.size() >= 1; }));

    peer->dropAllClients();
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_AutoReconnect, 1, 8000));
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_AutoReconnectDone, 1, 8000));
    EXPECT_TRUE(peer->waitForReceived(100, 2, 2000));
    EXPECT_TRUE(peer->waitForReceived(1060, 2, 2000));
    const size_t before = recorder->realTimeTicks.size();
    EXPECT_TRUE(recorder->waitFor([&] { return recorder->realTimeTicks.size() > before + 1; }));
    EXPECT_EQ(server->subscriptionCount(), 1u);
    EXPECT_EQ(service->subscriptionCount(), 1u);
}

TEST_F(QuotePeerFixture, SubscribersShareOneServerSubscription)
{
    connectReady();
    auto first = std::make_shared<DataRecorder>();
    auto second = std::make_shared<DataRecorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = stock("600000");
    subscribe.callBacker = first;
    ASSERT_TRUE(server->subscribeDealTick(31, subscribe).success);
    ASSERT_TRUE(first->waitFor([&] { return !first->realTimeTicks.empty(); }));

    // The pushed tick is the market's newest tick of the session so far.
    const auto ticks = market().ticks(security("600000.SH"), kSessionMinutes);
    {
        std::lock_guard<std::mutex> lock(first->mutex);
        const common::DealTick& tick = first->realTimeTicks.front().data.at(0);
        EXPECT_EQ(first->realTimeTicks.front().id, 31);
        EXPECT_TRUE(first->realTimeTicks.front().result.success);
        EXPECT_DOUBLE_EQ(tick.price, static_cast<double>(ticks.back().price) * 1000.0);
        EXPECT_EQ(tick.volume, ticks.back().volume);
    }

    subscribe.callBacker = second;
    ASSERT_TRUE(server->subscribeDealTick(32, subscribe).success);
    EXPECT_TRUE(second->waitFor([&] { return !second->realTimeTicks.empty(); }));
    EXPECT_EQ(peer->receivedCount(1060), 1u);
    EXPECT_EQ(server->subscriptionCount(), 1u);

    // The first leaves: nothing is sent; the last leaves: the server is told.
    ASSERT_TRUE(server->unsubscribeDealTick(31).success);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(peer->receivedCount(1070), 0u);
    ASSERT_TRUE(server->unsubscribeDealTick(32).success);
    ASSERT_TRUE(peer->waitForReceived(1070, 1, 2000));
    EXPECT_NE(peer->received(1070)[0].message.requestId, peer->received(1060)[0].message.requestId);
    EXPECT_EQ(server->subscriptionCount(), 0u);
}

TEST_F(QuotePeerFixture, RefusedSubscriptionReachesTheCallerAsAFailure)
{
    service->refuseSubscriptions("600001.SH");
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = stock("600001");
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeDealTick(41, subscribe).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->realTimeTicks.empty(); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_FALSE(recorder->realTimeTicks[0].result.success);
    EXPECT_TRUE(recorder->realTimeTicks[0].data.empty());
    EXPECT_EQ(server->subscriptionCount(), 0u);
}

TEST_F(QuotePeerFixture, TableQuotesOfAStockListComeSortedByTheField)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::RTableQuoteSubscribe subscribe;
    for (const char* code : {"600000", "600001", "600002", "600003", "600004", "600005"})
        subscribe.codes.push_back(stock(code));
    subscribe.sortField = common::FieldType_ChangeRatio;
    subscribe.sortOrder = 1; // largest first
    subscribe.pageSize = 4;
    subscribe.pageIndex = 0;
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeRTableQuoteBatch(51, subscribe).success);
    ASSERT_TRUE(peer->waitForReceived(1050, 1, 2000));
    ASSERT_TRUE(recorder->waitFor([&] {
        for (const auto& delivery : recorder->tables)
            if (delivery.data.size() == 4)
                return true;
        return false;
    }));
    std::vector<common::TableQuote> page;
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        for (const auto& delivery : recorder->tables)
            if (delivery.data.size() == 4)
                page = delivery.data;
    }
    for (size_t i = 1; i < page.size(); ++i)
        EXPECT_GE(page[i - 1].changeRatio, page[i].changeRatio);
    // The best of the six is first, with the market's values.
    std::string bestKey;
    double best = -1e9;
    for (const auto& code : subscribe.codes) {
        const auto snapshot =
            market().snapshot(security((code.code + ".SH").c_str()), kSessionMinutes);
        if (snapshot.changeRatio > best) {
            best = snapshot.changeRatio;
            bestKey = code.code;
        }
    }
    EXPECT_EQ(page[0].code.code, bestKey);
    EXPECT_EQ(server->timedQueryCount(), 1u);

    // Resent by the maintenance task while the batch lives; gone with it.
    ASSERT_TRUE(server->unsubscribeRTableQuoteBatch(51).success);
    EXPECT_EQ(server->timedQueryCount(), 0u);
}

TEST_F(QuotePeerFixture, MixedTableFollowsTheOrderOfTheCodes)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = {stock("600010"),
                       common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000001"),
                       stock("000002", common::MARKET_SZ), stock("999999")};
    subscribe.sortOrder = 2;
    subscribe.pageSize = 10;
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeRTableQuoteBatch(61, subscribe).success);
    ASSERT_TRUE(peer->waitForReceived(1000, 1, 2000));
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->tables.empty(); }));
    std::vector<common::TableQuote> rows;
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        rows = recorder->tables.back().data;
    }
    // The unknown code keeps its row, empty; the others carry the market's prices.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].code, subscribe.codes[0]);
    EXPECT_EQ(rows[1].code, subscribe.codes[1]);
    EXPECT_EQ(rows[2].code, subscribe.codes[2]);
    EXPECT_EQ(rows[3].code, subscribe.codes[3]);
    EXPECT_EQ(rows[3].latest, 0);
    const auto index = market().snapshot(security("000001.SH"), kSessionMinutes);
    EXPECT_DOUBLE_EQ(rows[1].latest,
                     static_cast<double>(static_cast<float>(index.latest)) * 1000.0);
}
