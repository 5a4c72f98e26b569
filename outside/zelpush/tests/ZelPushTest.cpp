/*
 * Checks the push library's C functions against a scripted login server on the local host. The
 * fixture scripts three texts and starts the server; a test connects, polls until a text waits and
 * takes the texts one by one. The library keeps its connection behind free functions, so each test
 * ends by closing it.
 */
#include "ZelPush.h"

#include "ServerLoginPeer.h"
#include "peerkit/TcpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits until a text is waiting (its length), or the deadline passes (0).
int waitForText(std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    int length = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadPushInfo(nullptr, &length) == 0 && length > 0)
            return length;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

// A timeout gives an empty string and a failed read gives the word refused, so a failing
// comparison shows which of the two happened.
std::string takeText()
{
    int length = waitForText();
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    return ReadPushInfo(text.data(), &length) == 0 ? text.substr(0, static_cast<size_t>(length)) : std::string("<refused>");
}

class ZelPushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        counterpeer::ServerLoginScript script;
        script.pushTexts = {"{\"title\":\"一\",\"content\":\"first\"}", std::string(5000, 'x'), "third"};
        servers.setScript(script);
        servers.install(peer);
        ASSERT_TRUE(peer.start().success);
    }
    void TearDown() override { CloseConnect(); }

    // Declared before the peer and so destroyed after it, because the peer is given handlers by
    // install.
    counterpeer::ServerLoginPeer servers;
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
};

TEST_F(ZelPushTest, LogsInWithItsIdentitiesAndQueuesThePushedTextsInOrder)
{
    int length = -1;
    EXPECT_EQ(ReadPushInfo(nullptr, &length), 0);
    EXPECT_EQ(length, 0) << "nothing waits before a connection";

    ASSERT_EQ(SetConnectInfo("127.0.0.1", std::to_string(peer.port()).c_str(), "user\"1", "00-11-22", 0), 0);
    EXPECT_EQ(takeText(), "{\"title\":\"一\",\"content\":\"first\"}");

    // A buffer too small for the waiting text is refused and the text stays.
    ASSERT_EQ(waitForText(), 5000);
    std::vector<char> small(100);
    // Only 100 bytes are offered for a text of 5000; taking the full text next shows that the
    // refusal removed nothing.
    length = 100;
    EXPECT_EQ(ReadPushInfo(small.data(), &length), 1);
    EXPECT_EQ(takeText(), std::string(5000, 'x'));
    EXPECT_EQ(takeText(), "third");
    EXPECT_EQ(ReadPushInfo(nullptr, &length), 0);
    EXPECT_EQ(length, 0);

    // The quote inside the user name must arrive escaped, or the login would not be valid JSON.
    const std::string login = servers.lastPushText();
    EXPECT_NE(login.find("\"userId\":\"user\\\"1\""), std::string::npos) << login;
    EXPECT_NE(login.find("\"terminal\":\"00-11-22\""), std::string::npos) << login;
    EXPECT_EQ(servers.requests(101), 1u);
}

TEST_F(ZelPushTest, AServerThatRefusesOrIsAbsentLeavesNothingWaiting)
{
    counterpeer::ServerLoginFaults faults;
    faults.refuse = true;
    servers.setFaults(faults);
    ASSERT_EQ(SetConnectInfo("127.0.0.1", std::to_string(peer.port()).c_str(), "u", "t", 30), 0);
    // Until the login has reached the server, an empty queue would prove nothing about the
    // refusal.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (servers.requests(101) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(servers.requests(101), 1u);
    int length = -1;
    EXPECT_EQ(ReadPushInfo(nullptr, &length), 0);
    EXPECT_EQ(length, 0) << "a refused login is pushed nothing";

    // With the server stopped the call still answers 0, so a failed connection shows only as an
    // empty queue. A null host is answered with 1.
    peer.stop();
    ASSERT_EQ(SetConnectInfo("127.0.0.1", std::to_string(peer.port()).c_str(), "u", "t", 0), 0);
    EXPECT_EQ(ReadPushInfo(nullptr, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(SetConnectInfo(nullptr, "1", "u", "t", 0), 1);
}

} // namespace
