// A subscriber that records what reaches it.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "datacenter/QuoteCallBacker.h"

namespace feedstore::testing {

class RecordingSubscriber : public common::QuoteDataCallBacker {
public:
    struct Answer {
        std::string kind;
        int id;
        bool success;
        std::string message;
        size_t size;
    };

    std::vector<Answer> answers()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }
    std::vector<common::TableQuote> lastTable()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return table;
    }
    size_t count() { return answers().size(); }
    // The indicators of the last K-line or time-share delivery of each kind.
    feedstore::IndicatorSeriesMap lastSeries()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return series;
    }
    feedstore::IndicatorPointMap lastPoints()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return points;
    }

    void onHistoryKline(int id, const common::Result& r, const std::vector<common::KlineBar>& v,
                        const feedstore::IndicatorSeriesMap& i) override
    {
        keep(series, i);
        add("historyKline", id, r, v.size());
    }
    void onHistoryTimeShare(int id, const common::Result& r,
                            const std::vector<common::TimeShareData>& v,
                            const feedstore::IndicatorSeriesMap& i) override
    {
        keep(series, i);
        add("historyTimeShare", id, r, v.size());
    }
    void onHistoryDealTick(int id, const common::Result& r,
                           const std::vector<common::DealTick>& v) override
    {
        add("historyDealTick", id, r, v.size());
    }
    void onHistoryCallaction(int id, const common::Result& r,
                             const std::vector<common::CallAuctionItem>& v) override
    {
        add("historyCallaction", id, r, v.size());
    }
    void onHistoryShortTerm(int id, const common::Result& r,
                            const std::vector<common::ShortTermEvent>& v) override
    {
        add("historyShortTerm", id, r, v.size());
    }
    void onCostDistribution(int id, const common::Result& r,
                            const common::CostDistributionData& d) override
    {
        add("costDistribution", id, r, d.priceVolumes.size());
    }
    void onRealTimeKline(int id, const common::Result& r, const std::vector<common::KlineBar>& v,
                         const feedstore::IndicatorPointMap& i) override
    {
        keep(points, i);
        add("kline", id, r, v.size());
    }
    void onRealTimeTimeShare(int id, const common::Result& r,
                             const std::vector<common::TimeShareData>& v,
                             const feedstore::IndicatorPointMap& i) override
    {
        keep(points, i);
        add("timeShare", id, r, v.size());
    }
    void onRealTimeQuoteTable(int id, const common::Result& r,
                              const std::vector<common::TableQuote>& v) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            table = v;
        }
        add("table", id, r, v.size());
    }
    void onRealTimeDealTick(int id, const common::Result& r,
                            const std::vector<common::DealTick>& v) override
    {
        add("dealTick", id, r, v.size());
    }
    void onRealTimeCallAuction(int id, const common::Result& r,
                               const std::vector<common::CallAuctionItem>& v) override
    {
        add("callAuction", id, r, v.size());
    }
    void onRealTimeAfterHours(int id, const common::Result& r,
                              const std::vector<common::AfterHoursQuote>& v) override
    {
        add("afterHours", id, r, v.size());
    }
    void onRealTimeShortTerm(int id, const common::Result& r,
                             const std::vector<common::ShortTermEvent>& v) override
    {
        add("shortTerm", id, r, v.size());
    }

private:
    template <typename Map> void keep(Map& to, const Map& from)
    {
        std::lock_guard<std::mutex> lock(mutex);
        to = from;
    }
    void add(const char* kind, int id, const common::Result& r, size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back({kind, id, r.success, r.message, size});
    }
    std::mutex mutex;
    std::vector<Answer> received;
    std::vector<common::TableQuote> table;
    feedstore::IndicatorSeriesMap series;
    feedstore::IndicatorPointMap points;
};

inline common::CodeID stock(const std::string& code, int market = 0)
{
    return common::CodeID(0, market, code);
}

} // namespace feedstore::testing
