// Callback interfaces through which servers and routers deliver data and connection notices.
#pragma once

#include <vector>

#include "common/Result.h"
#include "datacenter/IndicatorRecords.h"
#include "datacenter/QuoteRecords.h"
#include "datacenter/QuoteTypes.h"

namespace common {

// Every operation takes the request id first and the result second; the defaults do nothing.
// History K-lines and time-shares come with the indicator series of the reply, one point per
// record; real-time ones with the indicator points at the pushed record.
class QuoteDataCallBacker {
public:
    virtual ~QuoteDataCallBacker() = default;

    virtual void onHistoryKline(int, const Result&, const std::vector<KlineBar>&,
                                const feedstore::IndicatorSeriesMap&)
    {
    }
    virtual void onHistoryTimeShare(int, const Result&, const std::vector<TimeShareData>&,
                                    const feedstore::IndicatorSeriesMap&)
    {
    }
    virtual void onHistoryDealTick(int, const Result&, const std::vector<DealTick>&) {}
    virtual void onHistoryCallaction(int, const Result&, const std::vector<CallAuctionItem>&) {}
    virtual void onHistoryShortTerm(int, const Result&, const std::vector<ShortTermEvent>&) {}
    virtual void onRealTimeKline(int, const Result&, const std::vector<KlineBar>&,
                                 const feedstore::IndicatorPointMap&)
    {
    }
    virtual void onRealTimeTimeShare(int, const Result&, const std::vector<TimeShareData>&,
                                     const feedstore::IndicatorPointMap&)
    {
    }
    virtual void onRealTimeQuoteTable(int, const Result&, const std::vector<TableQuote>&) {}
    virtual void onRealTimeDealTick(int, const Result&, const std::vector<DealTick>&) {}
    virtual void onRealTimeCallAuction(int, const Result&, const std::vector<CallAuctionItem>&) {}
    virtual void onRealTimeAfterHours(int, const Result&, const std::vector<AfterHoursQuote>&) {}
    virtual void onRealTimeShortTerm(int, const Result&, const std::vector<ShortTermEvent>&) {}
    virtual void onCostDistribution(int, const Result&, const CostDistributionData&) {}
};

class StatusCallBacker {
public:
    virtual ~StatusCallBacker() = default;
    virtual void onStatus(StatusType, const Result&, int /*serverId*/) {}
};

} // namespace common
