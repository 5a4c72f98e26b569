// The whole road: server directory, history and real-time routers, the quote server client
// made by the server factory, a loopback socket and the quote server peer.
#include <thread>

#include "QuoteRoadFixture.h"

using namespace quotetest;

namespace {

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
