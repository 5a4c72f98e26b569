// QuoteServer: table quotes: the batch subscription of a quote table (split by kind into block,
// stock-list and mixed queries or one subscription), the replies 1001, 1041 and 1051, and the
// merge of every answer into the subscriber's page.
#include "quoteserver/QuoteServer.h"

#include <algorithm>
#include <cstring>

#include "common/PerformanceTesting.h"
#include "quote/TableQuoteSort.h"
#include "quoteserver/QuoteRecordReaders.h"
#include "quoteserver/TableQuoteReaders.h"
#include "quoteserver/WireBytes.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {

namespace {
const char* kNotReady = "行情服务正在初始化...";

// Quote-table type code of a kind: stock 1, fund 2, index 0, bond 3, any other 20.
int tableTypeOfKind(int kind)
{
    switch (kind) {
    case common::KIND_STOCK:
        return 1;
    case common::KIND_FUND:
        return 2;
    case common::KIND_INDEX:
        return 0;
    case common::KIND_BOND:
        return 3;
    default:
        return 20;
    }
}

bool sameSecurity(const common::CodeID& left, const common::CodeID& right)
{
    return left.kind == right.kind && left.market == right.market && left.code == right.code;
}
} // namespace

int QuoteServer::timedQuerySubscriber(int serverRequestId)
{
    std::lock_guard<std::mutex> lock(m_timedQueryMutex);
    auto found = m_timedQueries.find(serverRequestId);
    return found == m_timedQueries.end() ? -1 : found->second.subscriberId;
}

void QuoteServer::onTableQuote(int requestId, const char* body, int length, bool sorted)
{
    CPerformanceTesting probe(sorted ? "QuoteServer::onTableQuoteSort"
                                     : "QuoteServer::onTableQuote");
    if (sorted && length <= 3) {
        FEEDSTORE_ERROR("QuoteServer::onTableQuoteSort",
                        "返回TableQuoteSort数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int subscriberId = timedQuerySubscriber(requestId);
    // The last table reply's buffer, filled again (the receiving thread's only).
    if (m_replyQuotes.capacity() > 4096)
        std::vector<common::TableQuote>().swap(m_replyQuotes);
    m_replyQuotes.clear();
    std::vector<common::TableQuote>& quotes = m_replyQuotes;
    std::string problem;
    const bool whole = sorted ? decodeTableQuoteSort(body, length, quotes, problem)
                              : decodeTableQuote(body, length, quotes, problem);
    if (!whole) {
        // Records after the fault cannot be located; a partial page would show wrong rows.
        FEEDSTORE_ERROR(sorted ? "QuoteServer::onTableQuoteSort" : "QuoteServer::onTableQuote",
                        "无法识别的数据类型！buf[%p],nLen[%d],ID[%d],%s",
                        static_cast<const void*>(body), length, requestId, problem.c_str());
        return;
    }
    mergeBatchTableQuote(subscriberId, requestId, quotes, !sorted);
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        auto found = m_callBackers.find(subscriberId);
        if (found != m_callBackers.end())
            callBacker = found->second;
    }
    if (callBacker)
        callBacker->onRealTimeQuoteTable(subscriberId, common::Result::ok(), quotes);
}

void QuoteServer::mergeBatchTableQuote(int subscriberId, int serverRequestId,
                                       std::vector<common::TableQuote>& quotes, bool fullReply)
{
    std::lock_guard<std::mutex> lock(m_batchMutex);
    auto batch = m_batchResults.find(subscriberId);
    if (batch == m_batchResults.end())
        return;
    auto sortEntry = m_batchSorts.find(subscriberId);
    if (fullReply && sortEntry != m_batchSorts.end()) {
        std::vector<common::TableQuote> ordered;
        ordered.reserve(sortEntry->second.codes.size());
        for (const common::CodeID& code : sortEntry->second.codes) {
            auto found =
                std::find_if(quotes.begin(), quotes.end(), [&](const common::TableQuote& q) {
                    return sameSecurity(q.code, code);
                });
            if (found != quotes.end()) {
                ordered.push_back(*found);
            } else {
                common::TableQuote empty;
                empty.code = code;
                ordered.push_back(std::move(empty));
            }
        }
        quotes.swap(ordered);
    }
    auto& parts = batch->second;
    auto own = parts.find(serverRequestId);
    if (own != parts.end()) {
        own->second = quotes;
        for (const auto& [otherId, list] : parts)
            if (otherId != serverRequestId)
                quotes.insert(quotes.end(), list.begin(), list.end());
    }
    if ((parts.size() > 1 || fullReply) && sortEntry != m_batchSorts.end()) {
        const common::RTableQuoteSubscribe& request = sortEntry->second;
        if (request.sortOrder == 2) {
            std::map<common::CodeID, const common::TableQuote*> bySecurity;
            for (const auto& quote : quotes)
                bySecurity[quote.code] = &quote;
            const size_t begin =
                static_cast<size_t>(std::max(0, request.pageSize * request.pageIndex));
            const size_t end = std::min(request.codes.size(),
                                        begin + static_cast<size_t>(std::max(0, request.pageSize)));
            std::vector<common::TableQuote> page;
            for (size_t index = begin; index < end; ++index) {
                auto found = bySecurity.find(request.codes[index]);
                if (found != bySecurity.end())
                    page.push_back(*found->second);
            }
            quotes.swap(page);
        } else {
            sortTableQuote(request.sortField, request.sortOrder, quotes);
        }
    }
}

common::Result QuoteServer::subscribeRTableQuoteBatch(int id,
                                                      const common::RTableQuoteSubscribe& subscribe)
{
    CPerformanceTesting probe("QuoteServer::subscribeRTableQuoteBatch");
    if (!m_ready.load())
        return common::Result::fail(kNotReady);
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    FEEDSTORE_DEBUG("QuoteServer::subscribeRTableQuoteBatch",
                    "订阅行情报价数据：SubID[%d],Size[%d],Code[%s]", id,
                    static_cast<int>(subscribe.codes.size()),
                    subscribe.codes.empty() ? "" : CodeIdToString(subscribe.codes.front()).c_str());
    common::Result result = common::Result::ok();
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_callBackers[id] = subscribe.callBacker;
    }
    std::vector<common::CodeID> stocks, funds, indexes, bonds, blocks;
    for (const auto& code : subscribe.codes) {
        switch (code.kind) {
        case common::KIND_STOCK:
            stocks.push_back(code);
            break;
        case common::KIND_FUND:
            funds.push_back(code);
            break;
        case common::KIND_INDEX:
            indexes.push_back(code);
            break;
        case common::KIND_BOND:
            bonds.push_back(code);
            break;
        case common::KIND_BLOCK:
            blocks.push_back(code);
            break;
        default:
            FEEDSTORE_ERROR("QuoteServer::subscribeRTableQuoteBatch", "无法识别的代码！code[%s],",
                            CodeIdToCodeMarket(code).c_str());
            break;
        }
    }

    std::lock_guard<std::mutex> batchLock(m_batchMutex);
    auto& parts = m_batchResults[id];
    std::vector<common::TableQuote> immediate;

    for (const auto& block : blocks) {
        char body[14];
        uint32_t number = 0;
        for (char c : block.code)
            if (c >= '0' && c <= '9')
                number = number * 10 + static_cast<uint32_t>(c - '0');
        wire::writeU16(body, static_cast<uint16_t>(subscribe.sortField));
        wire::writeU32(body + 2, static_cast<uint32_t>(subscribe.sortOrder));
        wire::writeU32(body + 6, number);
        wire::writeU16(body + 10, static_cast<uint16_t>(subscribe.pageIndex));
        wire::writeU16(body + 12, static_cast<uint16_t>(subscribe.pageSize));
        Package head;
        head.messageId = Msg_SortedTableRequest;
        head.requestId = static_cast<uint32_t>(generateRequestID());
        head.bodyLength = sizeof body;
        const int requestId = static_cast<int>(head.requestId);
        parts[requestId];
        result = insertTimingQuery(buildPacket(head, body, sizeof body), id);
        if (result.success)
            FEEDSTORE_DEBUG("QuoteServer::subscribeRTableQuoteBatch",
                            "板块行情报价数据查询已添加：nID[%d],ServerId[%d],Code[%s]", id,
                            requestId, block.code.c_str());
        else
            FEEDSTORE_DEBUG("QuoteServer::subscribeRTableQuoteBatch",
                            "板块行情报价数据查询添加失败：nID[%d],ServerId[%d],Code[%s]", id,
                            requestId, block.code.c_str());
    }

    auto subscribeOne = [&](const common::CodeID& code, int type) {
        std::string key;
        if (!lookupKey(code, key))
            return common::Result::fail("无效的证券代码");
        SubscribeMessageEx message(key, static_cast<uint16_t>(type));
        const bool created = insertSubscribe(id, message, subscribe.callBacker);
        common::Result sent = common::Result::ok();
        if (created) {
            sent = sendSubscribePacket(Msg_Subscribe, message.serverSubscriptionId, message);
            if (!sent.success)
                eraseSubscribe(id);
        }
        if (!sent.success) {
            FEEDSTORE_ERROR("QuoteServer::subscribeRTableQuote",
                            "行情报价数据订阅失败：nID[%d],Code[%s]，ErrorInfo[%s]", id,
                            key.c_str(), sent.message.c_str());
            return sent;
        }
        common::TableQuote quote;
        quote.code = code;
        LastQuoteRecord last;
        if (getLastQuote(message.serverSubscriptionId, last))
            if (auto* cached = std::get_if<common::TableQuote>(&last.value))
                quote = *cached;
        parts[message.serverSubscriptionId].push_back(quote);
        immediate.push_back(quote);
        FEEDSTORE_DEBUG("QuoteServer::subscribeRTableQuote",
                        "行情报价数据已订阅：nID[%d],ServerId[%d],Code[%s]", id,
                        message.serverSubscriptionId, key.c_str());
        return sent;
    };

    if (funds.empty() && indexes.empty() && bonds.empty()) {
        if (stocks.size() == 1) {
            result = subscribeOne(stocks.front(), 1);
        } else if (stocks.size() > 1) {
            StockListQuery query;
            query.sortField = static_cast<uint16_t>(subscribe.sortField);
            query.sortType = static_cast<uint32_t>(subscribe.sortOrder);
            for (const auto& code : stocks) {
                std::string key;
                if (!lookupKey(code, key))
                    continue;
                query.keys += key;
                ++query.count; // the number of keys that follow
            }
            query.pageIndex = static_cast<uint16_t>(subscribe.pageIndex);
            query.pageSize = static_cast<uint16_t>(subscribe.pageSize);
            std::vector<char> body(14 + query.keys.size());
            writeStockListQuery(query, body.data(), static_cast<int>(body.size()));
            Package head;
            head.messageId = Msg_SortedListRequest;
            head.requestId = static_cast<uint32_t>(generateRequestID());
            head.bodyLength = static_cast<uint32_t>(body.size());
            const int requestId = static_cast<int>(head.requestId);
            parts[requestId];
            result = insertTimingQuery(
                buildPacket(head, body.data(), static_cast<int>(body.size())), id);
            FEEDSTORE_DEBUG("QuoteServer::subscribeRTableQuoteBatch",
                            result.success
                                ? "个股行情报价数据查询已添加：nID[%d],ServerId[%d],CodeSize[%d]"
                                : "个股行情报价数据查询添加失败：nID[%d],ServerId[%d],CodeSize[%d]",
                            id, requestId, static_cast<int>(stocks.size()));
        }
    } else {
        std::vector<common::CodeID> mixed;
        for (const auto* list : {&stocks, &indexes, &funds, &bonds})
            mixed.insert(mixed.end(), list->begin(), list->end());
        if (mixed.size() == 1) {
            result = subscribeOne(mixed.front(), tableTypeOfKind(mixed.front().kind));
        } else {
            std::vector<char> body(2);
            uint16_t units = 0;
            for (const auto& code : mixed) {
                std::string key;
                if (!lookupKey(code, key))
                    continue;
                char unit[11] = {};
                wire::writeU16(unit, static_cast<uint16_t>(tableTypeOfKind(code.kind)));
                std::memcpy(unit + 2, key.data(), key.size());
                body.insert(body.end(), unit, unit + sizeof unit);
                ++units;
            }
            wire::writeU16(body.data(), units);
            Package head;
            head.messageId = Msg_TableQuoteQuery;
            head.requestId = static_cast<uint32_t>(generateRequestID());
            head.bodyLength = static_cast<uint32_t>(body.size());
            const int requestId = static_cast<int>(head.requestId);
            parts[requestId];
            result = insertTimingQuery(
                buildPacket(head, body.data(), static_cast<int>(body.size())), id);
            if (result.success) {
                m_batchSorts.emplace(id, subscribe);
                FEEDSTORE_DEBUG("QuoteServer::subscribeRTableQuoteBatch",
                                "行情报价数据查询已添加：nID[%d],ServerId[%d],CodeSize[%d]", id,
                                requestId, units);
            } else {
                FEEDSTORE_DEBUG("QuoteServer::subscribeRTableQuoteBatch",
                                "行情报价数据查询添加失败：nID[%d],ServerId[%d],CodeSize[%d]", id,
                                requestId, units);
            }
        }
    }
    if (parts.size() > 1)
        m_batchSorts.emplace(id, subscribe);

    const size_t wanted =
        std::min(subscribe.codes.size(), static_cast<size_t>(std::max(0, subscribe.pageSize)));
    if (immediate.size() >= wanted && subscribe.callBacker) {
        if (!isUnsortedTable(subscribe.sortField, subscribe.sortOrder))
            sortTableQuote(subscribe.sortField, subscribe.sortOrder, immediate);
        CThreadPool* pool = CThreadPool::instance();
        const uint32_t taskId = pool->generateTaskId();
        std::lock_guard<std::mutex> taskLock(m_taskMutex);
        if (pool->addTask(taskId, std::make_shared<OnLastQuoteBatchTask>(id, subscribe.callBacker,
                                                                         std::move(immediate))))
            m_pendingTasks[id] = taskId;
    }
    return result;
}

common::Result QuoteServer::unsubscribeRTableQuoteBatch(int id)
{
    CPerformanceTesting probe("QuoteServer::unsubscribeRTableQuoteBatch");
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_callBackers.erase(id);
    }
    FEEDSTORE_DEBUG("QuoteServer::unsubscribeRTableQuoteBatch", "取消订阅行情报价数据：nID[%d]",
                    id);
    {
        std::lock_guard<std::mutex> lock(m_timedQueryMutex);
        for (auto it = m_timedQueries.begin(); it != m_timedQueries.end();)
            it = it->second.subscriberId == id ? m_timedQueries.erase(it) : std::next(it);
    }
    const common::Result result = unsubscribe(id);
    std::lock_guard<std::mutex> lock(m_batchMutex);
    m_batchResults.erase(id);
    m_batchSorts.erase(id);
    return result;
}

} // namespace feedstore
