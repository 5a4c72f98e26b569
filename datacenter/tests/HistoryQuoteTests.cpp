/*
 * Drives a HistoryQuote against scripted quote servers and checks what it sends them, what it
 * hands back to callers, and what it forgets. A test asks the router under a caller's id, reads
 * from the fake server the different id the router used there, plays an answer or a status notice
 * under that server id, and then looks at what the recording subscriber received. The earlier
 * tests cover checking, server choice, refusal, resending and release; the later ones run tables
 * of history kinds and server states through the waiting of requests whose server is not up. Order
 * matters throughout: a server id can be read only after its request and before the recorded calls
 * are cleared, and a server's flags must be set before its notice is emitted, because the router
 * sends from inside that notice.
 */
#include <gtest/gtest.h>

#include "DirectoryFixture.h"
#include "RecordingSubscriber.h"
#include "quote/HistoryQuote.h"

using namespace feedstore::testing;
using feedstore::HistoryQuote;

namespace {

// The markets decide what the tests can reach: 0, 1 and 6 have two candidates, so refusal and
// fallback can be told apart, market 4 has one, and market 5 has none and gives the
// unsupported-data failure.
struct HistoryFixture : DirectoryFixture {
    std::shared_ptr<FakeQuoteServer> main;   // markets 0, 1, 6
    std::shared_ptr<FakeQuoteServer> backup; // the same markets
    std::shared_ptr<FakeQuoteServer> sector; // market 4
    std::shared_ptr<HistoryQuote> router;
    std::shared_ptr<RecordingSubscriber> subscriber = std::make_shared<RecordingSubscriber>();

    // The servers are added before start(), and the router is made from the started directory and
    // initialised last, so a test can send a request as soon as the fixture exists.
    HistoryFixture()
    {
        main = addServer(0, {0, 1, 6});
        backup = addServer(1, {0, 1, 6});
        sector = addServer(2, {4}, 1, true, 1, 1 | 2);
        start();
        router = std::make_shared<HistoryQuote>(source());
        router->init();
    }
    // The dates are in order, so the request passes the router's date check unless a test changes
    // them. The market picks the server: the default 0 leads to main, 4 to sector.
    common::KlineRequest kline(const std::string& code, int market = 0)
    {
        common::KlineRequest request;
        request.code = stock(code, market);
        request.beginTime = 20260101;
        request.endTime = 20261216;
        request.callBacker = subscriber;
        return request;
    }
    // Deal-tick and call-action requests take the same request type, so their tests use this
    // helper too.
    common::TimeShareRequest timeShare(const std::string& code)
    {
        common::TimeShareRequest request;
        request.code = stock(code);
        request.callBacker = subscriber;
        return request;
    }
};

} // namespace

TEST(HistoryQuoteTest, CallerIdsAreEvenAndServerIdsStartAtTwo)
{
    HistoryFixture f;
    // Caller ids run 0, 2, 4 while the servers see 2, 4, 6 for the same three requests. The two
    // sequences are separate, so a test that mixes them up would address the wrong request.
    EXPECT_EQ(f.router->generateRequestID(), 0);
    EXPECT_EQ(f.router->generateRequestID(), 2);
    EXPECT_EQ(f.router->generateRequestID(), 4);
    for (int id : {0, 2, 4})
        ASSERT_TRUE(f.router->requestKlineData(id, f.kline("600000")).success);
    auto calls = f.main->calls("requestKlineData");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].id, 2);
    EXPECT_EQ(calls[1].id, 4);
    EXPECT_EQ(calls[2].id, 6);
    // The server is given the router, not the subscriber, as its callback. That is what lets the
    // router turn the server id back into the caller's id and drop answers it no longer expects.
    EXPECT_EQ(calls[0].callBacker, std::static_pointer_cast<common::QuoteDataCallBacker>(f.router));
}

TEST(HistoryQuoteTest, RequestsAreCheckedBeforeAnyServerIsAsked)
{
    HistoryFixture f;
    auto backwards = f.kline("600000");
    // One past the end, 20261217 against 20261216, is the smallest range that is refused; the
    // equal dates below are the boundary that still passes.
    backwards.beginTime = backwards.endTime + 1;
    EXPECT_EQ(f.router->requestKlineData(0, backwards).message, "申请日期有误");
    auto equal = f.kline("600000");
    equal.beginTime = equal.endTime;
    EXPECT_TRUE(f.router->requestKlineData(2, equal).success);
    EXPECT_EQ(f.router->requestKlineData(4, f.kline("")).message, "证券代码有误");
    EXPECT_EQ(f.router->requestTimeShareData(6, f.timeShare("")).message, "证券代码有误");
    // Four requests were made and only the one with equal dates arrived: the backwards range and
    // the two empty codes were turned down before a server was asked.
    EXPECT_EQ(f.main->calls("requestKlineData").size(), 1u);

    common::CostDistributionRequest cost;
    cost.callBacker = f.subscriber; // an empty code is routed like any other
    EXPECT_TRUE(f.router->requestCostDistributionData(8, cost).success);
    // No server serves market 5.
    EXPECT_EQ(f.router->requestKlineData(10, f.kline("EX1", 5)).message, "不支持的数据");
}

TEST(HistoryQuoteTest, PicksTheServerThatServesTheCode)
{
    HistoryFixture f;
    ASSERT_TRUE(f.router->requestKlineData(0, f.kline("BK0001", 4)).success);
    EXPECT_EQ(f.sector->calls("requestKlineData").size(), 1u);
    EXPECT_TRUE(f.main->calls("requestKlineData").empty());
    // Short-term data goes to the first server that serves data type 8 at all.
    common::ShortTermRequest shortTerm;
    shortTerm.callBacker = f.subscriber;
    ASSERT_TRUE(f.router->requestShortTermData(2, shortTerm).success);
    EXPECT_EQ(f.main->calls("requestShortTermData").size(), 1u);
}

TEST(HistoryQuoteTest, RefusedKlineIsAnsweredByItsRefusalAlone)
{
    HistoryFixture f;
    f.main->refuse = true;
    auto result = f.router->requestKlineData(0, f.kline("600000"));
    EXPECT_EQ(result.message, "服务器拒绝");
    // The backup serves the same market and would accept, so an empty call list shows that a
    // refused K-line request is not passed on. Time-share requests behave differently, as the next
    // test shows.
    EXPECT_TRUE(f.backup->calls("requestKlineData").empty());
    // The refusal was the answer: nothing stays routed, so nothing can answer a second time.
    EXPECT_EQ(f.router->pendingCount(), 0u);
    EXPECT_EQ(f.router->cancelKlineDataRequest(0).message, "找不到指定的ID!");
}

TEST(HistoryQuoteTest, RefusedTimeShareGoesToTheNextServer)
{
    HistoryFixture f;
    f.main->refuse = true;
    ASSERT_TRUE(f.router->requestTimeShareData(0, f.timeShare("600000")).success);
    auto call = f.backup->lastCall("requestTimeShareData");
    // Ends the test here if the backup was not asked, since the id used below would then mean
    // nothing.
    ASSERT_EQ(call.operation, "requestTimeShareData");
    // Two empty records make the recorded size 2. The late answer under main's id carries none, so
    // the single answer of size 2 must have come from the backup.
    f.router->onHistoryTimeShare(call.id, common::Result::ok(), {{}, {}}, {});
    // The refused id does not answer for the request.
    f.router->onHistoryTimeShare(f.main->lastCall("requestTimeShareData").id, common::Result::ok(),
                                 {}, {});
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 0);
    EXPECT_EQ(answers[0].size, 2u);
}

TEST(HistoryQuoteTest, IndicatorSeriesReachTheSubscriberAsTheServerGaveThem)
{
    HistoryFixture f;
    feedstore::IndicatorSeriesMap given;
    feedstore::IndicatorSeries& series = given[2];
    series.indexName = 2;
    series.points.resize(3);
    // Only the middle of the three points is filled, so a series that was shortened, reordered or
    // rebuilt on the way would show at index 1.
    series.points[1].values = {{"MA5", 10.5}};
    series.points[1].signal.texts = {{10.5, "金叉", "#ff0000"}};
    series.points[1].time = 202406050000000000ull;
    series.lineStyles = {{"MA5", "#ffff00", true, 1, true, 2}};
    // An ASSERT in this lambda leaves the lambda only, and the test goes on. The trace names the
    // kind, because both answers are checked by the same lines.
    auto expectGiven = [&](const char* kind) {
        SCOPED_TRACE(kind);
        const feedstore::IndicatorSeriesMap got = f.subscriber->lastSeries();
        ASSERT_EQ(got.size(), 1u);
        const feedstore::IndicatorSeries& one = got.at(2);
        ASSERT_EQ(one.points.size(), 3u);
        ASSERT_EQ(one.points[1].values.size(), 1u);
        EXPECT_EQ(one.points[1].values[0].value, 10.5);
        ASSERT_EQ(one.points[1].signal.texts.size(), 1u);
        EXPECT_EQ(one.points[1].signal.texts[0].content, "金叉");
        EXPECT_EQ(one.points[1].time, series.points[1].time);
        ASSERT_EQ(one.lineStyles.size(), 1u);
        EXPECT_EQ(one.lineStyles[0].width, 2u);
    };
    ASSERT_TRUE(f.router->requestKlineData(0, f.kline("600000")).success);
    f.router->onHistoryKline(f.main->lastCall("requestKlineData").id, common::Result::ok(),
                             std::vector<common::KlineBar>(3), given);
    expectGiven("kline");
    ASSERT_TRUE(f.router->requestTimeShareData(2, f.timeShare("600000")).success);
    f.router->onHistoryTimeShare(f.main->lastCall("requestTimeShareData").id, common::Result::ok(),
                                 std::vector<common::TimeShareData>(3), given);
    expectGiven("timeShare");
    // Also guards the second check: had the time-share answer been lost, lastSeries() would still
    // hold the K-line's equal series and the comparison would pass, but the count would be 1.
    EXPECT_EQ(f.subscriber->count(), 2u);
}

TEST(HistoryQuoteTest, EachRequestIsAnsweredOnce)
{
    HistoryFixture f;
    ASSERT_TRUE(f.router->requestKlineData(0, f.kline("600000")).success);
    const int serverId = f.main->lastCall("requestKlineData").id;
    f.router->onHistoryKline(serverId, common::Result::ok(), {{}, {}, {}}, {});
    // The repeat carries one bar instead of three, so the size checked below also tells which of
    // the two answers got through.
    f.router->onHistoryKline(serverId, common::Result::ok(), {{}}, {});
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, "historyKline");
    EXPECT_EQ(answers[0].id, 0);
    EXPECT_EQ(answers[0].size, 3u);
    EXPECT_EQ(f.router->cancelKlineDataRequest(0).message, "找不到指定的ID!");

    // A cancelled request gets no answer; its server is told.
    ASSERT_TRUE(f.router->requestDealTickData(2, f.timeShare("600001")).success);
    // Read before the cancel, because the cancel must reach the server under this id and not under
    // the caller's 2.
    const int dealId = f.main->lastCall("requestDealTickData").id;
    EXPECT_TRUE(f.router->cancelDealTickDataRequest(2).success);
    EXPECT_EQ(f.main->lastCall("cancelDealTickDataRequest").id, dealId);
    f.router->onHistoryDealTick(dealId, common::Result::ok(), {{}});
    EXPECT_EQ(f.subscriber->count(), 1u);
}

TEST(HistoryQuoteTest, UnmatchedTimeShareAnswerIsDropped)
{
    HistoryFixture f;
    // No request was made, so 999 belongs to no route; the router has to drop the answer without a
    // subscriber to give it to.
    f.router->onHistoryTimeShare(999, common::Result::ok(), {{}}, {});
    EXPECT_EQ(f.subscriber->count(), 0u);
}

TEST(HistoryQuoteTest, ReconnectResendsKlineTimeShareAndDealTickRoutesOfThatServer)
{
    HistoryFixture f;
    f.router->requestKlineData(0, f.kline("600000"));
    f.router->requestTimeShareData(2, f.timeShare("600000"));
    f.router->requestDealTickData(4, f.timeShare("600000"));
    f.router->requestCallactionData(6, f.timeShare("600000"));
    f.router->requestKlineData(8, f.kline("BK0001", 4)); // on the sector server
    // The old id has to be kept before clearCalls() empties the record; afterwards main's calls
    // are only those the notices cause.
    const int oldKline = f.main->lastCall("requestKlineData").id;
    f.main->clearCalls();

    // A reconnection that failed must send nothing. The last argument, 0, is the id main was added
    // under, which limits the resend below to main's routes.
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::fail("x"), 0);
    EXPECT_TRUE(f.main->calls().empty());

    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    EXPECT_EQ(f.main->lastCall("cancelKlineDataRequest").id, oldKline);
    auto resent = f.main->lastCall("requestKlineData");
    // The resend takes a new server id. An answer still on its way for the old one can then be
    // told apart and dropped instead of ending the request with stale data.
    EXPECT_NE(resent.id, oldKline);
    EXPECT_EQ(f.main->calls("requestTimeShareData").size(), 1u);
    EXPECT_EQ(f.main->calls("requestDealTickData").size(), 1u);
    EXPECT_TRUE(f.main->calls("requestCallactionData").empty());
    // The sector server's record was not cleared, so this 1 is the original request; a resend to
    // the wrong server would make it 2.
    EXPECT_EQ(f.sector->calls("requestKlineData").size(), 1u);

    // The resent request answers under the caller's id; the old server id is dead.
    f.router->onHistoryKline(oldKline, common::Result::ok(), {{}}, {});
    f.router->onHistoryKline(resent.id, common::Result::ok(), {{}, {}}, {});
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 0);
    EXPECT_EQ(answers[0].size, 2u);
}

TEST(HistoryQuoteTest, ResendThatFindsNoServerAnswersWithTheFailure)
{
    HistoryFixture f;
    f.router->requestKlineData(0, f.kline("600000"));
    // With both servers of market 0 gone, the resend has nowhere to go. The caller was told of
    // success when it asked, so the failure has to reach it through the subscriber, and the route
    // must end with it.
    f.main->disconnect();
    f.backup->disconnect();
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].success);
    EXPECT_EQ(answers[0].message, "不支持的数据");
    EXPECT_EQ(f.router->pendingCount(), 0u);
}

TEST(HistoryQuoteTest, ReleaseCancelsPendingRequestsOnTheirServers)
{
    HistoryFixture f;
    f.router->requestKlineData(0, f.kline("600000"));
    f.router->requestCallactionData(2, f.timeShare("600000"));
    // The router listens to main once, although two requests went there; a second registration
    // would bring it each notice twice.
    EXPECT_EQ(f.main->listenerCount(), 1u);
    EXPECT_TRUE(f.router->release().success);
    EXPECT_EQ(f.main->calls("cancelKlineDataRequest").size(), 1u);
    EXPECT_EQ(f.main->calls("cancelCallactionDataRequest").size(), 1u);
    EXPECT_EQ(f.router->pendingCount(), 0u);
    // Still usable afterwards.
    EXPECT_TRUE(f.router->requestKlineData(4, f.kline("600000")).success);
}

TEST(HistoryQuoteTest, CancelWhoseServerIsGoneSucceeds)
{
    HistoryFixture f;
    f.router->requestKlineData(0, f.kline("600000"));
    // With the directory released there is no server left to tell. The cancel still succeeds,
    // because the caller's route existed and is now dropped.
    f.directory->release();
    EXPECT_TRUE(f.router->cancelKlineDataRequest(0).success);
}

namespace {

// One history kind as a caller asks for it and as its server answers it.
struct HistoryKind {
    // Must equal the kind the RecordingSubscriber writes, as it is compared with the recorded
    // answer.
    const char* name;   // the subscriber's record of its answer
    const char* server; // the server's request operation
    // This and cancel take the caller's id, while answer takes the server's. Passing one where the
    // other belongs finds no route.
    std::function<common::Result(HistoryFixture&, int)> request;
    std::function<common::Result(HistoryFixture&, int)> cancel;
    std::function<void(common::QuoteDataCallBacker&, int)> answer;
};

// Each answer carries two empty records, which is the size 2 that the test using this table
// expects.
std::vector<HistoryKind> historyKinds()
{
    return {
        {"historyKline", "requestKlineData",
         [](HistoryFixture& f, int id) {
             return f.router->requestKlineData(id, f.kline("600000"));
         },
         [](HistoryFixture& f, int id) { return f.router->cancelKlineDataRequest(id); },
         [](common::QuoteDataCallBacker& to, int id) {
             to.onHistoryKline(id, common::Result::ok(), {{}, {}}, {});
         }},
        {"historyTimeShare", "requestTimeShareData",
         [](HistoryFixture& f, int id) {
             return f.router->requestTimeShareData(id, f.timeShare("600000"));
         },
         [](HistoryFixture& f, int id) { return f.router->cancelTimeShareDataRequest(id); },
         [](common::QuoteDataCallBacker& to, int id) {
             to.onHistoryTimeShare(id, common::Result::ok(), {{}, {}}, {});
         }},
        {"historyDealTick", "requestDealTickData",
         [](HistoryFixture& f, int id) {
             return f.router->requestDealTickData(id, f.timeShare("600000"));
         },
         [](HistoryFixture& f, int id) { return f.router->cancelDealTickDataRequest(id); },
         [](common::QuoteDataCallBacker& to, int id) {
             to.onHistoryDealTick(id, common::Result::ok(), {{}, {}});
         }},
        {"historyCallaction", "requestCallactionData",
         [](HistoryFixture& f, int id) {
             return f.router->requestCallactionData(id, f.timeShare("600000"));
         },
         [](HistoryFixture& f, int id) { return f.router->cancelCallactionDataRequest(id); },
         [](common::QuoteDataCallBacker& to, int id) {
             to.onHistoryCallaction(id, common::Result::ok(), {{}, {}});
         }},
        {"historyShortTerm", "requestShortTermData",
         [](HistoryFixture& f, int id) {
             common::ShortTermRequest request;
             request.callBacker = f.subscriber;
             return f.router->requestShortTermData(id, request);
         },
         [](HistoryFixture& f, int id) { return f.router->cancelShortTermDataRequest(id); },
         [](common::QuoteDataCallBacker& to, int id) {
             to.onHistoryShortTerm(id, common::Result::ok(), {{}, {}});
         }},
    };
}

// The server request ids the main-market servers hold now.
std::vector<std::pair<FakeQuoteServer*, int>> heldIds(HistoryFixture& f)
{
    // Covers main and backup only, so a request held by the sector server does not appear. The
    // pointers are borrowed from the fixture and are valid only while it lives.
    std::vector<std::pair<FakeQuoteServer*, int>> held;
    for (auto* server : {f.main.get(), f.backup.get()})
        for (int id : server->activeIds())
            held.emplace_back(server, id);
    return held;
}

} // namespace

// A chart a saved layout opens at start asks for its history before the quote server is up
// (not connected yet, or connected with its login not answered): the request waits under the
// caller's id and goes out on the server's connection notice, and its one answer comes then.
TEST(HistoryQuoteTest, ARequestMadeBeforeItsServerIsUpIsSentWhenTheServerIsUp)
{
    struct Down {
        const char* what;
        std::function<void(HistoryFixture&)> down, up;
    };
    const Down states[] = {
        {"connected, not logged in",
         [](HistoryFixture& f) { f.main->ready = f.backup->ready = false; },
         [](HistoryFixture& f) {
             // The flag comes before the notice because the router sends what waits while the
             // notice is being delivered; the other way round, the request would meet a server
             // still not ready and go on waiting.
             f.main->ready = true;
             f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
         }},
        {"not connected",
         [](HistoryFixture& f) {
             f.main->setConnected(false);
             f.backup->setConnected(false);
         },
         [](HistoryFixture& f) { f.runCheck(); }}, // the directory connects it (status 7)
        {"logged in after its connect",
         [](HistoryFixture& f) { f.main->ready = f.backup->ready = false; },
         [](HistoryFixture& f) {
             f.main->ready = true;
             f.main->emitStatus(common::StatusType_Connect, common::Result::ok());
         }},
    };
    for (const HistoryKind& kind : historyKinds())
        for (const Down& state : states) {
            SCOPED_TRACE(std::string(kind.name) + ", " + state.what);
            // A new fixture for each of the 15 pairs, five kinds by three states, so no route,
            // waiting request or recorded answer carries over.
            HistoryFixture f;
            state.down(f);
            const common::Result result = kind.request(f, 6);
            EXPECT_TRUE(result.success) << result.message;
            // Looks at held ids rather than recorded calls, because an offer to a server that is
            // not ready may be recorded although the server does not keep it.
            EXPECT_TRUE(heldIds(f).empty());
            EXPECT_EQ(f.subscriber->count(), 0u);
            EXPECT_EQ(f.router->waitingCount(), 1u);

            state.up(f);
            EXPECT_EQ(f.router->waitingCount(), 0u);
            const auto held = heldIds(f);
            // One id over both servers: the waiting request went out once, not once to each server
            // that serves its market.
            ASSERT_EQ(held.size(), 1u);
            EXPECT_EQ(held[0].first->lastCall(kind.server).id, held[0].second);
            kind.answer(*held[0].first->callBackerOf(held[0].second), held[0].second);
            // The same answer again, to show that the route ended with the first; the count below
            // would be 2 if it had not.
            kind.answer(*held[0].first->callBackerOf(held[0].second), held[0].second);
            const auto answers = f.subscriber->answers();
            ASSERT_EQ(answers.size(), 1u); // once, under the caller's id
            EXPECT_EQ(answers[0].kind, kind.name);
            EXPECT_EQ(answers[0].id, 6);
            EXPECT_TRUE(answers[0].success);
            EXPECT_EQ(answers[0].size, 2u);
            EXPECT_EQ(f.router->pendingCount(), 0u);
            EXPECT_EQ(kind.cancel(f, 6).message, "找不到指定的ID!");
        }
}

// Only a request whose server is not up yet waits; every request still ends: a code no quote
// server serves and a logged-in server's refusal are answered at once, a waiting request its
// caller cancelled is not sent, a waiting request that its server refuses once it is up is
// answered with that refusal, and release drops what waits.
TEST(HistoryQuoteTest, OnlyRequestsWhoseServerIsNotUpYetWaitAndEachEnds)
{
    struct Case {
        const char* what;
        std::function<void(HistoryFixture&)> setUp;
        std::string code;
        int market;
        // Decides three expectations at once: with no message the call succeeds and one request
        // waits, with a message it fails with that text and none waits.
        std::string message; // empty: success, waits
        std::function<void(HistoryFixture&)> whileWaiting;
        size_t sent;        // requests the notice sends
        // A failure returned by the call itself is not repeated through the subscriber, so the
        // cases refused at once leave this empty, as does a request that was sent but not
        // answered.
        std::string answer; // the answer that reaches the caller after the notice; empty: none
    };
    auto notReady = [](HistoryFixture& f) { f.main->ready = f.backup->ready = false; };
    const Case cases[] = {
        {"a market without a server", [](HistoryFixture&) {}, "EX1", 5, "不支持的数据", {}, 0, ""},
        {"a market whose server is not connected",
         [](HistoryFixture& f) { f.sector->setConnected(false); },
         "BK0001",
         4,
         "",
         {},
         1,
         ""},
        {"refused by a logged-in server",
         [](HistoryFixture& f) { f.main->refuse = f.backup->refuse = true; },
         "600000",
         0,
         "服务器拒绝",
         {},
         0,
         ""},
        {"cancelled while waiting", notReady, "600000", 0, "",
         [](HistoryFixture& f) { EXPECT_TRUE(f.router->cancelKlineDataRequest(1).success); }, 0,
         ""},
        {"refused once its server is up", notReady, "600000", 0, "",
         [](HistoryFixture& f) { f.main->refuse = true; }, 1, "服务器拒绝"},
        {"released while waiting", notReady, "600000", 0, "",
         [](HistoryFixture& f) { EXPECT_TRUE(f.router->release().success); }, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HistoryFixture f;
        c.setUp(f);
        // The id is fixed at 1 because the cancel in the table names it.
        const common::Result result = f.router->requestKlineData(1, f.kline(c.code, c.market));
        EXPECT_EQ(result.success, c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(result.message, c.message);
        }
        EXPECT_EQ(f.router->waitingCount(), c.message.empty() ? 1u : 0u);
        // Cases written with {} hold an empty std::function, and calling one throws
        // std::bad_function_call.
        if (c.whileWaiting)
            c.whileWaiting(f);
        for (auto* server : {f.main.get(), f.backup.get(), f.sector.get()}) {
            // Clearing here drops the calls made before the notice, so the sum below counts only
            // what the notice sends.
            server->clearCalls();
            server->ready = true;
        }
        // The backup would now accept, so in the case refused once its server is up, the refusal
        // reaching the caller shows that the request was not moved on to the backup.
        f.backup->refuse = false;
        f.sector->setConnected(true);
        // Only the sector server gives notice, yet requests for market 0 are expected at main. A
        // notice makes the router try what waits, not just the requests meant for the server that
        // sent it.
        f.sector->emitStatus(common::StatusType_Ready, common::Result::ok());
        EXPECT_EQ(f.main->calls("requestKlineData").size() +
                      f.sector->calls("requestKlineData").size(),
                  c.sent);
        EXPECT_EQ(f.router->waitingCount(), 0u);
        const auto answers = f.subscriber->answers();
        ASSERT_EQ(answers.size(), c.answer.empty() ? 0u : 1u);
        if (!c.answer.empty()) {
            EXPECT_EQ(answers[0].id, 1);
            EXPECT_FALSE(answers[0].success);
            EXPECT_EQ(answers[0].message, c.answer);
            EXPECT_EQ(f.router->pendingCount(), 0u);
        }
    }
}

// The server logs in and tells of it while the router is offering it the request: the notice
// found nothing waiting yet, and the request must not wait for another one.
TEST(HistoryQuoteTest, ALoginNoticeDuringTheRequestIsNotMissed)
{
    HistoryFixture f;
    f.main->ready = f.backup->ready = false;
    // Runs inside main's handling of the request, before the router has put anything on its
    // waiting list. Without another look after the offer, the request would wait for a notice that
    // has already passed.
    f.main->duringNextCall = [](FakeQuoteServer& server) {
        server.ready = true;
        server.emitStatus(common::StatusType_Ready, common::Result::ok());
    };
    ASSERT_TRUE(f.router->requestKlineData(1, f.kline("600000")).success);
    EXPECT_EQ(f.router->waitingCount(), 0u);
    const auto held = heldIds(f);
    // Exactly one id: neither the notice nor the router's own second try may leave the request at
    // the server twice.
    ASSERT_EQ(held.size(), 1u);
    held[0]
        .first->callBackerOf(held[0].second)
        ->onHistoryKline(held[0].second, common::Result::ok(), {{}}, {});
    const auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 1);
}

// The caller cancels a waiting request while a notice is sending it: the cancel holds, and
// nothing stays requested at the server or reaches the caller.
TEST(HistoryQuoteTest, AWaitingRequestCancelledWhileItIsSentStaysCancelled)
{
    HistoryFixture f;
    f.main->ready = f.backup->ready = false;
    ASSERT_TRUE(f.router->requestKlineData(1, f.kline("600000")).success);
    // Setting the flag alone sends nothing; the request leaves with the notice emitted below.
    f.main->ready = true;
    std::shared_ptr<HistoryQuote> router = f.router;
    // Set only after the first request, whose own offer would otherwise use up the hook. The
    // cancel enters the router on the thread that is already inside its send, so a plain mutex
    // held across the server call and needed by the cancel would hang here.
    f.main->duringNextCall = [router](FakeQuoteServer&) {
        EXPECT_TRUE(router->cancelKlineDataRequest(1).success);
    };
    f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
    // The server may have accepted the request just as it was cancelled, so the router has to
    // withdraw that server id once the call returns.
    EXPECT_TRUE(heldIds(f).empty());
    EXPECT_EQ(f.router->waitingCount(), 0u);
    EXPECT_EQ(f.router->pendingCount(), 0u);
    EXPECT_EQ(f.router->cancelKlineDataRequest(1).message, "找不到指定的ID!");
}

// The server's reconnection notice comes while a login notice is sending a waiting request: the
// reconnection sends the just routed request again, and the request is still answered once
// under the caller's id (the resend is not taken for the caller's cancel).
TEST(HistoryQuoteTest, AReconnectionWhileAWaitingRequestIsSentKeepsItsAnswer)
{
    HistoryFixture f;
    f.main->ready = f.backup->ready = false;
    ASSERT_TRUE(f.router->requestTimeShareData(1, f.timeShare("600000")).success);
    f.main->ready = true;
    // The reconnection arrives inside the retry. The hook serves one call only; if it ran for the
    // resend as well, each resend would start another.
    f.main->duringNextCall = [](FakeQuoteServer& server) {
        server.emitStatus(common::StatusType_AutoReconnectDone, common::Result::ok());
    };
    f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
    // The first is the offer while main was not ready, the second the retry on the login notice,
    // the third the resend made from inside that retry.
    EXPECT_EQ(f.main->calls("requestTimeShareData").size(), 3u); // offered, retried, resent
    const auto held = heldIds(f);
    ASSERT_EQ(held.size(), 1u);
    // The resend's id is the one left at the server. When the interrupted retry returns, the
    // router must give up its own id and keep this newer route, or the caller would lose its
    // answer.
    EXPECT_EQ(f.main->lastCall("requestTimeShareData").id, held[0].second);
    held[0].first->callBackerOf(held[0].second)
        ->onHistoryTimeShare(held[0].second, common::Result::ok(), {{}}, {});
    const auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 1);
    EXPECT_EQ(f.router->pendingCount(), 0u);
}
