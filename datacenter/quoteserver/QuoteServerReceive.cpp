// QuoteServer: the receive path (reassembly, check, inflation), the dispatch by message id and
// the subscription results.
#include "quoteserver/QuoteServer.h"

#include "common/PerformanceTesting.h"
#include "quoteserver/WireBytes.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

void QuoteServer::onData(const char* data, int length)
{
    m_assembler.feed(
        "QuoteServer", data, length, [this](const Package& package) { decodePackage(package); },
        [this](const std::string& reason) { dropOutOfStep(reason); });
}

void QuoteServer::decodePackage(const Package& package)
{
    const char* body = package.body;
    uint32_t length = package.bodyLength;
    if (package.compressed != 0) {
        std::string reason;
        if (!m_assembler.inflate(package, body, length, reason)) {
            FEEDSTORE_ERROR("QuoteServer::decodePackage",
                            "数据解压有误！%s,MsgID[%d],nRequestID[%u]", reason.c_str(),
                            package.messageId, package.requestId);
            return;
        }
    }
    dispatch(package.messageId, package.requestId, body, static_cast<int>(length));
}

void QuoteServer::dispatch(uint16_t messageId, uint32_t requestId, const char* body, int length)
{
    const int id = static_cast<int>(requestId);
    switch (messageId) {
    case Msg_LoginReply:
        onLogin(body, length);
        break;
    case Msg_LogoutReply:
        FEEDSTORE_DEBUG("QuoteServer::decodePackage", "收到登出回报");
        break;
    case Msg_Heartbeat:
        break;
    case Msg_ErrorInfo:
        onErrorInfo(id, body, length);
        break;
    case Msg_TableQuote:
        onTableQuote(id, body, length, false);
        break;
    case Msg_DealTick:
        onDealTick(id, body, length);
        break;
    case Msg_TimeShare:
        onTimeShare(id, body, length);
        break;
    case Msg_Kline:
        onKline(id, body, length);
        break;
    case Msg_SortedTable:
    case Msg_SortedList:
        onTableQuote(id, body, length, true);
        break;
    case Msg_SubscribeReply:
        onSubscribeReply(id, body, length);
        break;
    case Msg_UnsubscribeReply:
        onUnsubscribeReply(id, body, length);
        break;
    case Msg_SubscribeData:
        onSubscribeData(id, body, length);
        break;
    case Msg_AfterHours:
        onAfterHours(id, body, length);
        break;
    case Msg_ServerTime:
        onTimeRequest(body, length);
        break;
    case Msg_CallAuction:
        onCallAuction(id, body, length);
        break;
    case Msg_ShortTerm:
        onShortTerm(id, body, length);
        break;
    case Msg_CodeMap:
        onCodeMap(body, length);
        break;
    case Msg_CodeProperty:
        onCodeProperty(body, length);
        break;
    case Msg_Classification:
        onClassification(body, length);
        break;
    case Msg_Holidays:
        onHolidays(body, length);
        break;
    case Msg_KlineIndex:
        onKlineIndicators(id, body, length);
        break;
    case Msg_SubscribeKlineIndexReply:
        onSubscribeIndicatorReply(id, body, length, true);
        break;
    case Msg_KlineIndexPush:
        onIndicatorPush(id, body, length, true);
        break;
    case Msg_UnsubscribeKlineIndexReply:
        onUnsubscribeIndicatorReply(id, body, length, true);
        break;
    case Msg_TrendIndex:
        onTimeShareIndicators(id, body, length);
        break;
    case Msg_SubscribeTrendIndexReply:
        onSubscribeIndicatorReply(id, body, length, false);
        break;
    case Msg_TrendIndexPush:
        onIndicatorPush(id, body, length, false);
        break;
    case Msg_UnsubscribeTrendIndexReply:
        onUnsubscribeIndicatorReply(id, body, length, false);
        break;
    case Msg_CostDistribution:
        onCostDistribution(id, body, length);
        break;
    default:
        FEEDSTORE_DEBUG("QuoteServer::decodePackage", "未处理消息类型！MsgID[%d]", messageId);
        break;
    }
}

void QuoteServer::onSubscribeReply(int requestId, const char* body, int length)
{
    if (length != 2) {
        FEEDSTORE_ERROR("QuoteServer::decodePackage", "返回订阅结果数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int code = wire::readI16(body);
    if (code == 0) {
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(m_subscribeMutex);
            count = m_subscriptions.size();
        }
        FEEDSTORE_DEBUG("QuoteServer::decodePackage",
                        "订阅成功！请求ID[%d],返回码[%d],当前订阅数[%d]", requestId, code,
                        static_cast<int>(count));
        return;
    }
    FEEDSTORE_WARN("QuoteServer::decodePackage", "订阅失败！请求ID[%d],返回码[%d]", requestId,
                   code);
    // The server refused: the subscribers learn it, rather than waiting for pushes that never
    // come, and the subscription is forgotten.
    std::vector<int> subscribers;
    int dataType = -1;
    {
        std::lock_guard<std::mutex> lock(m_subscribeMutex);
        for (auto it = m_subscriptions.begin(); it != m_subscriptions.end(); ++it) {
            if (it->first.serverSubscriptionId == requestId) {
                subscribers = it->second;
                dataType = it->first.dataType;
                m_subscriptions.erase(it);
                break;
            }
        }
    }
    if (subscribers.empty())
        return;
    withdrawLastQuoteTasks(subscribers);
    std::vector<std::pair<int, std::shared_ptr<common::QuoteDataCallBacker>>> callBackers;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        for (int subscriber : subscribers) {
            auto found = m_callBackers.find(subscriber);
            if (found != m_callBackers.end())
                callBackers.emplace_back(subscriber, found->second);
        }
    }
    char text[96];
    std::snprintf(text, sizeof text, "订阅失败！返回码[%d]", code);
    const common::Result refused = common::Result::fail(text);
    // An empty delivery with a failed result, through the push operation of the subscription's
    // kind, is the refusal notice.
    for (const auto& [subscriber, callBacker] : callBackers) {
        if (dataType <= 3)
            callBacker->onRealTimeQuoteTable(subscriber, refused, {});
        else if (dataType == 4)
            callBacker->onRealTimeTimeShare(subscriber, refused, {}, {});
        else if (dataType == 5)
            callBacker->onRealTimeDealTick(subscriber, refused, {});
        else if (dataType == 16)
            callBacker->onRealTimeAfterHours(subscriber, refused, {});
        else if (dataType == 17)
            callBacker->onRealTimeShortTerm(subscriber, refused, {});
        else if (dataType == 18)
            callBacker->onRealTimeCallAuction(subscriber, refused, {});
        else
            callBacker->onRealTimeKline(subscriber, refused, {}, {});
    }
}

void QuoteServer::onUnsubscribeReply(int requestId, const char* body, int length)
{
    if (length != 2) {
        FEEDSTORE_ERROR("QuoteServer::decodePackage", "返回退订结果数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int code = wire::readI16(body);
    if (code != 0)
        FEEDSTORE_WARN("QuoteServer::decodePackage", "退订失败！请求ID[%d],返回码[%d]", requestId,
                       code);
}

} // namespace feedstore
