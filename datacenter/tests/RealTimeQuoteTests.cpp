/*
 * Checks how RealTimeQuote carries subscriptions between subscribers and quote servers. A
 * subscriber's id goes in, the router offers the subscription to a server under an id of its own,
 * and a push that comes back with the server id is handed to the subscriber under the first id.
 * Fake servers log the calls and hold the callbacks, and RecordingSubscriber logs the answers.
 * Status notices, given to the router directly or sent by a fake server through the directory, get
 * subscriptions sent again. The last tests fire such notices in the middle of a router call, on
 * the same thread.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "DirectoryFixture.h"
#include "RecordingSubscriber.h"
#include "quote/RealTimeQuote.h"

using namespace feedstore::testing;
using feedstore::RealTimeQuote;

namespace {

struct RealTimeFixture : DirectoryFixture {
    std::shared_ptr<FakeQuoteServer> main;
    std::shared_ptr<FakeQuoteServer> backup;
    std::shared_ptr<FakeQuoteServer> sector;
    std::shared_ptr<RealTimeQuote> router;
    std::shared_ptr<RecordingSubscriber> subscriber = std::make_shared<RecordingSubscriber>();

    // Main and backup serve markets 0, 1 and 6, sector serves 4, and no server takes klines of
    // market 5, so a test picks its server by the market of the code. The servers are started
    // before the router is made and initialised.
    RealTimeFixture()
    {
        main = addServer(0, {0, 1, 6});
        backup = addServer(1, {0, 1, 6}, 0, false);
        sector = addServer(2, {4}, 1, true, 1, 1 | 2);
        start();
        router = std::make_shared<RealTimeQuote>(source());
        router->init();
    }
    common::KlineSubscribe kline(const std::string& code, int market = 0,
                                 std::shared_ptr<RecordingSubscriber> to = nullptr)
    {
        common::KlineSubscribe subscribe;
        subscribe.code = stock(code, market);
        subscribe.callBacker = to ? to : subscriber;
        return subscribe;
    }
    common::TimeShareSubscribe timeShare(const std::string& code, int market = 0)
    {
        common::TimeShareSubscribe subscribe;
        subscribe.code = stock(code, market);
        subscribe.callBacker = subscriber;
        return subscribe;
    }
    // Plays the server: it pushes through the callback the fake holds for that id and does nothing
    // if it holds none. Tests that need a late push for an id already ended call the router
    // directly instead, past this check.
    void pushKline(FakeQuoteServer& server, int serverRequestId, size_t bars = 1)
    {
        if (auto to = server.callBackerOf(serverRequestId))
            to->onRealTimeKline(serverRequestId, common::Result::ok(),
                                std::vector<common::KlineBar>(bars), {});
    }
};

} // namespace

TEST(RealTimeQuoteTest, CallerIdsAreOddAndServerIdsStartAtThree)
{
    RealTimeFixture f;
    EXPECT_EQ(f.router->generateRequestID(), 1);
    EXPECT_EQ(f.router->generateRequestID(), 3);
    EXPECT_EQ(f.router->generateRequestID(), 5);
    for (int id : {1, 3, 5})
        ASSERT_TRUE(f.router->subscribeKline(id, f.kline("600000")).success);
    // Two separate number ranges: the caller's 1 goes out as server id 3, though 3 is also a
    // caller id, so an id must be read by the side it comes from. Three subscriptions of one code
    // make three server subscriptions; they are not shared.
    auto calls = f.main->calls("subscribeKline");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].id, 3);
    EXPECT_EQ(calls[2].id, 7);
}

TEST(RealTimeQuoteTest, RefusalsAndChecks)
{
    RealTimeFixture f;
    EXPECT_EQ(f.router->subscribeKline(1, f.kline("")).message, "证券代码有误");
    EXPECT_EQ(f.router->subscribeKline(3, f.kline("EX1", 5)).message, "不支持的数据");
    // A logged-in server's refusal is final: the connected backup, which serves market 0 too, is
    // not asked, and id 5 is not kept, so ending it finds nothing.
    f.main->refuse = true;
    f.backup->connect();
    EXPECT_EQ(f.router->subscribeKline(5, f.kline("600000")).message, "服务器拒绝");
    EXPECT_TRUE(f.backup->calls("subscribeKline").empty());
    EXPECT_EQ(f.router->unsubscribeKline(5).message, "找不到指定的ID!");
}

TEST(RealTimeQuoteTest, PushReachesEverySubscriberOfACodeUnderItsOwnId)
{
    RealTimeFixture f;
    std::vector<std::shared_ptr<RecordingSubscriber>> subscribers;
    for (int i = 0; i < 5; ++i) {
        subscribers.push_back(std::make_shared<RecordingSubscriber>());
        ASSERT_TRUE(
            f.router->subscribeKline(2 * i + 1, f.kline("600000", 0, subscribers.back())).success);
    }
    // Each subscriber has a server id of its own, so one push for each active id gives the five
    // subscribers one answer each, under ids 1, 3, 5, 7 and 9.
    for (int serverId : f.main->activeIds())
        f.pushKline(*f.main, serverId, 2);
    for (int i = 0; i < 5; ++i) {
        auto answers = subscribers[i]->answers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].id, 2 * i + 1);
        EXPECT_EQ(answers[0].size, 2u);
    }
    // Pushes go on; unsubscribing ends them at the server and at the router.
    EXPECT_TRUE(f.router->unsubscribeKline(1).success);
    EXPECT_EQ(f.router->unsubscribeKline(1).message, "找不到指定的ID!");
    // Goes straight to the router, as a push already on its way would, to show that the router
    // itself drops it.
    f.router->onRealTimeKline(3, common::Result::ok(), {{}}, {}); // 3 was the first's server id
    EXPECT_EQ(subscribers[0]->count(), 1u);
}

TEST(RealTimeQuoteTest, ShortTermIsSubscribedForTheWholeServer)
{
    RealTimeFixture f;
    common::TimeShareSubscribe shortTerm;
    shortTerm.code = stock("EX1", 5); // data type 8 alone is served for every market
    // What the caller sets is overridden: the server gets an empty code and flag true, though EX1
    // and false were given. In line with that, a subscription without a code succeeds here, while
    // subscribeKline answers one with an error.
    shortTerm.flag = false;
    shortTerm.callBacker = f.subscriber;
    ASSERT_TRUE(f.router->subscribeShortTerm(1, shortTerm).success);
    auto call = f.main->lastCall("subscribeShortTerm");
    EXPECT_TRUE(call.code.code.empty());
    EXPECT_TRUE(call.flag);
    common::TimeShareSubscribe noCode;
    noCode.callBacker = f.subscriber;
    EXPECT_TRUE(f.router->subscribeShortTerm(3, noCode).success);
}

TEST(RealTimeQuoteTest, IndicatorPointsReachTheSubscriberAsTheServerGaveThem)
{
    RealTimeFixture f;
    feedstore::IndicatorPointMap given;
    given[2].values = {{"MA5", 10.5}, {"MA10", 10.25}};
    given[2].signal.icons = {{10.5, 3}};
    given[2].time = 202406051030000000ull;
    given[16].values = {{"B", 1}};
    auto expectGiven = [&](const char* kind) {
        SCOPED_TRACE(kind);
        const feedstore::IndicatorPointMap got = f.subscriber->lastPoints();
        ASSERT_EQ(got.size(), 2u);
        const feedstore::IndicatorPoint& point = got.at(2);
        ASSERT_EQ(point.values.size(), 2u);
        EXPECT_EQ(point.values[1].name, "MA10");
        EXPECT_EQ(point.values[1].value, 10.25);
        ASSERT_EQ(point.signal.icons.size(), 1u);
        EXPECT_EQ(point.signal.icons[0].type, 3u);
        EXPECT_EQ(point.time, given[2].time);
        EXPECT_EQ(got.at(16).values.size(), 1u);
    };
    ASSERT_TRUE(f.router->subscribeKline(1, f.kline("600000")).success);
    // The push must carry the server id, read from the fake's log; the subscriber's own id would
    // find the wrong route or none.
    f.router->onRealTimeKline(f.main->lastCall("subscribeKline").id, common::Result::ok(), {{}},
                              given);
    expectGiven("kline");
    ASSERT_TRUE(f.router->subscribeTimeShare(3, f.timeShare("600000")).success);
    f.router->onRealTimeTimeShare(f.main->lastCall("subscribeTimeShare").id, common::Result::ok(),
                                  {{}}, given);
    expectGiven("timeShare");
    EXPECT_EQ(f.subscriber->count(), 2u);
}

TEST(RealTimeQuoteTest, UnmatchedTimeSharePushIsDropped)
{
    RealTimeFixture f;
    // No subscription was made, so 999 leads to no one and the router must let the push go
    // quietly.
    f.router->onRealTimeTimeShare(999, common::Result::ok(), {{}}, {});
    EXPECT_EQ(f.subscriber->count(), 0u);
}

TEST(RealTimeQuoteTest, ReconnectResubscribesOnlyWhatLayOnThatServer)
{
    RealTimeFixture f;
    f.router->subscribeKline(1, f.kline("600000"));
    f.router->subscribeTimeShare(3, f.timeShare("600000"));
    f.router->subscribeDealTick(5, f.timeShare("600000"));
    f.router->subscribeCallAuction(7, f.timeShare("600000"));
    f.router->subscribeKline(9, f.kline("BK0001", 4));
    // Kept before the log is cleared: it is needed to see the old route ended and, later, to send
    // a stale push.
    const int oldKline = f.main->lastCall("subscribeKline").id;
    f.main->clearCalls();

    // A notice with a failed result must send nothing, for the server is not back.
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::fail("x"), 0);
    EXPECT_TRUE(f.main->calls().empty());
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    EXPECT_EQ(f.main->lastCall("unsubscribeKline").id, oldKline);
    const int newKline = f.main->lastCall("subscribeKline").id;
    EXPECT_NE(newKline, oldKline);
    EXPECT_EQ(f.main->calls("subscribeTimeShare").size(), 1u);
    EXPECT_EQ(f.main->calls("subscribeDealTick").size(), 1u);
    // Call auction is the kind here that a reconnection does not subscribe again, even though it
    // lay on the same server. Sector's log was not cleared, so its one call is the first
    // subscription and shows that server 0's notice left it alone.
    EXPECT_TRUE(f.main->calls("subscribeCallAuction").empty());
    EXPECT_EQ(f.sector->calls("subscribeKline").size(), 1u);

    f.pushKline(*f.main, newKline);
    f.router->onRealTimeKline(oldKline, common::Result::ok(), {{}}, {});
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 1);
}

TEST(RealTimeQuoteTest, FailedResubscribeIsRetriedNotDropped)
{
    RealTimeFixture f;
    ASSERT_TRUE(f.router->subscribeKline(1, f.kline("600000")).success);
    // The same refusal that ends a first subscription must only park one that was already running:
    // the subscriber was told that it succeeded and would not learn of the loss.
    f.main->refuse = true; // the reconnected server refuses for now
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    EXPECT_EQ(f.router->waitingForResubscribe(), 1u);

    f.main->refuse = false;
    f.main->emitStatus(common::StatusType_Ready, common::Result::ok()); // through the directory
    EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
    auto active = f.main->activeIds();
    ASSERT_EQ(active.size(), 1u);
    f.pushKline(*f.main, *active.begin());
    ASSERT_EQ(f.subscriber->count(), 1u);
    EXPECT_EQ(f.subscriber->answers()[0].id, 1);

    // A waiting subscription can still be ended by its subscriber.
    f.main->refuse = true;
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    EXPECT_EQ(f.router->waitingForResubscribe(), 1u);
    // With no route at a server, the end has to be found among the waiting subscriptions and must
    // remove it there, or a later notice would send it.
    EXPECT_TRUE(f.router->unsubscribeKline(1).success);
    EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
}

TEST(RealTimeQuoteTest, NoPushReachesASubscriberAfterItsUnsubscribeReturned)
{
    RealTimeFixture f;
    ASSERT_TRUE(f.router->subscribeKline(1, f.kline("600000")).success);
    const int serverId = *f.main->activeIds().begin();
    // Fetched while the subscription lives, so that the thread can go on pushing after the server
    // has been told to end it. The silence must then come from the router.
    auto to = f.main->callBackerOf(serverId);
    std::atomic<bool> stop{false};
    std::thread pusher([&] {
        while (!stop)
            to->onRealTimeKline(serverId, common::Result::ok(), {{}}, {});
    });
    // Fifty pushes show that the thread is running, so the unsubscribe below meets callbacks in
    // flight.
    while (f.subscriber->count() < 50)
        std::this_thread::yield();
    ASSERT_TRUE(f.router->unsubscribeKline(1).success);
    // Read after unsubscribe returned. A callback still running at that moment could raise the
    // count later, so unsubscribe has to wait it out.
    const size_t afterUnsubscribe = f.subscriber->count();
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    stop = true;
    pusher.join();
    EXPECT_EQ(f.subscriber->count(), afterUnsubscribe);
}

TEST(RealTimeQuoteTest, SubscriberMayUnsubscribeFromInsideItsCallback)
{
    RealTimeFixture f;
    struct SelfEnding : RecordingSubscriber {
        std::shared_ptr<RealTimeQuote> router;
        void onRealTimeKline(int id, const common::Result& r,
                             const std::vector<common::KlineBar>& v,
                             const feedstore::IndicatorPointMap& i) override
        {
            RecordingSubscriber::onRealTimeKline(id, r, v, i);
            // Runs inside the router's own callback: an unsubscribe that waited here for the
            // running callback to end would wait for itself.
            router->unsubscribeKline(id);
        }
    };
    auto selfEnding = std::make_shared<SelfEnding>();
    selfEnding->router = f.router;
    common::KlineSubscribe subscribe = f.kline("600000");
    subscribe.callBacker = selfEnding;
    ASSERT_TRUE(f.router->subscribeKline(1, subscribe).success);
    const int serverId = *f.main->activeIds().begin();
    f.pushKline(*f.main, serverId);
    // The second push goes past the fake, which no longer lists the id as active, and must find no
    // route: the count stays at one.
    f.router->onRealTimeKline(serverId, common::Result::ok(), {{}}, {});
    EXPECT_EQ(selfEnding->count(), 1u);
    EXPECT_TRUE(f.main->activeIds().empty());
    // The subscriber owns the router through this pointer; clearing it makes sure that the two
    // cannot keep each other alive.
    selfEnding->router.reset();
}

TEST(RealTimeQuoteTest, ReleaseEndsEverySubscriptionOnItsServer)
{
    RealTimeFixture f;
    f.router->subscribeKline(1, f.kline("600000"));
    f.router->subscribeCallAuction(3, f.timeShare("600000"));
    f.router->subscribeKline(5, f.kline("BK0001", 4));
    // Two kinds and two servers are in play, so a release that stopped at the first server or at
    // klines would show.
    EXPECT_TRUE(f.router->release().success);
    EXPECT_TRUE(f.main->activeIds().empty());
    EXPECT_TRUE(f.sector->activeIds().empty());
    EXPECT_EQ(f.router->unsubscribeKline(1).message, "找不到指定的ID!");
    EXPECT_EQ(f.main->listenerCount(), 1u); // only the directory listens to servers
}

TEST(RealTimeQuoteTest, ReconnectByTheDirectoryCheckResubscribes)
{
    RealTimeFixture f;
    ASSERT_TRUE(f.router->subscribeKline(1, f.kline("600000")).success);
    const int before = *f.main->activeIds().begin();
    f.main->disconnect(); // lost; the check finds no main server connected
    f.runCheck();         // reconnects it and reports status 7 to the router
    ASSERT_TRUE(f.main->isConnect());
    auto active = f.main->activeIds();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_NE(*active.begin(), before);
    f.pushKline(*f.main, *active.begin());
    ASSERT_EQ(f.subscriber->count(), 1u);
    EXPECT_EQ(f.subscriber->answers()[0].id, 1);
}

namespace {

// One single-code kind as a test drives it: its subscribe and unsubscribe at the router, the
// server operation that takes it, and a push of the server for a server request id.
struct SingleKind {
    const char* name;
    std::function<common::Result(RealTimeFixture&, int)> subscribe;
    std::function<common::Result(RealTimeFixture&, int)> unsubscribe;
    const char* serverOperation;
    std::function<void(common::QuoteDataCallBacker&, int)> push;
};

// Klines have a subscribe type of their own and are written out; the other four kinds share
// TimeShareSubscribe, so a helper builds them from member function pointers. For dealTick and id 5
// the subscribe entry calls subscribeDealTick with 5 and code 600000. The name must equal the kind
// that RecordingSubscriber notes, since a test compares the two.
std::vector<SingleKind> singleKinds()
{
    using R = RealTimeQuote;
    auto timeShareKind = [](const char* name,
                            common::Result (R::*sub)(int, const common::TimeShareSubscribe&),
                            common::Result (R::*unsub)(int), const char* operation,
                            std::function<void(common::QuoteDataCallBacker&, int)> push) {
        return SingleKind{
            name,
            [sub](RealTimeFixture& f, int id) {
                // The raw pointer is needed because shared_ptr has no ->* operator.
                return (f.router.get()->*sub)(id, f.timeShare("600000"));
            },
            [unsub](RealTimeFixture& f, int id) { return (f.router.get()->*unsub)(id); }, operation,
            std::move(push)};
    };
    return {
        {"kline",
         [](RealTimeFixture& f, int id) { return f.router->subscribeKline(id, f.kline("600000")); },
         [](RealTimeFixture& f, int id) { return f.router->unsubscribeKline(id); },
         "subscribeKline",
         [](common::QuoteDataCallBacker& to, int id) {
             to.onRealTimeKline(id, common::Result::ok(), {{}}, {});
         }},
        timeShareKind("timeShare", &R::subscribeTimeShare, &R::unsubscribeTimeShare,
                      "subscribeTimeShare",
                      [](common::QuoteDataCallBacker& to, int id) {
                          to.onRealTimeTimeShare(id, common::Result::ok(), {{}}, {});
                      }),
        timeShareKind("dealTick", &R::subscribeDealTick, &R::unsubscribeDealTick,
                      "subscribeDealTick",
                      [](common::QuoteDataCallBacker& to, int id) {
                          to.onRealTimeDealTick(id, common::Result::ok(), {{}});
                      }),
        timeShareKind("callAuction", &R::subscribeCallAuction, &R::unsubscribeCallAuction,
                      "subscribeCallAuction",
                      [](common::QuoteDataCallBacker& to, int id) {
                          to.onRealTimeCallAuction(id, common::Result::ok(), {{}});
                      }),
        timeShareKind("shortTerm", &R::subscribeShortTerm, &R::unsubscribeShortTerm,
                      "subscribeShortTerm",
                      [](common::QuoteDataCallBacker& to, int id) {
                          to.onRealTimeShortTerm(id, common::Result::ok(), {{}});
                      }),
    };
}

} // namespace

// A chart opened while its quote server is still coming up (connected but not logged in, or
// not connected yet) keeps its subscription: it is sent once the server is up, and the pushes
// reach the subscriber under its id.
TEST(RealTimeQuoteTest, ASubscriptionMadeBeforeItsServerIsUpIsSentWhenTheServerIsReady)
{
    struct Down {
        const char* what;
        std::function<void(RealTimeFixture&)> down, up;
    };
    // Three ways for a server to come up: a Ready notice, the directory's check that connects it,
    // and a Connect notice from a server already logged in. Each alone must be enough to send what
    // waits.
    const Down states[] = {
        {"connected, not logged in", [](RealTimeFixture& f) { f.main->ready = false; },
         [](RealTimeFixture& f) {
             f.main->ready = true;
             f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
         }},
        {"not connected", [](RealTimeFixture& f) { f.main->setConnected(false); },
         [](RealTimeFixture& f) { f.runCheck(); }}, // the directory connects it (status 7)
        {"logged in after its connect", [](RealTimeFixture& f) { f.main->ready = false; },
         [](RealTimeFixture& f) {
             f.main->ready = true;
             f.main->emitStatus(common::StatusType_Connect, common::Result::ok());
         }},
    };
    // Five kinds times three states give 15 runs, each on its own fixture so that ids and logs
    // start afresh. Call auction waits here like the rest, though a reconnection does not
    // subscribe it again.
    for (const SingleKind& kind : singleKinds())
        for (const Down& state : states) {
            SCOPED_TRACE(std::string(kind.name) + ", " + state.what);
            RealTimeFixture f;
            state.down(f);
            const common::Result result = kind.subscribe(f, 5);
            // Success here means accepted, not placed: the server has nothing yet and the
            // subscription is counted as waiting.
            EXPECT_TRUE(result.success) << result.message;
            EXPECT_TRUE(f.main->activeIds().empty());
            EXPECT_EQ(f.router->waitingForResubscribe(), 1u);
            state.up(f);
            EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
            const auto active = f.main->activeIds();
            ASSERT_EQ(active.size(), 1u);
            // An offer made while the server was down may stand in the log under another id, so
            // the active one must be the latest.
            EXPECT_EQ(f.main->lastCall(kind.serverOperation).id, *active.begin());
            kind.push(*f.main->callBackerOf(*active.begin()), *active.begin());
            const auto answers = f.subscriber->answers();
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].kind, kind.name);
            EXPECT_EQ(answers[0].id, 5);
            EXPECT_TRUE(kind.unsubscribe(f, 5).success);
            EXPECT_TRUE(f.main->activeIds().empty());
            EXPECT_EQ(kind.unsubscribe(f, 5).message, "找不到指定的ID!");
        }
}

// What no quote server serves, or what a logged-in server refused, is answered with the
// failure and not kept: no later notice sends it. A waiting subscription its subscriber ended
// is not sent either.
TEST(RealTimeQuoteTest, OnlySubscriptionsWhoseServerIsNotUpYetWait)
{
    struct Case {
        const char* what;
        std::function<void(RealTimeFixture&)> setUp;
        std::string code;
        int market;
        bool endedWhileWaiting;
        std::string message; // empty: success, waits
    };
    const Case cases[] = {
        {"a market without a server", [](RealTimeFixture&) {}, "EX1", 5, false, "不支持的数据"},
        {"a market whose server is not connected",
         [](RealTimeFixture& f) { f.sector->setConnected(false); }, "BK0001", 4, false, ""},
        {"refused by a logged-in server", [](RealTimeFixture& f) { f.main->refuse = true; },
         "600000", 0, false, "服务器拒绝"},
        {"ended while waiting", [](RealTimeFixture& f) { f.main->ready = false; }, "600000", 0,
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealTimeFixture f;
        c.setUp(f);
        const common::Result result = f.router->subscribeKline(1, f.kline(c.code, c.market));
        EXPECT_EQ(result.success, c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(result.message, c.message);
        }
        EXPECT_EQ(f.router->waitingForResubscribe(), c.message.empty() ? 1u : 0u);
        if (c.endedWhileWaiting) {
            EXPECT_TRUE(f.router->unsubscribeKline(1).success);
        }
        // Holds for the sector case alone: the first and third cases fail at once, and the fourth
        // is ended while it waits.
        const bool keeps = c.message.empty() && !c.endedWhileWaiting;
        // The obstacles are cleared first, so that if no call comes, it is because the router kept
        // nothing. The logs are emptied so that first offers do not count.
        f.main->ready = true;
        f.main->refuse = false;
        f.sector->setConnected(true);
        for (auto* server : {f.main.get(), f.sector.get()})
            server->clearCalls();
        // Main sends the notice, yet the sector case expects its call at the sector server: one
        // server's notice also retries what waits for another.
        f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
        EXPECT_EQ(f.main->calls("subscribeKline").size() + f.sector->calls("subscribeKline").size(),
                  keeps ? 1u : 0u);
        EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
        EXPECT_EQ(f.router->unsubscribeKline(1).success, keeps);
    }
}

// The server logs in and tells of it while the router is offering it the subscription: the
// notice found nothing waiting yet, and the subscription must not wait for another one.
TEST(RealTimeQuoteTest, ALoginNoticeDuringTheSubscribeIsNotMissed)
{
    RealTimeFixture f;
    f.main->ready = false;
    // Set before the subscribe, so the server call inside it runs this hook and the notice
    // re-enters the router on the same thread. A plain mutex held over the server call and taken
    // again by the notice would lock up here.
    f.main->duringNextCall = [](FakeQuoteServer& server) {
        server.ready = true;
        server.emitStatus(common::StatusType_Ready, common::Result::ok());
    };
    ASSERT_TRUE(f.router->subscribeKline(1, f.kline("600000")).success);
    // Parking the subscription after the call without a second look would leave 1 here, with the
    // server up and no further notice to come.
    EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
    const auto active = f.main->activeIds();
    ASSERT_EQ(active.size(), 1u);
    f.pushKline(*f.main, *active.begin());
    ASSERT_EQ(f.subscriber->count(), 1u);
    EXPECT_EQ(f.subscriber->answers()[0].id, 1);
}

// A second notice comes while a retry is offering the waiting subscriptions (the server came
// up meanwhile; here the notice comes in the server call, on the same thread): that notice
// finds none to send, and the first retry, whose offer the server refused, goes round again.
TEST(RealTimeQuoteTest, ANoticeDuringARetryHasTheRetryGoRoundAgain)
{
    RealTimeFixture f;
    f.main->ready = false;
    ASSERT_TRUE(f.router->subscribeKline(1, f.kline("600000")).success);
    ASSERT_EQ(f.router->waitingForResubscribe(), 1u);
    // Set only after the first offer, so that it fires in the retry that the notice below starts.
    f.main->duringNextCall = [](FakeQuoteServer& server) {
        server.ready = true;
        server.emitStatus(common::StatusType_Ready, common::Result::ok());
    };
    f.main->emitStatus(common::StatusType_Ready, common::Result::ok()); // still not logged in
    EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
    const auto active = f.main->activeIds();
    // One route after repeated offers: a refused one must leave nothing behind.
    ASSERT_EQ(active.size(), 1u);
    f.pushKline(*f.main, *active.begin());
    ASSERT_EQ(f.subscriber->count(), 1u);
    EXPECT_EQ(f.subscriber->answers()[0].id, 1);
}

// The server's reconnection notice comes while a login notice is sending a waiting
// subscription: the reconnection subscribes the just placed route again, and the subscription
// stays (the re-send's end of the route is not taken for the subscriber's end).
TEST(RealTimeQuoteTest, AReconnectionWhileAWaitingSubscriptionIsSentKeepsIt)
{
    RealTimeFixture f;
    f.main->ready = false;
    ASSERT_TRUE(f.router->subscribeKline(1, f.kline("600000")).success);
    ASSERT_EQ(f.router->waitingForResubscribe(), 1u);
    // The login is not announced yet, so the subscription waits until the Ready notice below, and
    // it is that send which the hook interrupts.
    f.main->ready = true;
    f.main->duringNextCall = [](FakeQuoteServer& server) {
        server.emitStatus(common::StatusType_AutoReconnectDone, common::Result::ok());
    };
    f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
    EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
    const auto active = f.main->activeIds();
    ASSERT_EQ(active.size(), 1u);
    // The active route must be the one sent last: the reconnection replaces the route placed just
    // before and leaves no second one.
    EXPECT_EQ(f.main->lastCall("subscribeKline").id, *active.begin());
    f.pushKline(*f.main, *active.begin());
    ASSERT_EQ(f.subscriber->count(), 1u);
    EXPECT_EQ(f.subscriber->answers()[0].id, 1);
    // After the overlap a single unsubscribe must still clean up at the server, or a route would
    // be left that its subscriber cannot end.
    EXPECT_TRUE(f.router->unsubscribeKline(1).success);
    EXPECT_TRUE(f.main->activeIds().empty());
}

// The subscriber ends a waiting subscription while a notice is sending it: the end holds, and
// nothing stays subscribed at the server or reaches the subscriber.
TEST(RealTimeQuoteTest, AWaitingSubscriptionEndedWhileItIsSentStaysEnded)
{
    RealTimeFixture f;
    f.main->ready = false;
    ASSERT_TRUE(f.router->subscribeKline(1, f.kline("600000")).success);
    f.main->ready = true;
    // Starts as a failure so that the test also fails if the hook never runs.
    common::Result ended = common::Result::fail("not ended");
    // Hooks into the support check instead of the subscribe call, to let the end land while the
    // retry has the subscription in hand but the server does not have it yet.
    f.main->duringNextSupportCheck = [&](FakeQuoteServer&) {
        ended = f.router->unsubscribeKline(1);
    };
    f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
    EXPECT_TRUE(ended.success) << ended.message;
    EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
    EXPECT_TRUE(f.main->activeIds().empty());
    // Takes whatever ids the server was offered, if any, and pushes each straight at the router;
    // none may still lead to the subscriber.
    for (const auto& call : f.main->calls("subscribeKline"))
        f.router->onRealTimeKline(call.id, common::Result::ok(), {{}}, {});
    EXPECT_EQ(f.subscriber->count(), 0u);
    EXPECT_EQ(f.router->unsubscribeKline(1).message, "找不到指定的ID!");
}
