// Real accounts against the counter peer on a loopback port of the test's choosing: the
// channels, the data source engine, the service object (for the business engine) and an
// account manager with the channels as its channel manager.
#pragma once

#include "CMxDSEngine.h"
#include "CounterFixture.h"
#include "CounterPeer.h"
#include "TestPaths.h"
#include "TlsFront.h"
#include "Wirevale.h"
#include "business/BusinessLogic.h"
#include "engine/Account.h"
#include "engine/AccountMng.h"
#include "engine/OrderdeskObj.h"
#include "engine/Trading.h"
#include "engine/WindowPost.h"
#include "modhost/PluginEntry.h"
#include "trading/ITradeConfigObj.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trading {

// Server entries by name, as the trade configuration gives them.
class TestTradeConfig final : public ITradeConfigObj {
public:
    // An entry left at its defaults is what SetUp registers under the name "1": type 0, branch 57,
    // no attributes. The login tests expect that branch back from GetBranchNo as "57".
    struct Server {
        int type = 0;
        int branch = 57;
        std::map<std::string, std::string> attributes;
    };
    std::map<std::string, Server> servers;
    // The settings handed to every account that asks, when there are any.
    std::map<std::string, std::string> accountSettings;
    // The local contract table of the account settings: records of named fields.
    std::vector<std::map<std::string, std::string>> accountContracts;
    // One pair of server and fund account for each call of GetAccountConfig, noted even when the
    // call returns null, so a test can count how often an account asked.
    std::vector<std::pair<std::string, std::string>> accountSettingsAsked;

    // Returns a new Entry holding its own copies, which the caller gives back with Release. A
    // later change to servers does not reach entries already handed out; a test changes the map
    // before it logs in. A null name is looked up as "", and an unknown name gives null.
    ITradeServerEntry* GetServerEntry(const char* name) override
    {
        auto found = servers.find(name ? name : "");
        return found == servers.end() ? nullptr : new Entry(found->first, found->second);
    }
    ITradeConfigPairList* GetRequestParams(int) override { return nullptr; }
    int QueryValue(int) override { return 0; }
    // The call is noted before the result is chosen. With accountSettings empty the result is null
    // even if accountContracts has records, so a test that needs the contract table must set at
    // least one setting as well.
    IAccountConfig* GetAccountConfig(const char* server, const char* fund) override
    {
        accountSettingsAsked.emplace_back(server ? server : "", fund ? fund : "");
        return accountSettings.empty() ? nullptr : new Settings(accountSettings, accountContracts);
    }

private:
    // One object serves as both the settings and their contract table: GetContractTable returns
    // the object itself, or null without records. The table therefore has no lifetime of its own
    // and ends with the Release of the settings.
    class Settings final : public IAccountConfig, public IFuturesContractTable {
    public:
        Settings(std::map<std::string, std::string> values, std::vector<std::map<std::string, std::string>> contracts)
            : m_values(std::move(values)), m_contracts(std::move(contracts))
        {
        }
        IFuturesContractTable* GetContractTable() override { return m_contracts.empty() ? nullptr : this; }
        int GetCount() override { return static_cast<int>(m_contracts.size()); }
        // The text returned points into this object's own copy of the records and is valid until
        // Release. A record out of range, a null name or an unknown field all give "", never null.
        const char* GetField(int record, const char* name) override
        {
            if (record < 0 || record >= GetCount())
                return "";
            auto found = m_contracts[record].find(name ? name : "");
            return found == m_contracts[record].end() ? "" : found->second.c_str();
        }
        // A missing key reads as "", which atoi turns into 0, so settings without "AutoPush" mean
        // the flag is off; "1" gives 1.
        int GetAutoPushFlag() override { return GetIntValue("AutoPush"); }
        const char* GetValue(const char* key) override
        {
            auto found = m_values.find(key ? key : "");
            return found == m_values.end() ? "" : found->second.c_str();
        }
        int GetIntValue(const char* key) override { return std::atoi(GetValue(key)); }
        // The object deletes itself, so it must come from new, be released once and not be touched
        // afterwards, nor any text it returned.
        void Release() override { delete this; }

    private:
        std::map<std::string, std::string> m_values;
        std::vector<std::map<std::string, std::string>> m_contracts;
    };

    class Entry final : public ITradeServerEntry {
    public:
        Entry(std::string name, Server server) : m_name(std::move(name)), m_server(std::move(server)) {}
        const char* GetName() override { return m_name.c_str(); }
        int GetType() override { return m_server.type; }
        const char* GetDisplayName() override { return "测试柜台"; }
        const char* GetSecondDisplayName() override { return "测试柜台Z"; }
        int GetHeaderNumber() override { return 0; }
        int GetBranchNumber() override { return m_server.branch; }
        // As with the settings, the text lives in the entry's copy of the server and is lost with
        // Release; an absent attribute reads as "".
        const char* GetAttribute(const char* name) override
        {
            auto found = m_server.attributes.find(name ? name : "");
            return found == m_server.attributes.end() ? "" : found->second.c_str();
        }
        ITradeConfigPairList* GetEntries() override { return nullptr; }
        void Release() override { delete this; }

    private:
        std::string m_name;
        Server m_server;
    };
};

class AccountFixture : public ::testing::Test {
protected:
    // The order matters: the peer runs before its port is read, the channels exist before the
    // services point at them, and the services are set before the manager and its accounts use
    // them. A derived fixture sets overTls and quotePort before this runs.
    void SetUp() override
    {
        // A baseline instead of zero, so that CTrading objects already alive before this test do
        // not keep TearDown waiting.
        liveBefore = CTrading::liveCount();
        counter.install(peer);
        ASSERT_TRUE(peer.start().success);
        if (overTls) {
            const std::string certificate = testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-cert.pem");
            tlsFront = std::make_unique<counterpeer::TlsFront>(
                certificate, testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-key.pem"), peer.port());
            ASSERT_TRUE(tlsFront->start().success);
            // The channels get the TLS front's port, not the peer's, along with the certificate
            // the front itself was built with.
            channels = counterChannels(tlsFront->port(), engine, quotePort, certificate);
        } else {
            channels = counterChannels(peer.port(), engine, quotePort);
        }
        services.tradeConfig = &tradeConfig;
        services.channelManager = channels.get();
        services.channels = channels.get();
        services.engine = &engine;
        // Only the address of a fixture member is handed over, so TearDown has to take it back
        // before the fixture is destroyed.
        CAccount::setServices(&services);
        tradeConfig.servers["1"] = TestTradeConfig::Server{};
        installPlatformPoster();
        ASSERT_EQ(InitEntity(), 1);
        manager = new CAccountMng(channels.get());
    }
    // Accounts are closed and the manager released first, while engine, channels and services
    // still exist. The static pointers are cleared last, since objects still finishing may need
    // them.
    void TearDown() override
    {
        manager->CloseAll();
        manager->Release();
        UninitEntity();
        engine.drain();
        // Waits at most 1000 rounds of 5 ms, about 5 s, for the count to fall back to the
        // baseline. Running out of rounds fails nothing; the teardown just goes on.
        for (int round = 0; round < 1000 && CTrading::liveCount() > liveBefore; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        CAccount::setServices(nullptr);
        CBusinessLogic::setConnectionServices(nullptr, nullptr);
    }

    // Set before SetUp: the port of a quote server the channels know (0: none), and whether
    // the counter is reached over TLS (through a TLS front of the peer).
    int quotePort = 0;
    bool overTls = false;
    std::unique_ptr<counterpeer::TlsFront> tlsFront;

    // A trading account of the demo client on server "1" (channel 1001), not yet added.
    IAccount* newAccount(const char* login = "100001", const char* password = "123456")
    {
        IAccount* account = manager->CreateAccount(0);
        account->SetServerName("1");
        account->SetLoginAccount(login);
        account->SetPassword(password);
        account->SetIp(0x0100007F);
        return account;
    }

    // The demo client's account logged in and added to the manager.
    IAccount* loggedInAccount(const char* login = "100001", const char* password = "123456")
    {
        IAccount* made = newAccount(login, password);
        std::string error;
        // An EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns one. After a failed login the account is therefore still added and
        // returned, with the failure recorded.
        EXPECT_EQ(made->Login(error, 0, 0, ""), 1) << error;
        manager->AddAccount(made);
        return made;
    }

    // The counter's orders still open (reported, neither filled nor withdrawn).
    int openOrders()
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        int count = 0;
        // The comparison adds 1 for an order in status '2' and 0 for any other.
        for (const counterpeer::Order& order : counter.account().orders)
            count += order.status == '2';
        return count;
    }

    int liveBefore = 0;
    counterpeer::CounterPeer counter;
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"counter", 0, 60000}};
    tickwell::CMxDSEngine engine;
    // Declared after the engine it was given, so it is destroyed before it; keep this order.
    std::unique_ptr<wirevale::CWirevale> channels;
    TestTradeConfig tradeConfig;
    AccountServices services;
    CAccountMng* manager = nullptr;
};

} // namespace trading
