// A sector peer on a free loopback port with the quote tests' fixed clock (an hour into the
// session) and a SystemBlockServer pointed at it, logged in.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "BlockPeer.h"
#include "QuotePeerFixture.h"
#include "blockhqtcp/SystemBlockServer.h"

namespace blocktest {

using quotetest::DataRecorder;
using quotetest::StatusRecorder;
using quotetest::kClockMs;
using quotetest::kToken;

inline common::CodeID sector(const char* code)
{
    return common::CodeID(common::KIND_BLOCK, common::MARKET_BK, code);
}

// "880001.BK" -> the sector; other texts "600000.SH" -> a stock of that market.
inline bool parseCode(const std::string& text, common::CodeID& code)
{
    // The split is at the first dot: "600000.SH" gives dot 6, market "SH", id 0 and the stock code
    // "600000". A text with a second dot leaves a market such as "SH.X", which matches nothing. On
    // either failure the caller's code stays untouched.
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
        return false;
    const std::string market = text.substr(dot + 1);
    const int id = market == "SH" ? 0 : market == "SZ" ? 1 : market == "BJ" ? 3 : market == "BK" ? 4 : -1;
    if (id < 0)
        return false;
    code = common::CodeID(id == 4 ? common::KIND_BLOCK : common::KIND_STOCK, id, text.substr(0, dot));
    return true;
}

class BlockPeerTest : public ::testing::Test {
protected:
    // Overwrites the token, clock and push interval of the options passed in, so a test can only
    // vary the remaining ones, such as compressReplies. A second call replaces the peer, and since
    // the port may change, a client made earlier has to be made again.
    void startPeer(peerblock::BlockPeerOptions options = {})
    {
        peerkit::TcpPeerOptions peerOptions;
        peerOptions.name = "sector";
        peerOptions.maxLifetimeMs = 60000;
        peer = std::make_unique<peerkit::TcpPeer>(peerOptions);
        options.token = kToken;
        options.clock = [] { return kClockMs; };
        options.pushIntervalMs = 100;
        service = peerblock::setupBlockPeer(*peer, options);
        ASSERT_TRUE(peer->start().success);
    }

    // Needs a started peer, because the port is read from it here. The token is captured by value
    // and stays fixed for this client, so trying another token means making another client.
    void makeClient(const std::string& token = kToken)
    {
        common::QuoteServerInfo info;
        info.type = 1;
        info.serverId = 5;
        info.address = "127.0.0.1";
        info.port = peer->port();
        client = std::make_shared<feedstore::SystemBlockServer>(info);
        client->setTokenSource([token] { return token; });
        client->setUserIdSource([](std::string& id) {
            id = "10086";
            return true;
        });
        client->setCodeLookup(parseCode);
        client->setClock([this] { return clockSeconds.load(); });
        client->registerStatusCallBacker(statuses);
        ASSERT_TRUE(client->init().success);
    }

    void connectAndLogIn()
    {
        // The recorder outlives reconnections and replaced clients, so the wait is for one more
        // Ready than before; a fixed count of 1 would pass at once on a second login.
        const size_t before = statuses->countNow(common::StatusType_Ready);
        ASSERT_TRUE(client->connect().success);
        ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, before + 1));
        ASSERT_TRUE(client->isLoggedIn());
    }

    void SetUp() override
    {
        startPeer();
        makeClient();
    }

    void TearDown() override
    {
        // The client goes first, so it isn't still connected when its peer stops.
        if (client) {
            client->disconnect();
            client->release();
        }
        if (peer)
            peer->stop();
    }

    std::unique_ptr<peerkit::TcpPeer> peer;
    std::shared_ptr<peerblock::BlockPeerService> service;
    std::shared_ptr<feedstore::SystemBlockServer> client;
    std::shared_ptr<StatusRecorder> statuses = std::make_shared<StatusRecorder>();
    std::shared_ptr<DataRecorder> data = std::make_shared<DataRecorder>();
    // Read by the client through the lambda given in makeClient. It stands still until a test adds
    // to it, which makes the repetition intervals testable without sleeping.
    std::atomic<int64_t> clockSeconds{1000};
};

} // namespace blocktest
