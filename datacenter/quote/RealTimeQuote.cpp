/*
 * Routes single-code real-time subscriptions to the first connected quote server that serves the
 * code, and leads the servers' pushes back to the subscribers. One set of templates handles all
 * kinds: a subscription becomes a route with a server request id of its own, and a push is led
 * from that id to the caller's id and through the route's gate to the callback. Subscriptions
 * whose server is not up wait in their kind and are sent when a status notice arrives. Notices
 * also drive the table and after-hours batches, which share the id map and the notice counter.
 * Server calls run without a kind's lock.
 */
#include <algorithm>
#include <optional>

#include "quote/RealTimeQuoteParts.h"
#include "support/FeedstoreLog.h"

namespace feedstore {
namespace {

// Ties a kind to the pair of server methods that start and end it, so the templates below can
// serve all kinds through member pointers.
template <class Kind, class Subscribe, class Unsubscribe>
std::unique_ptr<Kind> makeKind(Subscribe subscribe, Unsubscribe unsubscribe,
                               common::QuoteDataType dataType, bool wholeServer = false)
{
    auto kind = std::make_unique<Kind>();
    kind->subscribe = subscribe;
    kind->unsubscribe = unsubscribe;
    kind->dataType = dataType;
    kind->wholeServer = wholeServer;
    // A whole-server subscription is sent without a code, so an empty one has to pass; the other
    // kinds reject it before any server is asked.
    kind->rejectEmptyCode = !wholeServer;
    return kind;
}

} // namespace

RealTimeQuote::RealTimeQuote(DirectorySource directory) : m_directory(std::move(directory))
{
    m_kline = makeKind<Kind<common::KlineSubscribe>>(&IQuoteServer::subscribeKline,
                                                     &IQuoteServer::unsubscribeKline,
                                                     common::QuoteDataType_RealTime);
    m_timeShare = makeKind<Kind<common::TimeShareSubscribe>>(&IQuoteServer::subscribeTimeShare,
                                                             &IQuoteServer::unsubscribeTimeShare,
                                                             common::QuoteDataType_RealTime);
    // Turns on the log entries in place(); the routing is the same as for the other kinds.
    m_timeShare->isTimeShare = true;
    m_dealTick = makeKind<Kind<common::TimeShareSubscribe>>(&IQuoteServer::subscribeDealTick,
                                                            &IQuoteServer::unsubscribeDealTick,
                                                            common::QuoteDataType_RealTime);
    m_callAuction = makeKind<Kind<common::TimeShareSubscribe>>(
        &IQuoteServer::subscribeCallAuction, &IQuoteServer::unsubscribeCallAuction,
        common::QuoteDataType_RealTime);
    // The one kind here for the whole server: place() clears the code and sets the flag in what
    // the server receives. The choice of server still uses the subscriber's code, with this kind's
    // own data type.
    m_shortTerm = makeKind<Kind<common::TimeShareSubscribe>>(&IQuoteServer::subscribeShortTerm,
                                                             &IQuoteServer::unsubscribeShortTerm,
                                                             common::QuoteDataType_ShortTerm, true);
}

// Sends no unsubscribe to the servers; release() does that and has to be called first.
RealTimeQuote::~RealTimeQuote() = default;

// Needs the router to be owned by a shared_ptr already; otherwise shared_from_this throws. It
// cannot be used in the constructor for that reason.
std::shared_ptr<common::QuoteDataCallBacker> RealTimeQuote::self()
{
    return std::static_pointer_cast<common::QuoteDataCallBacker>(shared_from_this());
}

// Gives null when there is no directory, the server is not found, or it is not a quote server.
// Callers take that as nothing left to unsubscribe.
std::shared_ptr<IQuoteServer> RealTimeQuote::quoteServer(int serverId)
{
    auto directory = m_directory ? m_directory() : nullptr;
    if (!directory)
        return nullptr;
    return std::dynamic_pointer_cast<IQuoteServer>(
        directory->getServer(serverId, common::ServerLabel_Quote));
}

// Locks the id map itself, so a caller must not hold that mutex. Forgetting an unknown id does
// nothing.
void RealTimeQuote::forgetServerRequestId(int serverRequestId)
{
    std::lock_guard<std::mutex> lock(m_serverRequestIdsMutex);
    m_serverRequestIds.erase(serverRequestId);
}

common::Result RealTimeQuote::init()
{
    auto directory = m_directory ? m_directory() : nullptr;
    if (!directory)
        return common::Result::fail("服务器管理模块不可用");
    // Done here and not in the constructor, because shared_from_this needs an owner. Without the
    // registration no notice arrives and waiting subscriptions stay where they are.
    directory->registerStatusCallBacker(shared_from_this());
    return common::Result::ok();
}

common::Result RealTimeQuote::release()
{
    // Unregistered first, so that fresh status notices do not place subscriptions again while the
    // kinds and batches are being emptied.
    if (auto directory = m_directory ? m_directory() : nullptr)
        directory->unregisterStatusCallBacker(shared_from_this());
    unsubscribeKind(*m_kline);
    unsubscribeKind(*m_timeShare);
    unsubscribeKind(*m_dealTick);
    unsubscribeAllTables();
    unsubscribeKind(*m_callAuction);
    unsubscribeAllAfterHours();
    unsubscribeKind(*m_shortTerm);
    return common::Result::ok();
}

int RealTimeQuote::generateRequestID()
{
    std::lock_guard<std::mutex> lock(m_requestIdMutex);
    int id = m_nextRequestId;
    // Ids go up in steps of two and so keep the parity of the first one: from n the callers get n,
    // n+2, n+4. The present value is handed out before the step.
    m_nextRequestId += 2;
    return id;
}

int RealTimeQuote::nextServerRequestID()
{
    std::lock_guard<std::mutex> lock(m_serverRequestIdMutex);
    // A separate counter from the callers' ids, also in steps of two, but stepped first: with the
    // last id at n, the next one is n+2.
    m_lastServerRequestId += 2;
    return m_lastServerRequestId;
}

// Tries to place the subscription now, and keeps it waiting if its server exists but is not up.
// Waiting counts as success for the caller, who gets data once the server has come up. A refusal
// by a logged-in server, or a code that nobody serves, is returned as a failure.
template <class Record>
common::Result RealTimeQuote::subscribe(Kind<Record>& kind, int requestId,
                                        const Record& subscription)
{
    if (kind.rejectEmptyCode && subscription.code.code.empty())
        return common::Result::fail("证券代码有误");
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        // An older subscription still waiting under this id is dropped, or a later retry would put
        // it in place of the new one.
        kind.waiting.erase(requestId);
    }
    // Read before the attempt, so that a notice coming between the failed attempt and the waiting
    // entry below can be noticed and retried.
    const uint64_t notices = m_upNotices.load();
    bool notUp = false;
    const common::Result result = place(kind, requestId, subscription, &notUp);
    if (result.success || !notUp)
        return result;
    // Its server is not up yet (not connected, or not logged in): the subscription waits for
    // it under the caller's id and is sent on the server's connection notice. A code that no
    // quote server serves keeps the failure and is not kept.
    const auto servers = everyQuoteServer(m_directory);
    const bool served = std::any_of(servers.begin(), servers.end(), [&](const auto& server) {
        return server->isSupportCode(subscription.code, kind.dataType);
    });
    if (!served)
        return result;
    unsubscribe(kind, requestId); // a route it replaces ends now, as a placed one would end it
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        kind.waiting[requestId] = subscription;
    }
    FEEDSTORE_DEBUG("RealTimeQuote::subscribe", "服务器未就绪，就绪后订阅：RequestID[%d],code[%s]",
                    requestId, subscription.code.code.c_str());
    // A server that came up while the subscription was offered has had its retry already.
    if (m_upNotices.load() != notices)
        retryKind(kind);
    return common::Result::ok();
}

// Asks one server only, the first connected one that serves the code, and takes its answer as
// final; a refusal is not offered to the next. A route already held under the id is replaced. With
// no such server the result stays the failure set at the start.
template <class Record>
common::Result RealTimeQuote::place(Kind<Record>& kind, int requestId, const Record& subscription,
                                    bool* notUp)
{
    common::Result result = common::Result::fail("不支持的数据");
    auto directory = m_directory ? m_directory() : nullptr;
    // Returns before notUp is touched, so without a directory the caller sees false and the
    // subscription is not kept waiting.
    if (!directory)
        return result;
    ServerSet servers;
    directory->getConnectServerList(servers, common::ServerLabel_Quote);
    if (notUp)
        *notUp = true; // until a connected server that serves the code answers
    for (const auto& server : servers) {
        auto target = std::dynamic_pointer_cast<IQuoteServer>(server);
        if (!target || !target->isConnect())
            continue;
        if (!target->isSupportCode(subscription.code, kind.dataType))
            continue;
        // The connection dropped after the first test. notUp is still true, so subscribe() lets
        // the subscription wait.
        if (!target->isConnect())
            return result;

        RouteRecord<Record> route;
        route.serverId = target->getServerInfo().serverId;
        route.serverRequestId = nextServerRequestID();
        route.request = subscription;
        const int serverRequestId = route.serverRequestId;
        // The gate is kept aside because route is moved into the map, and a refusal has to close
        // it.
        auto gate = route.gate;
        Record forwarded = subscription;
        forwarded.callBacker = self();
        // Compiled only for records that have a flag member, so one template can serve the other
        // records too.
        if constexpr (requires { forwarded.flag; }) {
            if (kind.wholeServer) {
                forwarded.code = common::CodeID();
                forwarded.flag = true;
            }
        }
        // Recorded before the call, so a push that comes during the call is delivered; taken
        // back when the server refuses.
        std::optional<RouteRecord<Record>> replaced;
        {
            std::lock_guard<std::mutex> lock(kind.mutex);
            auto found = kind.routes.find(requestId);
            if (found != kind.routes.end())
                replaced = std::move(found->second);
            kind.routes[requestId] = std::move(route);
        }
        {
            std::lock_guard<std::mutex> lock(m_serverRequestIdsMutex);
            // Old id out and new id in under one lock: a push under the old id no longer matches,
            // and one under the new id finds the caller.
            if (replaced)
                m_serverRequestIds.erase(replaced->serverRequestId);
            m_serverRequestIds[serverRequestId] = requestId;
        }
        // The old route ends with no lock held and before the new request goes out. Its gate
        // closes first, so a late push of the old subscription does not reach the subscriber.
        if (replaced) {
            replaced->gate->close();
            if (auto old = quoteServer(replaced->serverId))
                (old.get()->*kind.unsubscribe)(replaced->serverRequestId);
        }
        result = (target.get()->*kind.subscribe)(serverRequestId, forwarded);
        // True just for a server that is not logged in; other refusals are final and go back to
        // the caller.
        if (notUp)
            *notUp = !result.success && result.message == kNotLoggedIn;
        if (!result.success) {
            {
                std::lock_guard<std::mutex> lock(kind.mutex);
                auto found = kind.routes.find(requestId);
                // Another thread may have subscribed again under this id during the call. The
                // server request id shows whether the route is still this one; a newer route is
                // left alone.
                if (found != kind.routes.end() && found->second.serverRequestId == serverRequestId)
                    kind.routes.erase(found);
            }
            forgetServerRequestId(serverRequestId);
            // A push that came during the call may already hold the gate, so removing the route is
            // not enough to stop it.
            gate->close();
        }
        if (kind.isTimeShare) {
            if (result.success)
                FEEDSTORE_DEBUG(
                    "RealTimeQuote::subscribeTimeShare",
                    "RealTimeQuote：subscribeTimeShare：RequestID[%d],ServerRequestID[%d]",
                    requestId, serverRequestId);
            else
                FEEDSTORE_ERROR("RealTimeQuote::subscribeTimeShare",
                                "RealTimeQuote：subscribeTimeShare：RequestID[%d],error[%s]",
                                requestId, result.message.c_str());
        }
        return result;
    }
    return result;
}

// Ends the route and answers with the server's result, or with success when the server is gone.
// For a subscriber's own call, a subscription that was only waiting or being retried also counts
// as found.
template <class Record>
common::Result RealTimeQuote::unsubscribe(Kind<Record>& kind, int requestId, bool bySubscriber)
{
    RouteRecord<Record> route;
    {
        // The two erases below are joined with | and not with ||, so that both run; a short
        // circuit would leave the id in retrying after it was found in waiting.
        std::lock_guard<std::mutex> lock(kind.mutex);
        // Only the subscriber's own end takes it from the waiting and the retry in flight; a
        // re-subscribe that ends the route to send it again leaves a retry to place it.
        const bool wasWaiting =
            bySubscriber &&
            ((kind.waiting.erase(requestId) != 0) | (kind.retrying.erase(requestId) != 0));
        auto found = kind.routes.find(requestId);
        if (found == kind.routes.end())
            return wasWaiting ? common::Result::ok() : common::Result::fail("找不到指定的ID!");
        route = std::move(found->second);
        // Taken out under the lock, so that of two threads ending the same id just one gets the
        // route and tells the server.
        kind.routes.erase(found);
    }
    route.gate->close();
    forgetServerRequestId(route.serverRequestId);
    common::Result result = common::Result::ok();
    if (auto server = quoteServer(route.serverId))
        result = (server.get()->*kind.unsubscribe)(route.serverRequestId);
    return result;
}

// Finds the subscriber and hands it to call, together with the caller's id and whether the
// server's id was known. An unknown id gives null, 0 and false; a known id without a usable
// callback gives null, the id and true. If the gate has been closed, call is not run at all.
template <class Record, class Push>
void RealTimeQuote::push(Kind<Record>& kind, int serverRequestId, Push&& call)
{
    int requestId = 0;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    std::shared_ptr<DeliveryGate> gate;
    {
        std::lock_guard<std::mutex> idsLock(m_serverRequestIdsMutex);
        auto found = m_serverRequestIds.find(serverRequestId);
        if (found == m_serverRequestIds.end()) {
            call(nullptr, 0, false);
            return;
        }
        requestId = found->second;
        // Nested inside the id lock. Code that needs both must take the ids first; the other
        // methods here hold one at a time.
        std::lock_guard<std::mutex> kindLock(kind.mutex);
        auto route = kind.routes.find(requestId);
        // The route under this id may have been replaced since. With another server request id the
        // push is old, and the callback stays null.
        if (route != kind.routes.end() && route->second.serverRequestId == serverRequestId) {
            callBacker = route->second.request.callBacker;
            gate = route->second.gate;
        }
    }
    if (!callBacker) {
        call(nullptr, requestId, true);
        return;
    }
    // Held during the callback, with the map locks already released, so the subscriber may call
    // the router from inside. The mutex is recursive for the same thread's sake.
    std::lock_guard<std::recursive_mutex> lock(gate->mutex);
    if (gate->open)
        call(callBacker.get(), requestId, true);
}

// Copies the routes of the reconnected server under the lock, then ends and places them one at a
// time without it, since both steps lock the kind themselves.
template <class Record> void RealTimeQuote::resubscribeKind(Kind<Record>& kind, int serverId)
{
    std::vector<std::pair<int, Record>> routed;
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        for (const auto& [requestId, route] : kind.routes)
            if (route.serverId == serverId)
                routed.emplace_back(requestId, route.request);
    }
    for (auto& [requestId, subscription] : routed) {
        unsubscribe(kind, requestId, false);
        // notUp is not asked for: whatever the reason for the failure, the subscription goes to
        // waiting, because there is no caller to tell.
        common::Result result = place(kind, requestId, subscription);
        if (result.success)
            continue;
        FEEDSTORE_ERROR("RealTimeQuote::resubscribe",
                        "重新订阅失败，稍后重试：RequestID[%d],code[%s],error[%s]", requestId,
                        subscription.code.code.c_str(), result.message.c_str());
        std::lock_guard<std::mutex> lock(kind.mutex);
        kind.waiting[requestId] = subscription;
    }
}

// Takes all waiting subscriptions at once and sends them without the lock. Their ids stand in
// retrying meanwhile, which is how an unsubscribe can still find and end one that is in neither
// waiting nor routes.
template <class Record> void RealTimeQuote::retryKind(Kind<Record>& kind)
{
    std::map<int, Record> waiting;
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        waiting.swap(kind.waiting);
        for (const auto& [requestId, subscription] : waiting)
            kind.retrying.insert(requestId);
    }
    for (auto& [requestId, subscription] : waiting) {
        const bool placed = place(kind, requestId, subscription).success;
        bool ended = false;
        {
            std::lock_guard<std::mutex> lock(kind.mutex);
            // Nothing left to erase means that unsubscribe() removed the id during the send, so
            // the subscriber no longer wants it.
            ended = kind.retrying.erase(requestId) == 0;
            // emplace leaves an existing entry alone, so a newer subscription that began to wait
            // under this id during the send is not overwritten by the old one.
            if (!placed && !ended)
                kind.waiting.emplace(requestId, subscription);
        }
        // Its subscriber ended it while it was being sent: the route just made ends too.
        if (placed && ended)
            unsubscribe(kind, requestId);
    }
}

// Empties a kind for release(): the routes are swapped out and the waiting ones dropped under one
// lock, then each gate is closed before its server is told.
template <class Record> void RealTimeQuote::unsubscribeKind(Kind<Record>& kind)
{
    std::map<int, RouteRecord<Record>> routes;
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        routes.swap(kind.routes);
        kind.waiting.clear();
    }
    for (auto& [requestId, route] : routes) {
        route.gate->close();
        forgetServerRequestId(route.serverRequestId);
        if (auto server = quoteServer(route.serverId))
            (server.get()->*kind.unsubscribe)(route.serverRequestId);
    }
}

// Sends kline, time-share, deal-tick and table subscriptions again. Placed routes of the other
// kinds are not touched here.
void RealTimeQuote::resubscribe(int serverId)
{
    resubscribeKind(*m_kline, serverId);
    resubscribeKind(*m_timeShare, serverId);
    resubscribeKind(*m_dealTick, serverId);
    resubscribeTables(serverId);
}

void RealTimeQuote::retryWaiting()
{
    // One round covers all five kinds and both sorts of batch, more than resubscribe() does, since
    // any of them can have something waiting.
    retryWhileNoticesCome(m_upNotices, [this] {
        retryKind(*m_kline);
        retryKind(*m_timeShare);
        retryKind(*m_dealTick);
        retryKind(*m_callAuction);
        retryKind(*m_shortTerm);
        retryTables();
        retryAfterHours();
    });
}

void RealTimeQuote::onStatus(common::StatusType status, const common::Result& result, int serverId)
{
    if (!result.success)
        return;
    // Comes before the retry: what cannot be placed again is put on waiting and gets another try
    // in the same notice.
    if (status == common::StatusType_AutoReconnectDone)
        resubscribe(serverId);
    // Any server that has come up may now take what found no server before.
    if (status == common::StatusType_AutoReconnectDone || status == common::StatusType_Connect ||
        status == common::StatusType_Ready) {
        // Raised before the retry, so that a subscribe running on another thread sees the change
        // and retries for itself if its entry came too late for this round.
        ++m_upNotices;
        retryWaiting();
    }
}

size_t RealTimeQuote::waitingForResubscribe()
{
    size_t count = waitingIn(*m_kline, *m_timeShare, *m_dealTick, *m_callAuction, *m_shortTerm);
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        // Batches are counted by code and not by subscription: a table batch with three waiting
        // codes adds 3.
        for (const auto& [requestId, batch] : m_tableBatches)
            count += batch->waitingCodes.size();
    }
    std::lock_guard<std::mutex> lock(m_afterHoursMutex);
    for (const auto& [requestId, batch] : m_afterHoursBatches)
        count += batch->waitingCodes.size();
    return count;
}

common::Result RealTimeQuote::subscribeKline(int requestId, const common::KlineSubscribe& subscribe)
{
    // this-> is needed because the parameter named subscribe hides the method.
    return this->subscribe(*m_kline, requestId, subscribe);
}
common::Result RealTimeQuote::unsubscribeKline(int requestId)
{
    return unsubscribe(*m_kline, requestId);
}
common::Result RealTimeQuote::subscribeTimeShare(int requestId,
                                                 const common::TimeShareSubscribe& subscribe)
{
    // An empty code is not logged here; the call below rejects it with a failure.
    if (!subscribe.code.code.empty())
        FEEDSTORE_DEBUG("RealTimeQuote::subscribeTimeShare",
                        "RealTimeQuote：subscribeTimeShare：RequestID[%d],code[%s]", requestId,
                        subscribe.code.code.c_str());
    return this->subscribe(*m_timeShare, requestId, subscribe);
}
common::Result RealTimeQuote::unsubscribeTimeShare(int requestId)
{
    return unsubscribe(*m_timeShare, requestId);
}
common::Result RealTimeQuote::subscribeDealTick(int requestId,
                                                const common::TimeShareSubscribe& subscribe)
{
    return this->subscribe(*m_dealTick, requestId, subscribe);
}
common::Result RealTimeQuote::unsubscribeDealTick(int requestId)
{
    return unsubscribe(*m_dealTick, requestId);
}
common::Result RealTimeQuote::subscribeCallAuction(int requestId,
                                                   const common::TimeShareSubscribe& subscribe)
{
    return this->subscribe(*m_callAuction, requestId, subscribe);
}
common::Result RealTimeQuote::unsubscribeCallAuction(int requestId)
{
    return unsubscribe(*m_callAuction, requestId);
}
common::Result RealTimeQuote::subscribeShortTerm(int requestId,
                                                 const common::TimeShareSubscribe& subscribe)
{
    // An empty code is accepted for this kind, unlike the others.
    return this->subscribe(*m_shortTerm, requestId, subscribe);
}
common::Result RealTimeQuote::unsubscribeShortTerm(int requestId)
{
    return unsubscribe(*m_shortTerm, requestId);
}

void RealTimeQuote::onRealTimeKline(int id, const common::Result& result,
                                    const std::vector<common::KlineBar>& bars,
                                    const IndicatorPointMap& indicators)
{
    // The matched flag is ignored: a push without a subscriber is dropped without a log entry.
    push(*m_kline, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (to)
            to->onRealTimeKline(requestId, result, bars, indicators);
    });
}

void RealTimeQuote::onRealTimeTimeShare(int id, const common::Result& result,
                                        const std::vector<common::TimeShareData>& points,
                                        const IndicatorPointMap& indicators)
{
    FEEDSTORE_DEBUG("RealTimeQuote::onRealTimeTimeShare",
                    "RealTimeQuote:收到的实时分时数据回调：RequestID[%d],Ret[%s]", id,
                    result.message.c_str());
    push(*m_timeShare, id, [&](common::QuoteDataCallBacker* to, int requestId, bool matched) {
        // An unmatched push also arrives with a null callback, so it logs both this error and the
        // one below. A matched push without a callback logs just the second.
        if (!matched)
            FEEDSTORE_ERROR("RealTimeQuote::onRealTimeTimeShare",
                            "RealTimeQuote:未匹配-收到的实时分时数据回调：RequestID[%d]", id);
        if (!to) {
            FEEDSTORE_ERROR("RealTimeQuote::onRealTimeTimeShare",
                            "RealTimeQuote:回调接口已释放：RequestID[%d]", id);
            return;
        }
        to->onRealTimeTimeShare(requestId, result, points, indicators);
    });
}

void RealTimeQuote::onRealTimeDealTick(int id, const common::Result& result,
                                       const std::vector<common::DealTick>& ticks)
{
    push(*m_dealTick, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (to)
            to->onRealTimeDealTick(requestId, result, ticks);
    });
}

void RealTimeQuote::onRealTimeCallAuction(int id, const common::Result& result,
                                          const std::vector<common::CallAuctionItem>& items)
{
    push(*m_callAuction, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (to)
            to->onRealTimeCallAuction(requestId, result, items);
    });
}

void RealTimeQuote::onRealTimeShortTerm(int id, const common::Result& result,
                                        const std::vector<common::ShortTermEvent>& events)
{
    // Whole-server events take the same path back as single-code pushes, through the id map and
    // the gate to one subscriber.
    push(*m_shortTerm, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (to)
            to->onRealTimeShortTerm(requestId, result, events);
    });
}

} // namespace feedstore
