// The counter peer, the channels and the data source engine on loopback, with a logged-in
// test account, for the tests that run requests end to end.
#pragma once

#include "CMxDSEngine.h"
#include "CounterPeer.h"
#include "TestAccount.h"
#include "Wirevale.h"
#include "business/BusinessLogic.h"
#include "engine/Trading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace trading {

// Channels to the counter peer on the loopback port (channel 1001, "counter", and 1002,
// "futures", the demo's futures counter) with the engine
// attached, and the business logic's connection services set to them; with a quote port, the
// quote server (channel 1) there. With a CA file the counter channel speaks TLS, checking the
// server's certificate against it.
inline std::unique_ptr<wirevale::CWirevale> counterChannels(int port, tickwell::CMxDSEngine& engine,
                                                            int quotePort = 0, const std::string& caFile = "")
{
    wirevale::ChannelConfig config;
    wirevale::ServerEntry server;
    server.channelType = 1001;
    server.name = "counter";
    server.host = "127.0.0.1";
    server.port = port;
    server.tls = !caFile.empty();
    server.caFile = caFile;
    config.servers.push_back(server);
    // The demo's futures counter (server "2", channel 1002) is the same peer.
    server.channelType = 1002;
    server.name = "futures";
    config.servers.push_back(server);
    server.tls = false;
    server.caFile.clear();
    if (quotePort > 0) {
        server.channelType = 1;
        server.name = "level1";
        server.port = quotePort;
        config.servers.push_back(server);
    }
    config.asyncTimeoutMs = 2000;
    auto channels = std::make_unique<wirevale::CWirevale>(config);
    channels->attachEngine(&engine);
    CBusinessLogic::setConnectionServices(channels.get(), &engine);
    return channels;
}

class CounterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        liveBefore = CTrading::liveCount();
        counter.install(peer);
        ASSERT_TRUE(peer.start().success);
        channels = counterChannels(peer.port(), engine);
        account.handle = channels->Connect(1001, "", nullptr);
        ASSERT_NE(account.handle, 0);
        account.password = "123456";
        account.fundAccount = "100001";
    }
    void TearDown() override
    {
        engine.drain();
        waitForSelfDeletes(liveBefore);
        CBusinessLogic::setConnectionServices(nullptr, nullptr);
    }

  public:
    // Self-deleting connections go a little after their answer; the engine, channels and
    // account they use must outlive them.
    static void waitForSelfDeletes(int count)
    {
        for (int round = 0; round < 1000 && CTrading::liveCount() > count; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_LE(CTrading::liveCount(), count) << "connections left alive";
    }

  protected:
    int liveBefore = 0;

    // Logs the account in with a synchronous login request.
    bool login()
    {
        CTrading trading(0, channels.get(), &engine);
        trading.SetReqType(10001);
        trading.SetAccount(&account);
        trading.SetInnerValue("account_content", "100001");
        bool done = trading.SyncSend(5) == 1 && trading.IsSuccess();
        trading.ReleaseAnswerList();
        account.loginResult = done ? 1 : 0;
        return done;
    }

    counterpeer::CounterPeer counter;
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"counter", 0, 60000}};
    tickwell::CMxDSEngine engine;
    std::unique_ptr<wirevale::CWirevale> channels;
    TestAccount account;
};

} // namespace trading
