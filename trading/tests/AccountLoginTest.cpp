/*
 * Runs real logins against the counter peer of AccountFixture and checks both sides: what the
 * account and its manager hold afterwards, and which requests and fields the counter saw. A test
 * arranges the peer and the server entries first, as Login reads them, then logs in and hands the
 * account to the manager; an account that was refused is never added and is released by the test
 * itself. Lost connections are played by passing channel events to the manager directly. The last
 * tests check what is left behind: passwords in files, and business objects after a close.
 */
#include "AccountFixture.h"
#include "engine/TradeBizEngine.h"

#include "engine/TradingSettings.h"
#include "journaler/MxLogger.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace trading {
namespace {

class AccountLoginTest : public AccountFixture {};

bool hasField(const std::vector<std::string>& fields, const char* name)
{
    return std::find(fields.begin(), fields.end(), name) != fields.end();
}

TEST_F(AccountLoginTest, CounterLoginCases)
{
    struct Case {
        const char* name;
        int cellType;
        const char* password;
        int entrustSafety;
        std::vector<std::string> further;
        int result;
        const char* error;
        // For the operator this is three portfolios plus the account itself, 4; for the further
        // fund accounts two plus itself, 3; a refused login leaves 0.
        int accountsAfter; // accounts of kind 0 in the manager, the logged-in one included
    };
    const Case cases[] = {
        {"accepted", 0, "123456", 1, {}, 1, "登录成功！", 1},
        {"wrong password", 0, "654321", 1, {}, 0, "客户号或密码错误", 0},
        {"operator with three portfolios", 3, "123456", 1, {}, 1, "登录成功！", 4},
        {"two further fund accounts", 5, "123456", 1, {"100001", "100002", "100003"}, 1, "登录成功！", 3},
        {"entrust safety 2", 0, "123456", 2, {}, 1, "登录成功！", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager, so the accounts of the case before have to go or they would
        // be counted in accountsAfter.
        manager->CloseAll();
        {
            // The peer's account data is changed and read under its lock throughout, as the peer
            // answers requests while the test runs.
            std::lock_guard<std::mutex> guard(counter.account().lock);
            counter.account().furtherFundAccounts = c.further;
            counter.account().commPassword = c.entrustSafety == 2 ? "888888" : "";
        }
        // The type is what sets the cases apart for the login, so it is put into the entry "1",
        // the server newAccount names, before Login asks for it. The attribute's "9" is the key of
        // the entry added just below.
        tradeConfig.servers["1"].type = c.cellType;
        tradeConfig.servers["1"].attributes["StockCell"] = "9";
        tradeConfig.servers["9"] = TestTradeConfig::Server{};
        IAccount* account = newAccount(c.cellType == 3 ? "8001" : "100001", c.password);
        account->SetEntrustSafety(c.entrustSafety);
        // Set in all cases, while the peer gets a matching one only in the case with entrust
        // safety 2.
        account->SetCommPassword("888888");
        std::string error;
        int result = account->Login(error, 0, 0, "");
        EXPECT_EQ(result, c.result);
        // The text is filled on success too, so it says nothing about the outcome; only the result
        // does.
        EXPECT_EQ(error, c.error);
        if (result) {
            manager->AddAccount(account);
            EXPECT_NE(account->GetConnectHandle(), 0);
            EXPECT_EQ(account->GetBranchNo(), "57");
            EXPECT_EQ(account->GetClientName(), "测试客户");
            EXPECT_EQ((*account->GetAccountData())["fund_account"], account->GetFundAccount());
            StringMap& params = *account->GetLoginParams();
            for (const char* key : {"terminal_os", "cpuid", "disk_space", "op_station", "SessionNo"})
                EXPECT_TRUE(params.count(key)) << key;
            EXPECT_EQ(params["op_station"], "127000000001");
            EXPECT_EQ(params["entrust_safety"], std::to_string(c.entrustSafety));
        } else {
            EXPECT_EQ(account->GetConnectHandle(), 0) << "a refused login keeps no connection";
            // The manager never got this account, so CloseAll would not reach it.
            account->Release();
        }
        EXPECT_EQ(manager->GetAccountCount(0), c.accountsAfter);
        // The further accounts were added during the login, before the caller adds its own.
        if (c.cellType == 3) {
            // The portfolios took places 0 to 2 during the login, which leaves place 3 to the
            // operator's own account. Their logins follow the index: 0 is "P001", 2 is "P003".
            for (int index = 0; index < 3; ++index) {
                IAccount* portfolio = manager->GetAccountAt(index, 0);
                EXPECT_EQ(portfolio->GetParentId(), static_cast<int>(account->GetId()));
                EXPECT_EQ(portfolio->GetConnectHandle(), account->GetConnectHandle()) << "one connection";
                EXPECT_EQ(portfolio->GetLoginAccount(), "P00" + std::to_string(index + 1));
            }
            // Adding an account makes none current, so it is the operator login that chose the
            // first portfolio.
            EXPECT_EQ(manager->GetCurrentAccount(0), manager->GetAccountAt(0, 0));
            EXPECT_EQ(account->IsOperatorLogin(), 1);
        }
        if (c.cellType == 5) {
            // The counter lists three fund accounts, but the first is the one logging in and is
            // not made again; the list in the manager thus starts with the second.
            EXPECT_EQ(manager->GetAccountAt(0, 0)->GetFundAccount(), "100002");
            EXPECT_EQ(manager->GetAccountAt(1, 0)->GetFundAccount(), "100003");
            EXPECT_EQ(manager->GetAccountAt(1, 0)->GetLoginResult(), 1);
            EXPECT_EQ(manager->GetAccountAt(1, 0)->GetParentId(), static_cast<int>(account->GetId()));
        }
        if (c.entrustSafety == 2) {
            // With entrust safety 2 the login request must carry the communication password under
            // both field names.
            std::lock_guard<std::mutex> guard(counter.account().lock);
            EXPECT_TRUE(hasField(counter.account().lastLoginFields, "CommPassword"));
            EXPECT_TRUE(hasField(counter.account().lastLoginFields, "comm_pwd"));
        }
    }
}

TEST_F(AccountLoginTest, SecondLoginOfTheSameFundAccountIsRefused)
{
    IAccount* first = newAccount();
    std::string error;
    ASSERT_EQ(first->Login(error, 0, 0, ""), 1) << error;
    manager->AddAccount(first);
    IAccount* second = newAccount();
    // The refusal depends on the first account being in the manager already, which is why it is
    // added before this login.
    EXPECT_EQ(second->Login(error, 0, 0, ""), 0);
    EXPECT_EQ(error, "此账号已经登录！");
    EXPECT_EQ(second->GetConnectHandle(), 0);
    second->Release();
}

TEST_F(AccountLoginTest, ASecondLoginWhileOneRunsIsRefusedAtOnce)
{
    IAccount* account = newAccount();
    counter.setFaults(counterpeer::CounterFaults{0, false, false, 400});
    // Taken before the thread starts; read later, it could already include the first login's
    // request and the wait below would run its full length.
    size_t before = counter.requestCount(200);
    std::string firstError;
    std::thread first([&] { account->Login(firstError, 0, 0, ""); });
    // A risen count shows that the first login has reached the counter and is under way, so the
    // second call meets it running. The wait ends after 2000 rounds of at least 1 ms even without
    // a request.
    for (int round = 0; round < 2000 && counter.requestCount(200) == before; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string error;
    EXPECT_EQ(account->Login(error, 0, 0, ""), 0);
    EXPECT_EQ(error, "正在登录中...");
    // The other thread writes firstError, so it may be read only after the join.
    first.join();
    EXPECT_EQ(firstError, "登录成功！");
    counter.setFaults(counterpeer::CounterFaults{});
    manager->AddAccount(account);
}

TEST_F(AccountLoginTest, CounterWithoutAServerRefusesWithTheConnectionText)
{
    IAccount* account = newAccount();
    account->SetServerName("7"); // channel 1007: not configured
    std::string error;
    EXPECT_EQ(account->Login(error, 0, 0, ""), 0);
    EXPECT_EQ(error, "服务器连接失败！");
    account->Release();
}

TEST_F(AccountLoginTest, LostConnectionLogsInAgainAtMostFiveTimes)
{
    IAccount* account = newAccount();
    std::string error;
    ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
    manager->AddAccount(account);
    // The data source engine knows the counter connection (channel 1000 + cell type 0).
    EXPECT_EQ(engine.connectionOf(1000), account->GetConnectHandle());
    size_t loginsBefore = counter.requestCount(200);
    // Each lost connection: the handle goes, one immediate retry logs in on a new connection.
    for (int loss = 1; loss <= 6; ++loss) {
        // The handle is read anew in each round, because every successful retry leaves the account
        // on a new connection and an event with an old handle would no longer match it.
        ChannelEvent event{account->GetConnectHandle(), 2};
        // The retry runs inside this call, so its outcome can be checked as soon as it returns.
        manager->OnChannelEvent(&event);
        if (loss <= 5) {
            EXPECT_EQ(account->GetLoginResult(), 1) << "retry " << loss;
            EXPECT_EQ(account->GetStatus(), 3);
            EXPECT_EQ(engine.connectionOf(1000), account->GetConnectHandle()) << "retry " << loss;
        } else {
            EXPECT_EQ(account->GetConnectHandle(), 0) << "the sixth retry logs in no more";
            EXPECT_EQ(account->GetStatus(), 4);
        }
    }
    // Six losses but five requests: the sixth is given up without asking the counter.
    EXPECT_EQ(counter.requestCount(200), loginsBefore + 5);
}

TEST_F(AccountLoginTest, ALostOperatorConnectionGivesEveryPortfolioTheNewOne)
{
    tradeConfig.servers["1"].type = 3;
    tradeConfig.servers["1"].attributes["StockCell"] = "9";
    tradeConfig.servers["9"] = TestTradeConfig::Server{};
    IAccount* account = newAccount("8001");
    std::string error;
    ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
    manager->AddAccount(account);
    ASSERT_EQ(manager->GetAccountCount(0), 4);
    // Kept because the event is matched by handle and the account has another one after the retry.
    int old = account->GetConnectHandle();
    ChannelEvent lost{old, 2};
    manager->OnChannelEvent(&lost);
    ASSERT_EQ(account->GetLoginResult(), 1);
    EXPECT_NE(account->GetConnectHandle(), old);
    EXPECT_EQ(manager->GetAccountCount(0), 4) << "no portfolio is made twice";
    // The portfolios share the operator's connection, so one event must move all three to the new
    // handle, not just the account that logs in.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(manager->GetAccountAt(index, 0)->GetConnectHandle(), account->GetConnectHandle())
            << "portfolio " << index << ", the last one too";
}

TEST_F(AccountLoginTest, NoFileTheRunWritesHoldsThePassword)
{
    // A text unlikely to occur in a file by chance, so that any hit in the search below comes from
    // the login.
    const std::string password = "Pw-7f3k9q";
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counter.account().password = password;
    }
    setTradingSettings(TradingSettings{"738250", "QVKEYBLK", true}); // the answer dump too
    IAccount* account = newAccount("100001", password.c_str());
    std::string error;
    ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
    manager->AddAccount(account);
    IAccount* wrong = newAccount("100001", "Pw-wrong-1");
    // The refused password is tried as well, since the failure path writes its own log lines and
    // is searched for separately.
    wrong->Login(error, 0, 0, "");
    wrong->Release();
    setTradingSettings(TradingSettings{});
    // Lines still held by the logger would escape the search, so they are written out first.
    journaler::flushAll();
    size_t scanned = 0;
    for (const char* variable : {"QUORVIN_LOG_DIR", "TMPDIR"}) {
        const char* folder = std::getenv(variable);
        if (!folder || !std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++scanned;
            EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
            EXPECT_EQ(bytes.find("Pw-wrong-1"), std::string::npos) << entry.path();
        }
    }
    // Without this the test would pass when neither variable names a folder and no file was read
    // at all.
    EXPECT_GT(scanned, 0u) << "the run's log files were looked at";
    std::ifstream dump("hxPack", std::ios::binary); // the answer dump, where it is written
    std::string dumped((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    // If no dump was written, the stream gives an empty text and the check holds trivially.
    EXPECT_EQ(dumped.find(password), std::string::npos);
    dump.close();
    std::filesystem::remove("hxPack");
}

TEST_F(AccountLoginTest, CloseAndShutdownLeaveNoSecretsAndNoObjects)
{
    IAccount* account = newAccount();
    std::string error;
    ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
    manager->AddAccount(account);
    COrderdeskObj* service = COrderdeskObj::instance();
    // Asking for the stock logic is what creates it, so the engine holds one object, which the
    // close below has to remove.
    ASSERT_NE(service->GetTradeBizEngine()->GetStockBiz(account), nullptr);
    EXPECT_EQ(service->GetTradeBizEngine()->size(), 1u);
    account->Close();
    EXPECT_EQ(account->GetPassword(), "") << "the password is wiped when the account closes";
    EXPECT_EQ(service->GetTradeBizEngine()->size(), 0u) << "its business objects went with it";
    // Comes last because the service hands out no engine from here on; the size checks above still
    // need it.
    service->OnFrameClosing();
    EXPECT_EQ(service->GetTradeBizEngine(), nullptr) << "a stopped service makes no engine";
}

} // namespace
} // namespace trading
