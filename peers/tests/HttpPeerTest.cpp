/*
 * Runs real HTTP peers on the local machine and checks what a client sees of them: files from a
 * folder, injected faults, and how a peer ends. Routes and folders are registered before start,
 * and the address is read from the peer afterwards, since the port is passed as 0. Faults are set
 * on a peer that is already running. The stop tests measure elapsed time, because a stop that
 * waits for a slow reply or an idle client would still succeed in the end.
 */
#include "peerkit/HttpPeer.h"
#include "TestPaths.h"
#include "common/HttpHelper.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace peerkit;

namespace {

const std::string fixtures = testpaths::testData("/fixtures");

TEST(HttpPeerTest, ServesFixtureFilesInsideTheFolderOnly)
{
    HttpPeer peer{HttpPeerOptions{"fixtures", 0, 60000}};
    peer.serveFolder("/web", fixtures + "/web");
    ASSERT_TRUE(peer.start().success);
    HttpHelper client;
    std::string reply;
    ASSERT_TRUE(client.get(peer.baseUrl() + "/web/version.json", reply));
    EXPECT_EQ(reply, "{\"code\":0,\"msg\":\"\",\"data\":{\"version\":\"1.0.0\"}}\n");
    EXPECT_FALSE(client.get(peer.baseUrl() + "/web/missing.json", reply));
    // %2e%2e is ".." percent-encoded, so once decoded the path climbs out of the served folder.
    // The reply text is checked too, as a failed request could still carry the file's content.
    EXPECT_FALSE(client.get(peer.baseUrl() + "/web/%2e%2e/secret.txt", reply));
    EXPECT_EQ(reply.find("outside"), std::string::npos);
    EXPECT_EQ(peer.requestCount("/web/version.json"), 1u);
}

TEST(HttpPeerTest, FaultsCanBeLimitedToOnePath)
{
    HttpPeer peer{HttpPeerOptions{"faults", 0, 60000}};
    peer.get("/a", [](const HttpRequestView&) { return HttpReply::json("{\"code\":0}"); });
    peer.get("/b", [](const HttpRequestView&) { return HttpReply::json("{\"code\":0}"); });
    ASSERT_TRUE(peer.start().success);
    HttpFaults faults;
    faults.serverError = true;
    faults.onlyPath = "/a";
    peer.setFaults(faults);
    HttpHelper client;
    std::string reply;
    EXPECT_FALSE(client.get(peer.baseUrl() + "/a", reply));
    EXPECT_NE(reply.find("500"), std::string::npos);
    EXPECT_TRUE(client.get(peer.baseUrl() + "/b", reply));
}

TEST(HttpPeerTest, StopsByItselfAndStopInterruptsSlowReplies)
{
    HttpPeer peer{HttpPeerOptions{"short", 0, 300}};
    ASSERT_TRUE(peer.start().success);
    // Polls for up to 500 x 10 ms = 5 seconds, but leaves as soon as the peer has ended by its own
    // 300 ms limit.
    for (int i = 0; i < 500 && peer.running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(peer.running());

    HttpPeer slow{HttpPeerOptions{"slow", 0, 60000}};
    slow.get("/x", [](const HttpRequestView&) { return HttpReply::json("{}"); });
    ASSERT_TRUE(slow.start().success);
    HttpFaults faults;
    faults.slowMs = 30000;
    slow.setFaults(faults);
    std::thread request([&] {
        HttpHelper client;
        client.setTimeouts(1000, 20000);
        std::string reply;
        client.get(slow.baseUrl() + "/x", reply);
    });
    // The stop must come while the reply is being held back. The count rises when the request
    // arrives, not after the 30-second delay, so it marks that moment.
    while (slow.requestCount("/x") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    slow.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The thread uses slow by reference, so it has to end before the peer is destroyed; destroying
    // an unjoined thread would also terminate the program.
    request.join();
}

// A browser opens a connection to the page's server as a load starts and asks on it once its page
// process is up, seconds later on a busy machine: the request is answered (a peer that closed a
// connection one second without a request failed the page). Stopped while that client keeps the
// connection open for a next request, the peer ends without waiting the connection's idle time.
TEST(HttpPeerTest, ALateFirstRequestIsAnsweredAndAnIdleConnectionDoesNotHoldTheStop)
{
    HttpPeer peer{HttpPeerOptions{"late", 0, 60000}};
    peer.get("/page", [](const HttpRequestView&) { return HttpReply::json("{\"code\":0}"); });
    ASSERT_TRUE(peer.start().success);
    // A plain socket, because the test needs a pause between connecting and sending the request.
    const int connection = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(connection, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(peer.port()));
    ASSERT_EQ(connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::string request = "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // With MSG_NOSIGNAL, sending on a connection the peer has closed fails this assertion instead
    // of killing the test program with SIGPIPE.
    ASSERT_EQ(send(connection, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    std::string reply;
    char part[512];
    // The reply may arrive in pieces. Reading stops at the body and not at the end of the stream,
    // which would not come while the connection is kept open.
    while (reply.find("{\"code\":0}") == std::string::npos) {
        const ssize_t got = recv(connection, part, sizeof part, 0);
        if (got <= 0)
            break;
        reply.append(part, size_t(got));
    }
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("{\"code\":0}"), std::string::npos) << reply;

    const auto start = std::chrono::steady_clock::now();
    peer.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // recv returns 0 once the other side has closed in order, so this shows that the stop closed
    // the idle connection too.
    EXPECT_EQ(recv(connection, part, sizeof part, 0), 0) << "the connection stays open after the stop";
    close(connection);
}

} // namespace
