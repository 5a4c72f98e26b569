// CIndicators: the indicator data service (IIndicators) over the indicator web service.
#pragma once

#include <string>

#include "datacenter/IIndicators.h"

namespace feedstore::info {

class CIndicators final : public IIndicators {
public:
    // baseAddress: the service's root ("IndicatorsURL" of the system settings).
    explicit CIndicators(std::string baseAddress = {}) : m_base(std::move(baseAddress)) {}

    common::Result getZjlxStock(const common::CodeID& id, const IndicatorDateRange& range,
                                std::vector<CapitalFlowRow>& rows) override;
    common::Result getGzzb(const common::CodeID& id, const IndicatorDateRange& range,
                           std::vector<ValuationBandRow>& rows) override;
    common::Result getHLBL(const common::CodeID& id, const IndicatorDateRange& range,
                           int adjustment, std::vector<ProfitRatioRow>& rows) override;

    const std::string& baseAddress() const { return m_base; }
    void setBaseAddress(std::string base) { m_base = std::move(base); }

    // The start of instance(): the address from the system settings, or why there is none.
    common::Result initialise();

private:
    std::string m_base;
};

} // namespace feedstore::info
