// The push-message client: the login body, the notices and their hand-on every 3 s of the
// client's own clock, against the push peer over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "PushPeer.h"
#include "analysis/PushMessageServer.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace pushmessagetests {

namespace {

// Time moves only when a test adds to seconds, so the 3 s waits cost no real time. It starts at
// the same instant as the peer's clock set in SetUp. The atomic lets the test change it while
// another thread reads it. serverTime reports failure and leaves both outputs untouched.
struct HandSetClock : feedstore::IClock {
    std::atomic<int64_t> seconds{1'717'554'600};
    int64_t nowSeconds() override { return seconds.load(); }
    bool serverTime(int&, int&) override { return false; }
};

// Records each status with its message. Callbacks may arrive on another thread, so the tests hold
// the same mutex while they look into entries.
struct Statuses : common::StatusCallBacker {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, std::string>> entries;
    void onStatus(common::StatusType status, const common::Result& result, int) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            entries.emplace_back(status, result.message);
        }
        changed.notify_all();
    }
    // Counts from the start of the recording, so statuses that came before the call count too.
    // False means that fewer than count had arrived after 8 s.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(8),
                                [&] { return entries.size() >= count; });
    }
};

// Has no lock: the tests read items straight after doMaintainTask and rely on the hand-on
// happening inside that call, on their own thread.
struct Notices : common::IMessageCallbacker {
    std::vector<common::MessageItem> items;
    void OnMessage(const common::MessageItem& item) override { items.push_back(item); }
};

// Waits until the condition holds, looking every few milliseconds, within a bound.
template <class Condition> bool eventually(Condition condition)
{
    // 2000 rounds of 5 ms give a bound of at least 10 s. The condition is asked once more after
    // the loop, so it must bear repeated calls, and a change during the last sleep still counts.
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

class PushRoad : public ::testing::Test {
protected:
    // The peer must be listening before makeClient runs, because that reads its port. If the start
    // fails, the assertion leaves SetUp, the test body is skipped and TearDown finds no clients to
    // release.
    void SetUp() override
    {
        peer = std::make_unique<peerkit::TcpPeer>(peerkit::TcpPeerOptions{"push", 0, 60000});
        peerpush::PushPeerOptions options;
        options.token = "push-token";
        // 2024-06-05 10:30 Beijing: a trading minute
        options.clock = [] { return 1717554600000ull; };
        service = peerpush::setupPushPeer(*peer, options);
        ASSERT_TRUE(peer->start().success);
        client = makeClient(account);
    }
    void TearDown() override
    {
        // Covers the clients a test made for itself as well as the fixture's own, and lets go of
        // them while the peer is still up.
        for (auto& made : made_)
            made->release();
        peer->stop();
    }

    // Needs a started peer. The client comes back initialised but not connected, so a test can
    // register its callbacks before the first status arrives.
    std::shared_ptr<feedstore::CMessageServer> makeClient(feedstore::PushLoginInfo login)
    {
        common::QuoteServerInfo info;
        info.serverId = 9;
        info.address = "127.0.0.1";
        info.port = peer->port();
        auto made = std::make_shared<feedstore::CMessageServer>(info);
        // The login is captured by value, since the parameter is gone by the time the client asks
        // for its account.
        made->setAccountSource([login](feedstore::PushLoginInfo& out, std::string&) {
            out = login;
            return true;
        });
        // The client gets a plain pointer to the fixture's clock. All clients of one test share
        // that clock, which is declared before them and so is destroyed after them.
        made->setClock(&clock);
        // The tests call doMaintainTask by hand. Their checks on pending and delivered notices
        // hold only if nothing else runs it in between.
        made->setJoinMaintenance(false);
        made->init();
        made_.push_back(made);
        return made;
    }

    // The token equals the one the peer is set up with. The device id holds a quote and a
    // backslash, so a login that reaches the peer intact shows that the escaping works on the wire
    // too.
    feedstore::PushLoginInfo account{"4242", "push-token", "dev-\"1\\"};
    HandSetClock clock;
    std::unique_ptr<peerkit::TcpPeer> peer;
    std::shared_ptr<peerpush::PushPeerService> service;
    std::shared_ptr<feedstore::CMessageServer> client;
    std::vector<std::shared_ptr<feedstore::CMessageServer>> made_;
};

} // namespace

TEST(PushLoginTest, TheUserIdGoesAsANumberAndTheTextsEscaped)
{
    std::string json;
    ASSERT_TRUE(feedstore::pushLoginJson({"4242", "t\"k", "d\\v"}, json));
    EXPECT_EQ(json, R"({"userId":4242,"token":"t\"k","deviceId":"d\\v"})");
    // Only plain digits pass as a user id: an empty text, a letter, a sign or a space inside each
    // make the call return false.
    for (const char* userId : {"", "42a", "-1", "4 2"})
        EXPECT_FALSE(feedstore::pushLoginJson({userId, "t", "d"}, json)) << userId;
}

TEST(PushNoticeTest, NoticesAndBodiesThatAreNone)
{
    common::MessageItem item;
    std::string reason;
    const std::string good = "{\"data\":{\"title\":\"\xE5\x85\xAC\xE5\x91\x8A\",\"columnId\":7,"
                             "\"url\":\"http://x/\",\"extendJson\":{\"soundSwitch\":0}}}";
    ASSERT_TRUE(feedstore::parsePushedNotice(good.data(), good.size(), item, reason));
    EXPECT_EQ(item.title, "\xB9\xAB\xB8\xE6"); // GBK
    EXPECT_EQ(item.columnId, 7);
    // The flag is the inverse of the switch: soundSwitch 0 gives soundFlag 1.
    EXPECT_EQ(item.soundFlag, 1);
    EXPECT_EQ(item.url, "http://x/");
    EXPECT_EQ(item.linkageType, -1);
    // The flag is 1 only for the number 0; the text "0", a 1 or a missing switch leave it at 0.
    // data has to be an object but may be empty, while an array or a missing data is refused.
    const struct {
        const char* body;
        bool taken;
        uint8_t soundFlag;
    } cases[] = {
        {"{\"data\":{\"extendJson\":{\"soundSwitch\":1}}}", true, 0},
        {"{\"data\":{\"extendJson\":{\"soundSwitch\":\"0\"}}}", true, 0},
        {"{\"data\":{}}", true, 0},
        {"{\"data\":[1]}", false, 0},
        {"{\"other\":1}", false, 0},
        {"not json", false, 0},
        {"{\"data\":{\"title\":\"\xB9\xAB\xB8\xE6\"}}", false, 0}, // GBK inside: not UTF-8
        // Chinese texts are parsed as UTF-8 first, then converted.
        {"{\"data\":{\"title\":\"\xE4\xB8\x96\xE7\x95\x8C\"}}", true, 0},
    };
    for (const auto& c : cases) {
        // A fresh item for each case, so that a flag set by one body cannot show up in the next.
        common::MessageItem parsed;
        EXPECT_EQ(feedstore::parsePushedNotice(c.body, std::strlen(c.body), parsed, reason),
                  c.taken)
            << c.body;
        EXPECT_EQ(parsed.soundFlag, c.soundFlag) << c.body;
    }
}

TEST_F(PushRoad, LoginThenColumnsReachTheirSubscribersEveryThreeSeconds)
{
    auto statuses = std::make_shared<Statuses>();
    client->registerStatusCallBacker(statuses);
    ASSERT_TRUE(client->connect().success);
    ASSERT_TRUE(statuses->waitFor(3));
    {
        std::lock_guard<std::mutex> lock(statuses->mutex);
        EXPECT_EQ(statuses->entries[0].first, common::StatusType_Ready);
        EXPECT_EQ(statuses->entries[1].first, common::StatusType_LoggedIn);
        EXPECT_EQ(statuses->entries[2].first, common::StatusType_Ready);
    }
    const std::string login = service->logins().back();
    EXPECT_EQ(login, R"({"userId":4242,"token":"push-token","deviceId":"dev-\"1\\"})");

    auto seven = std::make_shared<Notices>(), five = std::make_shared<Notices>(),
         all = std::make_shared<Notices>();
    ASSERT_TRUE(client->subscirbeMessage(1, 7, seven).success);
    ASSERT_TRUE(client->subscirbeMessage(2, 5, five).success);
    // A subscriber to column 1 gets the notices of the other columns as well: below it receives
    // all three, while the subscribers to 7 and 5 get one each.
    ASSERT_TRUE(client->subscirbeMessage(3, 1, all).success);
    EXPECT_EQ(client->subscirbeMessage(-1, 1, all).message, "参数错误");

    client->doMaintainTask();       // the clock starts
    service->pushNotices(*peer, 3); // columns 7, 5, 1
    // The notices travel over the socket, so the test waits until all are queued before it moves
    // the clock; a late one would miss the hand-on.
    ASSERT_TRUE(eventually([&] { return client->pendingCount() == 3; }));
    clock.seconds += 2;
    client->doMaintainTask();
    EXPECT_TRUE(all->items.empty()) << "handed on before 3 s had passed";
    // 2 + 1 = 3 s since the first doMaintainTask: the hand-on is due at exactly 3 s, not only
    // after it.
    clock.seconds += 1;
    client->doMaintainTask();
    ASSERT_EQ(seven->items.size(), 1u);
    EXPECT_EQ(seven->items[0].columnId, 7);
    EXPECT_EQ(seven->items[0].columnName, "\xB9\xAB\xB8\xE6");
    ASSERT_EQ(five->items.size(), 1u);
    ASSERT_EQ(all->items.size(), 3u);
    EXPECT_EQ(all->items[2].soundFlag, 1);
    EXPECT_EQ(all->items[0].soundFlag, 0);
    EXPECT_EQ(client->pendingCount(), 0u);

    // Bodies that are no notice queue nothing; a burst of 10,000 arrives whole.
    for (auto form : {peerpush::NoticeForm::NotJson, peerpush::NoticeForm::DataArray,
                      peerpush::NoticeForm::NotUtf8}) {
        service->form = form;
        service->pushNotices(*peer, 1);
    }
    service->form = peerpush::NoticeForm::Good;
    service->pushNotices(*peer, 10000);
    ASSERT_TRUE(eventually([&] { return client->pendingCount() == 10000; }))
        << client->pendingCount();
    clock.seconds += 3;
    client->doMaintainTask();
    // The total also guards the three bad bodies: had one been queued, it would have been handed
    // on here and the sum would exceed 10,003.
    EXPECT_EQ(all->items.size(), 3u + 10000u);
}

TEST_F(PushRoad, EachClientKeepsItsOwnClock)
{
    auto other = makeClient(account);
    auto first = std::make_shared<Notices>(), second = std::make_shared<Notices>();
    ASSERT_TRUE(client->connect().success);
    ASSERT_TRUE(other->connect().success);
    client->subscirbeMessage(1, 1, first);
    other->subscirbeMessage(1, 1, second);
    // The push is sent once, so both logins must be through before it goes out.
    ASSERT_TRUE(eventually([&] { return service->loggedIn() == 2; }));
    // With this call as second 0, the other client starts at 2. At 3 the first has waited 3 s and
    // hands on, the other only 1 s; at 5 the other's 3 s are full as well.
    client->doMaintainTask();
    clock.seconds += 2;
    other->doMaintainTask(); // starts its own clock later
    service->pushNotices(*peer, 1);
    ASSERT_TRUE(
        eventually([&] { return client->pendingCount() == 1 && other->pendingCount() == 1; }));
    clock.seconds += 1;
    client->doMaintainTask();
    other->doMaintainTask();
    EXPECT_EQ(first->items.size(), 1u);
    EXPECT_EQ(second->items.size(), 0u) << "the second client went by the first one's clock";
    clock.seconds += 2;
    other->doMaintainTask();
    EXPECT_EQ(second->items.size(), 1u);
}

TEST_F(PushRoad, BadLoginsGiveTwoAndNoLoginWithoutANumericUserId)
{
    auto statuses = std::make_shared<Statuses>();
    auto wrongToken = makeClient({"4242", "stale", "dev"});
    wrongToken->registerStatusCallBacker(statuses);
    // connect succeeds even with a wrong token; the refusal arrives later as a status, hence the
    // wait.
    ASSERT_TRUE(wrongToken->connect().success);
    ASSERT_TRUE(statuses->waitFor(1));
    {
        std::lock_guard<std::mutex> lock(statuses->mutex);
        EXPECT_EQ(statuses->entries[0].first, common::StatusType_Connect);
        EXPECT_NE(statuses->entries[0].second.find("ServerID[9]"), std::string::npos);
        EXPECT_EQ(statuses->entries[0].second.find("stale"), std::string::npos) << "token logged";
    }
    // Taken after the refused login, so the comparison at the end sees only what the next client
    // sends.
    const size_t logins = service->logins().size();
    // The token is the right one, so the user id alone makes this connect fail, and it fails at
    // once, through its result.
    auto letters = makeClient({"42ab", "push-token", "dev"});
    const common::Result refused = letters->connect();
    EXPECT_FALSE(refused.success);
    EXPECT_NE(refused.message.find("获取账户信息失败"), std::string::npos);
    EXPECT_EQ(service->logins().size(), logins) << "a login went out without a numeric user id";
}

// The demo push's second half of every six: the kinds the client's pop-up shows differently.
TEST_F(PushRoad, TheDemoPushCarriesAWarningOfASecurityAWatchNoticeAndAReport)
{
    auto all = std::make_shared<Notices>();
    ASSERT_TRUE(client->connect().success);
    ASSERT_TRUE(eventually([&] { return service->loggedIn() == 1; }));
    client->subscirbeMessage(1, 1, all);
    client->doMaintainTask();
    service->pushNotices(*peer, 6);
    ASSERT_TRUE(eventually([&] { return client->pendingCount() == 6; }));
    clock.seconds += 3;
    client->doMaintainTask();
    ASSERT_EQ(all->items.size(), 6u);
    const common::MessageItem& warning = all->items[3];
    EXPECT_EQ(warning.columnId, 29);
    EXPECT_TRUE(warning.url.empty()) << "a page would hide the security's button";
    EXPECT_EQ(warning.stockExchangeCode, "600519.SH");
    const common::MessageItem& watch = all->items[4];
    EXPECT_EQ(watch.columnId, 15);
    // The pop-up's caption, GBK in memory: the stock that moved most by 10:30, named as the demo
    // market names it.
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, 20240605);
    // Index 4 is the notice checked as items[4]. The same 60 goes to the snapshot below, so the
    // expected security and its change belong to one moment.
    const peerpush::PushNotice expected = peerpush::pushNotice(4, market, 60);
    ASSERT_NE(market.find(expected.security), nullptr);
    // The wording follows the sign of the five-minute change; a change of exactly 0 takes the
    // falling text. The comparison is byte by byte, so the literals here must be stored as GBK
    // like the title.
    EXPECT_EQ(watch.title,
              "盯盘：" + market.find(expected.security)->name +
                  (market.snapshot(*market.find(expected.security), 60).fiveMinuteChange > 0
                       ? " 快速拉升"
                       : " 快速下跌"));
    EXPECT_EQ(watch.stockExchangeCode, expected.security);
    EXPECT_FALSE(watch.url.empty());
    const common::MessageItem& report = all->items[5];
    EXPECT_EQ(report.titleType, 100077);
    EXPECT_EQ(report.soundFlag, 1);
}

} // namespace pushmessagetests
