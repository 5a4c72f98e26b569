/*
 * Runs a TCP peer against plain socket clients and checks what bytes arrive and when the
 * connection closes. The fixture registers its handlers before the peer starts; a test then sets
 * the faults it wants, connects a client and sends packets built by wire(). Replies are either
 * decoded by readMessages() or compared byte for byte with the packet expected, which is how
 * damage on the way is seen. Faults stay on the peer until they are replaced, apart from the cut
 * in mid-packet, so tests that go through several set them anew before each client connects.
 */
#include "peerkit/TcpPeer.h"
#include "PlainClient.h"

#include <gtest/gtest.h>

#include <thread>

using namespace peerkit;

namespace {

// The false asks for a correct check; passing true, as the bad check test does, spoils it.
std::string wire(const PeerMessage& m)
{
    return CheckedPacketFramer().encode(m, false);
}

// Reads and frames what a client got; stops at the expected count or the bound.
std::vector<PeerMessage> readMessages(PlainClient& client, size_t count, int timeoutMs = 5000)
{
    // One framer for the whole call, since a packet may arrive over several reads. It goes away
    // with the call, so bytes of a packet begun but not finished are lost to a later call on the
    // same client.
    CheckedPacketFramer framer;
    std::vector<PeerMessage> out;
    std::string error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::string bytes = client.read(1, 100);
        if (!bytes.empty())
            framer.feed(bytes.data(), bytes.size(), out, error);
    }
    // May hold fewer messages than asked for after the deadline, or more when one read brought
    // several, so callers check the size.
    return out;
}

class TcpPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer.on(100, [](TcpPeer& self, TcpPeer::ClientId client, const PeerMessage& in) {
            // The length is given because the literal begins with a zero byte; without it the body
            // would be empty.
            self.send(client, PeerMessage::make(101, std::string("\0\0", 2), in.requestId));
        });
        // Marks message 100 as the login and gives the answer used in place of the handler above
        // while logins are refused. The two bodies differ in the last byte, so a test can tell
        // which one ran.
        peer.setLogin(100, [](TcpPeer& self, TcpPeer::ClientId client, const PeerMessage& in) {
            self.send(client, PeerMessage::make(101, std::string("\0\1", 2), in.requestId));
        });
        peer.on(1010, [](TcpPeer& self, TcpPeer::ClientId client, const PeerMessage& in) {
            self.send(client, PeerMessage::make(1011, in.body, in.requestId));
        });
        // Takes the ids that have no handler of their own, such as 4242.
        peer.onOther([](TcpPeer& self, TcpPeer::ClientId client, const PeerMessage& in) {
            self.send(client, PeerMessage::make(130, "unknown " + std::to_string(in.messageId)));
        });
    }

    // Not part of SetUp, so that a test can still add to the peer before it runs, as the timer
    // test does.
    void start() { ASSERT_TRUE(peer.start().success); }

    // Port 0 lets the system pick a free port, read back with port(). The last number is the
    // lifetime in milliseconds, which ends the peer even if a test hangs.
    TcpPeer peer{TcpPeerOptions{"unit", 0, 60000}};
};

TEST_F(TcpPeerTest, AnswersByMessageIdAndCountsWhatCame)
{
    start();
    PlainClient client(peer.port());
    ASSERT_TRUE(client.connected());
    // Three packets in a single send: the peer has to split them itself and answer in their order.
    ASSERT_TRUE(client.send(wire(PeerMessage::make(100, std::string(48, 'a'), 5)) +
                            wire(PeerMessage::make(1010, "hello", 6)) +
                            wire(PeerMessage::make(4242, ""))));
    auto replies = readMessages(client, 3);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].messageId, 101u);
    EXPECT_EQ(replies[0].requestId, 5u);
    EXPECT_EQ(replies[0].body, std::string("\0\0", 2));
    EXPECT_EQ(replies[1].body, "hello");
    EXPECT_EQ(replies[2].body, "unknown 4242");
    EXPECT_EQ(peer.receivedCount(1010), 1u);
    EXPECT_EQ(peer.received(100).at(0).message.body, std::string(48, 'a'));
}

TEST_F(TcpPeerTest, BadChecksAreCountedAndTheConnectionStays)
{
    start();
    PlainClient client(peer.port());
    // The packet with the spoiled check gets no reply, so the first and only message read below
    // answers the second packet.
    ASSERT_TRUE(client.send(CheckedPacketFramer().encode(PeerMessage::make(1010, "bad"), true)));
    ASSERT_TRUE(client.send(wire(PeerMessage::make(1010, "good"))));
    auto replies = readMessages(client, 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].body, "good");
    EXPECT_EQ(peer.badChecks(), 1u);
}

TEST_F(TcpPeerTest, ReplyFaultsShapeWhatTheClientGets)
{
    start();
    struct Case {
        const char* name;
        TcpFaults faults;
        bool framesCleanly;
    };
    TcpFaults bytewise;
    bytewise.chunkSize = 1;
    TcpFaults delayed;
    delayed.replyDelayMs = 100;
    // After 100 ms the reply leaves in pieces of 4 bytes, 2 ms apart.
    delayed.chunkSize = 4;
    delayed.chunkDelayMs = 2;
    TcpFaults corrupt;
    corrupt.corruptCheck = true;
    TcpFaults garbage;
    garbage.garbageBytes = 9;
    const Case cases[] = {
        {"byte-wise", bytewise, true},
        {"delayed pieces", delayed, true},
        {"corrupt check", corrupt, false},
        {"garbage in front", garbage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same peer serves each case; a new client per case keeps bytes of one reply out of
        // the next.
        peer.setFaults(c.faults);
        PlainClient client(peer.port());
        ASSERT_TRUE(client.send(wire(PeerMessage::make(1010, "payload!", 9))));
        const std::string expected = wire(PeerMessage::make(1011, "payload!", 9));
        // Garbage comes on top of the packet, so 9 more bytes are awaited in that case; reading
        // the packet's size alone would cut off its end.
        std::string got = client.read(expected.size() + c.faults.garbageBytes);
        if (c.framesCleanly) {
            EXPECT_EQ(got, expected);
        } else {
            EXPECT_NE(got, expected);
            CheckedPacketFramer framer;
            std::vector<PeerMessage> out;
            std::string error;
            framer.feed(got.data(), got.size(), out, error);
            // A damaged reply may yield no message or a different one, but never the true body as
            // the first message.
            EXPECT_TRUE(out.empty() || out[0].body != "payload!");
        }
    }
}

TEST_F(TcpPeerTest, LoginsAndConnectionsCanBeRefused)
{
    start();
    TcpFaults faults;
    faults.refuseLogins = true;
    peer.setFaults(faults);
    {
        PlainClient client(peer.port());
        ASSERT_TRUE(client.send(wire(PeerMessage::make(100, std::string(48, 'a')))));
        auto replies = readMessages(client, 1);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].body, std::string("\0\1", 2));
    }
    // Clears the refusal of logins first, so that just the refusal of connections is at work.
    faults = {};
    faults.refuseConnections = true;
    peer.setFaults(faults);
    {
        PlainClient client(peer.port());
        EXPECT_TRUE(client.closedWithin(3000));
    }
}

TEST_F(TcpPeerTest, RefusedLoginWithoutARefusalDropsTheConnection)
{
    TcpPeer bare{TcpPeerOptions{"bare", 0, 60000}};
    // The message is still named as the login, but without a refusal to send. The peer then closes
    // the connection and does not fall back on the ordinary handler below.
    bare.setLogin(100, nullptr);
    bare.on(100, [](TcpPeer& self, TcpPeer::ClientId client, const PeerMessage&) {
        self.send(client, PeerMessage::make(101, std::string("\0\0", 2)));
    });
    ASSERT_TRUE(bare.start().success);
    TcpFaults faults;
    faults.refuseLogins = true;
    bare.setFaults(faults);
    PlainClient client(bare.port());
    ASSERT_TRUE(client.send(wire(PeerMessage::make(100, ""))));
    EXPECT_TRUE(client.closedWithin(3000));
}

TEST_F(TcpPeerTest, DropsAfterTheMessageLimitOnceRepliesAreOut)
{
    start();
    TcpFaults faults;
    // The second message reaches the limit, yet its reply must still get out before the connection
    // closes.
    faults.dropAfterMessages = 2;
    peer.setFaults(faults);
    PlainClient client(peer.port());
    ASSERT_TRUE(
        client.send(wire(PeerMessage::make(1010, "1")) + wire(PeerMessage::make(1010, "2"))));
    auto replies = readMessages(client, 2);
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_TRUE(client.closedWithin(3000));
}

TEST_F(TcpPeerTest, LyingLengthsAndDropsMidPacket)
{
    start();
    const std::string expected = wire(PeerMessage::make(1011, "payload!", 9));
    const int lengthAt = 8; // tag 2, message id 2, request id 4
    // The body "payload!" has 8 bytes, so the length field reads 11 and then 5.
    for (int delta : {3, -3}) {
        SCOPED_TRACE(delta);
        TcpFaults faults;
        faults.lyingLength = delta;
        peer.setFaults(faults);
        PlainClient client(peer.port());
        ASSERT_TRUE(client.send(wire(PeerMessage::make(1010, "payload!", 9))));
        std::string got = client.read(expected.size());
        ASSERT_EQ(got.size(), expected.size()) << "only the length field lies";
        const auto* p = reinterpret_cast<const unsigned char*>(got.data() + lengthAt);
        // The length is big-endian. The bytes are read as unsigned, as a signed char of 0x80 or
        // more would spoil the sum.
        EXPECT_EQ(int((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]), 8 + delta);
        // With the true length put back the packet must match exactly, which proves that the check
        // and the body were left alone.
        got.replace(lengthAt, 4, expected.substr(lengthAt, 4));
        EXPECT_EQ(got, expected);
    }

    TcpFaults faults;
    faults.dropMidPacket = true;
    peer.setFaults(faults);
    PlainClient client(peer.port());
    ASSERT_TRUE(client.send(wire(PeerMessage::make(1010, "payload!", 9)) +
                            wire(PeerMessage::make(1010, "second", 10))));
    // Asks for two full packets, more than can come, so that anything sent after the cut would
    // show up.
    const std::string got = client.read(2 * expected.size());
    EXPECT_TRUE(client.closedWithin(3000));
    EXPECT_EQ(got, expected.substr(0, expected.size() / 2)) << "half of the first, nothing after";
    EXPECT_FALSE(peer.faults().dropMidPacket) << "the cut is done once";
    PlainClient again(peer.port());
    ASSERT_TRUE(again.send(wire(PeerMessage::make(1010, "payload!", 9))));
    EXPECT_EQ(again.read(expected.size()), expected);
}

TEST_F(TcpPeerTest, TimersPushToEveryClient)
{
    peer.addTimer(20, [](TcpPeer& self) { self.broadcast(PeerMessage::make(1111, "time")); });
    start();
    PlainClient first(peer.port());
    PlainClient second(peer.port());
    ASSERT_TRUE(peer.waitForClients(2, 5000));
    // Three messages rather than one show that the timer repeats.
    EXPECT_GE(readMessages(first, 3).size(), 3u);
    EXPECT_GE(readMessages(second, 3).size(), 3u);
    EXPECT_EQ(peer.clients().size(), 2u);
}

TEST_F(TcpPeerTest, DropClientClosesOnlyThatOne)
{
    start();
    PlainClient first(peer.port());
    PlainClient second(peer.port());
    ASSERT_TRUE(peer.waitForClients(2, 5000));
    // Relies on the peer listing its clients in the order they connected, so that front() is the
    // one called first.
    peer.dropClient(peer.clients().front());
    EXPECT_TRUE(first.closedWithin(3000));
    ASSERT_TRUE(second.send(wire(PeerMessage::make(1010, "still here"))));
    EXPECT_EQ(readMessages(second, 1).size(), 1u);
}

TEST(TcpPeerLifetimeTest, StopsByItselfAfterItsLifetime)
{
    TcpPeer peer{TcpPeerOptions{"short", 0, 300}};
    ASSERT_TRUE(peer.start().success);
    const int port = peer.port();
    PlainClient client(port);
    ASSERT_TRUE(client.connected());
    EXPECT_TRUE(client.closedWithin(5000));
    // The client may see the close before the peer reports itself stopped, so this waits up to 500
    // times 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && peer.running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(peer.running());
    PlainClient late(port);
    EXPECT_FALSE(late.connected());
}

TEST(TcpPeerPortTest, BusyPortIsAFailure)
{
    TcpPeer first{TcpPeerOptions{"first", 0, 60000}};
    ASSERT_TRUE(first.start().success);
    // The first peer still holds this port, so the second asks for one that is certainly taken.
    TcpPeer second{TcpPeerOptions{"second", first.port(), 60000}};
    common::Result result = second.start();
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.message.find(std::to_string(first.port())), std::string::npos);
}

} // namespace
