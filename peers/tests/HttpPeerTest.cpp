#include "peerkit/HttpPeer.h"
#include "TestPaths.h"
#include "common/HttpHelper.h"

#include <gtest/gtest.h>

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
    while (slow.requestCount("/x") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    slow.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    request.join();
}

} // namespace
