/*
 * Decides whether a security is tradeable by posting its code to the search service and checking
 * that the reply's "lists" is a non-empty array. Accepted codes go into a set under the mutex, so
 * a later call for the same code returns without an exchange.
 */
#include "basedata/TradeableStockMgr.h"

#include <json/json.h>

#include "common/HttpHelper.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {

bool parseJsonText(const std::string& text, Json::Value& root);

TradeableStockMgr::TradeableStockMgr(std::shared_ptr<IBaseDataSettings> settings)
    : m_settings(settings ? std::move(settings) : productionBaseDataSettings())
{
}

std::string TradeableStockMgr::searchBody(const common::CodeID& code)
{
    int typeCode = 1;
    switch (code.kind) {
    case common::KIND_FUND:
        typeCode = 2;
        break;
    case common::KIND_INDEX:
        typeCode = 3;
        break;
    case common::KIND_BOND:
        typeCode = 4;
        break;
    default:
        break;
    }
    Json::StreamWriterBuilder writer;
    // An empty indentation keeps the value on one line; writeString adds the quotes and escapes,
    // so the result can be joined into the body as it is.
    writer["indentation"] = "";
    const std::string search = Json::writeString(writer, Json::Value(CodeIdToCodeMarket(code)));
    return "{\"searchString\":" + search + ",\"typeCode\":" + std::to_string(typeCode) +
           ",\"moduleType\":1}";
}

bool TradeableStockMgr::searchStock(const common::CodeID& code)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tradeable.count(code))
            return true;
    }
    BaseDataAddresses addresses;
    if (!m_settings->addresses(addresses))
        return false;
    std::string reply;
    // The mutex is free during the exchange, so two threads may both ask for one code; the second
    // insert then changes nothing.
    if (!HttpHelper::getInstance()->post(addresses.base + "/bussselfchoice/search/stock",
                                         searchBody(code), reply))
        return false;
    Json::Value root;
    if (!parseJsonText(reply, root) || root.isNull() || !root.isObject()) {
        FEEDSTORE_DEBUG("TradeableStockMgr::searchStock", "json解析失败！respond[%s]",
                        reply.substr(0, 512).c_str());
        return false;
    }
    // A failed or empty answer is not stored, so the next call asks again.
    const Json::Value& lists = root["lists"];
    if (lists.isNull() || !lists.isArray() || lists.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tradeable.insert(code);
    return true;
}

} // namespace feedstore
