// The HTTP quote server over real HTTP (the production HttpHelper) against the extended
// market's routes of the HTTP peer, with the peer's fault switches.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

#include "ExtendPeer.h"
#include "common/TimeHelper.h"
#include "httpquote/ExtendServer.h"
#include "peerkit/HttpPeer.h"

using namespace feedstore;

namespace {

// 2024-12-31 10:30 Beijing time: an hour of the session has passed.
uint64_t peerClock()
{
    // The arguments are yyyymmdd and hhmmssmmm, so 103000000 is 10:30:00.000.
    return TimeHelper::beijingToMilliseconds(20241231, 103000000);
}

// Collects what a subscriber or requester receives. Answers can arrive on a pool thread, so each
// callback fills its records under the mutex and then calls done(). History callbacks replace the
// records, while the two real-time ones append, so that a test can count what several pushes
// brought in total.
struct Recorder : common::QuoteDataCallBacker {
    std::mutex mutex;
    std::condition_variable arrived;
    int answers = 0;
    common::Result last;
    std::vector<common::KlineBar> bars;
    std::vector<common::TimeShareData> points;
    std::vector<common::DealTick> ticks;
    std::vector<common::TableQuote> quotes;
    // The caller must already hold the mutex: the records, the result and the count then change as
    // one step, and a woken waiter sees all three together.
    void done(const common::Result& result)
    {
        last = result;
        ++answers;
        arrived.notify_all();
    }
    void onHistoryKline(int, const common::Result& r, const std::vector<common::KlineBar>& b,
                        const feedstore::IndicatorSeriesMap&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        bars = b;
        done(r);
    }
    void onHistoryTimeShare(int, const common::Result& r, const std::vector<common::TimeShareData>& p,
                            const feedstore::IndicatorSeriesMap&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        points = p;
        done(r);
    }
    void onHistoryDealTick(int, const common::Result& r, const std::vector<common::DealTick>& t) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ticks = t;
        done(r);
    }
    void onRealTimeDealTick(int, const common::Result& r, const std::vector<common::DealTick>& t) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Appended, not replaced: one push of 1 tick followed by one of 20 leaves 21 here.
        ticks.insert(ticks.end(), t.begin(), t.end());
        done(r);
    }
    void onRealTimeQuoteTable(int, const common::Result& r, const std::vector<common::TableQuote>& q) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        quotes.insert(quotes.end(), q.begin(), q.end());
        done(r);
    }
    // The count is the total since the recorder was made, not the number of further answers, so
    // waitFor(1) returns at once if the answer came before the call. It returns false after 30 s
    // without enough answers.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return answers >= count; });
    }
};

class ExtendPeerRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The request counter and the refresh clock belong to the process, so without this a test
        // would start from what the previous one left.
        ExtendServer::resetSharedState();
        peerextend::ExtendPeerOptions options;
        options.clock = peerClock;
        service = peerextend::setupExtendPeer(peer, options);
        ASSERT_TRUE(peer.start().success);
        site.address = peer.baseUrl();
        site.name = "HttpQuote";
        // The HTTP side stays the production one; the calendar day, the server date, the code
        // lookup and the maintenance hooks are replaced below so that the tests depend neither on
        // today's date nor on loaded base data.
        ExtendServices services = productionExtendServices(&stop);
        // The day is read at each call, so a test can move the calendar while the server is
        // running. It is atomic because a pool thread may read it at the same time.
        services.liveDay = [this] { return liveDay.load(); };
        services.serverDate = [] { return 20241231u; };
        // The code-property store knows the index from the base data; here a lookup of its own.
        services.findCodeID = [](const std::string& text, common::CodeID& code) {
            if (text != "KTW002")
                return false;
            code = common::CodeID(2, 5, text);
            return true;
        };
        // With empty hooks no maintenance thread gets to know the server, so the periodic pass
        // does not run by itself and a test decides when a refresh happens.
        services.addMaintainTask = [](IMaintainTask*) {};
        services.removeMaintainTask = [](IMaintainTask*) {};
        // The server derives from enable_shared_from_this, so it has to be owned by a shared_ptr.
        server = std::make_shared<ExtendServer>(site, std::move(services));
        server->init();
    }
    void TearDown() override
    {
        // The release waits for running work, which may be in the middle of an exchange with the
        // peer, so the peer is stopped only afterwards.
        server->release();
        peer.stop();
    }

    // The services hold a pointer to this flag, so it is declared before the server: members are
    // destroyed in reverse order and the flag outlives its reader.
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> liveDay{20241231}; // the calendar's day of the live session
    peerkit::HttpPeer peer;
    std::shared_ptr<peerextend::ExtendService> service;
    common::QuoteServerInfo site;
    std::shared_ptr<ExtendServer> server;
};

} // namespace

TEST_F(ExtendPeerRoad, HistoryOfEveryPeriodOldestFirst)
{
    // The period also serves as the request id below, which gives each request of the loop an id
    // of its own.
    for (int period : {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
        // A new recorder for each period, so waitFor(1) cannot be satisfied by the answer to an
        // earlier period.
        auto recorder = std::make_shared<Recorder>();
        common::KlineRequest request;
        request.code = common::CodeID(2, 5, "KTW002");
        request.period = period;
        request.maxCount = 5;
        request.callBacker = recorder;
        server->requestKlineData(period, request);
        ASSERT_TRUE(recorder->waitFor(1)) << period;
        ASSERT_TRUE(recorder->last.success) << period << " " << recorder->last.message;
        ASSERT_FALSE(recorder->bars.empty()) << period;
        EXPECT_LE(recorder->bars.size(), 5u);
        // Strictly rising times rule out both a newest-first order and two bars with the same
        // time.
        for (size_t i = 1; i < recorder->bars.size(); ++i)
            EXPECT_LT(recorder->bars[i - 1].time, recorder->bars[i].time) << period;
    }
    auto recorder = std::make_shared<Recorder>();
    common::TimeShareRequest day;
    day.code = common::CodeID(2, 5, "KTW002");
    day.date = 20241231;
    day.callBacker = recorder;
    server->requestTimeShareData(1, day);
    ASSERT_TRUE(recorder->waitFor(1));
    EXPECT_TRUE(recorder->last.success) << recorder->last.message;
    // The peer's clock stands at 10:30, and one point a minute from 09:31 to 10:30 makes 60.
    EXPECT_EQ(recorder->points.size(), 60u); // the session's first hour
    // The factor 100000 appends the seconds and milliseconds digits to yyyymmddhhmm: 202412310931
    // becomes 20241231093100000.
    EXPECT_EQ(recorder->points.front().time, 202412310931ull * 100000ull);
}

TEST_F(ExtendPeerRoad, QuoteTableWithMemberCounts)
{
    auto recorder = std::make_shared<Recorder>();
    common::RTableQuoteSubscribe subscribe;
    subscribe.callBacker = recorder;
    // No refresh is called here: the subscription itself queues the first quote, and the wait
    // below is for that one.
    server->subscribeRTableQuoteBatch(1, subscribe);
    ASSERT_TRUE(recorder->waitFor(1));
    const common::TableQuote& quote = recorder->quotes.at(0);
    EXPECT_EQ(quote.code, common::CodeID(2, 5, "KTW002"));
    EXPECT_EQ(quote.risingCount + quote.fallingCount + quote.unchangedCount, 100);
    EXPECT_GT(quote.latest, 0);
    // Dividing by 1000000000 drops the nine digits of hhmmssmmm: 20241231103000000 becomes
    // 20241231.
    EXPECT_EQ(quote.quoteTime / 1000000000ull, 20241231u);
}

TEST_F(ExtendPeerRoad, EverySwitchFailsCleanlyAndPushesNothing)
{
    using Code = peerextend::ExtendFaults::Code;
    struct Case {
        const char* what;
        peerextend::ExtendFaults faults;
    };
    std::vector<Case> cases;
    // Each change works on a fresh set of faults, so a case has exactly one switch on and a
    // failure can be put down to that switch by its text.
    auto add = [&](const char* what, auto change) {
        peerextend::ExtendFaults faults;
        change(faults);
        cases.push_back({what, faults});
    };
    add("code as text", [](auto& f) { f.code = Code::Text; });
    add("code missing", [](auto& f) { f.code = Code::Missing; });
    add("non-zero code", [](auto& f) { f.code = Code::NonZero; });
    add("data of the wrong type", [](auto& f) { f.wrongDataType = true; });
    add("number abc", [](auto& f) { f.badNumber = "abc"; });
    add("number 1e999", [](auto& f) { f.badNumber = "1e999"; });
    add("unpaired braces", [](auto& f) { f.unpairedBraces = true; });
    add("unknown index code", [](auto& f) { f.unknownIndexCode = true; });
    for (const Case& c : cases) {
        service->setFaults(c.faults);
        // History: one answer, a failure, no records (deal ticks have no number texts).
        auto history = std::make_shared<Recorder>();
        common::KlineRequest kline;
        kline.code = common::CodeID(2, 5, "KTW002");
        kline.period = 11;
        kline.maxCount = 3;
        kline.callBacker = history;
        server->requestKlineData(1, kline);
        ASSERT_TRUE(history->waitFor(1)) << c.what;
        // The index code is looked up when a quote is read, and the K-line reader takes no lookup,
        // so under this switch the K-line request only has to be answered; success or failure is
        // left open.
        if (!c.faults.unknownIndexCode) {
            EXPECT_FALSE(history->last.success) << c.what;
            EXPECT_TRUE(history->bars.empty()) << c.what;
        }
    }
    // A quote refresh under each switch pushes nothing.
    for (const Case& c : cases) {
        service->setFaults(c.faults);
        // A recorder for each case, so a quote pushed under one switch cannot be counted against
        // another.
        auto table = std::make_shared<Recorder>();
        common::RTableQuoteSubscribe subscribe;
        subscribe.callBacker = table;
        server->subscribeRTableQuoteBatch(3, subscribe);
        // The release waits for the quote the subscription queued (or withdraws it).
        server->release();
        // The release above ended the server's work, so it is initialised again before the refresh
        // is tried.
        server->init();
        // Called directly on the test's thread, so the check below need not wait for a push that
        // is expected not to come.
        server->refreshQuoteTable();
        // Id 3 is used again in the next round, so this round's subscriber is taken out first.
        server->unsubscribeRTableQuoteBatch(3);
        server->disconnect();
        // Declared after the recorder, so the mutex is unlocked before the recorder can be
        // destroyed at the end of the round.
        std::lock_guard<std::mutex> lock(table->mutex);
        EXPECT_TRUE(table->quotes.empty()) << c.what;
    }
}

TEST_F(ExtendPeerRoad, TicksAllNewerThanTheLastArePushedInOrder)
{
    auto recorder = std::make_shared<Recorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.callBacker = recorder;
    server->subscribeDealTick(1, subscribe);
    // The refresh runs on this thread and has delivered its ticks when it returns, which is why
    // the sizes are checked without a wait.
    server->refreshDealTick();
    EXPECT_EQ(recorder->ticks.size(), 1u); // the newest only
    server->refreshDealTick();
    EXPECT_EQ(recorder->ticks.size(), 1u); // nothing new
    peerextend::ExtendFaults jump;
    // After the jump the reply's ticks are all newer than the last one pushed, so the server finds
    // no known tick to continue from and all of the reply counts as new: 1 + 20 = 21.
    jump.jumpTicks = true;
    service->setFaults(jump);
    server->refreshDealTick();
    ASSERT_EQ(recorder->ticks.size(), 21u); // a gap: all twenty, oldest first
    // Index 0 is the tick of the first push, so starting at 2 compares only neighbours within the
    // twenty of the jump.
    for (size_t i = 2; i < recorder->ticks.size(); ++i)
        EXPECT_LT(recorder->ticks[i - 1].time, recorder->ticks[i].time);
    // Each keeps its place in the reply and its volume in lots, parts of a lot included.
    for (size_t i = 1; i < recorder->ticks.size(); ++i) {
        // The sequence counts within one reply, not over the subscription: the ticks at indexes 1
        // to 20 carry 0 to 19.
        EXPECT_EQ(recorder->ticks[i].sequence, int32_t(i - 1));
        // A lot is 100 shares, so a volume of 2.35 lots must come back as 235 whole shares; the
        // tolerance only covers the rounding of doubles.
        const double shares = recorder->ticks[i].volume * 100;
        EXPECT_NEAR(shares, std::round(shares), 1e-6);
        EXPECT_GT(recorder->ticks[i].volume, 0);
    }
}

// Through the real routers: a directory with the HTTP quote server as its only site.
#include "FakeQuoteServer.h"
#include "access/ConnectServer.h"
#include "quote/HistoryQuote.h"
#include "quote/RealTimeQuote.h"

namespace {

// Puts the base fixture's server behind a real directory and the two routers, so requests take the
// callers' path while a test can still drive the same server object directly.
class ExtendRouters : public ExtendPeerRoad {
protected:
    void SetUp() override
    {
        // The base comes first because the lambdas below use its peer and its server.
        ExtendPeerRoad::SetUp();
        ConnectServerServices services;
        services.clock = &clock;
        services.readConfig = [this](ServerSiteTable& table) {
            common::QuoteServerInfo info;
            info.serverId = 0;
            info.type = 2;
            info.defaultConnect = true;
            info.address = peer.baseUrl();
            info.name = "HttpQuote";
            table[1].push_back(info);
            return common::Result::ok();
        };
        services.makeServer = [this](const common::QuoteServerInfo&) {
            // The site passed in is ignored and the fixture's own server is handed out, so
            // refreshes and disconnects made on it in a test act on the server the routers use.
            return std::static_pointer_cast<IServer>(server);
        };
        services.addMaintainTask = [](IMaintainTask*) {};
        services.removeMaintainTask = [](IMaintainTask*) {};
        directory = std::make_shared<ConnectServer>(services);
        ASSERT_TRUE(directory->init().success);
        // The routers are given a way to fetch the directory, not the directory itself; the lambda
        // reads the member through this, so the fixture must outlive both of them.
        auto source = [this] { return std::static_pointer_cast<IConnectServer>(directory); };
        history = std::make_shared<HistoryQuote>(source);
        history->init();
        realTime = std::make_shared<RealTimeQuote>(source);
        realTime->init();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of set-up: the routers before the directory they fetch
        // from, and the server and peer last, in the base.
        history->release();
        realTime->release();
        directory->release();
        ExtendPeerRoad::TearDown();
    }
    // The directory's services keep the address of this clock, so it is declared first and
    // destroyed last among these members.
    feedstore::testing::FakeClock clock;
    std::shared_ptr<ConnectServer> directory;
    std::shared_ptr<HistoryQuote> history;
    std::shared_ptr<RealTimeQuote> realTime;
};

} // namespace

TEST_F(ExtendRouters, HistoryAndSubscriptionsOfMarketEx)
{
    ASSERT_TRUE(server->isConnect());
    auto recorder = std::make_shared<Recorder>();
    common::KlineRequest kline;
    kline.code = common::CodeID(2, 5, "KTW002");
    kline.period = 11;
    kline.maxCount = 10;
    kline.callBacker = recorder;
    // Ids come from the router's own counter, since requests that pass through it are known by its
    // numbers and not by ones the test picks.
    ASSERT_TRUE(history->requestKlineData(history->generateRequestID(), kline).success);
    ASSERT_TRUE(recorder->waitFor(1));
    EXPECT_TRUE(recorder->last.success) << recorder->last.message;
    EXPECT_EQ(recorder->bars.size(), 10u);

    // A one-shot request this server cannot serve is answered once, as a failure.
    auto unserved = std::make_shared<Recorder>();
    common::TimeShareRequest auction;
    auction.code = common::CodeID(2, 5, "KTW002");
    auction.callBacker = unserved;
    // The failure is the return value itself, so there is no callback to wait for.
    EXPECT_FALSE(history->requestCallactionData(history->generateRequestID(), auction).success);

    // Ticks of the one live security to any subscriber of the market, through the router.
    auto ticks = std::make_shared<Recorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = common::CodeID(2, 5, "KTW002");
    subscribe.callBacker = ticks;
    ASSERT_TRUE(realTime->subscribeDealTick(realTime->generateRequestID(), subscribe).success);
    server->refreshDealTick();
    ASSERT_TRUE(ticks->waitFor(1));
    // This is the first refresh for the server, with no last tick to compare with, so only the
    // newest tick is pushed and not the whole reply.
    EXPECT_EQ(ticks->ticks.size(), 1u);
    // The quote table reaches its subscriber at once.
    auto table = std::make_shared<Recorder>();
    common::RTableQuoteSubscribe quotes;
    quotes.codes = {common::CodeID(2, 5, "KTW002")};
    quotes.callBacker = table;
    ASSERT_TRUE(realTime->subscribeRTableQuoteBatch(realTime->generateRequestID(), quotes).success);
    ASSERT_TRUE(table->waitFor(1));
    EXPECT_EQ(table->quotes.at(0).code, common::CodeID(2, 5, "KTW002"));
}

namespace {

// Gives the body of the latest request to the path, or an empty text if there was none, so that a
// missing request shows up as a failed search instead of a back() on an empty list. It is the
// right body only when the caller has waited for its answer before sending another request.
std::string lastBody(const peerkit::HttpPeer& peer, const char* path)
{
    const auto requests = peer.requests(path);
    return requests.empty() ? std::string() : requests.back().body;
}

} // namespace

// The rest of the market's services through the routers: K-line request texts and bar order,
// the time-share of today asking the calendar's day, ticks, pushes ending with the connection,
// the kinds the server takes and unserved requests answered once.
TEST_F(ExtendRouters, RequestTextsTodayTicksAndTheEndOfPushes)
{
    const common::CodeID index(2, 5, "KTW002");
    struct Period {
        int period;
        const char* text;
    };
    // The wire numbers do not follow from the period by a fixed offset: 6 gives 1, but the same
    // step of 5 would turn 14, 15 and 16 into 9, 10 and 11, where 11, 9 and 10 are expected. These
    // cases therefore cover the places where a plain subtraction would go wrong.
    for (const Period& p : {Period{14, "\"periodType\":\"11\""}, Period{16, "\"periodType\":\"10\""},
                            Period{6, "\"periodType\":\"1\""}, Period{15, "\"periodType\":\"9\""}}) {
        auto recorder = std::make_shared<Recorder>();
        common::KlineRequest kline;
        kline.code = index;
        kline.period = p.period;
        kline.maxCount = 4;
        kline.callBacker = recorder;
        ASSERT_TRUE(history->requestKlineData(history->generateRequestID(), kline).success);
        ASSERT_TRUE(recorder->waitFor(1)) << p.period;
        EXPECT_TRUE(recorder->last.success) << recorder->last.message;
        const std::string body = lastBody(peer, peerextend::kKlinePath);
        // The searched text includes the closing quote, so "1" for period 6 is not found inside
        // "10" or "11".
        EXPECT_NE(body.find(p.text), std::string::npos) << body;
        // Start and end 0: from 1990-01-01, the end day written as it is.
        EXPECT_NE(body.find("\"startTime\":\"1990-01-01\",\"endTime\":\"0000-00-00\""), std::string::npos)
            << body;
        std::lock_guard<std::mutex> lock(recorder->mutex);
        for (size_t i = 1; i < recorder->bars.size(); ++i) // the reply's newest first, turned round
            EXPECT_LT(recorder->bars[i - 1].time, recorder->bars[i].time) << p.period;
    }

    // Today's time-share asks for the calendar's day of the session; another day as it is.
    liveDay = 20241230;
    // The server date stays at 20241231 while the calendar now says 20241230. A request for
    // 20241231 equals the server date and is sent as 20241230; 20241227 does not and is sent
    // unchanged.
    for (const auto& day : {std::pair<uint32_t, const char*>{20241231, "\"mlDate\":\"20241230\""},
                            std::pair<uint32_t, const char*>{20241227, "\"mlDate\":\"20241227\""}}) {
        auto recorder = std::make_shared<Recorder>();
        common::TimeShareRequest request;
        request.code = index;
        request.date = day.first;
        request.callBacker = recorder;
        ASSERT_TRUE(history->requestTimeShareData(history->generateRequestID(), request).success);
        ASSERT_TRUE(recorder->waitFor(1));
        EXPECT_TRUE(recorder->last.success) << recorder->last.message;
        EXPECT_NE(lastBody(peer, peerextend::kTimeSharePath).find(day.second), std::string::npos)
            << lastBody(peer, peerextend::kTimeSharePath);
    }

    // The day's ticks in one answer, numbered in reply order.
    auto dayTicks = std::make_shared<Recorder>();
    common::TimeShareRequest tickRequest;
    tickRequest.code = index;
    tickRequest.date = 20241231;
    tickRequest.callBacker = dayTicks;
    ASSERT_TRUE(history->requestDealTickData(history->generateRequestID(), tickRequest).success);
    ASSERT_TRUE(dayTicks->waitFor(1));
    EXPECT_TRUE(dayTicks->last.success) << dayTicks->last.message;
    {
        std::lock_guard<std::mutex> lock(dayTicks->mutex);
        // Without this the loop below would pass on an empty answer.
        ASSERT_FALSE(dayTicks->ticks.empty());
        for (size_t i = 0; i < dayTicks->ticks.size(); ++i)
            EXPECT_EQ(dayTicks->ticks[i].sequence, int32_t(i));
    }

    // Requests the server cannot serve fail at once and are never answered again.
    auto unserved = std::make_shared<Recorder>();
    common::TimeShareRequest auction;
    auction.code = index;
    auction.callBacker = unserved;
    EXPECT_FALSE(history->requestCallactionData(history->generateRequestID(), auction).success);

    // Pushes through the router until the server's connection ends.
    auto ticks = std::make_shared<Recorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = index;
    subscribe.callBacker = ticks;
    ASSERT_TRUE(realTime->subscribeDealTick(realTime->generateRequestID(), subscribe).success);
    server->refreshDealTick();
    // Makes sure the subscription really delivers before the connection ends; otherwise the count
    // of 1 at the end would not show that the pushes stopped.
    ASSERT_TRUE(ticks->waitFor(1));
    peerextend::ExtendFaults jump;
    jump.jumpTicks = true; // every reply newer than the last: all would be pushed
    service->setFaults(jump);
    // The faults are set before the disconnect and the refresh comes after it: with new ticks
    // waiting at the peer, only the ended connection can keep the count at 1.
    server->disconnect();
    server->refreshDealTick();
    std::lock_guard<std::mutex> lock(ticks->mutex);
    EXPECT_EQ(ticks->answers, 1);
    std::lock_guard<std::mutex> unservedLock(unserved->mutex);
    // Checked at the very end, so a late callback for the refused request would have had the rest
    // of the test to arrive.
    EXPECT_EQ(unserved->answers, 0);
}
