/*
 * Fetches capital flow rankings over HTTP and turns the JSON replies into rows. The address
 * functions build a URL from the configured base and the query; the query methods hand it to
 * run(), which downloads the reply and passes it to readFundFlowReply(). The base address is read
 * once, when the shared instance is first asked for, and without it the queries fail before any
 * request is made. Rows and total are written only after a whole reply has been accepted, so a
 * failed query leaves the caller's values as they were.
 */
#include "info/FundFlow.h"
#include "common/JsonText.h"

#include <json/json.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <mutex>

#include "announce/BracePaired.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/Url.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"
#include "support/ConfigurationService.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

// The bit pattern is a quiet NaN, so a figure absent from the reply can be told from a real 0.
// Test for it with isnan, since a NaN compares unequal even to itself. The other fields copy
// price, which must therefore stay declared before them.
FundFlowItem::FundFlowItem()
    : price(std::bit_cast<double>(0xFFF8000000000000ULL)), currentRate(price),
      priceChangeRate(price), turnoverRate(price), mainFlow(price), mainPositionChange(price),
      retailFlow(price), retailPositionChange(price)
{
}

namespace feedstore::info {

namespace {

// Replies quoted in results are cut to 1 KiB.
std::string quoted(const std::string& reply)
{
    return reply.size() > 1024 ? reply.substr(0, 1024) : reply;
}

common::Result parseFailure(const std::string& reply)
{
    return common::Result::fail("json解析失败！\r\n respond----" + quoted(reply));
}

// Leaves the field alone unless the value is a number, so a missing key, a null or a text keeps
// the NaN. JsonCpp's isDouble() is also true for integers, so 12 is taken as well as 12.5.
void takeNumber(const Json::Value& row, const char* key, double& field)
{
    const Json::Value& value = row[key];
    if (value.isDouble())
        field = value.asDouble();
}

std::string decimal(int value)
{
    // The longest int, -2147483648, needs 11 characters and the terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// pageFirst changes only the order in which the parameters are set, paging before sorting or after
// it. The names and values are the same either way.
void addQuery(CUrl& url, const FundFlowQuery& query, bool pageFirst)
{
    url.setQuery("begin_date", query.beginDate);
    url.setQuery("end_date", query.endDate);
    url.setQuery("date_type", decimal(query.dateType));
    if (pageFirst) {
        url.setQuery("page_index", decimal(query.pageIndex));
        url.setQuery("page_size", decimal(query.pageSize));
        url.setQuery("field", decimal(query.field));
        url.setQuery("order", decimal(query.order));
    } else {
        url.setQuery("field", decimal(query.field));
        url.setQuery("order", decimal(query.order));
        url.setQuery("page_index", decimal(query.pageIndex));
        url.setQuery("page_size", decimal(query.pageSize));
    }
}

} // namespace

// Success does not promise rows: a reply that is no object, or whose data lacks an integer total
// or a list array, gives ok and leaves rows and total unchanged. Callers should set total
// themselves before the call.
common::Result readFundFlowReply(const std::string& reply, std::list<FundFlowItem>& rows,
                                 int& total)
{
    if (!util::isBracePaired(reply))
        return parseFailure(reply);
    Json::Value root;
    {
        common::JsonReadOptions options;
        // Makes the parser refuse text that follows the JSON value.
        options.failIfExtra = true;
        if (!common::parseJsonText(reply, root, options))
            return parseFailure(reply);
    }
    if (!root.isObject())
        return common::Result::ok();
    const Json::Value& code = root["code"];
    // Only an integer other than 200 is an error from the server. A missing code, or one of
    // another type, lets reading go on.
    if (code.isInt() && code.asInt() != 200) {
        std::string message;
        // A message that cannot be converted is left empty, so the error is still reported with
        // its number.
        if (root["msg"].isString() && !Convert::utf8_2_gbk(root["msg"].asString(), message))
            message.clear();
        char text[96];
        std::snprintf(text, sizeof text, "%d", code.asInt());
        return common::Result::fail(std::string("服务器返回失败，错误代码[") + text +
                                    "]，错误信息[" + message + "]。");
    }
    const Json::Value& data = root["data"];
    if (!data.isObject() || !data["total"].isInt() || !data["list"].isArray())
        return common::Result::ok();
    const Json::Value& list = data["list"];
    // Rows are collected here first, because a later element can still cause the whole reply to be
    // refused.
    std::list<FundFlowItem> read;
    Json::ArrayIndex unreadable = 0;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& element = list[i];
        // One element that is no object refuses the entire reply, unlike an unreadable name, which
        // costs only its own row.
        if (!element.isObject())
            return parseFailure(reply);
        FundFlowItem item;
        if (element["code"].isString()) {
            common::CodeID id;
            // If the code text cannot be read, the row stays in with a default code.
            if (CodeIdFromString(element["code"].asString(), id)) {
                // For market 4 the kind is set to 4, whatever the conversion gave.
                if (id.market == 4)
                    id.kind = 4;
                item.code = id;
            }
        }
        // A row whose name is no UTF-8 text is left out.
        if (element["name"].isString() && !Convert::utf8_2_gbk(element["name"].asString(), item.name)) {
            // Counted to judge the reply after the loop. With one unreadable name out of two, 2 >
            // 2 is false and the other row is kept; with two out of three, 4 > 3 refuses the
            // reply.
            ++unreadable;
            continue;
        }
        takeNumber(element, "price", item.price);
        takeNumber(element, "current_rate", item.currentRate);
        takeNumber(element, "px_change_rate", item.priceChangeRate);
        takeNumber(element, "turnover_rate", item.turnoverRate);
        takeNumber(element, "main_flow", item.mainFlow);
        takeNumber(element, "main_zjc", item.mainPositionChange);
        takeNumber(element, "retail_flow", item.retailFlow);
        takeNumber(element, "retail_zjc", item.retailPositionChange);
        read.push_back(std::move(item));
    }
    // A reply whose rows mostly cannot be read is refused whole.
    if (unreadable * 2 > list.size())
        return parseFailure(reply);
    if (unreadable > 0)
        FEEDSTORE_ERROR("FundFlowMgr::readReply", "资金流向数据有%u条名称无法转换，已略过",
                        static_cast<unsigned>(unreadable));
    // This is the total stated by the server. Rows left out are not deducted, so it can differ
    // from the number of rows added.
    total = data["total"].asInt();
    // Moves the list nodes over without copying and appends them, so a list reused for the next
    // page keeps the earlier rows.
    rows.splice(rows.end(), read);
    return common::Result::ok();
}

// Returns ok even when the configuration has no FundFlowUrl. The base is then empty, and each
// query reports that itself.
common::Result FundFlowMgr::initialise()
{
    ConfigurationHold configurationHold; // the library stays loaded while it is read
    IMxInterfaceMng* configuration = configurationHold.service();
    if (!configuration)
        return common::Result::fail("加载OBJ_PREFSTORE失败！");
    IUrlMng* urls = configuration->GetUrlMng();
    if (!urls)
        return common::Result::fail("获取资金流向URL配置失败！");
    const char* base = urls->GetApiUrl("FundFlowUrl");
    // Copies the text while the hold above is still in place, so nothing depends on the
    // configuration library afterwards.
    m_base = base ? base : "";
    return common::Result::ok();
}

// The common end of the four queries. A failed download returns before the reply is read, so rows
// and total stay untouched.
common::Result FundFlowMgr::run(const std::string& address, std::list<FundFlowItem>& rows,
                                int& total)
{
    std::string reply;
    std::shared_ptr<HttpHelper> http = HttpHelper::getInstance();
    // The address goes only into the log, in the form given by describeAddress(); the returned
    // message leaves it out.
    if (!http || !http->get(address, reply)) {
        FEEDSTORE_ERROR("FundFlowMgr::query", "资金动向数据HTTP请求失败！%s",
                        HttpHelper::describeAddress(address).c_str());
        return common::Result::fail("资金动向数据HTTP请求失败！");
    }
    common::Result result = readFundFlowReply(reply, rows, total);
    if (!result)
        FEEDSTORE_ERROR("FundFlowMgr::query", "%s", result.message.c_str());
    return result;
}

std::string FundFlowMgr::blockFlowAddress(const std::string& base, int blockType,
                                          const FundFlowQuery& query)
{
    CUrl url(base + "/capital_flow/block?");
    url.setQuery("block_type", decimal(blockType));
    addQuery(url, query, true);
    return url.toString();
}

std::string FundFlowMgr::stockFlowAddress(const std::string& base, const std::string& condition,
                                          const FundFlowQuery& query)
{
    CUrl url(base + "/capital_flow/stock?");
    url.setQuery("condition", condition);
    addQuery(url, query, true);
    return url.toString();
}

std::string FundFlowMgr::componentFlowAddress(const std::string& base,
                                              const std::string& blockCode,
                                              const std::string& condition,
                                              const FundFlowQuery& query)
{
    CUrl url(base + "/capital_flow/block/component?");
    url.setQuery("condition", condition);
    url.setQuery("block_code", blockCode);
    addQuery(url, query, true);
    return url.toString();
}

std::string FundFlowMgr::optionalFlowAddress(const std::string& base, const FundFlowQuery& query)
{
    // The only address that sets sorting before paging; the other three pass true to addQuery().
    CUrl url(base + "/capital_flow/stock/optional?");
    addQuery(url, query, false);
    return url.toString();
}

common::Result FundFlowMgr::queryBlockFlow(int blockType, const FundFlowQuery& query,
                                           std::list<FundFlowItem>& rows, int& total)
{
    // An empty base would leave an address without a host, so the query stops here. The other
    // three queries make the same check.
    if (m_base.empty())
        return common::Result::fail("未获取到资金流向配置");
    return run(blockFlowAddress(m_base, blockType, query), rows, total);
}

common::Result FundFlowMgr::queryStockFlow(std::string condition, const FundFlowQuery& query,
                                           std::list<FundFlowItem>& rows, int& total)
{
    if (m_base.empty())
        return common::Result::fail("未获取到资金流向配置");
    return run(stockFlowAddress(m_base, condition, query), rows, total);
}

common::Result FundFlowMgr::queryBlockComponentFlow(std::string blockCode, std::string condition,
                                                    const FundFlowQuery& query,
                                                    std::list<FundFlowItem>& rows, int& total)
{
    if (m_base.empty())
        return common::Result::fail("未获取到资金流向配置");
    return run(componentFlowAddress(m_base, blockCode, condition, query), rows, total);
}

common::Result FundFlowMgr::queryOptionalStockFlow(const FundFlowQuery& query,
                                                   std::list<FundFlowItem>& rows, int& total)
{
    if (m_base.empty())
        return common::Result::fail("未获取到资金流向配置");
    return run(optionalFlowAddress(m_base, query), rows, total);
}

} // namespace feedstore::info

// Returns the one shared service, which the caller must not delete. The pointer is valid even if
// initialisation failed; the queries then return a failure.
IFundFlowMgr* IFundFlowMgr::instance()
{
    static feedstore::info::FundFlowMgr service;
    static std::mutex mutex;
    static bool started = false;
    // Held during initialisation too, so a second thread calling at the same time waits and does
    // not receive a service whose base is still being set.
    std::lock_guard<std::mutex> lock(mutex);
    if (!started) {
        // Set before the attempt, so a failure is not tried again on later calls and the base
        // stays empty until the program restarts.
        started = true; // tried once
        common::Result result = service.initialise();
        if (result)
            FEEDSTORE_INFO("IFundFlowMgr::instance", "资金动向管理模块初始化完成");
        else
            FEEDSTORE_ERROR("IFundFlowMgr::instance", "资金动向管理模块初始化失败，错误信息：%s",
                            result.message.c_str());
    }
    return &service;
}
