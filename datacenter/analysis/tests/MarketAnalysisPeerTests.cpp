// The market-analysis client and service against the analysis peer over loopback, through the
// server directory: login statuses, history of a day and a range, pushes while subscribed, a
// cancelled answer, and the reconnection after a broken stream.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AnalysisPeer.h"
#include "access/ConnectServer.h"
#include "access/ServerFactory.h"
#include "analysis/MarketAnalysis.h"
#include "analysis/MarketAnalysisServer.h"
#include "userkeep/LoginAccount.h"

namespace {

// The instant at which the peer's clock stands still, which makes its bodies the same each time
// they are asked for.
constexpr uint64_t kClockMs = 1717554600000ull; // 2024-06-05 10:30:00 Beijing
// Times are written as digits YYYYMMDDhhmmssmmm, so the date times 10^9 is midnight:
// 20240605000000000.
constexpr int64_t kToday = 20240605ll * 1000000000ll;

// Base of the recording callbacks: they change their data under mutex and then call notify; the
// test thread sleeps in waitFor until its condition holds.
class Waiter {
public:
    // The bound only ends a wait that would never end: a busy machine may take many seconds.
    template <typename Predicate> bool waitFor(Predicate predicate, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate runs with the lock held, so it must not lock mutex again. The result is
        // the predicate's last value, false when the time ran out.
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), predicate);
    }
    void notify() { changed.notify_all(); }
    std::mutex mutex;
    std::condition_variable changed;
};

// Keeps the statuses of all clients in order of arrival; the server id is not kept.
struct Statuses : common::StatusCallBacker, Waiter {
    std::vector<std::pair<int, common::Result>> entries;
    void onStatus(common::StatusType status, const common::Result& result, int) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            entries.emplace_back(status, result);
        }
        notify();
    }
    // The count with the lock held (inside a waitFor condition).
    size_t count(int status)
    {
        size_t n = 0;
        for (const auto& entry : entries)
            n += entry.first == status;
        return n;
    }
    // For use outside waitFor, where the lock is not yet held.
    size_t countNow(int status)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count(status);
    }
};

// Keeps every callback with its id and result. The lists of calls and of data grow in step, so
// entry i of one belongs to entry i of the other.
struct Recorder : common::MarketAnalysisCallBacker, Waiter {
    struct Call {
        int id;
        common::Result result;
    };
    std::vector<Call> distributionCalls, historyTrendCalls, historyStrengthCalls, liveTrendCalls,
        liveStrengthCalls;
    std::vector<DistributionOfFluctuations> distributions;
    std::vector<std::vector<TrendOfFluctuations>> historyTrends;
    std::vector<std::vector<StrengthAnalysis>> historyStrengths;
    std::vector<TrendOfFluctuations> liveTrends;
    std::vector<StrengthAnalysis> liveStrengths;

    template <class T>
    void add(std::vector<Call>& calls, std::vector<T>& data, int id, const common::Result& result,
             const T& value)
    {
        {
            // Both lists grow under one lock, so a waiting test cannot see a call whose data is
            // still missing.
            std::lock_guard<std::mutex> lock(mutex);
            calls.push_back({id, result});
            data.push_back(value);
        }
        notify();
    }
    void onDistributionOfFluctuations(int id, const common::Result& r,
                                      const DistributionOfFluctuations& d) override
    {
        add(distributionCalls, distributions, id, r, d);
    }
    void onHistoryTrendOfFluctuations(int id, const common::Result& r,
                                      const std::vector<TrendOfFluctuations>& d) override
    {
        add(historyTrendCalls, historyTrends, id, r, d);
    }
    void onHistoryStrengthAnalysis(int id, const common::Result& r,
                                   const std::vector<StrengthAnalysis>& d) override
    {
        add(historyStrengthCalls, historyStrengths, id, r, d);
    }
    void onRealTimeTrendOfFluctuations(int id, const common::Result& r,
                                       const TrendOfFluctuations& d) override
    {
        add(liveTrendCalls, liveTrends, id, r, d);
    }
    void onRealTimeStrengthAnalysis(int id, const common::Result& r,
                                    const StrengthAnalysis& d) override
    {
        add(liveStrengthCalls, liveStrengths, id, r, d);
    }
    // Takes no lock itself, so that it can be used inside a waitFor condition.
    size_t total()
    {
        return distributionCalls.size() + historyTrendCalls.size() + historyStrengthCalls.size() +
               liveTrendCalls.size() + liveStrengthCalls.size();
    }
};

// Waits for a condition nobody signals (counts of the peer or the client), looking every few
// milliseconds, within a bound.
template <class Condition> bool eventually(Condition condition)
{
    // 2000 looks with 5 ms between them bound the wait at about ten seconds of sleep; the
    // condition is asked once more at the end to give the result.
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

// Time moves only when a test adds to seconds, which keeps the directory's timing under the test's
// control.
class StepClock : public feedstore::IClock {
public:
    // The same instant as kClockMs, in seconds; atomic because it can be read from another thread
    // while a test moves it.
    std::atomic<int64_t> seconds{1'717'554'600};
    int64_t nowSeconds() override { return seconds.load(); }
    bool serverTime(int& date, int& time) override
    {
        date = 20240605;
        time = 103000000;
        return true;
    }
};

// Builds the whole chain for each test: a peer on loopback, a directory with clients for it, and
// the service on top, already logged in when the test body starts.
class MarketAnalysisRoad : public ::testing::Test {
protected:
    void SetUp() override { start(1); }

    // Several sites may be asked for; they all point to the one peer and differ in their server
    // id, counted from 5.
    void start(int sites)
    {
        peerkit::TcpPeerOptions peerOptions;
        peerOptions.name = "analysis";
        peerOptions.maxLifetimeMs = 60000;
        peer = std::make_unique<peerkit::TcpPeer>(peerOptions);
        peeranalysis::AnalysisPeerOptions options;
        options.clock = [] { return kClockMs; };
        // A push every 100 ms lets the tests wait for several in a row without taking long.
        options.pushIntervalMs = 100;
        service = peeranalysis::setupAnalysisPeer(*peer, options);
        ASSERT_TRUE(peer->start().success);

        // The login takes its user id and token from this account, so it is set before any client
        // connects.
        ILoginAccount::instance()->setAccountInfo({"4242", "token"});
        feedstore::registerMarketAnalysisServerType();
        std::vector<common::QuoteServerInfo> list;
        for (int i = 0; i < sites; ++i) {
            common::QuoteServerInfo site;
            site.type = 4;
            site.serverId = 5 + i;
            // Only the first site is the default one; the others are connected by hand further
            // down.
            site.defaultConnect = i == 0;
            site.address = "127.0.0.1";
            site.port = peer->port();
            site.name = "analysis peer";
            list.push_back(site);
        }
        feedstore::ConnectServerServices services;
        services.clock = &clock;
        // The list is captured by value, because the directory holds this function beyond the end
        // of start.
        services.readConfig = [list](feedstore::ServerSiteTable& table) {
            // The table is filled under key 3, the same number getServer is given below, although
            // the sites themselves have type 4.
            table[3] = list;
            return common::Result::ok();
        };
        services.makeServer = [](const common::QuoteServerInfo& info) {
            return feedstore::ServerFactory::instance().create(info);
        };
        services.canMakeType = [](int type) {
            return feedstore::ServerFactory::instance().hasType(type);
        };
        // The directory joins no maintenance thread: its checks run exactly when a test calls
        // doMaintainTask.
        services.addMaintainTask = [](IMaintainTask*) {};
        services.removeMaintainTask = [](IMaintainTask*) {};
        directory = std::make_shared<feedstore::ConnectServer>(services);
        statuses = std::make_shared<Statuses>();
        directory->registerStatusCallBacker(statuses);
        directory->init();
        for (int i = 0; i < sites; ++i) {
            // The directory hands out its general server type; the tests need the concrete client
            // for its counters and the reconnect delay.
            auto server = std::dynamic_pointer_cast<feedstore::CMarketAnalysisServer>(
                directory->getServer(5 + i, 3));
            ASSERT_TRUE(server);
            // Set before the first connection; with 100 ms an automatic reconnection comes well
            // within the waits of the tests.
            server->setReconnectDelay(100);
            clients.push_back(server);
        }
        directory->doMaintainTask();
        for (int i = 1; i < sites; ++i)
            ASSERT_TRUE(clients[i]->connect().success);
        // Each login reports Ready twice, around LoggedIn, so two sites make four.
        ASSERT_TRUE(statuses->waitFor([&] {
            return statuses->count(common::StatusType_Ready) >= static_cast<size_t>(2 * sites);
        })) << "the client did not log in";
        // The service gets a function and asks it for the directory, which is what allows a
        // service without any server further down.
        analysis = std::make_unique<feedstore::CMarketAnalysis>(
            [this] { return std::static_pointer_cast<IConnectServer>(directory); });
    }

    // The clients are released before the peer stops, so the stop is not met as a lost connection.
    // The null checks matter when an assertion ended start early.
    void TearDown() override
    {
        if (directory)
            directory->release();
        if (peer)
            peer->stop();
    }

    // Moves the clock on by 5 seconds and runs one directory pass, which connects a client that
    // lost its connection.
    void runDirectoryCheck()
    {
        clock.seconds += 5;
        directory->doMaintainTask();
    }

    template <class T> static T decoded(const std::string& body);

    StepClock clock;
    std::unique_ptr<peerkit::TcpPeer> peer;
    std::shared_ptr<peeranalysis::AnalysisPeerService> service;
    std::shared_ptr<feedstore::ConnectServer> directory;
    std::vector<std::shared_ptr<feedstore::CMarketAnalysisServer>> clients;
    std::shared_ptr<Statuses> statuses;
    std::unique_ptr<feedstore::CMarketAnalysis> analysis;
};

// The expected values come from the peer's own body through the same decoder. Comparing with them
// checks the path a record takes; the byte layouts are checked in AnalysisPacketTests.cpp.
DistributionOfFluctuations distributionOf(const std::string& body)
{
    DistributionOfFluctuations record;
    std::string reason;
    EXPECT_TRUE(feedstore::decodeDistribution(body.data(), body.size(), record, reason)) << reason;
    return record;
}

std::vector<TrendOfFluctuations> trendsOf(const std::string& body)
{
    std::vector<TrendOfFluctuations> list;
    std::string reason;
    EXPECT_TRUE(feedstore::decodeTrendList(body.data(), body.size(), list, reason)) << reason;
    return list;
}

std::vector<StrengthAnalysis> strengthsOf(const std::string& body)
{
    std::vector<StrengthAnalysis> list;
    std::string reason;
    EXPECT_TRUE(feedstore::decodeStrengthList(body.data(), body.size(), list, reason)) << reason;
    return list;
}

bool same(const DistributionOfFluctuations& a, const DistributionOfFluctuations& b)
{
    // Comparing the vectors covers the number of bands as well as each value.
    return a.time == b.time && a.riseCount == b.riseCount && a.fallCount == b.fallCount &&
           a.rangeCounts == b.rangeCounts;
}

bool same(const TrendOfFluctuations& a, const TrendOfFluctuations& b)
{
    return a.time == b.time && a.limitUpCount == b.limitUpCount &&
           a.limitDownCount == b.limitDownCount &&
           a.nonOneWordLimitUpCount == b.nonOneWordLimitUpCount;
}

bool same(const StrengthAnalysis& a, const StrengthAnalysis& b)
{
    return a.time == b.time && a.limitUpCount3Days == b.limitUpCount3Days &&
           a.limitDownCount3Days == b.limitDownCount3Days;
}

} // namespace

TEST_F(MarketAnalysisRoad, LoginGivesThreeZeroThreeAndRefusalsGiveTwo)
{
    {
        // Statuses can still arrive on the connection's thread, so the entries are read under the
        // lock.
        std::lock_guard<std::mutex> lock(statuses->mutex);
        std::vector<int> order;
        for (const auto& [status, result] : statuses->entries)
            if (status == common::StatusType_Ready || status == common::StatusType_LoggedIn)
                order.push_back(status);
        // 3 is Ready and 0 is LoggedIn.
        EXPECT_EQ(order, (std::vector<int>{3, 0, 3}));
    }
    const struct {
        peeranalysis::LoginAnswer answer;
        const char* text;
    } refusals[] = {{peeranalysis::LoginAnswer::Refuse, "retCode\":-1"},
                    {peeranalysis::LoginAnswer::NotJson, "login refused"},
                    {peeranalysis::LoginAnswer::NoRetCode, "no code"}};
    // Each round connects the same client again, so the statuses pile up and only growth over the
    // earlier count proves a new refusal.
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.text);
        service->loginAnswer = refusal.answer;
        const size_t before = statuses->countNow(common::StatusType_Connect);
        ASSERT_TRUE(clients[0]->connect().success); // the login is sent; its answer comes later
        ASSERT_TRUE(statuses->waitFor(
            [&] { return statuses->count(common::StatusType_Connect) > before; }));
        std::lock_guard<std::mutex> lock(statuses->mutex);
        const auto& last = statuses->entries.back();
        EXPECT_EQ(last.first, common::StatusType_Connect);
        EXPECT_FALSE(last.second.success);
        // The first site has server id 5, and the message must name it.
        EXPECT_NE(last.second.message.find("ServerID[5]"), std::string::npos);
        // The text of the answer is carried into the message, even when it is not JSON or has no
        // code.
        EXPECT_NE(last.second.message.find(refusal.text), std::string::npos) << last.second.message;
    }
}

TEST_F(MarketAnalysisRoad, HistoryOfADayAndARange)
{
    auto recorder = std::make_shared<Recorder>();
    // A past day, asked for along with today to show that each answer goes with the day of its own
    // request.
    const int64_t yesterday = 20240604ll * 1000000000ll;
    const int dayId = analysis->generateRequestID();
    const int trendId = analysis->generateRequestID();
    const int rangeId = analysis->generateRequestID();
    const int pastId = analysis->generateRequestID();
    ASSERT_TRUE(analysis->requestDistributionOfFluctuation(dayId, kToday, recorder).success);
    ASSERT_TRUE(analysis->requestTrendOfFluctuations(trendId, kToday, recorder).success);
    // The range starts on Monday 27 May and includes its last day.
    ASSERT_TRUE(
        analysis->requestStrengthAnalysis(rangeId, 20240527ll * 1000000000ll, kToday, recorder)
            .success);
    ASSERT_TRUE(analysis->requestDistributionOfFluctuation(pastId, yesterday, recorder).success);
    // Four requests, four answers, in whatever order they come; below they are told apart by id
    // and not by position.
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->total() == 4; }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    ASSERT_EQ(recorder->distributionCalls.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& call = recorder->distributionCalls[i];
        EXPECT_TRUE(call.result.success);
        // The id of the call decides which day's body is expected.
        const std::string body = service->distributionBody(call.id == dayId ? 20240605 : 20240604);
        EXPECT_TRUE(same(recorder->distributions[i], distributionOf(body))) << call.id;
        EXPECT_EQ(recorder->distributions[i].rangeCounts.size(), 20u); // 涨, 9, ... -9, 跌
        EXPECT_GT(recorder->distributions[i].riseCount + recorder->distributions[i].fallCount,
                  1000);
    }
    ASSERT_EQ(recorder->historyTrends.size(), 1u);
    const auto expectedTrend = trendsOf(service->trendBody(20240605));
    ASSERT_EQ(recorder->historyTrends[0].size(), expectedTrend.size());
    EXPECT_EQ(expectedTrend.size(), 61u); // 09:30 and each minute to 10:30
    for (size_t i = 0; i < expectedTrend.size(); ++i)
        EXPECT_TRUE(same(recorder->historyTrends[0][i], expectedTrend[i]));
    ASSERT_EQ(recorder->historyStrengths.size(), 1u);
    // 27 to 31 May gives five weekdays and 3 to 5 June three more, eight entries in all.
    const auto expectedStrength = strengthsOf(service->strengthBody(20240527, 20240605));
    ASSERT_EQ(recorder->historyStrengths[0].size(), expectedStrength.size());
    EXPECT_EQ(expectedStrength.size(), 8u); // the weekdays 27 May .. 5 June
    for (size_t i = 0; i < expectedStrength.size(); ++i)
        EXPECT_TRUE(same(recorder->historyStrengths[0][i], expectedStrength[i]));
    EXPECT_EQ(clients[0]->callbackCount(), 0u) << "history answers leave no callback behind";
}

TEST_F(MarketAnalysisRoad, PushesWhileSubscribedAndNoneAfterTheUnsubscription)
{
    auto live = std::make_shared<Recorder>();
    auto ended = std::make_shared<Recorder>();
    const int keep = analysis->generateRequestID();
    const int stop = analysis->generateRequestID();
    ASSERT_TRUE(analysis->subscribeTrendOfFluctuations(keep, live).success);
    ASSERT_TRUE(analysis->subscribeDistributionOfFluctuations(stop, ended).success);
    // A separate id for the second subscription; both report to one recorder, whose total then
    // covers both.
    ASSERT_TRUE(analysis->subscribeStrengthAnalysis(stop + 1000, ended).success);
    // Two pushes of each kind show that the data keeps coming and was not a single answer.
    ASSERT_TRUE(ended->waitFor([&] {
        return ended->distributionCalls.size() >= 2 && ended->liveStrengthCalls.size() >= 2;
    }));
    ASSERT_TRUE(analysis->unsubscribeDistributionOfFluctuations(stop).success);
    ASSERT_TRUE(analysis->unsubscribeStrengthAnalysis(stop + 1000).success);
    size_t afterUnsubscribe = 0;
    {
        // Counted after both unsubscriptions have returned: from here on the number must not
        // change.
        std::lock_guard<std::mutex> lock(ended->mutex);
        afterUnsubscribe = ended->total();
        const auto expected = distributionOf(service->distributionBody(20240605));
        // The peer's clock stands still, so every push of the day must carry the same record.
        for (const auto& record : ended->distributions)
            EXPECT_TRUE(same(record, expected));
        const auto strengths = strengthsOf(service->strengthBody(20240605, 20240605));
        // A range that begins and ends on the same day holds one entry.
        ASSERT_EQ(strengths.size(), 1u);
        for (const auto& record : ended->liveStrengths)
            EXPECT_TRUE(same(record, strengths.back()));
    }
    // Pushes of the subscription that stays go on; the ended ones deliver nothing more.
    const size_t trendsBefore = live->liveTrendCalls.size();
    // Three more pushes of the remaining subscription are the measure of time here: at one every
    // 100 ms, the ended ones would have had their turn too.
    ASSERT_TRUE(live->waitFor([&] { return live->liveTrendCalls.size() >= trendsBefore + 3; }));
    EXPECT_EQ(ended->total(), afterUnsubscribe);
    std::lock_guard<std::mutex> lock(live->mutex);
    const auto trend = trendsOf(service->trendBody(20240605));
    EXPECT_TRUE(same(live->liveTrends.back(), trend.back())) << "the last entry of the list";
    // The peer has dropped them as well: just the trend subscription is left.
    EXPECT_EQ(service->subscriptionCount(), 1u);
}

TEST_F(MarketAnalysisRoad, ACancelledAnswerIsDropped)
{
    peerkit::TcpFaults slow;
    // Holds the reply back so that the cancel comes before the answer.
    slow.replyDelayMs = 100;
    peer->setFaults(slow);
    auto cancelled = std::make_shared<Recorder>();
    auto answered = std::make_shared<Recorder>();
    const int first = analysis->generateRequestID();
    const int second = analysis->generateRequestID();
    ASSERT_TRUE(analysis->requestTrendOfFluctuations(first, kToday, cancelled).success);
    ASSERT_TRUE(analysis->cancelTrendOfFluctuationsRequest(first).success);
    ASSERT_TRUE(analysis->requestTrendOfFluctuations(second, kToday, answered).success);
    // The second request went out after the first on the same connection, so its answer marks the
    // moment by which the first should have been seen.
    ASSERT_TRUE(answered->waitFor([&] { return answered->historyTrendCalls.size() == 1; }));
    EXPECT_EQ(cancelled->total(), 0u) << "the answer reached its caller after the cancel";
    // Both requests reached the peer, so the first caller's silence comes from the cancel and not
    // from a request that was never sent.
    EXPECT_EQ(peer->receivedCount(1050), 2u);
}

// Without a server, requests and subscriptions fail with a text for the caller, while cancels and
// unsubscriptions succeed, since nothing is running that could be stopped.
TEST(MarketAnalysisServiceTest, WithoutAServerStartsFailAndStopsSucceed)
{
    feedstore::CMarketAnalysis analysis([] { return std::shared_ptr<IConnectServer>(); });
    auto recorder = std::make_shared<Recorder>();
    const int id = analysis.generateRequestID();
    // Ids rise by one with each call, server or not.
    EXPECT_EQ(analysis.generateRequestID(), id + 1);
    EXPECT_EQ(analysis.requestDistributionOfFluctuation(id, kToday, recorder).message,
              "无可用市场分析服务器");
    EXPECT_EQ(analysis.subscribeTrendOfFluctuations(id, recorder).message, "无可用市场分析服务器");
    EXPECT_TRUE(analysis.cancelDistributionOfFluctuationsRequest(id).success);
    EXPECT_TRUE(analysis.unsubscribeTrendOfFluctuations(id).success);
}

// The same fixture with two sites on the one peer, both connected and logged in.
class TwoAnalysisServers : public MarketAnalysisRoad {
protected:
    void SetUp() override { start(2); }
};

TEST_F(TwoAnalysisServers, EachConnectedServerAnswersOnce)
{
    auto recorder = std::make_shared<Recorder>();
    const int id = analysis->generateRequestID();
    ASSERT_TRUE(analysis->requestDistributionOfFluctuation(id, kToday, recorder).success);
    // The request goes to each connected server, so the caller gets two answers under a single id
    // and has to be ready for both.
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->distributionCalls.size() == 2; }));
    EXPECT_EQ(analysis->serversOf(id), 2u);
    EXPECT_EQ(peer->receivedCount(1020), 2u);
}

// Three kinds of damaged stream and one dropped connection, one after the other on the same
// client. After each, a new login, the old subscription and correct records have to come back
// without the caller doing anything.
TEST_F(MarketAnalysisRoad, BrokenStreamsReconnectLogInAndResumeSubscriptions)
{
    auto recorder = std::make_shared<Recorder>();
    const int id = analysis->generateRequestID();
    ASSERT_TRUE(analysis->subscribeDistributionOfFluctuations(id, recorder).success);
    // One push must have arrived before the first fault, so that a working subscription is what
    // gets broken.
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->distributionCalls.size() >= 1; }));
    const auto expected = distributionOf(service->distributionBody(20240605));

    peerkit::TcpFaults corrupt;
    corrupt.corruptCheck = true;
    peerkit::TcpFaults longer;
    longer.lyingLength = 6;
    peerkit::TcpFaults garbage;
    garbage.garbageBytes = 7;
    const struct {
        const char* name;
        peerkit::TcpFaults faults;
        bool peerDrop;
    } cases[] = {{"wrong check", corrupt, false},
                 {"lying body length", longer, false},
                 {"garbage", garbage, false},
                 {"peer drop", {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Noted before the fault is set, because the new login may arrive at any time after it.
        const size_t logins = peer->receivedCount(100);
        if (c.peerDrop) {
            peer->dropAllClients(); // the socket reconnects by itself and logs in again
        } else {
            const uint64_t steps = clients[0]->outOfStepCount();
            peer->setFaults(c.faults);
            // The condition is looked at again when a status arrives, and losing the connection
            // reports one.
            ASSERT_TRUE(statuses->waitFor([&] { return clients[0]->outOfStepCount() > steps; }));
            // A damaged stream leaves the client disconnected, and the directory has to connect it
            // again; a connection dropped by the peer is restored by the socket itself.
            EXPECT_FALSE(clients[0]->isConnect());
            // Cleared before reconnecting, or the replies on the new connection would be damaged
            // in the same way.
            peer->setFaults({});
            runDirectoryCheck();
        }
        ASSERT_TRUE(peer->waitForReceived(100, logins + 1, 8000)) << "no new login";
        // The peer signals nobody when a subscription arrives, so its count is polled. Exactly one
        // is expected: sent again, and not held twice.
        ASSERT_TRUE(eventually([&] { return service->subscriptionCount() == 1; }))
            << "the subscription was not sent again";
        size_t before = 0;
        {
            // Pushes go on coming on the connection's thread.
            std::lock_guard<std::mutex> lock(recorder->mutex);
            before = recorder->distributionCalls.size();
        }
        // At least two new pushes, so that more than one record is known to come from the resumed
        // stream.
        ASSERT_TRUE(
            recorder->waitFor([&] { return recorder->distributionCalls.size() > before + 1; }));
        std::lock_guard<std::mutex> lock(recorder->mutex);
        // Looks at all records since the start, including those received around the faults.
        for (const auto& record : recorder->distributions)
            EXPECT_TRUE(same(record, expected)) << "a wrong record was delivered";
    }
}

TEST_F(MarketAnalysisRoad, ThePeersBadBodiesNeverBecomeRecords)
{
    // Byte-wise replies and compressed bodies are taken whole.
    peerkit::TcpFaults bytewise;
    // Each reply arrives one byte at a time, so the receiver has to put together head, compressed
    // body and check from single bytes.
    bytewise.chunkSize = 1;
    peer->setFaults(bytewise);
    service->compress = true;
    auto whole = std::make_shared<Recorder>();
    const int wholeId = analysis->generateRequestID();
    ASSERT_TRUE(analysis->requestTrendOfFluctuations(wholeId, kToday, whole).success);
    ASSERT_TRUE(whole->waitFor([&] { return whole->historyTrendCalls.size() == 1; }));
    {
        std::lock_guard<std::mutex> lock(whole->mutex);
        EXPECT_TRUE(whole->historyTrendCalls[0].result.success);
        EXPECT_EQ(whole->historyTrends[0].size(), 61u); // 09:30 and each minute to 10:30
    }
    // Back to whole replies; compression stays on, because the next case needs an inflated length
    // to falsify.
    peer->setFaults({});

    // A lying inflated length: the answer is dropped, nothing reaches the caller.
    service->lyingInflatedBy = 3;
    auto lied = std::make_shared<Recorder>();
    const int liedId = analysis->generateRequestID();
    // The caller gets no callback for a dropped answer, so the client's counter is the only sign
    // that it came.
    const uint64_t dropped = clients[0]->droppedCount();
    ASSERT_TRUE(analysis->requestDistributionOfFluctuation(liedId, kToday, lied).success);
    ASSERT_TRUE(eventually([&] { return clients[0]->droppedCount() > dropped; }));
    // Both switches go back, so that the short lists below fail for their length and for nothing
    // else.
    service->lyingInflatedBy = 0;
    service->compress = false;

    // Short lists: a history answer reaches its caller once, as a failure without data; pushes
    // deliver nothing.
    service->shortLists = true;
    service->unknownIds = true;
    auto shortAnswer = std::make_shared<Recorder>();
    const int shortId = analysis->generateRequestID();
    const int pushId = analysis->generateRequestID();
    // One recorder takes both a history request and a subscription, because malformed lists are
    // treated differently for the two.
    ASSERT_TRUE(analysis->requestStrengthAnalysis(shortId, kToday, kToday, shortAnswer).success);
    ASSERT_TRUE(analysis->subscribeTrendOfFluctuations(pushId, shortAnswer).success);
    ASSERT_TRUE(
        shortAnswer->waitFor([&] { return shortAnswer->historyStrengthCalls.size() == 1; }));
    // The subscription must reach the peer while the lists are still short; otherwise no short
    // push could have been made.
    ASSERT_TRUE(peer->waitForReceived(1030, 1, 5000));
    service->shortLists = false;
    // The first whole push after the switch is off; none before it.
    ASSERT_TRUE(shortAnswer->waitFor([&] { return shortAnswer->liveTrendCalls.size() >= 1; }));
    {
        std::lock_guard<std::mutex> lock(shortAnswer->mutex);
        // A history caller is told of the failure, since it is waiting for an answer; its data
        // list is empty and not half filled.
        EXPECT_FALSE(shortAnswer->historyStrengthCalls[0].result.success);
        EXPECT_TRUE(shortAnswer->historyStrengths[0].empty());
        const auto expected = trendsOf(service->trendBody(20240605));
        // Any entry that differs here would have come from a short push.
        for (const auto& entry : shortAnswer->liveTrends)
            EXPECT_TRUE(same(entry, expected.back()));
    }
    // Asked only now, after later answers and pushes have come through on the same connection, so
    // a late record would have shown up.
    EXPECT_EQ(lied->total(), 0u) << "a body with a lying inflated length became a record";

    // Empty bodies: a history distribution is the all-zero record, a push delivers nothing.
    service->unknownIds = false;
    service->emptyBodies = true;
    auto empty = std::make_shared<Recorder>();
    const int emptyId = analysis->generateRequestID();
    ASSERT_TRUE(analysis->requestDistributionOfFluctuation(emptyId, kToday, empty).success);
    ASSERT_TRUE(empty->waitFor([&] { return empty->distributionCalls.size() == 1; }));
    std::lock_guard<std::mutex> lock(empty->mutex);
    // An empty body counts as success and not as an error: decodeDistribution turns anything under
    // 18 bytes into a record of zeros, so callers recognise missing data by time 0.
    EXPECT_TRUE(empty->distributionCalls[0].result.success);
    EXPECT_EQ(empty->distributions[0].time, 0);
    EXPECT_TRUE(empty->distributions[0].rangeCounts.empty());
}
