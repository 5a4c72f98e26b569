// IQuoteWrapper: the per-diagram quote request layer between a diagram and the data centre's
// routers. A diagram numbers its own requests; the wrapper turns each into a history request
// and, where the data concerns today, a subscription, holds early pushes back, merges them into
// the history answer and routes every answer back under the diagram's request id.
//
// The chart, formula and quote-table plug-ins each compile their own copy of this unit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/Result.h"
#include "datacenter/QuoteCallBacker.h"
#include "datacenter/QuoteRecords.h"

class IHistoryQuote;
class IRealTimeQuote;

// Time-sharing points of several trading days; the first listed day decides whether today's
// subscription is made.
struct TimeShareDatesRequest {
    common::CodeID code;
    std::vector<uint32_t> dates; // yyyymmdd
    std::vector<std::string> attachIndex;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
};

// One security's quote-table row with its after-hours fields (the after-hours push's price and
// its first and second count).
struct QuoteTableEntry {
    common::TableQuote quote;
    double afterHoursPrice = 0;
    int64_t afterHoursFirst = 0;
    uint64_t afterHoursSecond = 0;
};

// Receiver of quote-table and after-hours rows (the quote reports).
class IQuoteWrapperCallBacker {
public:
    virtual ~IQuoteWrapperCallBacker() = default;
    virtual void onQuoteRTableQuoteEx(int requestId, const common::Result& result,
                                      const std::vector<QuoteTableEntry>& rows) = 0;
};

// The data-centre routers a wrapper talks to; empty members are taken from the data centre's
// instance() singletons.
struct QuoteRouters {
    std::shared_ptr<IHistoryQuote> history;
    std::shared_ptr<IRealTimeQuote> realTime;
};

// Slot order is the interface.
class IQuoteWrapper {
public:
    // A new wrapper; the creating diagram keeps it for its whole life.
    static std::shared_ptr<IQuoteWrapper> create(QuoteRouters routers = {});

    virtual ~IQuoteWrapper() = default;
    // Next value of the plug-in's request counter (from 0), shared by all its wrappers.
    virtual int generateRequestID() = 0;
    virtual common::Result requestKlineData(int requestId, const common::KlineRequest& request) = 0;
    virtual common::Result cancelKlineDataRequest(int requestId) = 0;
    virtual common::Result requestTimeShareData(int requestId,
                                                const common::TimeShareRequest& request) = 0;
    virtual common::Result requestMultiDayTimeShareData(int requestId,
                                                        const TimeShareDatesRequest& request) = 0;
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
    // Blocking variants: wait at most 10 s in all for the first answer. outcome (when given)
    // tells success, "duplicate" data of a request already held (success), a refused request or
    // a timeout; the list is then whatever the record holds.
    virtual std::vector<common::KlineBar> requestKlineDataSync(int requestId,
                                                               const common::KlineRequest& request,
                                                               common::Result* outcome = nullptr) = 0;
    virtual std::vector<common::TableQuote>
    subscribeRTableQuoteBatchSync(int requestId, const common::RTableQuoteSubscribe& subscribe,
                                  common::Result* outcome = nullptr) = 0;
    virtual common::DealTick requestDealTickDataSync(int requestId,
                                                     const common::TimeShareRequest& request,
                                                     common::Result* outcome = nullptr) = 0;
    // Quote-table and after-hours rows go to the receiver (not owned; it must outlive the
    // request or cancel it first).
    virtual common::Result subscribeRTableQuoteBatch(int requestId,
                                                     const common::RTableQuoteSubscribe& subscribe,
                                                     IQuoteWrapperCallBacker* receiver) = 0;
    virtual common::Result subscribeAfterHoursQuote(int requestId,
                                                    const common::RTableQuoteSubscribe& subscribe,
                                                    IQuoteWrapperCallBacker* receiver) = 0;
    virtual common::Result unsubscribeRTableQuoteBatch(int requestId) = 0;
    virtual common::Result unsubscribeAfterHoursQuote(int requestId) = 0;
    // A copy of the security's cached row (created empty when missing).
    virtual QuoteTableEntry getCodeTableQuote(const common::CodeID& code) = 0;
    virtual common::Result
    requestCostDistributionData(int requestId, const common::CostDistributionRequest& request) = 0;
    virtual common::Result cancelCostDistributionDataRequest(int requestId) = 0;
};
