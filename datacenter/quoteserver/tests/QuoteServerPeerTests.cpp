// The session and the subscriptions of QuoteServer against the quote server peer on loopback.
#include "QuotePeerFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "common/Convert.h"
#include "common/TradeCalendar.h"
#include "journaler/MxLogger.h"
#include "maintain/MaintainThread.h"
#include "quoteserver/WireBytes.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace quoteserverpeertests {

using namespace quotetest;

namespace {
// The price is narrowed to float before it is widened and multiplied, so the expected value
// carries the rounding of a float. For 10.01 the nearest float is about 10.01000023, which gives
// about 10010.00023; a plain double product of 10010 would fail EXPECT_DOUBLE_EQ.
double scaled(double price)
{
    return static_cast<double>(static_cast<float>(price)) * 1000.0;
}
} // namespace

TEST_F(QuotePeerFixture, LogsInWithTheTokenAndKeepsTheHeartbeat)
{
    // Both flags are checked before the connect, so that the true values further down can be put
    // down to connectReady.
    EXPECT_FALSE(server->isConnect());
    EXPECT_FALSE(server->isReady());
    // A router that hears the server is logged in or ready sends what waited for it at once,
    // to the servers that count themselves connected: the server does so by the time it says
    // so, though the connecting thread may not have returned yet.
    std::vector<std::pair<int, bool>> connectedAtNotice;
    // The callback reads isConnect() at the very moment the notice is given, which a check after
    // connectReady returns could not show.
    statuses->setOnEach([&](int status) {
        if (status == common::StatusType_LoggedIn || status == common::StatusType_Ready)
            connectedAtNotice.emplace_back(status, server->isConnect());
    });
    connectReady();
    // The callback holds the local vector by reference, so it is taken out before the vector is
    // read and before it goes out of scope.
    statuses->setOnEach(nullptr);
    EXPECT_TRUE(server->isConnect());
    const std::vector<std::pair<int, bool>> connectedWhenTold = {{common::StatusType_LoggedIn, true},
                                                                 {common::StatusType_Ready, true}};
    // Comparing whole vectors also fixes the number and the order of the notices: one for the
    // login, then one for ready, with no repeats.
    EXPECT_EQ(connectedAtNotice, connectedWhenTold);

    ASSERT_TRUE(peer->waitForReceived(100, 1, 2000));
    const auto logins = peer->received(100);
    ASSERT_EQ(logins.size(), 1u);
    const std::string& body = logins[0].message.body;
    // The login body has a fixed size: a 16-byte name field followed by the token. As substr(16)
    // runs to the end of the body, the token has to fill the remaining 32 bytes exactly.
    ASSERT_EQ(body.size(), 48u);
    EXPECT_EQ(body.substr(16), kToken);
    EXPECT_EQ(body.substr(0, 16).find("tester"), body.substr(0, 16).find('t'));

    // Logged in, then ready, each with the server id.
    std::lock_guard<std::mutex> lock(statuses->mutex);
    // At least two and not exactly two, since further statuses may follow. The assertion has to
    // stop the test here because both entries are indexed below.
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
    // A beat has request id 0 and no body, so its 21 bytes are all framing.
    const auto beats = peer->received(120);
    EXPECT_EQ(beats[0].message.requestId, 0u);
    EXPECT_TRUE(beats[0].message.body.empty());
}

TEST_F(QuotePeerFixture, WrongTokenIsALoginFailure)
{
    // A peer with a different token has to take the place of the fixture's own, so the fixture is
    // torn down by hand first. Googletest calls TearDown again after the body, so it must also
    // work on what startPeer sets up here.
    TearDown();
    startPeer([](peerquote::QuotePeerOptions& options) { options.token = "another token"; });
    // connect() is called directly instead of connectReady, because its own result and message are
    // under test.
    const common::Result refused = server->connect();
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, "登录服务器失败！ServerID[7],nRetCode[1]");
    EXPECT_FALSE(server->isConnect());
    // The failed login is announced as a Connect status with a failed result. It is awaited before
    // the lock is taken, since whoever records the status needs the same mutex.
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_Connect, 1));
    std::lock_guard<std::mutex> lock(statuses->mutex);
    // The failure must be the newest entry: any status told after it, such as a login or ready,
    // would make the checks below fail.
    const auto& failure = statuses->entries.back();
    EXPECT_FALSE(failure.result.success);
    EXPECT_EQ(failure.result.message, "登录服务器失败！ServerID[7],nRetCode[1]");
    EXPECT_FALSE(server->isReady());
}

// No connectReady here: the refusal comes back from the call itself, without a session.
TEST_F(QuotePeerFixture, RequestsWaitForTheLogin)
{
    // The request is filled in completely and the message is checked, so that the refusal is tied
    // to the missing login and not to an incomplete request.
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
    // Set after the session is ready, so that the login goes through and the deal tick request
    // below is what meets the expired token.
    service->expireTokenOnce();
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareRequest request;
    request.code = stock("600000");
    request.date = kTradingDate;
    request.callBacker = recorder;
    // Success means here that the request went out. The peer's 403 comes later and does not change
    // this result.
    ASSERT_TRUE(server->requestDealTickData(1, request).success);
    ASSERT_TRUE(peer->waitForReceived(1010, 1, 2000));
    // The 403 answer arrives; no data comes for that request.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(recorder->historyTicks.empty());

    // The 403 leaves the session standing, so the connection is dropped to bring about the next
    // login. The second Ready shows that this login was accepted.
    peer->dropAllClients();
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, 2, 8000));
    std::lock_guard<std::mutex> lock(tokenMutex);
    // One entry for each login: the first was made without asking for a renewal, the second asks
    // for one because the 403 came in between. A third entry would mean that the token was fetched
    // more often than the logins needed.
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
    statuses->setOnEach([&](int status) {
        if (status == common::StatusType_AutoReconnectDone)
            server->subscribeDealTick(21, subscribe);
    });
    // The callback above sends again under the same id, 21, so the second call renews this
    // subscription and does not add one. The counts at the end rest on that.
    ASSERT_TRUE(server->subscribeDealTick(21, subscribe).success);
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->realTimeTicks.size() >= 1; }));

    // The drop comes after the first tick has arrived, so the subscription was certainly working
    // before the connection was lost.
    peer->dropAllClients();
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_AutoReconnect, 1, 8000));
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_AutoReconnectDone, 1, 8000));
    // Two logins and two 1060 messages in all: one of each from the first session and one of each
    // from the second.
    EXPECT_TRUE(peer->waitForReceived(100, 2, 2000));
    EXPECT_TRUE(peer->waitForReceived(1060, 2, 2000));
    const size_t before = recorder->realTimeTicks.size();
    // One more delivery could be just the first tick after the new subscription; asking for two
    // shows that the pushes go on. With 3 ticks recorded before, the wait ends at 5.
    EXPECT_TRUE(recorder->waitFor([&] { return recorder->realTimeTicks.size() > before + 1; }));
    // Both ends are counted: the client keeps one subscription for id 21, and the peer's service
    // has not kept the one from the lost session beside the new one.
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
        // The block frees the recorder's mutex before the second subscription is made, as ticks
        // for the first subscriber may still be coming in.
        std::lock_guard<std::mutex> lock(first->mutex);
        const common::DealTick& tick = first->realTimeTicks.front().data.at(0);
        EXPECT_EQ(first->realTimeTicks.front().id, 31);
        EXPECT_TRUE(first->realTimeTicks.front().result.success);
        EXPECT_DOUBLE_EQ(tick.price, static_cast<double>(ticks.back().price) * 1000.0);
        EXPECT_EQ(tick.volume, ticks.back().volume);
        EXPECT_EQ(tick.dealCount, static_cast<int>(ticks.back().dealCount));
    }

    // The same code with another id and another receiver, so the server can serve it from the
    // subscription it already has.
    subscribe.callBacker = second;
    ASSERT_TRUE(server->subscribeDealTick(32, subscribe).success);
    EXPECT_TRUE(second->waitFor([&] { return !second->realTimeTicks.empty(); }));
    // The second subscriber has its tick, yet the peer has still seen a single 1060, and the two
    // ids count as one subscription.
    EXPECT_EQ(peer->receivedCount(1060), 1u);
    EXPECT_EQ(server->subscriptionCount(), 1u);

    // The first leaves: nothing is sent; the last leaves: the server is told.
    ASSERT_TRUE(server->unsubscribeDealTick(31).success);
    ASSERT_TRUE(roundTrip()); // the peer has read whatever the leave sent
    // That nothing was sent cannot be waited for. The completed round trip gives the point after
    // which a count of 0 means something.
    EXPECT_EQ(peer->receivedCount(1070), 0u);
    ASSERT_TRUE(server->unsubscribeDealTick(32).success);
    ASSERT_TRUE(peer->waitForReceived(1070, 1, 2000));
    // The unsubscribe goes out under a request id of its own and does not reuse that of the
    // subscribe.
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
    // The call succeeds even for a code the service refuses, because the refusal is the peer's
    // answer and reaches the caller later through the callback.
    ASSERT_TRUE(server->subscribeDealTick(41, subscribe).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->realTimeTicks.empty(); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_FALSE(recorder->realTimeTicks[0].result.success);
    EXPECT_TRUE(recorder->realTimeTicks[0].data.empty());
    // A refused subscription is forgotten by the server: nothing is left under id 41 that would
    // have to be unsubscribed.
    EXPECT_EQ(server->subscriptionCount(), 0u);
}

// What a session leaves in the data centre's log at the default threshold: nothing of what went
// as planned (a K-line answered, a subscription taken), an info line for the subscription the
// server refused, and an error line once the connection is lost.
TEST_F(QuotePeerFixture, TheLogKeepsTheRefusalAndTheLostConnectionNotTheAnswers)
{
    // The process id keeps test programs running at the same time out of each other's folders.
    // Removing the folder first clears what an earlier process with the same id may have left,
    // which would otherwise be counted as lines of this run.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("feedstore-levels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The log's place and threshold are the process's: given back however the case ends.
    struct Restore {
        // The current log folder and threshold are read by the member initializers, so this object
        // has to be built before the two are changed below. Inside it, folder is the place to go
        // back to and made is the temporary one to delete.
        explicit Restore(std::filesystem::path folderMade) : made(std::move(folderMade)) {}
        std::filesystem::path made;
        std::string folder = journaler::logFolder();
        int threshold = journaler::threshold();
        ~Restore()
        {
            // The order matters: pending lines are flushed while the log still points to the
            // temporary folder, then the log is moved away, and the folder is deleted last, when
            // nothing is written there any more.
            journaler::flushAll();
            journaler::setLogFolder(folder);
            journaler::setThreshold(threshold);
            // The overload with an error code keeps a failed removal from throwing out of the
            // destructor.
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        }
    } restore(folder);
    journaler::setThreshold(journaler::LOG_INFO);
    journaler::setLogFolder(folder.string());
    // The lines of the log at one level (the level's name stands after the stamp and thread).
    auto linesAt = [&](const char* level) {
        // Flushed on each call, so that lines still held in memory are in the file before it is
        // read. If the file does not exist, the loop reads nothing and the list is empty.
        journaler::flushAll();
        std::ifstream file(folder / "Feedstore.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            if (line.find(std::string("] ") + level) != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    auto holds = [](const std::vector<std::string>& lines, const char* gbkText) {
        // The text is turned from GBK into UTF-8 first, as the lines are searched as UTF-8.
        const std::string text = Convert::gbk_2_utf8(gbkText);
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };

    service->refuseSubscriptions("600001.SH");
    connectReady();
    ASSERT_TRUE(roundTrip());
    auto taken = std::make_shared<DataRecorder>(), refused = std::make_shared<DataRecorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = stock("600000");
    subscribe.callBacker = taken;
    ASSERT_TRUE(server->subscribeDealTick(51, subscribe).success);
    subscribe.code = stock("600001");
    subscribe.callBacker = refused;
    ASSERT_TRUE(server->subscribeDealTick(52, subscribe).success);
    // Both outcomes must have arrived before the log is read. Without these waits, the empty ERROR
    // and DEBUG lists could simply mean that nothing had happened yet.
    ASSERT_TRUE(taken->waitFor([&] { return !taken->realTimeTicks.empty(); }));
    ASSERT_TRUE(refused->waitFor([&] { return !refused->realTimeTicks.empty(); }));
    // This has to be checked before the drop below, which adds an error line of its own.
    EXPECT_EQ(linesAt("ERROR"), std::vector<std::string>{});
    EXPECT_EQ(linesAt("DEBUG"), std::vector<std::string>{});
    EXPECT_TRUE(holds(linesAt("INFO"), "订阅失败！请求ID"));

    peer->dropAllClients();
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_AutoReconnect, 1, 8000));
    EXPECT_TRUE(holds(linesAt("ERROR"), "行情连接断开：ServerID[7]"));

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
    // Six codes with a page of four: the page has to be cut after sorting, or the best of the six
    // might not be on it.
    subscribe.pageSize = 4;
    subscribe.pageIndex = 0;
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeRTableQuoteBatch(51, subscribe).success);
    ASSERT_TRUE(peer->waitForReceived(1050, 1, 2000));
    // Deliveries of another size are passed over; the checks need a full page.
    ASSERT_TRUE(recorder->waitFor([&] {
        for (const auto& delivery : recorder->tables)
            if (delivery.data.size() == 4)
                return true;
        return false;
    }));
    std::vector<common::TableQuote> page;
    {
        // The newest full page wins, and it is copied so that the checks below run without holding
        // the mutex.
        std::lock_guard<std::mutex> lock(recorder->mutex);
        for (const auto& delivery : recorder->tables)
            if (delivery.data.size() == 4)
                page = delivery.data;
    }
    for (size_t i = 1; i < page.size(); ++i)
        EXPECT_GE(page[i - 1].changeRatio, page[i].changeRatio);
    // The best of the six is first, with the market's values.
    std::string bestKey;
    // Starts below any real change ratio, so the first snapshot replaces it.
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
    // The batch stands as one timed query, however many codes it holds.
    EXPECT_EQ(server->timedQueryCount(), 1u);

    // Resent by the maintenance task while the batch lives; gone with it.
    ASSERT_TRUE(server->unsubscribeRTableQuoteBatch(51).success);
    EXPECT_EQ(server->timedQueryCount(), 0u);
}

// The maintenance task sends the timed queries again: every 3 seconds on a trading day from
// 09:15:00 server time on, every 1800 seconds before. The clocks are the test's, and only the
// test runs the task.
TEST_F(QuotePeerFixture, TimedQueriesAreResentEveryThreeSecondsFromNineFifteenAndHalfHourlyBefore)
{
    connectReady();
    waitForServerDate();
    auto calendar = common::ITradeCalendar::instance();
    ASSERT_TRUE(calendar && calendar->isTradingDay(kTradingDate));
    // The maintenance thread would otherwise run the same task at moments of its own, and its
    // resends would spoil the counts.
    feedstore::MaintainThread::instance().removeTask(server.get());
    // Atomic, because other threads may ask for the time while the test moves it forward.
    std::atomic<uint64_t> now{TimeHelper::nowMilliseconds()};
    TimeHelper::setClockSource([&now] { return now.load(); });
    // Declared after now, so it is destroyed first: the clock source that refers to now is gone
    // before now itself is, even when an assertion leaves the test early.
    struct RestoreClock { // the machine's clock, and no server time until the next peer's
        ~RestoreClock()
        {
            TimeHelper::setClockSource({});
            TimeHelper::resetServerTime();
        }
    } restore;
    auto recorder = std::make_shared<DataRecorder>();
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = {stock("600000"), stock("600001")};
    subscribe.sortField = common::FieldType_ChangeRatio;
    subscribe.sortOrder = 1;
    subscribe.pageSize = 2;
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeRTableQuoteBatch(71, subscribe).success);
    ASSERT_TRUE(peer->waitForReceived(1050, 1, 2000));
    // Seconds later at the given server time of the trading day; then one maintenance pass.
    int round = 0;
    // The two clocks move independently: now measures how long ago the last round was, while the
    // server time decides which interval applies. Each call returns the total of 1050 messages so
    // far, so a resend shows as a step of one.
    auto passAt = [&](int seconds, uint32_t serverTime) {
        now += uint64_t(seconds) * 1000;
        // The time is written as hours, minutes, seconds and milliseconds: 91500000 is
        // 09:15:00.000 and 91459000 is 09:14:59.000.
        TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(kTradingDate, serverTime));
        server->doMaintainTask();
        EXPECT_TRUE(roundTrip(980 + round++)); // the peer has read all that was sent before
        return peer->receivedCount(1050);
    };
    // An hour is longer than either interval, so this pass resends in any case and gives the later
    // counts a known start.
    const size_t base = passAt(3600, 91500000); // resent: the round starts now
    // Three seconds have passed, but at 09:14:59 the long interval still holds, so nothing is
    // sent.
    EXPECT_EQ(passAt(3, 91459000), base);
    // 3 + 1796 = 1799 seconds since the last round, one short of the interval.
    EXPECT_EQ(passAt(1796, 91459000), base);
    EXPECT_EQ(passAt(1, 91459000), base + 1); // 1800 seconds after the last round
    // From 09:15:00 the short interval applies, but it is counted from the last round, which was 2
    // seconds ago. The change of interval alone does not cause a resend.
    EXPECT_EQ(passAt(2, 91500000), base + 1);
    EXPECT_EQ(passAt(1, 91500000), base + 2); // 3 seconds after it
    ASSERT_TRUE(server->unsubscribeRTableQuoteBatch(71).success);
    // Three seconds later a round would be due; with the batch gone, the count stays where it was.
    EXPECT_EQ(passAt(3, 91500000), base + 2);
}

TEST_F(QuotePeerFixture, MixedTableFollowsTheOrderOfTheCodesWithEveryKindsMembers)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = {stock("600010"),
                       common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000001"),
                       stock("000002", common::MARKET_SZ),
                       stock("999999"),
                       common::CodeID(common::KIND_FUND, common::MARKET_SH, "510010"),
                       common::CodeID(common::KIND_BOND, common::MARKET_SH, "113001")};
    // No sort field is set with this order, and the rows are expected in the order of the codes
    // given.
    subscribe.sortOrder = 2;
    // Larger than the six codes, so a single page holds every row.
    subscribe.pageSize = 10;
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeRTableQuoteBatch(61, subscribe).success);
    // The mixed list goes out as message 1000, where the sorted lists of stocks in the tests above
    // went out as 1050.
    ASSERT_TRUE(peer->waitForReceived(1000, 1, 2000));
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->tables.empty(); }));
    std::vector<common::TableQuote> rows;
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        rows = recorder->tables.back().data;
    }
    // The unknown code keeps its row, empty; the others carry the market's prices.
    ASSERT_EQ(rows.size(), subscribe.codes.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].code, subscribe.codes[i]) << i;
    EXPECT_EQ(rows[3].latest, 0);
    const auto index = market().snapshot(security("000001.SH"), kSessionMinutes);
    EXPECT_DOUBLE_EQ(rows[1].latest, scaled(index.latest));

    // The members the record of each kind carries arrive with the market's values.
    const struct {
        size_t row;
        const char* key;
    } traded[] = {{0, "600010.SH"}, {2, "000002.SZ"}, {4, "510010.SH"}, {5, "113001.SH"}};
    for (const auto& t : traded) {
        SCOPED_TRACE(t.key);
        const common::TableQuote& q = rows[t.row];
        const peermarket::Security& sec = security(t.key);
        const auto s = market().snapshot(sec, kSessionMinutes);
        EXPECT_EQ(q.currentVolume, s.currentVolume);
        EXPECT_EQ(q.outerVolume, s.outerVolume);
        EXPECT_EQ(q.innerVolume, s.innerVolume);
        // Each traded volume is counted either as outer or as inner, so the two must add up to the
        // whole.
        EXPECT_EQ(q.outerVolume + q.innerVolume, q.volume);
        for (int level = 0; level < 5; ++level) {
            EXPECT_DOUBLE_EQ(q.bidPrices[level], scaled(s.bidPrice[level]));
            EXPECT_DOUBLE_EQ(q.offerPrices[level], scaled(s.askPrice[level]));
            EXPECT_EQ(q.bidVolumes[level], s.bidVolume[level]);
            EXPECT_EQ(q.offerVolumes[level], s.askVolume[level]);
        }
        EXPECT_LT(q.bidPrices[0], q.latest);
        EXPECT_GT(q.offerPrices[0], q.latest);
        EXPECT_EQ(q.orderDifference, s.orderDifference);
        // Ratios are compared at float precision, since a value that has passed through a float no
        // longer equals the market's double in its last digits.
        EXPECT_FLOAT_EQ(static_cast<float>(q.orderRatio), static_cast<float>(s.orderRatio));
        // The whole book's totals: the demo's book is its five levels.
        uint64_t bids = 0, offers = 0;
        for (int level = 0; level < 5; ++level)
            bids += s.bidVolume[level], offers += s.askVolume[level];
        EXPECT_EQ(q.totalBidVolume, bids);
        EXPECT_EQ(q.totalAskVolume, offers);
        EXPECT_FLOAT_EQ(static_cast<float>(q.volumeRatio), static_cast<float>(s.volumeRatio));
        EXPECT_DOUBLE_EQ(q.averagePrice, scaled(s.averagePrice));
        // The average must also agree with the row's own amount and volume. The tolerance covers
        // the float the average went through: near a price of 100, half a float step is about
        // 0.0000038, or 0.0038 after the scaling by 1000.
        EXPECT_NEAR(q.averagePrice, q.amount / static_cast<double>(q.volume) * 1000, 0.01);
        if (sec.kind == peermarket::Bond) {
            EXPECT_EQ(q.limitUpPrice, 0); // not in the bond record
        } else {
            EXPECT_DOUBLE_EQ(q.limitUpPrice, scaled(s.limitUp));
            EXPECT_DOUBLE_EQ(q.limitDownPrice, scaled(s.limitDown));
            // The limit is worked out from the previous close: with 10050 and 10 percent it is
            // 11055. A limit rounded to a whole cent is then 11050 or 11060, off by 5, which the
            // tolerance of 6 allows.
            EXPECT_NEAR(q.limitUpPrice, q.previousClose * (1 + sec.limitPercent() / 100), 6);
            EXPECT_FLOAT_EQ(static_cast<float>(q.fiveMinuteChange),
                            static_cast<float>(s.fiveMinuteChange));
        }
    }
    EXPECT_FLOAT_EQ(
        static_cast<float>(rows[4].previousNetAssetValue),
        static_cast<float>(
            market().snapshot(security("510010.SH"), kSessionMinutes).previousNetAssetValue));
    // Keeps the comparison above from passing with zero on both sides.
    EXPECT_GT(rows[4].previousNetAssetValue, 0);
    EXPECT_DOUBLE_EQ(rows[0].totalMarketValue,
                     market().snapshot(security("600010.SH"), kSessionMinutes).totalMarketValue);
    // The index record: outer and inner volume, its market's book with the order ratio and
    // difference it makes, volume ratio, market values.
    EXPECT_EQ(rows[1].outerVolume + rows[1].innerVolume, rows[1].volume);
    EXPECT_GT(rows[1].totalBidVolume, 0u);
    EXPECT_EQ(rows[1].totalBidVolume, index.totalBidVolume);
    EXPECT_EQ(rows[1].totalAskVolume, index.totalAskVolume);
    // Both totals are made signed before the subtraction. With 300 bid and 500 asked the result is
    // -200, where unsigned values would wrap around to a huge number.
    EXPECT_EQ(rows[1].orderDifference, int64_t(index.totalBidVolume) - int64_t(index.totalAskVolume));
    EXPECT_FLOAT_EQ(static_cast<float>(rows[1].orderRatio), static_cast<float>(index.orderRatio));
    EXPECT_FLOAT_EQ(static_cast<float>(rows[1].volumeRatio), static_cast<float>(index.volumeRatio));
    EXPECT_DOUBLE_EQ(rows[1].circulatingMarketValue, index.circulatingMarketValue);
}

TEST_F(QuotePeerFixture, AfterHoursQueryOfSeveralCodesCarriesEveryCount)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::AfterHoursQuoteSubscribe subscribe;
    subscribe.codes = {stock("688001"), stock("600000")};
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeAfterHours(71, subscribe).success);
    ASSERT_TRUE(peer->waitForReceived(1100, 1, 2000));
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->afterHours.empty(); }));
    // Held to the end of the test, because quotes refers to the recorder's own data and is not a
    // copy.
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto& quotes = recorder->afterHours[0].data;
    ASSERT_EQ(quotes.size(), 2u);
    for (size_t i = 0; i < quotes.size(); ++i) {
        const common::AfterHoursQuote& q = quotes[i];
        SCOPED_TRACE(subscribe.codes[i].code);
        EXPECT_EQ(q.code, subscribe.codes[i]);
        // Both codes are on the Shanghai market, so the market's key is the code with .SH added.
        const auto a = market().afterHours(security((subscribe.codes[i].code + ".SH").c_str()));
        EXPECT_EQ(q.time, a.time);
        EXPECT_EQ(q.volume, static_cast<int64_t>(a.volume));
        // The numbered counts are matched with their meaning here: secondCount is the deals,
        // thirdCount the day's volume and sixthCount the orders.
        EXPECT_EQ(q.secondCount, a.deals);
        // Here the product itself is made in float, unlike in scaled. For 10.01 it is rounded to
        // exactly 10010, where scaled gives about 10010.00023, so the two cannot be exchanged.
        EXPECT_DOUBLE_EQ(q.price, static_cast<double>(static_cast<float>(a.price) * 1000.0f));
        EXPECT_EQ(q.thirdCount, a.dayVolume);
        EXPECT_DOUBLE_EQ(q.amount, a.amount);
        EXPECT_EQ(q.buyVolume, a.buyVolume);
        EXPECT_EQ(q.sellVolume, a.sellVolume);
        EXPECT_EQ(q.sixthCount, a.orders);
        // A volume above zero shows that the equal values above are not just empty records on both
        // sides.
        EXPECT_GT(q.volume, 0);
    }
}

} // namespace quoteserverpeertests
