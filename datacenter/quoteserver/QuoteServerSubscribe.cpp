// QuoteServer: the subscription tables, subscribing and unsubscribing, pushed data (1080), the
// last pushed values, the periodic re-sending of timed queries and the single-code real-time
// subscriptions.
#include "quoteserver/QuoteServer.h"

#include <algorithm>
#include <cstring>

#include "common/PerformanceTesting.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "indicators.pb.h"
#include "quoteserver/QuoteCodeLookup.h"
#include "quoteserver/QuoteRecordReaders.h"
#include "quoteserver/TableQuoteReaders.h"
#include "quoteserver/WireBytes.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {

namespace {
const char* kNotReady = "行情服务正在初始化...";
const char* kInvalidCode = "无效的证券代码";
// The key of the whole-market short-term subscription.
const char* kShortTermKey = "         ";

int fqTypeOf(int exRightsMode)
{
    return exRightsMode == 1 || exRightsMode == 2 ? exRightsMode : 0;
}
} // namespace

int toIndicatorPeriod(int dataType)
{
    if (dataType >= 6 && dataType <= 15)
        return dataType - 5;
    if (dataType == 19)
        return 11;
    return 0;
}

int klineDataTypeOfPeriod(int period)
{
    if (period >= 6 && period <= 15)
        return period;
    if (period == 16)
        return 19;
    return 20;
}

bool QuoteServer::insertSubscribe(int subscriberId, SubscribeMessageEx& key,
                                  const std::shared_ptr<common::QuoteDataCallBacker>& callBacker)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_callBackers[subscriberId] = callBacker;
    }
    FEEDSTORE_DEBUG("QuoteServer::insertSubscribe", "回调数据！buf[%p],SubID[%d]",
                    static_cast<void*>(callBacker.get()), subscriberId);
    bool created = false;
    {
        std::lock_guard<std::mutex> lock(m_subscribeMutex);
        auto found = m_subscriptions.find(key);
        if (found == m_subscriptions.end()) {
            key.serverSubscriptionId = generateRequestID();
            m_subscriptions.emplace(key, std::vector<int>{subscriberId});
            created = true;
        } else {
            // A subscriber asking again for what it has is one subscriber, not two.
            auto& subscribers = found->second;
            if (std::find(subscribers.begin(), subscribers.end(), subscriberId) ==
                subscribers.end())
                subscribers.push_back(subscriberId);
            key.serverSubscriptionId = found->first.serverSubscriptionId;
        }
    }
    FEEDSTORE_DEBUG("QuoteServer::insertSubscribe", "SubID[%d],ServerID[%d]", subscriberId,
                    key.serverSubscriptionId);
    return created;
}

std::vector<SubscribeMessageEx> QuoteServer::eraseSubscribe(int subscriberId)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_callBackers.erase(subscriberId);
    }
    FEEDSTORE_DEBUG("QuoteServer::eraseSubscribe", "取消订阅：nID[%d]", subscriberId);
    std::vector<SubscribeMessageEx> emptied;
    std::lock_guard<std::mutex> lock(m_subscribeMutex);
    for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();) {
        auto& subscribers = it->second;
        auto found = std::find(subscribers.begin(), subscribers.end(), subscriberId);
        if (found != subscribers.end())
            subscribers.erase(found);
        if (subscribers.empty()) {
            emptied.push_back(it->first);
            it = m_subscriptions.erase(it);
        } else {
            ++it;
        }
    }
    return emptied;
}

common::Result
QuoteServer::subscribe(int subscriberId, SubscribeMessageEx key,
                       const std::shared_ptr<common::QuoteDataCallBacker>& callBacker,
                       bool sendLast)
{
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    common::Result result = common::Result::ok();
    if (insertSubscribe(subscriberId, key, callBacker)) {
        result = sendSubscribePacket(Msg_Subscribe, key.serverSubscriptionId, key);
        if (result.success) {
            FEEDSTORE_DEBUG("QuoteServer::subscribe",
                            "订阅行情数据：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]",
                            key.serverSubscriptionId, result.message.c_str(),
                            key.codeText().c_str(), key.dataType);
        } else {
            eraseSubscribe(subscriberId);
            FEEDSTORE_ERROR("QuoteServer::subscribe",
                            "订阅行情数据失败：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]",
                            key.serverSubscriptionId, result.message.c_str(),
                            key.codeText().c_str(), key.dataType);
        }
    } else if (sendLast) {
        pushLastQuote(subscriberId, key.serverSubscriptionId);
    }
    return result;
}

common::Result
QuoteServer::subscribeIndicators(int subscriberId, SubscribeMessageEx key,
                                 const std::shared_ptr<common::QuoteDataCallBacker>& callBacker,
                                 uint16_t messageId, bool sendLast)
{
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    common::Result result = common::Result::ok();
    if (insertSubscribe(subscriberId, key, callBacker)) {
        if (messageId == Msg_SubscribeKlineIndex) {
            hqtcp::SubscribeKlineIndexReq request;
            request.set_code(key.codeText());
            request.set_level(static_cast<hqtcp::KLineLevel>(toIndicatorPeriod(key.dataType)));
            request.set_fqtype(static_cast<hqtcp::FqType>(fqTypeOf(key.exRightsMode)));
            result = sendMessage(messageId, key.serverSubscriptionId, request);
        } else if (messageId == Msg_SubscribeTrendIndex) {
            hqtcp::SubscribeTrendIndexReq request;
            request.set_code(key.codeText());
            result = sendMessage(messageId, key.serverSubscriptionId, request);
        }
        if (result.success) {
            FEEDSTORE_DEBUG("QuoteServer::subscribeIndicators",
                            "订阅云指标行情数据：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]",
                            key.serverSubscriptionId, result.message.c_str(),
                            key.codeText().c_str(), key.dataType);
        } else {
            eraseSubscribe(subscriberId);
            FEEDSTORE_ERROR(
                "QuoteServer::subscribeIndicators",
                "订阅云指标行情数据失败：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]",
                key.serverSubscriptionId, result.message.c_str(), key.codeText().c_str(),
                key.dataType);
        }
    } else if (sendLast) {
        pushLastQuote(subscriberId, key.serverSubscriptionId);
    }
    return result;
}

common::Result QuoteServer::unsubscribe(int subscriberId)
{
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    return unsubscribeToServer(subscriberId, Msg_Unsubscribe);
}

common::Result QuoteServer::unsubscribeToServer(int subscriberId, uint16_t messageId)
{
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    common::Result result = common::Result::ok();
    for (const SubscribeMessageEx& key : eraseSubscribe(subscriberId)) {
        const int requestId = generateRequestID();
        if (messageId == Msg_UnsubscribeKlineIndex) {
            hqtcp::UnsubscribeKlineIndexReq request;
            request.set_code(key.codeText());
            request.set_level(static_cast<hqtcp::KLineLevel>(toIndicatorPeriod(key.dataType)));
            request.set_fqtype(static_cast<hqtcp::FqType>(fqTypeOf(key.exRightsMode)));
            result = sendMessage(messageId, requestId, request);
        } else if (messageId == Msg_UnsubscribeTrendIndex) {
            hqtcp::UnsubscribeTrendIndexReq request;
            request.set_code(key.codeText());
            result = sendMessage(messageId, requestId, request);
        } else {
            result = sendSubscribePacket(messageId, requestId, key);
        }
        if (result.success)
            FEEDSTORE_DEBUG("QuoteServer::unsubscribeToServer",
                            "退订行情数据：nOriginID[%d],ServerID[%d],ErrorInfo[%s],code[%s],nType["
                            "%d],MsgID[%d]",
                            subscriberId, requestId, result.message.c_str(), key.codeText().c_str(),
                            key.dataType, messageId);
        else
            FEEDSTORE_ERROR(
                "QuoteServer::unsubscribeToServer",
                "退订行情数据失败：nOriginID[%d],ErrorInfo[%s],code[%s],nType[%d],MsgID[%d]",
                subscriberId, result.message.c_str(), key.codeText().c_str(), key.dataType,
                messageId);
    }
    return result;
}

void QuoteServer::clearRequest()
{
    FEEDSTORE_DEBUG("QuoteServer::clearRequest", "clearRequest");
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_callBackers.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_subscribeMutex);
        m_subscriptions.clear();
    }
    std::lock_guard<std::mutex> lock(m_timedQueryMutex);
    m_timedQueries.clear();
}

common::Result QuoteServer::insertTimingQuery(DataPackage package, int subscriberId)
{
    // Entered before it goes out, so that an answer faster than the send finds its subscriber;
    // a query that could not be sent is taken out again.
    const int requestId = static_cast<int>(package.requestId);
    {
        std::lock_guard<std::mutex> lock(m_timedQueryMutex);
        m_timedQueries[requestId] = TimedQuery{package, subscriberId};
    }
    const common::Result result = sendPacket(package);
    if (!result.success) {
        std::lock_guard<std::mutex> lock(m_timedQueryMutex);
        m_timedQueries.erase(requestId);
    }
    return result;
}

void QuoteServer::doMaintainTask()
{
    const int64_t now = TimeHelper::getLocalSecondTime();
    if (m_lastResend == 0)
        m_lastResend = now;
    uint32_t date = 0, time = 0;
    TimeHelper::getServerTime(date, time);
    auto calendar = common::ITradeCalendar::instance();
    const bool tradingHours =
        calendar && calendar->isTradingDay(date) && time >= 91500000u && time <= 160000000u;
    const int64_t interval = tradingHours ? 3 : 1800;
    if (now < m_lastResend + interval)
        return;
    std::lock_guard<std::mutex> lock(m_timedQueryMutex);
    for (const auto& [requestId, query] : m_timedQueries) {
        const common::Result result = sendPacket(query.package);
        if (result.success)
            FEEDSTORE_DEBUG("QuoteServer::doMaintainTask",
                            "数据包已发送：RequestID[%d],ServerID[%d]", query.subscriberId,
                            requestId);
        else
            FEEDSTORE_ERROR("QuoteServer::doMaintainTask",
                            "数据包发送失败：RequestID[%d],ServerID[%d],ErrorInfo[%s]",
                            query.subscriberId, requestId, result.message.c_str());
    }
    m_lastResend = now;
}

bool QuoteServer::getLastQuote(int serverSubscriptionId, LastQuoteRecord& record)
{
    std::lock_guard<std::mutex> lock(m_lastQuoteMutex);
    auto found = m_lastQuotes.find(serverSubscriptionId);
    if (found == m_lastQuotes.end())
        return false;
    record = found->second;
    return true;
}

void QuoteServer::pushLastQuote(int subscriberId, int serverSubscriptionId)
{
    LastQuoteRecord record;
    if (!getLastQuote(serverSubscriptionId, record))
        return;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        auto found = m_callBackers.find(subscriberId);
        if (found != m_callBackers.end())
            callBacker = found->second;
    }
    if (!callBacker)
        return;
    CThreadPool* pool = CThreadPool::instance();
    const uint32_t taskId = pool->generateTaskId();
    std::lock_guard<std::mutex> lock(m_taskMutex);
    if (pool->addTask(taskId, std::make_shared<OnLastQuoteTask>(subscriberId, callBacker, record)))
        m_pendingTasks[subscriberId] = taskId;
}

void QuoteServer::withdrawLastQuoteTasks(const std::vector<int>& subscriberIds)
{
    std::lock_guard<std::mutex> lock(m_taskMutex);
    for (int subscriber : subscriberIds) {
        auto found = m_pendingTasks.find(subscriber);
        if (found == m_pendingTasks.end())
            continue;
        CThreadPool::instance()->removeTask(found->second);
        m_pendingTasks.erase(found);
    }
}

void QuoteServer::onSubscribeData(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::onSubscribeData");
    if (length <= 12) {
        FEEDSTORE_ERROR("QuoteServer::onSubscribeData", "返回订阅数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int count = wire::readU16(body);
    int offset = 2;
    uint32_t serverDate = 0, serverTime = 0;
    bool haveServerDate = false;
    TableQuoteCodes codes;
    for (int item = 0; item < count; ++item) {
        if (length - offset < kCodeKeySize + 2) {
            FEEDSTORE_ERROR("QuoteServer::onSubscribeData",
                            "订阅数据条数与长度不符：ID[%d],count[%d],已读[%d],nLen[%d]", requestId,
                            count, item, length);
            return;
        }
        const std::string code = codeKeyText(body + offset);
        const int dataType = wire::readU16(body + offset + kCodeKeySize);
        offset += kCodeKeySize + 2;
        if (dataType > 18) {
            FEEDSTORE_ERROR("QuoteServer::onSubscribeData", "无法识别的数据类型！buf[%p],nLen[%d]",
                            static_cast<const void*>(body), length);
            return;
        }

        // Read the record first: its length is needed whether or not anyone listens.
        LastQuoteRecord record;
        record.dataType = dataType;
        int used = -1;
        if (dataType <= 3) {
            used = readFreshTableQuote(dataType, body + offset, length - offset,
                                       record.value.emplace<common::TableQuote>(), codes);
        } else if (dataType == 4) {
            if (!haveServerDate)
                haveServerDate = TimeHelper::getServerTime(serverDate, serverTime);
            // A pushed point carries no previous close.
            used = readTimeSharePoint(body + offset, length - offset, serverDate, 0.0f,
                                      record.value.emplace<common::TimeShareData>());
        } else if (dataType == 5) {
            used = readDealTick(body + offset, length - offset,
                                record.value.emplace<common::DealTick>());
        } else if (dataType <= 15) {
            used = readKlineBar(body + offset, length - offset,
                                record.value.emplace<common::KlineBar>());
        } else if (dataType == 16) {
            common::AfterHoursQuote quote;
            used = readAfterHoursRecord(quote, body + offset, length - offset);
            record.value = quote;
        } else if (dataType == 17) {
            ShortTermRecord raw;
            used = readShortTermRecord(raw, body + offset, length - offset);
            if (used > 0)
                record.value = toShortTermEvent(raw);
        } else {
            CallAuctionRecord raw;
            used = readCallAuctionRecord(raw, body + offset, length - offset);
            record.value = toCallAuction(raw);
        }
        if (used < 0) {
            FEEDSTORE_ERROR("QuoteServer::onSubscribeData",
                            "订阅数据记录不完整：ID[%d],type[%d],item[%d],nLen[%d]", requestId,
                            dataType, item, length);
            return;
        }
        offset += used;

        // Short-term events are subscribed under nine spaces, which the key text drops.
        const auto type = static_cast<uint16_t>(dataType);
        const SubscribeMessageEx key = dataType == 17
                                           ? SubscribeMessageEx(std::string(kShortTermKey), type)
                                           : SubscribeMessageEx(code, type);
        std::vector<int> subscribers;
        {
            std::lock_guard<std::mutex> lock(m_subscribeMutex);
            auto found = m_subscriptions.find(key);
            if (found != m_subscriptions.end())
                subscribers = found->second;
        }
        if (subscribers.empty())
            continue;
        std::vector<std::pair<int, std::shared_ptr<common::QuoteDataCallBacker>>> callBackers;
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            for (int subscriber : subscribers) {
                auto found = m_callBackers.find(subscriber);
                if (found != m_callBackers.end())
                    callBackers.emplace_back(subscriber, found->second);
            }
        }
        if (callBackers.empty())
            continue;
        withdrawLastQuoteTasks(subscribers);
        FEEDSTORE_DEBUG("QuoteServer::onSubscribeData", "收到订阅数据！type[%d],nServerID[%d]",
                        dataType, requestId);

        const common::Result ok = common::Result::ok();
        static const IndicatorPointMap noIndicators;
        for (const auto& [subscriber, callBacker] : callBackers) {
            if (dataType <= 3) {
                std::vector<common::TableQuote> quotes{std::get<common::TableQuote>(record.value)};
                mergeBatchTableQuote(subscriber, requestId, quotes, false);
                callBacker->onRealTimeQuoteTable(subscriber, ok, quotes);
            } else if (dataType == 4) {
                callBacker->onRealTimeTimeShare(
                    subscriber, ok, {std::get<common::TimeShareData>(record.value)}, noIndicators);
            } else if (dataType == 5) {
                callBacker->onRealTimeDealTick(subscriber, ok,
                                               {std::get<common::DealTick>(record.value)});
            } else if (dataType <= 15) {
                callBacker->onRealTimeKline(
                    subscriber, ok, {std::get<common::KlineBar>(record.value)}, noIndicators);
            } else if (dataType == 16) {
                callBacker->onRealTimeAfterHours(subscriber, ok,
                                                 {std::get<common::AfterHoursQuote>(record.value)});
            } else if (dataType == 17) {
                callBacker->onRealTimeShortTerm(subscriber, ok,
                                                {std::get<common::ShortTermEvent>(record.value)});
            } else {
                callBacker->onRealTimeCallAuction(
                    subscriber, ok, {std::get<common::CallAuctionItem>(record.value)});
            }
        }
        std::lock_guard<std::mutex> lock(m_lastQuoteMutex);
        m_lastQuotes[requestId] = std::move(record);
    }
}

// ---- single-code real-time subscriptions ----

common::Result QuoteServer::subscribeKline(int id, const common::KlineSubscribe& subscribe)
{
    CPerformanceTesting probe("QuoteServer::subscribeKline");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    std::string key;
    if (!lookupKey(subscribe.code, key))
        return common::Result::fail(kInvalidCode);
    SubscribeMessageEx message(key, static_cast<uint16_t>(klineDataTypeOfPeriod(subscribe.period)),
                               subscribe.adjustMode);
    const common::Result result =
        subscribeIndicators(id, message, subscribe.callBacker, Msg_SubscribeKlineIndex, true);
    if (result.success)
        FEEDSTORE_DEBUG("QuoteServer::subscribeKline",
                        "订阅K线数据：nID[%d],code[%s],TermLevel[%d]", id, key.c_str(),
                        message.dataType);
    else
        FEEDSTORE_ERROR("QuoteServer::subscribeKline",
                        "订阅K线数据失败：nID[%d],ErrorInfo[%s],code[%s],TermLevel[%d]", id,
                        result.message.c_str(), key.c_str(), message.dataType);
    return result;
}

common::Result QuoteServer::unsubscribeKline(int id)
{
    CPerformanceTesting probe("QuoteServer::unsubscribeKline");
    return unsubscribeToServer(id, Msg_UnsubscribeKlineIndex);
}

common::Result QuoteServer::subscribeTimeShare(int id, const common::TimeShareSubscribe& subscribe)
{
    CPerformanceTesting probe("QuoteServer::subscribeTimeShare");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    std::string key;
    if (!lookupKey(subscribe.code, key))
        return common::Result::fail(kInvalidCode);
    const common::Result result = subscribeIndicators(
        id, SubscribeMessageEx(key, 4), subscribe.callBacker, Msg_SubscribeTrendIndex, true);
    if (result.success)
        FEEDSTORE_DEBUG("QuoteServer::subscribeTimeShare", "订阅分时数据：nID[%d],code[%s]", id,
                        key.c_str());
    else
        FEEDSTORE_ERROR("QuoteServer::subscribeTimeShare",
                        "订阅分时数据失败：nID[%d],ErrorInfo[%s],code[%s]", id,
                        result.message.c_str(), key.c_str());
    return result;
}

common::Result QuoteServer::unsubscribeTimeShare(int id)
{
    CPerformanceTesting probe("QuoteServer::unsubscribeTimeShare");
    return unsubscribeToServer(id, Msg_UnsubscribeTrendIndex);
}

common::Result QuoteServer::subscribeDealTick(int id, const common::TimeShareSubscribe& subscribe)
{
    CPerformanceTesting probe("QuoteServer::subscribeDealTick");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    FEEDSTORE_DEBUG("QuoteServer::subscribeDealTick", "订阅逐笔成交数据：SubID[%d],Code[%s]", id,
                    CodeIdToString(subscribe.code).c_str());
    std::string key;
    if (!lookupKey(subscribe.code, key))
        return common::Result::fail(kInvalidCode);
    return this->subscribe(id, SubscribeMessageEx(key, 5), subscribe.callBacker, true);
}

common::Result QuoteServer::unsubscribeDealTick(int id)
{
    CPerformanceTesting probe("QuoteServer::unsubscribeDealTick");
    return unsubscribe(id);
}

common::Result QuoteServer::subscribeCallAuction(int id,
                                                 const common::TimeShareSubscribe& subscribe)
{
    CPerformanceTesting probe("QuoteServer::subscribeCallAuction");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    std::string key;
    if (!lookupKey(subscribe.code, key))
        return common::Result::fail(kInvalidCode);
    return this->subscribe(id, SubscribeMessageEx(key, 18), subscribe.callBacker, true);
}

common::Result QuoteServer::unsubscribeCallAuction(int id)
{
    CPerformanceTesting probe("QuoteServer::unsubscribeCallAuction");
    return unsubscribe(id);
}

common::Result QuoteServer::subscribeShortTerm(int id, const common::TimeShareSubscribe& subscribe)
{
    CPerformanceTesting probe("QuoteServer::subscribeShortTerm");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    return this->subscribe(id, SubscribeMessageEx(kShortTermKey, 17), subscribe.callBacker, true);
}

common::Result QuoteServer::unsubscribeShortTerm(int id)
{
    CPerformanceTesting probe("QuoteServer::unsubscribeShortTerm");
    return unsubscribe(id);
}

common::Result QuoteServer::subscribeAfterHours(int id,
                                                const common::AfterHoursQuoteSubscribe& subscribe)
{
    CPerformanceTesting probe("QuoteServer::subscribeAfterHours");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_callBackers.emplace(id, subscribe.callBacker);
    }
    if (subscribe.codes.size() == 1) {
        std::string key;
        if (!lookupKey(subscribe.codes.front(), key))
            return common::Result::fail(kInvalidCode);
        return this->subscribe(id, SubscribeMessageEx(key, 16), subscribe.callBacker, true);
    }
    std::string keys;
    uint16_t count = 0;
    for (const auto& code : subscribe.codes) {
        std::string key;
        if (!lookupKey(code, key))
            continue;
        keys += key;
        ++count;
    }
    // The count is the number of keys that follow, so the server can walk the list.
    std::vector<char> body(2 + keys.size());
    wire::writeU16(body.data(), count);
    std::memcpy(body.data() + 2, keys.data(), keys.size());
    Package head;
    head.messageId = Msg_AfterHoursRequest;
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    head.requestId = static_cast<uint32_t>(generateRequestID());
    head.bodyLength = static_cast<uint32_t>(body.size());
    const int requestId = static_cast<int>(head.requestId);
    const common::Result result =
        insertTimingQuery(buildPacket(head, body.data(), static_cast<int>(body.size())), id);
    if (result.success)
        FEEDSTORE_DEBUG("QuoteServer::subscribeAfterHours",
                        "盘后盘口数据查询已添加：nID[%d],ServerId[%d],Code[%s]", id, requestId,
                        keys.c_str());
    else
        FEEDSTORE_DEBUG("QuoteServer::subscribeAfterHours",
                        "盘后盘口数据查询添加失败：nID[%d],ServerId[%d],Code[%s]", id, requestId,
                        keys.c_str());
    return result;
}

common::Result QuoteServer::unsubscribeAfterHours(int id)
{
    CPerformanceTesting probe("QuoteServer::unsubscribeAfterHours");
    {
        // The query of several codes ends with the subscription, rather than being sent on.
        std::lock_guard<std::mutex> lock(m_timedQueryMutex);
        for (auto it = m_timedQueries.begin(); it != m_timedQueries.end();)
            it = it->second.subscriberId == id ? m_timedQueries.erase(it) : std::next(it);
    }
    return unsubscribe(id);
}

size_t QuoteServer::subscriptionCount()
{
    std::lock_guard<std::mutex> lock(m_subscribeMutex);
    return m_subscriptions.size();
}

size_t QuoteServer::pendingRequestCount()
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    return m_requestIds.size();
}

size_t QuoteServer::timedQueryCount()
{
    std::lock_guard<std::mutex> lock(m_timedQueryMutex);
    return m_timedQueries.size();
}

} // namespace feedstore
