// The account manager's lists, current accounts, listeners and channel events.
#include "AccountFixture.h"
#include "TestAccount.h"
#include "platform/headless.h"

#include <atomic>
#include <functional>
#include <thread>

namespace trading {
namespace {

// The events seen in these tests are 1 for an account added, 2 for one removed, and 0 with a null
// account when no current account is left.
struct Heard {
    IAccount* account;
    int event; // -1 for a status notice
};

// Keeps the notices in the order they arrive. The account pointers are kept for comparison only;
// the account may be gone by the time a test looks.
class Listener final : public IAccountChange {
public:
    std::vector<Heard> heard;
    void OnAccountChange(IAccount* account, int event) override { heard.push_back({account, event}); }
    void OnAccountStatus(IAccount* account) override { heard.push_back({account, -1}); }
};

// A manager without channels or counter: accounts are created and added but never logged in, and
// tests set handles and flags by hand. The listener is a fixture member, so it outlives the
// manager that calls it.
class AccountMngTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAccount::setServices(&services);
        installPlatformPoster();
        ASSERT_EQ(InitEntity(), 1);
        manager = new CAccountMng(nullptr, false);
        manager->AddListener(&listener);
    }
    void TearDown() override
    {
        manager->CloseAll();
        manager->Release();
        UninitEntity();
        CAccount::setServices(nullptr);
    }
    IAccount* added(int kind)
    {
        IAccount* account = manager->CreateAccount(kind);
        manager->AddAccount(account);
        return account;
    }
    AccountServices services;
    CAccountMng* manager = nullptr;
    Listener listener;
};

TEST_F(AccountMngTest, IdsCountsAndCurrentAccounts)
{
    IAccount* first = manager->CreateAccount(0);
    IAccount* second = manager->CreateAccount(0);
    // Ids start at 1 for each manager and are given at creation, before the account is added.
    EXPECT_EQ(first->GetId(), 1u);
    EXPECT_EQ(second->GetId(), 2u);
    EXPECT_EQ(manager->GetAccountCount(0), 0) << "not added yet";
    manager->AddAccount(first);
    manager->AddAccount(second);
    IAccount* third = added(0);
    EXPECT_EQ(manager->GetCurrentAccount(0), nullptr) << "adding makes nothing current";
    manager->SetCurrentAccount(first);
    EXPECT_EQ(manager->GetCurrentAccount(0), first);
    EXPECT_EQ(manager->GetCurrentAccountCount(), 1);
    EXPECT_EQ(manager->GetCurrentAccountAt(1), nullptr);
    // Three accounts have the places 0 to 2, so 3 is the first past the end.
    EXPECT_EQ(manager->GetAccountAt(3, 0), nullptr);
    EXPECT_EQ(manager->GetAccountAt(-1, 0), nullptr);
    EXPECT_EQ(manager->GetAccountById(3, 0), third);

    // Drops what setting the current account reported. Notices of added accounts are posted, and
    // as this test pumps no messages, only those told directly arrive.
    listener.heard.clear();
    manager->RemoveAccount(first);
    EXPECT_EQ(manager->GetCurrentAccount(0), second) << "the first remaining one";
    ASSERT_EQ(listener.heard.size(), 1u) << "the removal is told directly";
    EXPECT_EQ(listener.heard[0].event, 2);
    // The third goes first so that the current account, the second, is the last one left; removing
    // it leaves no successor, hence the final notice with a null account.
    manager->RemoveAccount(third);
    manager->RemoveAccount(second);
    EXPECT_EQ(manager->GetCurrentAccount(0), nullptr);
    EXPECT_EQ(manager->GetAccountCount(0), 0);
    EXPECT_EQ(listener.heard.back().account, nullptr);
    EXPECT_EQ(listener.heard.back().event, 0);
}

TEST_F(AccountMngTest, PostedNoticesReachListenersOnTheUiThreadByAccountId)
{
    // The hand-off window asks the service object's manager for the posted ids.
    IAccountMng* serviceManager = COrderdeskObj::instance()->GetAccountMng();
    ASSERT_NE(serviceManager, nullptr);
    IAccount* served = serviceManager->CreateAccount(0);
    serviceManager->AddAccount(served);
    IAccount* removed = serviceManager->CreateAccount(0);
    serviceManager->AddAccount(removed);
    Listener uiListener;
    serviceManager->AddListener(&uiListener);
    serviceManager->RemoveAccount(removed); // told directly (event 2); its posted "added" is skipped
    platform::pumpMessages();
    // Exactly two: the removal, told at once, comes first although both additions were posted
    // earlier. The posted id of the removed account finds no account any more and yields no
    // notice.
    ASSERT_EQ(uiListener.heard.size(), 2u);
    EXPECT_EQ(uiListener.heard[0].event, 2);
    EXPECT_EQ(uiListener.heard[1].account, served);
    EXPECT_EQ(uiListener.heard[1].event, 1);
    // The listener is a local of this test and must be taken out before it goes out of scope, as
    // the service's manager lives on.
    serviceManager->RemoveListener(&uiListener);
    serviceManager->RemoveAccount(served);
}

TEST_F(AccountMngTest, ChannelEventsByKind)
{
    IAccount* trading = added(0);
    trading->SetConnectHandle(41);
    // With reconnecting off, the loss only clears the handle and no login is tried.
    manager->SetAutoReconnect(0);
    ChannelEvent lost{41, 2};
    manager->OnChannelEvent(&lost);
    EXPECT_EQ(trading->GetConnectHandle(), 0);
    EXPECT_EQ(trading->GetStatus(), 0) << "without auto-reconnect no status";

    IAccount* channel = added(18);
    channel->SetConnectHandle(42);
    channel->SetStopFlag(1);
    IAccount* level2 = added(2);
    level2->SetConnectHandle(43);
    level2->SetStopFlag(1);
    // The handles 41, 42 and 43 differ so that each event concerns one account only.
    ChannelEvent lost18{42, 2}, lost2{43, 2};
    manager->OnChannelEvent(&lost18);
    manager->OnChannelEvent(&lost2);
    EXPECT_EQ(channel->IsConnected(), 0) << "kind 18 with its stop flag is still marked";
    EXPECT_EQ(level2->IsConnected(), 1) << "kind 2 with its stop flag is left alone";

    IAccount* operatorAccount = manager->CreateAccount(0);
    EXPECT_EQ(manager->OnChannelEvent(nullptr), 1);
    // Never added to the manager, so TearDown would not release it.
    operatorAccount->Release();
}


// An account that tells when its re-login runs and counts what is asked of it once released.
class WatchedAccount final : public TestAccount {
public:
    // Atomic because the test's thread and the one running the channel event both touch them.
    std::atomic<int> releases{0}, usedAfterRelease{0};
    std::function<void()> onRetry;
    // Counts instead of deleting, as the accounts are locals of the test; that also lets calls
    // made after a release be counted rather than touch freed memory.
    int Release() override { return ++releases, 0; }
    int GetKind() override { return used(), 0; }
    int GetConnectHandle() override { return used(), handle; }
    int RetryLogin() override
    {
        if (onRetry)
            onRetry();
        return 0;
    }

private:
    // Called from the two getters a walk over the accounts reads, so a walk that goes on after a
    // release shows up in the count.
    void used()
    {
        if (releases.load())
            ++usedAfterRelease;
    }
};

TEST_F(AccountMngTest, AccountsClosedWhileAChannelEventRunsAreReleasedAfterIt)
{
    WatchedAccount first, second;
    first.handle = second.handle = 7;
    std::atomic<bool> retrying{false}, closed{false};
    // Runs on the channel thread inside OnChannelEvent and holds the walk at the first account
    // until closed is set, or for about 10 s at most.
    first.onRetry = [&] {
        retrying = true;
        for (int round = 0; round < 2000 && !closed; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // The first account must be added before the second: the walk then stops at the first with the
    // second still ahead of it.
    manager->AddAccount(&first);
    manager->AddAccount(&second);
    ChannelEvent lost{7, 2};
    std::thread channel([&] { manager->OnChannelEvent(&lost); });
    for (int round = 0; round < 2000 && !retrying; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(retrying.load());
    // Must return while the walk is held, since closed is set only afterwards. It also empties the
    // manager's lists, so TearDown does not meet these locals once they are gone.
    manager->CloseAll();
    EXPECT_EQ(second.releases.load(), 0) << "released while the event still walks the accounts";
    closed = true;
    // After the join the event is over, so the releases it had put off must have happened, once
    // for each account.
    channel.join();
    EXPECT_EQ(first.releases.load(), 1);
    EXPECT_EQ(second.releases.load(), 1);
    EXPECT_EQ(second.usedAfterRelease.load(), 0) << "the walk read an account already released";
    // A handled loss would have cleared the handle, so the unchanged 7 shows that the walk passed
    // over this account.
    EXPECT_EQ(second.handle, 7) << "a closed account is skipped";
}

} // namespace
} // namespace trading
