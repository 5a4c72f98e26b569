// IMarketAnalysisWrapper: the process-wide market-analysis request layer between the
// market-analysis diagrams and the data centre's IMarketAnalysis. It hands out the diagrams'
// request ids, asks the service for history, pushes or both depending on whether the date is
// today and a trading day, routes every answer back under the caller's id, and holds the pushes
// of a request that come before its history answer, merging them into it.
//
// Its mutex guards only its tables: no caller's callback runs under it, and the service's
// cancel and unsubscribe operations (which wait for a delivery in progress, a delivery that may
// itself wait for this mutex) are called after it is released.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/Result.h"
#include "common/TradeCalendar.h"
#include "datacenter/IMarketAnalysis.h"

namespace candleview::analysis {

// yyyyMMddHHmmss000 of a local calendar time.
uint64_t TimeToDateTimeNumber(const std::tm& local);
inline uint32_t DateOf(uint64_t dateTime)
{
    return uint32_t(dateTime / 1000000000ULL);
}

class IMarketAnalysisWrapper {
public:
    static std::shared_ptr<IMarketAnalysisWrapper> instance();

    virtual ~IMarketAnalysisWrapper() = default;
    virtual void clearRequests() = 0;
    virtual int generateRequestID() = 0;
    virtual common::Result requestDistributionOfFluctuation(
        int id, uint64_t dateTime, std::shared_ptr<common::MarketAnalysisCallBacker> callback) = 0;
    virtual common::Result cancelDistributionOfFluctuationsRequest(int id) = 0;
    virtual common::Result
    requestTrendOfFluctuations(int id, uint64_t dateTime,
                               std::shared_ptr<common::MarketAnalysisCallBacker> callback) = 0;
    virtual common::Result cancelTrendOfFluctuationsRequest(int id) = 0;
    virtual common::Result
    requestStrengthAnalysis(int id, uint64_t begin, uint64_t end,
                            std::shared_ptr<common::MarketAnalysisCallBacker> callback) = 0;
    virtual common::Result cancelStrengthAnalysisRequest(int id) = 0;
};

// What the wrapper reaches: the service (asked on every call; null: every request fails), the
// server date (yyyymmdd, 0 when unknown) and the trade calendar.
struct MarketAnalysisWrapperServices {
    std::function<IMarketAnalysis*()> service;
    std::function<uint32_t()> serverDate;
    std::shared_ptr<common::ITradeCalendar> calendar;
};

class MarketAnalysisWrapper : public IMarketAnalysisWrapper,
                              public common::MarketAnalysisCallBacker,
                              public std::enable_shared_from_this<MarketAnalysisWrapper> {
public:
    explicit MarketAnalysisWrapper(MarketAnalysisWrapperServices services = {});
    ~MarketAnalysisWrapper() override = default;

    void clearRequests() override;
    int generateRequestID() override;
    common::Result requestDistributionOfFluctuation(
        int id, uint64_t dateTime,
        std::shared_ptr<common::MarketAnalysisCallBacker> callback) override;
    common::Result cancelDistributionOfFluctuationsRequest(int id) override;
    common::Result
    requestTrendOfFluctuations(int id, uint64_t dateTime,
                               std::shared_ptr<common::MarketAnalysisCallBacker> callback) override;
    common::Result cancelTrendOfFluctuationsRequest(int id) override;
    common::Result
    requestStrengthAnalysis(int id, uint64_t begin, uint64_t end,
                            std::shared_ptr<common::MarketAnalysisCallBacker> callback) override;
    common::Result cancelStrengthAnalysisRequest(int id) override;

    // The service's answers and pushes, under the service's ids.
    void onDistributionOfFluctuations(int id, const common::Result& result,
                                      const DistributionOfFluctuations& data) override;
    void onHistoryTrendOfFluctuations(int id, const common::Result& result,
                                      const std::vector<TrendOfFluctuations>& data) override;
    void onHistoryStrengthAnalysis(int id, const common::Result& result,
                                   const std::vector<StrengthAnalysis>& data) override;
    void onRealTimeTrendOfFluctuations(int id, const common::Result& result,
                                       const TrendOfFluctuations& data) override;
    void onRealTimeStrengthAnalysis(int id, const common::Result& result,
                                    const StrengthAnalysis& data) override;

    // For tests: the number of live request records and service ids.
    size_t RequestCount();
    size_t SinkCount();

    // The three kinds of request and how one of their service ids is stopped.
    enum class Kind { Distribution, Trend, Strength };
    using StopCall = std::function<common::Result(IMarketAnalysis&, int)>;

private:
    struct Record {
        int historyId = -1;
        int subscriptionId = -1;
        StopCall unsubscribe;
        StopCall cancel;
    };
    struct Sink {
        std::shared_ptr<common::MarketAnalysisCallBacker> callback;
        bool historyDelivered = false;
    };
    struct PendingStop {
        StopCall call;
        int id;
    };

    common::Result request(Kind kind, int id, uint64_t first, uint64_t second,
                           std::shared_ptr<common::MarketAnalysisCallBacker> callback);
    common::Result cancel(int id);
    bool IsHistoryNeeded(uint64_t dateTime) const;
    void forgetLocked(int serviceId);
    void dropHeldLocked(int caller);
    void runStops(const std::vector<PendingStop>& stops);
    // The sink of a service id and its caller id; false when the answer reaches nobody.
    bool sinkOf(int serviceId, std::shared_ptr<common::MarketAnalysisCallBacker>& callback,
                int& caller);
    // A push held back: true when the caller's history answer is still to come.
    bool historyPendingLocked(int caller);
    // A history answer handed on with the caller's held pushes that are later than its last
    // record appended; from then on pushes go straight through.
    // A push handed on, or held by the hold rule while the caller's history is still to come.
    template <class Item, class Hold, class Deliver>
    void deliverPush(int id, const common::Result& result, const Item& data,
                     std::map<int, std::vector<Item>>& heldPushes, Hold hold, Deliver deliver);
    template <class Item, class Deliver>
    void deliverHistory(int id, const common::Result& result, const std::vector<Item>& data,
                        std::map<int, std::vector<Item>>& heldPushes, Deliver deliver);

    MarketAnalysisWrapperServices m_services;
    std::mutex m_mutex;
    int m_counter = 0;
    std::map<int, Record> m_requests;
    std::map<int, Sink> m_sinks;
    std::map<int, int> m_owners;
    std::map<int, std::vector<TrendOfFluctuations>> m_heldTrends;
    std::map<int, std::vector<StrengthAnalysis>> m_heldStrength; // the latest push only
};

} // namespace candleview::analysis
