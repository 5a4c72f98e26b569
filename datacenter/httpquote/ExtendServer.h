// The quote server of the extended market (market 5, "EX"): history K-lines, time-shares and
// deal ticks answered once on the pool, subscriptions to time-shares, deal ticks and the quote
// table refreshed every 3 s from web services (ExtendReplies.h). The market has one live
// security, the index KTW002: every time-share and tick subscriber gets its data. K-line
// subscriptions are recorded but never pushed.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "datacenter/IServer.h"
#include "httpquote/ExtendReplies.h"
#include "support/PoolWork.h"

namespace feedstore {

// What the server reaches outside itself; productionExtendServices() wires the real ones.
struct ExtendServices {
    ExtendHttp http;
    std::function<int64_t()> nowSeconds;    // the refresh clock's time
    std::function<uint32_t()> serverDate;   // today's server date yyyymmdd
    std::function<uint32_t()> liveDay;      // the trading calendar's day of live data (kind 3)
    std::function<bool(const std::string&, common::CodeID&)> findCodeID;
    std::function<void(IMaintainTask*)> addMaintainTask;
    std::function<void(IMaintainTask*)> removeMaintainTask;
    CThreadPool* pool = nullptr; // null: the shared pool
};

ExtendServices productionExtendServices(const std::atomic<bool>* stopping);

class ExtendServer final : public IQuoteServer,
                           public IMaintainTask,
                           public std::enable_shared_from_this<ExtendServer> {
public:
    ExtendServer(const common::QuoteServerInfo& site, ExtendServices services);
    // Builds the production services around the server's own pool work.
    explicit ExtendServer(const common::QuoteServerInfo& site);
    ~ExtendServer() override;

    const common::QuoteServerInfo& getServerInfo() override { return m_info; }
    common::ServerLabel getServerLabel() const override;
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> listener) override;
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> listener) override;
    common::Result init() override;
    common::Result reinit() override { return common::Result::ok(); }
    // Leaves the maintenance list, withdraws queued work and waits for running work.
    common::Result release() override;
    common::Result connect() override;
    common::Result disconnect() override;
    bool isConnect() override { return m_info.connected.load(); }

    int generateRequestID() override;
    bool isSupportCode(const common::CodeID& code, common::QuoteDataType dataType) override;
    common::Result requestKlineData(int id, const common::KlineRequest& request) override;
    common::Result cancelKlineDataRequest(int id) override;
    common::Result requestTimeShareData(int id, const common::TimeShareRequest& request) override;
    common::Result cancelTimeShareDataRequest(int id) override;
    common::Result requestDealTickData(int id, const common::TimeShareRequest& request) override;
    common::Result cancelDealTickDataRequest(int id) override;
    common::Result requestCallactionData(int id, const common::TimeShareRequest& request) override;
    common::Result cancelCallactionDataRequest(int id) override;
    common::Result requestShortTermData(int id, const common::ShortTermRequest& request) override;
    common::Result cancelShortTermDataRequest(int id) override;
    common::Result subscribeKline(int id, const common::KlineSubscribe& subscribe) override;
    common::Result unsubscribeKline(int id) override;
    common::Result subscribeTimeShare(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeTimeShare(int id) override;
    common::Result subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& subscribe) override;
    common::Result unsubscribeRTableQuoteBatch(int id) override;
    common::Result subscribeDealTick(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeDealTick(int id) override;
    common::Result subscribeCallAuction(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeCallAuction(int id) override;
    common::Result subscribeAfterHours(int id, const common::AfterHoursQuoteSubscribe& subscribe) override;
    common::Result unsubscribeAfterHours(int id) override;
    common::Result subscribeShortTerm(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeShortTerm(int id) override;
    common::Result requestCostDistributionData(int id, const common::CostDistributionRequest& request) override;

    // The maintenance pass: every 3 s (one clock for all servers) queues one refresh as pool
    // work, never more than one in flight; no HTTP runs on the maintenance thread.
    void doMaintainTask() override;

    void refreshQuoteTable();
    void refreshDealTick();
    void refreshTimeShare();
    void clearSubscriptions();

    // True while the server's work is being stopped (its HTTP exchanges give up).
    const std::atomic<bool>& stopping() const { return m_work->stopping(); }

    // The process-wide request counter and refresh clock start again (tests).
    static void resetSharedState();

private:
    using Subscribers = std::map<int, std::shared_ptr<common::QuoteDataCallBacker>>;
    struct KlineKeyOrder {
        bool operator()(const common::KlineSubscribe& a, const common::KlineSubscribe& b) const;
    };
    void notify(common::StatusType type, const common::Result& result);
    void remember(int id, std::shared_ptr<common::QuoteDataCallBacker> callback);
    void forget(int id);
    bool queueWork(std::function<void()> work);
    template <class Record, class Query>
    std::vector<Record> queryThreeTimes(Query query, common::Result& result);

    common::QuoteServerInfo m_info;
    std::unique_ptr<PoolWork> m_work;
    ExtendServices m_services;
    const uint32_t m_supportedKinds = 7;

    std::mutex m_listenersMutex;
    std::list<std::shared_ptr<common::StatusCallBacker>> m_listeners;
    std::mutex m_tableMutex;
    Subscribers m_tableSubscribers;
    std::mutex m_tickMutex;
    common::DealTick m_lastTick;
    Subscribers m_tickSubscribers;
    std::mutex m_timeShareMutex;
    common::TimeShareData m_lastPoint;
    Subscribers m_timeShareSubscribers;
    std::mutex m_klineMutex;
    std::map<common::KlineSubscribe, std::vector<int>, KlineKeyOrder> m_klineSubscriptions;
    std::mutex m_registryMutex;
    Subscribers m_registry;
    std::mutex m_refreshMutex; // one refresh at a time
    std::atomic<bool> m_refreshQueued{false};
};

void registerExtendServerType();

} // namespace feedstore
