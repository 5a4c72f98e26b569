// The server logins against the server-login peer (and the counter for the composer login) on
// loopback ports of the test's choosing.
#include "modhost/IModulePluginMgr.h"
#include "AccountFixture.h"
#include "GoldenImage.h"
#include "ServerLoginPeer.h"
#include "engine/LoginCiphers.h"
#include "engine/ServerReplies.h"
#include "CMxDSEngine.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace trading {
namespace {

namespace fs = std::filesystem;

// The box as drawn, against its golden picture (QUORVIN_UPDATE_GOLDEN=1 writes it).
::testing::AssertionResult looksRight(HWND box, const std::string& name)
{
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(box);
    ::testing::AssertionResult result = quorvin_test::matchesGolden(picture, name);
    DeleteObject(picture);
    return result;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ServerLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plug-in manager takes its modules' folder from the install folder once, when it
        // is first asked for: made here first, it would look in this case's home for good and
        // every later case of the program would find no module.
        IModulePluginMgr::getInstance();
        const char* before = std::getenv("QUORVIN_HOME");
        previousHome = before ? before : "";
        home = fs::temp_directory_path() / ("qv-serverlogin-" + std::to_string(::getpid()));
        fs::create_directories(home / "system/kwosetting");
        ::setenv("QUORVIN_HOME", home.c_str(), 1);

        servers.install(serverPeer);
        ASSERT_TRUE(serverPeer.start().success);
        counter.install(counterPeer);
        ASSERT_TRUE(counterPeer.start().success);
        wirevale::ChannelConfig config;
        for (int type : {1, 2, 5, 8, 18, 19, 20}) {
            wirevale::ServerEntry server;
            server.channelType = type;
            server.name = "server" + std::to_string(type);
            server.host = "127.0.0.1";
            server.port = serverPeer.port();
            config.servers.push_back(server);
        }
        wirevale::ServerEntry information;
        information.channelType = 3;
        information.name = "information";
        information.host = "127.0.0.1";
        information.port = counterPeer.port();
        config.servers.push_back(information);
        channels = std::make_unique<wirevale::CWirevale>(config);
        services.channelManager = channels.get();
        services.channels = channels.get();
        CAccount::setServices(&services);
        installPlatformPoster();
        ASSERT_EQ(InitEntity(), 1);
        manager = static_cast<CAccountMng*>(COrderdeskObj::instance()->GetAccountMng());
    }
    void TearDown() override
    {
        UninitEntity();
        channels.reset();
        CAccount::setServices(nullptr);
        if (previousHome.empty())
            ::unsetenv("QUORVIN_HOME");
        else
            ::setenv("QUORVIN_HOME", previousHome.c_str(), 1);
        fs::remove_all(home);
    }
    // An account of the kind with a connection to its server, not yet logged in.
    IAccount* connected(int kind)
    {
        IAccount* account = manager->CreateAccount(kind);
        account->SetLoginAccount("L2USER");
        account->SetPassword("L2PASS");
        EXPECT_NE(account->Connect(account->GetServerKind(), "", nullptr, 0), 0);
        return account;
    }

    std::string previousHome;
    fs::path home;
    counterpeer::ServerLoginPeer servers;
    peerkit::TcpPeer serverPeer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
    counterpeer::CounterPeer counter;
    peerkit::TcpPeer counterPeer{peerkit::TcpPeerOptions{"counter", 0, 60000}};
    std::unique_ptr<wirevale::CWirevale> channels;
    AccountServices services;
    CAccountMng* manager = nullptr;
};

TEST_F(ServerLoginTest, ServerLoginCases)
{
    struct Case {
        const char* name;
        int kind;
        counterpeer::ServerLoginFaults faults;
        int shanghaiEnd, shenzhenEnd;
        const char* password;
        int result;
        const char* error;
        const char* serverInfo;
    };
    const counterpeer::ServerLoginFaults none;
    counterpeer::ServerLoginFaults refuse, oversize, malformed, drop;
    refuse.refuse = true;
    oversize.oversizePayload = true;
    malformed.malformedPayload = true;
    drop.drop = true;
    const Case cases[] = {
        {"level-1 accepted", 1, none, 20271231, 20271231, "L2PASS", 1, "", "demo-server-2"},
        {"level-1 refused", 1, refuse, 20271231, 20271231, "L2PASS", 0, "", ""},
        {"level-1 oversize payload", 1, oversize, 20271231, 20271231, "L2PASS", 0, "", ""},
        {"level-1 malformed payload", 1, malformed, 20271231, 20271231, "L2PASS", 0, "", ""},
        {"futures", 5, none, 20271231, 20271231, "L2PASS", 1, "", "demo-server-4"},
        {"commodities", 8, none, 20271231, 20271231, "L2PASS", 1, "", "demo-server-9"},
        {"level-2 valid", 2, none, 20271231, 20271231, "L2PASS", 1, "", "demo-server-2"},
        {"level-2 expired", 2, none, 20261201, 20271231, "L2PASS", 1, "上证Level2服务已过期！", "demo-server-2"},
        {"level-2 three days left", 2, none, 20271231, 20261219, "L2PASS", 1, "深证Level2服务3天后到期！",
         "demo-server-2"},
        {"level-2 wrong password", 2, none, 20271231, 20271231, "nope", 0,
         "[level2登录失败]错误号:-1，错误信息:用户名或密码错误", ""},
        {"level-2 no reply", 2, drop, 20271231, 20271231, "L2PASS", 0, "Level2发送登录包超时", ""},
        {"information push", 19, none, 20271231, 20271231, "L2PASS", 1, "", ""},
        {"STAR market", 20, none, 20271231, 20271231, "L2PASS", 1, "", ""},
        {"composer login", 3, none, 20271231, 20271231, "L2PASS", 1, "", "J001"},
        {"conditional orders", 17, none, 20271231, 20271231, "L2PASS", 1, "", "J001"},
    };
    channels.reset();
    CAccount::setServerSendTimeout(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wirevale::ChannelConfig config;
        for (int type : {1, 2, 5, 8, 19, 20, 3, 9001}) {
            wirevale::ServerEntry server;
            server.channelType = type;
            server.name = "server";
            server.host = "127.0.0.1";
            server.port = type == 3 || type == 9001 ? counterPeer.port() : serverPeer.port();
            config.servers.push_back(server);
        }
        channels = std::make_unique<wirevale::CWirevale>(config);
        services.channelManager = channels.get();
        services.channels = channels.get();
        servers.setFaults(c.faults);
        counterpeer::ServerLoginScript script;
        script.shanghaiEnd = c.shanghaiEnd;
        script.shenzhenEnd = c.shenzhenEnd;
        servers.setScript(script);
        auto* account = static_cast<CAccount*>(connected(c.kind));
        account->SetPassword(c.password);
        std::string error;
        EXPECT_EQ(account->Login(error, 0, 0, ""), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(account->GetServerInfo(), c.serverInfo);
        if (!c.result) {
            EXPECT_EQ(account->GetConnectHandle(), 0) << "a failed login keeps no stale handle";
        }
        if (c.kind == 2 && c.result) {
            EXPECT_EQ(account->level2Rights().size(), 2u);
        }
        if (std::string(c.name) == "level-2 expired") {
            EXPECT_EQ(account->GetLevel2State(), 5);
        }
        if (std::string(c.name) == "level-2 valid") {
            EXPECT_EQ(account->GetLevel2State(), 3);
            EXPECT_EQ(account->GetSzLevel2State(), 3);
        }
        account->Release();
        channels.reset();
    }
    CAccount::setServerSendTimeout(15000);
    EXPECT_EQ(servers.lastPushText(), "{\"action\":101,\"userId\":\"10000\"}");
}

TEST_F(ServerLoginTest, InfoPathIsCopiedWithoutTheExcludedSections)
{
    // What a write of an earlier login cut off before its rename left goes once the file is whole.
    const auto leftover = home / ("system/kwosetting/infopath.ini.tmp" + std::to_string(::getpid()) + "_8");
    std::filesystem::create_directories(leftover.parent_path());
    std::ofstream(leftover) << "[用户";
    IAccount* account = connected(1);
    std::string error;
    ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
    EXPECT_FALSE(std::filesystem::exists(leftover));
    std::string written = readText(home / "system/kwosetting/infopath.ini");
    EXPECT_NE(written.find("[用户权限]"), std::string::npos);
    std::string tree = readText(home / "system/kwosetting/InfoTree.ini");
    EXPECT_EQ(tree, "[个股资料]\r\nF10=http://127.0.0.1/f10\r\n");

    // A payload that claims more than it holds replaces nothing.
    counterpeer::ServerLoginFaults malformed;
    malformed.malformedPayload = true;
    servers.setFaults(malformed);
    IAccount* second = connected(1);
    EXPECT_EQ(second->Login(error, 0, 0, ""), 0);
    EXPECT_EQ(readText(home / "system/kwosetting/infopath.ini"), written);
    account->Release();
    second->Release();
}

TEST_F(ServerLoginTest, ServerSideCloseOfLevel2ShowsTheBoxAndTellsListeners)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    platform::MessageBoxResponder previous = platform::setMessageBoxResponder(
        [&](const platform::MessageBoxRequest& request) {
            boxes.emplace_back(request.text, request.caption);
            EXPECT_TRUE(looksRight(request.box, "level2_forced_offline_box"));
            return IDOK;
        });
    struct Listener : IAccountChange {
        std::vector<IAccount*> statuses;
        void OnAccountChange(IAccount*, int) override {}
        void OnAccountStatus(IAccount* account) override { statuses.push_back(account); }
    } first, second;
    IAccount* account = connected(2);
    std::string error;
    ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
    manager->AddAccount(account);
    manager->SetAutoReconnect(1);
    manager->AddListener(&first);
    manager->AddListener(&second);
    ChannelEvent closed{account->GetConnectHandle(), 4};
    manager->OnChannelEvent(&closed);
    EXPECT_EQ(account->GetStatus(), 5);
    for (int round = 0; round < 100 && second.statuses.empty(); ++round)
        platform::pumpMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "当前的Level2账号已在异地登陆，您已被强制下线！");
    EXPECT_EQ(boxes[0].second, "提示");
    EXPECT_EQ(account->GetConnectHandle(), 0);
    EXPECT_EQ(first.statuses, std::vector<IAccount*>{account});
    EXPECT_EQ(second.statuses, std::vector<IAccount*>{account});
    manager->CallAccountStatus(account);
    EXPECT_EQ(boxes.size(), 1u) << "once: the handle is gone";
    manager->RemoveListener(&first);
    manager->RemoveListener(&second);
    platform::setMessageBoxResponder(previous);
}

// Runs the UI thread's messages until the listener has heard of the account's status (the
// reconnect thread tells it after its box is closed). A watchdog timer ends the wait should
// nothing ever come, so a broken hand-over fails instead of hanging.
template <class Heard>
void runUntilHeard(const Heard& heard)
{
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 60000, nullptr);
    bool expired = false;
    while (!heard() && !expired) {
        MSG message;
        if (GetMessage(&message, nullptr, 0, 0) <= 0)
            break;
        expired = message.message == WM_TIMER && message.wParam == watchdog;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    KillTimer(nullptr, watchdog);
    EXPECT_FALSE(expired) << "the account's status never came";
}

// A failed manual reconnect's box is shown on the UI thread, in the client's look as every box
// there, while the reconnect thread waits for it to be closed: the account's status follows
// the box. The UI thread that waits for the reconnect thread cannot show it: the box is shown
// by the reconnect thread itself then (before the UI thread began to show it) or is no longer
// waited for (once it is on the screen), and the wait ends either way.
TEST_F(ServerLoginTest, AFailedManualReconnectShowsItsBoxOnTheUiThread)
{
    struct Box {
        std::string text, caption;
        bool onUiThread;
        size_t statusesHeard;
    };
    std::vector<Box> boxes;
    std::mutex lock;
    struct Listener : IAccountChange {
        std::atomic<size_t> statuses{0};
        void OnAccountChange(IAccount*, int) override {}
        void OnAccountStatus(IAccount*) override { ++statuses; }
    } listener;
    const std::thread::id uiThread = std::this_thread::get_id();
    std::function<void(HWND)> whileShown;
    platform::MessageBoxResponder previous = platform::setMessageBoxResponder(
        [&](const platform::MessageBoxRequest& request) {
            {
                std::lock_guard<std::mutex> guard(lock);
                boxes.push_back({request.text, request.caption, std::this_thread::get_id() == uiThread,
                                 listener.statuses.load()});
            }
            if (whileShown)
                whileShown(request.box);
            return IDOK;
        });
    IAccount* account = connected(1);
    std::string error;
    ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
    manager->AddAccount(account);
    manager->AddListener(&listener);
    const int held = account->GetConnectHandle();

    // The UI thread runs its messages: the box is its own, in the client's look.
    whileShown = [&](HWND box) { EXPECT_TRUE(looksRight(box, "manual_reconnect_failed_box")); };
    account->Reconnect("nosuch"); // no server of that name: the connection cannot be opened
    runUntilHeard([&] { return listener.statuses > 0; });
    account->WaitReconnectThread();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "nosuch服务器连接失败！");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_TRUE(boxes[0].onUiThread);
    EXPECT_EQ(boxes[0].statusesHeard, 0u) << "the status comes after the box";
    EXPECT_EQ(account->GetConnectHandle(), held) << "the old connection is kept";
    EXPECT_EQ(account->GetLoginResult(), 1);
    EXPECT_EQ(account->GetStatus(), 4);

    // The UI thread waits for the reconnect thread while the box is on its screen.
    whileShown = [&](HWND) {
        if (std::this_thread::get_id() != uiThread)
            return; // not the UI thread's box: the checks below fail
        account->WaitReconnectThread();
        EXPECT_EQ(account->GetStatus(), 4) << "the reconnect thread ended with its box still shown";
    };
    account->Reconnect("nosuch");
    runUntilHeard([&] { return listener.statuses > 1; });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].onUiThread);

    // The UI thread waits for the reconnect thread at once: the box is shown all the same.
    whileShown = nullptr;
    account->Reconnect("nosuch");
    account->WaitReconnectThread();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, "nosuch服务器连接失败！");
    EXPECT_FALSE(boxes[2].onUiThread);
    EXPECT_EQ(account->GetStatus(), 4);
    platform::pumpMessages(); // the boxes handed to the UI thread and given back go

    account->Reconnect("server1"); // the configured one: a new connection replaces the old
    account->WaitReconnectThread();
    EXPECT_EQ(account->GetStatus(), 3);
    EXPECT_NE(account->GetConnectHandle(), held);
    EXPECT_EQ(boxes.size(), 3u);
    manager->RemoveListener(&listener);
    platform::setMessageBoxResponder(previous);
}

TEST_F(ServerLoginTest, ChannelLoginOfKind18)
{
    struct Case {
        const char* what;
        const char* password;
        bool connectFirst;
        int force;
        int result;
    };
    const Case cases[] = {
        {"accepted", "CHPASS", true, 0, 1},
        {"wrong password", "WRONG", true, 0, 0},
        {"no connection and no force", "CHPASS", false, 0, 0},
        {"no connection, forced: one is opened", "CHPASS", false, 1, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        IAccount* account = manager->CreateAccount(18);
        account->SetLoginAccount("CHUSER");
        account->SetPassword(test.password);
        if (test.connectFirst) {
            ASSERT_NE(account->Connect(18, "", nullptr, 0), 0);
        }
        std::string error;
        EXPECT_EQ(account->Login(error, 0, test.force, ""), test.result);
        EXPECT_EQ(account->GetLoginResult(), test.result);
        EXPECT_EQ(error, test.result ? "" : "服务器连接失败！");
        EXPECT_EQ(account->GetConnectHandle() != 0, test.connectFirst || test.force);
        account->Release();
    }
    EXPECT_EQ(servers.requests(18), 3u) << "no channel login without a connection";
}

// Where the engine's quote requests go: counted.
class CountingTransport final : public ITickwellTransport {
public:
    int SendTrading(int, const uint8_t*, int, int) override { return 0; }
    int SendQuoteRequest(const uint8_t*, int) override { return ++quoteRequests; }
    std::atomic<int> quoteRequests{0};
};

TEST_F(ServerLoginTest, TheEngineTakesLoginRepliesAndMovesSubscriptionsToANewConnection)
{
    tickwell::CMxDSEngine engine;
    CountingTransport transport;
    engine.setTransport(&transport);
    services.engine = &engine;
    IAccount* account = connected(1);
    std::string error;
    ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
    manager->AddAccount(account);
    EXPECT_FALSE(engine.loginReply(1).empty()) << "the quote login's reply went to the engine";
    EXPECT_TRUE(engine.loginReply(2).empty());

    struct Sink final : ITickwellSink {
        int IsAlive(const TickwellStatus*) override { return 1; }
        void OnReceive(const uint8_t*, int, intptr_t) override {}
    } sink;
    intptr_t registration = engine.RegisterSink(&sink, 0, "test");
    const uint8_t subscription[] = {0x0F, 0x0A, 0, 0};
    ASSERT_EQ(engine.SendRequestPacket(registration, subscription, sizeof subscription), 1);
    ASSERT_EQ(transport.quoteRequests.load(), 1);

    int held = account->GetConnectHandle();
    account->Reconnect("server1");
    account->WaitReconnectThread();
    ASSERT_NE(account->GetConnectHandle(), held);
    EXPECT_EQ(engine.connectionOf(1), account->GetConnectHandle()) << "told of the new handle";
    EXPECT_EQ(transport.quoteRequests.load(), 2) << "the subscription went out on the new connection";
    engine.UnregisterSink(registration);
    manager->RemoveAccount(account);
    services.engine = nullptr;
    engine.setTransport(nullptr);
}

TEST(ServerRepliesTest, TheEncipheredLoginPacket)
{
    struct Case {
        const char* configured;
        const char* text;
    };
    const Case cases[] = {
        {"ID=%s;V1;", "ID=00:11:22:33:44:55;V1;"},
        {"no argument", "no argument"},
        {"%n%d first %s only %s", "%n%d first 00:11:22:33:44:55 only %s"}, // no format is read
    };
    for (const Case& test : cases)
        EXPECT_EQ(authorisationText(test.configured, "00:11:22:33:44:55"), test.text) << test.configured;

    std::string text = authorisationText("ID=%s;V1;", "00:11:22:33:44:55");
    std::string packet = encipheredLoginPacket(258, 4, 2, text, "LegalKey");
    ASSERT_EQ(packet.size(), text.size() + 20);
    EXPECT_EQ(static_cast<uint8_t>(packet[0]) | static_cast<uint8_t>(packet[1]) << 8, 258);
    EXPECT_EQ(packet[2], 0);
    EXPECT_EQ(packet[3], 16);
    EXPECT_EQ(packet[4], 2) << "the market number";
    EXPECT_EQ(static_cast<int16_t>(static_cast<uint8_t>(packet[16]) | static_cast<uint8_t>(packet[17]) << 8),
              -static_cast<int>(text.size()));
    EXPECT_EQ(packet[18], 4) << "the flags";
    std::string enciphered(text.size(), '\0');
    const std::string key = "LegalKey";
    CMxBlowFish cipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()));
    cipher.Encrypt(reinterpret_cast<uint8_t*>(enciphered.data()), reinterpret_cast<const uint8_t*>(text.data()),
                   static_cast<int>(text.size()));
    EXPECT_EQ(packet.substr(20), enciphered);
    EXPECT_EQ(packet.find("00:11:22"), std::string::npos) << "the text does not travel in clear";
    EXPECT_EQ(encipheredLoginPacket(258, 4, 2, text, ""), "") << "no key: no enciphered packet";
}

TEST(ServerRepliesTest, PacketsAndDates)
{
    std::string level1 = plainLoginPacket(258, 4, 2, "ABCD");
    ASSERT_EQ(level1.size(), 156u);
    EXPECT_EQ(level1[84], '1');
    EXPECT_EQ(level1[85], '\0');
    std::string futures = plainLoginPacket(264, 8, 4, "ABCD");
    EXPECT_EQ(futures.substr(84, 4), std::string(4, '\0'));
    std::string hongKong = plainLoginPacket(263, 8, 5, "ABCD");
    EXPECT_EQ(hongKong.substr(84, 4), "ABCD");
    std::string push = pushMessage("a\"b");
    EXPECT_EQ(push.substr(9), "{\"action\":101,\"userId\":\"a\\\"b\"}");
    int days = 0;
    ASSERT_TRUE(daysBetween(20261217, 20261227, days));
    EXPECT_EQ(days, 10);
    EXPECT_FALSE(daysBetween(20261317, 20261227, days));
    LoginReply reply;
    std::string error;
    std::string oversize(24, '\0');
    oversize[20] = 1; // 1 byte claimed, none there
    EXPECT_FALSE(readLoginReply(reinterpret_cast<const uint8_t*>(oversize.data()), oversize.size(), true, reply, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace trading
