#include "quote/HistoryQuote.h"

#include <optional>
#include <set>
#include <vector>

#include "common/PerformanceTesting.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

template <class Record> struct HistoryQuote::Kind : RouteTable<Record> {
    common::QuoteDataType dataType = common::QuoteDataType_History;
    bool rejectEmptyCode = true;
    bool tryNextOnRefusal = false; // time-share: a refusal passes the request to the next server
    bool isKline = false;          // logs its forwarding
    common::Result (IQuoteServer::*request)(int, const Record&) = nullptr;
    common::Result (IQuoteServer::*cancel)(int) = nullptr;
    // Answers a request that can no longer be routed, so that it is still answered once.
    std::function<void(common::QuoteDataCallBacker&, int, const common::Result&)> answerFailure;
    // Requests waiting for their server to come up, under the caller's id.
    std::map<int, Record> waiting;
    // Waiting requests a connection notice is sending now; a cancel meanwhile takes the id out.
    std::set<int> retrying;
};

namespace {

// The socket servers' answer while their login is not through yet.
constexpr const char* kNotLoggedIn = "行情服务正在初始化...";

template <class Kind, class Request, class Cancel, class Answer>
std::unique_ptr<Kind> makeKind(Request request, Cancel cancel, Answer answer,
                               common::QuoteDataType dataType, bool rejectEmptyCode,
                               bool tryNext = false)
{
    auto kind = std::make_unique<Kind>();
    kind->request = request;
    kind->cancel = cancel;
    kind->answerFailure = answer;
    kind->dataType = dataType;
    kind->rejectEmptyCode = rejectEmptyCode;
    kind->tryNextOnRefusal = tryNext;
    return kind;
}

const IndicatorSeriesMap& noIndicators()
{
    static const IndicatorSeriesMap empty;
    return empty;
}

} // namespace

HistoryQuote::HistoryQuote(DirectorySource directory) : m_directory(std::move(directory))
{
    using common::QuoteDataCallBacker;
    using common::Result;
    m_kline = makeKind<Kind<common::KlineRequest>>(
        &IQuoteServer::requestKlineData, &IQuoteServer::cancelKlineDataRequest,
        [](QuoteDataCallBacker& to, int id, const Result& r) {
            to.onHistoryKline(id, r, {}, noIndicators());
        },
        common::QuoteDataType_History, true);
    m_kline->isKline = true;
    m_timeShare = makeKind<Kind<common::TimeShareRequest>>(
        &IQuoteServer::requestTimeShareData, &IQuoteServer::cancelTimeShareDataRequest,
        [](QuoteDataCallBacker& to, int id, const Result& r) {
            to.onHistoryTimeShare(id, r, {}, noIndicators());
        },
        common::QuoteDataType_History, true, true);
    m_dealTick = makeKind<Kind<common::TimeShareRequest>>(
        &IQuoteServer::requestDealTickData, &IQuoteServer::cancelDealTickDataRequest,
        [](QuoteDataCallBacker& to, int id, const Result& r) { to.onHistoryDealTick(id, r, {}); },
        common::QuoteDataType_History, true);
    m_callaction = makeKind<Kind<common::TimeShareRequest>>(
        &IQuoteServer::requestCallactionData, &IQuoteServer::cancelCallactionDataRequest,
        [](QuoteDataCallBacker& to, int id, const Result& r) { to.onHistoryCallaction(id, r, {}); },
        common::QuoteDataType_History, true);
    m_shortTerm = makeKind<Kind<common::ShortTermRequest>>(
        &IQuoteServer::requestShortTermData, &IQuoteServer::cancelShortTermDataRequest,
        [](QuoteDataCallBacker& to, int id, const Result& r) { to.onHistoryShortTerm(id, r, {}); },
        common::QuoteDataType_ShortTerm, false);
    m_costDistribution = makeKind<Kind<common::CostDistributionRequest>>(
        &IQuoteServer::requestCostDistributionData, nullptr,
        [](QuoteDataCallBacker& to, int id, const Result& r) {
            to.onCostDistribution(id, r, common::CostDistributionData{});
        },
        common::QuoteDataType_History, false);
}

HistoryQuote::~HistoryQuote() = default;

common::Result HistoryQuote::init()
{
    auto directory = m_directory ? m_directory() : nullptr;
    if (!directory)
        return common::Result::fail("服务器管理模块不可用");
    directory->registerStatusCallBacker(shared_from_this());
    return common::Result::ok();
}

common::Result HistoryQuote::release()
{
    if (auto directory = m_directory ? m_directory() : nullptr)
        directory->unregisterStatusCallBacker(shared_from_this());
    cancelAll();
    return common::Result::ok();
}

int HistoryQuote::generateRequestID()
{
    std::lock_guard<std::mutex> lock(m_requestIdMutex);
    int id = m_nextRequestId;
    m_nextRequestId += 2;
    return id;
}

int HistoryQuote::nextServerRequestID()
{
    std::lock_guard<std::mutex> lock(m_serverRequestIdMutex);
    m_lastServerRequestId += 2;
    return m_lastServerRequestId;
}

template <class Record>
common::Result HistoryQuote::route(Kind<Record>& kind, int requestId, const Record& request,
                                   bool* notUp)
{
    common::Result result = common::Result::fail("不支持的数据");
    const common::CodeID& code = codeOf(request);
    if (kind.rejectEmptyCode && code.code.empty())
        return common::Result::fail("证券代码有误");
    auto directory = m_directory ? m_directory() : nullptr;
    if (!directory)
        return result;
    ServerSet servers;
    directory->getConnectServerList(servers, common::ServerLabel_Quote);
    if (notUp)
        *notUp = true; // until a connected server that serves the code answers
    for (const auto& server : servers) {
        auto quoteServer = std::dynamic_pointer_cast<IQuoteServer>(server);
        if (!quoteServer || !quoteServer->isConnect())
            continue;
        if (!quoteServer->isSupportCode(code, kind.dataType))
            continue;
        if (!quoteServer->isConnect())
            return result;

        RouteRecord<Record> route;
        route.serverId = quoteServer->getServerInfo().serverId;
        route.serverRequestId = nextServerRequestID();
        route.request = request;
        const int serverRequestId = route.serverRequestId;
        // The route is recorded before the call, so an answer that comes during the call
        // finds it; a route that the server refuses is taken back at once.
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
            if (replaced)
                m_serverRequestIds.erase(replaced->serverRequestId);
            m_serverRequestIds[serverRequestId] = requestId;
        }
        if (replaced && kind.cancel) {
            if (auto old = std::dynamic_pointer_cast<IQuoteServer>(
                    directory->getServer(replaced->serverId, common::ServerLabel_Quote)))
                (old.get()->*kind.cancel)(replaced->serverRequestId);
        }

        Record forwarded = request;
        forwarded.callBacker =
            std::static_pointer_cast<common::QuoteDataCallBacker>(shared_from_this());
        if (kind.isKline)
            FEEDSTORE_DEBUG("HistoryQuote::requestKlineData", "nID[%d],nServerRequestId[%d]",
                            requestId, serverRequestId);
        result = (quoteServer.get()->*kind.request)(serverRequestId, forwarded);
        if (notUp)
            *notUp = !result.success && result.message == kNotLoggedIn;
        if (result.success) {
            if (kind.tryNextOnRefusal)
                FEEDSTORE_DEBUG(
                    "HistoryQuote::requestTimeShareData",
                    "HistoryQuote：requestTimeShareData：RequestID[%d],ServerRequestID[%d]",
                    requestId, serverRequestId);
            return result;
        }
        {
            std::lock_guard<std::mutex> lock(kind.mutex);
            auto found = kind.routes.find(requestId);
            if (found != kind.routes.end() && found->second.serverRequestId == serverRequestId)
                kind.routes.erase(found);
        }
        {
            std::lock_guard<std::mutex> lock(m_serverRequestIdsMutex);
            m_serverRequestIds.erase(serverRequestId);
        }
        if (!kind.tryNextOnRefusal)
            return result;
        FEEDSTORE_ERROR("HistoryQuote::requestTimeShareData",
                        "HistoryQuote：requestTimeShareData：RequestID[%d],error[%s]", requestId,
                        result.message.c_str());
    }
    return result;
}

template <class Record>
common::Result HistoryQuote::submit(Kind<Record>& kind, int requestId, const Record& request)
{
    if (kind.rejectEmptyCode && codeOf(request).code.empty())
        return common::Result::fail("证券代码有误");
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        kind.waiting.erase(requestId);
    }
    const uint64_t notices = m_upNotices.load();
    bool notUp = false;
    const common::Result result = route(kind, requestId, request, &notUp);
    if (result.success || !notUp || !request.callBacker)
        return result;
    // Its server is not up yet (not connected, or not logged in): the request waits for it
    // under the caller's id and is sent on the server's connection notice; the answer comes
    // then, as for any request. A code that no quote server serves keeps the failure.
    if (!isServedAnywhere(codeOf(request), kind.dataType))
        return result;
    cancel(kind, requestId); // a route it replaces ends now, as a routed one would end it
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        kind.waiting[requestId] = request;
    }
    FEEDSTORE_DEBUG("HistoryQuote::request", "服务器未就绪，就绪后请求：RequestID[%d],code[%s]",
                    requestId, codeOf(request).code.c_str());
    // A server that came up while the request was offered has had its retry already.
    if (m_upNotices.load() != notices)
        retryKind(kind);
    return common::Result::ok();
}

bool HistoryQuote::isServedAnywhere(const common::CodeID& code, common::QuoteDataType dataType)
{
    for (const auto& server : everyQuoteServer(m_directory))
        if (server->isSupportCode(code, dataType))
            return true;
    return false;
}

template <class Record> void HistoryQuote::retryKind(Kind<Record>& kind)
{
    std::map<int, Record> waiting;
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        waiting.swap(kind.waiting);
        for (const auto& [requestId, request] : waiting)
            kind.retrying.insert(requestId);
    }
    for (auto& [requestId, request] : waiting) {
        bool notUp = false;
        const common::Result result = route(kind, requestId, request, &notUp);
        bool ended = false;
        {
            std::lock_guard<std::mutex> lock(kind.mutex);
            ended = kind.retrying.erase(requestId) == 0;
            if (!result.success && notUp && !ended)
                kind.waiting.emplace(requestId, request);
        }
        // Its caller cancelled it while it was being sent: the route just made ends too.
        if (result.success && ended)
            cancel(kind, requestId);
        // Its server came up and refused it: the refusal is its one answer.
        if (!result.success && !notUp && !ended) {
            FEEDSTORE_ERROR("HistoryQuote::retryWaiting",
                            "等待的请求发送失败：RequestID[%d],error[%s]", requestId,
                            result.message.c_str());
            kind.answerFailure(*request.callBacker, requestId, result);
        }
    }
}

void HistoryQuote::retryWaiting()
{
    retryWhileNoticesCome(m_upNotices, [this] {
        retryKind(*m_kline);
        retryKind(*m_timeShare);
        retryKind(*m_dealTick);
        retryKind(*m_callaction);
        retryKind(*m_shortTerm);
    });
}

size_t HistoryQuote::waitingCount()
{
    return waitingIn(*m_kline, *m_timeShare, *m_dealTick, *m_callaction, *m_shortTerm);
}

template <class Record>
common::Result HistoryQuote::cancel(Kind<Record>& kind, int requestId, bool endsWaiting)
{
    RouteRecord<Record> route;
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        const bool wasWaiting = endsWaiting && ((kind.waiting.erase(requestId) != 0) |
                                                (kind.retrying.erase(requestId) != 0));
        auto found = kind.routes.find(requestId);
        if (found == kind.routes.end())
            return wasWaiting ? common::Result::ok() : common::Result::fail("找不到指定的ID!");
        route = std::move(found->second);
        kind.routes.erase(found);
    }
    {
        std::lock_guard<std::mutex> lock(m_serverRequestIdsMutex);
        m_serverRequestIds.erase(route.serverRequestId);
    }
    common::Result result = common::Result::ok();
    auto directory = m_directory ? m_directory() : nullptr;
    if (directory && kind.cancel)
        if (auto server = std::dynamic_pointer_cast<IQuoteServer>(
                directory->getServer(route.serverId, common::ServerLabel_Quote)))
            result = (server.get()->*kind.cancel)(route.serverRequestId);
    return result;
}

template <class Record, class Deliver>
void HistoryQuote::deliver(Kind<Record>& kind, int serverRequestId, Deliver&& call)
{
    int requestId = 0;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    {
        std::lock_guard<std::mutex> idsLock(m_serverRequestIdsMutex);
        auto found = m_serverRequestIds.find(serverRequestId);
        if (found == m_serverRequestIds.end()) {
            call(nullptr, 0, false);
            return;
        }
        requestId = found->second;
        m_serverRequestIds.erase(found);
        std::lock_guard<std::mutex> kindLock(kind.mutex);
        auto route = kind.routes.find(requestId);
        if (route != kind.routes.end() && route->second.serverRequestId == serverRequestId) {
            callBacker = std::move(route->second.request.callBacker);
            kind.routes.erase(route);
        }
    }
    call(callBacker.get(), requestId, true);
}

common::Result HistoryQuote::requestKlineData(int requestId, const common::KlineRequest& request)
{
    if (request.beginTime > request.endTime)
        return common::Result::fail("申请日期有误");
    return submit(*m_kline, requestId, request);
}
common::Result HistoryQuote::cancelKlineDataRequest(int requestId)
{
    return cancel(*m_kline, requestId);
}
common::Result HistoryQuote::requestTimeShareData(int requestId,
                                                  const common::TimeShareRequest& request)
{
    if (request.code.code.empty())
        return common::Result::fail("证券代码有误");
    FEEDSTORE_DEBUG("HistoryQuote::requestTimeShareData",
                    "HistoryQuote：requestTimeShareData：RequestID[%d],code[%s]", requestId,
                    request.code.code.c_str());
    return submit(*m_timeShare, requestId, request);
}
common::Result HistoryQuote::cancelTimeShareDataRequest(int requestId)
{
    return cancel(*m_timeShare, requestId);
}
common::Result HistoryQuote::requestDealTickData(int requestId,
                                                 const common::TimeShareRequest& request)
{
    return submit(*m_dealTick, requestId, request);
}
common::Result HistoryQuote::cancelDealTickDataRequest(int requestId)
{
    return cancel(*m_dealTick, requestId);
}
common::Result HistoryQuote::requestCallactionData(int requestId,
                                                   const common::TimeShareRequest& request)
{
    return submit(*m_callaction, requestId, request);
}
common::Result HistoryQuote::cancelCallactionDataRequest(int requestId)
{
    return cancel(*m_callaction, requestId);
}
common::Result HistoryQuote::requestShortTermData(int requestId,
                                                  const common::ShortTermRequest& request)
{
    return submit(*m_shortTerm, requestId, request);
}
common::Result HistoryQuote::cancelShortTermDataRequest(int requestId)
{
    return cancel(*m_shortTerm, requestId);
}
common::Result
HistoryQuote::requestCostDistributionData(int requestId,
                                          const common::CostDistributionRequest& request)
{
    // Not kept to wait for a server: there is no cancel that could end a waiting one.
    return route(*m_costDistribution, requestId, request);
}

void HistoryQuote::onHistoryKline(int id, const common::Result& result,
                                  const std::vector<common::KlineBar>& bars,
                                  const IndicatorSeriesMap& indicators)
{
    CPerformanceTesting probe("HistoryQuote::onHistoryKline");
    FEEDSTORE_DEBUG("HistoryQuote::onHistoryKline", "nRequestID[%d]", id);
    deliver(*m_kline, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (!to)
            return;
        FEEDSTORE_DEBUG("HistoryQuote::onHistoryKline", "nCallBackID[%d],nRequestID[%d]", requestId,
                        id);
        to->onHistoryKline(requestId, result, bars, indicators);
    });
}

void HistoryQuote::onHistoryTimeShare(int id, const common::Result& result,
                                      const std::vector<common::TimeShareData>& points,
                                      const IndicatorSeriesMap& indicators)
{
    CPerformanceTesting probe("HistoryQuote::onHistoryTimeShare");
    FEEDSTORE_DEBUG("HistoryQuote::onHistoryTimeShare",
                    "HistoryQuote：收到历史分时数据回调：RequestID[%d],Ret[%s],data[%d]", id,
                    result.message.c_str(), static_cast<int>(points.size()));
    deliver(*m_timeShare, id, [&](common::QuoteDataCallBacker* to, int requestId, bool matched) {
        if (!matched)
            FEEDSTORE_ERROR("HistoryQuote::onHistoryTimeShare",
                            "HistoryQuote 未匹配-收到的历史分时数据回调：RequestID[%d]", id);
        if (!to) {
            FEEDSTORE_ERROR("HistoryQuote::onHistoryTimeShare",
                            "HistoryQuote：onHistoryTimeShare回调接口已释放：RequestID[%d]", id);
            return;
        }
        to->onHistoryTimeShare(requestId, result, points, indicators);
    });
}

void HistoryQuote::onHistoryDealTick(int id, const common::Result& result,
                                     const std::vector<common::DealTick>& ticks)
{
    CPerformanceTesting probe("HistoryQuote::onHistoryDealTick");
    deliver(*m_dealTick, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (to)
            to->onHistoryDealTick(requestId, result, ticks);
    });
}

void HistoryQuote::onHistoryCallaction(int id, const common::Result& result,
                                       const std::vector<common::CallAuctionItem>& items)
{
    CPerformanceTesting probe("HistoryQuote::onHistoryCallaction");
    deliver(*m_callaction, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (to)
            to->onHistoryCallaction(requestId, result, items);
    });
}

void HistoryQuote::onHistoryShortTerm(int id, const common::Result& result,
                                      const std::vector<common::ShortTermEvent>& events)
{
    CPerformanceTesting probe("HistoryQuote::onHistoryShortTerm");
    deliver(*m_shortTerm, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (to)
            to->onHistoryShortTerm(requestId, result, events);
    });
}

void HistoryQuote::onCostDistribution(int id, const common::Result& result,
                                      const common::CostDistributionData& data)
{
    deliver(*m_costDistribution, id, [&](common::QuoteDataCallBacker* to, int requestId, bool) {
        if (to)
            to->onCostDistribution(requestId, result, data);
    });
}

void HistoryQuote::onStatus(common::StatusType status, const common::Result& result, int serverId)
{
    if (!result.success)
        return;
    if (status == common::StatusType_AutoReconnectDone)
        resendRequest(serverId);
    // Any server that has come up may now take what found no server before.
    if (status == common::StatusType_AutoReconnectDone || status == common::StatusType_Connect ||
        status == common::StatusType_Ready) {
        ++m_upNotices;
        retryWaiting();
    }
}

template <class Record> void HistoryQuote::resend(Kind<Record>& kind, int serverId)
{
    std::vector<std::pair<int, Record>> routed;
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        for (const auto& [requestId, route] : kind.routes)
            if (route.serverId == serverId)
                routed.emplace_back(requestId, route.request);
    }
    for (auto& [requestId, request] : routed) {
        // Only the route ends: a connection notice may be sending this id from its wait now.
        cancel(kind, requestId, false);
        common::Result result = route(kind, requestId, request);
        if (result.success || !request.callBacker)
            continue;
        // Nothing took the request again: answer it with the failure instead of leaving the
        // caller waiting for an answer that never comes.
        FEEDSTORE_ERROR("HistoryQuote::resendRequest", "重发请求失败：RequestID[%d],error[%s]",
                        requestId, result.message.c_str());
        kind.answerFailure(*request.callBacker, requestId, result);
    }
}

void HistoryQuote::resendRequest(int serverId)
{
    CPerformanceTesting probe("HistoryQuote::resendRequest");
    resend(*m_kline, serverId);
    resend(*m_timeShare, serverId);
    resend(*m_dealTick, serverId);
}

template <class Record> void HistoryQuote::cancelKind(Kind<Record>& kind)
{
    std::map<int, RouteRecord<Record>> routes;
    {
        std::lock_guard<std::mutex> lock(kind.mutex);
        routes.swap(kind.routes);
        kind.waiting.clear();
        kind.retrying.clear();
    }
    auto directory = m_directory ? m_directory() : nullptr;
    if (!directory || !kind.cancel)
        return;
    for (const auto& [requestId, route] : routes)
        if (auto server = std::dynamic_pointer_cast<IQuoteServer>(
                directory->getServer(route.serverId, common::ServerLabel_Quote)))
            (server.get()->*kind.cancel)(route.serverRequestId);
}

void HistoryQuote::cancelAll()
{
    cancelKind(*m_kline);
    cancelKind(*m_timeShare);
    cancelKind(*m_dealTick);
    cancelKind(*m_callaction);
    cancelKind(*m_shortTerm);
    // Cost-distribution routes go too: their answers could no longer find them once the
    // server request ids are cleared.
    cancelKind(*m_costDistribution);
    std::lock_guard<std::mutex> lock(m_serverRequestIdsMutex);
    m_serverRequestIds.clear();
}

size_t HistoryQuote::pendingCount()
{
    size_t count = 0;
    auto add = [&count](auto& kind) {
        std::lock_guard<std::mutex> lock(kind.mutex);
        count += kind.routes.size();
    };
    add(*m_kline);
    add(*m_timeShare);
    add(*m_dealTick);
    add(*m_callaction);
    add(*m_shortTerm);
    add(*m_costDistribution);
    return count;
}

} // namespace feedstore
