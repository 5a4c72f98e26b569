// CIndicatorsDataWrapper: the rows of the indicator service (capital flow, valuation band,
// profit ratio) a data source already fetched, per security (and adjustment mode), so that the
// service is asked only for what the cache does not hold.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "datacenter/IIndicators.h"

namespace formula {

// Slot order: 0 destructor, 1 capital flow, 2 valuation, 3 profit (high/low) ratio.
class IIndicatorsDataWrapper {
public:
    virtual ~IIndicatorsDataWrapper() = default;
    virtual common::Result GetCapitalFlow(const common::CodeID& code,
                                          const IndicatorDateRange& range,
                                          std::vector<CapitalFlowRow>& rows) = 0;
    virtual common::Result GetValuation(const common::CodeID& code, const IndicatorDateRange& range,
                                        std::vector<ValuationBandRow>& rows) = 0;
    virtual common::Result GetHighLowRatio(const common::CodeID& code,
                                           const IndicatorDateRange& range, int rightsMode,
                                           std::vector<ProfitRatioRow>& rows) = 0;
};

class CIndicatorsDataWrapper final : public IIndicatorsDataWrapper {
public:
    // The data centre's service unless one is given (not owned).
    explicit CIndicatorsDataWrapper(IIndicators* service = nullptr);

    common::Result GetCapitalFlow(const common::CodeID& code, const IndicatorDateRange& range,
                                  std::vector<CapitalFlowRow>& rows) override;
    common::Result GetValuation(const common::CodeID& code, const IndicatorDateRange& range,
                                std::vector<ValuationBandRow>& rows) override;
    common::Result GetHighLowRatio(const common::CodeID& code, const IndicatorDateRange& range,
                                   int rightsMode, std::vector<ProfitRatioRow>& rows) override;

private:
    IIndicators* service();

    std::mutex m_lock;
    IIndicators* m_service;
    std::map<common::CodeID, std::vector<CapitalFlowRow>> m_capitalFlow;
    std::map<common::CodeID, std::vector<ValuationBandRow>> m_valuation;
    std::map<common::CodeID, std::map<int, std::vector<ProfitRatioRow>>> m_ratio;
};

} // namespace formula
