// common::QuoteDataRelay: the one road from the quote wrapper to a chart. It forwards each of
// the thirteen callbacks unchanged to its target until the target is cleared (RelayTarget).
#pragma once

#include "common/RelayTarget.h"
#include "datacenter/QuoteCallBacker.h"

namespace common {

class QuoteDataRelay : public QuoteDataCallBacker, public RelayTarget<QuoteDataCallBacker> {
public:
    explicit QuoteDataRelay(QuoteDataCallBacker* target) : RelayTarget(target) {}

    void onHistoryKline(int id, const Result& result, const std::vector<KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap& series) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onHistoryKline(id, result, bars, series); });
    }
    void onHistoryTimeShare(int id, const Result& result, const std::vector<TimeShareData>& points,
                            const feedstore::IndicatorSeriesMap& series) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onHistoryTimeShare(id, result, points, series); });
    }
    void onHistoryDealTick(int id, const Result& result, const std::vector<DealTick>& ticks) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onHistoryDealTick(id, result, ticks); });
    }
    void onHistoryCallaction(int id, const Result& result,
                             const std::vector<CallAuctionItem>& items) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onHistoryCallaction(id, result, items); });
    }
    void onHistoryShortTerm(int id, const Result& result,
                            const std::vector<ShortTermEvent>& items) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onHistoryShortTerm(id, result, items); });
    }
    void onRealTimeKline(int id, const Result& result, const std::vector<KlineBar>& bars,
                         const feedstore::IndicatorPointMap& points) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onRealTimeKline(id, result, bars, points); });
    }
    void onRealTimeTimeShare(int id, const Result& result, const std::vector<TimeShareData>& points,
                             const feedstore::IndicatorPointMap& indicators) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onRealTimeTimeShare(id, result, points, indicators); });
    }
    void onRealTimeQuoteTable(int id, const Result& result,
                              const std::vector<TableQuote>& rows) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onRealTimeQuoteTable(id, result, rows); });
    }
    void onRealTimeDealTick(int id, const Result& result, const std::vector<DealTick>& ticks) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onRealTimeDealTick(id, result, ticks); });
    }
    void onRealTimeCallAuction(int id, const Result& result,
                               const std::vector<CallAuctionItem>& items) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onRealTimeCallAuction(id, result, items); });
    }
    void onRealTimeAfterHours(int id, const Result& result,
                              const std::vector<AfterHoursQuote>& items) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onRealTimeAfterHours(id, result, items); });
    }
    void onRealTimeShortTerm(int id, const Result& result,
                             const std::vector<ShortTermEvent>& items) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onRealTimeShortTerm(id, result, items); });
    }
    void onCostDistribution(int id, const Result& result, const CostDistributionData& data) override
    {
        forward([&](QuoteDataCallBacker& target) { target.onCostDistribution(id, result, data); });
    }
};

} // namespace common
