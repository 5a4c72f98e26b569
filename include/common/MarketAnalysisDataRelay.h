// common::MarketAnalysisDataRelay: the one road from the market-analysis wrapper to a diagram.
// It forwards each of the five callbacks unchanged to its target while holding its own mutex,
// so clearing the target waits for a callback in flight, and nothing reaches the target
// afterwards: a diagram clears it first in its destructor. The mutex is recursive: a target may
// clear the relay from inside its own callback.
#pragma once

#include <mutex>
#include <vector>

#include "datacenter/IMarketAnalysis.h"

namespace common {

class MarketAnalysisDataRelay : public MarketAnalysisCallBacker {
public:
    explicit MarketAnalysisDataRelay(MarketAnalysisCallBacker* target) : m_target(target) {}
    virtual ~MarketAnalysisDataRelay() = default;

    void onDistributionOfFluctuations(int id, const Result& result, const DistributionOfFluctuations& data) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onDistributionOfFluctuations(id, result, data);
    }
    void onHistoryTrendOfFluctuations(int id, const Result& result,
                                      const std::vector<TrendOfFluctuations>& data) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onHistoryTrendOfFluctuations(id, result, data);
    }
    void onHistoryStrengthAnalysis(int id, const Result& result, const std::vector<StrengthAnalysis>& data) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onHistoryStrengthAnalysis(id, result, data);
    }
    void onRealTimeTrendOfFluctuations(int id, const Result& result, const TrendOfFluctuations& data) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeTrendOfFluctuations(id, result, data);
    }
    void onRealTimeStrengthAnalysis(int id, const Result& result, const StrengthAnalysis& data) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            m_target->onRealTimeStrengthAnalysis(id, result, data);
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
    MarketAnalysisCallBacker* m_target;
};

} // namespace common
