// common::QuoteDataRelay: the one road from the quote wrapper to a chart. It forwards each of
// the thirteen callbacks unchanged to its target while holding its own mutex, so clearing the
// target waits for a callback in flight, and nothing reaches the target afterwards. The mutex
// is recursive: a target may clear the relay from inside its own callback.
#pragma once

#include <mutex>

#include "datacenter/QuoteCallBacker.h"

namespace common {

class QuoteDataRelay : public QuoteDataCallBacker {
public:
    explicit QuoteDataRelay(QuoteDataCallBacker* target) : m_target(target) {}

    void onHistoryKline(int id, const Result& result, const std::vector<KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap& series) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onHistoryKline(id, result, bars, series);
    }
    void onHistoryTimeShare(int id, const Result& result, const std::vector<TimeShareData>& points,
                            const feedstore::IndicatorSeriesMap& series) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onHistoryTimeShare(id, result, points, series);
    }
    void onHistoryDealTick(int id, const Result& result, const std::vector<DealTick>& ticks) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onHistoryDealTick(id, result, ticks);
    }
    void onHistoryCallaction(int id, const Result& result,
                             const std::vector<CallAuctionItem>& items) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onHistoryCallaction(id, result, items);
    }
    void onHistoryShortTerm(int id, const Result& result,
                            const std::vector<ShortTermEvent>& items) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onHistoryShortTerm(id, result, items);
    }
    void onRealTimeKline(int id, const Result& result, const std::vector<KlineBar>& bars,
                         const feedstore::IndicatorPointMap& points) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeKline(id, result, bars, points);
    }
    void onRealTimeTimeShare(int id, const Result& result, const std::vector<TimeShareData>& points,
                             const feedstore::IndicatorPointMap& indicators) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeTimeShare(id, result, points, indicators);
    }
    void onRealTimeQuoteTable(int id, const Result& result,
                              const std::vector<TableQuote>& rows) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeQuoteTable(id, result, rows);
    }
    void onRealTimeDealTick(int id, const Result& result, const std::vector<DealTick>& ticks) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeDealTick(id, result, ticks);
    }
    void onRealTimeCallAuction(int id, const Result& result,
                               const std::vector<CallAuctionItem>& items) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeCallAuction(id, result, items);
    }
    void onRealTimeAfterHours(int id, const Result& result,
                              const std::vector<AfterHoursQuote>& items) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeAfterHours(id, result, items);
    }
    void onRealTimeShortTerm(int id, const Result& result,
                             const std::vector<ShortTermEvent>& items) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeShortTerm(id, result, items);
    }
    void onCostDistribution(int id, const Result& result, const CostDistributionData& data) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onCostDistribution(id, result, data);
    }

    // Last operation: drops the target; returns once no callback is forwarding to it.
    void clearTarget()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_target = nullptr;
    }

    bool hasTarget()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        return m_target != nullptr;
    }

private:
    std::recursive_mutex m_mutex;
    QuoteDataCallBacker* m_target;
};

} // namespace common
