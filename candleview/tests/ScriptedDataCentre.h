// A scripted data centre for the quote wrapper: both routers record every call, keep the
// callback of every id and deliver only when a test says so, on a thread of their own.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "datacenter/IHistoryQuote.h"
#include "datacenter/IRealTimeQuote.h"

namespace candletest {

// One record shared by both interfaces: starts and ends go into a single ordered list, and
// callbacks are looked up by id alone. That works because history and real-time ids never
// coincide. Tests hand out the two face classes below, which forward here, and script the outcome
// through the public flags and hooks.
class ScriptedRouters : public IHistoryQuote, public IRealTimeQuote {
public:
    // One entry for a start or an end; what is the exact method name, which idsOf() compares
    // against.
    struct Call {
        std::string what;
        int id = -1;
    };

    // IHistoryQuote ids are even, IRealTimeQuote ids odd, as the data centre has them.
    int generateRequestID() override { return 0; } // never used: both interfaces hide it
    // Starts from -2, so the ids run 0, 2, 4; 0 is a valid id here.
    int nextHistoryId() { std::lock_guard<std::mutex> g(m_lock); return m_nextHistory += 2; }
    // Starts from -1, so the ids run 1, 3, 5.
    int nextRealTimeId() { std::lock_guard<std::mutex> g(m_lock); return m_nextRealTime += 2; }

    // ---- history ----
    common::Result requestKlineData(int id, const common::KlineRequest& r) override
    {
        // Written without m_lock, so read it after the request has returned.
        lastKline = r;
        return record("requestKlineData", id, r.callBacker, failHistory);
    }
    common::Result cancelKlineDataRequest(int id) override { return ended("cancelKlineDataRequest", id); }
    common::Result requestTimeShareData(int id, const common::TimeShareRequest& r) override
    {
        // Date, call and callback are stored under one lock, so another thread sees them together.
        // This method does not go through record(), and duringCall is not run for it.
        std::lock_guard<std::mutex> g(m_lock);
        timeShareDates[id] = r.date;
        calls.push_back({"requestTimeShareData", id});
        callbacks[id] = r.callBacker;
        return failHistory ? common::Result::fail("refused") : common::Result::ok();
    }
    common::Result cancelTimeShareDataRequest(int id) override { return ended("cancelTimeShareDataRequest", id); }
    common::Result requestDealTickData(int id, const common::TimeShareRequest& r) override
    {
        // Just the callback and the id are kept; the requested date is not recorded as it is for
        // time-share requests.
        return record("requestDealTickData", id, r.callBacker, failHistory);
    }
    common::Result cancelDealTickDataRequest(int id) override { return ended("cancelDealTickDataRequest", id); }
    common::Result requestCallactionData(int id, const common::TimeShareRequest& r) override
    {
        return record("requestCallactionData", id, r.callBacker, failHistory);
    }
    common::Result cancelCallactionDataRequest(int id) override { return ended("cancelCallactionDataRequest", id); }
    common::Result requestShortTermData(int id, const common::ShortTermRequest& r) override
    {
        return record("requestShortTermData", id, r.callBacker, failHistory);
    }
    common::Result cancelShortTermDataRequest(int id) override { return ended("cancelShortTermDataRequest", id); }
    common::Result requestCostDistributionData(int id, const common::CostDistributionRequest& r) override
    {
        return record("requestCostDistributionData", id, r.callBacker, failHistory);
    }

    // ---- real time ----
    common::Result subscribeKline(int id, const common::KlineSubscribe& s) override
    {
        return record("subscribeKline", id, s.callBacker, failSubscribe);
    }
    common::Result unsubscribeKline(int id) override { return ended("unsubscribeKline", id); }
    common::Result subscribeTimeShare(int id, const common::TimeShareSubscribe& s) override
    {
        return record("subscribeTimeShare", id, s.callBacker, failSubscribe);
    }
    common::Result unsubscribeTimeShare(int id) override { return ended("unsubscribeTimeShare", id); }
    common::Result subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& s) override
    {
        // The callback is registered before the codes are checked, so a partly failed batch can
        // still receive deliveries.
        common::Result result = record("subscribeRTableQuoteBatch", id, s.callBacker, failSubscribe);
        // As the router: the codes no server serves are named in a failure, the others stay.
        std::string left;
        // With "430001" unserved, left becomes "430001BJ,". Fill unservedTableCodes before
        // subscribing, since it is read without the lock.
        for (const auto& code : s.codes)
            if (unservedTableCodes.count(code.code))
                left += code.code + "BJ,";
        // A refusal through failSubscribe keeps its own message; the list of codes replaces a
        // success only.
        if (result.success && !left.empty())
            result = common::Result::fail("部分代码行情订阅失败：" + left);
        return result;
    }
    common::Result unsubscribeRTableQuoteBatch(int id) override { return ended("unsubscribeRTableQuoteBatch", id); }
    common::Result subscribeDealTick(int id, const common::TimeShareSubscribe& s) override
    {
        return record("subscribeDealTick", id, s.callBacker, failSubscribe);
    }
    common::Result unsubscribeDealTick(int id) override { return ended("unsubscribeDealTick", id); }
    common::Result subscribeCallAuction(int id, const common::TimeShareSubscribe& s) override
    {
        return record("subscribeCallAuction", id, s.callBacker, failSubscribe);
    }
    common::Result unsubscribeCallAuction(int id) override { return ended("unsubscribeCallAuction", id); }
    common::Result subscribeAfterHoursQuote(int id, const common::AfterHoursQuoteSubscribe& s) override
    {
        {
            // The inner scope frees m_lock before record() takes it again; std::mutex is not
            // recursive, so holding it across that call would hang. The batch size is kept even
            // when the subscription is then refused.
            std::lock_guard<std::mutex> g(m_lock);
            afterHoursBatches.push_back(s.codes.size());
        }
        return record("subscribeAfterHoursQuote", id, s.callBacker, failSubscribe);
    }
    common::Result unsubscribeAfterHoursQuote(int id) override { return ended("unsubscribeAfterHoursQuote", id); }
    common::Result subscribeShortTerm(int id, const common::TimeShareSubscribe& s) override
    {
        return record("subscribeShortTerm", id, s.callBacker, failSubscribe);
    }
    common::Result unsubscribeShortTerm(int id) override { return ended("unsubscribeShortTerm", id); }

    // Ids of calls named what, in order.
    std::vector<int> idsOf(const std::string& what)
    {
        // Returns a copy, so the test can walk it while other threads go on adding calls.
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<int> out;
        for (const Call& call : calls)
            if (call.what == what)
                out.push_back(call.id);
        return out;
    }
    size_t callCount()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return calls.size();
    }
    // How often each id was ended.
    std::map<int, int> endCounts()
    {
        std::lock_guard<std::mutex> g(m_lock);
        // An id that was never ended is missing from the map, and a count of 2 shows a double
        // cancel.
        return ends;
    }
    // Gives null for an unknown id. The returned shared_ptr keeps the callback alive after the
    // lock is gone, even if the wrapper drops its own reference meanwhile.
    std::shared_ptr<common::QuoteDataCallBacker> callbackOf(int id)
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto found = callbacks.find(id);
        return found == callbacks.end() ? nullptr : found->second;
    }
    // Runs the delivery on a thread of the data centre's own and waits for it.
    template <class F>
    void deliver(int id, F&& call)
    {
        // ended() leaves callbacks in the map, so a test can deliver to an id that was already
        // cancelled and play a late push. The lock is not held during the call, so the callback
        // may start or end requests here.
        auto callback = callbackOf(id);
        if (!callback)
            throw std::logic_error("no callback for id " + std::to_string(id));
        // The caller must not hold a mutex the callback needs, because the join would then never
        // return. An exception leaving call would end the process, as it runs on a separate
        // thread.
        std::thread([&] { call(*callback); }).join();
    }

    // Both flags are read at each call and change just the result: a refused request is still
    // listed and its callback still stored.
    bool failHistory = false;
    bool failSubscribe = false;
    std::set<std::string> unservedTableCodes; // quote-table codes that no server serves
    common::KlineRequest lastKline;
    // Keyed by request id, so the dates of several open requests can be told apart.
    std::map<int, uint32_t> timeShareDates;
    // Codes per subscription in call order, which shows how a long list was split.
    std::vector<size_t> afterHoursBatches;
    // Called at the start of every cancel and unsubscribe (a router waiting for a push in
    // flight before it ends the route).
    std::function<void(int)> beforeEnd;
    // Called inside every subscribe or request, on the caller's thread (re-entry tests).
    std::function<void(int, const std::shared_ptr<common::QuoteDataCallBacker>&)> duringCall;

private:
    // Common path of the starting calls: store under the lock, run the hook without it, then
    // report the scripted result. An id used twice keeps the later callback.
    common::Result record(const char* what, int id,
                          const std::shared_ptr<common::QuoteDataCallBacker>& callback, bool fail)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            calls.push_back({what, id});
            callbacks[id] = callback;
        }
        if (duringCall)
            duringCall(id, callback);
        return fail ? common::Result::fail("refused") : common::Result::ok();
    }
    common::Result ended(const char* what, int id)
    {
        // While the hook runs, neither calls nor ends shows this end yet.
        if (beforeEnd)
            beforeEnd(id);
        std::lock_guard<std::mutex> g(m_lock);
        calls.push_back({what, id});
        // The first end of an id creates its entry at 0 and raises it to 1. Unknown ids are
        // counted as well, and the result is a success either way.
        ++ends[id];
        return common::Result::ok();
    }

    // Guards the id counters, calls, ends, callbacks, timeShareDates and afterHoursBatches. The
    // flags, the hooks, lastKline and unservedTableCodes are used without it, so set those up
    // before other threads start calling.
    std::mutex m_lock;
    int m_nextHistory = -2;
    int m_nextRealTime = -1;
    std::vector<Call> calls;
    std::map<int, int> ends;
    std::map<int, std::shared_ptr<common::QuoteDataCallBacker>> callbacks;
};

// The two interfaces both declare generateRequestID; these adapters give each its own ids.
class HistoryFace : public IHistoryQuote {
public:
    // Build both faces from the same ScriptedRouters; with separate ones the calls would land in
    // two unrelated records.
    explicit HistoryFace(std::shared_ptr<ScriptedRouters> r) : routers(std::move(r)) {}
    // Bypasses the routers' own generateRequestID(), which returns 0 each time and would give all
    // requests the same id.
    int generateRequestID() override { return routers->nextHistoryId(); }
    common::Result requestKlineData(int i, const common::KlineRequest& r) override { return routers->requestKlineData(i, r); }
    common::Result cancelKlineDataRequest(int i) override { return routers->cancelKlineDataRequest(i); }
    common::Result requestTimeShareData(int i, const common::TimeShareRequest& r) override { return routers->requestTimeShareData(i, r); }
    common::Result cancelTimeShareDataRequest(int i) override { return routers->cancelTimeShareDataRequest(i); }
    common::Result requestDealTickData(int i, const common::TimeShareRequest& r) override { return routers->requestDealTickData(i, r); }
    common::Result cancelDealTickDataRequest(int i) override { return routers->cancelDealTickDataRequest(i); }
    common::Result requestCallactionData(int i, const common::TimeShareRequest& r) override { return routers->requestCallactionData(i, r); }
    common::Result cancelCallactionDataRequest(int i) override { return routers->cancelCallactionDataRequest(i); }
    common::Result requestShortTermData(int i, const common::ShortTermRequest& r) override { return routers->requestShortTermData(i, r); }
    common::Result cancelShortTermDataRequest(int i) override { return routers->cancelShortTermDataRequest(i); }
    common::Result requestCostDistributionData(int i, const common::CostDistributionRequest& r) override { return routers->requestCostDistributionData(i, r); }
    // Shared ownership keeps the record alive while a face exists, and the test can hold its own
    // pointer to inspect it afterwards.
    std::shared_ptr<ScriptedRouters> routers;
};

// The real-time counterpart: it takes odd ids and passes each call on unchanged, so locking, hooks
// and scripted failures stay in ScriptedRouters. A method added to the interface needs its
// forwarder here as well as its recording there.
class RealTimeFace : public IRealTimeQuote {
public:
    explicit RealTimeFace(std::shared_ptr<ScriptedRouters> r) : routers(std::move(r)) {}
    int generateRequestID() override { return routers->nextRealTimeId(); }
    common::Result subscribeKline(int i, const common::KlineSubscribe& s) override { return routers->subscribeKline(i, s); }
    common::Result unsubscribeKline(int i) override { return routers->unsubscribeKline(i); }
    common::Result subscribeTimeShare(int i, const common::TimeShareSubscribe& s) override { return routers->subscribeTimeShare(i, s); }
    common::Result unsubscribeTimeShare(int i) override { return routers->unsubscribeTimeShare(i); }
    common::Result subscribeRTableQuoteBatch(int i, const common::RTableQuoteSubscribe& s) override { return routers->subscribeRTableQuoteBatch(i, s); }
    common::Result unsubscribeRTableQuoteBatch(int i) override { return routers->unsubscribeRTableQuoteBatch(i); }
    common::Result subscribeDealTick(int i, const common::TimeShareSubscribe& s) override { return routers->subscribeDealTick(i, s); }
    common::Result unsubscribeDealTick(int i) override { return routers->unsubscribeDealTick(i); }
    common::Result subscribeCallAuction(int i, const common::TimeShareSubscribe& s) override { return routers->subscribeCallAuction(i, s); }
    common::Result unsubscribeCallAuction(int i) override { return routers->unsubscribeCallAuction(i); }
    common::Result subscribeAfterHoursQuote(int i, const common::AfterHoursQuoteSubscribe& s) override { return routers->subscribeAfterHoursQuote(i, s); }
    common::Result unsubscribeAfterHoursQuote(int i) override { return routers->unsubscribeAfterHoursQuote(i); }
    common::Result subscribeShortTerm(int i, const common::TimeShareSubscribe& s) override { return routers->subscribeShortTerm(i, s); }
    common::Result unsubscribeShortTerm(int i) override { return routers->unsubscribeShortTerm(i); }
    std::shared_ptr<ScriptedRouters> routers;
};

} // namespace candletest
