// QuoteWrapper: the one implementation of IQuoteWrapper (requests in QuoteWrapper.cpp, the
// answer side in QuoteWrapperRouting.cpp).
//
// Threads: request operations run on the diagram's threads and hold the main lock while they
// request and subscribe at the data centre; cancels and unsubscribes run after it is released
// (a router ends a route by waiting for a push in flight, which may wait for the main lock);
// answers arrive on the data centre's threads, take the same lock, update
// the request's record and release it before the diagram's target is called (with a counted
// reference to it), so a target may cancel or request again from inside its callback. An
// answer delivered on a thread that holds the main lock (a data centre calling back from inside
// a request) is logged and dropped: waiting would deadlock.
//
// The data centre holds the wrapper only through a forwarder with a weak reference, so the
// diagram's reference decides the wrapper's life; its destructor ends every data-centre request
// and subscription once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "IQuoteWrapper.h"
#include "common/KLineSlice.h"

class QuoteWrapper : public IQuoteWrapper,
                     public common::QuoteDataCallBacker,
                     public std::enable_shared_from_this<QuoteWrapper> {
public:
    explicit QuoteWrapper(QuoteRouters routers);
    ~QuoteWrapper() override;

    // IQuoteWrapper
    int generateRequestID() override;
    common::Result requestKlineData(int requestId, const common::KlineRequest& request) override;
    common::Result cancelKlineDataRequest(int requestId) override;
    common::Result requestTimeShareData(int requestId,
                                        const common::TimeShareRequest& request) override;
    common::Result requestMultiDayTimeShareData(int requestId,
                                                const TimeShareDatesRequest& request) override;
    common::Result cancelTimeShareDataRequest(int requestId) override;
    common::Result requestDealTickData(int requestId,
                                       const common::TimeShareRequest& request) override;
    common::Result cancelDealTickDataRequest(int requestId) override;
    common::Result requestCallactionData(int requestId,
                                         const common::TimeShareRequest& request) override;
    common::Result cancelCallactionDataRequest(int requestId) override;
    common::Result requestShortTermData(int requestId,
                                        const common::ShortTermRequest& request) override;
    common::Result cancelShortTermDataRequest(int requestId) override;
    std::vector<common::KlineBar> requestKlineDataSync(int requestId,
                                                       const common::KlineRequest& request,
                                                       common::Result* outcome) override;
    std::vector<common::TableQuote>
    subscribeRTableQuoteBatchSync(int requestId, const common::RTableQuoteSubscribe& subscribe,
                                  common::Result* outcome) override;
    common::DealTick requestDealTickDataSync(int requestId, const common::TimeShareRequest& request,
                                             common::Result* outcome) override;
    common::Result subscribeRTableQuoteBatch(int requestId,
                                             const common::RTableQuoteSubscribe& subscribe,
                                             IQuoteWrapperCallBacker* receiver) override;
    common::Result subscribeAfterHoursQuote(int requestId,
                                            const common::RTableQuoteSubscribe& subscribe,
                                            IQuoteWrapperCallBacker* receiver) override;
    common::Result unsubscribeRTableQuoteBatch(int requestId) override;
    common::Result unsubscribeAfterHoursQuote(int requestId) override;
    QuoteTableEntry getCodeTableQuote(const common::CodeID& code) override;
    common::Result requestCostDistributionData(int requestId,
                                               const common::CostDistributionRequest& request) override;
    common::Result cancelCostDistributionDataRequest(int requestId) override;

    // common::QuoteDataCallBacker: the data centre's answers (QuoteWrapperRouting.cpp).
    void onHistoryKline(int id, const common::Result& result,
                        const std::vector<common::KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap& series) override;
    void onHistoryTimeShare(int id, const common::Result& result,
                            const std::vector<common::TimeShareData>& points,
                            const feedstore::IndicatorSeriesMap& series) override;
    void onHistoryDealTick(int id, const common::Result& result,
                           const std::vector<common::DealTick>& ticks) override;
    void onHistoryCallaction(int id, const common::Result& result,
                             const std::vector<common::CallAuctionItem>& items) override;
    void onHistoryShortTerm(int id, const common::Result& result,
                            const std::vector<common::ShortTermEvent>& items) override;
    void onRealTimeKline(int id, const common::Result& result,
                         const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap& points) override;
    void onRealTimeTimeShare(int id, const common::Result& result,
                             const std::vector<common::TimeShareData>& points,
                             const feedstore::IndicatorPointMap& indicators) override;
    void onRealTimeQuoteTable(int id, const common::Result& result,
                              const std::vector<common::TableQuote>& rows) override;
    void onRealTimeDealTick(int id, const common::Result& result,
                            const std::vector<common::DealTick>& ticks) override;
    void onRealTimeCallAuction(int id, const common::Result& result,
                               const std::vector<common::CallAuctionItem>& items) override;
    void onRealTimeAfterHours(int id, const common::Result& result,
                              const std::vector<common::AfterHoursQuote>& items) override;
    void onRealTimeShortTerm(int id, const common::Result& result,
                             const std::vector<common::ShortTermEvent>& items) override;
    void onCostDistribution(int id, const common::Result& result,
                            const common::CostDistributionData& data) override;

    // Makes one trading day follow the minutes 09:30-11:30 and 13:01-15:00: sorted by time,
    // a missing minute gets a copy of the point before it with no volume and amount, points off
    // the minutes (before 09:30, 11:31-13:00, after 15:00, repeated minutes) are deleted.
    static void checkTimeShareData(int requestId, std::vector<common::TimeShareData>& points);

    // Requests currently registered (tests and the benchmark).
    size_t requestCount();
    // The blocking variants' wait, 10 s unless a test shortens it.
    static void setSyncWaitMilliseconds(int milliseconds);

private:
    using CancelAction = std::function<common::Result(int)>;

    struct QuoteRequestEntry {
        int requestId = -1;
        int dataCentreId = -1;
        uint32_t date = 0;
        CancelAction cancel;
        void Reset()
        {
            requestId = -1;
            dataCentreId = -1;
            date = 0;
            cancel = nullptr;
        }
    };

    struct TimeShareDay {
        std::vector<common::TimeShareData> points;
        feedstore::IndicatorSeriesMap auxiliary;
    };

    struct QuoteRequestRecord {
        int realTimeId = -1;
        std::set<int> historyIds;
        bool mergeIntoCache = false;
        bool historyAnswered = false;
        bool synchronous = false;
        bool dataArrived = false; // the wake-up's predicate
        std::condition_variable wakeUp;
        uint64_t lastTime = 0;
        std::shared_ptr<common::QuoteDataCallBacker> callback;
        IQuoteWrapperCallBacker* tableReceiver = nullptr;
        std::vector<common::DealTick> ticks;
        std::vector<common::KlineBar> bars;
        std::vector<common::ShortTermEvent> shortTerms;
        std::vector<common::CallAuctionItem> callAuctions;
        std::vector<common::TableQuote> tableRows;
        std::map<uint32_t, TimeShareDay> days;
    };
    using RecordPtr = std::shared_ptr<QuoteRequestRecord>;

    // The main lock, remembering which thread holds it.
    class MainLock {
    public:
        explicit MainLock(QuoteWrapper& wrapper);
        ~MainLock();
        std::unique_lock<std::mutex>& lock() { return m_lock; }
        void released() { m_wrapper.m_lockOwner.store(std::thread::id()); }
        void taken() { m_wrapper.m_lockOwner.store(std::this_thread::get_id()); }

    private:
        QuoteWrapper& m_wrapper;
        std::unique_lock<std::mutex> m_lock;
    };

    std::shared_ptr<common::QuoteDataCallBacker> dataCentreCallback();
    // The data centre's operations of one kind of day data: the real-time subscription and its
    // end, the history request and its cancel.
    struct DayRoad {
        common::Result (IRealTimeQuote::*subscribe)(int, const common::TimeShareSubscribe&);
        common::Result (IRealTimeQuote::*unsubscribe)(int);
        common::Result (IHistoryQuote::*ask)(int, const common::TimeShareRequest&);
        common::Result (IHistoryQuote::*cancel)(int);
    };
    // A day's data asked for under one request id: the history request answers; with
    // subscribeToo the pushes that follow come under the same id (a refused subscription
    // refuses the whole request).
    common::Result requestDayWithPushes(int requestId, const common::TimeShareRequest& request,
                                        bool subscribeToo, DayRoad road);
    bool reentered(const char* function, int id);
    bool isToday(uint32_t date) const;
    RecordPtr addRequest(int requestId, QuoteRequestEntry realTime, QuoteRequestEntry history,
                         std::shared_ptr<common::QuoteDataCallBacker> callback,
                         IQuoteWrapperCallBacker* receiver, bool merge, bool synchronous);
    struct PendingCancel {
        CancelAction action;
        int id = -1;
    };
    common::Result removeRequest(int requestId);
    // Under the main lock: takes the record's entries out of the id maps and collects their
    // cancel actions, which run after the lock is released (runCancels).
    void cancelRequestIds(QuoteRequestRecord& record, std::vector<PendingCancel>& out);
    static void runCancels(std::vector<PendingCancel>& cancels);
    // Under the main lock: the record an answer belongs to, or null.
    RecordPtr recordOf(const std::map<int, QuoteRequestEntry>& map, int id,
                       QuoteRequestEntry** entry = nullptr);
    QuoteTableEntry& cacheEntry(const common::CodeID& code); // under the quote cache lock
    void waitForData(MainLock& lock, const RecordPtr& record, int requestId, const char* function,
                     common::Result* outcome);

    QuoteRouters m_routers;
    std::mutex m_mainLock;
    std::atomic<std::thread::id> m_lockOwner{};
    std::map<int, QuoteRequestEntry> m_historyIds;
    std::map<int, QuoteRequestEntry> m_realTimeIds;
    std::map<int, RecordPtr> m_requests;
    CKLineSlice m_slice;
    std::mutex m_cacheLock;
    std::map<common::CodeID, QuoteTableEntry> m_quoteCache;
    std::shared_ptr<common::QuoteDataCallBacker> m_forwarder;
};
