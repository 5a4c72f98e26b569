// A quote server peer on a free loopback port with a fixed clock (2024-06-05 10:30:00 Beijing,
// an hour into the session) and a QuoteServer client pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "QuotePeer.h"
#include "common/TimeHelper.h"
#include "quoteserver/QuoteServer.h"

namespace quotetest {

constexpr uint64_t kClockMs = 1717554600000ull; // 2024-06-05 02:30:00 UTC
constexpr uint32_t kTradingDate = 20240605;

// Deal ticks are only asked for the server's own date, which its time push sets a moment after
// the ready notice.
inline void waitForTheServersDate()
{
    uint32_t date = 0, time = 0;
    for (int i = 0; i < 200 && !(TimeHelper::getServerTime(date, time) && date == kTradingDate); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(date, kTradingDate) << "the server's date did not arrive";
}

constexpr int kSessionMinutes = 60;
inline const char* kToken = "0123456789abcdef0123456789abcdef";
constexpr int kServerId = 7;

// Waits on a condition with a generous bound; the tests never measure time.
class Waiter {
public:
    template <typename Predicate> bool waitFor(Predicate predicate, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), predicate);
    }
    void notify() { changed.notify_all(); }
    std::mutex mutex;
    std::condition_variable changed;
};

struct StatusRecorder : common::StatusCallBacker, Waiter {
    struct Entry {
        int status;
        common::Result result;
        int serverId;
    };
    std::vector<Entry> entries;
    void onStatus(common::StatusType status, const common::Result& result, int serverId) override
    {
        // The hook runs under its own lock (a status it raises comes back on the same thread),
        // so that once setOnEach returns no hook given before runs any more.
        std::lock_guard<std::recursive_mutex> running(hookMutex);
        std::function<void(int)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            entries.push_back({status, result, serverId});
            hook = onEach;
        }
        notify();
        if (hook)
            hook(status);
    }
    // What runs after each status, on the thread that raised it. Waits for a hook that runs.
    void setOnEach(std::function<void(int)> hook)
    {
        std::lock_guard<std::recursive_mutex> running(hookMutex);
        std::lock_guard<std::mutex> lock(mutex);
        onEach = std::move(hook);
    }
    // The count with the lock held (inside a waitFor condition).
    size_t count(int status)
    {
        size_t n = 0;
        for (const auto& entry : entries)
            n += entry.status == status;
        return n;
    }
    size_t countNow(int status)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count(status);
    }
    bool waitForCount(int status, size_t wanted, int timeoutMs = 5000)
    {
        return waitFor([&] { return count(status) >= wanted; }, timeoutMs);
    }

private:
    std::function<void(int)> onEach;
    std::recursive_mutex hookMutex;
};

// Records every delivery by kind with its id and result; the indicators of K-line and
// time-share deliveries are kept beside them, one map per delivery.
struct DataRecorder : common::QuoteDataCallBacker, Waiter {
    template <typename T> struct Delivery {
        int id;
        common::Result result;
        std::vector<T> data;
    };
    std::vector<Delivery<common::KlineBar>> historyKlines, realTimeKlines;
    std::vector<Delivery<common::TimeShareData>> historyTimeShares;
    std::vector<Delivery<common::DealTick>> historyTicks, realTimeTicks;
    std::vector<Delivery<common::CallAuctionItem>> historyAuctions;
    std::vector<Delivery<common::ShortTermEvent>> historyShortTerms;
    std::vector<Delivery<common::TableQuote>> tables;
    std::vector<feedstore::IndicatorSeriesMap> historyKlineIndicators, historyTimeShareIndicators;
    std::vector<feedstore::IndicatorPointMap> realTimeKlineIndicators;
    std::vector<Delivery<common::AfterHoursQuote>> afterHours;

    template <typename T>
    void add(std::vector<Delivery<T>>& list, int id, const common::Result& result,
             const std::vector<T>& data)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            list.push_back({id, result, data});
        }
        notify();
    }
    template <typename T, typename Map>
    void addWith(std::vector<Delivery<T>>& list, int id, const common::Result& result,
                 const std::vector<T>& data, std::vector<Map>& maps, const Map& indicators)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            list.push_back({id, result, data});
            maps.push_back(indicators);
        }
        notify();
    }
    void onHistoryKline(int id, const common::Result& r, const std::vector<common::KlineBar>& d,
                        const feedstore::IndicatorSeriesMap& indicators) override
    {
        addWith(historyKlines, id, r, d, historyKlineIndicators, indicators);
    }
    void onHistoryTimeShare(int id, const common::Result& r,
                            const std::vector<common::TimeShareData>& d,
                            const feedstore::IndicatorSeriesMap& indicators) override
    {
        addWith(historyTimeShares, id, r, d, historyTimeShareIndicators, indicators);
    }
    void onHistoryDealTick(int id, const common::Result& r,
                           const std::vector<common::DealTick>& d) override
    {
        add(historyTicks, id, r, d);
    }
    void onHistoryCallaction(int id, const common::Result& r,
                             const std::vector<common::CallAuctionItem>& d) override
    {
        add(historyAuctions, id, r, d);
    }
    void onHistoryShortTerm(int id, const common::Result& r,
                            const std::vector<common::ShortTermEvent>& d) override
    {
        add(historyShortTerms, id, r, d);
    }
    void onRealTimeKline(int id, const common::Result& r, const std::vector<common::KlineBar>& d,
                         const feedstore::IndicatorPointMap& indicators) override
    {
        addWith(realTimeKlines, id, r, d, realTimeKlineIndicators, indicators);
    }
    void onRealTimeDealTick(int id, const common::Result& r,
                            const std::vector<common::DealTick>& d) override
    {
        add(realTimeTicks, id, r, d);
    }
    void onRealTimeQuoteTable(int id, const common::Result& r,
                              const std::vector<common::TableQuote>& d) override
    {
        add(tables, id, r, d);
    }
    void onRealTimeAfterHours(int id, const common::Result& r,
                              const std::vector<common::AfterHoursQuote>& d) override
    {
        add(afterHours, id, r, d);
    }
    template <typename T> size_t countFor(const std::vector<Delivery<T>>& list, int id)
    {
        size_t n = 0;
        for (const auto& delivery : list)
            n += delivery.id == id;
        return n;
    }
};

inline common::CodeID stock(const char* code, int market = common::MARKET_SH)
{
    return common::CodeID(common::KIND_STOCK, market, code);
}

// Starts a quote peer on a free loopback port with the tests' token, clock and push interval.
inline void startQuotePeer(std::unique_ptr<peerkit::TcpPeer>& peer,
                           std::shared_ptr<peerquote::QuotePeerService>& service,
                           const std::function<void(peerquote::QuotePeerOptions&)>& adjust = {})
{
    peerkit::TcpPeerOptions peerOptions;
    peerOptions.name = "quote";
    peerOptions.maxLifetimeMs = 60000;
    peer = std::make_unique<peerkit::TcpPeer>(peerOptions);
    peerquote::QuotePeerOptions options;
    options.token = kToken;
    options.clock = [] { return kClockMs; };
    options.pushIntervalMs = 100;
    if (adjust)
        adjust(options);
    service = peerquote::setupQuotePeer(*peer, options);
    ASSERT_TRUE(peer->start().success);
}

// A K-line request of 600000.SH for the recorder, with the indicators to attach.
inline common::KlineRequest klineRequest(const std::shared_ptr<DataRecorder>& recorder, int period,
                                         uint32_t count, std::vector<std::string> attachIndex = {})
{
    common::KlineRequest request;
    request.code = stock("600000");
    request.period = period;
    request.maxCount = count;
    request.attachIndex = std::move(attachIndex);
    request.callBacker = recorder;
    return request;
}

class QuotePeerFixture : public ::testing::Test {
protected:
    void SetUp() override { startPeer({}); }

    void startPeer(std::function<void(peerquote::QuotePeerOptions&)> adjust)
    {
        startQuotePeer(peer, service, adjust);

        common::QuoteServerInfo info;
        info.serverId = kServerId;
        info.address = "127.0.0.1";
        info.port = peer->port();
        info.name = "quote peer";
        server = std::make_shared<feedstore::QuoteServer>(info);
        server->setTokenSource([this](bool refresh) {
            std::lock_guard<std::mutex> lock(tokenMutex);
            tokenRefreshes.push_back(refresh);
            return std::string(kToken);
        });
        server->setUserIdSource([](std::string& userId) {
            userId = "tester";
            return true;
        });
        server->setReconnectDelay(100);
        statuses = std::make_shared<StatusRecorder>();
        server->registerStatusCallBacker(statuses);
        ASSERT_TRUE(server->init().success);
    }

    void TearDown() override
    {
        if (server) {
            server->disconnect();
            server->release();
        }
        if (peer)
            peer->stop();
    }

    // Connects and waits for the ready notice.
    void connectReady()
    {
        const common::Result result = server->connect();
        ASSERT_TRUE(result.success) << result.message;
        ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, 1)) << "no ready notice";
        ASSERT_TRUE(server->isReady());
    }

    void waitForServerDate() { waitForTheServersDate(); }

    // A history request answered: the peer reads and answers in order on one connection, and the
    // client delivers in order, so everything either side sent before has been handled.
    bool roundTrip(int requestId = 990)
    {
        auto answered = std::make_shared<DataRecorder>();
        common::KlineRequest daily;
        daily.code = stock("600000");
        daily.period = 11;
        daily.maxCount = 1;
        daily.callBacker = answered;
        return server->requestKlineData(requestId, daily).success &&
               answered->waitFor([&] { return !answered->historyKlines.empty(); });
    }

    const peermarket::PeerMarket& market() { return service->market(); }
    const peermarket::Security& security(const char* key) { return *market().find(key); }

    std::unique_ptr<peerkit::TcpPeer> peer;
    std::shared_ptr<peerquote::QuotePeerService> service;
    std::shared_ptr<feedstore::QuoteServer> server;
    std::shared_ptr<StatusRecorder> statuses;
    std::mutex tokenMutex;
    std::vector<bool> tokenRefreshes;
};

} // namespace quotetest
