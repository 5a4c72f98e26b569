#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <future>
#include <thread>

#include "DirectoryFixture.h"

using namespace feedstore::testing;

namespace {

std::vector<int> ids(const ServerSet& servers)
{
    std::vector<int> result;
    for (const auto& server : servers)
        result.push_back(server->getServerInfo().serverId);
    return result;
}

ServerSet connectedSet(DirectoryFixture& fixture, int label)
{
    ServerSet servers;
    fixture.directory->getConnectServerList(servers, label);
    return servers;
}

} // namespace

TEST(ConnectServerTest, StartBuildsEverySiteAndConnectsTheMarkedOnes)
{
    DirectoryFixture fixture;
    auto main = fixture.addServer(0, {0, 1, 6});
    auto spare = fixture.addServer(1, {0, 1, 6}, 0, false);
    fixture.addSite(2, 9); // a type the directory does not build
    auto sector = fixture.addServer(3, {4}, 1);
    auto result = fixture.start();

    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "不支持的服务器类型！");
    EXPECT_EQ(main->connectCalls(), 1);
    EXPECT_EQ(spare->connectCalls(), 0);
    EXPECT_EQ(sector->connectCalls(), 1);
    EXPECT_EQ(main->listenerCount(), 1u);
    EXPECT_EQ(fixture.maintainTasks.size(), 1u);
    EXPECT_EQ(fixture.directory->getServer(3, 1), sector);
    EXPECT_EQ(fixture.directory->getServer(3, 2), nullptr);
    EXPECT_EQ(fixture.directory->getServer(2, 0), nullptr);
    // Connected by attribute for a label; the connected set only fills from notices.
    EXPECT_EQ(ids(connectedSet(fixture, 1)), (std::vector<int>{0, 3}));
    // A marked site that never becomes ready: one attempt at building, one at connecting.
    EXPECT_EQ(fixture.directory->attemptCount(0), 2u);
    EXPECT_EQ(fixture.directory->attemptCount(1), 0u);
}

TEST(ConnectServerTest, MissingConfigurationBuildsNothing)
{
    DirectoryFixture fixture;
    fixture.addServer(0, {0});
    fixture.failRead = true;
    auto result = fixture.start();
    EXPECT_EQ(result.message, "加载Server.xml失败！");
    EXPECT_EQ(fixture.directory->getServer(0, 0), nullptr);
    EXPECT_TRUE(fixture.maintainTasks.empty());
}

TEST(ConnectServerTest, AttemptLimitWaitsLongerWithEveryAttempt)
{
    struct Case {
        int attempts;
        int secondsSinceLast;
        bool connects;
    };
    const Case cases[] = {
        {4, 0, true},   // fewer than five: never limited
        {5, 30, false}, // five: one minute
        {5, 61, true},
        {6, 119, false}, // six: two minutes
        {6, 120, true},
        {34, 29 * 60, false}, // 34 and more: thirty minutes
        {40, 29 * 60 + 59, false},
        {40, 30 * 60, true},
        {5, -10, false}, // a clock that went back counts as too soon
    };
    for (const Case& c : cases) {
        DirectoryFixture fixture;
        auto server = fixture.addServer(0, {0}, 0, false);
        fixture.start();
        server->connectSucceeds = false;
        // Record the attempts through the user's connect; the limit is off until five.
        for (int i = 0; i < c.attempts && i < 4; ++i)
            fixture.directory->connect(0);
        for (int i = 4; i < c.attempts; ++i) {
            fixture.clock.seconds += 31 * 60;
            fixture.directory->connect(0);
        }
        ASSERT_EQ(fixture.directory->attemptCount(0), static_cast<size_t>(c.attempts));
        fixture.clock.seconds += c.secondsSinceLast;
        const int before = server->connectCalls();
        auto result = fixture.directory->connect(0);
        SCOPED_TRACE(testing::Message()
                     << c.attempts << " attempts, " << c.secondsSinceLast << "s");
        if (c.connects) {
            EXPECT_EQ(server->connectCalls(), before + 1);
            EXPECT_EQ(fixture.directory->attemptCount(0), static_cast<size_t>(c.attempts + 1));
        } else {
            EXPECT_EQ(result.message, "限制连接");
            EXPECT_EQ(server->connectCalls(), before);
            EXPECT_EQ(fixture.directory->attemptCount(0), static_cast<size_t>(c.attempts));
        }
    }
}

TEST(ConnectServerTest, AStartAfterAReleaseCountsAttemptsAfresh)
{
    DirectoryFixture fixture;
    auto server = fixture.addServer(0, {0}, 0, false);
    fixture.start();
    server->connectSucceeds = false;
    for (int i = 0; i < 5; ++i)
        fixture.directory->connect(0);
    EXPECT_EQ(fixture.directory->connect(0).message, "限制连接");
    fixture.directory->release();
    EXPECT_EQ(fixture.directory->attemptCount(0), 0u);
    fixture.start();
    const int before = server->connectCalls();
    fixture.directory->connect(0);
    EXPECT_EQ(server->connectCalls(), before + 1) << "the new start's server is not limited";
}

TEST(ConnectServerTest, ReadyOfTheLastWaitingServerAlsoSaysNoneIsWaiting)
{
    DirectoryFixture fixture;
    auto first = fixture.addServer(0, {0});
    auto second = fixture.addServer(1, {4}, 1);
    fixture.start();
    auto listener = std::make_shared<RecordingListener>();
    fixture.directory->registerStatusCallBacker(listener);

    first->emitStatus(common::StatusType_Ready, common::Result::ok());
    ASSERT_EQ(listener->taken().size(), 1u);
    second->emitStatus(common::StatusType_Ready, common::Result::ok());
    auto notices = listener->taken();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[1].status, common::StatusType_Ready);
    EXPECT_EQ(notices[1].serverId, 1);
    EXPECT_EQ(notices[2].status, common::StatusType_NoneWaiting);
    EXPECT_EQ(notices[2].serverId, -1);
    EXPECT_TRUE(notices[2].success);
    EXPECT_EQ(fixture.directory->attemptCount(0), 0u);
}

TEST(ConnectServerTest, FailedConnectionSwitchesToTheNextServerOfItsType)
{
    DirectoryFixture fixture;
    auto a = fixture.addServer(0, {0}, 0, false);
    auto b = fixture.addServer(1, {0}, 0, false);
    auto c = fixture.addServer(2, {0}, 0, false);
    fixture.start();
    b->connectSucceeds = false;
    c->connectSucceeds = false;

    auto result = fixture.directory->connect(1);
    EXPECT_FALSE(result.success);
    // The round starts after the failed server: c fails, then a is taken.
    EXPECT_EQ(c->connectCalls(), 1);
    EXPECT_EQ(a->connectCalls(), 1);
    EXPECT_TRUE(a->isConnect());
    EXPECT_FALSE(b->isConnect());
}

TEST(ConnectServerTest, SingleServerStaysDownUntilTheCheckReconnectsIt)
{
    DirectoryFixture fixture;
    auto only = fixture.addServer(0, {0});
    auto undefaulted = fixture.addServer(1, {4}, 1, false);
    fixture.start();
    auto listener = std::make_shared<RecordingListener>();
    fixture.directory->registerStatusCallBacker(listener);
    only->connectSucceeds = false;
    fixture.directory->connect(0);
    EXPECT_FALSE(only->isConnect());
    const int calls = only->connectCalls();

    only->connectSucceeds = true;
    fixture.runCheck();
    EXPECT_EQ(only->connectCalls(), calls + 1);
    EXPECT_TRUE(only->isConnect());
    EXPECT_EQ(undefaulted->connectCalls(), 0); // a type without a default site is left alone
    auto notices = listener->taken();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().status, common::StatusType_AutoReconnectDone);
    EXPECT_TRUE(notices.back().success);
    EXPECT_EQ(ids(connectedSet(fixture, 0)), (std::vector<int>{0}));

    // Within the interval nothing is checked again.
    only->disconnect();
    fixture.directory->doMaintainTask();
    EXPECT_EQ(only->connectCalls(), calls + 1);
}

TEST(ConnectServerTest, ServerLostWithoutNoticeLeavesTheConnectedSet)
{
    DirectoryFixture fixture;
    auto server = fixture.addServer(0, {0});
    fixture.start();
    server->emitStatus(common::StatusType_Connect, common::Result::ok());
    ASSERT_EQ(ids(connectedSet(fixture, 0)), (std::vector<int>{0}));

    server->setConnected(false); // the socket broke; no status 5 came
    EXPECT_TRUE(connectedSet(fixture, 0).empty());
    EXPECT_TRUE(connectedSet(fixture, 1).empty());
}

TEST(ConnectServerTest, DisconnectByIdReportsStatusFiveAndUnknownIdsFail)
{
    DirectoryFixture fixture;
    auto server = fixture.addServer(0, {0});
    fixture.start();
    server->emitStatus(common::StatusType_Connect, common::Result::ok());
    auto listener = std::make_shared<RecordingListener>();
    fixture.directory->registerStatusCallBacker(listener);

    EXPECT_TRUE(fixture.directory->disconnect(0).success);
    EXPECT_FALSE(server->isConnect());
    EXPECT_TRUE(connectedSet(fixture, 0).empty());
    auto unknown = fixture.directory->disconnect(7);
    EXPECT_EQ(unknown.message, "服务器不存在或未连接！");
    auto notices = listener->taken();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].status, common::StatusType_Disconnect);
    EXPECT_EQ(notices[1].serverId, 7);
    EXPECT_FALSE(notices[1].success);

    EXPECT_EQ(fixture.directory->connect(7).message, "找不到对应服务器！");
}

TEST(ConnectServerTest, ReconnectAllEmptiesTheSetAndTheCheckBringsServersBack)
{
    DirectoryFixture fixture;
    auto server = fixture.addServer(0, {0});
    fixture.start();
    server->emitStatus(common::StatusType_Connect, common::Result::ok());
    EXPECT_TRUE(fixture.directory->reconnect().success);
    EXPECT_FALSE(server->isConnect());
    EXPECT_TRUE(connectedSet(fixture, 0).empty());
    fixture.runCheck();
    EXPECT_TRUE(server->isConnect());
    EXPECT_EQ(ids(connectedSet(fixture, 0)), (std::vector<int>{0}));
}

TEST(ConnectServerTest, FailureReportedFromInsideConnectDoesNotDeadlock)
{
    DirectoryFixture fixture;
    auto a = fixture.addServer(0, {0}, 0, true);
    auto b = fixture.addServer(1, {0}, 0, false);
    fixture.start();
    a->disconnect();
    a->connectSucceeds = false;
    b->connectSucceeds = false;
    // Both report their failure on the calling thread, against the rule; the directory must
    // neither wait for itself nor start a second switch from inside the first.
    auto reportFailure = [](FakeQuoteServer& server) {
        server.emitStatus(common::StatusType_Connect, common::Result::fail("登录失败"));
    };
    a->duringConnect = reportFailure;
    b->duringConnect = reportFailure;
    fixture.runCheck();
    fixture.directory->connect(1);
    EXPECT_FALSE(a->isConnect());
    EXPECT_FALSE(b->isConnect());
}

TEST(ConnectServerTest, ListsAndShutDown)
{
    DirectoryFixture fixture;
    auto a = fixture.addServer(0, {0});
    auto b = fixture.addServer(1, {4}, 1);
    fixture.start();
    std::map<int, std::vector<common::QuoteServerInfo>> lists;
    fixture.directory->getQuoteServerList(lists);
    fixture.directory->getQuoteServerList(lists);
    EXPECT_EQ(lists[0].size(), 2u); // not emptied first
    EXPECT_EQ(lists[1].size(), 2u);

    EXPECT_TRUE(fixture.directory->reinit().success);
    EXPECT_TRUE(fixture.directory->release().success);
    EXPECT_TRUE(fixture.maintainTasks.empty());
    EXPECT_FALSE(a->isConnect());
    EXPECT_EQ(a->listenerCount(), 0u);
    EXPECT_EQ(b->calls("release").size(), 1u);
    EXPECT_EQ(fixture.directory->getServer(0, 0), nullptr);
}

// A notice of a server's own thread (its login answered) is read while its connect is
// finishing: the server still reads as not connected, and the connect's own notice (7) puts it
// into the connected set at that moment. The first notice must not take out what the second put
// in: the server stays in the set while it is connected.
TEST(ConnectServerTest, ANoticeReadDuringAFinishingConnectLeavesTheConnectedServerInTheSet)
{
    DirectoryFixture fixture;
    auto main = fixture.addServer(0, {0, 1, 6});
    fixture.start();
    fixture.directory->onStatus(common::StatusType_Disconnect, common::Result::ok(), 0);
    main->setConnected(false);
    ASSERT_TRUE(connectedSet(fixture, 0).empty());

    std::future<void> connectNotice;
    main->duringNextConnectCheck = [&](FakeQuoteServer& server) {
        // The connect returns now, on another thread, and tells the directory (status 7).
        server.setConnected(true);
        connectNotice = std::async(std::launch::async, [&] {
            fixture.directory->onStatus(common::StatusType_AutoReconnectDone,
                                        common::Result::ok(), 0);
        });
        // Long enough for that notice to finish where nothing holds it up (the set's lock
        // taken by this check holds it up until the check is done).
        connectNotice.wait_for(std::chrono::milliseconds(300));
    };
    fixture.directory->onStatus(common::StatusType_LoggedIn, common::Result::ok(), 0);
    ASSERT_TRUE(connectNotice.valid()) << "the notice did not read the server's state";
    connectNotice.get();
    EXPECT_EQ(ids(connectedSet(fixture, 0)), (std::vector<int>{0}));
}

// A listener's module goes once unregister returns: a notice another thread is handing it
// meanwhile has ended by then (nothing runs in or holds the listener afterwards), and a listener
// that unregisters itself from inside its own notice does not wait for itself.
TEST(ConnectServerTest, UnregisterReturnsOnceNoNoticeIsBeingHandedToTheListener)
{
    DirectoryFixture fixture;
    auto server = fixture.addServer(0, {0});
    fixture.start();
    struct Gate : common::StatusCallBacker {
        std::promise<void> entered, release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<int> notices{0};
        void onStatus(common::StatusType, const common::Result&, int) override
        {
            if (notices++ == 0) {
                entered.set_value();
                released.wait();
            }
        }
    };
    auto gate = std::make_shared<Gate>();
    fixture.directory->registerStatusCallBacker(gate);
    std::thread reader([&] { server->emitStatus(common::StatusType_Ready, common::Result::ok()); });
    gate->entered.get_future().wait();
    auto unregistered = std::async(std::launch::async, [&] { fixture.directory->unregisterStatusCallBacker(gate); });
    EXPECT_EQ(unregistered.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "unregister returned while the listener was being told";
    gate->release.set_value();
    EXPECT_EQ(unregistered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    reader.join();
    EXPECT_EQ(gate.use_count(), 1) << "the directory still holds the listener";

    struct SelfRemoving : common::StatusCallBacker {
        feedstore::ConnectServer* directory = nullptr;
        std::weak_ptr<SelfRemoving> self;
        int notices = 0;
        void onStatus(common::StatusType, const common::Result&, int) override
        {
            ++notices;
            if (auto me = self.lock())
                directory->unregisterStatusCallBacker(me);
        }
    };
    auto removing = std::make_shared<SelfRemoving>();
    removing->directory = fixture.directory.get();
    removing->self = removing;
    fixture.directory->registerStatusCallBacker(removing);
    int toldBeforeRemoved = 0;
    auto told = std::async(std::launch::async, [&] {
        server->emitStatus(common::StatusType_Ready, common::Result::ok());
        toldBeforeRemoved = removing->notices;
        server->emitStatus(common::StatusType_Ready, common::Result::ok());
    });
    ASSERT_EQ(told.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "it waited for itself";
    EXPECT_GE(toldBeforeRemoved, 1);
    EXPECT_EQ(removing->notices, toldBeforeRemoved); // nothing after it was unregistered
}
