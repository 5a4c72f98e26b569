/*
 * Serves one market from web services that have to be polled. One-shot requests are queued on
 * m_work, tried up to three times and answered through the callback copied into the work. Table,
 * tick and time-share subscriptions are kept by id, and doMaintainTask queues a refresh that
 * fetches new data and pushes it to them. Subscriber maps have a mutex each and are copied before
 * callbacks run, while m_refreshMutex keeps refreshes apart. init opens the work and hooks the
 * server to the maintain thread; release has to undo both before the server is destroyed.
 */
#include "httpquote/ExtendServer.h"

#include <tuple>

#include "access/ServerFactory.h"
#include "common/HttpHelper.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "datacenter/ICodePropertyMng.h"
#include "maintain/MaintainThread.h"
#include "support/FeedstoreLog.h"

namespace feedstore {
namespace {

// The market that isSupportCode accepts and that the time-share refresh puts into its code.
constexpr int kExtendMarket = 5;
constexpr int kRefreshSeconds = 3;
// Counts the first try too, so a failing query is sent three times in all.
constexpr int kAttempts = 3;
const char* const kUnserved = "不支持的数据";

// One counter and one refresh clock for every server of this kind.
std::atomic<int> g_requestCounter{0};
// Seconds at which the last refresh was queued. As it is shared, a refresh queued by one server
// restarts the wait for the others as well.
std::atomic<int64_t> g_refreshClock{0};
// Tells an unset clock from a set one; the exchange in doMaintainTask lets a single thread make
// the first setting.
std::atomic<bool> g_refreshClockSet{false};

} // namespace

// Binds the services to the real helpers. The pointer is stored in the HTTP lambdas and read at
// each call, so it must not be null and the flag must outlive the returned services.
ExtendServices productionExtendServices(const std::atomic<bool>* stopping)
{
    ExtendServices services;
    services.http.post = [stopping](const std::string& url, const std::string& body, std::string& reply) {
        return HttpHelper::getInstance()->post(url, body, reply, *stopping);
    };
    services.http.get = [stopping](const std::string& url, std::string& reply) {
        return HttpHelper::getInstance()->get(url, reply, *stopping);
    };
    services.nowSeconds = [] { return TimeHelper::getLocalSecondTime(); };
    services.serverDate = [] {
        uint32_t date = 0, time = 0;
        TimeHelper::getServerTime(date, time);
        return date;
    };
    // Gives 0 when there is no calendar.
    services.liveDay = [] {
        auto calendar = common::ITradeCalendar::instance();
        return calendar ? calendar->getDate(3) : 0u;
    };
    // A bare code gets two chances: "KTW002" is looked up as it is and then as "KTW002.EX". Text
    // with a dot is looked up once. Without a store the answer is false, which the quote parser
    // reports as an unknown index code.
    services.findCodeID = [](const std::string& text, common::CodeID& code) {
        ICodePropertyMng* store = ICodePropertyMng::instance();
        if (!store)
            return false;
        if (store->findCodeID(text, code).success)
            return true;
        // The service names the index by its code alone; it lies in this server's market.
        return text.find('.') == std::string::npos && store->findCodeID(text + ".EX", code).success;
    };
    services.addMaintainTask = [](IMaintainTask* task) { MaintainThread::instance().addTask(task); };
    services.removeMaintainTask = [](IMaintainTask* task) {
        MaintainThread::instance().removeTask(task);
    };
    return services;
}

// Order for K-line subscription keys: subscriptions that agree in these fields count as the same
// key, whatever their callbacks. A later field decides only when the earlier ones are equal.
bool ExtendServer::KlineKeyOrder::operator()(const common::KlineSubscribe& a,
                                             const common::KlineSubscribe& b) const
{
    // The record's own order: everything but the callback.
    return std::tie(a.code, a.period, a.adjustMode, a.needLastValue, a.attachIndex) <
           std::tie(b.code, b.period, b.adjustMode, b.needLastValue, b.attachIndex);
}

// Members are initialised in the order the class declares them, not in the order written here.
// m_work reads services.pool, so it has to be declared ahead of m_services, which moves services
// away.
ExtendServer::ExtendServer(const common::QuoteServerInfo& site, ExtendServices services)
    : m_info(site), m_work(std::make_unique<PoolWork>(services.pool)), m_services(std::move(services))
{
}

// The services are set in the body because they need the address of the stop flag inside m_work,
// which must exist first and must live as long as they do.
ExtendServer::ExtendServer(const common::QuoteServerInfo& site)
    : m_info(site), m_work(std::make_unique<PoolWork>())
{
    m_services = productionExtendServices(&m_work->stopping());
}

ExtendServer::~ExtendServer()
{
    // Queued work holds a plain this pointer, so it has to be finished or withdrawn before the
    // members go. The maintain hook is not removed here; that is the part of release.
    m_work->close();
}

common::ServerLabel ExtendServer::getServerLabel() const
{
    return common::ServerLabel_Quote;
}

// There is no check for duplicates: a listener added twice is told twice and has to be removed
// twice.
void ExtendServer::registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> listener)
{
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    m_listeners.push_back(std::move(listener));
}

void ExtendServer::unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> listener)
{
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (*it == listener) {
            m_listeners.erase(it);
            // erase makes the iterator invalid, so the loop must not go on; one entry is removed
            // per call.
            return;
        }
    }
}

void ExtendServer::notify(common::StatusType type, const common::Result& result)
{
    // Listeners are called on a copy and without the lock, so onStatus may add or remove listeners
    // without a deadlock. The copied pointers keep a listener alive until its call is over.
    std::list<std::shared_ptr<common::StatusCallBacker>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_listenersMutex);
        listeners = m_listeners;
    }
    for (auto& listener : listeners)
        if (listener)
            listener->onStatus(type, result, m_info.serverId);
}

common::Result ExtendServer::init()
{
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        m_lastTick = common::DealTick();
        // Time 0 marks that no tick has been delivered: the next refresh then pushes the newest
        // tick alone, and a new subscriber gets none in advance.
        m_lastTick.time = 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_timeShareMutex);
        m_lastPoint = common::TimeShareData();
    }
    // Opened before the hook is set, because the maintain thread may call doMaintainTask at once
    // and that queues work.
    m_work->open();
    m_services.addMaintainTask(this);
    return common::Result::ok();
}

common::Result ExtendServer::release()
{
    // The reverse of init: the hook goes first, so that the maintain thread stops bringing
    // refreshes before the work is closed.
    m_services.removeMaintainTask(this);
    m_work->close(); // queued work is withdrawn, running work is waited for
    return common::Result::ok();
}

// No network contact is made here, since HTTP exchanges happen per query. The server reports
// itself connected and then ready straight away.
common::Result ExtendServer::connect()
{
    m_info.connected.store(true);
    notify(common::StatusType_Connect, common::Result::ok());
    notify(common::StatusType_Ready, common::Result::ok());
    return common::Result::ok();
}

// One-shot requests already queued are not withdrawn; their work has its own copy of the callback
// and still answers.
common::Result ExtendServer::disconnect()
{
    clearSubscriptions();
    m_info.connected.store(false);
    return common::Result::ok();
}

// The mutexes are taken one after the other and not nested, so no lock order arises between them.
// Another thread may see some maps cleared and others still filled.
void ExtendServer::clearSubscriptions()
{
    {
        std::lock_guard<std::mutex> lock(m_registryMutex);
        m_registry.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_klineMutex);
        m_klineSubscriptions.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_timeShareMutex);
        m_timeShareSubscribers.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        m_tickSubscribers.clear();
    }
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_tableSubscribers.clear();
}

int ExtendServer::generateRequestID()
{
    // The counter is common to the servers of this kind, so two of them do not hand out the same
    // id; the first id is 0.
    return g_requestCounter.fetch_add(1);
}

// Numbering starts at 0 again afterwards, so ids still in use could be given out a second time.
void ExtendServer::resetSharedState()
{
    g_requestCounter.store(0);
    g_refreshClock.store(0);
    g_refreshClockSet.store(false);
}

bool ExtendServer::isSupportCode(const common::CodeID& code, common::QuoteDataType dataType)
{
    // dataType is a set of bits, and one unsupported bit is enough to refuse it. With supported
    // bits 0110, a request for 0100 leaves 0 and passes, while 1100 leaves 1000 and fails.
    return code.market == kExtendMarket && (uint32_t(dataType) & ~m_supportedKinds) == 0;
}

// An id used again replaces the callback stored before. Answers do not go through this registry;
// work carries its callback itself.
void ExtendServer::remember(int id, std::shared_ptr<common::QuoteDataCallBacker> callback)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    m_registry[id] = std::move(callback);
}

void ExtendServer::forget(int id)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    m_registry.erase(id);
}

// Returns whether the work was accepted; doMaintainTask depends on this to take back its in-flight
// mark.
bool ExtendServer::queueWork(std::function<void()> work)
{
    return m_work->queue(std::move(work));
}

// Runs query until it succeeds, without a pause between tries. result is that of the last try, and
// the returned records are empty after a failure. Since a good reply may be empty too, the
// refreshes test both.
template <class Record, class Query>
std::vector<Record> ExtendServer::queryThreeTimes(Query query, common::Result& result)
{
    std::vector<Record> records;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The parsers may append, so each try starts from an empty vector.
        records.clear();
        result = query(records);
        if (result.success)
            return records;
        // Tested after a failed try, so that closing the work does not have to wait for the tries
        // that are left.
        if (m_work->stopping())
            break;
    }
    FEEDSTORE_ERROR("ExtendServer::query", "%s：%s", m_info.name.c_str(), result.message.c_str());
    records.clear();
    return records;
}

// The returned ok says that the request was taken, not that data came. The outcome, a failure with
// empty bars included, arrives later through onHistoryKline.
common::Result ExtendServer::requestKlineData(int id, const common::KlineRequest& request)
{
    remember(id, request.callBacker);
    std::string base = m_info.address;
    // request and base are captured by value because the caller's objects may be gone when the
    // work runs. The inner lambda may use references, as it runs before this one returns.
    queueWork([this, id, request, base] {
        common::Result result;
        auto bars = queryThreeTimes<common::KlineBar>(
            [&](std::vector<common::KlineBar>& out) { return queryKline(m_services.http, base, request, out); },
            result);
        if (request.callBacker)
            request.callBacker->onHistoryKline(id, result, bars, {});
    });
    return common::Result::ok();
}

// Drops the registry entry; a request already queued still runs and answers.
common::Result ExtendServer::cancelKlineDataRequest(int id)
{
    forget(id);
    return common::Result::ok();
}

common::Result ExtendServer::requestTimeShareData(int id, const common::TimeShareRequest& request)
{
    remember(id, request.callBacker);
    common::TimeShareRequest adjusted = request;
    // A request for the server's current date is sent with the live day instead; other dates go
    // out as asked. This is settled now, not when the work runs.
    if (adjusted.date == m_services.serverDate())
        adjusted.date = m_services.liveDay(); // the day the time-share refresh asks for
    std::string base = m_info.address;
    queueWork([this, id, adjusted, base] {
        common::Result result;
        auto points = queryThreeTimes<common::TimeShareData>(
            [&](std::vector<common::TimeShareData>& out) {
                return queryTimeShare(m_services.http, base, adjusted, out);
            },
            result);
        if (adjusted.callBacker)
            adjusted.callBacker->onHistoryTimeShare(id, result, points, {});
    });
    return common::Result::ok();
}

common::Result ExtendServer::cancelTimeShareDataRequest(int id)
{
    forget(id);
    return common::Result::ok();
}

// The code and date of the request are not sent on: queryDealTick takes the address alone, so the
// answer does not depend on them.
common::Result ExtendServer::requestDealTickData(int id, const common::TimeShareRequest& request)
{
    remember(id, request.callBacker);
    std::string base = m_info.address;
    queueWork([this, id, request, base] {
        common::Result result;
        auto ticks = queryThreeTimes<common::DealTick>(
            [&](std::vector<common::DealTick>& out) { return queryDealTick(m_services.http, base, out); },
            result);
        if (request.callBacker)
            request.callBacker->onHistoryDealTick(id, result, ticks);
    });
    return common::Result::ok();
}

common::Result ExtendServer::cancelDealTickDataRequest(int id)
{
    forget(id);
    return common::Result::ok();
}

// One-shot requests this server cannot serve fail at once, so the router answers once and
// keeps no route; subscriptions it cannot serve answer success and push nothing.
common::Result ExtendServer::requestCallactionData(int, const common::TimeShareRequest&)
{
    return common::Result::fail(kUnserved);
}

// Nothing was stored for such a request, so there is nothing to undo.
common::Result ExtendServer::cancelCallactionDataRequest(int)
{
    return common::Result::ok();
}

common::Result ExtendServer::requestShortTermData(int, const common::ShortTermRequest&)
{
    return common::Result::fail(kUnserved);
}

common::Result ExtendServer::cancelShortTermDataRequest(int)
{
    return common::Result::ok();
}

common::Result ExtendServer::requestCostDistributionData(int, const common::CostDistributionRequest&)
{
    return common::Result::fail(kUnserved);
}

common::Result ExtendServer::subscribeCallAuction(int, const common::TimeShareSubscribe&)
{
    return common::Result::ok();
}

common::Result ExtendServer::unsubscribeCallAuction(int)
{
    return common::Result::ok();
}

common::Result ExtendServer::subscribeAfterHours(int, const common::AfterHoursQuoteSubscribe&)
{
    return common::Result::ok();
}

common::Result ExtendServer::unsubscribeAfterHours(int)
{
    return common::Result::ok();
}

common::Result ExtendServer::subscribeShortTerm(int, const common::TimeShareSubscribe&)
{
    return common::Result::ok();
}

common::Result ExtendServer::unsubscribeShortTerm(int)
{
    return common::Result::ok();
}

common::Result ExtendServer::subscribeKline(int id, const common::KlineSubscribe& subscribe)
{
    {
        std::lock_guard<std::mutex> lock(m_klineMutex);
        // Subscriptions with an equal key share one entry that lists their ids.
        m_klineSubscriptions[subscribe].push_back(id);
    }
    remember(id, subscribe.callBacker);
    return common::Result::ok();
}

// The map is ordered by subscription and not by id, so the entries are searched one by one. An
// unknown id changes nothing and still answers ok.
common::Result ExtendServer::unsubscribeKline(int id)
{
    {
        std::lock_guard<std::mutex> lock(m_klineMutex);
        for (auto it = m_klineSubscriptions.begin(); it != m_klineSubscriptions.end(); ++it) {
            auto found = std::find(it->second.begin(), it->second.end(), id);
            if (found == it->second.end())
                continue;
            it->second.erase(found);
            // An entry without ids is removed, so that the map holds no keys nobody uses. The
            // iterator is invalid after this, which is why the loop has to end here.
            if (it->second.empty())
                m_klineSubscriptions.erase(it);
            break;
        }
    }
    forget(id);
    return common::Result::ok();
}

common::Result ExtendServer::subscribeTimeShare(int id, const common::TimeShareSubscribe& subscribe)
{
    std::lock_guard<std::mutex> lock(m_timeShareMutex);
    // Just the callback is kept from the subscription. A null one is accepted and passed over when
    // points are pushed.
    m_timeShareSubscribers[id] = subscribe.callBacker;
    return common::Result::ok();
}

common::Result ExtendServer::unsubscribeTimeShare(int id)
{
    std::lock_guard<std::mutex> lock(m_timeShareMutex);
    m_timeShareSubscribers.erase(id);
    return common::Result::ok();
}

common::Result ExtendServer::subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& subscribe)
{
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        m_tableSubscribers[id] = subscribe.callBacker;
    }
    // Every quote-table subscriber, old and new, gets a fresh quote at once.
    queueWork([this] {
        // Keeps this extra refresh from running alongside the periodic one. The subscriber was
        // entered before the work was queued, so the refresh finds it.
        std::lock_guard<std::mutex> lock(m_refreshMutex);
        refreshQuoteTable();
    });
    return common::Result::ok();
}

common::Result ExtendServer::unsubscribeRTableQuoteBatch(int id)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_tableSubscribers.erase(id);
    return common::Result::ok();
}

common::Result ExtendServer::subscribeDealTick(int id, const common::TimeShareSubscribe& subscribe)
{
    std::lock_guard<std::mutex> lock(m_tickMutex);
    m_tickSubscribers[id] = subscribe.callBacker;
    // A late subscriber gets the newest known tick without waiting for the next one.
    // refreshDealTick changes m_lastTick and copies the subscribers under this same mutex, so a
    // subscriber is either part of that push or sees its newest tick here.
    if (m_lastTick.time != 0 && subscribe.callBacker) {
        common::DealTick newest = m_lastTick;
        auto callback = subscribe.callBacker;
        // Queued, not called directly, because m_tickMutex is held and a callback that came back
        // to this server for ticks would block.
        queueWork([id, newest, callback] {
            callback->onRealTimeDealTick(id, common::Result::ok(), {newest});
        });
    }
    return common::Result::ok();
}

common::Result ExtendServer::unsubscribeDealTick(int id)
{
    std::lock_guard<std::mutex> lock(m_tickMutex);
    m_tickSubscribers.erase(id);
    return common::Result::ok();
}

// Meant to be called again and again by the maintain thread; it fetches nothing itself and just
// decides whether to queue a refresh.
void ExtendServer::doMaintainTask()
{
    int64_t now = m_services.nowSeconds();
    bool expected = false;
    if (g_refreshClockSet.compare_exchange_strong(expected, true))
        g_refreshClock.store(now); // the first refresh comes 3 s after the first pass
    // With the clock at 100, passes at 101 and 102 return here and the one at 103 goes on.
    if (now < g_refreshClock.load() + kRefreshSeconds)
        return;
    // exchange sets the mark and returns the old one, so testing and marking are a single step.
    // The clock stays as it is on this path, so the first pass after the running refresh ends can
    // queue the next.
    if (m_refreshQueued.exchange(true))
        return; // one refresh in flight
    g_refreshClock.store(now);
    // The three refreshes run in turn within one piece of work, and the mark is cleared once they
    // are through.
    bool queued = queueWork([this] {
        {
            std::lock_guard<std::mutex> lock(m_refreshMutex);
            refreshQuoteTable();
            refreshDealTick();
            refreshTimeShare();
        }
        m_refreshQueued.store(false);
    });
    // Work that was refused cannot clear the mark itself; left set, it would block later refreshes
    // for good.
    if (!queued)
        m_refreshQueued.store(false);
}

// The caller holds m_refreshMutex. Without subscribers no request is sent.
void ExtendServer::refreshQuoteTable()
{
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        if (m_tableSubscribers.empty())
            return;
    }
    common::Result result;
    auto quotes = queryThreeTimes<common::TableQuote>(
        [&](std::vector<common::TableQuote>& out) {
            // A fresh quote per try, wrapped in a vector so that the common retry loop can be
            // used; after success the vector holds one quote.
            common::TableQuote quote;
            common::Result answer = queryQuote(m_services.http, m_info.address, quote, m_services.findCodeID);
            if (answer.success)
                out.push_back(quote);
            return answer;
        },
        result);
    if (!result.success || quotes.empty())
        return;
    Subscribers subscribers;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        // Copied after the query, which may take long, so that subscribers added meanwhile are
        // served. The callbacks run without this mutex and may unsubscribe; one removed after the
        // copy can still get this push.
        subscribers = m_tableSubscribers;
    }
    for (auto& [id, callback] : subscribers)
        if (callback)
            callback->onRealTimeQuoteTable(id, result, quotes);
}

namespace {

// The records to push after the newest one delivered (time 0: none delivered yet, the newest
// alone). When every record is newer than the last delivered, all are pushed in order.
// With includeEqual, a record at the last delivered time is pushed again (with its new values).
template <class Record>
std::vector<Record> newerThan(const std::vector<Record>& records, uint64_t lastTime,
                              bool includeEqual)
{
    // records must not be empty here; both callers return earlier on an empty reply.
    if (lastTime == 0)
        return {records.back()};
    size_t start = 0;
    // Walks back from the end to the last record that is not newer, which relies on times rising
    // through the list. The test i-- > 0 lets the unsigned index reach 0 without wrapping.
    for (size_t i = records.size(); i-- > 0;) {
        if (records[i].time <= lastTime) {
            // For times 10, 20, 20, 30 and last time 20 the walk stops at index 2: with
            // includeEqual the records from index 2 on are pushed, without it just the 30. If
            // nothing is newer, start equals the size and the result is empty.
            start = (includeEqual && records[i].time == lastTime) ? i : i + 1;
            break;
        }
    }
    return std::vector<Record>(records.begin() + long(start), records.end());
}

} // namespace

// Fetches the tick list and pushes what came after the last delivered tick; ticks at that same
// time count as delivered.
void ExtendServer::refreshDealTick()
{
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        if (m_tickSubscribers.empty())
            return;
    }
    common::Result result;
    auto ticks = queryThreeTimes<common::DealTick>(
        [&](std::vector<common::DealTick>& out) { return queryDealTick(m_services.http, m_info.address, out); },
        result);
    if (!result.success || ticks.empty())
        return;
    std::vector<common::DealTick> push;
    Subscribers subscribers;
    {
        // Choosing the ticks, moving m_lastTick on and copying the subscribers form one step under
        // the lock; subscribeDealTick depends on that.
        std::lock_guard<std::mutex> lock(m_tickMutex);
        push = newerThan(ticks, m_lastTick.time, false);
        m_lastTick = ticks.back();
        subscribers = m_tickSubscribers;
    }
    if (push.empty())
        return;
    for (auto& [id, callback] : subscribers)
        if (callback)
            callback->onRealTimeDealTick(id, result, push);
}

void ExtendServer::refreshTimeShare()
{
    {
        std::lock_guard<std::mutex> lock(m_timeShareMutex);
        if (m_timeShareSubscribers.empty())
            return;
    }
    common::TimeShareRequest request;
    // The refresh asks for this one code whatever the subscribers named, so they all get the same
    // points.
    request.code = common::CodeID(2, kExtendMarket, "KTW002");
    request.date = m_services.liveDay();
    common::Result result;
    auto points = queryThreeTimes<common::TimeShareData>(
        [&](std::vector<common::TimeShareData>& out) {
            return queryTimeShare(m_services.http, m_info.address, request, out);
        },
        result);
    if (!result.success || points.empty())
        return;
    std::vector<common::TimeShareData> push;
    Subscribers subscribers;
    {
        std::lock_guard<std::mutex> lock(m_timeShareMutex);
        // The point at the last delivered time is pushed again, since its values may have changed.
        // If 09:31 went out last and the reply now ends with 09:32, both are pushed.
        push = newerThan(points, m_lastPoint.time, true);
        m_lastPoint = points.back();
        subscribers = m_timeShareSubscribers;
    }
    if (push.empty())
        return;
    for (auto& [id, callback] : subscribers)
        if (callback)
            callback->onRealTimeTimeShare(id, result, push, {});
}

void registerExtendServerType()
{
    // The factory builds servers through the constructor with one argument, so they use the
    // production services. This has to run before a server of type 2 is asked for.
    ServerFactory::instance().registerType(2, [](const common::QuoteServerInfo& site) {
        return std::static_pointer_cast<IServer>(std::make_shared<ExtendServer>(site));
    });
}

} // namespace feedstore
