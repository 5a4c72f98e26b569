// common::MarketAnalysisDataRelay: the one road from the market-analysis wrapper to a diagram.
// It forwards each of the five callbacks unchanged to its target until the target is cleared
// (RelayTarget): a diagram clears it first in its destructor.
#pragma once

#include <vector>

#include "common/RelayTarget.h"
#include "datacenter/IMarketAnalysis.h"

namespace common {

class MarketAnalysisDataRelay : public MarketAnalysisCallBacker,
                                public RelayTarget<MarketAnalysisCallBacker> {
public:
    explicit MarketAnalysisDataRelay(MarketAnalysisCallBacker* target) : RelayTarget(target) {}
    virtual ~MarketAnalysisDataRelay() = default;

    void onDistributionOfFluctuations(int id, const Result& result,
                                      const DistributionOfFluctuations& data) override
    {
        forward([&](MarketAnalysisCallBacker& target) {
            target.onDistributionOfFluctuations(id, result, data);
        });
    }
    void onHistoryTrendOfFluctuations(int id, const Result& result,
                                      const std::vector<TrendOfFluctuations>& data) override
    {
        forward([&](MarketAnalysisCallBacker& target) {
            target.onHistoryTrendOfFluctuations(id, result, data);
        });
    }
    void onHistoryStrengthAnalysis(int id, const Result& result,
                                   const std::vector<StrengthAnalysis>& data) override
    {
        forward([&](MarketAnalysisCallBacker& target) {
            target.onHistoryStrengthAnalysis(id, result, data);
        });
    }
    void onRealTimeTrendOfFluctuations(int id, const Result& result,
                                       const TrendOfFluctuations& data) override
    {
        forward([&](MarketAnalysisCallBacker& target) {
            target.onRealTimeTrendOfFluctuations(id, result, data);
        });
    }
    void onRealTimeStrengthAnalysis(int id, const Result& result,
                                    const StrengthAnalysis& data) override
    {
        forward([&](MarketAnalysisCallBacker& target) {
            target.onRealTimeStrengthAnalysis(id, result, data);
        });
    }
};

} // namespace common
