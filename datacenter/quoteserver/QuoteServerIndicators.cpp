// QuoteServer: the hqtcp replies and pushes — history K-lines and time-shares with the server's
// indicators, the indicator subscriptions' acknowledgements and pushes, the chip distribution.
#include "quoteserver/QuoteServer.h"

#include <algorithm>

#include "common/Convert.h"
#include "common/PerformanceTesting.h"
#include "common/ThreadPool.h"
#include "hqtcp/IndicatorParse.h"
#include "hqtcp/IndicatorReplies.h"
#include "indicators.pb.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

namespace {

// Finishes one history K-line reply on the task thread "KlineIndicators". It keeps its server
// alive until it has run.
class KlineIndicatorsTask : public IThreadPoolTask {
public:
    KlineIndicatorsTask(std::shared_ptr<QuoteServer> server, int requestId,
                        const hqtcp::KlineIndexRsp& reply)
        : m_server(std::move(server)), m_requestId(requestId), m_reply(reply)
    {
    }
    void doTask() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_server)
            m_server->doKlineIndicatorsTask(m_requestId, m_reply);
        m_server.reset();
    }
    void stop() override { std::lock_guard<std::mutex> lock(m_mutex); }

private:
    std::shared_ptr<QuoteServer> m_server;
    int m_requestId;
    hqtcp::KlineIndexRsp m_reply;
    std::mutex m_mutex;
};

} // namespace

std::vector<int> QuoteServer::subscribersOfServerSubscription(int serverSubscriptionId)
{
    std::lock_guard<std::mutex> lock(m_subscribeMutex);
    for (const auto& [key, subscribers] : m_subscriptions)
        if (key.serverSubscriptionId == serverSubscriptionId)
            return subscribers;
    return {};
}

void QuoteServer::onKlineIndicators(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnKlineIndicators");
    hqtcp::KlineIndexRsp reply;
    if (length < 0 || !reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("QuoteServer::OnKlineIndicators",
                        "返回云指标Kline数据包解析失败！：ID[%d],buf[%p],nLen[%d]", requestId,
                        static_cast<const void*>(body), length);
        return;
    }
    if (reply.code() != 0) {
        // The refusal is the answer: the subscriber hears it and the request leaves the tables.
        const std::string message = Convert::utf8_2_gbk(reply.msg());
        FEEDSTORE_DEBUG("QuoteServer::OnKlineIndicators",
                        "云指标Kline回报数据错误：ID[%d],Code[%d],Msg[%s]", requestId, reply.code(),
                        message.c_str());
        int subscriberId = -1;
        std::shared_ptr<common::QuoteDataCallBacker> callBacker;
        if (takeRequest(requestId, subscriberId, callBacker) && callBacker)
            callBacker->onHistoryKline(subscriberId, common::Result::fail(message, reply.code()),
                                       {}, {});
        return;
    }
    auto task = std::make_shared<KlineIndicatorsTask>(shared_from_this(), requestId, reply);
    const PtrTaskThread thread = CThreadPool::instance()->createThread("KlineIndicators");
    if (!thread || !thread->addTask(task, 100, 0))
        FEEDSTORE_ERROR("QuoteServer::OnKlineIndicators",
                        "线程池已停止，云指标Kline回报未处理：ID[%d]", requestId);
}

void QuoteServer::doKlineIndicatorsTask(int requestId, const hqtcp::KlineIndexRsp& reply)
{
    KlineSeriesReply converted;
    {
        CPerformanceTesting probe("OnKlineIndicators records");
        convertKlineReply(reply, converted);
    }
    int subscriberId = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (!takeRequest(requestId, subscriberId, callBacker) || !callBacker) {
        FEEDSTORE_ERROR("QuoteServer::OnKlineIndicators", "OnKlineIndicators：ID[%d],未匹配请求",
                        subscriberId);
        return;
    }
    CPerformanceTesting probe("OnKlineIndicators onHistoryKline");
    callBacker->onHistoryKline(subscriberId, common::Result::ok(), converted.bars,
                               converted.indicators);
}

void QuoteServer::onTimeShareIndicators(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnTimeShareData");
    const TimeShareSeriesReply reply = decodeTrendIndexReply(body, length);
    if (!reply.status.parsed) {
        FEEDSTORE_ERROR("QuoteServer::OnTimeShareData",
                        "解析返回云指标分时数据失败！：ID[%d],buf[%p],nLen[%d]", requestId,
                        static_cast<const void*>(body), length);
        return;
    }
    int subscriberId = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    const bool matched = takeRequest(requestId, subscriberId, callBacker);
    if (reply.status.code != 0) {
        FEEDSTORE_DEBUG("QuoteServer::OnTimeShareData",
                        "分时指标回报数据错误：ID[%d],Code[%d],Msg[%s]", requestId,
                        reply.status.code, reply.status.message.c_str());
        if (callBacker)
            callBacker->onHistoryTimeShare(
                subscriberId, common::Result::fail(reply.status.message, reply.status.code), {},
                {});
        return;
    }
    if (!matched || !callBacker) {
        FEEDSTORE_ERROR("QuoteServer::OnTimeShareData", "onTimeShare：ID[%d],未匹配请求",
                        subscriberId);
        return;
    }
    callBacker->onHistoryTimeShare(subscriberId, common::Result::ok(), reply.points,
                                   reply.indicators);
}

void QuoteServer::onSubscribeIndicatorReply(int requestId, const char* body, int length, bool kline)
{
    CPerformanceTesting probe(kline ? "QuoteServer::OnSubscribeKline"
                                    : "QuoteServer::OnSubscribeTimeShare");
    const ReplyStatus status =
        kline ? decodeSubscribeKlineReply(body, length) : decodeSubscribeTrendReply(body, length);
    if (!status.parsed) {
        FEEDSTORE_ERROR("QuoteServer::OnSubscribeIndicators",
                        kline ? "返回订阅云指标k线回报数据包解析失败！：ID[%d],buf[%p],nLen[%d]"
                              : "解析返回订阅云指标分时回报数据失败！：ID[%d],buf[%p],nLen[%d]",
                        requestId, static_cast<const void*>(body), length);
        return;
    }
    if (status.code == 0)
        return;
    const std::vector<int> subscribers = subscribersOfServerSubscription(requestId);
    if (subscribers.empty())
        return;
    withdrawLastQuoteTasks(subscribers);
    FEEDSTORE_DEBUG("QuoteServer::OnSubscribeIndicators",
                    kline ? "云指标k线回报错误：ID[%d],Code[%d],Msg[%s]"
                          : "云指标分时回报错误：ID[%d],Code[%d],Msg[%s]",
                    requestId, status.code, status.message.c_str());
}

void QuoteServer::onIndicatorPush(int requestId, const char* body, int length, bool kline)
{
    CPerformanceTesting probe(kline ? "QuoteServer::OnSubscribeKlineData"
                                    : "QuoteServer::OnSubscribeTimeShareData");
    KlinePushReply klinePush;
    TimeSharePushReply trendPush;
    const ReplyStatus& status = kline ? (klinePush = decodeKlineIndexPush(body, length)).status
                                      : (trendPush = decodeTrendIndexPush(body, length)).status;
    if (!status.parsed) {
        FEEDSTORE_ERROR("QuoteServer::OnSubscribeIndicatorData",
                        kline ? "解析返回订阅云指标k线回报数据失败！：ID[%d],buf[%p],nLen[%d]"
                              : "解析返回订阅云指标分时回报数据失败！：ID[%d],buf[%p],nLen[%d]",
                        requestId, static_cast<const void*>(body), length);
        return;
    }
    if (status.code != 0) {
        FEEDSTORE_DEBUG("QuoteServer::OnSubscribeIndicatorData",
                        kline ? "订阅云指标k线数据回报错误：ID[%d],Code[%d],Msg[%s]"
                              : "订阅云指标分时数据回报错误：ID[%d],Code[%d],Msg[%s]",
                        requestId, status.code, status.message.c_str());
        return;
    }
    const std::vector<int> subscribers = subscribersOfServerSubscription(requestId);
    std::vector<std::pair<int, std::shared_ptr<common::QuoteDataCallBacker>>> callBackers;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        for (int subscriber : subscribers) {
            auto found = m_callBackers.find(subscriber);
            if (found != m_callBackers.end())
                callBackers.emplace_back(subscriber, found->second);
        }
    }
    std::sort(callBackers.begin(), callBackers.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!subscribers.empty())
        withdrawLastQuoteTasks(subscribers);
    const bool haveRecord = kline ? !klinePush.bars.empty() : !trendPush.points.empty();
    if (!haveRecord)
        return;
    // Every subscriber is lent the same point map.
    const IndicatorPointMap& indicators = kline ? klinePush.indicators : trendPush.indicators;
    const common::Result ok = common::Result::ok();
    for (const auto& [subscriber, callBacker] : callBackers) {
        if (kline)
            callBacker->onRealTimeKline(subscriber, ok, klinePush.bars, indicators);
        else
            callBacker->onRealTimeTimeShare(subscriber, ok, trendPush.points, indicators);
    }
}

void QuoteServer::onUnsubscribeIndicatorReply(int requestId, const char* body, int length,
                                              bool kline)
{
    CPerformanceTesting probe(kline ? "QuoteServer::OnUnsubscribeKline"
                                    : "QuoteServer::OnUnsubscribeTimeShare");
    const ReplyStatus status = kline ? decodeUnsubscribeKlineReply(body, length)
                                     : decodeUnsubscribeTrendReply(body, length);
    if (!status.parsed) {
        FEEDSTORE_ERROR("QuoteServer::OnUnsubscribeIndicators",
                        kline ? "解析返回取消订阅云指标k线回报错误：ID[%d],buf[%p],nLen[%d]"
                              : "解析返回取消订阅云指标分时回报数据失败！：ID[%d],buf[%p],nLen[%d]",
                        requestId, static_cast<const void*>(body), length);
        return;
    }
    if (status.code != 0)
        FEEDSTORE_WARN("QuoteServer::OnUnsubscribeIndicators",
                       kline ? "取消订阅云指标k线失败！请求ID[%d],返回码[%d]"
                             : "取消订阅云指标分时失败！请求ID[%d],返回码[%d]",
                       requestId, status.code);
}

void QuoteServer::onCostDistribution(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnRequestCostDistributionData");
    const CostDistributionReply reply = decodeCostDistributionReply(body, length);
    if (!reply.status.parsed) {
        FEEDSTORE_ERROR("QuoteServer::OnRequestCostDistributionData",
                        "解析返回订阅筹码分布回报数据失败！：ID[%d],buf[%p],nLen[%d]", requestId,
                        static_cast<const void*>(body), length);
        return;
    }
    if (reply.status.code != 0)
        FEEDSTORE_WARN("QuoteServer::OnRequestCostDistributionData",
                       "筹码分布回报错误！请求ID[%d],返回码[%d],Msg[%s]", requestId,
                       reply.status.code, reply.status.message.c_str());
    // The request carries the subscriber's own id in its head.
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        auto found = m_callBackers.find(requestId);
        if (found != m_callBackers.end()) {
            callBacker = found->second;
            m_callBackers.erase(found);
        }
    }
    if (!callBacker) {
        FEEDSTORE_ERROR("QuoteServer::OnRequestCostDistributionData",
                        "onCostDistribution：ID[%d],未匹配请求", requestId);
        return;
    }
    // A refused distribution is a failure with the server's code, never an empty success.
    callBacker->onCostDistribution(requestId, reply.result(), reply.distribution);
}

} // namespace feedstore
