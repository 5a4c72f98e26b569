// The account's own fields and rules, without a server.
#include "AccountFixture.h"

#include <atomic>
#include <functional>
#include <thread>

namespace trading {
namespace {

class CountingConfig final : public ITradeConfigObj {
public:
    int lookups = 0;
    TestTradeConfig inner;
    ITradeServerEntry* GetServerEntry(const char* name) override
    {
        ++lookups;
        return inner.GetServerEntry(name);
    }
    ITradeConfigPairList* GetRequestParams(int) override { return nullptr; }
    int QueryValue(int) override { return 0; }
};

// Counts the connections asked for; none is ever opened.
class RefusingChannels final : public IChannels, public IChannelManager {
public:
    int connects = 0;
    int SendAndWait(int, const char*, int, int, char**, int*) override { return -1; }
    void FreeAnswer(int, char*) override {}
    const char* GetLastErrorText(int) override { return ""; }
    int GetNextSerial(int) override { return 1; }
    int RegisterCallback(ChannelCallback) override { return 1; }
    int UnregisterCallback(ChannelCallback) override { return 1; }
    int Connect(int, const char*, const SslCredentials*) override { return ++connects, 0; }
    void Close(int) override {}
    void Stop() override {}
    int GetConnectInfos(int, ConnectInfo*, int) override { return 0; }
    const char* GetMacText(int) override { return ""; }
    int Redirect(const char*) override { return 0; }
    int IsSecure(int) override { return 0; }
};

class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        services.tradeConfig = &config;
        CAccount::setServices(&services);
        manager = new CAccountMng(nullptr, false);
    }
    void TearDown() override
    {
        manager->CloseAll();
        manager->Release();
        CAccount::setServices(nullptr);
    }
    CountingConfig config;
    AccountServices services;
    CAccountMng* manager = nullptr;
};

TEST_F(AccountTest, ServerNameLoadsItsEntryOnce)
{
    config.inner.servers["3"] = TestTradeConfig::Server{5, 12, {}};
    IAccount* account = manager->CreateAccount(0);
    account->SetServerName("3");
    account->SetServerName("3");
    EXPECT_EQ(config.lookups, 1) << "the name it holds reads no configuration";
    EXPECT_EQ(account->GetCellType(), 5);
    EXPECT_EQ(account->GetBranchNo(), "12");
    EXPECT_EQ(account->GetBranchNo2(), "12");
    account->SetFundAccount("100001");
    account->SetClientName("测试客户");
    EXPECT_EQ(account->GetDisplayName(), "测试柜台-100001(测试客户)");
    account->SetAssetProp("Z");
    EXPECT_EQ(account->GetDisplayName(), "测试柜台Z-100001(测试客户)");
    account->Release();
}

TEST_F(AccountTest, StationTextIsTwelveDigitsOfTheAddressBytes)
{
    auto* account = static_cast<CAccount*>(manager->CreateAccount(0));
    const uint8_t bytes[4] = {192, 168, 1, 7};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    account->SetIp(address);
    EXPECT_EQ(account->stationText(), "192168001007");
    account->SetIp(address);
    EXPECT_EQ(account->stationText(), "192168001007");
    account->Release();
}

TEST_F(AccountTest, KindsAndServerKinds)
{
    const std::pair<int, int> table[] = {{0, 1000}, {1, 1}, {12, 14}, {13, 15}, {15, 17}, {16, 9002},
                                         {17, 9001}, {18, 18}, {20, 20}, {21, 0}};
    for (auto [kind, serverKind] : table) {
        IAccount* account = manager->CreateAccount(kind);
        EXPECT_EQ(account->GetServerKind(), serverKind) << kind;
        account->Release();
    }
    IAccount* none = manager->CreateAccount(16);
    std::string error = "untouched";
    EXPECT_EQ(none->Login(error, 0, 0, ""), 0);
    EXPECT_EQ(error, "untouched");
    none->Release();
}

TEST_F(AccountTest, RetriesStopAfterFiveAndTradingsAreHeldOnce)
{
    RefusingChannels refusing;
    services.channelManager = &refusing;
    services.channels = &refusing;
    IAccount* account = manager->CreateAccount(0);
    for (int call = 1; call <= 7; ++call)
        EXPECT_EQ(account->RetryLogin(), 0);
    EXPECT_EQ(refusing.connects, 5) << "five retries in the account's life";
    CTrading* trading = new CTrading(0, nullptr, nullptr);
    account->AddTrading(trading);
    account->AddTrading(trading);
    account->RemoveTrading(trading);
    account->RemoveTrading(trading);
    account->AddTrading(trading);
    account->Close(); // releases the connection it holds
    account->Release();
}

TEST_F(AccountTest, SecretsAreWipedInPlace)
{
    std::string secret = "123456";
    const char* bytes = secret.data();
    wipeSecret(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(std::string(bytes, 6), std::string(6, '\0'));
}


// A connection that tells when its callback removal begins, so that a test can order threads.
class WatchedTrading final : public CTrading {
public:
    WatchedTrading() : CTrading(0, nullptr, nullptr) {}
    void RemoveCallback(INotifyCallback* target) override
    {
        removing = true;
        CTrading::RemoveCallback(target);
    }
    std::atomic<bool> removing{false};
};

bool waitUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return done();
}

// A receiver that, inside a connection's notice (its notice lock held), binds another request
// to the account as a send made from an answer does. The binding runs beside it and is waited
// for a bounded time, so a lock-order fault shows as a failure, not a hang.
class SendingReceiver final : public INotifyCallback {
public:
    SendingReceiver(IAccount* account, WatchedTrading* watched, ITrading* next)
        : m_account(account), m_watched(watched), m_next(next) {}
    int OnNotify(int, LPARAM) override
    {
        inside = true;
        waitUntil([&] { return m_watched->removing.load(); });
        binding = std::thread([this] {
            m_account->AddTrading(m_next);
            bound = true;
        });
        boundInsideNotice = waitUntil([&] { return bound.load(); });
        return 0; // the binding is joined by the test, after this notice let go of its lock
    }
    std::atomic<bool> inside{false}, bound{false};
    bool boundInsideNotice = false;
    std::thread binding;

private:
    IAccount* m_account;
    WatchedTrading* m_watched;
    ITrading* m_next;
};

class OtherReceiver final : public INotifyCallback {
public:
    int OnNotify(int, LPARAM) override { return 0; }
};

TEST_F(AccountTest, RemovingACallbackDoesNotWaitOnASendMadeInsideANotice)
{
    IAccount* account = manager->CreateAccount(0);
    auto* watched = new WatchedTrading();
    auto* next = new WatchedTrading();
    account->AddTrading(watched);
    SendingReceiver receiver(account, watched, next);
    OtherReceiver going;
    watched->AddCallback(&receiver, kAnswerNotifyKey, 0);
    watched->AddCallback(&going, kAnswerNotifyKey, 0);
    std::thread notice([&] { watched->Fire(kAnswerNotifyKey, 0); });
    ASSERT_TRUE(waitUntil([&] { return receiver.inside.load(); }));
    std::thread remover([&] { account->RemoveTradingNotifyCallback(&going); });
    notice.join();
    remover.join();
    receiver.binding.join();
    EXPECT_TRUE(receiver.boundInsideNotice)
        << "the removal held the account's connection list while it waited for the notice";
    EXPECT_EQ(watched->GetKeyCount(), 1) << "the receiver that stays is still registered";
    account->Close(); // releases both connections
    account->Release();
}

// A self-deleting connection whose answer came goes at its timer's first tick. Here the tick
// comes while the account closes, once the account's release of its connections began: the
// connection is freed once, and no release reaches it after it is gone (the account let go of
// its list and released a connection its tick had freed meanwhile).
class TickedTrading final : public CTrading {
public:
    TickedTrading() : CTrading(1, nullptr, nullptr) {}
    ~TickedTrading() override { gone = true; }
    int SelfDelete() override
    {
        waitUntil([] { return closerReleasing.load(); });
        const int result = CTrading::SelfDelete(); // may free this
        ticked = true;
        return result;
    }
    int Release() override
    {
        if (std::this_thread::get_id() == closer && !closerReleasing.exchange(true))
            waitUntil([] { return ticked.load(); });
        if (gone) {
            ++lateReleases; // nothing of the freed connection is touched
            return 0;
        }
        return CTrading::Release();
    }
    static void reset()
    {
        gone = ticked = closerReleasing = false;
        lateReleases = 0;
        closer = std::this_thread::get_id();
    }
    static inline std::atomic<bool> gone{false}, ticked{false}, closerReleasing{false};
    static inline std::atomic<int> lateReleases{0};
    static inline std::thread::id closer;
};

TEST_F(AccountTest, AConnectionDeletingItselfAsTheAccountClosesIsReleasedOnce)
{
    TickedTrading::reset();
    const int live = CTrading::liveCount();
    IAccount* account = manager->CreateAccount(0);
    auto* connection = new TickedTrading();
    // Sent asynchronously on the account (nothing reaches a counter: there is no engine), then
    // answered: an empty answer too starts the self-delete timer.
    connection->SetAccount(account);
    connection->SetChannel(1);
    connection->AsyncSend(nullptr, 0);
    connection->OnReceive(nullptr, 0, 0);
    account->Close();
    EXPECT_TRUE(TickedTrading::ticked) << "the tick came while the account closed";
    EXPECT_TRUE(TickedTrading::gone);
    EXPECT_EQ(TickedTrading::lateReleases, 0) << "a release reached the connection after it was freed";
    EXPECT_EQ(CTrading::liveCount(), live);
    account->Release();
}

} // namespace
} // namespace trading
