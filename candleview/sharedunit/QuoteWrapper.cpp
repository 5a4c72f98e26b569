// QuoteWrapper: registering, issuing and cancelling requests. The answer side is in
// QuoteWrapperRouting.cpp.
#include "QuoteWrapper.h"

#include <algorithm>
#include <chrono>

#include "SharedLog.h"
#include "common/TimeHelper.h"
#include "datacenter/IHistoryQuote.h"
#include "datacenter/IRealTimeQuote.h"

namespace {

using journaler::LOG_DEBUG;
using journaler::LOG_ERROR;

// Codes per after-hours subscription. subscribeAfterHoursQuote cuts a longer list: 250 codes go
// out as 100, 100 and 50, each batch under a data-centre id of its own.
constexpr size_t kAfterHoursBatch = 100;
// Longest time a blocking request waits, in milliseconds. It is atomic because
// setSyncWaitMilliseconds writes it without a lock; waitForData reads it once at its start, so a
// change leaves a wait already running as it is.
std::atomic<int> g_syncWaitMs{10000};

common::Result succeeded() { return common::Result::ok(); }

// A quote-table batch of which the router could place only some codes (the others have no
// connected server that serves them, such as Beijing stocks here) is answered as a failure
// "部分代码行情订阅失败：" followed by each code left and ",", while the shares it placed stay
// subscribed. Such a batch is kept, so the codes that were placed get their rows; the codes left
// are logged. A batch that placed no code at all stays a failure.
bool keepPartlySubscribed(const char* function, int requestId, common::Result& result,
                          size_t codes)
{
    // The match rests on this exact text at the start of the message, full-width colon included.
    // With any other wording a partly placed batch would be taken for a plain failure, and the
    // shares it did place would have no registered request.
    static const std::string prefix = "部分代码行情订阅失败：";
    if (result.success || result.message.compare(0, prefix.size(), prefix) != 0)
        return false;
    // Each code left ends with a comma, so the commas after the prefix count the codes. For a
    // batch of 5 and a list of two such codes the count is 2 and the batch is kept; with 5 commas
    // nothing was placed and it stays a failure. An empty batch compares 0 with 0 and stays a
    // failure too.
    const size_t left = static_cast<size_t>(
        std::count(result.message.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                   result.message.end(), ','));
    if (left >= codes)
        return false;
    // The server side refused a share (the data centre logs the refusal as its error): a
    // warning here, at info, as the log service has no level between info and error.
    SU_LOG(journaler::LOG_INFO, function, "QuoteWrapper：RequestID[%d],%zu/%zu codes not subscribed: %s",
           requestId, left, codes, result.message.c_str());
    result.success = true;
    return true;
}

std::string codeText(const common::CodeID& code)
{
    return code.code + "." + std::to_string(code.market);
}

// Hands the data centre's answers to the wrapper while it lives; a counted reference is taken
// for the length of each call.
class WrapperForwarder : public common::QuoteDataCallBacker {
public:
    // The reference is weak because the wrapper owns the forwarder and the routers are given it as
    // their callback: a counted one here would close a cycle that keeps the wrapper, with its
    // subscriptions, alive for good.
    explicit WrapperForwarder(std::weak_ptr<QuoteWrapper> wrapper) : m_wrapper(std::move(wrapper)) {}

// Once the last owner has let the wrapper go, lock() gives null and the answer is dropped. If the
// owner lets go during a call, the reference taken here is the last one, and ~QuoteWrapper runs on
// the calling thread when the call ends.
#define FORWARD(name, ...)                                                                         \
    if (auto wrapper = m_wrapper.lock())                                                           \
        wrapper->name(__VA_ARGS__);

    void onHistoryKline(int id, const common::Result& r, const std::vector<common::KlineBar>& d,
                        const feedstore::IndicatorSeriesMap& s) override
    {
        FORWARD(onHistoryKline, id, r, d, s)
    }
    void onHistoryTimeShare(int id, const common::Result& r,
                            const std::vector<common::TimeShareData>& d,
                            const feedstore::IndicatorSeriesMap& s) override
    {
        FORWARD(onHistoryTimeShare, id, r, d, s)
    }
    void onHistoryDealTick(int id, const common::Result& r,
                           const std::vector<common::DealTick>& d) override
    {
        FORWARD(onHistoryDealTick, id, r, d)
    }
    void onHistoryCallaction(int id, const common::Result& r,
                             const std::vector<common::CallAuctionItem>& d) override
    {
        FORWARD(onHistoryCallaction, id, r, d)
    }
    void onHistoryShortTerm(int id, const common::Result& r,
                            const std::vector<common::ShortTermEvent>& d) override
    {
        FORWARD(onHistoryShortTerm, id, r, d)
    }
    void onRealTimeKline(int id, const common::Result& r, const std::vector<common::KlineBar>& d,
                         const feedstore::IndicatorPointMap& p) override
    {
        FORWARD(onRealTimeKline, id, r, d, p)
    }
    void onRealTimeTimeShare(int id, const common::Result& r,
                             const std::vector<common::TimeShareData>& d,
                             const feedstore::IndicatorPointMap& p) override
    {
        FORWARD(onRealTimeTimeShare, id, r, d, p)
    }
    void onRealTimeQuoteTable(int id, const common::Result& r,
                              const std::vector<common::TableQuote>& d) override
    {
        FORWARD(onRealTimeQuoteTable, id, r, d)
    }
    void onRealTimeDealTick(int id, const common::Result& r,
                            const std::vector<common::DealTick>& d) override
    {
        FORWARD(onRealTimeDealTick, id, r, d)
    }
    void onRealTimeCallAuction(int id, const common::Result& r,
                               const std::vector<common::CallAuctionItem>& d) override
    {
        FORWARD(onRealTimeCallAuction, id, r, d)
    }
    void onRealTimeAfterHours(int id, const common::Result& r,
                              const std::vector<common::AfterHoursQuote>& d) override
    {
        FORWARD(onRealTimeAfterHours, id, r, d)
    }
    void onRealTimeShortTerm(int id, const common::Result& r,
                             const std::vector<common::ShortTermEvent>& d) override
    {
        FORWARD(onRealTimeShortTerm, id, r, d)
    }
    void onCostDistribution(int id, const common::Result& r,
                            const common::CostDistributionData& d) override
    {
        FORWARD(onCostDistribution, id, r, d)
    }
#undef FORWARD

private:
    std::weak_ptr<QuoteWrapper> m_wrapper;
};

std::mutex& requestCounterLock()
{
    static std::mutex lock;
    return lock;
}

// Guarded by requestCounterLock. These are the diagrams' ids, a numbering apart from the ids that
// the routers generate; the two meet in QuoteRequestEntry, which holds one of each.
int g_nextRequestId = 0;

} // namespace

void QuoteWrapper::setSyncWaitMilliseconds(int milliseconds) { g_syncWaitMs = milliseconds; }

std::shared_ptr<IQuoteWrapper> IQuoteWrapper::create(QuoteRouters routers)
{
    // The wrapper has to be owned by a shared_ptr: dataCentreCallback uses weak_from_this, which
    // is empty for an object made without one, and the forwarder would then drop each answer.
    return std::make_shared<QuoteWrapper>(std::move(routers));
}

QuoteWrapper::MainLock::MainLock(QuoteWrapper& wrapper)
    : m_wrapper(wrapper), m_lock(wrapper.m_mainLock)
{
    taken();
}

// Withdraws the mark while the lock is still held; m_lock gives up the mutex after this body. In
// the opposite order the mark of the next thread to take the lock could be wiped.
QuoteWrapper::MainLock::~MainLock()
{
    if (m_lock.owns_lock())
        released();
}

// A given router wins over the data centre's singleton. Either may still be null afterwards, so
// each request tests the router it needs before using it.
QuoteWrapper::QuoteWrapper(QuoteRouters routers) : m_routers(std::move(routers))
{
    if (!m_routers.history)
        m_routers.history = IHistoryQuote::instance();
    if (!m_routers.realTime)
        m_routers.realTime = IRealTimeQuote::instance();
}

// Ends all requests at the data centre. The cancel actions are gathered under the main lock and
// run after it is let go, as in removeRequest. No counted reference exists any more, so answers
// that still come in end at the forwarder.
QuoteWrapper::~QuoteWrapper()
{
    std::vector<PendingCancel> cancels;
    {
        MainLock lock(*this);
        for (auto& [id, record] : m_requests)
            cancelRequestIds(*record, cancels);
        m_requests.clear();
    }
    runCancels(cancels);
    std::lock_guard<std::mutex> cacheGuard(m_cacheLock);
    m_quoteCache.clear();
}

int QuoteWrapper::generateRequestID()
{
    std::lock_guard<std::mutex> guard(requestCounterLock());
    return g_nextRequestId++;
}

// Makes the forwarder at the first request rather than in the constructor, where weak_from_this
// would still be empty. One forwarder serves all requests of the wrapper. The callers hold the
// main lock, which keeps two threads from making it twice.
std::shared_ptr<common::QuoteDataCallBacker> QuoteWrapper::dataCentreCallback()
{
    if (!m_forwarder)
        m_forwarder = std::make_shared<WrapperForwarder>(weak_from_this());
    return m_forwarder;
}

// The request methods call the routers with the main lock held. A router that answers inside such
// a call comes back on the thread that owns the lock; true tells the caller to drop that answer.
// The comparison needs no lock: the stored id can equal this thread's only if this thread has set
// it.
bool QuoteWrapper::reentered(const char* function, int id)
{
    if (m_lockOwner.load() != std::this_thread::get_id())
        return false;
    SU_LOG(LOG_ERROR, function,
           "QuoteWrapper：数据中心在请求调用之内回调，已丢弃：RequestID[%d]", id);
    return true;
}

// The server's clock counts; the local one stands in when no server time is to be had. Date 0, as
// in an entry without a date, is never today, even if both clocks leave today at 0.
bool QuoteWrapper::isToday(uint32_t date) const
{
    uint32_t today = 0, time = 0;
    if (!TimeHelper::getServerTime(today, time))
        TimeHelper::getLocalTime(today, time);
    return date != 0 && date == today;
}

// Registers data-centre ids under a diagram's request, or adds more to a record that exists: the
// days of a time-sharing request and the batches of an after-hours one share a record this way.
// The caller holds the main lock and has checked for a duplicate id. A dataCentreId below 0 stands
// for no route. A null callback or receiver leaves the one already stored.
QuoteWrapper::RecordPtr QuoteWrapper::addRequest(int requestId, QuoteRequestEntry realTime,
                                                 QuoteRequestEntry history,
                                                 std::shared_ptr<common::QuoteDataCallBacker> callback,
                                                 IQuoteWrapperCallBacker* receiver, bool merge,
                                                 bool synchronous)
{
    RecordPtr& record = m_requests[requestId];
    if (!record)
        record = std::make_shared<QuoteRequestRecord>();
    record->mergeIntoCache = merge;
    record->synchronous = synchronous;
    // The record has room for one subscription, as realTimeId is a single value, whereas
    // historyIds is a set that each further call can add to.
    if (realTime.dataCentreId >= 0) {
        const int id = realTime.dataCentreId;
        m_realTimeIds.emplace(id, std::move(realTime));
        record->realTimeId = id;
    }
    // With no history on its way there is no answer to wait for, so the record counts as answered
    // at once and pushes need not be held back.
    if (history.dataCentreId < 0) {
        record->historyAnswered = true;
    } else {
        const int id = history.dataCentreId;
        m_historyIds.emplace(id, std::move(history));
        record->historyIds.insert(id);
    }
    if (callback)
        record->callback = std::move(callback);
    if (receiver)
        record->tableReceiver = receiver;
    return record;
}

// Takes the record's entries out of both id maps and collects their cancel actions in out; nothing
// is sent here. The record itself stays in m_requests, for the caller to erase. The caller holds
// the main lock. From then on an answer under one of these ids finds no request.
void QuoteWrapper::cancelRequestIds(QuoteRequestRecord& record, std::vector<PendingCancel>& out)
{
    auto takeFrom = [&out](std::map<int, QuoteRequestEntry>& map, int id) {
        auto found = map.find(id);
        if (found == map.end())
            return;
        // An entry without an action (cost distribution) has nothing to end at the data
        // centre; it goes all the same, so its late answer finds no request.
        if (found->second.cancel)
            out.push_back({std::move(found->second.cancel), id});
        map.erase(found);
    };
    if (record.realTimeId >= 0)
        takeFrom(m_realTimeIds, record.realTimeId);
    for (int id : record.historyIds)
        takeFrom(m_historyIds, id);
}

// Must run without the main lock. Each action carries a counted reference to its router, so the
// router is there even while the wrapper is being destroyed. Clearing the list lets these
// references go.
void QuoteWrapper::runCancels(std::vector<PendingCancel>& cancels)
{
    for (PendingCancel& cancel : cancels)
        cancel.action(cancel.id);
    cancels.clear();
}

// Common end of the cancel and unsubscribe methods. An unknown or already cancelled id changes
// nothing and is a success, so a diagram may cancel without knowing whether its request was ever
// registered.
common::Result QuoteWrapper::removeRequest(int requestId)
{
    std::vector<PendingCancel> cancels;
    {
        MainLock lock(*this);
        auto found = m_requests.find(requestId);
        if (found != m_requests.end()) {
            cancelRequestIds(*found->second, cancels);
            m_requests.erase(found);
        }
    }
    // Outside the main lock: a router ends a route by waiting for a push in flight, and that
    // push may be waiting for the main lock. The entries are gone already, so it finds nothing.
    runCancels(cancels);
    return succeeded();
}

size_t QuoteWrapper::requestCount()
{
    MainLock lock(*this);
    return m_requests.size();
}

// ---- K-lines ----

common::Result QuoteWrapper::requestKlineData(int requestId, const common::KlineRequest& request)
{
    // Held over both router calls up to addRequest: an answer that arrives on another thread
    // meanwhile has to wait for the lock and so finds its id registered. The subscription goes out
    // before the history request, which leaves no gap between the end of the history and the first
    // push.
    MainLock lock(*this);
    if (m_requests.count(requestId))
        return common::Result::fail("duplicate request id");
    const common::KlineRequest converted = m_slice.checkAndConvertKLineRequest(requestId, request);
    QuoteRequestEntry realTime, history;
    realTime.requestId = history.requestId = requestId;
    auto rt = m_routers.realTime;
    auto hq = m_routers.history;
    // Dividing off the nine lowest digits leaves the date: 20300102093000000 gives 20300102. Only
    // a range that ends today gets a subscription.
    const uint32_t endDate = static_cast<uint32_t>(converted.endTime / 1000000000ULL);
    if (rt && isToday(endDate)) {
        common::KlineSubscribe subscribe;
        subscribe.code = converted.code;
        subscribe.period = converted.period;
        subscribe.adjustMode = converted.adjustMode;
        subscribe.attachIndex = converted.attachIndex;
        subscribe.callBacker = dataCentreCallback();
        const int id = rt->generateRequestID();
        common::Result result = rt->subscribeKline(id, subscribe);
        if (!result.success) {
            // The request ends here without a record, so the slice of this id is stopped on the
            // spot instead of by a later cancel.
            m_slice.stopSlice(requestId);
            return result;
        }
        realTime.dataCentreId = id;
        realTime.date = endDate;
        // The action holds the router's shared_ptr by value, so it can still run long after this
        // call, from removeRequest or the destructor.
        realTime.cancel = [rt](int i) { return rt->unsubscribeKline(i); };
    }
    common::Result historyResult = common::Result::fail("no history router");
    if (hq) {
        common::KlineRequest sent = converted;
        sent.callBacker = dataCentreCallback();
        const int id = hq->generateRequestID();
        historyResult = hq->requestKlineData(id, sent);
        if (historyResult.success) {
            history.dataCentreId = id;
            history.date = endDate;
            history.cancel = [hq](int i) { return hq->cancelKlineDataRequest(i); };
        }
    }
    SU_LOG(LOG_DEBUG, "QuoteWrapper::requestKlineData", "nID[%d],nHisID[%d]", requestId,
           history.dataCentreId);
    // The record is made even if the history was refused or has no router: a subscription taken
    // above goes on delivering, and the id stays in use until it is cancelled.
    addRequest(requestId, std::move(realTime), std::move(history), request.callBacker, nullptr,
               false, false);
    return common::Result(historyResult.success, common::successMessage());
}

common::Result QuoteWrapper::cancelKlineDataRequest(int requestId)
{
    {
        // The slice is used under the main lock everywhere, its stop included.
        MainLock lock(*this);
        m_slice.stopSlice(requestId);
    }
    // The block above has let the main lock go: removeRequest takes it itself and needs it free
    // again to run the cancel actions outside it.
    return removeRequest(requestId);
}

// ---- time-sharing ----

common::Result QuoteWrapper::requestTimeShareData(int requestId,
                                                  const common::TimeShareRequest& request)
{
    SU_LOG(LOG_DEBUG, "QuoteWrapper::requestTimeShareData",
           "QuoteWrapper：requestTimeShareData：RequestID[%d],code[%s]", requestId,
           codeText(request.code).c_str());
    MainLock lock(*this);
    if (m_requests.count(requestId))
        return common::Result::fail("duplicate request id");
    QuoteRequestEntry realTime, history;
    realTime.requestId = history.requestId = requestId;
    auto rt = m_routers.realTime;
    auto hq = m_routers.history;
    // Only today's points go on growing, so a past day is asked from the history alone.
    if (rt && isToday(request.date)) {
        common::TimeShareSubscribe subscribe;
        subscribe.code = request.code;
        subscribe.attachIndex = request.attachIndex;
        subscribe.callBacker = dataCentreCallback();
        const int id = rt->generateRequestID();
        common::Result result = rt->subscribeTimeShare(id, subscribe);
        if (!result.success) {
            SU_LOG(LOG_ERROR, "QuoteWrapper::requestTimeShareData",
                   "QuoteWrapper：subscribeTimeShare：RequestID[%d],error[%s]", requestId,
                   result.message.c_str());
            // Nothing has been registered yet, so after a refused subscription the same id may be
            // tried again. The history is not asked at all.
            return result;
        }
        realTime.dataCentreId = id;
        realTime.date = request.date;
        realTime.cancel = [rt](int i) { return rt->unsubscribeTimeShare(i); };
    }
    common::Result historyResult = common::Result::fail("no history router");
    if (hq) {
        common::TimeShareRequest sent = request;
        sent.callBacker = dataCentreCallback();
        const int id = hq->generateRequestID();
        historyResult = hq->requestTimeShareData(id, sent);
        if (historyResult.success) {
            history.dataCentreId = id;
            history.date = request.date;
            history.cancel = [hq](int i) { return hq->cancelTimeShareDataRequest(i); };
            SU_LOG(LOG_DEBUG, "QuoteWrapper::requestTimeShareData",
                   "QuoteWrapper：requestTimeShareData：RequestID[%d],rtID[%d],hisID[%d]",
                   requestId, realTime.dataCentreId, id);
        } else {
            SU_LOG(LOG_ERROR, "QuoteWrapper::requestTimeShareData",
                   "QuoteWrapper：requestTimeShareData：RequestID[%d],error[%s]", requestId,
                   historyResult.message.c_str());
        }
    }
    addRequest(requestId, std::move(realTime), std::move(history), request.callBacker, nullptr,
               false, false);
    return common::Result(historyResult.success, common::successMessage());
}

common::Result QuoteWrapper::requestMultiDayTimeShareData(int requestId,
                                                          const TimeShareDatesRequest& request)
{
    MainLock lock(*this);
    if (m_requests.count(requestId))
        return common::Result::fail("duplicate request id");
    if (request.dates.empty())
        return common::Result::fail("invalid dates");
    QuoteRequestEntry realTime;
    realTime.requestId = requestId;
    auto rt = m_routers.realTime;
    auto hq = m_routers.history;
    // The order of the list matters: today followed by yesterday brings the subscription, the same
    // two days the other way round do not.
    if (rt && isToday(request.dates.front())) {
        common::TimeShareSubscribe subscribe;
        subscribe.code = request.code;
        subscribe.attachIndex = request.attachIndex;
        subscribe.callBacker = dataCentreCallback();
        const int id = rt->generateRequestID();
        common::Result result = rt->subscribeTimeShare(id, subscribe);
        if (!result.success) {
            SU_LOG(LOG_ERROR, "QuoteWrapper::requestMultiDayTimeShareData",
                   "QuoteWrapper：subscribeTimeShare：RequestID[%d],error[%s]", requestId,
                   result.message.c_str());
            return result;
        }
        realTime.dataCentreId = id;
        realTime.date = request.dates.front();
        realTime.cancel = [rt](int i) { return rt->unsubscribeTimeShare(i); };
    }
    bool registered = false;
    // Each day is a history request of its own, with its own data-centre id and date in one shared
    // record. A refused day is logged and left out, and the remaining days are still asked.
    // Without a history router the loop ends at once.
    for (uint32_t day : request.dates) {
        if (!hq)
            break;
        common::TimeShareRequest sent;
        sent.code = request.code;
        sent.date = day;
        sent.attachIndex = request.attachIndex;
        sent.callBacker = dataCentreCallback();
        const int id = hq->generateRequestID();
        const common::Result result = hq->requestTimeShareData(id, sent);
        if (!result.success) {
            SU_LOG(LOG_ERROR, "QuoteWrapper::requestMultiDayTimeShareData",
                   "QuoteWrapper：requestTimeShareData：RequestID[%d],error[%s]", requestId,
                   result.message.c_str());
            continue;
        }
        QuoteRequestEntry history;
        history.requestId = requestId;
        history.dataCentreId = id;
        history.date = day;
        history.cancel = [hq](int i) { return hq->cancelTimeShareDataRequest(i); };
        // Only the first registration carries the subscription: the others add their day.
        addRequest(requestId, registered ? QuoteRequestEntry() : std::move(realTime),
                   std::move(history), request.callBacker, nullptr, false, false);
        registered = true;
    }
    // No day was accepted, so realTime has not been moved away and is registered here, if there is
    // one. The entry none has no id, which makes addRequest mark the history as answered.
    if (!registered) {
        QuoteRequestEntry none;
        addRequest(requestId, std::move(realTime), none, request.callBacker, nullptr, false, false);
    }
    return succeeded();
}

common::Result QuoteWrapper::cancelTimeShareDataRequest(int requestId)
{
    return removeRequest(requestId);
}

// ---- ticks, call auction, short-term ----

common::Result QuoteWrapper::requestDayWithPushes(int requestId,
                                                  const common::TimeShareRequest& request,
                                                  bool subscribeToo, DayRoad road)
{
    // Shared course of the tick and call-auction requests. road carries four router methods as
    // member pointers, so the two kinds differ only in these and in whether a subscription is
    // made. Order and failure follow requestTimeShareData: subscription first, no record if it is
    // refused, a record even if the history is.
    MainLock lock(*this);
    if (m_requests.count(requestId))
        return common::Result::fail("duplicate request id");
    QuoteRequestEntry realTime, history;
    realTime.requestId = history.requestId = requestId;
    auto rt = m_routers.realTime;
    auto hq = m_routers.history;
    if (rt && subscribeToo) {
        common::TimeShareSubscribe subscribe;
        subscribe.code = request.code;
        subscribe.flag = true;
        subscribe.callBacker = dataCentreCallback();
        const int id = rt->generateRequestID();
        common::Result result = ((*rt).*road.subscribe)(id, subscribe);
        if (!result.success)
            return result;
        realTime.dataCentreId = id;
        realTime.date = request.date;
        // The member pointer is copied into the action, since road ends with this call while the
        // action waits for the cancel.
        realTime.cancel = [rt, unsubscribe = road.unsubscribe](int i) {
            return ((*rt).*unsubscribe)(i);
        };
    }
    common::Result historyResult = common::Result::fail("no history router");
    if (hq) {
        common::TimeShareRequest sent = request;
        sent.callBacker = dataCentreCallback();
        const int id = hq->generateRequestID();
        historyResult = ((*hq).*road.ask)(id, sent);
        if (historyResult.success) {
            history.dataCentreId = id;
            history.date = request.date;
            history.cancel = [hq, cancel = road.cancel](int i) { return ((*hq).*cancel)(i); };
        }
    }
    addRequest(requestId, std::move(realTime), std::move(history), request.callBacker, nullptr,
               false, false);
    return historyResult;
}

// The ticks of a day; today's go on arriving as they are dealt.
common::Result QuoteWrapper::requestDealTickData(int requestId,
                                                 const common::TimeShareRequest& request)
{
    // The pointers stand in the order of DayRoad's fields: subscribe, unsubscribe, ask, cancel.
    // Each pair must belong together, since the cancel action later ends the route with the
    // partner of the method that opened it.
    return requestDayWithPushes(requestId, request, isToday(request.date),
                                {&IRealTimeQuote::subscribeDealTick,
                                 &IRealTimeQuote::unsubscribeDealTick,
                                 &IHistoryQuote::requestDealTickData,
                                 &IHistoryQuote::cancelDealTickDataRequest});
}

common::Result QuoteWrapper::cancelDealTickDataRequest(int requestId)
{
    return removeRequest(requestId);
}

// The call auction of a day, and its pushes.
common::Result QuoteWrapper::requestCallactionData(int requestId,
                                                   const common::TimeShareRequest& request)
{
    // Unlike for the ticks, the subscription is asked for whatever the date of the request.
    return requestDayWithPushes(requestId, request, true,
                                {&IRealTimeQuote::subscribeCallAuction,
                                 &IRealTimeQuote::unsubscribeCallAuction,
                                 &IHistoryQuote::requestCallactionData,
                                 &IHistoryQuote::cancelCallactionDataRequest});
}

common::Result QuoteWrapper::cancelCallactionDataRequest(int requestId)
{
    return removeRequest(requestId);
}

common::Result QuoteWrapper::requestShortTermData(int requestId,
                                                  const common::ShortTermRequest& request)
{
    MainLock lock(*this);
    if (m_requests.count(requestId))
        return common::Result::fail("duplicate request id");
    QuoteRequestEntry realTime, history;
    realTime.requestId = history.requestId = requestId;
    auto rt = m_routers.realTime;
    auto hq = m_routers.history;
    if (rt) {
        // No code is set and no date is kept in the entry, unlike in the day requests; the
        // subscription is made whenever there is a real-time router.
        common::TimeShareSubscribe subscribe;
        subscribe.flag = true;
        subscribe.callBacker = dataCentreCallback();
        const int id = rt->generateRequestID();
        common::Result result = rt->subscribeShortTerm(id, subscribe);
        if (!result.success)
            return result;
        realTime.dataCentreId = id;
        realTime.cancel = [rt](int i) { return rt->unsubscribeShortTerm(i); };
    }
    common::Result historyResult = common::Result::fail("no history router");
    if (hq) {
        common::ShortTermRequest sent = request;
        sent.callBacker = dataCentreCallback();
        const int id = hq->generateRequestID();
        historyResult = hq->requestShortTermData(id, sent);
        if (historyResult.success) {
            history.dataCentreId = id;
            history.cancel = [hq](int i) { return hq->cancelShortTermDataRequest(i); };
        }
    }
    addRequest(requestId, std::move(realTime), std::move(history), request.callBacker, nullptr,
               false, false);
    return historyResult;
}

common::Result QuoteWrapper::cancelShortTermDataRequest(int requestId)
{
    return removeRequest(requestId);
}

// ---- blocking variants ----

void QuoteWrapper::waitForData(MainLock& lock, const RecordPtr& record, int requestId,
                               const char* function, common::Result* outcome)
{
    // The end of the wait is fixed once. With 10000 ms, a wake-up without data after 3000 ms
    // leaves 7000 ms, not a fresh 10000.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(g_syncWaitMs.load());
    // wait_until gives up the mutex while it sleeps, so the owner's mark goes first and taken()
    // sets it again once the mutex is back. Other threads lock in between and leave their own
    // marks. The answer has to come on another thread, as this one sleeps.
    lock.released();
    // A spurious wake-up does not end the wait; the 10 s are counted in all.
    const bool arrived =
        record->wakeUp.wait_until(lock.lock(), deadline, [&] { return record->dataArrived; });
    lock.taken();
    // A timeout does not end the request: it stays registered with its routes until the caller
    // cancels it. outcome may be null.
    if (!arrived) {
        SU_LOG(LOG_ERROR, function, "QuoteWrapper：同步请求超时（10秒）：RequestID[%d]", requestId);
        if (outcome)
            *outcome = common::Result::fail("timeout");
    } else if (outcome) {
        *outcome = common::Result::ok();
    }
}

std::vector<common::KlineBar> QuoteWrapper::requestKlineDataSync(int requestId,
                                                                 const common::KlineRequest& request,
                                                                 common::Result* outcome)
{
    MainLock lock(*this);
    auto existing = m_requests.find(requestId);
    // A held id is not asked again: its bars as they stand are returned at once, even if none have
    // come yet. A caller that wants a new request takes a new id or cancels this one first.
    if (existing != m_requests.end()) {
        if (outcome)
            *outcome = common::Result::ok();
        return existing->second->bars;
    }
    const common::KlineRequest converted = m_slice.checkAndConvertKLineRequest(requestId, request);
    QuoteRequestEntry realTime, history;
    realTime.requestId = history.requestId = requestId;
    auto rt = m_routers.realTime;
    auto hq = m_routers.history;
    const uint32_t endDate = static_cast<uint32_t>(converted.endTime / 1000000000ULL);
    if (rt && isToday(endDate)) {
        common::KlineSubscribe subscribe;
        subscribe.code = converted.code;
        subscribe.period = converted.period;
        subscribe.adjustMode = converted.adjustMode;
        subscribe.callBacker = dataCentreCallback();
        const int id = rt->generateRequestID();
        common::Result result = rt->subscribeKline(id, subscribe);
        if (!result.success) {
            m_slice.stopSlice(requestId);
            if (outcome)
                *outcome = result;
            return {};
        }
        realTime.dataCentreId = id;
        realTime.date = endDate;
        realTime.cancel = [rt](int i) { return rt->unsubscribeKline(i); };
    }
    common::Result historyResult = common::Result::fail("no history router");
    if (hq) {
        common::KlineRequest sent = converted;
        sent.callBacker = dataCentreCallback();
        const int id = hq->generateRequestID();
        historyResult = hq->requestKlineData(id, sent);
        if (historyResult.success) {
            history.dataCentreId = id;
            history.date = endDate;
            history.cancel = [hq](int i) { return hq->cancelKlineDataRequest(i); };
        }
    }
    // The returned pointer shares the record, so it stays valid even if another thread cancels the
    // request while waitForData has given up the lock.
    RecordPtr record = addRequest(requestId, std::move(realTime), std::move(history),
                                  request.callBacker, nullptr, false, true);
    // A refused history returns at once, without a wait, with the new record's bars, none so far.
    // The record, and its subscription if the range ends today, stays until
    // cancelKlineDataRequest.
    if (!historyResult.success) {
        if (outcome)
            *outcome = historyResult;
        return record->bars;
    }
    waitForData(lock, record, requestId, "QuoteWrapper::requestKlineDataSync", outcome);
    // waitForData returns with the lock held again, so the copy is made while no other thread can
    // take the lock to change the bars.
    return record->bars;
}

std::vector<common::TableQuote>
QuoteWrapper::subscribeRTableQuoteBatchSync(int requestId,
                                            const common::RTableQuoteSubscribe& subscribe,
                                            common::Result* outcome)
{
    MainLock lock(*this);
    auto existing = m_requests.find(requestId);
    if (existing != m_requests.end()) {
        if (outcome)
            *outcome = common::Result::ok();
        return existing->second->tableRows;
    }
    auto rt = m_routers.realTime;
    if (!rt) {
        if (outcome)
            *outcome = common::Result::fail("no real-time router");
        return {};
    }
    common::RTableQuoteSubscribe sent = subscribe;
    sent.callBacker = dataCentreCallback();
    const int id = rt->generateRequestID();
    common::Result result = rt->subscribeRTableQuoteBatch(id, sent);
    keepPartlySubscribed("QuoteWrapper::subscribeRTableQuoteBatchSync", requestId, result,
                         subscribe.codes.size());
    if (!result.success) {
        if (outcome)
            *outcome = result;
        return {};
    }
    QuoteRequestEntry realTime;
    realTime.requestId = requestId;
    realTime.dataCentreId = id;
    realTime.cancel = [rt](int i) { return rt->unsubscribeRTableQuoteBatch(i); };
    // No callback and no receiver are given: the rows are collected in the record for this call to
    // return, and they are not marked for merging into the cache.
    RecordPtr record = addRequest(requestId, std::move(realTime), QuoteRequestEntry(), nullptr,
                                  nullptr, false, true);
    waitForData(lock, record, requestId, "QuoteWrapper::subscribeRTableQuoteBatchSync", outcome);
    return record->tableRows;
}

common::DealTick QuoteWrapper::requestDealTickDataSync(int requestId,
                                                       const common::TimeShareRequest& request,
                                                       common::Result* outcome)
{
    MainLock lock(*this);
    // back() on an empty list is undefined, so a record without ticks yields a default DealTick.
    // That is also what a timeout without data returns.
    auto newest = [](const RecordPtr& record) {
        return record->ticks.empty() ? common::DealTick() : record->ticks.back();
    };
    auto existing = m_requests.find(requestId);
    if (existing != m_requests.end()) {
        if (outcome)
            *outcome = common::Result::ok();
        return newest(existing->second);
    }
    QuoteRequestEntry realTime, history;
    realTime.requestId = history.requestId = requestId;
    auto rt = m_routers.realTime;
    auto hq = m_routers.history;
    if (rt) {
        common::TimeShareSubscribe subscribe;
        subscribe.code = request.code;
        subscribe.flag = true;
        subscribe.callBacker = dataCentreCallback();
        const int id = rt->generateRequestID();
        common::Result result = rt->subscribeDealTick(id, subscribe);
        if (!result.success) {
            if (outcome)
                *outcome = result;
            return {};
        }
        realTime.dataCentreId = id;
        realTime.date = request.date;
        realTime.cancel = [rt](int i) { return rt->unsubscribeDealTick(i); };
    }
    common::Result historyResult = common::Result::fail("no history router");
    if (hq) {
        common::TimeShareRequest sent = request;
        sent.callBacker = dataCentreCallback();
        const int id = hq->generateRequestID();
        historyResult = hq->requestDealTickData(id, sent);
        if (historyResult.success) {
            history.dataCentreId = id;
            history.date = request.date;
            history.cancel = [hq](int i) { return hq->cancelDealTickDataRequest(i); };
        }
    }
    RecordPtr record = addRequest(requestId, std::move(realTime), std::move(history),
                                  request.callBacker, nullptr, false, true);
    // Here a refused history need not end the call: with a subscription in place the first pushed
    // tick can answer it. Only when neither route exists is there nothing to wait for.
    if (!historyResult.success && record->realTimeId < 0) {
        if (outcome)
            *outcome = historyResult;
        return {};
    }
    waitForData(lock, record, requestId, "QuoteWrapper::requestDealTickDataSync", outcome);
    return newest(record);
}

// ---- quote tables and after hours ----

common::Result QuoteWrapper::subscribeRTableQuoteBatch(int requestId,
                                                       const common::RTableQuoteSubscribe& subscribe,
                                                       IQuoteWrapperCallBacker* receiver)
{
    MainLock lock(*this);
    if (m_requests.count(requestId))
        return common::Result::fail("duplicate request id");
    auto rt = m_routers.realTime;
    if (!rt)
        return common::Result::fail("no real-time router");
    common::RTableQuoteSubscribe sent = subscribe;
    sent.callBacker = dataCentreCallback();
    const int id = rt->generateRequestID();
    common::Result result = rt->subscribeRTableQuoteBatch(id, sent);
    keepPartlySubscribed("QuoteWrapper::subscribeRTableQuoteBatch", requestId, result,
                         subscribe.codes.size());
    if (!result.success)
        return result;
    QuoteRequestEntry realTime;
    realTime.requestId = requestId;
    realTime.dataCentreId = id;
    realTime.cancel = [rt](int i) { return rt->unsubscribeRTableQuoteBatch(i); };
    addRequest(requestId, std::move(realTime), QuoteRequestEntry(), nullptr, receiver, true, false);
    return result;
}

common::Result QuoteWrapper::subscribeAfterHoursQuote(int requestId,
                                                      const common::RTableQuoteSubscribe& subscribe,
                                                      IQuoteWrapperCallBacker* receiver)
{
    MainLock lock(*this);
    if (m_requests.count(requestId))
        return common::Result::fail("duplicate request id");
    auto rt = m_routers.realTime;
    if (!rt)
        return common::Result::fail("no real-time router");
    for (size_t start = 0; start < subscribe.codes.size(); start += kAfterHoursBatch) {
        const size_t end = std::min(subscribe.codes.size(), start + kAfterHoursBatch);
        common::AfterHoursQuoteSubscribe batch;
        batch.codes.assign(subscribe.codes.begin() + start, subscribe.codes.begin() + end);
        batch.callBacker = dataCentreCallback();
        const int id = rt->generateRequestID();
        // A refused batch is passed over and the next one is tried. If none is accepted, or the
        // list is empty, no record is made and the id stays free.
        if (!rt->subscribeAfterHoursQuote(id, batch).success)
            continue;
        // The batches are real-time subscriptions but are registered on the history side, because
        // a record keeps a set of history ids and only one real-time id. Their cancel action still
        // goes to the real-time router.
        QuoteRequestEntry history;
        history.requestId = requestId;
        history.dataCentreId = id;
        history.cancel = [rt](int i) { return rt->unsubscribeAfterHoursQuote(i); };
        addRequest(requestId, QuoteRequestEntry(), std::move(history), nullptr, receiver, true,
                   false);
    }
    return succeeded();
}

common::Result QuoteWrapper::unsubscribeRTableQuoteBatch(int requestId)
{
    return removeRequest(requestId);
}

common::Result QuoteWrapper::unsubscribeAfterHoursQuote(int requestId)
{
    return removeRequest(requestId);
}

// The caller holds m_cacheLock, and the reference is good only as long as it does. Looking up a
// security that is not cached creates its row with just the code filled in, so the cache grows by
// each new code asked for.
QuoteTableEntry& QuoteWrapper::cacheEntry(const common::CodeID& code)
{
    QuoteTableEntry& entry = m_quoteCache[code];
    if (entry.quote.code.code.empty())
        entry.quote.code = code;
    return entry;
}

QuoteTableEntry QuoteWrapper::getCodeTableQuote(const common::CodeID& code)
{
    // The cache has a lock of its own, so a row can be read while a request holds the main lock.
    // The copy is made before the guard lets go. removeRequest leaves the cache alone, so
    // cancelling a table does not take its rows away.
    std::lock_guard<std::mutex> guard(m_cacheLock);
    return cacheEntry(code);
}

// ---- cost distribution ----

common::Result QuoteWrapper::requestCostDistributionData(int requestId,
                                                         const common::CostDistributionRequest& request)
{
    MainLock lock(*this);
    if (m_requests.count(requestId))
        return common::Result::fail("duplicate request id");
    auto hq = m_routers.history;
    if (!hq)
        return common::Result::fail("no history router");
    common::CostDistributionRequest sent = request;
    sent.callBacker = dataCentreCallback();
    const int id = hq->generateRequestID();
    common::Result result = hq->requestCostDistributionData(id, sent);
    // A refusal leaves no record, so the id is free again; the time-sharing and tick requests keep
    // a record when their history is refused.
    if (!result.success)
        return result;
    QuoteRequestEntry history;
    history.requestId = requestId;
    history.dataCentreId = id; // the data centre offers no cancel: the entry has no action
    addRequest(requestId, QuoteRequestEntry(), std::move(history), request.callBacker, nullptr,
               false, false);
    return succeeded();
}

common::Result QuoteWrapper::cancelCostDistributionDataRequest(int requestId)
{
    return removeRequest(requestId);
}
