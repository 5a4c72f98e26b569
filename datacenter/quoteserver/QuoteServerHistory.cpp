// QuoteServer: one-shot history requests (K-lines, time-shares, deal ticks, call auction,
// short-term events, cost distribution), their cancels and the binary replies.
#include "quoteserver/QuoteServer.h"

#include <algorithm>
#include <cstring>

#include "common/PerformanceTesting.h"
#include "common/TimeHelper.h"
#include "indicators.pb.h"
#include "quoteserver/QuoteCodeLookup.h"
#include "quoteserver/QuoteRecordReaders.h"
#include "quoteserver/WireBytes.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {

namespace {
const char* kNotReady = "行情服务正在初始化...";
const char* kInvalidCode = "无效的证券代码";

// Reads count records of `size` bytes from offset while whole records remain in the body;
// read(bytes, available, item) fills each item in the list, made for it beforehand, and
// returns the bytes it consumed, or -1 when the record does not fit.
template <typename Read, typename Out>
int readRecords(const char* body, int length, int offset, int count, int size, Read read,
                std::vector<Out>& out)
{
    // The items the body holds whole, never more than the count announces, made in one step.
    const int fit = std::max(0, std::min(count, (length - offset) / size));
    const size_t first = out.size();
    out.resize(first + static_cast<size_t>(fit));
    Out* item = out.data() + first;
    int done = 0;
    for (; done < fit; ++done) {
        const int used = read(body + offset, length - offset, item[done]);
        if (used < 0)
            break;
        offset += used;
    }
    out.resize(first + static_cast<size_t>(done));
    return done;
}

// A reply's record buffer, emptied for the next reply; one that grew past 4 MiB is let go.
template <typename Record> std::vector<Record>& reuse(std::vector<Record>& records)
{
    if (records.capacity() * sizeof(Record) > (4u << 20))
        std::vector<Record>().swap(records);
    records.clear();
    return records;
}

// A decimal text of at most nine digits as a number; false for anything else.
bool decimalText(const std::string& text, uint32_t& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    uint32_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    value = number;
    return true;
}
} // namespace

int klineLevelOfPeriod(int period)
{
    return period >= 6 && period <= 16 ? period - 5 : 0;
}

int costDistributionLevel(int periodIndex)
{
    static const int levels[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
    return periodIndex >= 0 && periodIndex <= 9 ? levels[periodIndex] : 6;
}

common::Result QuoteServer::refuseWhenNotReady() const
{
    return m_ready.load() ? common::Result::ok() : common::Result::fail(kNotReady);
}

bool QuoteServer::lookupKey(const common::CodeID& code, std::string& key)
{
    return quoteCodeLookup()->codeKey(code, key);
}

void QuoteServer::storeCallback(int id,
                                const std::shared_ptr<common::QuoteDataCallBacker>& callBacker)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_callBackers[id] = callBacker;
}

void QuoteServer::removeCallback(int id)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_callBackers.erase(id);
}

// The request id is entered before the packet goes out: a fast server can answer before the
// sender returns, and the answer must find its subscriber.
void QuoteServer::enterRequest(int requestId, int subscriberId)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_requestIds[requestId] = subscriberId;
}

bool QuoteServer::takeRequest(int requestId, int& subscriberId,
                              std::shared_ptr<common::QuoteDataCallBacker>& callBacker)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    auto found = m_requestIds.find(requestId);
    if (found == m_requestIds.end())
        return false;
    subscriberId = found->second;
    m_requestIds.erase(found);
    auto callback = m_callBackers.find(subscriberId);
    if (callback != m_callBackers.end()) {
        callBacker = callback->second;
        m_callBackers.erase(callback);
    }
    return true;
}

common::Result QuoteServer::requestKlineData(int id, const common::KlineRequest& request)
{
    CPerformanceTesting probe("QuoteServer::requestKlineData");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    storeCallback(id, request.callBacker);
    FEEDSTORE_DEBUG("QuoteServer::requestKlineData", "KLine回调数据！buf[%p],SubID[%d]",
                    static_cast<void*>(request.callBacker.get()), id);
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    const int requestId = generateRequestID();
    const int level = klineLevelOfPeriod(request.period);
    const uint32_t beginDate =
        request.beginTime ? static_cast<uint32_t>(request.beginTime / 1000000000ull) : 0;
    const uint32_t endDate = static_cast<uint32_t>(request.endTime / 1000000000ull);
    const uint32_t count = request.beginTime == 0 ? request.maxCount : 0;
    std::string key;
    if (!lookupKey(request.code, key)) {
        removeCallback(id);
        return common::Result::fail(kInvalidCode);
    }
    hqtcp::KlineIndexReq message;
    message.set_code(key);
    message.set_fqtype(static_cast<hqtcp::FqType>(
        request.adjustMode == 1 || request.adjustMode == 2 ? request.adjustMode : 0));
    message.set_level(static_cast<hqtcp::KLineLevel>(level));
    message.set_count(count);
    message.set_startdate(beginDate);
    message.set_enddate(endDate);
    message.set_attachindex(!request.attachIndex.empty());
    enterRequest(requestId, id);
    const common::Result result = sendMessage(Msg_KlineIndexRequest, requestId, message);
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (result.success) {
        FEEDSTORE_DEBUG("QuoteServer::requestKlineData",
                        "申请历史K线云指标数据：nID[%d],code[%s],BeginDate[%u],EndDate[%u],"
                        "MaxCount[%u],TermLevel[%d].",
                        id, key.c_str(), beginDate, endDate, count, level);
    } else {
        m_callBackers.erase(id);
        m_requestIds.erase(requestId);
        FEEDSTORE_ERROR("QuoteServer::requestKlineData",
                        "申请历史K线云指标数据失败：nID[%d],ErrorInfo[%s],code[%s],BeginDate[%u],"
                        "EndDate[%u],MaxCount[%u],TermLevel[%d].",
                        id, result.message.c_str(), key.c_str(), beginDate, endDate, count, level);
    }
    return result;
}

common::Result QuoteServer::requestTimeShareData(int id, const common::TimeShareRequest& request)
{
    CPerformanceTesting probe("QuoteServer::requestTimeShareData");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    storeCallback(id, request.callBacker);
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    const int requestId = generateRequestID();
    std::string key;
    if (!lookupKey(request.code, key)) {
        removeCallback(id);
        return common::Result::fail(kInvalidCode);
    }
    hqtcp::TrendIndexReq message;
    message.set_code(key);
    message.set_date(request.date);
    message.set_attachindex(!request.attachIndex.empty());
    enterRequest(requestId, id);
    const common::Result result = sendMessage(Msg_TrendIndexRequest, requestId, message);
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (result.success) {
        FEEDSTORE_DEBUG("QuoteServer::requestTimeShareData",
                        "申请历史分时数据：nID[%d],code[%s],nDate[%u]", id, key.c_str(),
                        request.date);
    } else {
        m_callBackers.erase(id);
        m_requestIds.erase(requestId);
        FEEDSTORE_ERROR("QuoteServer::requestTimeShareData",
                        "申请历史分时数据失败：nID[%d],ErrorInfo[%s],code[%s],nDate[%u]", id,
                        result.message.c_str(), key.c_str(), request.date);
    }
    return result;
}

common::Result QuoteServer::requestDealTickData(int id, const common::TimeShareRequest& request)
{
    CPerformanceTesting probe("QuoteServer::requestDealTickData");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    uint32_t date = 0, time = 0;
    TimeHelper::getServerTime(date, time);
    if (request.date != date)
        return common::Result::fail("当前服务器只支持当日分笔成交数据！");
    storeCallback(id, request.callBacker);
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    const int requestId = generateRequestID();
    std::string key;
    if (!lookupKey(request.code, key)) {
        removeCallback(id);
        return common::Result::fail(kInvalidCode);
    }
    char body[10] = {};
    std::memcpy(body, key.data(), key.size());
    enterRequest(requestId, id);
    const common::Result result = sendFixed(Msg_DealTickRequest, requestId, body, kCodeKeySize);
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (result.success) {
        FEEDSTORE_DEBUG("QuoteServer::requestDealTickData", "申请分笔成交数据：nID[%d]", id);
    } else {
        m_callBackers.erase(id);
        m_requestIds.erase(requestId);
        FEEDSTORE_ERROR("QuoteServer::requestDealTickData", "申请分笔成交数据失败：nID[%d]", id);
    }
    return result;
}

common::Result QuoteServer::requestCallactionData(int id, const common::TimeShareRequest& request)
{
    CPerformanceTesting probe("QuoteServer::requestCallactionData");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    storeCallback(id, request.callBacker);
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    const int requestId = generateRequestID();
    std::string key;
    if (!lookupKey(request.code, key)) {
        removeCallback(id);
        return common::Result::fail(kInvalidCode);
    }
    char body[10] = {};
    std::memcpy(body, key.data(), key.size());
    enterRequest(requestId, id);
    const common::Result result = sendFixed(Msg_CallAuctionRequest, requestId, body, kCodeKeySize);
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (!result.success) {
        m_callBackers.erase(id);
        m_requestIds.erase(requestId);
        FEEDSTORE_ERROR("QuoteServer::requestCallactionData", "申请集合竞价数据失败：nID[%d]", id);
    }
    return result;
}

common::Result QuoteServer::requestShortTermData(int id, const common::ShortTermRequest& request)
{
    CPerformanceTesting probe("QuoteServer::requestShortTermData");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    storeCallback(id, request.callBacker);
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    const int requestId = generateRequestID();
    enterRequest(requestId, id);
    const common::Result result = sendHeadOnly(Msg_ShortTermRequest, requestId);
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (!result.success) {
        m_callBackers.erase(id);
        m_requestIds.erase(requestId);
        FEEDSTORE_ERROR("QuoteServer::requestShortTermData", "申请短线精灵数据失败：nID[%d]", id);
    }
    return result;
}

common::Result
QuoteServer::requestCostDistributionData(int id, const common::CostDistributionRequest& request)
{
    CPerformanceTesting probe("QuoteServer::requestCostDistributionData");
    std::string dateText;
    for (char c : request.date)
        if (c != '-')
            dateText += c;
    uint32_t date = 0, time = 0;
    // A date or time that is no number would reach the server as nonsense: refused here. "-1"
    // is the charts' time of a day, week, month or year bar: the whole day, sent as no time.
    const bool wholeDay = request.time.empty() || request.time == "-1";
    if (!decimalText(dateText, date) || (!wholeDay && !decimalText(request.time, time)))
        return common::Result::fail("筹码分布的日期或时间无效");
    const std::string key = CodeIdToCodeMarket(request.code);
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        if (!m_callBackers.count(id)) {
            m_callBackers.emplace(id, request.callBacker);
            FEEDSTORE_DEBUG("QuoteServer::requestCostDistributionData",
                            "回调数据！buf[%p],SubID[%d]",
                            static_cast<void*>(request.callBacker.get()), id);
        }
    }
    hqtcp::CmfbByDateReq message;
    message.set_code(key);
    message.set_level(static_cast<hqtcp::KLineLevel>(costDistributionLevel(request.period)));
    const int fq = request.adjust == "q" ? 1 : request.adjust == "h" ? 2 : 0;
    message.set_fqtype(static_cast<hqtcp::FqType>(fq));
    message.set_date(date);
    message.set_time(time);
    const common::Result result =
        sendMessage(Msg_CostDistributionRequest, static_cast<uint32_t>(id), message);
    if (result.success)
        FEEDSTORE_DEBUG("QuoteServer::requestCostDistributionData", "申请筹码分布数据：nID[%d]",
                        id);
    else
        FEEDSTORE_ERROR("QuoteServer::requestCostDistributionData", "申请筹码分布数据失败：nID[%d]",
                        id);
    return result;
}

common::Result QuoteServer::cancelRequest(int id, const char* function, const char* text)
{
    CPerformanceTesting probe(function);
    removeCallback(id);
    FEEDSTORE_DEBUG(function, text, id);
    return common::Result::ok();
}

common::Result QuoteServer::cancelKlineDataRequest(int id)
{
    return cancelRequest(id, "QuoteServer::cancelKlineDataRequest", "取消申请历史K线数据：nID[%d]");
}
common::Result QuoteServer::cancelTimeShareDataRequest(int id)
{
    return cancelRequest(id, "QuoteServer::cancelTimeShareDataRequest",
                         "取消申请历史分时数据：nID[%d]");
}
common::Result QuoteServer::cancelDealTickDataRequest(int id)
{
    return cancelRequest(id, "QuoteServer::cancelDealTickDataRequest",
                         "取消申请分笔成交数据：nID[%d]");
}
common::Result QuoteServer::cancelCallactionDataRequest(int id)
{
    return cancelRequest(id, "QuoteServer::cancelCallactionDataRequest",
                         "取消申请集合竞价数据：nID[%d]");
}
common::Result QuoteServer::cancelShortTermDataRequest(int id)
{
    return cancelRequest(id, "QuoteServer::cancelShortTermDataRequest",
                         "取消申请短线精灵数据：nID[%d]");
}

// ---- replies ----

void QuoteServer::onKline(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::onKline");
    if (length <= 10) {
        FEEDSTORE_ERROR("QuoteServer::onKline", "返回Kline数据长度错误：ID[%d],buf[%p],nLen[%d]",
                        requestId, static_cast<const void*>(body), length);
        return;
    }
    FEEDSTORE_DEBUG("QuoteServer::onKline", "收到Kline数据：ID[%d],buf[%p],nLen[%d]", requestId,
                    static_cast<const void*>(body), length);
    const int count = wire::readU16(body + 9);
    std::vector<common::KlineBar>& bars = reuse(m_replyBars);
    const int read = readRecords(body, length, 11, count, kKlineRecordSize, readKlineBar, bars);
    if (read < count) {
        // A count that the body cannot hold: the reply is broken, and part of it would be wrong.
        FEEDSTORE_ERROR("QuoteServer::onKline",
                        "Kline数据条数与长度不符：ID[%d],count[%d],nLen[%d]", requestId, count,
                        length);
        return;
    }
    int subscriberId = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (!takeRequest(requestId, subscriberId, callBacker)) {
        FEEDSTORE_ERROR("QuoteServer::onKline", "onKline：ID[%d],未匹配请求", requestId);
        return;
    }
    if (!callBacker) {
        FEEDSTORE_ERROR("QuoteServer::onKline", "onKline：ID[%d],回调指针失效", requestId);
        return;
    }
    callBacker->onHistoryKline(subscriberId, common::Result::ok(), bars, {});
}

void QuoteServer::onTimeShare(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::onTimeShare");
    if (length <= 22) {
        FEEDSTORE_ERROR("QuoteServer::onTimeShare", "返回TimeShare数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const uint64_t date = wire::readU64(body + 9);
    const float previousClose = wire::readFloat(body + 17);
    const int count = wire::readU16(body + 21);
    FEEDSTORE_DEBUG("QuoteServer::onTimeShare", "onTimeShare：ID[%d],size[%d]", requestId, count);
    std::vector<common::TimeShareData>& points = reuse(m_replyPoints);
    const int read = readRecords(
        body, length, 23, count, kTimeShareRecordSize,
        [&](const char* p, int available, common::TimeShareData& point) {
            return readTimeSharePoint(p, available, date, previousClose, point);
        },
        points);
    if (read < count) {
        FEEDSTORE_ERROR("QuoteServer::onTimeShare",
                        "TimeShare数据条数与长度不符：ID[%d],count[%d],nLen[%d]", requestId, count,
                        length);
        return;
    }
    int subscriberId = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (!takeRequest(requestId, subscriberId, callBacker)) {
        FEEDSTORE_ERROR("QuoteServer::onTimeShare", "onTimeShare：ID[%d],未匹配请求", requestId);
        return;
    }
    if (!callBacker) {
        FEEDSTORE_ERROR("QuoteServer::onTimeShare", "onTimeShare：OriginID[%d],未匹配请求",
                        subscriberId);
        FEEDSTORE_ERROR("QuoteServer::onTimeShare", "onTimeShare：ID[%d],回调指针失效", requestId);
        return;
    }
    FEEDSTORE_DEBUG("QuoteServer::onTimeShare", "onTimeShare：OriginID[%d],匹配回调指针[%p]",
                    subscriberId, static_cast<void*>(callBacker.get()));
    callBacker->onHistoryTimeShare(subscriberId, common::Result::ok(), points, {});
}

void QuoteServer::onDealTick(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::onDealTick");
    FEEDSTORE_DEBUG("QuoteServer::onDealTick", "onDealTick：nID[%d]", requestId);
    if (length <= 10) {
        FEEDSTORE_ERROR("QuoteServer::onDealTick", "返回DealTick数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int count = wire::readU16(body + 9);
    std::vector<common::DealTick>& ticks = reuse(m_replyTicks);
    const int read = readRecords(body, length, 11, count, kDealTickRecordSize, readDealTick, ticks);
    if (read < count) {
        FEEDSTORE_ERROR("QuoteServer::onDealTick",
                        "DealTick数据条数与长度不符：ID[%d],count[%d],nLen[%d]", requestId, count,
                        length);
        return;
    }
    int subscriberId = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (takeRequest(requestId, subscriberId, callBacker) && callBacker)
        callBacker->onHistoryDealTick(subscriberId, common::Result::ok(), ticks);
}

void QuoteServer::onCallAuction(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnCallauction");
    FEEDSTORE_DEBUG("QuoteServer::OnCallauction", "OnCallauction：nID[%d]", requestId);
    if (length <= 10) {
        FEEDSTORE_ERROR("QuoteServer::OnCallauction",
                        "返回Callauction数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int count = wire::readU16(body + 9);
    std::vector<common::CallAuctionItem> items;
    const int read = readRecords(
        body, length, 11, count, kCallAuctionRecordSize,
        [](const char* p, int available, common::CallAuctionItem& item) {
            CallAuctionRecord record;
            const int used = readCallAuctionRecord(record, p, available);
            if (used >= 0)
                item = toCallAuction(record);
            return used;
        },
        items);
    if (read < count) {
        FEEDSTORE_ERROR("QuoteServer::OnCallauction",
                        "Callauction数据条数与长度不符：ID[%d],count[%d],nLen[%d]", requestId,
                        count, length);
        return;
    }
    int subscriberId = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (takeRequest(requestId, subscriberId, callBacker) && callBacker)
        callBacker->onHistoryCallaction(subscriberId, common::Result::ok(), items);
}

void QuoteServer::onShortTerm(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnShortTerm");
    FEEDSTORE_DEBUG("QuoteServer::OnShortTerm", "OnShortTerm：nID[%d]", requestId);
    if (length <= 1) {
        FEEDSTORE_ERROR("QuoteServer::OnShortTerm", "返回短线精灵数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int count = wire::readU16(body);
    std::vector<common::ShortTermEvent> events;
    int offset = 2;
    for (int item = 0; item < count; ++item) {
        ShortTermRecord record;
        const int used = readShortTermRecord(record, body + offset, length - offset);
        if (used < 0) {
            FEEDSTORE_ERROR("QuoteServer::OnShortTerm",
                            "短线精灵数据条数与长度不符：ID[%d],count[%d],nLen[%d]", requestId,
                            count, length);
            return;
        }
        events.push_back(toShortTermEvent(record));
        offset += used;
    }
    int subscriberId = -1;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    if (takeRequest(requestId, subscriberId, callBacker) && callBacker)
        callBacker->onHistoryShortTerm(subscriberId, common::Result::ok(), events);
}

void QuoteServer::onTimeRequest(const char* body, int length)
{
    FEEDSTORE_DEBUG("QuoteServer::onTimeRequest", "收到服务时间回报！buf[%p],nLen[%d]",
                    static_cast<const void*>(body), length);
    if (length != 8) {
        FEEDSTORE_ERROR("QuoteServer::onTimeRequest", "返回服务时间数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    TimeHelper::initServerTime(wire::readU64(body) * 1000ull);
    onStatus(9, common::Result::ok());
}

void QuoteServer::onAfterHours(int requestId, const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnAfterHours");
    FEEDSTORE_DEBUG("QuoteServer::OnAfterHours", "OnAfterHours：nID[%d]", requestId);
    if (length <= 10) {
        FEEDSTORE_ERROR("QuoteServer::OnAfterHours", "返回盘后数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int count = wire::readU16(body);
    std::vector<common::AfterHoursQuote> quotes;
    int offset = 2;
    for (int item = 0; item < count; ++item) {
        common::AfterHoursQuote quote;
        const int used = readAfterHoursRecord(quote, body + offset, length - offset);
        if (used < 0) {
            FEEDSTORE_ERROR("QuoteServer::OnAfterHours",
                            "盘后数据条数与长度不符：ID[%d],count[%d],nLen[%d]", requestId, count,
                            length);
            return;
        }
        quotes.push_back(quote);
        offset += used;
    }
    const int subscriberId = timedQuerySubscriber(requestId);
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        auto found = m_callBackers.find(subscriberId);
        if (found != m_callBackers.end())
            callBacker = found->second;
    }
    if (callBacker)
        callBacker->onRealTimeAfterHours(subscriberId, common::Result::ok(), quotes);
}

} // namespace feedstore
