// The HTTP detail queries of a security: ex-rights and finance (cached per security), depth and
// chip distribution (asked every time).
#include <json/json.h>

#include <cstdlib>

#include "basedata/CodePropertyMng.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/PerformanceTesting.h"
#include "common/TimeHelper.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {

std::string quotedReply(const std::string& reply, size_t bytes);

namespace {

// Reads a numeric member and answers 0 for anything else: no object, no such key, null, or a
// number sent as text such as "12.5". Callers therefore cannot tell a missing figure from a real
// 0. The object test comes first because isMember may only be asked of an object or null.
double numberOf(const Json::Value& object, const char* key)
{
    if (!object.isObject() || !object.isMember(key) || !object[key].isNumeric())
        return 0;
    return object[key].asDouble();
}

// Reads a text member and converts it from the reply's UTF-8 to GBK. A missing key or a value that
// is not a string, a number included, gives an empty text.
std::string gbkTextOf(const Json::Value& object, const char* key)
{
    if (!object.isObject() || !object.isMember(key) || !object[key].isString())
        return {};
    return Convert::utf8_2_gbk(object[key].asString());
}

// Sets member only when the value is of the asked type (the chip reply leaves the others).
void takeNumber(const Json::Value& object, const char* key, double& member)
{
    // There is no object test here, unlike in numberOf: parseChipDistribution has already made
    // sure that data is an object.
    if (object.isMember(key) && object[key].isNumeric())
        member = object[key].asDouble();
}

void takeText(const Json::Value& object, const char* key, std::string& member)
{
    if (object.isMember(key) && object[key].isString())
        member = Convert::utf8_2_gbk(object[key].asString());
}

void takeNumberText(const Json::Value& object, const char* key, double& member)
{
    // For figures the service sends as text. "12.5" sets 12.5 and a text that does not start with
    // a number sets 0, while a plain JSON number or a missing key leaves the member as it was.
    if (object.isMember(key) && object[key].isString())
        member = std::strtod(object[key].asString().c_str(), nullptr);
}

// The detail services answer UTF-8 JSON: a reply in another code page (a GBK one reads as
// empty names) is a failure that quotes the reply as it came (GBK, like every log text).
common::Result checkDetailReply(const std::string& reply, Json::Value& root)
{
    // The converted text is thrown away; only whether the conversion worked matters. The JSON is
    // parsed from the UTF-8 reply, and the texts taken from it are converted one by one later.
    std::string converted;
    if (!Convert::utf8_2_gbk(reply, converted))
        return common::Result::fail("回报不是UTF-8文本，不采用：" + quotedReply(reply, 1024));
    return CodePropertyMng::parseIsSuccess(reply, root);
}

// Reads a cell that may hold a number or a number written as text: 3.5 and "3.5" both give 3.5.
// Null and other types give 0.
double columnNumber(const Json::Value& row, int column)
{
    const Json::Value& cell = row[column];
    if (cell.isString())
        return std::strtod(cell.asString().c_str(), nullptr);
    return cell.isNumeric() ? cell.asDouble() : 0;
}

} // namespace

bool parseJsonText(const std::string& text, Json::Value& root);

// Fills out with one entry for each complete row. A reply refused by checkDetailReply leaves out
// untouched, while one without a data array fails with out already emptied. An empty array is a
// success with no entries, which getExitRightInfo then caches like any other answer.
common::Result CodePropertyMng::parseExcludeRightInfo(const std::string& reply,
                                                      std::vector<common::ExcludeRightInfo>& out)
{
    Json::Value root;
    common::Result result = checkDetailReply(reply, root);
    if (!result.success)
        return result;
    out.clear();
    if (!root.isMember("data") || !root["data"].isArray())
        return common::Result::fail("解析ExcludeRightInfo失败！");
    uint32_t serverDate = 0, serverTime = 0;
    // Read once before the loop, so that all rows of a reply are judged against the same day.
    TimeHelper::getServerTime(serverDate, serverTime);
    for (const Json::Value& row : root["data"]) {
        // The size is tested before any cell is read, as columns 0 to 7 are used below. A short
        // row, or one whose date is not text, is logged and skipped without failing the others.
        if (!row.isArray() || row.size() < 8 || !row[0].isString()) {
            FEEDSTORE_ERROR("CodePropertyMng::parseExcludeRightInfo",
                            "除权数据行不完整，已跳过：%s", row.toStyledString().c_str());
            continue;
        }
        common::ExcludeRightInfo info;
        std::string date = row[0].asString();
        // With the dashes gone, "2024-06-14" becomes the number 20240614, which sorts like the
        // date itself and can be compared with the server date.
        std::erase(date, '-');
        info.exDate = std::atoi(date.c_str());
        // Columns 1 to 3 are divided by ten to become per-share figures, so a cell of "5" is
        // stored as 0.5. The price in column 4 and the columns after it are taken as they are.
        info.bonusPerShare = columnNumber(row, 1) / 10;
        info.dividendPerShare = columnNumber(row, 2) / 10;
        info.allotPerShare = columnNumber(row, 3) / 10;
        info.allotPrice = columnNumber(row, 4);
        info.valueColumn5 = columnNumber(row, 5);
        info.adjustFactor = columnNumber(row, 6);
        info.adjustOffset = columnNumber(row, 7);
        // The ex-date itself already counts: with server date 20240614, a row of 20240614 is
        // effective and one of 20240617 is not. The cast widens the unsigned date first, so the
        // comparison is not made in unsigned arithmetic.
        info.effective = static_cast<int64_t>(serverDate) >= info.exDate;
        out.push_back(info);
    }
    return result;
}

// A failed exchange or a rejected reply is not cached: the next call after the back-off asks
// again, and calls before it get the failure, never an empty list reported as success.
common::Result CodePropertyMng::getExitRightInfo(const common::CodeID& code,
                                                 std::vector<common::ExcludeRightInfo>& infos)
{
    CPerformanceTesting probe("CodePropertyMng::getExitRightInfo");
    {
        // A shared lock is enough to copy a cached list out, so readers of cached securities do
        // not block one another. It is released before the exchange below, which may take long.
        std::shared_lock<std::shared_mutex> lock(m_exRightMutex);
        auto found = m_exRightCache.find(code);
        if (found != m_exRightCache.end()) {
            infos = found->second;
            return common::Result::ok();
        }
    }
    common::Result last;
    // While the back-off of an earlier failure runs, that failure is answered again without a new
    // request.
    if (m_exRightBackoff.waiting(code, TimeHelper::nowMilliseconds(), last))
        return last;
    const std::string address =
        detailBaseUrl() + "/getStockBonusByCode?code=" + CodeIdToCodeMarket(code);
    std::string reply;
    // No lock is held here, so two threads that both missed the cache may both ask the service;
    // the store at the end settles which list is kept.
    if (!HttpHelper::getInstance()->get(address, reply)) {
        common::Result failure = common::Result::fail("发送查询除权HTTP请求失败！");
        m_exRightBackoff.failed(code, TimeHelper::nowMilliseconds(), failure);
        return failure;
    }
    std::vector<common::ExcludeRightInfo> parsed;
    common::Result result = parseExcludeRightInfo(reply, parsed);
    if (!result.success) {
        FEEDSTORE_ERROR("CodePropertyMng::getExitRightInfo", "查询除权失败[%s]：%s",
                        CodeIdToCodeMarket(code).c_str(), result.message.c_str());
        m_exRightBackoff.failed(code, TimeHelper::nowMilliseconds(), result);
        return result;
    }
    m_exRightBackoff.succeeded(code);
    {
        std::unique_lock<std::shared_mutex> lock(m_exRightMutex);
        // The result is read from the map entry and not from parsed, which may have been moved
        // from. If another thread stored its list first, emplace keeps that one and this caller
        // gets it too.
        auto inserted = m_exRightCache.emplace(code, std::move(parsed));
        infos = inserted.first->second; // the first caller to store wins
    }
    return result;
}

// Fills record from a reply. A refused reply leaves record untouched; otherwise it is first reset,
// so nothing of an earlier use remains. A reply without a data object still succeeds, with a blank
// record, and getStockFinanceData caches that like a filled one.
common::Result CodePropertyMng::parseFinanceData(const std::string& reply,
                                                 common::FinanceData& record)
{
    CPerformanceTesting probe("CodePropertyMng::parseFinanceData");
    Json::Value root;
    common::Result result = checkDetailReply(reply, root);
    if (!result.success)
        return result;
    // The key is tested first because reading a missing key of a non-const value would add it to
    // root. An empty object stands in for missing data, so the fields below then read as 0 or
    // empty text.
    const Json::Value data = root.isMember("data") ? root["data"] : Json::Value(Json::objectValue);
    record = common::FinanceData();
    if (!data.isObject())
        return common::Result::ok();
    record.sec_code = gbkTextOf(data, "sec_code");
    record.sec_name = gbkTextOf(data, "sec_name");
    record.date = gbkTextOf(data, "date");
    record.report_period = gbkTextOf(data, "report_period");
    record.total_shares = numberOf(data, "total_shares");
    record.float_shares_A = numberOf(data, "float_shares_A");
    record.float_shares_B = numberOf(data, "float_shares_B");
    record.float_shares_H = numberOf(data, "float_shares_H");
    record.roe = numberOf(data, "roe");
    record.total_revenue = numberOf(data, "total_revenue");
    record.profit_total_amt = numberOf(data, "profit_total_amt");
    record.f006n = numberOf(data, "f006n");
    record.f005n = numberOf(data, "f005n");
    record.country_shares = numberOf(data, "country_shares");
    record.sponsor_shares = numberOf(data, "sponsor_shares");
    record.legal_person_shares = numberOf(data, "legal_person_shares");
    record.staff_shares = numberOf(data, "staff_shares");
    record.total_assets = numberOf(data, "total_assets");
    record.total_current_assets = numberOf(data, "total_current_assets");
    record.fixed_asset = numberOf(data, "fixed_asset");
    record.intangible_assets = numberOf(data, "intangible_assets");
    record.total_current_liab = numberOf(data, "total_current_liab");
    record.total_noncurrent_liab = numberOf(data, "total_noncurrent_liab");
    record.capital_reserve = numberOf(data, "capital_reserve");
    record.total_quity_atsopc = numberOf(data, "total_quity_atsopc");
    record.op = numberOf(data, "op");
    record.invest_income = numberOf(data, "invest_income");
    record.non_operating_income_payout = numberOf(data, "non_operating_income_payout");
    record.profit_after_tax = numberOf(data, "profit_after_tax");
    record.net_profit = numberOf(data, "net_profit");
    record.f001n = numberOf(data, "f001n");
    record.np_per_share = numberOf(data, "np_per_share");
    record.shareholder_equity_ratio = numberOf(data, "shareholder_equity_ratio");
    return common::Result::ok();
}

// The cache lock is not held across the exchange (other stocks do not wait for it), and only
// a record the service delivered is cached; a failure is retried after its back-off.
common::Result CodePropertyMng::getStockFinanceData(const common::CodeID& code,
                                                    common::PtrFinanceData& data)
{
    CPerformanceTesting probe("CodePropertyMng::getStockFinanceData");
    {
        // A plain mutex suffices, as only a pointer is copied under it.
        std::lock_guard<std::mutex> lock(m_financeMutex);
        auto found = m_financeCache.find(code);
        if (found != m_financeCache.end()) {
            // The caller gets the cached record itself, not a copy. It is shared with later
            // callers and must not be changed.
            data = found->second;
            return common::Result::ok();
        }
    }
    common::Result last;
    if (m_financeBackoff.waiting(code, TimeHelper::nowMilliseconds(), last))
        return last;
    const std::string address =
        detailBaseUrl() + "/getStockFinance?code=" + CodeIdToCodeMarket(code);
    std::string reply;
    common::Result result;
    // The record is filled while only this thread knows it, so parsing needs no lock; others can
    // see it only after it is put into the cache.
    auto record = std::make_shared<common::FinanceData>();
    if (!HttpHelper::getInstance()->get(address, reply))
        result = common::Result::fail("发送查询财务数据HTTP请求失败！");
    else
        result = parseFinanceData(reply, *record);
    // A failed exchange and a refused reply meet here, so both are logged and both start the
    // back-off of this stock.
    if (!result.success) {
        FEEDSTORE_ERROR("CodePropertyMng::getStockFinanceData", "查询财务数据失败[%s]：%s",
                        CodeIdToCodeMarket(code).c_str(), result.message.c_str());
        m_financeBackoff.failed(code, TimeHelper::nowMilliseconds(), result);
        return result;
    }
    m_financeBackoff.succeeded(code);
    std::lock_guard<std::mutex> lock(m_financeMutex);
    // If another thread stored a record for this stock during the exchange, emplace keeps it and
    // this caller gets that one, so both share a single record.
    auto inserted = m_financeCache.emplace(code, record);
    data = inserted.first->second;
    return result;
}

// Works like parseFinanceData: a refused reply leaves out untouched, an accepted one resets it
// first, and missing data is a success with default values. Figures that are absent or not numeric
// read as 0.
common::Result CodePropertyMng::parseDepthData(const std::string& reply, DepthData& out)
{
    CPerformanceTesting probe("CodePropertyMng::parseDepthData");
    Json::Value root;
    common::Result result = checkDetailReply(reply, root);
    if (!result.success)
        return result;
    out = DepthData();
    const Json::Value data = root.isMember("data") ? root["data"] : Json::Value(Json::objectValue);
    if (!data.isObject())
        return common::Result::ok();
    out.asset_liab_ratio = numberOf(data, "asset_liab_ratio");
    out.operating_income_yoy = numberOf(data, "operating_income_yoy");
    out.total_shares_z = numberOf(data, "total_shares_z");
    out.roe = numberOf(data, "roe");
    out.net_selling_rate = numberOf(data, "net_selling_rate");
    out.gross_selling_rate = numberOf(data, "gross_selling_rate");
    out.f001n = numberOf(data, "f001n");
    out.float_shares = numberOf(data, "float_shares");
    out.pb = numberOf(data, "pb");
    out.np_per_share = numberOf(data, "np_per_share");
    out.pe = numberOf(data, "pe");
    out.total_revenue = numberOf(data, "total_revenue");
    out.report_num = gbkTextOf(data, "report_num");
    out.net_profit = numberOf(data, "net_profit");
    out.float_shares_z = numberOf(data, "float_shares_z");
    out.np_growth = numberOf(data, "np_growth");
    out.total_shares = numberOf(data, "total_shares");
    return common::Result::ok();
}

// Nothing is cached and no back-off applies, so each call costs one exchange and a call right
// after a failure asks again. If the exchange fails, data keeps what it held.
common::Result CodePropertyMng::getDepthData(const common::CodeID& code, DepthData& data)
{
    CPerformanceTesting probe("CodePropertyMng::getDepthData");
    const std::string address = detailBaseUrl() + "/getDeepData?code=" + CodeIdToCodeMarket(code);
    std::string reply;
    if (!HttpHelper::getInstance()->get(address, reply))
        return common::Result::fail("发送查询深度数据HTTP请求失败！");
    return parseDepthData(reply, data);
}

// Each value is written by jsoncpp (quoted and escaped); the members follow in the order the
// service expects, which jsoncpp's own object writer (sorted by key) would not keep.
std::string CodePropertyMng::chipDistributionBody(const CostDistributionRequest& request)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    // The request's texts are GBK and JSON needs UTF-8, so each is converted before jsoncpp quotes
    // and escapes it.
    auto quoted = [&writer](const std::string& gbk) {
        return Json::writeString(writer, Json::Value(Convert::gbk_2_utf8(gbk)));
    };
    // Every value goes out as a JSON string, the number too: a type of 1 is sent as "type":"1".
    return "{\"type\":" + quoted(std::to_string(request.type)) +
           ",\"tdDate\":" + quoted(request.tdDate) + ",\"minTime\":" + quoted(request.minTime) +
           ",\"secCode\":" + quoted(request.secCode) + ",\"afType\":" + quoted(request.afType) +
           "}";
}

// Adds a reply to out without resetting it, unlike parseDepthData: a missing value keeps what the
// caller had there.
common::Result CodePropertyMng::parseChipDistribution(const std::string& reply,
                                                      CostDistributionData& out)
{
    Json::Value root;
    common::Result result = checkDetailReply(reply, root);
    if (!result.success)
        return result;
    // A reply without data is a success that leaves out untouched, whereas data that is present
    // but null is a failure with a message of its own.
    if (!root.isMember("data"))
        return result;
    const Json::Value& data = root["data"];
    if (data.isNull())
        return common::Result::fail("成功");
    if (!data.isObject())
        return common::Result::fail("解析筹码分布数据失败！");
    // Every point is checked before anything of out is written, so no failure leaves it half
    // filled.
    std::vector<CostDistributionPoint> points;
    // A missing list simply means no points, and the single values are still taken. One point
    // without a numeric price and volume, however, refuses the whole reply. Since data is const
    // here, reading an absent price gives null, which is not numeric.
    if (data.isMember("list") && data["list"].isArray()) {
        for (const Json::Value& point : data["list"]) {
            if (!point.isObject() || !point["price"].isNumeric() || !point["volume"].isNumeric())
                return common::Result::fail("解析筹码分布数据失败！");
            points.push_back({point["price"].asDouble(), point["volume"].asDouble()});
        }
    }
    takeNumber(data, "closeRatio", out.closeRatio);
    takeText(data, "secName", out.secName);
    takeNumber(data, "avgCost", out.avgCost);
    takeNumber(data, "closeTrans", out.closeTrans);
    takeNumber(data, "concentration90", out.concentration90);
    takeNumber(data, "concentration70", out.concentration70);
    // These four bounds are taken only when they arrive as text; the figures above only when they
    // are JSON numbers.
    takeNumberText(data, "min90", out.min90);
    takeNumberText(data, "max90", out.max90);
    takeNumberText(data, "min70", out.min70);
    takeNumberText(data, "max70", out.max70);
    takeText(data, "secCode", out.secCode);
    takeText(data, "minTime", out.minTime);
    takeText(data, "cost90", out.cost90);
    takeText(data, "cost70", out.cost70);
    takeText(data, "tdDate", out.tdDate);
    // The points are appended. A caller that passes the same object twice finds the points of both
    // replies in the list, so a fresh CostDistributionData is needed for a list of one reply
    // alone.
    out.list.insert(out.list.end(), points.begin(), points.end());
    return result;
}

// Posts the request and parses the answer, without cache or back-off. A failed exchange is
// returned without a log entry; a refused reply is logged with the security's code. In both cases
// data stays as the caller passed it.
common::Result CodePropertyMng::getChipDistribution(const CostDistributionRequest& request,
                                                    CostDistributionData& data)
{
    const std::string address = detailBaseUrl() + "/getChipDistribution";
    std::string reply;
    if (!HttpHelper::getInstance()->post(address, chipDistributionBody(request), reply))
        return common::Result::fail("发送查询筹码分布HTTP请求失败！");
    common::Result result = parseChipDistribution(reply, data);
    if (!result.success)
        FEEDSTORE_ERROR("CodePropertyMng::getChipDistribution", "查询筹码分布失败[%s]：%s",
                        request.secCode.c_str(), result.message.c_str());
    return result;
}

} // namespace feedstore
