// The whole road after a broken stream: a wrong check, a lying body length or a connection cut in
// the middle of a packet. What the client held of the old connection is forgotten, the routers
// send each subscription once on the new one, and pending history routes are sent again or left
// as the routers' reconnection rule says.
#include "QuoteRoadFixture.h"

#include <set>
#include <thread>

using namespace quotetest;

namespace {

// How long a wait for the peer or a status may take before the case fails. An event ends the
// wait at once; the bound only has to hold on a machine that is very busy (a reconnect under
// two threads of requests took over eight seconds with every core loaded twice over).
constexpr int kEventDeadlineMs = 30000;

struct BrokenStream {
    const char* name;
    peerkit::TcpFaults faults;
    bool outOfStep; // the client drops the stream itself; else the peer cuts the connection
};

std::vector<BrokenStream> brokenStreams()
{
    peerkit::TcpFaults corrupt;
    corrupt.corruptCheck = true;
    peerkit::TcpFaults longer;
    longer.lyingLength = 5;
    peerkit::TcpFaults shorter;
    shorter.lyingLength = -5;
    peerkit::TcpFaults cut;
    cut.dropMidPacket = true;
    return {{"wrong check", corrupt, true},
            {"body length 5 too long", longer, true},
            {"body length 5 too short", shorter, true},
            {"cut in the middle of a packet", cut, false}};
}

} // namespace

class QuoteRoadFaults : public QuoteRoad {
protected:
    // Waits until the stream has broken and the client is logged in on a new connection.
    void breakAndReconnect(const BrokenStream& broken)
    {
        const uint64_t steps = client->outOfStepCount();
        const size_t lost = statuses->countNow(common::StatusType_ConnectionLost);
        const size_t replays = statuses->countNow(common::StatusType_AutoReconnectDone);
        peer->setFaults(broken.faults);
        if (broken.outOfStep) {
            ASSERT_TRUE(statuses->waitFor([&] { return client->outOfStepCount() > steps; }))
                << "the client did not notice the broken stream";
            EXPECT_FALSE(client->isConnect());
            EXPECT_FALSE(client->isReady());
            EXPECT_EQ(client->subscriptionCount(), 0u) << "the dropped session's tables stay";
            peer->setFaults({});
            runDirectoryCheck(); // connects again and tells the routers (status 7)
        } else {
            ASSERT_TRUE(statuses->waitForCount(common::StatusType_ConnectionLost, lost + 1));
            ASSERT_TRUE(statuses->waitForCount(common::StatusType_AutoReconnectDone, replays + 1,
                                               kEventDeadlineMs))
                << "the socket did not come back by itself";
        }
        ASSERT_TRUE(client->isConnect());
        ASSERT_TRUE(client->isReady());
    }
};

TEST_F(QuoteRoadFaults, EachSubscriptionIsSentOnceAndPushesResumeForEverySubscriber)
{
    client->setReconnectDelay(100);
    auto first = std::make_shared<DataRecorder>();
    auto second = std::make_shared<DataRecorder>();
    auto bars = std::make_shared<DataRecorder>();
    common::TimeShareSubscribe ticks;
    ticks.code = stock("600000");
    ticks.callBacker = first;
    const int firstId = realTime->generateRequestID();
    ASSERT_TRUE(realTime->subscribeDealTick(firstId, ticks).success);
    ticks.callBacker = second;
    const int secondId = realTime->generateRequestID();
    ASSERT_TRUE(realTime->subscribeDealTick(secondId, ticks).success);
    common::KlineSubscribe minutes;
    minutes.code = stock("600036");
    minutes.period = 6;
    minutes.callBacker = bars;
    const int barsId = realTime->generateRequestID();
    ASSERT_TRUE(realTime->subscribeKline(barsId, minutes).success);
    ASSERT_TRUE(peer->waitForReceived(1060, 1, kEventDeadlineMs));
    ASSERT_TRUE(peer->waitForReceived(2020, 1, kEventDeadlineMs));
    EXPECT_EQ(client->subscriptionCount(), 2u) << "the two tick subscribers share one key";

    for (const BrokenStream& broken : brokenStreams()) {
        SCOPED_TRACE(broken.name);
        peer->clearReceived();
        breakAndReconnect(broken);
        if (HasFatalFailure())
            return;
        auto counted = [](DataRecorder& recorder, auto& list, int id) {
            std::lock_guard<std::mutex> lock(recorder.mutex);
            return recorder.countFor(list, id);
        };
        const size_t ticksBefore[] = {counted(*first, first->realTimeTicks, firstId),
                                      counted(*second, second->realTimeTicks, secondId)};
        const size_t barsBefore = counted(*bars, bars->realTimeKlines, barsId);
        ASSERT_TRUE(first->waitFor(
            [&] { return first->countFor(first->realTimeTicks, firstId) > ticksBefore[0] + 1; }))
            << "pushes did not resume for the first tick subscriber";
        ASSERT_TRUE(second->waitFor([&] {
            return second->countFor(second->realTimeTicks, secondId) > ticksBefore[1] + 1;
        })) << "pushes did not resume for the second tick subscriber";
        ASSERT_TRUE(bars->waitFor(
            [&] { return bars->countFor(bars->realTimeKlines, barsId) > barsBefore + 1; }));
        EXPECT_EQ(peer->receivedCount(1060), 1u) << "one subscription per key";
        EXPECT_EQ(peer->receivedCount(2020), 1u);
        EXPECT_EQ(peer->receivedCount(1070) + peer->receivedCount(2030), 0u)
            << "nothing is unsubscribed that the new connection never had";
        EXPECT_EQ(client->subscriptionCount(), 2u);
    }
}

TEST_F(QuoteRoadFaults, PendingHistoryRoutesAreSentAgainOrLeftAsTheRouterSays)
{
    for (const BrokenStream& broken : brokenStreams()) {
        if (!broken.outOfStep)
            continue; // the peer's cut comes with the first reply and is covered above
        SCOPED_TRACE(broken.name);
        auto recorder = std::make_shared<DataRecorder>();
        peer->clearReceived();
        peerkit::TcpFaults slowAndBroken = broken.faults;
        slowAndBroken.replyDelayMs = 200; // every request is out before the first reply breaks
        peer->setFaults(slowAndBroken);
        const uint64_t steps = client->outOfStepCount();

        common::KlineRequest daily;
        daily.code = stock("600000");
        daily.period = 11;
        daily.maxCount = 30;
        daily.callBacker = recorder;
        const int klineId = history->generateRequestID();
        ASSERT_TRUE(history->requestKlineData(klineId, daily).success);
        common::TimeShareRequest day;
        day.code = stock("600000");
        day.date = kTradingDate;
        day.callBacker = recorder;
        const int timeShareId = history->generateRequestID();
        ASSERT_TRUE(history->requestTimeShareData(timeShareId, day).success);
        const int auctionId = history->generateRequestID();
        ASSERT_TRUE(history->requestCallactionData(auctionId, day).success);
        ASSERT_TRUE(peer->waitForReceived(1130, 1, kEventDeadlineMs));

        ASSERT_TRUE(statuses->waitFor([&] { return client->outOfStepCount() > steps; }));
        peer->setFaults({});
        runDirectoryCheck();
        ASSERT_TRUE(recorder->waitFor([&] {
            return recorder->countFor(recorder->historyKlines, klineId) == 1 &&
                   recorder->countFor(recorder->historyTimeShares, timeShareId) == 1;
        })) << "the K-line and time-share requests were not sent again";
        std::lock_guard<std::mutex> lock(recorder->mutex);
        EXPECT_EQ(recorder->historyKlines[0].data.size(), 30u);
        EXPECT_TRUE(recorder->historyKlines[0].result.success);
        EXPECT_EQ(peer->receivedCount(2010), 2u);
        EXPECT_EQ(peer->receivedCount(1130), 1u) << "call auctions are not sent again";
        EXPECT_TRUE(recorder->historyAuctions.empty())
            << "the broken stream's call-auction reply reached the caller";
    }
}

TEST_F(QuoteRoadFaults, ALoginAnsweredAfterTheWaitLeavesNoReadyButUnconnectedClient)
{
    ASSERT_TRUE(directory->disconnect(3).success);
    client->setLoginAnswerWait(150);
    peerkit::TcpFaults slow;
    slow.replyDelayMs = 600;
    peer->setFaults(slow);
    peer->clearReceived();
    size_t before = 0;
    {
        std::lock_guard<std::mutex> lock(statuses->mutex);
        before = statuses->entries.size();
    }
    runDirectoryCheck(); // connects, sends the login and gives up waiting for it
    ASSERT_TRUE(peer->waitForReceived(100, 1, kEventDeadlineMs));
    ASSERT_TRUE(peer->waitForClientsAtMost(0, kEventDeadlineMs)) << "the timed-out connection stays open";
    EXPECT_FALSE(client->isConnect());
    EXPECT_FALSE(client->isReady());

    std::lock_guard<std::mutex> lock(statuses->mutex);
    std::vector<StatusRecorder::Entry> after(statuses->entries.begin() + before,
                                             statuses->entries.end());
    ASSERT_EQ(after.size(), 1u) << "one failure status for the timed-out login";
    EXPECT_EQ(after[0].status, common::StatusType_AutoReconnectDone);
    EXPECT_FALSE(after[0].result.success);
    EXPECT_NE(after[0].result.message.find("登录服务器超时"), std::string::npos)
        << after[0].result.message;
}

// After a reconnect the routers send their subscriptions again on one thread while other
// threads make requests (here history callers; in the client also the classification request
// once the code table is in): every new request id reaches the server above all before it.
TEST_F(QuoteRoadFaults, RequestIdsReachTheServerIncreasingThroughReconnects)
{
    client->setReconnectDelay(100);
    auto ticks = std::make_shared<DataRecorder>();
    size_t subscribed = 0;
    for (const auto& security : service->market().securities()) {
        const std::string key = security.key();
        if (security.kind != peermarket::Stock || key.size() != 9 || key.substr(6) != ".SH")
            continue;
        common::TimeShareSubscribe subscribe;
        subscribe.code = stock(key.substr(0, 6).c_str());
        subscribe.callBacker = ticks;
        ASSERT_TRUE(realTime->subscribeDealTick(realTime->generateRequestID(), subscribe).success);
        if (++subscribed == 60)
            break;
    }
    ASSERT_TRUE(peer->waitForReceived(1060, subscribed, kEventDeadlineMs));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("reconnect " + std::to_string(round + 1));
        peer->clearReceived();
        const size_t replays = statuses->countNow(common::StatusType_AutoReconnectDone);
        std::atomic<bool> replayed{false};
        std::vector<std::thread> callers;
        for (int c = 0; c < 2; ++c)
            callers.emplace_back([&] {
                auto recorder = std::make_shared<DataRecorder>();
                common::TimeShareRequest day;
                day.code = stock("600036");
                day.date = kTradingDate;
                day.callBacker = recorder;
                // Until the resend is over; those made before the client is ready take no id.
                for (int made = 0; made < 2000 && !replayed.load(); ++made)
                    history->requestDealTickData(history->generateRequestID(), day);
            });
        peer->dropAllClients();
        const bool back = statuses->waitForCount(common::StatusType_AutoReconnectDone,
                                                 replays + 1, kEventDeadlineMs) &&
                          peer->waitForReceived(1060, subscribed, kEventDeadlineMs);
        replayed = true;
        for (auto& caller : callers)
            caller.join();
        ASSERT_TRUE(back) << "the subscriptions were not sent again";
        int64_t highest = -1;
        std::set<uint64_t> seen;
        size_t outOfOrder = 0;
        for (const auto& received : peer->receivedAll()) {
            if (received.message.messageId == 120 || !seen.insert(received.message.requestId).second)
                continue; // heartbeats and the repeats of stored queries
            if (static_cast<int64_t>(received.message.requestId) <= highest)
                ++outOfOrder;
            highest = std::max(highest, static_cast<int64_t>(received.message.requestId));
        }
        EXPECT_EQ(outOfOrder, 0u);
    }
}
