// The HTTP quote server against a scripted web endpoint: history answers, refreshes of deal
// ticks, time-shares and the quote table, subscriptions, supported codes and release.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "httpquote/ExtendServer.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace extendservertests {

using namespace feedstore;

namespace {

// A web endpoint whose replies the test sets per path; it records the bodies it was sent.
struct ScriptedEndpoint {
    // Guards replies and requests, which the test and the server's worker threads both touch. The
    // two atomics can be read without it.
    std::mutex mutex;
    std::map<std::string, std::string> replies;
    std::vector<std::pair<std::string, std::string>> requests;
    std::atomic<int> calls{0};
    std::atomic<bool> slow{false};
    // Set this before slow is turned on: answer() reads the pointer without the lock, and the
    // atomic store to slow is what makes it visible to the other thread. While it is null, slow
    // has no effect.
    const std::atomic<bool>* stopping = nullptr;

    // Records the request before anything else, so that calls already counts an exchange that is
    // still hanging. The reply is looked up only afterwards and is therefore the one set at the
    // end of the wait. A path without a reply fails with "no route".
    bool answer(const std::string& url, const std::string& body, std::string& reply)
    {
        {
            // The lock ends with this block. Held through the wait below, it would block set() and
            // every other exchange.
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            requests.emplace_back(url, body);
        }
        // A slow server: the exchange ends only when the server's work is stopped, as the
        // production HTTP helper gives up on the stop flag.
        while (slow && stopping && !stopping->load())
            std::this_thread::yield();
        std::lock_guard<std::mutex> lock(mutex);
        std::string path = url.substr(url.find("/get"));
        auto found = replies.find(path);
        if (found == replies.end()) {
            reply = "no route";
            return false;
        }
        reply = found->second;
        return true;
    }
    void set(const std::string& path, const std::string& reply)
    {
        std::lock_guard<std::mutex> lock(mutex);
        replies[path] = reply;
    }
};

// Records what arrives and lets the test wait for a number of callbacks.
struct Recorder : common::QuoteDataCallBacker {
    // Guards all the fields below, as callbacks may come from another thread than the one running
    // the test.
    std::mutex mutex;
    std::condition_variable arrived;
    // Counts callbacks and not records: a push of three points adds 1.
    int events = 0;
    std::vector<std::pair<int, common::Result>> answers;
    std::vector<common::KlineBar> bars;
    std::vector<common::TimeShareData> points;
    std::vector<common::DealTick> ticks;
    std::vector<common::TableQuote> quotes;

    // Call with the mutex held; events is a plain int, and waitFor() reads it under the same lock.
    void note()
    {
        ++events;
        arrived.notify_all();
    }
    // History answers replace the stored records and keep the request id with its result. The
    // real-time callbacks further down append instead and ignore both id and result, so their
    // lists show everything pushed so far.
    void onHistoryKline(int id, const common::Result& r, const std::vector<common::KlineBar>& b,
                        const feedstore::IndicatorSeriesMap&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        answers.emplace_back(id, r);
        bars = b;
        note();
    }
    void onHistoryTimeShare(int id, const common::Result& r, const std::vector<common::TimeShareData>& p,
                            const feedstore::IndicatorSeriesMap&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        answers.emplace_back(id, r);
        points = p;
        note();
    }
    void onHistoryDealTick(int id, const common::Result& r, const std::vector<common::DealTick>& t) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        answers.emplace_back(id, r);
        ticks = t;
        note();
    }
    void onRealTimeDealTick(int, const common::Result&, const std::vector<common::DealTick>& t) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ticks.insert(ticks.end(), t.begin(), t.end());
        note();
    }
    void onRealTimeTimeShare(int, const common::Result&, const std::vector<common::TimeShareData>& p,
                             const feedstore::IndicatorPointMap&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        points.insert(points.end(), p.begin(), p.end());
        note();
    }
    void onRealTimeQuoteTable(int, const common::Result&, const std::vector<common::TableQuote>& q) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        quotes.insert(quotes.end(), q.begin(), q.end());
        note();
    }
    // The count is the total since the recorder was made, not the number still to come, so a test
    // waits for 1, then 2, then 3. It returns at once if the total is already reached, and gives
    // false after 30 seconds so that a missing callback fails the test instead of hanging it.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return events >= count; });
    }
    // Returns a copy made under the lock, so the caller can compare it while pushes go on.
    std::vector<uint64_t> tickTimes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<uint64_t> times;
        for (auto& t : ticks)
            times.push_back(t.time);
        return times;
    }
};

std::string ok(const std::string& data)
{
    return "{\"code\":0,\"msg\":\"ok\",\"data\":" + data + "}";
}

std::string tickReply(std::initializer_list<int> times)
{
    std::string data = "[";
    // data starts as "[", so a size above 1 means that an element is already there and a comma is
    // needed.
    for (int t : times)
        data += std::string(data.size() > 1 ? "," : "") + "{\"td_datetime\":\"" + std::to_string(t) +
                "\",\"vol\":100,\"amt\":1}";
    return ok(data + "]");
}

class ExtendServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // State shared between servers outlives each of them, and without this call it would carry
        // over from the test before.
        ExtendServer::resetSharedState();
        site.address = "http://endpoint";
        site.serverId = 4;
        site.name = "HttpQuote";
        ExtendServices services;
        services.http.post = [this](const std::string& url, const std::string& body, std::string& reply) {
            return endpoint.answer(url, body, reply);
        };
        services.http.get = [this](const std::string& url, std::string& reply) {
            return endpoint.answer(url, "", reply);
        };
        // Time moves only when a test changes now, so the three-second rule can be tested without
        // sleeping.
        services.nowSeconds = [this] { return now.load(); };
        // The date and the live day differ on purpose. Only then can a test see that a request for
        // 20241231 was sent out as 20241230.
        services.serverDate = [] { return 20241231u; };
        services.liveDay = [] { return 20241230u; };
        services.findCodeID = [](const std::string& text, common::CodeID& code) {
            if (text != "KTW002")
                return false;
            code = common::CodeID(2, 5, "KTW002");
            return true;
        };
        services.addMaintainTask = [this](IMaintainTask*) { ++maintainAdds; };
        services.removeMaintainTask = [this](IMaintainTask*) { ++maintainRemoves; };
        server = std::make_shared<ExtendServer>(site, std::move(services));
        server->init();
    }
    // The server's callbacks capture the fixture, so its work has to end before the fixture goes.
    // A test may have called release() itself, which makes this the second call.
    void TearDown() override { server->release(); }

    common::QuoteServerInfo site;
    ScriptedEndpoint endpoint;
    std::atomic<int64_t> now{1000};
    int maintainAdds = 0, maintainRemoves = 0;
    // Declared last and therefore destroyed first, while the endpoint and the clock used by its
    // callbacks still exist.
    std::shared_ptr<ExtendServer> server;
};

} // namespace

TEST_F(ExtendServerTest, HistoryAnswersOnceThroughTheCallback)
{
    endpoint.set("/getActiveMarketValue",
                 ok("[{\"mlDate\":\"2024-12-27\",\"time\":\"15:00\",\"mlClosePrice\":\"1\"},"
                    "{\"mlDate\":\"2024-12-30\",\"time\":\"15:00\",\"mlClosePrice\":\"2\"},"
                    "{\"mlDate\":\"2024-12-31\",\"time\":\"15:00\",\"mlClosePrice\":\"3\"}]"));
    auto recorder = std::make_shared<Recorder>();
    common::KlineRequest request;
    request.code = common::CodeID(2, 5, "KTW002");
    request.period = 11;
    request.maxCount = 3;
    request.callBacker = recorder;
    // Success here means only that the request was accepted. The data comes later through the
    // callback, under the same id 17.
    EXPECT_TRUE(server->requestKlineData(17, request).success);
    ASSERT_TRUE(recorder->waitFor(1));
    EXPECT_EQ(recorder->answers[0].first, 17);
    EXPECT_TRUE(recorder->answers[0].second.success);
    ASSERT_EQ(recorder->bars.size(), 3u);
    // The reply runs from oldest to newest, and the bars arrive newest first: the close "3" of
    // 2024-12-31 is at index 0, scaled to 3000.
    EXPECT_DOUBLE_EQ(recorder->bars[0].close, 3000); // C, B, A
    EXPECT_DOUBLE_EQ(recorder->bars[2].close, 1000);

    // Time-share of today asks for the calendar's day; another day goes unchanged.
    endpoint.set("/getActiveMarketValueTime", ok("{\"mlDate\":\"2024-12-30\",\"dataEx\":[{\"time\":\"09:31\"}]}"));
    common::TimeShareRequest day;
    day.code = common::CodeID(2, 5, "KTW002");
    day.date = 20241231;
    day.callBacker = recorder;
    // 20241231 equals the server date, so the body must carry the live day 20241230. The next
    // request, for 20241120, equals neither and keeps its date.
    server->requestTimeShareData(18, day);
    ASSERT_TRUE(recorder->waitFor(2));
    day.date = 20241120;
    server->requestTimeShareData(19, day);
    ASSERT_TRUE(recorder->waitFor(3));
    std::lock_guard<std::mutex> lock(endpoint.mutex);
    // Request 0 is the K-line query, which puts the two time-share queries at 1 and 2.
    ASSERT_EQ(endpoint.requests.size(), 3u);
    EXPECT_NE(endpoint.requests[1].second.find("\"mlDate\":\"20241230\""), std::string::npos);
    EXPECT_NE(endpoint.requests[2].second.find("\"mlDate\":\"20241120\""), std::string::npos);
}

TEST_F(ExtendServerTest, FailingServiceIsTriedThreeTimesThenAnswered)
{
    auto recorder = std::make_shared<Recorder>();
    common::TimeShareRequest request;
    request.callBacker = recorder;
    // No reply has been set for any path, so each attempt ends in "no route".
    server->requestDealTickData(5, request);
    ASSERT_TRUE(recorder->waitFor(1));
    EXPECT_FALSE(recorder->answers[0].second.success);
    EXPECT_EQ(recorder->answers[0].second.message, "发送http请求失败！Respond[no route]");
    // Three attempts but a single answer: the caller is not told about the failures in between.
    EXPECT_EQ(endpoint.calls, 3);
}

TEST_F(ExtendServerTest, DealTickRefreshesPushOnlyNewTicks)
{
    auto recorder = std::make_shared<Recorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = common::CodeID(0, 0, "600000"); // any security: the market has one
    subscribe.callBacker = recorder;
    server->subscribeDealTick(1, subscribe);
    struct Step {
        // Each number is both the time and the identity of a tick, listed oldest first as in the
        // reply.
        std::initializer_list<int> reply;
        std::vector<uint64_t> pushedSoFar;
    };
    // The last delivered tick decides what is new. After 12, the reply 11 to 14 yields 13 and 14.
    // The reply 20, 21 no longer contains 14, so nothing in it can be matched and both are pushed.
    const Step steps[] = {
        {{10, 11, 12}, {12}},                 // first: the newest only
        {{10, 11, 12}, {12}},                 // same newest: nothing
        {{11, 12, 13, 14}, {12, 13, 14}},     // two newer: oldest first
        {{20, 21}, {12, 13, 14, 20, 21}},     // all newer than the last delivered: all
    };
    for (const Step& step : steps) {
        endpoint.set("/getActiveMarketTransDetail", tickReply(step.reply));
        server->refreshDealTick();
        // No wait is needed, because refreshDealTick() does its work on the calling thread and has
        // pushed by the time it returns.
        EXPECT_EQ(recorder->tickTimes(), step.pushedSoFar);
    }
    // A later subscriber gets the newest tick at once.
    auto late = std::make_shared<Recorder>();
    subscribe.callBacker = late;
    server->subscribeDealTick(2, subscribe);
    // The test starts no refresh here, so the tick can only come from the subscription itself. It
    // arrives through a callback that has to be waited for.
    ASSERT_TRUE(late->waitFor(1));
    EXPECT_EQ(late->tickTimes(), (std::vector<uint64_t>{21}));
    // Unsubscribed and disconnected: no more pushes.
    server->unsubscribeDealTick(2);
    endpoint.set("/getActiveMarketTransDetail", tickReply({21, 22}));
    // One refresh checks both sides: the remaining subscriber receives 22, while the one that left
    // stays at 21.
    server->refreshDealTick();
    EXPECT_EQ(late->tickTimes(), (std::vector<uint64_t>{21}));
    EXPECT_EQ(recorder->tickTimes().back(), 22u);
    // Disconnecting drops the subscriptions, so the refresh after it has nobody to serve.
    server->disconnect();
    endpoint.set("/getActiveMarketTransDetail", tickReply({22, 23}));
    // Taken after the disconnect; the comparison below fails if the refresh still goes to the
    // endpoint.
    int callsBefore = endpoint.calls.load();
    server->refreshDealTick();
    EXPECT_EQ(recorder->tickTimes().back(), 22u);
    EXPECT_EQ(endpoint.calls, callsBefore); // no subscribers: no request at all
}

TEST_F(ExtendServerTest, TimeShareRefreshRepeatsTheNewestPoint)
{
    auto recorder = std::make_shared<Recorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.callBacker = recorder;
    server->subscribeTimeShare(3, subscribe);
    // Builds a reply in which all points share one price. The price then tells which refresh a
    // recorded point came from.
    auto reply = [](std::initializer_list<const char*> times, const char* price) {
        std::string points;
        for (const char* t : times)
            points += std::string(points.empty() ? "" : ",") + "{\"time\":\"" + t +
                      "\",\"mlatestIndex\":\"" + price + "\"}";
        return ok("{\"mlDate\":\"2024-12-30\",\"dataEx\":[" + points + "]}");
    };
    // The first refresh pushes only 09:31, the newest point. The second finds the same newest time
    // and pushes it again with price 2000. The third starts from 09:31 once more and adds 09:32
    // and 09:33, which makes 1 + 1 + 3 = 5 points.
    endpoint.set("/getActiveMarketValueTime", reply({"09:30", "09:31"}, "1"));
    server->refreshTimeShare();
    endpoint.set("/getActiveMarketValueTime", reply({"09:30", "09:31"}, "2"));
    server->refreshTimeShare();
    endpoint.set("/getActiveMarketValueTime", reply({"09:31", "09:32", "09:33"}, "3"));
    server->refreshTimeShare();
    std::lock_guard<std::mutex> lock(recorder->mutex);
    ASSERT_EQ(recorder->points.size(), 5u);
    EXPECT_DOUBLE_EQ(recorder->points[0].price, 1000);
    EXPECT_EQ(recorder->points[1].time, recorder->points[0].time); // again, new values
    EXPECT_DOUBLE_EQ(recorder->points[1].price, 2000);
    EXPECT_EQ(recorder->points[2].time, recorder->points[0].time);
    EXPECT_EQ(recorder->points[4].time, 202412300933ull * 100000ull);
    std::lock_guard<std::mutex> endpointLock(endpoint.mutex);
    // The subscription names no code, yet the request asks for KTW002 and for the live day and not
    // the server date.
    EXPECT_NE(endpoint.requests.back().second.find("\"mCiCode\":\"KTW002\",\"mlDate\":\"20241230\""),
              std::string::npos);
}

TEST_F(ExtendServerTest, QuoteTableToEverySubscriberAtOnceAndEveryThreeSeconds)
{
    endpoint.set("/getActiveMarketValuePrice",
                 ok("{\"index_code\":\"KTW002\",\"latest_index\":1.5,\"rising_number_households\":4}"));
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    common::RTableQuoteSubscribe subscribe;
    subscribe.callBacker = first;
    server->subscribeRTableQuoteBatch(1, subscribe);
    // Waiting here keeps the two subscriptions apart, so the second event of this recorder can
    // come only from the other subscription.
    ASSERT_TRUE(first->waitFor(1));
    subscribe.callBacker = second;
    server->subscribeRTableQuoteBatch(2, subscribe);
    ASSERT_TRUE(second->waitFor(1));
    ASSERT_TRUE(first->waitFor(2)); // the old subscriber gets the fresh quote too
    EXPECT_EQ(second->quotes[0].risingCount, 4);
    EXPECT_EQ(second->quotes[0].code, common::CodeID(2, 5, "KTW002"));

    // The maintenance passes: nothing before 3 s, then one refresh.
    server->doMaintainTask(); // sets the clock
    now += 2;
    server->doMaintainTask();
    now += 1;
    server->doMaintainTask();
    ASSERT_TRUE(second->waitFor(2));
    // A reply that does not read pushes nothing.
    endpoint.set("/getActiveMarketValuePrice", ok("{\"index_code\":\"UNKNOWN\"}"));
    server->refreshQuoteTable();
    std::lock_guard<std::mutex> lock(second->mutex);
    // One event came from subscribing and one from the pass at three seconds. Neither the early
    // pass nor the unknown code may have added another.
    EXPECT_EQ(second->events, 2);
}

TEST_F(ExtendServerTest, SupportedCodesAndUnservedRequests)
{
    // For KTW002 the kinds 0 to 7 are supported, while 8 and 9 are not. Another code gets no kind
    // at all.
    for (int kind = 0; kind <= 9; ++kind) {
        EXPECT_EQ(server->isSupportCode(common::CodeID(2, 5, "KTW002"), common::QuoteDataType(kind)),
                  kind <= 7)
            << kind;
        EXPECT_FALSE(server->isSupportCode(common::CodeID(2, 0, "000001"), common::QuoteDataType(kind)));
    }
    EXPECT_EQ(server->requestCallactionData(1, {}).message, "不支持的数据");
    EXPECT_EQ(server->requestShortTermData(1, {}).message, "不支持的数据");
    EXPECT_EQ(server->requestCostDistributionData(1, {}).message, "不支持的数据");
    // Data that is not served is refused when requested, but subscribing to it succeeds, so
    // callers need no special case for this server.
    EXPECT_TRUE(server->subscribeCallAuction(1, {}).success);
    EXPECT_TRUE(server->subscribeShortTerm(1, {}).success);
    // K-line subscriptions are accepted and never pushed.
    auto recorder = std::make_shared<Recorder>();
    common::KlineSubscribe kline;
    kline.callBacker = recorder;
    EXPECT_TRUE(server->subscribeKline(7, kline).success);
    EXPECT_TRUE(server->unsubscribeKline(7).success);
    // One counter for all servers of this kind.
    ExtendServer other(site, ExtendServices{});
    // The initialisers of one declaration run from left to right, so the three ids are drawn in
    // the order a, b, c and must be consecutive.
    int a = server->generateRequestID(), b = other.generateRequestID(), c = server->generateRequestID();
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    EXPECT_EQ(server->getServerLabel(), common::ServerLabel_Quote);
}

TEST_F(ExtendServerTest, ConnectAnnouncesAndReleaseEndsASlowRefresh)
{
    struct Listener : common::StatusCallBacker {
        std::vector<int> statuses;
        void onStatus(common::StatusType type, const common::Result&, int serverId) override
        {
            // Puts both values into one number: type 2 from server 4 is recorded as 204.
            statuses.push_back(int(type) * 100 + serverId);
        }
    };
    auto listener = std::make_shared<Listener>();
    server->registerStatusCallBacker(listener);
    server->connect();
    EXPECT_TRUE(server->isConnect());
    // Checked without waiting, because connect() announces both statuses, in this order, before it
    // returns.
    EXPECT_EQ(listener->statuses, (std::vector<int>{204, 304}));
    server->disconnect();
    EXPECT_FALSE(server->isConnect());

    auto recorder = std::make_shared<Recorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.callBacker = recorder;
    server->subscribeDealTick(1, subscribe);
    // The flag has to be known to the endpoint before slow is set, or the exchange would not hang.
    endpoint.stopping = &server->stopping();
    endpoint.slow = true;
    // This pass only starts the clock. The one three seconds later starts the refresh, although
    // the server is disconnected at this point.
    server->doMaintainTask();
    now += 3;
    server->doMaintainTask();
    // Without this wait the passes below might run before the request is out, and they would not
    // prove that a refresh in flight holds back a second one.
    while (endpoint.calls == 0) // the refresh runs on the pool and hangs in the exchange
        std::this_thread::yield();
    server->doMaintainTask(); // one refresh in flight: no second one
    now += 3;
    server->doMaintainTask();
    // Raises the stop flag, which lets the hanging exchange return. Without that the endpoint
    // would spin for ever.
    server->release();
    EXPECT_EQ(maintainRemoves, 1);
    // The exchange then fails with "no route", which would normally lead to three attempts. The
    // count of 1 also covers the two passes made while it was hanging.
    EXPECT_EQ(endpoint.calls, 1); // stopping ends the attempts too
    EXPECT_TRUE(recorder->tickTimes().empty());
}

} // namespace extendservertests
