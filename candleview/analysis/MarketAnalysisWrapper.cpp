/*
 * Stands between the diagrams and the market-analysis service and turns a caller's request into up
 * to two service requests: a subscription for live pushes and a history query. request enters both
 * under service ids, with m_owners leading back to the caller's id and m_sinks to its callback.
 * Answers come to this object, which translates the id and passes them on; trend and strength
 * pushes that arrive before their history are held. m_mutex guards the maps and is released before
 * callbacks and stop calls.
 */
#include "MarketAnalysisWrapper.h"

#include "common/TimeHelper.h"

namespace candleview::analysis {

namespace {

common::Result Succeeded()
{
    return common::Result::ok();
}

// The service is looked up again at each use, while the calendar is fetched once here.
// IsHistoryNeeded copes with a null calendar.
MarketAnalysisWrapperServices WithDefaults(MarketAnalysisWrapperServices services)
{
    if (!services.service)
        services.service = [] { return IMarketAnalysis::instance(); };
    if (!services.serverDate)
        services.serverDate = [] {
            uint32_t date = 0, time = 0;
            TimeHelper::getServerTime(date, time);
            return date;
        };
    if (!services.calendar)
        services.calendar = common::ITradeCalendar::instance();
    return services;
}

using StopCall = MarketAnalysisWrapper::StopCall;
using Kind = MarketAnalysisWrapper::Kind;

// The returned call is stored in the record, so cancel can stop a request without knowing its
// kind.
StopCall UnsubscribeOf(Kind kind)
{
    switch (kind) {
    case Kind::Distribution:
        return [](IMarketAnalysis& s, int i) { return s.unsubscribeDistributionOfFluctuations(i); };
    case Kind::Trend:
        return [](IMarketAnalysis& s, int i) { return s.unsubscribeTrendOfFluctuations(i); };
    case Kind::Strength:
        break;
    }
    return [](IMarketAnalysis& s, int i) { return s.unsubscribeStrengthAnalysis(i); };
}

StopCall CancelOf(Kind kind)
{
    switch (kind) {
    case Kind::Distribution:
        return
            [](IMarketAnalysis& s, int i) { return s.cancelDistributionOfFluctuationsRequest(i); };
    case Kind::Trend:
        return [](IMarketAnalysis& s, int i) { return s.cancelTrendOfFluctuationsRequest(i); };
    case Kind::Strength:
        break;
    }
    return [](IMarketAnalysis& s, int i) { return s.cancelStrengthAnalysisRequest(i); };
}

common::Result Subscribe(IMarketAnalysis& service, Kind kind, int id,
                         const std::shared_ptr<common::MarketAnalysisCallBacker>& self)
{
    switch (kind) {
    case Kind::Distribution:
        return service.subscribeDistributionOfFluctuations(id, self);
    case Kind::Trend:
        return service.subscribeTrendOfFluctuations(id, self);
    case Kind::Strength:
        break;
    }
    return service.subscribeStrengthAnalysis(id, self);
}

// first is the date asked for, or the begin of a strength analysis; second is the end of that
// analysis and is unused by the other two kinds.
common::Result AskHistory(IMarketAnalysis& service, Kind kind, int id, uint64_t first,
                          uint64_t second,
                          const std::shared_ptr<common::MarketAnalysisCallBacker>& self)
{
    switch (kind) {
    case Kind::Distribution:
        return service.requestDistributionOfFluctuation(id, int64_t(first), self);
    case Kind::Trend:
        return service.requestTrendOfFluctuations(id, int64_t(first), self);
    case Kind::Strength:
        break;
    }
    return service.requestStrengthAnalysis(id, int64_t(first), int64_t(second), self);
}

} // namespace

// Packs a local time as yyyyMMddHHmmssSSS with 000 milliseconds. tm_year counts from 1900 and
// tm_mon from 0, so the fields 124, 2, 5, 14, 30, 15 give 20240305143015000. Such numbers sort in
// time order.
uint64_t TimeToDateTimeNumber(const std::tm& local)
{
    return uint64_t(local.tm_year + 1900) * 10000000000000ULL +
           uint64_t(local.tm_mon + 1) * 100000000000ULL + uint64_t(local.tm_mday) * 1000000000ULL +
           uint64_t(local.tm_hour) * 10000000ULL + uint64_t(local.tm_min) * 100000ULL +
           uint64_t(local.tm_sec) * 1000ULL;
}

std::shared_ptr<IMarketAnalysisWrapper> IMarketAnalysisWrapper::instance()
{
    // A function-local static is built once even if threads race to the first call. It lives in a
    // shared_ptr because request calls shared_from_this.
    static const std::shared_ptr<IMarketAnalysisWrapper> wrapper =
        std::make_shared<MarketAnalysisWrapper>();
    return wrapper;
}

MarketAnalysisWrapper::MarketAnalysisWrapper(MarketAnalysisWrapperServices services)
    : m_services(WithDefaults(std::move(services)))
{
}

int MarketAnalysisWrapper::generateRequestID()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // These are callers' ids. The service numbers its requests separately, so the two kinds may
    // overlap and must not be mixed as map keys.
    return m_counter++;
}

// A day other than today needs history. Today needs it only if the calendar, asked for one trading
// day, answers with today itself, so a day without trading is left to the subscription. Without a
// calendar history is asked for.
bool MarketAnalysisWrapper::IsHistoryNeeded(uint64_t dateTime) const
{
    const uint32_t date = DateOf(dateTime);
    const uint32_t today = m_services.serverDate();
    if (date != today)
        return true;
    if (!m_services.calendar)
        return true;
    const std::vector<uint32_t> days = m_services.calendar->getTradingDays(date, 1);
    return days.size() == 1 && days[0] == date;
}

// Enters the request in the maps under the mutex, then calls the service without it, subscription
// first and history second. The wrapper must be owned by a shared_ptr, or shared_from_this throws.
common::Result
MarketAnalysisWrapper::request(Kind kind, int id, uint64_t first, uint64_t second,
                               std::shared_ptr<common::MarketAnalysisCallBacker> callback)
{
    const std::shared_ptr<common::MarketAnalysisCallBacker> self = shared_from_this();
    IMarketAnalysis* service = nullptr;
    int subscriptionId = -1, historyId = -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_requests.count(id))
            return common::Result::fail("duplicate request id");
        service = m_services.service();
        if (!service)
            return common::Result::fail("no market-analysis service");
        // The strength analysis is today's by its end and needs history by its begin.
        const uint64_t todayTest = kind == Kind::Strength ? second : first;
        // A strength analysis from a past day to today is both subscribed and asked for history; a
        // trend of a past day is history alone.
        const bool subscribe = DateOf(todayTest) == m_services.serverDate();
        const bool history = IsHistoryNeeded(first);
        // Nothing to ask counts as success and leaves no record, for example a strength range that
        // begins today, on a day without trading, and ends on another day.
        if (!subscribe && !history)
            return Succeeded();
        // Both roads are entered before the service is asked, and the service is asked
        // without the wrapper's mutex: its servers deliver under their own locks into this
        // wrapper, so holding ours across their calls would order the locks both ways. An
        // answer that comes at once finds its sink; a push finds its history still to come.
        Record& record = m_requests[id];
        if (subscribe) {
            subscriptionId = service->generateRequestID();
            m_sinks[subscriptionId] = Sink{callback, false};
            m_owners[subscriptionId] = id;
            record.subscriptionId = subscriptionId;
            record.unsubscribe = UnsubscribeOf(kind);
        }
        if (history) {
            historyId = service->generateRequestID();
            m_sinks[historyId] = Sink{callback, false};
            m_owners[historyId] = id;
            record.historyId = historyId;
            record.cancel = CancelOf(kind);
        }
    }
    common::Result result = Succeeded();
    if (subscriptionId != -1) {
        result = Subscribe(*service, kind, subscriptionId, self);
        if (!result.success) {
            std::lock_guard<std::mutex> guard(m_mutex);
            // A failed subscription undoes the whole request. The history entry goes too, although
            // the service was never asked for it, and the id is free again.
            forgetLocked(subscriptionId);
            if (historyId != -1)
                forgetLocked(historyId);
            dropHeldLocked(id);
            m_requests.erase(id);
            return result;
        }
    }
    if (historyId == -1)
        return result;
    result = AskHistory(*service, kind, historyId, first, second, self);
    if (!result.success) {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The subscription, if there is one, stays. With historyId back at -1, later pushes go
        // straight to the caller instead of waiting for a history that won't come.
        forgetLocked(historyId);
        dropHeldLocked(id);
        // Looked up again, because a cancel may have erased the record while the mutex was free.
        auto record = m_requests.find(id);
        if (record != m_requests.end()) {
            record->second.historyId = -1;
            record->second.cancel = nullptr;
            if (record->second.subscriptionId == -1)
                m_requests.erase(record);
        }
    }
    return result;
}

common::Result MarketAnalysisWrapper::requestDistributionOfFluctuation(
    int id, uint64_t dateTime, std::shared_ptr<common::MarketAnalysisCallBacker> callback)
{
    return request(Kind::Distribution, id, dateTime, 0, std::move(callback));
}

common::Result MarketAnalysisWrapper::requestTrendOfFluctuations(
    int id, uint64_t dateTime, std::shared_ptr<common::MarketAnalysisCallBacker> callback)
{
    return request(Kind::Trend, id, dateTime, 0, std::move(callback));
}

common::Result MarketAnalysisWrapper::requestStrengthAnalysis(
    int id, uint64_t begin, uint64_t end,
    std::shared_ptr<common::MarketAnalysisCallBacker> callback)
{
    return request(Kind::Strength, id, begin, end, std::move(callback));
}

// The caller holds m_mutex. Both maps lose the id together, since sinkOf needs an entry in each.
// Held pushes are keyed by the caller's id and go through dropHeldLocked.
void MarketAnalysisWrapper::forgetLocked(int serviceId)
{
    m_owners.erase(serviceId);
    m_sinks.erase(serviceId);
}

void MarketAnalysisWrapper::dropHeldLocked(int caller)
{
    m_heldTrends.erase(caller);
    m_heldStrength.erase(caller);
}

// Runs without m_mutex. If the service is gone the stops are skipped; the ids are already
// forgotten by then.
void MarketAnalysisWrapper::runStops(const std::vector<PendingStop>& stops)
{
    if (stops.empty())
        return;
    IMarketAnalysis* service = m_services.service();
    if (!service)
        return;
    for (const PendingStop& stop : stops)
        stop.call(*service, stop.id);
}

// Collects the stop calls and clears the entries under the mutex, then runs the stops. An answer
// that arrives in between finds no sink and is dropped. An unknown id also succeeds, so a second
// cancel changes nothing.
common::Result MarketAnalysisWrapper::cancel(int id)
{
    std::vector<PendingStop> stops;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto found = m_requests.find(id);
        if (found != m_requests.end()) {
            const Record& record = found->second;
            if (record.historyId != -1) {
                if (record.cancel)
                    stops.push_back({record.cancel, record.historyId});
                forgetLocked(record.historyId);
            }
            if (record.subscriptionId != -1) {
                if (record.unsubscribe)
                    stops.push_back({record.unsubscribe, record.subscriptionId});
                forgetLocked(record.subscriptionId);
            }
            m_requests.erase(found);
        }
        dropHeldLocked(id);
    }
    // Outside the mutex: the service's cancel waits for a delivery in progress, and that
    // delivery may be waiting for the mutex.
    runStops(stops);
    return Succeeded();
}

// The record holds the right stop calls, so all three cancels share one path.
common::Result MarketAnalysisWrapper::cancelDistributionOfFluctuationsRequest(int id)
{
    return cancel(id);
}
common::Result MarketAnalysisWrapper::cancelTrendOfFluctuationsRequest(int id)
{
    return cancel(id);
}
common::Result MarketAnalysisWrapper::cancelStrengthAnalysisRequest(int id)
{
    return cancel(id);
}

// Unlike cancel, this ends the requests of all callers. The maps are emptied in one locked
// section, so no entry outlives its partner.
void MarketAnalysisWrapper::clearRequests()
{
    std::vector<PendingStop> stops;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const auto& [id, record] : m_requests) {
            if (record.cancel && record.historyId != -1)
                stops.push_back({record.cancel, record.historyId});
            if (record.unsubscribe && record.subscriptionId != -1)
                stops.push_back({record.unsubscribe, record.subscriptionId});
        }
        m_requests.clear();
        m_sinks.clear();
        m_owners.clear();
        m_heldTrends.clear();
        m_heldStrength.clear();
    }
    runStops(stops);
}

size_t MarketAnalysisWrapper::RequestCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requests.size();
}

// A request has up to two sinks, one per service id, so this may exceed RequestCount.
size_t MarketAnalysisWrapper::SinkCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_sinks.size();
}

// Needs m_mutex held. The callback is copied out as a shared_ptr, so it stays alive when it is
// called after the mutex is released. False means there is nobody to deliver to, as after a
// cancel.
bool MarketAnalysisWrapper::sinkOf(int serviceId,
                                   std::shared_ptr<common::MarketAnalysisCallBacker>& callback,
                                   int& caller)
{
    auto sink = m_sinks.find(serviceId);
    auto owner = m_owners.find(serviceId);
    if (sink == m_sinks.end() || owner == m_owners.end() || !sink->second.callback)
        return false;
    callback = sink->second.callback;
    caller = owner->second;
    return true;
}

// True while a history was asked for and hasn't been delivered. A delivered history keeps its sink
// with the flag set, so pushes flow from then on.
bool MarketAnalysisWrapper::historyPendingLocked(int caller)
{
    auto record = m_requests.find(caller);
    if (record == m_requests.end() || record->second.historyId == -1)
        return false;
    auto sink = m_sinks.find(record->second.historyId);
    return sink != m_sinks.end() && !sink->second.historyDelivered;
}

// Nothing is held here: the diagram replaces its whole picture with each answer, so live and
// history answers need no joining. Failed results stop in the wrapper for all kinds.
void MarketAnalysisWrapper::onDistributionOfFluctuations(int id, const common::Result& result,
                                                         const DistributionOfFluctuations& data)
{
    if (!result.success)
        return;
    std::shared_ptr<common::MarketAnalysisCallBacker> callback;
    int caller = -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!sinkOf(id, callback, caller))
            return;
    }
    callback->onDistributionOfFluctuations(caller, result, data);
}

// Joins the history with the pushes held while it was on its way and delivers one list. Pushes not
// later than the last history item are left out: with history up to 10:01 and pushes held for
// 10:01 and 10:02, only 10:02 is appended. An empty history counts as time 0.
template <class Item, class Deliver>
void MarketAnalysisWrapper::deliverHistory(int id, const common::Result& result,
                                           const std::vector<Item>& data,
                                           std::map<int, std::vector<Item>>& heldPushes,
                                           Deliver deliver)
{
    if (!result.success)
        return;
    std::shared_ptr<common::MarketAnalysisCallBacker> callback;
    int caller = -1;
    std::vector<Item> merged = data;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!sinkOf(id, callback, caller))
            return;
        auto held = heldPushes.find(caller);
        if (held != heldPushes.end()) {
            const int64_t last = merged.empty() ? 0 : merged.back().time;
            for (const Item& push : held->second)
                if (push.time > last)
                    merged.push_back(push);
            heldPushes.erase(held);
        }
        // Set in the same locked section that takes the held pushes, so no push is added to the
        // held list after it was emptied.
        m_sinks[id].historyDelivered = true;
    }
    deliver(*callback, caller, merged);
}

void MarketAnalysisWrapper::onHistoryTrendOfFluctuations(
    int id, const common::Result& result, const std::vector<TrendOfFluctuations>& data)
{
    deliverHistory(id, result, data, m_heldTrends,
                   [&](common::MarketAnalysisCallBacker& callback, int caller,
                       const std::vector<TrendOfFluctuations>& merged) {
                       callback.onHistoryTrendOfFluctuations(caller, result, merged);
                   });
}

void MarketAnalysisWrapper::onHistoryStrengthAnalysis(int id, const common::Result& result,
                                                      const std::vector<StrengthAnalysis>& data)
{
    deliverHistory(id, result, data, m_heldStrength,
                   [&](common::MarketAnalysisCallBacker& callback, int caller,
                       const std::vector<StrengthAnalysis>& merged) {
                       callback.onHistoryStrengthAnalysis(caller, result, merged);
                   });
}

// Holds a push while the caller's history is pending and otherwise delivers it. hold runs under
// m_mutex because it edits the shared map; deliver runs after its release, since the callback
// takes the diagram's own locks.
template <class Item, class Hold, class Deliver>
void MarketAnalysisWrapper::deliverPush(int id, const common::Result& result, const Item& /*push*/,
                                        std::map<int, std::vector<Item>>& heldPushes, Hold hold,
                                        Deliver deliver)
{
    if (!result.success)
        return;
    std::shared_ptr<common::MarketAnalysisCallBacker> callback;
    int caller = -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!sinkOf(id, callback, caller))
            return;
        if (historyPendingLocked(caller)) {
            hold(heldPushes[caller]);
            return;
        }
    }
    deliver(*callback, caller);
}

void MarketAnalysisWrapper::onRealTimeTrendOfFluctuations(int id, const common::Result& result,
                                                          const TrendOfFluctuations& data)
{
    deliverPush(
        id, result, data, m_heldTrends,
        [&](std::vector<TrendOfFluctuations>& held) {
            // Keeps the held list in rising time with one item per time, the order
            // deliverHistory's append relies on. After 10:00 and 10:01, a second 10:01 replaces
            // the last item and 10:02 is added.
            if (held.empty() || data.time > held.back().time)
                held.push_back(data);
            else if (data.time == held.back().time)
                held.back() = data;
            // an earlier push is dropped
        },
        [&](common::MarketAnalysisCallBacker& callback, int caller) {
            callback.onRealTimeTrendOfFluctuations(caller, result, data);
        });
}

void MarketAnalysisWrapper::onRealTimeStrengthAnalysis(int id, const common::Result& result,
                                                       const StrengthAnalysis& data)
{
    deliverPush(
        id, result, data, m_heldStrength,
        [&](std::vector<StrengthAnalysis>& held) {
            // Unlike the trend, at most one push is held: 10:02 after 10:01 leaves 10:02 alone, an
            // equal time replaces too, and an earlier one is ignored.
            if (held.empty())
                held.push_back(data);
            else if (data.time >= held.back().time)
                held.back() = data;
        },
        [&](common::MarketAnalysisCallBacker& callback, int caller) {
            callback.onRealTimeStrengthAnalysis(caller, result, data);
        });
}

} // namespace candleview::analysis
