// A quote wrapper for chart tests: records every request and cancellation of the chart it is
// given to and answers nothing by itself; the test delivers the answers.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "IQuoteWrapper.h"

namespace quotetest {

// Records the chart's requests; answers nothing by itself.
class RecordingWrapper : public IQuoteWrapper {
public:
    // Post-increment hands out 100 first, then 101, so the ids drawn from here do not repeat
    // within a test.
    int generateRequestID() override { return next++; }
    common::Result requestKlineData(int id, const common::KlineRequest& request) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        // A second request under the same id overwrites the first, so the map keeps the latest
        // request per id and its size counts ids, not calls.
        klineRequests[id] = request;
        return ok();
    }
    common::Result cancelKlineDataRequest(int id) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        // K-line and time-share cancellations share this list in order of arrival. The cancelled
        // request stays in its map, so a test finds the open ones by comparing the two.
        cancelled.push_back(id);
        return ok();
    }
    common::Result requestTimeShareData(int id, const common::TimeShareRequest& request) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        shareRequests[id] = request;
        return ok();
    }
    common::Result requestMultiDayTimeShareData(int id, const TimeShareDatesRequest& request) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        multiDayRequests[id] = request;
        return ok();
    }
    common::Result cancelTimeShareDataRequest(int id) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        cancelled.push_back(id);
        return ok();
    }
    // Deal tick traffic is accepted without a trace; a test cannot tell from this object that it
    // happened.
    common::Result requestDealTickData(int, const common::TimeShareRequest&) override { return ok(); }
    common::Result cancelDealTickDataRequest(int) override { return ok(); }
    common::Result requestCallactionData(int, const common::TimeShareRequest&) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Only the number of calls is kept; the id and the request are dropped.
        ++auctionRequests;
        return ok();
    }
    common::Result cancelCallactionDataRequest(int) override { return ok(); }
    common::Result requestShortTermData(int, const common::ShortTermRequest&) override { return ok(); }
    common::Result cancelShortTermDataRequest(int) override { return ok(); }
    std::vector<common::KlineBar> requestKlineDataSync(int, const common::KlineRequest&, common::Result*) override
    {
        // The synchronous calls return an empty value at once and leave the Result pointer
        // untouched, so the caller still sees whatever it put there.
        return {};
    }
    std::vector<common::TableQuote> subscribeRTableQuoteBatchSync(int, const common::RTableQuoteSubscribe&,
                                                                  common::Result*) override
    {
        return {};
    }
    common::DealTick requestDealTickDataSync(int, const common::TimeShareRequest&, common::Result*) override
    {
        return {};
    }
    common::Result subscribeRTableQuoteBatch(int, const common::RTableQuoteSubscribe&, IQuoteWrapperCallBacker*) override
    {
        // The callback is not stored, so no quotes are ever pushed through it from here.
        return ok();
    }
    common::Result subscribeAfterHoursQuote(int, const common::RTableQuoteSubscribe&, IQuoteWrapperCallBacker*) override
    {
        return ok();
    }
    common::Result unsubscribeRTableQuoteBatch(int) override { return ok(); }
    common::Result unsubscribeAfterHoursQuote(int) override { return ok(); }
    QuoteTableEntry getCodeTableQuote(const common::CodeID&) override { return {}; }
    common::Result requestCostDistributionData(int, const common::CostDistributionRequest&) override { return ok(); }
    common::Result cancelCostDistributionDataRequest(int) override { return ok(); }

    static common::Result ok()
    {
        common::Result result;
        // Success here means only that the request was accepted; the data comes when the test
        // delivers it.
        result.success = true;
        return result;
    }

    // Public so that a test can hold it while reading the containers below. It is not recursive:
    // calling a recording method on the same thread while holding it deadlocks.
    std::mutex mutex;
    int next = 100;
    std::map<int, common::KlineRequest> klineRequests;
    std::map<int, common::TimeShareRequest> shareRequests;
    std::map<int, TimeShareDatesRequest> multiDayRequests;
    int auctionRequests = 0;
    std::vector<int> cancelled;
};

} // namespace quotetest
