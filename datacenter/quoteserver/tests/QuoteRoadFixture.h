// The whole road as the data centre runs it: server directory, history and real-time routers,
// the quote server client made by the server factory, a loopback socket and the quote server
// peer (the same fixed clock as QuotePeerFixture).
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "QuotePeerFixture.h"
#include "access/ConnectServer.h"
#include "access/ServerFactory.h"
#include "quote/HistoryQuote.h"
#include "quote/RealTimeQuote.h"
#include "userkeep/LoginAccount.h"

namespace quotetest {

// Drops the socket, which reconnects by itself, and runs ask once on its reading thread at
// that reconnection (status 8), while the login it sent is not answered yet. Returns what it
// asked once the socket has logged in again, nothing otherwise; the hook is gone, and asks
// nothing more, when this returns, whichever way the wait ended.
template <class Ask, class Drop>
auto askWhileTheLoginIsUnanswered(StatusRecorder& statuses, Ask ask, Drop drop)
{
    using Asked = decltype(ask());
    struct Shared {
        std::mutex mutex;
        std::optional<Asked> asked;
        bool closed = false;
    };
    auto shared = std::make_shared<Shared>();
    statuses.setOnEach([shared, &ask](int status) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (status == common::StatusType_AutoReconnect && !shared->asked && !shared->closed)
            shared->asked = ask();
    });
    const size_t logins = statuses.countNow(common::StatusType_LoggedIn);
    drop();
    const bool loggedIn = statuses.waitForCount(common::StatusType_LoggedIn, logins + 1, 30000);
    statuses.setOnEach({});
    std::lock_guard<std::mutex> lock(shared->mutex); // a hook under way finishes first
    shared->closed = true;
    return loggedIn ? shared->asked : std::optional<Asked>();
}

class StepClock : public feedstore::IClock {
public:
    std::atomic<int64_t> seconds{1'717'554'600};
    int64_t nowSeconds() override { return seconds.load(); }
    bool serverTime(int& date, int& time) override
    {
        date = static_cast<int>(kTradingDate);
        time = 103000000;
        return true;
    }
};

class QuoteRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        startQuotePeer(peer, service, [this](peerquote::QuotePeerOptions& options) {
            options.clock = [this] { return peerClockMs.load(); };
        });

        ILoginAccount::instance()->setAccountInfo({"tester", kToken});
        feedstore::registerQuoteServerType();
        common::QuoteServerInfo site;
        site.type = 0;
        site.serverId = 3;
        site.defaultConnect = true;
        site.address = "127.0.0.1";
        site.port = peer->port();
        site.name = "quote peer";
        feedstore::ConnectServerServices services;
        services.clock = &clock;
        services.readConfig = [site](feedstore::ServerSiteTable& table) {
            table[1].push_back(site);
            return common::Result::ok();
        };
        services.makeServer = [](const common::QuoteServerInfo& info) {
            return feedstore::ServerFactory::instance().create(info);
        };
        services.canMakeType = [](int type) {
            return feedstore::ServerFactory::instance().hasType(type);
        };
        services.addMaintainTask = [](IMaintainTask*) {};
        services.removeMaintainTask = [](IMaintainTask*) {};
        directory = std::make_shared<feedstore::ConnectServer>(services);
        statuses = std::make_shared<StatusRecorder>();
        directory->registerStatusCallBacker(statuses);
        auto source = [this] { return std::static_pointer_cast<IConnectServer>(directory); };
        history = std::make_shared<feedstore::HistoryQuote>(source);
        realTime = std::make_shared<feedstore::RealTimeQuote>(source);
        ASSERT_TRUE(history->init().success);
        ASSERT_TRUE(realTime->init().success);
        directory->init();
        directory->doMaintainTask();
        ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, 1))
            << "the client did not come up";
        client = std::dynamic_pointer_cast<feedstore::QuoteServer>(directory->getServer(3, 1));
        ASSERT_TRUE(client);
        // A case that drops the connection at once still finds the server's day known, as a
        // client that was up before does.
        waitForTheServersDate();
    }

    void TearDown() override
    {
        if (realTime)
            realTime->release();
        if (history)
            history->release();
        if (directory)
            directory->release();
        if (peer)
            peer->stop();
    }

    const peermarket::PeerMarket& market() { return service->market(); }
    const peermarket::Security& security(const std::string& key) { return *market().find(key); }

    // The directory's reconnect check, once its interval has passed.
    void runDirectoryCheck()
    {
        clock.seconds += 5;
        directory->doMaintainTask();
    }

    // What is asked while the server is not up arrives once it is: asked while it is not
    // connected (then the directory's check connects it), and while it is connected with its
    // login not answered yet (the socket dropped; it reconnects by itself). ask(recorder)
    // asks and answers what it asked; arrive(recorder, asked) checks what arrived.
    template <class Ask, class Arrive>
    void askBeforeTheServerIsUp(Ask ask, Arrive arrive)
    {
        {
            SCOPED_TRACE("not connected");
            ASSERT_TRUE(directory->disconnect(3).success);
            ASSERT_FALSE(client->isConnect());
            auto recorder = std::make_shared<DataRecorder>();
            const auto asked = ask(recorder);
            runDirectoryCheck(); // connects, logs in and tells the routers
            ASSERT_TRUE(client->isReady());
            arrive(recorder, asked);
        }
        {
            // As the directory's start and its switch to another server of the kind connect:
            // no notice of its own follows the connect, the server's login notices are all the
            // routers hear.
            SCOPED_TRACE("not connected, then connected with no notice after the connect");
            ASSERT_TRUE(directory->disconnect(3).success);
            ASSERT_FALSE(client->isConnect());
            auto recorder = std::make_shared<DataRecorder>();
            const auto asked = ask(recorder);
            ASSERT_TRUE(client->connect().success);
            arrive(recorder, asked);
        }
        {
            SCOPED_TRACE("connected, login not answered");
            client->setReconnectDelay(100);
            auto recorder = std::make_shared<DataRecorder>();
            // The socket reports its new connection on its reading thread after the login
            // went out, so the login's answer is read only after the hook has asked.
            const auto asked = askWhileTheLoginIsUnanswered(
                *statuses, [&] { return ask(recorder); }, [&] { peer->dropAllClients(); });
            ASSERT_TRUE(asked.has_value())
                << "no reconnection of the socket was seen, or no login after it";
            arrive(recorder, *asked);
        }
    }

    StepClock clock;
    // The peer's market clock (kClockMs: 10:30, an hour into the session); tests step it.
    std::atomic<uint64_t> peerClockMs{kClockMs};
    std::unique_ptr<peerkit::TcpPeer> peer;
    std::shared_ptr<peerquote::QuotePeerService> service;
    std::shared_ptr<feedstore::ConnectServer> directory;
    std::shared_ptr<feedstore::HistoryQuote> history;
    std::shared_ptr<feedstore::RealTimeQuote> realTime;
    std::shared_ptr<feedstore::QuoteServer> client;
    std::shared_ptr<StatusRecorder> statuses;
};

} // namespace quotetest
