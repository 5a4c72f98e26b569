// Server clock and trading days: the time service sets TimeHelper's server clock (the reply is
// Beijing time, whatever the machine's zone), and the trading-day cache tradingDay.data is
// completed year by year from the trading-day service and handed to the trade calendar.
#include <json/json.h>

#include <cstdio>
#include <set>

#include "CacheFile.h"
#include "basedata/CodePropertyMng.h"
#include "common/FilePath.h"
#include "common/HttpHelper.h"
#include "common/PerformanceTesting.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "platform/sys/FileSystem.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

bool parseJsonText(const std::string& text, Json::Value& root);

namespace {

void handTradingDays(const CodePropertyServices& services, const std::set<uint32_t>& days)
{
    if (services.setTradingDays) {
        services.setTradingDays(days);
        return;
    }
    if (auto calendar = common::ITradeCalendar::instance())
        calendar->setTradingDays(days);
}

} // namespace

common::Result CodePropertyMng::getServerTime()
{
    PoolWork::Scope work = m_work.enter();
    if (!work)
        return common::Result::fail("代码属性模块已停止");
    common::Result result = common::Result::ok();
    BaseDataAddresses addresses;
    if (!serviceAddresses(addresses))
        return result;
    if (addresses.stockNews.empty())
        return common::Result::fail("获取StockNews地址失败");
    std::string body;
    Json::Value root;
    const bool good = backgroundGet(addresses.stockNews + "/getTime/nowTime", body) &&
                      parseIsSuccess(body, root).success && root.isMember("result") &&
                      root["result"].isObject() && root["result"].isMember("systemTime");
    if (!good) {
        FEEDSTORE_ERROR("CodePropertyMng::getServerTime", "获取服务器时间失败:%s",
                        body.substr(0, 512).c_str());
        return common::Result::fail("获取服务器时间错误" + body);
    }
    const Json::Value& systemTime = root["result"]["systemTime"];
    if (!systemTime.isString())
        return result;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(systemTime.asString().c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour,
                &minute, &second);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        FEEDSTORE_ERROR("CodePropertyMng::getServerTime", "服务器时间[%s]超出范围，未设置",
                        systemTime.asString().c_str());
        return common::Result::fail("获取服务器时间错误" + body);
    }
    // The server speaks Beijing time; a day past the month's end rolls over as a calendar
    // conversion would (2024-02-30 is 1 March).
    const uint32_t firstOfMonth = static_cast<uint32_t>(year * 10000 + month * 100 + 1);
    const uint32_t date = TimeHelper::getDayBefore(firstOfMonth, -(day - 1));
    const uint32_t time = static_cast<uint32_t>(hour * 10000000 + minute * 100000 + second * 1000);
    const uint64_t ms = TimeHelper::beijingToMilliseconds(date, time);
    if (ms == 0)
        return common::Result::fail("获取服务器时间错误" + body);
    TimeHelper::initServerTime(ms);
    return result;
}

// The cache is written only up to the year before the first year that could not be fetched,
// so that year is asked for again at the next start instead of staying a gap for good.
common::Result CodePropertyMng::initTradeDays()
{
    PoolWork::Scope work = m_work.enter();
    if (!work)
        return common::Result::ok();
    CPerformanceTesting probe("CodePropertyMng::initTradeDays");
    const common::Result result = common::Result::ok();
    const std::string path = getConfigFilePath("tradingDay.data");
    const auto isCache = [](const std::string& text, Json::Value& cache) {
        return parseJsonText(text, cache) && cache.isObject() && cache["data"].isArray();
    };
    settleCacheLeftovers(path, [&isCache](const std::string& temporary) {
        std::string text;
        Json::Value cache;
        return platform::sys::readWholeFile(temporary, text) && isCache(text, cache);
    });
    std::string text;
    const bool present = IFilePath::instance()->ReadFileText(path, text);
    Json::Value cache;
    if (!isCache(text, cache)) {
        cache = Json::Value();
        if (present) {
            // Kept under its own name before the days fetched anew replace it.
            std::error_code error;
            const std::string aside = platform::sys::keepDamagedFile(path, error);
            if (error)
                FEEDSTORE_ERROR("CodePropertyMng::initTradeDays", "交易日缓存 %s 无法读取，且无法另存（%s），重新获取",
                                path.c_str(), error.message().c_str());
            else
                FEEDSTORE_ERROR("CodePropertyMng::initTradeDays", "交易日缓存 %s 无法读取，已另存为 %s，重新获取",
                                path.c_str(), aside.c_str());
        }
    }
    std::set<uint32_t> days;
    uint32_t latest = 0;
    if (cache.isObject() && cache["data"].isArray()) {
        for (const Json::Value& day : cache["data"]) {
            if (!day.isIntegral() || !day.isUInt())
                continue; // a hand-edited element that is no date
            days.insert(day.asUInt());
            latest = day.asUInt();
        }
    }
    int cachedYear = static_cast<int>(latest / 10000);
    if (cachedYear == 0)
        cachedYear = 1900;
    uint32_t serverDate = 0, serverTime = 0;
    if (!TimeHelper::getServerTime(serverDate, serverTime))
        TimeHelper::getLocalTime(serverDate, serverTime); // Beijing date of the machine's clock
    const int currentYear = static_cast<int>(serverDate / 10000);
    if (cachedYear >= currentYear) {
        handTradingDays(m_services, days);
        return result;
    }
    BaseDataAddresses addresses;
    if (!serviceAddresses(addresses) || addresses.stockNews.empty())
        return result;
    std::set<uint32_t> fresh = std::move(days);
    int firstMissingYear = 0;
    for (int year = cachedYear + 1; year <= currentYear; ++year) {
        if (m_work.stopping()) {
            // Released meanwhile: the years not asked for are asked at the next start.
            if (firstMissingYear == 0)
                firstMissingYear = year;
            break;
        }
        std::string body;
        Json::Value reply;
        char address[64];
        std::snprintf(address, sizeof address, "/tradingDay/?dateTime=%d", year);
        const bool good = backgroundGet(addresses.stockNews + address, body) &&
                          parseJsonText(body, reply) && reply.isObject() && reply["data"].isArray();
        if (!good) {
            FEEDSTORE_ERROR("CodePropertyMng::initTradeDays", "获取%d年交易日失败:%s", year,
                            body.substr(0, 256).c_str());
            if (firstMissingYear == 0)
                firstMissingYear = year;
            continue;
        }
        for (const Json::Value& element : reply["data"]) {
            if (!element.isString())
                continue;
            int y = 0, m = 0, d = 0;
            std::sscanf(element.asString().c_str(), "%d-%d-%d", &y, &m, &d);
            fresh.insert(static_cast<uint32_t>(y * 10000 + m * 100 + d));
        }
    }
    handTradingDays(m_services, fresh);
    Json::Value written(Json::objectValue);
    written["data"] = Json::Value(Json::arrayValue);
    for (uint32_t day : fresh) {
        if (firstMissingYear != 0 && static_cast<int>(day / 10000) >= firstMissingYear)
            break;
        written["data"].append(day);
    }
    if (!IFilePath::instance()->WriteFileText(path, {written.toStyledString()}))
        FEEDSTORE_ERROR("CodePropertyMng::initTradeDays", "写交易日缓存失败:%s", path.c_str());
    return result;
}

common::Result CodePropertyMng::initTradeDaysFromHolidays(const std::set<uint32_t>& holidays)
{
    CPerformanceTesting probe("CodePropertyMng::initTradeDaysFromHolidays");
    if (auto calendar = common::ITradeCalendar::instance())
        calendar->setHolidays(holidays);
    return common::Result::ok();
}

} // namespace feedstore
