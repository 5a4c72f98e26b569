// SystemBlockServer: K-lines, trends and ticks, sector tables, cloud indicators and the pushes
// of server subscriptions.
#include <cstdio>

#include "blockhqtcp/BlockRecords.h"
#include "blockhqtcp/SystemBlockServer.h"
#include "common/Convert.h"
#include "datacenter/QuoteCallBacker.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {

using SystemBlockServerStruct::SubscribeMessageEx;

namespace {

common::Result replyFailure(int code, const std::string& utf8Message)
{
    char text[256];
    std::snprintf(text, sizeof text, "板块服务返回错误：Code[%d],Msg[%s]", code,
                  Convert::utf8_2_gbk(utf8Message).c_str());
    return common::Result::fail(text, code);
}

blockhqtcp::SORT_UP_DOWN sortDirection(int order)
{
    if (order == 0)
        return blockhqtcp::DOWN2UP;
    if (order == 1)
        return blockhqtcp::UP2DOWN;
    return blockhqtcp::DEFAULT_UPDOWN;
}

blockhqtcp::SORT_TYPE sortTypeConvert(common::FieldType field)
{
    switch (static_cast<int>(field)) {
    case 9: return blockhqtcp::ZUIXINJIA;
    case 11: return blockhqtcp::ZONGE;
    case 12: return blockhqtcp::ZHANGFU;
    case 20: return blockhqtcp::HUANSHOULV;
    case 21: return blockhqtcp::SUZHANG;
    case 28: return blockhqtcp::LINGZHANGGUZHANGFU;
    case 29: return blockhqtcp::LINGDIEGUZHANGFU;
    case 30: return blockhqtcp::ZONGLIANG;
    case 31: return blockhqtcp::SHANGZHANGJIASHU;
    case 32: return blockhqtcp::XIADIEJIASHU;
    case 33: return blockhqtcp::ZHANGTIGNSHU;
    case 34: return blockhqtcp::DIETINGSHU;
    default: return blockhqtcp::DEFAULT_TYPE;
    }
}

blockhqtcp::CONSTITUENT_STOCK_SORT_TYPE sortTypeConvertByConstituent(common::FieldType field)
{
    if (field == 12)
        return blockhqtcp::STOCK_ZHANGDIEFU;
    if (field == 20)
        return blockhqtcp::STOCK_HUANSHOULV;
    return blockhqtcp::DEFAULT_CONSTITUENT_STOCK_SORT_TYPE;
}

blockhqtcp::BLOCK_CATEGROY categoryOf(const std::string& code)
{
    if (code == "101001")
        return blockhqtcp::DIYU;
    if (code == "101002")
        return blockhqtcp::GAILIAN;
    if (code == "101003")
        return blockhqtcp::HANGYE;
    return blockhqtcp::DEFAULT_CATEGORY;
}

void fillPage(blockhqtcp::PageReq* page, const common::RTableQuoteSubscribe& subscribe)
{
    page->set_page(static_cast<int64_t>(subscribe.pageIndex) + 1);
    page->set_pagesize(static_cast<int64_t>(subscribe.pageSize));
}

SubscribeMessageEx makeSubscription(const std::string& code, blockhqtcp::SUBSCRIBE_TYPE type,
                                    blockhqtcp::PERIOD period)
{
    SubscribeMessageEx message;
    message.message.set_code(code);
    message.message.set_type(type);
    message.message.set_period(period);
    return message;
}

} // namespace

// ---- one-shot requests ----

common::Result SystemBlockServer::sendOneShot(
    int id, const std::shared_ptr<common::QuoteDataCallBacker>& callBacker, uint16_t messageId,
    const google::protobuf::MessageLite& message, const char* sentLog, const char* failLog)
{
    const int requestId = generateRequestID();
    {
        // Entered before the send: a loopback server answers before the send returns.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestCallBackers[id] = callBacker;
        m_pendingReplies[requestId] = id;
    }
    const common::Result result = sendMessage(messageId, static_cast<uint32_t>(requestId), message);
    if (result.success) {
        FEEDSTORE_DEBUG("SystemBlockServer::sendOneShot", sentLog, requestId);
    } else {
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            m_requestCallBackers.erase(id);
            m_pendingReplies.erase(requestId);
        }
        FEEDSTORE_ERROR("SystemBlockServer::sendOneShot", failLog, result.message.c_str());
    }
    return result;
}

bool SystemBlockServer::takeReply(int requestId, int& id,
                                  std::shared_ptr<common::QuoteDataCallBacker>& callBacker)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    auto pending = m_pendingReplies.find(requestId);
    if (pending == m_pendingReplies.end()) {
        id = -1;
        return false;
    }
    id = pending->second;
    m_pendingReplies.erase(pending);
    auto found = m_requestCallBackers.find(id);
    if (found == m_requestCallBackers.end())
        return false;
    callBacker = found->second;
    m_requestCallBackers.erase(found);
    return callBacker != nullptr;
}

common::Result SystemBlockServer::requestKlineData(int id, const common::KlineRequest& request)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    blockhqtcp::KLineIndexReq message;
    message.set_code(CodeIdToCodeMarket(request.code));
    message.set_period(blockPeriodOf(request.period));
    message.set_limit(request.beginTime == 0 ? request.maxCount : 0);
    blockhqtcp::TimeRange* range = message.mutable_range();
    range->set_startdate(static_cast<uint32_t>(request.beginTime / 1000000000ULL));
    range->set_starttime(static_cast<uint32_t>(request.beginTime % 1000000000ULL));
    range->set_enddate(static_cast<uint32_t>(request.endTime / 1000000000ULL));
    range->set_endtime(static_cast<uint32_t>(request.endTime % 1000000000ULL));
    message.set_fqtype(static_cast<blockhqtcp::FQType>(request.adjustMode));
    message.set_attachindex(!request.attachIndex.empty());
    return sendOneShot(id, request.callBacker, blockhqtcp::MSGID_KLINE_INDEX_REQ, message,
                       "板块KLine查询请求已发送:nRequestID[%d]",
                       "查询板块KLline请求发送失败：ErrorInfo[%s].");
}

common::Result SystemBlockServer::cancelKlineDataRequest(int id)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (m_requestCallBackers.erase(id) == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "没找到请求id[%d]！", id);
        return common::Result::fail(text);
    }
    return common::Result::ok();
}

common::Result SystemBlockServer::requestTimeShareData(int id, const common::TimeShareRequest& request)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    blockhqtcp::TrendReq message;
    message.set_code(CodeIdToCodeMarket(request.code));
    message.set_date(static_cast<int32_t>(request.date));
    return sendOneShot(id, request.callBacker, blockhqtcp::MSGID_TREND_REQ, message,
                       "板块分时查询请求已发送:nRequestID[%d]",
                       "查询板块分时请求发送失败：ErrorInfo[%s].");
}

common::Result SystemBlockServer::cancelTimeShareDataRequest(int id)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_requestCallBackers.erase(id);
    return common::Result::ok();
}

common::Result SystemBlockServer::requestDealTickData(int id, const common::TimeShareRequest& request)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    blockhqtcp::TickReq message;
    message.set_code(CodeIdToCodeMarket(request.code));
    return sendOneShot(id, request.callBacker, blockhqtcp::MSGID_TICK_REQ, message,
                       "板块成交笔数查询请求已发送:nRequestID[%d]",
                       "查询板块成交笔数请求发送失败：ErrorInfo[%s].");
}

common::Result SystemBlockServer::cancelDealTickDataRequest(int id)
{
    return cancelTimeShareDataRequest(id);
}

void SystemBlockServer::onKline(int requestId, const char* body, int length)
{
    blockhqtcp::KLineRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::onKline", "板块Kline数据反序列化失败！ID[%d],buf[%p],nLen[%d]",
                        requestId, static_cast<const void*>(body), length);
        return;
    }
    std::vector<common::KlineBar> bars;
    bars.reserve(reply.records_size());
    for (const auto& record : reply.records())
        bars.push_back(block::toPlainKlineBar(record));
    int id = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (!takeReply(requestId, id, callBacker))
        return;
    if (reply.code() != 0)
        callBacker->onHistoryKline(id, replyFailure(reply.code(), reply.msg()), {}, {});
    else
        callBacker->onHistoryKline(id, common::Result::ok(), bars, {});
}

void SystemBlockServer::onTimeShare(int requestId, const char* body, int length)
{
    blockhqtcp::TrendRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::onTimeShare",
                        "收到板块分时查询数据反序列化失败！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    std::vector<common::TimeShareData> points;
    points.reserve(reply.records_size());
    for (const auto& record : reply.records())
        points.push_back(block::toTimeShare(record));
    int id = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (!takeReply(requestId, id, callBacker))
        return;
    if (reply.code() != 0)
        callBacker->onHistoryTimeShare(id, replyFailure(reply.code(), reply.msg()), {}, {});
    else
        callBacker->onHistoryTimeShare(id, common::Result::ok(), points, {});
}

void SystemBlockServer::onDealTick(int requestId, const char* body, int length)
{
    blockhqtcp::TickRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::onDealTick",
                        "收到板块成交笔查询数据反序列化失败！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    std::vector<common::DealTick> ticks;
    ticks.reserve(reply.records_size());
    for (const auto& record : reply.records())
        ticks.push_back(block::toDealTick(record));
    int id = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (!takeReply(requestId, id, callBacker))
        return;
    if (reply.code() != 0)
        callBacker->onHistoryDealTick(id, replyFailure(reply.code(), reply.msg()), {});
    else
        callBacker->onHistoryDealTick(id, common::Result::ok(), ticks);
}

// ---- K-line, trend and tick subscriptions ----

common::Result SystemBlockServer::subscribeKline(int id, const common::KlineSubscribe& subscribe)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    FEEDSTORE_DEBUG("SystemBlockServer::subscribeKline", "订阅板块Kline数据：nID[%d]]", id);
    return subscribeIndicators(id,
                               makeSubscription(CodeIdToCodeMarket(subscribe.code), blockhqtcp::KLINE,
                                                blockPeriodOf(subscribe.period)),
                               subscribe.callBacker);
}

common::Result SystemBlockServer::unsubscribeKline(int id)
{
    FEEDSTORE_DEBUG("SystemBlockServer::unsubscribeKline", "开始取消订阅板块KLine数据：nID[%d]]", id);
    return unsubscribeIndicators(id);
}

common::Result SystemBlockServer::subscribeTimeShare(int id, const common::TimeShareSubscribe& subscribe)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    FEEDSTORE_DEBUG("SystemBlockServer::subscribeTimeShare", "开始订阅板块分时数据：nID[%d]]", id);
    return subscribeIndicators(id,
                               makeSubscription(CodeIdToCodeMarket(subscribe.code), blockhqtcp::TREND,
                                                blockhqtcp::PERIOD_UNDEFINED),
                               subscribe.callBacker);
}

common::Result SystemBlockServer::unsubscribeTimeShare(int id)
{
    FEEDSTORE_DEBUG("SystemBlockServer::unsubscribeTimeShare", "开始取消订阅板块分时数据：nID[%d]]", id);
    return unsubscribeIndicators(id);
}

common::Result SystemBlockServer::subscribeDealTick(int id, const common::TimeShareSubscribe& subscribe)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    FEEDSTORE_DEBUG("SystemBlockServer::subscribeDealTick", "开始订阅成交笔数数据：nID[%d]]", id);
    return this->subscribe(id,
                           makeSubscription(CodeIdToCodeMarket(subscribe.code), blockhqtcp::TICK,
                                            blockhqtcp::PERIOD_UNDEFINED),
                           subscribe.callBacker);
}

common::Result SystemBlockServer::unsubscribeDealTick(int id)
{
    FEEDSTORE_DEBUG("SystemBlockServer::unsubscribeDealTick", "开始取消订阅板块成交笔数数据：nID[%d]]", id);
    return unsubscribe(id);
}

common::Result SystemBlockServer::subscribeBlockData(int id,
                                                     const SystemBlockServerStruct::BlockSubscribe& block)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    return subscribe(id, makeSubscription(block.code.code, block.type, block.period),
                     block.callBacker);
}

common::Result SystemBlockServer::unsubscribeBlockData(int id)
{
    return unsubscribe(id);
}

// ---- sector tables ----

common::Result SystemBlockServer::subscribeRTableQuoteBatch(int id,
                                                            const common::RTableQuoteSubscribe& subscribe)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    FEEDSTORE_DEBUG("SystemBlockServer::subscribeRTableQuoteBatch", "开始订阅板块行情数据：nID[%d]]", id);
    if (subscribe.codes.size() == 1) {
        const common::CodeID& code = subscribe.codes.front();
        if (code.kind == common::KIND_BLOCK && code.market == common::MARKET_BK &&
            code.code.rfind("101", 0) == 0) {
            queryBlock(id, subscribe);
            return common::Result::ok();
        }
        common::Result result = queryBlockPK(id, subscribe, true);
        const std::string text = CodeIdToCodeMarket(code);
        result = this->subscribe(id, makeSubscription(text, blockhqtcp::PK, blockhqtcp::PERIOD_UNDEFINED),
                                 subscribe.callBacker);
        if (result.success)
            FEEDSTORE_DEBUG("SystemBlockServer::subscribeRTableQuoteBatch",
                            "订阅板块行情数据：nID[%d],code[%s]", id, text.c_str());
        else
            FEEDSTORE_ERROR("SystemBlockServer::subscribeRTableQuoteBatch",
                            "订阅板块行情数据失败：nID[%d],ErrorInfo[%s],code[%s]", id,
                            result.message.c_str(), text.c_str());
        return result;
    }
    return queryBlockPK(id, subscribe, false);
}

common::Result SystemBlockServer::unsubscribeRTableQuoteBatch(int id)
{
    FEEDSTORE_DEBUG("SystemBlockServer::unsubscribeRTableQuoteBatch",
                    "开始取消订阅板块行情数据：nID[%d]]", id);
    eraseTimeingQuery(id);
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestCallBackers.erase(id);
    }
    return unsubscribe(id);
}

common::Result SystemBlockServer::queryBlock(int id, const common::RTableQuoteSubscribe& subscribe)
{
    const common::Result ready = refuseWhenNotLoggedIn();
    if (!ready.success)
        return ready;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestCallBackers[id] = subscribe.callBacker;
    }
    common::Result result = common::Result::ok();
    const uint32_t requestId = static_cast<uint32_t>(generateRequestID());
    for (const common::CodeID& code : subscribe.codes) {
        blockhqtcp::SortReq request;
        request.set_category(categoryOf(code.code));
        request.set_sortupdown(sortDirection(subscribe.sortOrder));
        request.set_sorttype(sortTypeConvert(subscribe.sortField));
        fillPage(request.mutable_page(), subscribe);
        result = sendAndKeepQuery(id, blockhqtcp::MSGID_SORT_REQ, requestId, request, "SystemBlockServer::queryBlock");
    }
    return result;
}

common::Result SystemBlockServer::sendAndKeepQuery(int id, uint16_t messageId, uint32_t requestId,
                                                   const google::protobuf::MessageLite& request,
                                                   const char* function)
{
    const common::Result sent = sendPackage(messageId, requestId, request);
    if (!sent.success)
        FEEDSTORE_ERROR(function, "查询板块信息请求发送失败：ErrorInfo[%s].", sent.message.c_str());
    FEEDSTORE_DEBUG(function, "板块信息查询请求已发送:nRequestID[%d]", requestId);
    return insertTimingQuery(id, makeDataPackage(messageId, requestId, request));
}

common::Result SystemBlockServer::queryBlockPK(int id, const common::RTableQuoteSubscribe& subscribe,
                                               bool /*single*/)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestCallBackers[id] = subscribe.callBacker;
    }
    blockhqtcp::PKReq request;
    for (const common::CodeID& code : subscribe.codes)
        request.add_codes(CodeIdToCodeMarket(code));
    request.set_sortupdown(sortDirection(subscribe.sortOrder));
    request.set_sorttype(sortTypeConvert(subscribe.sortField));
    fillPage(request.mutable_page(), subscribe);
    // A packet id of the client's own, like every other query, so it meets no other request.
    const uint32_t requestId = static_cast<uint32_t>(generateRequestID());
    return insertTimingQuery(id, makeDataPackage(blockhqtcp::MSGID_PK_REQ, requestId, request));
}

// The constituents of one sector as a table for the subscriber, asked again every 3 s like the
// other tables until unsubscribeRTableQuoteBatch.
common::Result SystemBlockServer::queryBlockComponent(int id,
                                                      const common::RTableQuoteSubscribe& subscribe)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestCallBackers[id] = subscribe.callBacker;
    }
    blockhqtcp::ConstituentStocksReq request;
    if (!subscribe.codes.empty())
        request.set_code(CodeIdToCodeMarket(subscribe.codes.front()));
    request.set_sortupdown(sortDirection(subscribe.sortOrder));
    request.set_sorttype(sortTypeConvertByConstituent(subscribe.sortField));
    fillPage(request.mutable_page(), subscribe);
    const uint32_t requestId = static_cast<uint32_t>(generateRequestID());
    return sendAndKeepQuery(id, blockhqtcp::MSGID_CONSTITUENT_STOCKS_REQ, requestId, request,
                            "SystemBlockServer::queryBlockComponent");
}

std::vector<common::TableQuote> SystemBlockServer::parsePKData(
    const google::protobuf::RepeatedPtrField<blockhqtcp::PKRecord>& records)
{
    CodeLookup lookup;
    PreCloseUpdate preCloseUpdate;
    {
        std::lock_guard<std::mutex> lock(m_sourceMutex);
        lookup = m_codeLookup;
        preCloseUpdate = m_preCloseUpdate;
    }
    std::vector<common::TableQuote> quotes;
    quotes.reserve(records.size());
    for (const auto& record : records)
        quotes.push_back(block::toTableQuote(record, lookup));
    // The last sector's previous close goes to its code property when that has none yet,
    // through the store (never written here into the shared record).
    if (!quotes.empty() && preCloseUpdate && !quotes.back().code.code.empty())
        preCloseUpdate(quotes.back().code, quotes.back().previousClose);
    return quotes;
}

void SystemBlockServer::onSortRsp(int requestId, const char* body, int length, bool pk)
{
    std::vector<common::TableQuote> quotes;
    common::Result result = common::Result::ok();
    if (pk) {
        blockhqtcp::PKRsp reply;
        if (!reply.ParseFromArray(body, length)) {
            FEEDSTORE_ERROR("SystemBlockServer::OnBlockPk", "板块盘口数据反序列化失败！buf[%p],nLen[%d]",
                            static_cast<const void*>(body), length);
            return;
        }
        FEEDSTORE_DEBUG("SystemBlockServer::OnBlockPk", "收到板块盘口请求数据！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        if (reply.code() != 0)
            result = replyFailure(reply.code(), reply.msg());
        else if (timingQuerySubscriber(requestId) >= 0)
            quotes = parsePKData(reply.records());
    } else {
        blockhqtcp::SortRsp reply;
        if (!reply.ParseFromArray(body, length)) {
            FEEDSTORE_ERROR("SystemBlockServer::OnSortRsp", "板块排行数据反序列化失败！buf[%p],nLen[%d]",
                            static_cast<const void*>(body), length);
            return;
        }
        FEEDSTORE_DEBUG("SystemBlockServer::OnSortRsp", "收到板块盘口批量请求数据！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        if (reply.code() != 0)
            result = replyFailure(reply.code(), reply.msg());
        else if (timingQuerySubscriber(requestId) >= 0)
            quotes = parsePKData(reply.records());
    }
    const int id = timingQuerySubscriber(requestId);
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        auto found = m_requestCallBackers.find(id);
        if (found != m_requestCallBackers.end())
            callBacker = found->second;
    }
    if (callBacker)
        callBacker->onRealTimeQuoteTable(id, result, quotes);
}

void SystemBlockServer::onConstituentSortRsp(int requestId, const char* body, int length)
{
    blockhqtcp::ConstituentStocksRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::OnConstituentSortRsp",
                        "板块成分股数据反序列化失败！buf[%p],nLen[%d]", static_cast<const void*>(body),
                        length);
        return;
    }
    const int id = timingQuerySubscriber(requestId);
    if (id < 0)
        return; // nobody waits for it (any more)
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        auto found = m_requestCallBackers.find(id);
        if (found != m_requestCallBackers.end())
            callBacker = found->second;
    }
    if (!callBacker)
        return;
    std::vector<common::TableQuote> quotes;
    common::Result result = common::Result::ok();
    if (reply.code() != 0) {
        result = replyFailure(reply.code(), reply.msg());
    } else {
        CodeLookup lookup;
        {
            std::lock_guard<std::mutex> lock(m_sourceMutex);
            lookup = m_codeLookup;
        }
        quotes.reserve(static_cast<size_t>(reply.records_size()));
        for (const auto& record : reply.records())
            quotes.push_back(block::toTableQuote(record, lookup));
    }
    callBacker->onRealTimeQuoteTable(id, result, quotes);
}

// ---- pushes of server subscriptions ----

void SystemBlockServer::onSubscribeData(int requestId, const char* body, int length,
                                        uint16_t messageId)
{
    const std::vector<SubscriberEntry> subscribers = subscribersOf(requestId);
    switch (messageId) {
    case blockhqtcp::MSGID_SUBSCRIBE_PK_RSP: {
        blockhqtcp::SubscribePKRsp reply;
        if (!reply.ParseFromArray(body, length)) {
            FEEDSTORE_ERROR("SystemBlockServer::onSubscribeData",
                            "收到板块盘口订阅数据反序列化失败！nID[%d] buf[%p],nLen[%d]", requestId,
                            static_cast<const void*>(body), length);
            return;
        }
        const common::Result result =
            reply.code() != 0 ? replyFailure(reply.code(), reply.msg()) : common::Result::ok();
        if (subscribers.empty())
            return; // a push nobody listens to is dropped once it parsed
        const std::vector<common::TableQuote> quotes =
            reply.code() != 0 ? std::vector<common::TableQuote>{} : parsePKData(reply.records());
        for (const auto& subscriber : subscribers)
            if (subscriber.callBacker)
                subscriber.callBacker->onRealTimeQuoteTable(subscriber.id, result, quotes);
        break;
    }
    case blockhqtcp::MSGID_SUBSCRIBE_KLINE_RSP: {
        blockhqtcp::SubscribeKLineRsp reply;
        if (!reply.ParseFromArray(body, length)) {
            FEEDSTORE_ERROR("SystemBlockServer::onSubscribeData",
                            "收到板块KLine订阅数据反序列化失败！nID[%d] buf[%p],nLen[%d]", requestId,
                            static_cast<const void*>(body), length);
            return;
        }
        for (const auto& subscriber : subscribers)
            for (const auto& record : reply.records())
                if (subscriber.callBacker)
                    subscriber.callBacker->onRealTimeKline(subscriber.id, common::Result::ok(),
                                                           {block::toIndicatorKlineBar(record)}, {});
        break;
    }
    case blockhqtcp::MSGID_SUBSCRIBE_TREND_RSP: {
        blockhqtcp::SubscribeTrendRsp reply;
        if (!reply.ParseFromArray(body, length)) {
            FEEDSTORE_ERROR("SystemBlockServer::onSubscribeData",
                            "收到板块分时订阅数据反序列化失败！nID[%d] buf[%p],nLen[%d]", requestId,
                            static_cast<const void*>(body), length);
            return;
        }
        for (const auto& subscriber : subscribers)
            for (const auto& record : reply.records())
                if (subscriber.callBacker)
                    subscriber.callBacker->onRealTimeTimeShare(subscriber.id, common::Result::ok(),
                                                               {block::toTimeShare(record)}, {});
        break;
    }
    case blockhqtcp::MSGID_SUBSCRIBE_TICK_RSP: {
        blockhqtcp::SubscribeTickRsp reply;
        if (!reply.ParseFromArray(body, length)) {
            FEEDSTORE_ERROR("SystemBlockServer::onSubscribeData",
                            "收到板块分笔订阅数据反序列化失败！nID[%d] buf[%p],nLen[%d]", requestId,
                            static_cast<const void*>(body), length);
            return;
        }
        for (const auto& subscriber : subscribers)
            for (const auto& record : reply.records())
                if (subscriber.callBacker)
                    subscriber.callBacker->onRealTimeDealTick(subscriber.id, common::Result::ok(),
                                                              {block::toDealTick(record)});
        break;
    }
    default:
        break;
    }
}

// ---- cloud indicators ----

void SystemBlockServer::onKlineIndicators(int requestId, const char* body, int length)
{
    blockhqtcp::KLineIndexRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::OnKlineIndicators",
                        "板块云指标Kline回报数据反序列化失败！ID[%d],buf[%p],nLen[%d]", requestId,
                        static_cast<const void*>(body), length);
        return;
    }
    int id = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (reply.code() != 0) {
        FEEDSTORE_DEBUG("SystemBlockServer::OnKlineIndicators",
                        "板块云指标Kline回报数据错误：ID[%d],Code[%d],Msg[%s]", requestId,
                        reply.code(), Convert::utf8_2_gbk(reply.msg()).c_str());
        // A refusal is the answer: the caller hears it instead of waiting.
        if (takeReply(requestId, id, callBacker))
            callBacker->onHistoryKline(id, replyFailure(reply.code(), reply.msg()), {}, {});
        return;
    }
    {
        // Nobody waits for this reply: it is not converted.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        if (m_pendingReplies.count(requestId) == 0) {
            FEEDSTORE_ERROR("SystemBlockServer::OnKlineIndicators", "onBlockKlineIndicators：ID[%d],未匹配请求", -1);
            return;
        }
    }
    std::vector<common::KlineBar> bars;
    bars.reserve(reply.records_size());
    for (const auto& record : reply.records())
        bars.push_back(block::toIndicatorKlineBar(record));
    IndicatorSeriesMap indicators;
    block::parseIndicatorsData(reply.signalgroupmap(), bars, indicators);
    if (!takeReply(requestId, id, callBacker)) {
        FEEDSTORE_ERROR("SystemBlockServer::OnKlineIndicators", "onBlockKlineIndicators：ID[%d],未匹配请求",
                        id);
        return;
    }
    callBacker->onHistoryKline(id, common::Result::ok(), bars, indicators);
}

void SystemBlockServer::onTrendIndicators(int requestId, const char* body, int length)
{
    blockhqtcp::TrendIndexRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::OnTrendIndicators",
                        "板块分时指标回报数据反序列化失败！ID[%d],buf[%p],nLen[%d]", requestId,
                        static_cast<const void*>(body), length);
        return;
    }
    int id = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (reply.code() != 0) {
        FEEDSTORE_DEBUG("SystemBlockServer::OnTrendIndicators",
                        "板块分时指标回报数据错误：ID[%d],Code[%d],Msg[%s]", requestId, reply.code(),
                        Convert::utf8_2_gbk(reply.msg()).c_str());
        if (takeReply(requestId, id, callBacker))
            callBacker->onHistoryTimeShare(id, replyFailure(reply.code(), reply.msg()), {}, {});
        return;
    }
    {
        // Nobody waits for this reply: it is not converted.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        if (m_pendingReplies.count(requestId) == 0) {
            FEEDSTORE_ERROR("SystemBlockServer::OnTrendIndicators", "onBlockTimeShare：ID[%d],未匹配请求", -1);
            return;
        }
    }
    std::vector<common::TimeShareData> points;
    points.reserve(reply.records_size());
    for (const auto& record : reply.records())
        points.push_back(block::toTimeShare(record));
    IndicatorSeriesMap indicators;
    block::parseIndicatorsData(reply.signalgroupmap(), points, indicators);
    if (!takeReply(requestId, id, callBacker)) {
        FEEDSTORE_ERROR("SystemBlockServer::OnTrendIndicators", "onBlockTimeShare：ID[%d],未匹配请求", id);
        return;
    }
    callBacker->onHistoryTimeShare(id, common::Result::ok(), points, indicators);
}

void SystemBlockServer::onSubKlineIndicators(int requestId, const char* body, int length)
{
    blockhqtcp::PushKLineIndexRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::OnSubKlineIndicatorsData",
                        "返回订阅板块云指标k线回报数据反序列化失败！ID[%d],buf[%p],nLen[%d]", requestId,
                        static_cast<const void*>(body), length);
        return;
    }
    const std::vector<SubscriberEntry> subscribers = subscribersOf(requestId);
    if (reply.code() != 0) {
        FEEDSTORE_DEBUG("SystemBlockServer::OnSubKlineIndicatorsData",
                        "订阅板块云指标k线数据回报错误：ID[%d],Code[%d],Msg[%s]", requestId,
                        reply.code(), Convert::utf8_2_gbk(reply.msg()).c_str());
        const common::Result failure = replyFailure(reply.code(), reply.msg());
        for (const auto& subscriber : subscribers)
            if (subscriber.callBacker)
                subscriber.callBacker->onRealTimeKline(subscriber.id, failure, {}, {});
        return;
    }
    if (reply.records_size() == 0 || subscribers.empty())
        return;
    const common::KlineBar newest = block::toIndicatorKlineBar(*reply.records().rbegin());
    IndicatorPointMap indicators;
    block::parseRealTimeIndicatorsData(reply.signalgroupmap(), indicators, newest.time);
    for (const auto& subscriber : subscribers) {
        if (subscriber.callBacker)
            subscriber.callBacker->onRealTimeKline(subscriber.id, common::Result::ok(), {newest},
                                                   indicators);
        else
            FEEDSTORE_ERROR("SystemBlockServer::OnSubKlineIndicatorsData",
                            "onBlockSubKline：ID[%d],未匹配请求", subscriber.id);
    }
}

void SystemBlockServer::onSubTrendIndicators(int requestId, const char* body, int length)
{
    blockhqtcp::PushTrendIndexRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::OnSubTimeShareIndicatorsData",
                        "返回订阅板块云指标分时回报数据反序列化失败！ID[%d],buf[%p],nLen[%d]",
                        requestId, static_cast<const void*>(body), length);
        return;
    }
    const std::vector<SubscriberEntry> subscribers = subscribersOf(requestId);
    if (reply.code() != 0) {
        FEEDSTORE_DEBUG("SystemBlockServer::OnSubTimeShareIndicatorsData",
                        "订阅板块云指标分时数据回报错误：ID[%d],Code[%d],Msg[%s]", requestId,
                        reply.code(), Convert::utf8_2_gbk(reply.msg()).c_str());
        const common::Result failure = replyFailure(reply.code(), reply.msg());
        for (const auto& subscriber : subscribers)
            if (subscriber.callBacker)
                subscriber.callBacker->onRealTimeTimeShare(subscriber.id, failure, {}, {});
        return;
    }
    if (reply.records_size() == 0 || subscribers.empty())
        return;
    const common::TimeShareData newest = block::toTimeShare(*reply.records().rbegin());
    IndicatorPointMap indicators;
    block::parseRealTimeIndicatorsData(reply.signalgroupmap(), indicators, newest.time);
    for (const auto& subscriber : subscribers) {
        if (subscriber.callBacker)
            subscriber.callBacker->onRealTimeTimeShare(subscriber.id, common::Result::ok(), {newest},
                                                       indicators);
        else
            FEEDSTORE_ERROR("SystemBlockServer::OnSubTimeShareIndicatorsData",
                            "onBlockSubTimeShare：ID[%d],未匹配请求", subscriber.id);
    }
}

void SystemBlockServer::onUnsubscribeIndicators(int requestId, const char* body, int length)
{
    blockhqtcp::CancelSubscribeIndexRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::OnUnsubscribeIndicators",
                        "返回取消订阅云指标回报数据反序列化失败！ID[%d],buf[%p],nLen[%d]", requestId,
                        static_cast<const void*>(body), length);
        return;
    }
    if (reply.code() != 0)
        FEEDSTORE_WARN("SystemBlockServer::OnUnsubscribeIndicators",
                       "取消订阅云指标失败！请求ID[%d],返回码[%d]", requestId, reply.code());
}

} // namespace feedstore
