#include "common/SocketHelper.h"
#include "SocketRecorder.h"
#include "journaler/MxLogger.h"
#include "peerkit/TcpPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

using peerkit::PeerMessage;
using peerkit::TcpPeer;

namespace {

constexpr uint32_t heartbeatId = 120;
constexpr uint32_t witnessBeatId = 121; // the beats of a second helper that shows time passing
constexpr uint32_t requestId = 1010;
constexpr uint32_t replyId = 1011;

std::string heartbeatPacket(uint32_t id = heartbeatId)
{
    PeerMessage beat;
    beat.messageId = id;
    return peerkit::CheckedPacketFramer().encode(beat, false);
}

std::string patternBody(size_t size, int seed)
{
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed) * 7) & 0xFF);
    return body;
}

// A port with nothing listening on it.
int closedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

SocketOptions quickOptions(bool autoReconnect)
{
    SocketOptions options;
    options.connectTimeoutMs = 2000;
    options.autoReconnect = autoReconnect;
    options.reconnectDelayMs = 50;
    options.reconnectDelayMaxMs = 200;
    return options;
}

// A peer that answers every request 1010 with reply 1011 carrying the same body.
class SocketHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer.on(requestId, [](TcpPeer& self, TcpPeer::ClientId client, const PeerMessage& in) {
            self.send(client, PeerMessage::make(replyId, in.body, in.requestId));
        });
        ASSERT_TRUE(peer.start().success);
    }

    // Replaces the answering peer by one that pushes a packet every millisecond.
    void usePusher()
    {
        peer.stop();
        pusher = std::make_unique<TcpPeer>(peerkit::TcpPeerOptions{"test-push", 0, 60000});
        pusher->addTimer(1, [](TcpPeer& self) { self.broadcast(PeerMessage::make(1080, "push")); });
        ASSERT_TRUE(pusher->start().success);
    }

    int port() const { return pusher ? pusher->port() : peer.port(); }

    std::unique_ptr<SocketHelper> makeHelper(bool autoReconnect = true)
    {
        auto helper = std::make_unique<SocketHelper>("127.0.0.1", port(), recorder);
        helper->setOptions(quickOptions(autoReconnect));
        return helper;
    }

    bool sendRequest(SocketHelper& helper, const std::string& body, uint64_t request = 1)
    {
        std::string bytes = peerkit::CheckedPacketFramer().encode(
            PeerMessage::make(requestId, body, request), false);
        return helper.sendData(bytes.data(), static_cast<int>(bytes.size())).success;
    }

    TcpPeer peer{peerkit::TcpPeerOptions{"test-quote", 0, 60000}};
    std::unique_ptr<TcpPeer> pusher;
    std::shared_ptr<SocketRecorder> recorder = std::make_shared<SocketRecorder>();
};

TEST_F(SocketHelperTest, ConnectsSendsAndReceivesWholePackets)
{
    auto helper = makeHelper();
    common::Result connected = helper->connectServer();
    ASSERT_TRUE(connected.success) << connected.message;
    EXPECT_EQ(connected.message, "成功");
    EXPECT_TRUE(helper->isConnected());

    ASSERT_TRUE(sendRequest(*helper, "first", 7));
    ASSERT_TRUE(sendRequest(*helper, patternBody(200000, 1), 8));
    ASSERT_TRUE(recorder->waitForPackets(2));
    auto packets = recorder->packets();
    EXPECT_EQ(packets[0].messageId, replyId);
    EXPECT_EQ(packets[0].requestId, 7u);
    EXPECT_EQ(packets[0].body, "first");
    EXPECT_EQ(packets[1].body, patternBody(200000, 1));
    EXPECT_TRUE(recorder->framingErrors().empty());
    EXPECT_TRUE(recorder->statuses().empty());
}

TEST_F(SocketHelperTest, AHostNameTriesEachOfItsAddresses)
{
    // "localhost" may resolve to ::1 first; the peer listens on 127.0.0.1 only.
    SocketHelper helper("localhost", peer.port(), recorder);
    common::Result connected = helper.connectServer();
    ASSERT_TRUE(connected.success) << connected.message;
    ASSERT_TRUE(sendRequest(helper, "by name"));
    ASSERT_TRUE(recorder->waitForPackets(1));
}

TEST_F(SocketHelperTest, HeartbeatIsSentAtTheIntervalUntilStopped)
{
    auto helper = makeHelper();
    ASSERT_TRUE(helper->connectServer().success);
    const std::string beat = heartbeatPacket();
    ASSERT_TRUE(helper->starHeartbeat(beat.data(), static_cast<int>(beat.size()), 100).success);
    ASSERT_TRUE(peer.waitForReceived(heartbeatId, 6, 10000));
    auto beats = peer.received(heartbeatId);
    // Five gaps of 100 ms: generous bounds, the test only catches a wrong unit or a storm.
    auto span = std::chrono::duration_cast<std::chrono::milliseconds>(beats[5].at - beats[0].at);
    EXPECT_GE(span.count(), 250);
    EXPECT_LE(span.count(), 5000);
    EXPECT_EQ(beats[0].message.body, "");

    ASSERT_TRUE(helper->stopHeartbeat().success);
    // A request sent after the stop reaches the peer after every beat sent before it.
    ASSERT_TRUE(sendRequest(*helper, "after the stop"));
    ASSERT_TRUE(peer.waitForReceived(requestId, 1, 10000));
    const size_t stoppedAt = peer.receivedCount(heartbeatId);
    // Four more intervals, counted by a second helper that goes on beating: none from the first.
    SocketHelper witness("127.0.0.1", peer.port(), std::make_shared<SocketRecorder>());
    ASSERT_TRUE(witness.connectServer().success);
    const std::string witnessBeat = heartbeatPacket(witnessBeatId);
    ASSERT_TRUE(
        witness.starHeartbeat(witnessBeat.data(), static_cast<int>(witnessBeat.size()), 100).success);
    ASSERT_TRUE(peer.waitForReceived(witnessBeatId, 5, 10000));
    EXPECT_EQ(peer.receivedCount(heartbeatId), stoppedAt);
}

TEST_F(SocketHelperTest, HeartbeatRejectsBadArguments)
{
    auto helper = makeHelper();
    const std::string beat = heartbeatPacket();
    EXPECT_FALSE(helper->starHeartbeat(nullptr, 21, 100).success);
    EXPECT_FALSE(helper->starHeartbeat(beat.data(), 0, 100).success);
    EXPECT_FALSE(helper->starHeartbeat(beat.data(), 21, 0).success);
}

TEST_F(SocketHelperTest, SplitRepliesAreReassembledFromTheChunks)
{
    struct Case {
        const char* name;
        size_t chunkSize;
        bool random;
        size_t bodySize;
    };
    const Case cases[] = {
        {"one byte at a time", 1, false, 60},
        {"three bytes", 3, false, 500},
        {"random pieces", 13, true, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto local = std::make_shared<SocketRecorder>();
        SocketHelper helper("127.0.0.1", peer.port(), local);
        ASSERT_TRUE(helper.connectServer().success);
        peerkit::TcpFaults faults;
        faults.chunkSize = c.chunkSize;
        faults.randomChunks = c.random;
        faults.chunkDelayMs = 1;
        peer.setFaults(faults);
        for (int i = 0; i < 3; ++i) {
            std::string bytes = peerkit::CheckedPacketFramer().encode(
                PeerMessage::make(requestId, patternBody(c.bodySize, i), static_cast<uint64_t>(i)),
                false);
            ASSERT_TRUE(helper.sendData(bytes.data(), static_cast<int>(bytes.size())).success);
        }
        ASSERT_TRUE(local->waitForPackets(3, 20000));
        auto packets = local->packets();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(packets[i].requestId, static_cast<uint64_t>(i));
            EXPECT_EQ(packets[i].body, patternBody(c.bodySize, i));
        }
        EXPECT_GT(local->chunks(), 3u);
        EXPECT_TRUE(local->framingErrors().empty());
        helper.disconnectServer();
        peer.setFaults({});
    }
}

TEST_F(SocketHelperTest, PeerDropReportsConnectionLostThenReconnectsByItself)
{
    auto helper = makeHelper(true);
    ASSERT_TRUE(helper->connectServer().success);
    const std::string beat = heartbeatPacket();
    ASSERT_TRUE(helper->starHeartbeat(beat.data(), static_cast<int>(beat.size()), 50).success);
    ASSERT_TRUE(peer.waitForClients(1, 5000));

    peer.dropAllClients();
    ASSERT_TRUE(recorder->waitForStatuses(2, 10000));
    auto statuses = recorder->statuses();
    EXPECT_EQ(statuses[0].status, common::StatusType_ConnectionLost);
    EXPECT_FALSE(statuses[0].success);
    EXPECT_NE(statuses[0].message.find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(statuses[1].status, common::StatusType_AutoReconnect);
    EXPECT_TRUE(statuses[1].success);
    ASSERT_TRUE(peer.waitForClients(1, 5000));
    EXPECT_EQ(peer.connectionsAccepted(), 2u);

    // The heartbeat stays with the socket, and requests work on the new connection.
    peer.clearReceived();
    ASSERT_TRUE(peer.waitForReceived(heartbeatId, 2, 5000));
    ASSERT_TRUE(sendRequest(*helper, "after"));
    ASSERT_TRUE(recorder->waitForPackets(1));
    EXPECT_EQ(recorder->packets()[0].body, "after");
}

TEST_F(SocketHelperTest, RetriesQuietlyUntilThePeerIsBack)
{
    auto helper = makeHelper(true);
    ASSERT_TRUE(helper->connectServer().success);
    const int port = peer.port();
    peer.stop();
    ASSERT_TRUE(recorder->waitForStatuses(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // several refused retries
    ASSERT_EQ(recorder->statuses().size(), 1u);

    TcpPeer back{peerkit::TcpPeerOptions{"back", port, 60000}};
    back.on(requestId, [](TcpPeer& self, TcpPeer::ClientId client, const PeerMessage& in) {
        self.send(client, PeerMessage::make(replyId, in.body, in.requestId));
    });
    ASSERT_TRUE(back.start().success);
    ASSERT_TRUE(recorder->waitForStatuses(2, 10000));
    EXPECT_EQ(recorder->statuses()[1].status, common::StatusType_AutoReconnect);
    ASSERT_TRUE(sendRequest(*helper, "back again"));
    ASSERT_TRUE(recorder->waitForPackets(1));
    EXPECT_EQ(recorder->packets()[0].body, "back again");
}

// The retry line says the wait that comes next: doubled from the first wait, never past the
// maximum (50 ms first and 200 ms at most: 100, 200, 200).
TEST_F(SocketHelperTest, TheRetryLineSaysTheWaitThatComes)
{
    const std::string logFile = journaler::logFolder() + "/CommonNet.log";
    auto helper = makeHelper(true);
    ASSERT_TRUE(helper->connectServer().success);
    const std::string endpoint = "127.0.0.1:" + std::to_string(peer.port());
    peer.stop();
    ASSERT_TRUE(recorder->waitForStatuses(1));
    // The lines come from the reconnecting thread; each check writes what is queued first.
    const std::regex retry("reconnect to " + endpoint + " failed, next try in ([0-9]+) ms");
    std::vector<int> waits;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waits.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        journaler::flushAll();
        std::ifstream in(logFile, std::ios::binary);
        waits.clear();
        for (std::string line; std::getline(in, line);) {
            std::smatch found;
            if (std::regex_search(line, found, retry))
                waits.push_back(std::stoi(found[1]));
        }
        if (waits.size() < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    helper.reset();
    ASSERT_GE(waits.size(), 3u) << "in " << logFile;
    EXPECT_EQ(std::vector<int>(waits.begin(), waits.begin() + 3), (std::vector<int>{100, 200, 200}));
}

TEST_F(SocketHelperTest, WithoutAutoReconnectTheCallerReconnects)
{
    auto helper = makeHelper(false);
    ASSERT_TRUE(helper->connectServer().success);
    ASSERT_TRUE(peer.waitForClients(1, 5000));
    peer.dropAllClients();
    ASSERT_TRUE(recorder->waitForStatuses(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto statuses = recorder->statuses();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].status, common::StatusType_ConnectionLost);
    EXPECT_FALSE(helper->isConnected());
    EXPECT_FALSE(sendRequest(*helper, "lost"));

    ASSERT_TRUE(helper->connectServer().success);
    ASSERT_TRUE(sendRequest(*helper, "again"));
    ASSERT_TRUE(recorder->waitForPackets(1));
    EXPECT_EQ(recorder->packets()[0].body, "again");
    EXPECT_EQ(recorder->statuses().size(), 1u);
}

TEST_F(SocketHelperTest, ReconnectingFromInsideTheLostStatusWorks)
{
    std::atomic<bool> reconnected{false};
    std::atomic<bool> connectReturned{false};
    auto helper = makeHelper(false); // after the flags: the hook may run until it is gone
    SocketHelper* raw = helper.get();
    recorder->setOnStatus([&] {
        if (!reconnected.exchange(true)) {
            raw->connectServer();
            connectReturned = true;
        }
    });
    ASSERT_TRUE(helper->connectServer().success);
    ASSERT_TRUE(peer.waitForClients(1, 5000));
    peer.dropAllClients();
    ASSERT_TRUE(recorder->waitForStatuses(1));
    for (int i = 0; i < 500 && !connectReturned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(connectReturned);
    EXPECT_TRUE(helper->isConnected());
    ASSERT_TRUE(sendRequest(*helper, "inside"));
    ASSERT_TRUE(recorder->waitForPackets(1));
    EXPECT_EQ(peer.connectionsAccepted(), 2u);
}

TEST_F(SocketHelperTest, RefusedConnectFailsInTheResultOnly)
{
    const int before = threadCount();
    SocketHelper helper("127.0.0.1", closedPort(), recorder);
    common::Result result = helper.connectServer();
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.message.find("连接服务器失败！"), std::string::npos) << result.message;
    EXPECT_FALSE(helper.isConnected());
    // No thread was left to report anything later: the statuses stay empty.
    EXPECT_EQ(threadCount(), before);
    EXPECT_TRUE(recorder->statuses().empty());
    const char bytes[] = "x";
    EXPECT_FALSE(helper.sendData(bytes, 1).success);
}

TEST_F(SocketHelperTest, BadAddressesFailWithoutBlocking)
{
    const struct {
        const char* host;
        int port;
    } cases[] = {{"", 80}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}, {"no-such-host.invalid", 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        SocketHelper helper(c.host, c.port, recorder);
        EXPECT_FALSE(helper.connectServer().success);
    }
}

TEST_F(SocketHelperTest, ConnectTimeOutBoundsTheWait)
{
    // A listener whose accept queue is full answers no further connection attempts.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t size = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    SocketHelper helper("127.0.0.1", ntohs(address.sin_port), recorder);
    SocketOptions options = quickOptions(false);
    options.connectTimeoutMs = 300;
    helper.setOptions(options);
    const auto start = std::chrono::steady_clock::now();
    common::Result result = helper.connectServer();
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.message.find("连接服务器超时！"), std::string::npos);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}

TEST_F(SocketHelperTest, ConcurrentSendsNeverInterleave)
{
    auto helper = makeHelper();
    ASSERT_TRUE(helper->connectServer().success);
    constexpr int threads = 4;
    constexpr int perThread = 100;
    std::vector<std::thread> senders;
    std::atomic<int> failures{0};
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&, t] {
            peerkit::CheckedPacketFramer framer;
            for (int i = 0; i < perThread; ++i) {
                std::string bytes =
                    framer.encode(PeerMessage::make(9000, patternBody(20000, t * 1000 + i)), false);
                if (!helper->sendData(bytes.data(), static_cast<int>(bytes.size())).success)
                    ++failures;
            }
        });
    }
    for (auto& sender : senders)
        sender.join();
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(peer.waitForReceived(9000, threads * perThread, 20000));
    EXPECT_EQ(peer.badChecks(), 0u);
}

TEST_F(SocketHelperTest, NoCallbackAfterDisconnectReturns)
{
    usePusher();
    const int before = threadCount();
    auto helper = makeHelper();
    ASSERT_TRUE(helper->connectServer().success);
    ASSERT_TRUE(recorder->waitForPackets(5));
    helper->disconnectServer();
    const int calls = recorder->m_calls;
    // The reading thread, where every callback runs, is gone; meanwhile the pusher goes on
    // (20 more pushes to a second client) and none reaches the first receiver.
    EXPECT_TRUE(waitForThreadCount(before));
    auto witness = std::make_shared<SocketRecorder>();
    SocketHelper other("127.0.0.1", port(), witness);
    ASSERT_TRUE(other.connectServer().success);
    ASSERT_TRUE(witness->waitForPackets(20));
    EXPECT_EQ(recorder->m_calls, calls);
    EXPECT_FALSE(helper->isConnected());
}

TEST_F(SocketHelperTest, DisconnectAndUnregisterFromInsideACallback)
{
    usePusher();

    // Disconnecting from the reading thread: no deadlock, and that callback is the last (the
    // reading thread, where every callback runs, ends after it).
    const int before = threadCount();
    auto helper = makeHelper();
    SocketHelper* raw = helper.get();
    recorder->setOnData([raw] { raw->disconnectServer(); });
    ASSERT_TRUE(helper->connectServer().success);
    ASSERT_TRUE(recorder->waitFor([](SocketRecorder& r) { return r.m_calls >= 1; }));
    EXPECT_TRUE(waitForThreadCount(before));
    EXPECT_EQ(recorder->m_calls, 1);

    // Unregistering from the reading thread: the helper keeps running, the receiver hears
    // nothing more, another receiver still does.
    auto first = std::make_shared<SocketRecorder>();
    auto second = std::make_shared<SocketRecorder>();
    SocketHelper both("127.0.0.1", port(), first);
    both.registerCallBacker(second);
    both.registerCallBacker(second); // registering twice keeps one entry
    std::weak_ptr<SocketRecorder> weakFirst = first;
    first->setOnData([&both, weakFirst] {
        if (auto self = weakFirst.lock())
            both.unregisterCallBacker(self);
    });
    ASSERT_TRUE(both.connectServer().success);
    ASSERT_TRUE(second->waitForPackets(20));
    EXPECT_EQ(first->m_calls, 1);
    EXPECT_TRUE(second->framingErrors().empty());
}

TEST_F(SocketHelperTest, UnregisterFromAnotherThreadWaitsForTheRunningCallback)
{
    usePusher();
    std::atomic<bool> inside{false};
    std::atomic<bool> active{false};
    recorder->setOnData([&] {
        active = true;
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        active = false;
    });
    auto helper = makeHelper();
    auto witness = std::make_shared<SocketRecorder>(); // called after the first, on each chunk
    helper->registerCallBacker(witness);
    ASSERT_TRUE(helper->connectServer().success);
    while (!inside)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    helper->unregisterCallBacker(recorder);
    EXPECT_FALSE(active); // the callback in progress had ended
    const int calls = recorder->m_calls;
    // 20 more chunks reach the receiver still registered; none the one that left.
    const int witnessed = witness->m_calls;
    ASSERT_TRUE(witness->waitFor([&](SocketRecorder& r) { return r.m_calls >= witnessed + 20; }));
    EXPECT_EQ(recorder->m_calls, calls);
}

TEST_F(SocketHelperTest, NoThreadIsLeftAfterDestruction)
{
    // Compared by id, not by count: a thread an earlier case let go may still be listed now.
    const std::set<int> before = threadIds();
    {
        auto helper = makeHelper();
        ASSERT_TRUE(helper->connectServer().success);
        const std::string beat = heartbeatPacket();
        helper->starHeartbeat(beat.data(), static_cast<int>(beat.size()), 20);
        ASSERT_TRUE(sendRequest(*helper, "x"));
        ASSERT_TRUE(recorder->waitForPackets(1));
        EXPECT_TRUE(threadBeyond(before)) << "the helper runs threads of its own";
    }
    // A joined thread can stay listed under /proc for a moment after the join returns.
    EXPECT_TRUE(waitForThreadsWithin(before));

    // Destroyed while reconnecting to a peer that is gone.
    {
        auto helper = makeHelper(true);
        ASSERT_TRUE(helper->connectServer().success);
        peer.stop();
        ASSERT_TRUE(recorder->waitForStatuses(1));
    }
    EXPECT_TRUE(waitForThreadsWithin(before, 1)); // the peer's own thread has ended too
}

TEST_F(SocketHelperTest, DestroyingTheHelperFromInsideACallback)
{
    const int before = threadCount();
    auto holder = std::make_shared<std::unique_ptr<SocketHelper>>(makeHelper());
    SocketHelper* helper = holder->get();
    auto destroyed = std::make_shared<std::atomic<bool>>(false);
    recorder->setOnData([holder, destroyed] {
        holder->reset();
        *destroyed = true;
    });
    ASSERT_TRUE(helper->connectServer().success);
    ASSERT_TRUE(sendRequest(*helper, "bye"));
    for (int i = 0; i < 500 && !*destroyed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(*destroyed);
    EXPECT_TRUE(waitForThreadCount(before)); // the reading thread, where callbacks run, is gone
    EXPECT_EQ(recorder->m_calls, 1);
}

} // namespace
