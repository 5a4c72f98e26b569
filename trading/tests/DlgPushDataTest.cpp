// The push-data window: what it hands the push library, what it passes to the information push
// centre, which token answers it takes, and the whole way from the channel peer's pushes to
// the centre through the push library and the account manager's push start.
#include "engine/AccountMng.h"
#include "programmes/DlgPushData.h"
#include "programmes/InfoCenter.h"
#include "tools/IAutoPushInfoCenter.h"

#include "ServerLoginPeer.h"
#include "peerkit/TcpPeer.h"
#include "platform/headless.h"
#include "trading/IChannels.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <thread>

using namespace trading;

namespace {

class RecordingCentre final : public IAutoPushInfoCenter {
public:
    void ShowMessageItem(common::MessageItem) override {}
    void ShowMessage(const char* json, int kind) override { shown.emplace_back(json, kind); }
    std::vector<std::pair<std::string, int>> shown;
};

// A push library of the test: records the connection and serves its own queue.
struct RecordingLibrary {
    static inline int heartbeat = -1;
    static inline std::string connection;
    static inline std::deque<std::string> waiting;
    static inline int reads = 0;

    static int setConnectInfo(const char* host, const char* port, const char* one, const char* two, int beat)
    {
        connection = std::string(host) + ":" + port + " " + one + " " + two;
        heartbeat = beat;
        return 0;
    }
    static int readPushInfo(char* buffer, int* length)
    {
        ++reads;
        if (!buffer) {
            *length = waiting.empty() ? 0 : static_cast<int>(waiting.front().size());
            return 0;
        }
        if (waiting.empty())
            return 1;
        std::memcpy(buffer, waiting.front().data(), waiting.front().size());
        waiting.pop_front();
        return 0;
    }
    static void reset()
    {
        heartbeat = -1;
        connection.clear();
        waiting.clear();
        reads = 0;
    }
};

class DlgPushDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = CInfoPushCore::instance();
        RecordingLibrary::reset();
        CInfoPushCore& core = CInfoPushCore::instance();
        core.module = &core; // bound: the window does not load the real library
        core.setConnectInfo = reinterpret_cast<void*>(&RecordingLibrary::setConnectInfo);
        core.readPushInfo = reinterpret_cast<void*>(&RecordingLibrary::readPushInfo);
        core.closeConnect = nullptr;
    }
    void TearDown() override { CInfoPushCore::instance() = saved; }

    CInfoPushCore saved;
    RecordingCentre centre;
};

TEST_F(DlgPushDataTest, StartPassesTheHeartbeatInHundredsAndSetsBothTimersHidden)
{
    struct Case {
        bool configured;
        int heartbeat, minutes;
        int passed;
        UINT refreshMs;
    } cases[] = {
        {true, 30, 20, 0, 1200000},
        {true, 3000, 5, 30, 300000},
        {false, 999, 999, 0, 1200000}, // not configured: 30 and 20
    };
    for (const Case& c : cases) {
        CDlgPushData window(&centre, false);
        window.SetTimesSource([&](int& heartbeat, int& minutes) {
            heartbeat = c.heartbeat;
            minutes = c.minutes;
            return c.configured;
        });
        ASSERT_TRUE(window.CreateHidden());
        ASSERT_TRUE(window.StartPush("http://127.0.0.1/token?a=1", "T0", "127.0.0.1", "28106", "ID1", "MAC"));
        EXPECT_EQ(RecordingLibrary::heartbeat, c.passed) << c.heartbeat;
        EXPECT_EQ(window.RefreshMs(), c.refreshMs);
        EXPECT_TRUE(window.TimersSet());
        EXPECT_EQ(RecordingLibrary::connection, "127.0.0.1:28106 ID1 MAC");
        EXPECT_EQ(window.RefreshUrl().rfind("http://127.0.0.1/token?a=1&versionNum=", 0), 0u);
        EXPECT_EQ(window.Token(), "T0");
        EXPECT_FALSE(window.IsWindowVisible()) << "the push window is never shown";
    }
}

TEST_F(DlgPushDataTest, PollHandsEachPushedTextOnOnceAndNothingWhenNoneWaits)
{
    CDlgPushData window(&centre, false);
    ASSERT_TRUE(window.StartPush("u", "t", "h", "1", "a", "b"));
    window.OnTimer(CDlgPushData::kPollTimer);
    EXPECT_TRUE(centre.shown.empty());
    EXPECT_EQ(RecordingLibrary::reads, 1) << "an empty poll asks for the length only";

    RecordingLibrary::waiting = {"{\"title\":\"资讯\",\"content\":\"一\"}", "second"};
    window.OnTimer(CDlgPushData::kPollTimer);
    window.OnTimer(CDlgPushData::kPollTimer);
    window.OnTimer(CDlgPushData::kPollTimer);
    ASSERT_EQ(centre.shown.size(), 2u);
    EXPECT_EQ(centre.shown[0].first, "{\"title\":\"资讯\",\"content\":\"一\"}");
    EXPECT_EQ(centre.shown[0].second, static_cast<int>(centre.shown[0].first.size()));
    EXPECT_EQ(centre.shown[1].first, "second");

    // Without the centre the text is taken and dropped.
    CDlgPushData alone(nullptr, false);
    RecordingLibrary::waiting = {"lost"};
    alone.OnTimer(CDlgPushData::kPollTimer);
    EXPECT_TRUE(RecordingLibrary::waiting.empty());
}

TEST_F(DlgPushDataTest, APushedTextLoggedInPartEndsOnAWholeCharacter)
{
    LogCapture logs;
    CDlgPushData window(&centre, false);
    ASSERT_TRUE(window.StartPush("u", "t", "h", "1", "a", "b"));
    // The log keeps 1024 bytes: the 1024th is the first half of 两.
    const std::string text = std::string(1023, 'x') + "两市成交额突破万亿元";
    RecordingLibrary::waiting = {text};
    window.OnTimer(CDlgPushData::kPollTimer);
    ASSERT_EQ(centre.shown.size(), 1u);
    EXPECT_EQ(centre.shown[0].first, text) << "the centre gets the whole text";
    const std::string logged = logs.text();
    EXPECT_NE(logged.find("strData------strData:" + std::string(1023, 'x') + "\n"), std::string::npos);
    // One line tells of the push, at the info level: it is no fault.
    EXPECT_EQ(logs.count(std::string(1023, 'x')), 1u) << logged;
    EXPECT_NE(logged.find(" INFO  "), std::string::npos) << logged;
    EXPECT_EQ(logged.find(" ERROR "), std::string::npos) << logged;
    EXPECT_EQ(logged.find("\xEF\xBF\xBD"), std::string::npos) << "no half character in the log";
}

TEST_F(DlgPushDataTest, OnlyABalancedAnswerWithCodeZeroOrNoneGivesTheToken)
{
    struct Case {
        const char* answer;
        bool success;
        const char* token;
    } cases[] = {
        {"{\"code\":0,\"token\":\"NEW\"}", true, "NEW"},
        {"{\"token\":\"NEW\"}", true, "NEW"},
        {"{\"code\":5,\"token\":\"NEW\"}", true, "OLD"},
        {"{\"code\":\"0\",\"token\":\"NEW\"}", true, "OLD"},
        {"{\"code\":0,\"token\":12}", true, "OLD"},
        {"{\"code\":0,\"token\":{\"NEW\"}", true, "OLD"},
        {"{\"code\":0,\"token\":\"NEW\"", true, "OLD"},
        {"not json", true, "OLD"},
        {"{\"code\":0,\"token\":\"NEW\"}", false, "OLD"},
    };
    for (const Case& c : cases) {
        CDlgPushData window(&centre, false);
        ASSERT_TRUE(window.StartPush("u", "OLD", "h", "1", "a", "b"));
        window.OnHttpResult(c.answer, 4, c.success);
        EXPECT_EQ(window.Token(), c.token) << c.answer;
    }
    // An answer nested deeper than the reader's limit does not parse (and throws nothing).
    const std::string deep = "{\"token\":\"NEW\",\"x\":" + std::string(2000, '[') + std::string(2000, ']') + "}";
    std::string token = "OLD";
    EXPECT_FALSE(TokenOfAnswer(deep, token));
    EXPECT_EQ(token, "OLD");
}

TEST_F(DlgPushDataTest, WithoutTheLibraryNothingStarts)
{
    CInfoPushCore::instance() = CInfoPushCore{};
    EXPECT_FALSE(CDlgPushData::BindLibrary("/nonexistent/ZelPush.so"));
    CDlgPushData window(&centre, false);
    window.SetLibraryPath("/nonexistent/ZelPush.so");
    ASSERT_TRUE(window.CreateHidden());
    EXPECT_FALSE(window.StartPush("u", "t", "h", "1", "a", "b"));
    EXPECT_FALSE(window.TimersSet());
    EXPECT_EQ(RecordingLibrary::heartbeat, -1);
}

// Names the channel peer as the one push server.
class PushServerChannels final : public IChannelManager {
public:
    explicit PushServerChannels(uint16_t port) : m_port(port) {}
    int Connect(int, const char*, const SslCredentials*) override { return 0; }
    void Close(int) override {}
    void Stop() override {}
    int RegisterCallback(ChannelCallback) override { return 1; }
    int UnregisterCallback(ChannelCallback) override { return 1; }
    int GetConnectInfos(int type, ConnectInfo* entries, int capacity) override
    {
        if (type != 19 || capacity < 1)
            return 0;
        std::strcpy(entries[0].host, "127.0.0.1");
        entries[0].port = m_port;
        return 1;
    }
    const char* GetMacText(int) override { return ""; }
    int Redirect(const char*) override { return 0; }
    int IsSecure(int) override { return 0; }

private:
    uint16_t m_port;
};

TEST(PushDataWay, ThePeersPushesReachTheCentreThroughTheLibraryAndThePushStart)
{
    const CInfoPushCore saved = CInfoPushCore::instance();
    CInfoPushCore::instance() = CInfoPushCore{};
    counterpeer::ServerLoginPeer servers;
    counterpeer::ServerLoginScript script;
    script.pushTexts = {"{\"title\":\"资讯推送\",\"content\":\"第一条\"}"};
    servers.setScript(script);
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
    servers.install(peer);
    ASSERT_TRUE(peer.start().success);

    ASSERT_TRUE(CDlgPushData::BindLibrary(CDlgPushData::LibraryPath())) << CDlgPushData::LibraryPath();
    RecordingCentre centre;
    CDlgPushData window(&centre, false);
    ASSERT_TRUE(window.CreateHidden());
    ASSERT_TRUE(window.StartPush("u", "t", "127.0.0.1", std::to_string(peer.port()), "ID1", "MAC"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (centre.shown.empty() && std::chrono::steady_clock::now() < end) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(centre.shown.size(), 1u) << "the poll timer hands the pushed text on";
    EXPECT_EQ(centre.shown[0].first, script.pushTexts[0]);
    EXPECT_NE(servers.lastPushText().find("\"userId\":\"ID1\""), std::string::npos);

    // The account manager's push start makes a hidden window of its own over the push server.
    PushServerChannels channels(peer.port());
    auto* manager = new CAccountMng(&channels, false);
    PushRecord record;
    record.texts[3] = "TOKEN4";
    manager->StartPush(&record);
    EXPECT_EQ(manager->GetPushText4(), "TOKEN4");
    const auto logins = [&] { return servers.requests(101); };
    const auto loginEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (logins() < 2 && std::chrono::steady_clock::now() < loginEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(logins(), 2u);
    manager->CloseAll();
    manager->Release();

    if (auto close = reinterpret_cast<void (*)()>(CInfoPushCore::instance().closeConnect))
        close();
    CInfoPushCore::instance() = saved;
}

} // namespace
