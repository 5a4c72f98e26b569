#include "common/HttpHelper.h"
#include "LogCapture.h"
#include "TestPaths.h"
#include "common/ErrorReport.h"
#include "journaler/MxLogger.h"
#include "peerkit/HttpPeer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using peerkit::HttpPeer;
using peerkit::HttpReply;
using peerkit::HttpRequestView;

namespace {

std::string bigBody(size_t size)
{
    std::string body = "{\"code\":0,\"data\":\"";
    body.reserve(size + 32);
    for (size_t i = 0; body.size() < size; ++i)
        body.push_back(static_cast<char>('a' + (i * 7) % 26));
    body += "\"}";
    return body;
}

class HttpHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer.get("/stock/finance", [](const HttpRequestView& request) {
            auto code = request.query.find("code");
            return HttpReply::json("{\"code\":0,\"data\":{\"stock\":\"" +
                                   (code == request.query.end() ? "" : code->second) + "\"}}");
        });
        peer.post("/echo",
                  [](const HttpRequestView& request) { return HttpReply::json(request.body); });
        peer.get("/big", [](const HttpRequestView&) { return HttpReply::json(bigBody(6 << 20)); });
        peer.get("/loop", [](const HttpRequestView&) {
            HttpReply reply;
            reply.status = 302;
            reply.headers.emplace_back("Location", "/loop");
            return reply;
        });
        peer.get("/tofile", [](const HttpRequestView&) {
            HttpReply reply;
            reply.status = 302;
            reply.headers.emplace_back("Location", "file:///etc/hostname");
            return reply;
        });
        peer.get("/moved", [](const HttpRequestView&) {
            HttpReply reply;
            reply.status = 302;
            reply.headers.emplace_back("Location", "/stock/finance?code=600000.SH");
            return reply;
        });
        ASSERT_TRUE(peer.start().success);
        client.setTimeouts(2000, 5000);
    }

    std::string url(const std::string& path) const { return peer.baseUrl() + path; }

    HttpPeer peer{peerkit::HttpPeerOptions{"test-http", 0, 60000}};
    HttpHelper client;
};

TEST_F(HttpHelperTest, GetAndPostRoundTrips)
{
    std::string reply;
    ASSERT_TRUE(client.get(url("/stock/finance?code=600000.SH"), reply));
    EXPECT_EQ(reply, "{\"code\":0,\"data\":{\"stock\":\"600000.SH\"}}");

    const std::string body = "{\"limit\": 100,\"groupName\":\"默认分组\"}";
    ASSERT_TRUE(client.post(url("/echo"), body, reply));
    EXPECT_EQ(reply, body); // bytes pass unchanged both ways
    auto seen = peer.requests("/echo");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].headers.find("Content-Type")->second, "application/json");

    ASSERT_TRUE(client.post(url("/echo"), "", reply));
    EXPECT_EQ(reply, "");
}

TEST_F(HttpHelperTest, RedirectsAreFollowedWithALimit)
{
    std::string reply;
    ASSERT_TRUE(client.get(url("/moved"), reply));
    EXPECT_NE(reply.find("600000.SH"), std::string::npos);
    EXPECT_FALSE(client.get(url("/loop"), reply));
    EXPECT_LE(peer.requestCount("/loop"), 7u);
    EXPECT_FALSE(client.get(url("/tofile"), reply)); // http and https only
    EXPECT_EQ(reply, "");
}

TEST_F(HttpHelperTest, TheProxySettingIsUsed)
{
    std::string reply;
    client.setProxy("http://127.0.0.1:1");
    EXPECT_FALSE(client.get(url("/stock/finance"), reply));
    EXPECT_EQ(peer.requestCount("/stock/finance"), 0u);
    client.setProxy("");
    EXPECT_TRUE(client.get(url("/stock/finance"), reply));
}

TEST(HttpsTest, ThePeerCertificateIsVerified)
{
    const std::string fixtures = testpaths::testData("/fixtures");
    peerkit::HttpPeerOptions options{"tls", 0, 60000, fixtures + "/loopback-cert.pem",
                                     fixtures + "/loopback-key.pem"};
    HttpPeer peer(options);
    peer.get("/secure", [](const HttpRequestView&) { return HttpReply::json("{\"code\":0}"); });
    ASSERT_TRUE(peer.start().success);
    ASSERT_EQ(peer.baseUrl().rfind("https://", 0), 0u);

    HttpHelper client;
    client.setTimeouts(2000, 5000);
    std::string reply;
    EXPECT_FALSE(client.get(peer.baseUrl() + "/secure", reply)); // self-signed: not trusted

    HttpHelper::Settings trusting = client.settings();
    trusting.caBundle = fixtures + "/loopback-cert.pem";
    client.setSettings(trusting);
    ASSERT_TRUE(client.get(peer.baseUrl() + "/secure", reply));
    EXPECT_EQ(reply, "{\"code\":0}");
}

TEST_F(HttpHelperTest, FailuresAreFalse)
{
    struct Case {
        const char* name;
        peerkit::HttpFaults faults;
        const char* path;
        bool keepsErrorBody;
    };
    peerkit::HttpFaults serverError;
    serverError.serverError = true;
    peerkit::HttpFaults cut;
    cut.cutBody = true;
    const Case cases[] = {
        {"status 500", serverError, "/stock/finance", true},
        {"cut body", cut, "/big", false},
        {"cut small body", cut, "/stock/finance", false},
        {"no such route", {}, "/nothing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.setFaults(c.faults);
        std::string reply = "stale";
        EXPECT_FALSE(client.get(url(c.path), reply));
        EXPECT_EQ(!reply.empty(), c.keepsErrorBody) << reply.substr(0, 80);
    }
    peer.setFaults({});
    std::string reply = "stale";
    HttpHelper refused;
    EXPECT_FALSE(refused.get("http://127.0.0.1:1/x", reply));
    EXPECT_EQ(reply, "");
}

TEST_F(HttpHelperTest, MalformedJsonArrivesAsItCame)
{
    // The transport is sound; judging the JSON is the caller's reply check.
    peerkit::HttpFaults faults;
    faults.malformedJson = true;
    peer.setFaults(faults);
    std::string reply;
    ASSERT_TRUE(client.get(url("/stock/finance?code=1"), reply));
    const std::string whole = "{\"code\":0,\"data\":{\"stock\":\"1\"}}";
    EXPECT_EQ(reply, whole.substr(0, whole.size() / 2));
}

TEST_F(HttpHelperTest, SlowPeerHitsTheTimeOut)
{
    peerkit::HttpFaults faults;
    faults.slowMs = 4000;
    faults.onlyPath = "/stock/finance";
    peer.setFaults(faults);
    client.setTimeouts(1000, 300);
    std::string reply;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.get(url("/stock/finance"), reply));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    // Another path is not slowed.
    EXPECT_TRUE(client.post(url("/echo"), "{}", reply));
}

TEST_F(HttpHelperTest, AStoppedExchangeGivesUpWithoutWaitingForTheServer)
{
    // The peer answers only when it stops (its lifetime ends): only the flag can end the wait.
    peerkit::HttpFaults faults;
    faults.slowMs = 10 * 60 * 1000;
    faults.onlyPath = "/stock/finance";
    peer.setFaults(faults);
    client.setTimeouts(2000, 10 * 60 * 1000);
    std::atomic<bool> stop{false};
    bool answered = true;
    std::thread exchange([&] {
        std::string reply;
        answered = client.get(url("/stock/finance?code=1"), reply, stop);
    });
    for (int i = 0; i < 30000 && peer.requestCount("/stock/finance") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(peer.requestCount("/stock/finance"), 1u);
    stop = true;
    exchange.join();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(peer.running()); // ended by the flag, not by the peer giving up

    // With the flag set nothing is sent; with a clear flag the exchange works as usual.
    std::string reply;
    EXPECT_FALSE(client.post(url("/echo"), "{}", reply, stop));
    EXPECT_EQ(peer.requestCount("/echo"), 0u);
    std::atomic<bool> clear{false};
    ASSERT_TRUE(client.post(url("/echo"), "{\"a\":1}", reply, clear));
    EXPECT_EQ(reply, "{\"a\":1}");
    EXPECT_FALSE(client.get("http://127.0.0.1:1/x", reply, clear));
}

TEST_F(HttpHelperTest, ALargeReplyArrivesWhole)
{
    std::string reply;
    ASSERT_TRUE(client.get(url("/big"), reply));
    EXPECT_EQ(reply.size(), bigBody(6 << 20).size());
    EXPECT_EQ(reply, bigBody(6 << 20));
}

TEST_F(HttpHelperTest, ConcurrentExchangesAllSucceed)
{
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                std::string reply;
                const std::string body = "{\"n\":" + std::to_string(t * 100 + i) + "}";
                if (client.post(url("/echo"), body, reply) && reply == body)
                    ++good;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(good, 80);
}

TEST_F(HttpHelperTest, RestartNoticeReachesEveryCallback)
{
    std::vector<std::pair<int, std::string>> notices;
    client.registerCallBack(
        [&](int code, const std::string& text) { notices.emplace_back(code, text); });
    client.registerCallBack(
        [&](int code, const std::string&) { notices.emplace_back(code, "second"); });
    std::string reply;
    ASSERT_TRUE(client.get(url("/stock/finance"), reply));
    EXPECT_TRUE(notices.empty());

    peerkit::HttpFaults faults;
    faults.restartNotice = "客户端需要重启 v2.1";
    peer.setFaults(faults);
    ASSERT_TRUE(client.get(url("/stock/finance"), reply));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].first, -2);
    EXPECT_EQ(notices[0].second, "客户端需要重启 v2.1");
    EXPECT_EQ(notices[1].second, "second");
}

TEST_F(HttpHelperTest, AReplyOverItsLimitEndsAtTheLimitAsOneFailure)
{
    LogCapture logs;
    struct Case {
        const char* name;
        peerkit::HttpFaults faults;
        size_t limit;
    };
    peerkit::HttpFaults endless;
    endless.endlessBody = true;
    peerkit::HttpFaults lying;
    lying.claimedLength = size_t(1) << 40; // a terabyte announced, sent for ever
    peerkit::HttpFaults lyingSmall;
    lyingSmall.claimedLength = size_t(3) << 20; // under the default, over the caller's limit
    const Case cases[] = {
        {"endless chunked body, default limit", endless, HttpHelper::defaultBodyLimit},
        {"endless chunked body, small limit", endless, 100000},
        {"terabyte announced", lying, HttpHelper::defaultBodyLimit},
        {"length over the caller's limit", lyingSmall, size_t(2) << 20},
    };
    client.setTimeouts(2000, 60 * 1000); // only the limit ends these transfers in time
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = "longer than its limit of " + std::to_string(c.limit) + " bytes";
        const size_t before = logs.count("longer than its limit");
        const size_t beforeThisLimit = logs.count(line);
        peer.setFaults(c.faults);
        HttpHelper::Request request;
        request.bodyLimit = c.limit;
        std::string reply = "kept";
        EXPECT_FALSE(client.get(url("/stock/finance?code=1"), reply, request));
        EXPECT_EQ(reply, "");
        EXPECT_EQ(logs.count("longer than its limit"), before + 1) << logs.text();
        EXPECT_EQ(logs.count(line), beforeThisLimit + 1);
    }
    // The limit is the body's: a reply just at it arrives whole.
    peer.setFaults({});
    HttpHelper::Request exact;
    const std::string whole = "{\"code\":0,\"data\":{\"stock\":\"1\"}}";
    exact.bodyLimit = whole.size();
    std::string reply;
    ASSERT_TRUE(client.get(url("/stock/finance?code=1"), reply, exact));
    EXPECT_EQ(reply, whole);
    exact.bodyLimit = whole.size() - 1;
    EXPECT_FALSE(client.get(url("/stock/finance?code=1"), reply, exact));
}

TEST_F(HttpHelperTest, TheUserRidesInHeadersOnlyToItsService)
{
    LogCapture logs;
    client.setUserInfo("TOKEN-SECRET-7", "UC-SECRET-9");
    const std::string service = url("/bussselfchoice");
    std::string reply;
    HttpHelper::Request asUser;
    asUser.userService = service;
    ASSERT_TRUE(client.post(url("/echo"), "{}", reply, asUser)); // not under the service
    asUser.userService = url("/echo");
    ASSERT_TRUE(client.post(url("/echo?x=1"), "{}", reply, asUser));
    ASSERT_TRUE(client.post(url("/echo"), "{}", reply)); // a request of nobody's
    const auto seen = peer.requests("/echo");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].headers.count(HttpHelper::tokenHeader), 0u);
    ASSERT_EQ(seen[1].headers.count(HttpHelper::tokenHeader), 1u);
    EXPECT_EQ(seen[1].headers.find(HttpHelper::tokenHeader)->second, "TOKEN-SECRET-7");
    EXPECT_EQ(seen[1].headers.find(HttpHelper::ucIdHeader)->second, "UC-SECRET-9");
    EXPECT_EQ(seen[2].headers.count(HttpHelper::tokenHeader), 0u);
    EXPECT_EQ(seen[2].headers.count(HttpHelper::ucIdHeader), 0u);

    // A redirect is not followed with the user's headers: they never reach its target.
    asUser.userService = url("/moved");
    EXPECT_FALSE(client.get(url("/moved"), reply, asUser));
    EXPECT_EQ(peer.requestCount("/stock/finance"), 0u);
    // Nobody logged in: nothing named.
    client.setUserInfo("", "");
    asUser.userService = url("/echo");
    ASSERT_TRUE(client.post(url("/echo"), "{}", reply, asUser));
    EXPECT_EQ(peer.requests("/echo").back().headers.count(HttpHelper::tokenHeader), 0u);
    EXPECT_FALSE(client.get("http://127.0.0.1:1/x", reply, asUser));
    EXPECT_EQ(logs.count("SECRET"), 0u) << logs.text();
}

TEST(HttpHelperAddressTest, TheUserGoesOverHttpsToItsServiceOrToLoopbackOnly)
{
    const char* service = "https://self.example.com/bussselfchoice";
    struct Case {
        const char* address;
        const char* serviceUrl;
        bool allowed;
    };
    const Case cases[] = {
        {"https://self.example.com/bussselfchoice/self/getGroupList", service, true},
        {"https://self.example.com/bussselfchoice?x=1", service, true},
        {"https://self.example.com/bussselfchoice", service, true},
        {"HTTPS://self.example.com/bussselfchoice/x", "HTTPS://self.example.com/bussselfchoice", true},
        {"https://self.example.com/bussselfchoiceX/y", service, false},
        {"https://self.example.com/other/x", service, false},
        {"https://self.example.com.evil.net/x", "https://self.example.com", false},
        {"https://self.example.com@evil.net/x", "https://self.example.com", false},
        {"https://u:p@self.example.com/bussselfchoice/x", "https://u:p@self.example.com", false},
        {"http://self.example.com/bussselfchoice/x", "http://self.example.com/bussselfchoice", false},
        {"http://127.0.0.1:28180/bussselfchoice/x", "http://127.0.0.1:28180/bussselfchoice", true},
        {"http://127.8.9.1/x", "http://127.8.9.1", true},
        {"http://localhost:80/x", "http://localhost:80", true},
        {"http://[::1]:80/x", "http://[::1]:80", true},
        {"http://127.0.0.1.evil.net/x", "http://127.0.0.1.evil.net", false},
        {"http://10.0.0.1/x", "http://10.0.0.1", false},
        {"ftp://127.0.0.1/x", "ftp://127.0.0.1", false},
        {"https://self.example.com/x", "", false},
        {"127.0.0.1/x", "127.0.0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpHelper::userMayGoTo(c.address, c.serviceUrl), c.allowed)
            << c.address << " for " << c.serviceUrl;
}

TEST(HttpHelperAddressTest, DescribesHostAndPathOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/stls/getKespByDate?sec_code=600000.SH&token=abc",
         "127.0.0.1:8080/stls/getKespByDate"},
        {"https://user:secret@example.com/a/b#part", "example.com/a/b"},
        {"https://example.com", "example.com/"},
        {"example.com/x?token=1", "example.com/x"},
    };
    for (const auto& [address, described] : cases)
        EXPECT_EQ(HttpHelper::describeAddress(address), described) << address;
}

TEST(HttpHelperLogTest, FailureLogNamesHostAndPathButNotTheQuery)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quorvin-net-log-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string previousFolder = journaler::logFolder();
    journaler::setLogFolder(folder.string());
    HttpHelper client;
    std::string reply;
    EXPECT_FALSE(client.get("http://127.0.0.1:1/user/login?token=SECRET123", reply));
    journaler::flushAll();
    std::ifstream in(folder / "CommonNet.log");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("127.0.0.1:1/user/login"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("SECRET123"), std::string::npos);
    journaler::setLogFolder(previousFolder);
    std::filesystem::remove_all(folder);
}

TEST(HttpHelperInstanceTest, TheSharedClientIsOne)
{
    EXPECT_EQ(HttpHelper::getInstance(), HttpHelper::getInstance());
    EXPECT_NE(HttpHelper::getInstance(), nullptr);
}

} // namespace

TEST(ErrorReportTest, PostsToAnHttpAddressOnly)
{
    HttpPeer peer;
    peer.post("/report", [](const HttpRequestView&) { return HttpReply::json("{\"code\":0}"); });
    ASSERT_TRUE(peer.start());
    CErrorReport* reporter = CErrorReport::instance();
    for (const char* address : {"", "file:///etc/passwd", "ftp://127.0.0.1/x"}) {
        reporter->setReportUrl(address);
        EXPECT_EQ(reporter->reportUrl(), "") << address;
        EXPECT_FALSE(reporter->report("Login", "x")) << address;
    }
    reporter->setReportUrl(peer.baseUrl() + "/report");
    // GBK in, UTF-8 JSON out, quotes escaped.
    EXPECT_TRUE(reporter->report("Login", "\xB5\xC7\xC2\xBC \"bad\"\n"));
    const auto requests = peer.requests("/report");
    ASSERT_EQ(requests.size(), 1u);
    // "登录" in UTF-8 bytes (the test's own literals are GBK).
    EXPECT_NE(requests[0].body.find("\"module\":\"Login\",\"message\":\"\xE7\x99\xBB\xE5\xBD\x95 "
                                    "\\\"bad\\\"\\u000a\""),
              std::string::npos)
        << requests[0].body;
    reporter->setReportUrl("");
}
