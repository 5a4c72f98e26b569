// Market-analysis data: the distribution of fluctuations (rising and falling stocks and the
// stocks in each band of change), the trend of fluctuations (limit-up and limit-down counts
// through the day) and the three-day strength analysis. IMarketAnalysis hands a caller's
// request or subscription to every connected market-analysis server (IMarketAnalysisServer);
// the data comes to the caller's MarketAnalysisCallBacker under its request id.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/Result.h"
#include "datacenter/IServer.h"

// Time values are 64-bit numbers whose decimal digits read YYYYMMDDhhmmssmmm.
struct DistributionOfFluctuations {
    int64_t time = 0;
    int32_t riseCount = 0;
    int32_t fallCount = 0;
    std::vector<int32_t> rangeCounts; // stocks in each band of change, in the server's order
};

struct TrendOfFluctuations {
    int64_t time = 0;
    int32_t limitUpCount = 0;
    int32_t limitDownCount = 0;
    int32_t nonOneWordLimitUpCount = 0;
};

struct StrengthAnalysis {
    int64_t time = 0;
    int32_t limitUpCount3Days = 0;
    int32_t limitDownCount3Days = 0;
};

namespace common {

// Implemented by the caller; each operation does nothing unless overridden. The distribution
// operation serves both the history answer and the pushes: the request id tells them apart.
class MarketAnalysisCallBacker {
public:
    virtual void onDistributionOfFluctuations(int /*id*/, const common::Result& /*result*/,
                                              const DistributionOfFluctuations& /*data*/)
    {
    }
    virtual void onHistoryTrendOfFluctuations(int /*id*/, const common::Result& /*result*/,
                                              const std::vector<TrendOfFluctuations>& /*data*/)
    {
    }
    virtual void onHistoryStrengthAnalysis(int /*id*/, const common::Result& /*result*/,
                                           const std::vector<StrengthAnalysis>& /*data*/)
    {
    }
    virtual void onRealTimeTrendOfFluctuations(int /*id*/, const common::Result& /*result*/,
                                               const TrendOfFluctuations& /*data*/)
    {
    }
    virtual void onRealTimeStrengthAnalysis(int /*id*/, const common::Result& /*result*/,
                                            const StrengthAnalysis& /*data*/)
    {
    }

protected:
    ~MarketAnalysisCallBacker() = default;
};

} // namespace common

using PtrMarketAnalysisCallBacker = std::shared_ptr<common::MarketAnalysisCallBacker>;

// One market-analysis server (site type 4, label 3).
class IMarketAnalysisServer : public IServer {
public:
    virtual int generateRequestID() = 0;
    virtual common::Result
    requestDistributionOfFluctuations(int id, int64_t day,
                                      PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result cancelDistributionOfFluctuationsRequest(int id) = 0;
    virtual common::Result requestTrendOfFluctuations(int id, int64_t day,
                                                      PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result cancelTrendOfFluctuationsRequest(int id) = 0;
    virtual common::Result requestStrengthAnalysis(int id, int64_t begin, int64_t end,
                                                   PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result cancelStrengthAnalysisRequest(int id) = 0;
    virtual common::Result
    subscribeDistributionOfFluctuations(int id, PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result unsubscribelDistributionOfFluctuations(int id) = 0;
    virtual common::Result subscibeTrendOfFluctuations(int id,
                                                       PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result unsubscribeTrendOfFluctuations(int id) = 0;
    virtual common::Result subscibeStrengthAnalysis(int id,
                                                    PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result unsubscribeStrengthAnalysis(int id) = 0;
};

// The data centre's entry for market-analysis data (one process-wide object).
class IMarketAnalysis {
public:
    static IMarketAnalysis* instance();
    IMarketAnalysis() = default;
    IMarketAnalysis(const IMarketAnalysis&) = default;
    IMarketAnalysis& operator=(const IMarketAnalysis&) = default;
    virtual ~IMarketAnalysis() = default;

    virtual int generateRequestID() = 0;
    virtual common::Result
    requestDistributionOfFluctuation(int id, int64_t day,
                                     PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result cancelDistributionOfFluctuationsRequest(int id) = 0;
    virtual common::Result requestTrendOfFluctuations(int id, int64_t day,
                                                      PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result cancelTrendOfFluctuationsRequest(int id) = 0;
    virtual common::Result requestStrengthAnalysis(int id, int64_t begin, int64_t end,
                                                   PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result cancelStrengthAnalysisRequest(int id) = 0;
    virtual common::Result
    subscribeDistributionOfFluctuations(int id, PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result unsubscribeDistributionOfFluctuations(int id) = 0;
    virtual common::Result subscribeTrendOfFluctuations(int id,
                                                        PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result unsubscribeTrendOfFluctuations(int id) = 0;
    virtual common::Result subscribeStrengthAnalysis(int id,
                                                     PtrMarketAnalysisCallBacker callBacker) = 0;
    virtual common::Result unsubscribeStrengthAnalysis(int id) = 0;
};
