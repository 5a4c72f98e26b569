// IIndicators: daily series of one security from the indicator web service (capital flow by
// order size, valuation band, profit ratio). Every query is one blocking HTTP POST; the rows go
// into the caller's vector only when the whole reply was read. Slot order fixed.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "common/CodeID.h"
#include "common/Result.h"

// Start and end of a query, 17-digit YYYYMMDDhhmmssmmm values (only the dates are sent).
struct IndicatorDateRange {
    int64_t start = 0;
    int64_t end = 0;
};

// One trading day of the capital flow; day is YYYYMMDD * 1,000,000,000.
struct CapitalFlowRow {
    int64_t day = 0;
    double largeBuy = 0;
    double largeSell = 0;
    double bigBuy = 0;
    double bigSell = 0;
    double middleBuy = 0;
    double middleSell = 0;
    double smallBuy = 0;
    double smallSell = 0;
};

struct ValuationBandRow {
    int64_t day = 0;
    double unadjustedUpper = 0;
    double unadjustedLower = 0;
    double upper = 0;
    double lower = 0;
};

struct ProfitRatioRow {
    int64_t day = 0;
    double ratio = DBL_MAX; // a fraction; DBL_MAX: no value
};

class IIndicators {
public:
    virtual ~IIndicators() = default;                                                    // 0
    virtual common::Result getZjlxStock(const common::CodeID& id,                        // 1
                                        const IndicatorDateRange& range,
                                        std::vector<CapitalFlowRow>& rows) = 0;
    virtual common::Result getGzzb(const common::CodeID& id, const IndicatorDateRange& range,
                                   std::vector<ValuationBandRow>& rows) = 0;             // 2
    virtual common::Result getHLBL(const common::CodeID& id, const IndicatorDateRange& range,
                                   int adjustment, std::vector<ProfitRatioRow>& rows) = 0; // 3

    // The data centre's one service; its address is read from the system settings on the
    // first call (not again when that fails).
    static IIndicators* instance();
};
