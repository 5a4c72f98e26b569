// History quote router: one answer per request id (even ids, from 0).
#pragma once

#include <memory>

#include "datacenter/QuoteCallBacker.h"

class IHistoryQuote {
public:
    static std::shared_ptr<IHistoryQuote> instance();

    virtual ~IHistoryQuote() = default;
    virtual int generateRequestID() = 0;
    virtual common::Result requestKlineData(int requestId, const common::KlineRequest& request) = 0;
    virtual common::Result cancelKlineDataRequest(int requestId) = 0;
    virtual common::Result requestTimeShareData(int requestId,
                                                const common::TimeShareRequest& request) = 0;
    virtual common::Result cancelTimeShareDataRequest(int requestId) = 0;
    virtual common::Result requestDealTickData(int requestId,
                                               const common::TimeShareRequest& request) = 0;
    virtual common::Result cancelDealTickDataRequest(int requestId) = 0;
    virtual common::Result requestCallactionData(int requestId,
                                                 const common::TimeShareRequest& request) = 0;
    virtual common::Result cancelCallactionDataRequest(int requestId) = 0;
    virtual common::Result requestShortTermData(int requestId,
                                                const common::ShortTermRequest& request) = 0;
    virtual common::Result cancelShortTermDataRequest(int requestId) = 0;
    virtual common::Result
    requestCostDistributionData(int requestId, const common::CostDistributionRequest& request) = 0;
};
