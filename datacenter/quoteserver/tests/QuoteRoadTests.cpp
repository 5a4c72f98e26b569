// The whole road: server directory, history and real-time routers, the quote server client
// made by the server factory, a loopback socket and the quote server peer.
#include <optional>
#include <thread>

#include "QuoteRoadFixture.h"

using namespace quotetest;

namespace {

// Builds the K-line request these tests share: stock 600000, period 11. The count goes in as
// maxCount, so a test can compare the number of bars that arrive with the number it passed.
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
    // Replies are recorded on another thread, so the lists are read under the recorder's mutex.
    std::lock_guard<std::mutex> lock(recorder->mutex);
    // The reply must carry the id the caller took from the router, as that is all a caller has to
    // match it with its request.
    EXPECT_EQ(recorder->historyKlines[0].id, id);
    EXPECT_EQ(recorder->historyKlines[0].data.size(), 120u);
}

// The same chart asks for its history before the server is up: its K-lines, its day's
// time-share and its day's ticks wait in the history router and are answered once the server
// has come up, each once under the caller's id.
TEST_F(QuoteRoad, HistoryAskedForBeforeTheServerIsUpIsAnsweredOnceItLoggedIn)
{
    // Carries what ask saw over to arrive, which checks it later. serverReady starts as true so
    // that an ask which never filled it in fails the check.
    struct Asked {
        int kline = 0, timeShare = 0, ticks = 0;
        std::vector<common::Result> results;
        bool serverReady = true;
        size_t waiting = 0;
    };
    // In the last of the three situations this runs on the socket's reading thread, inside the
    // status hook. It must therefore not wait for a reply, since that same thread has to read it;
    // it only sends and takes notes.
    auto ask = [&](const std::shared_ptr<DataRecorder>& recorder) {
        Asked asked;
        asked.serverReady = client->isReady();
        asked.kline = history->generateRequestID();
        asked.results.push_back(history->requestKlineData(asked.kline, daily(recorder, 30)));
        common::TimeShareRequest day;
        day.code = stock("600000");
        day.date = kTradingDate;
        day.callBacker = recorder;
        asked.timeShare = history->generateRequestID();
        asked.results.push_back(history->requestTimeShareData(asked.timeShare, day));
        asked.ticks = history->generateRequestID();
        asked.results.push_back(history->requestDealTickData(asked.ticks, day));
        // Read straight after the three requests and before anything brings the server up, so it
        // still counts all of them.
        asked.waiting = history->waitingCount();
        return asked;
    };
    auto arrive = [&](const std::shared_ptr<DataRecorder>& recorder, const Asked& asked) {
        EXPECT_FALSE(asked.serverReady);
        for (const auto& result : asked.results)
            EXPECT_TRUE(result.success) << result.message;
        // One each for K-lines, time-share and ticks. The count belongs to the router, not to the
        // recorder, so it is 3 only if the previous situation left nothing waiting.
        EXPECT_EQ(asked.waiting, 3u);
        // Waits for at least one answer of each kind, not exactly one, so that a duplicate shows
        // up in the size checks below instead of as a timeout. A failed ASSERT here leaves only
        // this lambda.
        ASSERT_TRUE(recorder->waitFor([&] {
            return recorder->countFor(recorder->historyKlines, asked.kline) > 0 &&
                   recorder->countFor(recorder->historyTimeShares, asked.timeShare) > 0 &&
                   recorder->countFor(recorder->historyTicks, asked.ticks) > 0;
        })) << "the requests were not sent once the server was up: K-lines "
            << recorder->historyKlines.size() << ", time-share "
            << recorder->historyTimeShares.size() << ", ticks " << recorder->historyTicks.size()
            << ", waiting " << history->waitingCount();
        std::lock_guard<std::mutex> lock(recorder->mutex);
        // The whole list is counted, not just the entries for this id, so a second answer or one
        // under a foreign id fails too. It is an ASSERT because element 0 is read next.
        ASSERT_EQ(recorder->historyKlines.size(), 1u);
        EXPECT_TRUE(recorder->historyKlines[0].result.success)
            << recorder->historyKlines[0].result.message;
        EXPECT_EQ(recorder->historyKlines[0].data.size(), 30u);
        ASSERT_EQ(recorder->historyTimeShares.size(), 1u);
        EXPECT_TRUE(recorder->historyTimeShares[0].result.success)
            << recorder->historyTimeShares[0].result.message;
        EXPECT_FALSE(recorder->historyTimeShares[0].data.empty());
        ASSERT_EQ(recorder->historyTicks.size(), 1u);
        EXPECT_TRUE(recorder->historyTicks[0].result.success)
            << recorder->historyTicks[0].result.message;
        EXPECT_FALSE(recorder->historyTicks[0].data.empty());
        // Nothing may stay behind in the router, neither waiting nor pending; the next situation
        // counts from zero.
        EXPECT_EQ(history->waitingCount(), 0u);
        EXPECT_EQ(history->pendingCount(), 0u);
    };

    askBeforeTheServerIsUp(ask, arrive);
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

    // Set before the drop so that the reconnect it causes already uses the short delay.
    client->setReconnectDelay(100);
    peer->dropAllClients();
    // The peer's count runs on from the start of the test: the first 1060 is the original
    // subscription, the second the one sent again.
    ASSERT_TRUE(peer->waitForReceived(1060, 2, 8000)) << "the subscription was not sent again";
    const size_t before = recorder->realTimeTicks.size();
    // Asks for at least three further pushes: with 4 recorded before, it waits for 7.
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->realTimeTicks.size() > before + 2; }));
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        EXPECT_EQ(recorder->realTimeTicks.back().id, id);
        EXPECT_TRUE(recorder->realTimeTicks.back().result.success);
    }

    // The id given out before the reconnect must still end the subscription. It is the only
    // subscriber, so the peer gets the 1070 and the client's table becomes empty.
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
    // The client has seen no broken stream before this, so any count above zero comes from the
    // corrupted reply.
    ASSERT_TRUE(statuses->waitFor([&] { return client->outOfStepCount() > 0; }));
    EXPECT_FALSE(client->isConnect());
    // That nothing arrives cannot be waited for as an event, so a reply wrongly passed on gets a
    // short time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(recorder->historyKlines.empty());

    // Cleared before the reconnect, because otherwise the replies on the new connection, the
    // login's included, would be corrupted as well.
    peer->setFaults({});
    runDirectoryCheck(); // connects again and tells the routers (status 7)
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    // Exactly one answer, under the original id: the request is sent again without the caller
    // asking twice.
    EXPECT_EQ(recorder->historyKlines.size(), 1u);
    EXPECT_EQ(recorder->historyKlines[0].id, id);
    EXPECT_EQ(recorder->historyKlines[0].data.size(), 40u)
        << recorder->historyKlines[0].result.message;
}

// A chart opened while the quote server is not up (not connected yet, or connected again by
// the socket itself with its login not answered) subscribes its K-lines and deal ticks: the
// router keeps them, and the server's coming up sends them, so the pushes arrive without the
// chart being opened again.
TEST_F(QuoteRoad, SubscriptionsMadeBeforeTheServerIsUpArriveOnceItLoggedIn)
{
    // As in the history test, serverReady starts on the failing value; both results are kept so
    // that arrive can show their messages.
    struct Asked {
        int kline = 0, ticks = 0;
        common::Result klineResult, ticksResult;
        bool serverReady = true;
        size_t waiting = 0;
    };
    auto ask = [&](const std::shared_ptr<DataRecorder>& recorder) {
        Asked asked;
        asked.serverReady = client->isReady();
        common::KlineSubscribe kline;
        kline.code = stock("600000");
        kline.period = 6; // one-minute bars
        kline.callBacker = recorder;
        asked.kline = realTime->generateRequestID();
        asked.klineResult = realTime->subscribeKline(asked.kline, kline);
        common::TimeShareSubscribe ticks;
        ticks.code = stock("600000");
        ticks.callBacker = recorder;
        asked.ticks = realTime->generateRequestID();
        asked.ticksResult = realTime->subscribeDealTick(asked.ticks, ticks);
        // Both subscriptions have been accepted but not sent, so the router should hold 2.
        asked.waiting = realTime->waitingForResubscribe();
        return asked;
    };
    auto arrive = [&](const std::shared_ptr<DataRecorder>& recorder, const Asked& asked) {
        EXPECT_FALSE(asked.serverReady);
        EXPECT_TRUE(asked.klineResult.success) << asked.klineResult.message;
        EXPECT_TRUE(asked.ticksResult.success) << asked.ticksResult.message;
        EXPECT_EQ(asked.waiting, 2u);
        ASSERT_TRUE(recorder->waitFor([&] {
            return recorder->countFor(recorder->realTimeKlines, asked.kline) > 0 &&
                   recorder->countFor(recorder->realTimeTicks, asked.ticks) > 0;
        })) << "the subscriptions were not sent once the server was up";
        {
            std::lock_guard<std::mutex> lock(recorder->mutex);
            // Pushes keep coming, so their number is left open, unlike the single history answers;
            // each one must carry its own subscription's id and a success.
            for (const auto& push : recorder->realTimeKlines) {
                EXPECT_EQ(push.id, asked.kline);
                EXPECT_TRUE(push.result.success) << push.result.message;
            }
            for (const auto& push : recorder->realTimeTicks) {
                EXPECT_EQ(push.id, asked.ticks);
                EXPECT_TRUE(push.result.success) << push.result.message;
            }
        }
        EXPECT_EQ(realTime->waitingForResubscribe(), 0u);
        // The router outlives each situation, so subscriptions left here could be sent again at
        // the next reconnect and spoil its count of 2.
        EXPECT_TRUE(realTime->unsubscribeKline(asked.kline).success);
        EXPECT_TRUE(realTime->unsubscribeDealTick(asked.ticks).success);
    };

    askBeforeTheServerIsUp(ask, arrive);
}
