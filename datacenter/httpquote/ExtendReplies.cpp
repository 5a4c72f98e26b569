/*
 * Builds the request bodies for the extended market, sends them through the injected ExtendHttp
 * and turns the JSON replies into quote records. A query function makes one exchange and hands the
 * text to its parser, which has parseJsonReply check the envelope (code and msg) before it reads
 * the data member. Parsers fill a local record or vector and touch the caller's output as their
 * last step, so a reply that breaks off halfway changes nothing there. The list parsers carry one
 * record from element to element, so a member missing in one element repeats the value before it.
 * No state survives a call.
 */
#include "httpquote/ExtendReplies.h"
#include "common/JsonText.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include "announce/BracePaired.h"
#include "common/Convert.h"

namespace feedstore {
namespace {

// Used when the envelope is good but the data member does not have the shape the parser needs.
const char* const kNoData = "找不到数据内容！";

// The reply as it may appear in a message: GBK, at most 1 KiB.
std::string replyForMessage(const std::string& reply)
{
    // The limit counts UTF-8 bytes and is applied before the conversion, so the cut may fall
    // inside a multi-byte character.
    std::string cut = reply.size() > kLoggedReplyBytes ? reply.substr(0, kLoggedReplyBytes) : reply;
    std::string gbk = Convert::utf8_2_gbk(cut);
    // An empty result for non-empty text is taken as a failed conversion; the unconverted text is
    // then used so that the message still shows something.
    return gbk.empty() && !cut.empty() ? cut : gbk;
}

// The pattern must hold exactly one %s and no other conversion, as text is the one argument
// passed.
std::string format(const char* pattern, const std::string& text)
{
    // The 256 spare bytes are for the pattern's own words; a longer pattern would be cut by
    // snprintf, not written past the end.
    std::vector<char> buffer(text.size() + 256);
    std::snprintf(buffer.data(), buffer.size(), pattern, text.c_str());
    return buffer.data();
}

// A JSON string of GBK text (converted to UTF-8, escaped).
std::string jsonString(const std::string& gbk)
{
    std::string utf8 = Convert::gbk_2_utf8(gbk);
    // The result already carries its surrounding quotes, so the body builders add none around it.
    return Json::valueToQuotedString(utf8.c_str());
}

// A decimal number text; false for text that does not convert whole or overflows.
bool readNumber(const Json::Value& value, double& out, std::string& error, const char* key)
{
    const std::string text = value.asString();
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    double number = std::strtod(begin, &end);
    // Blanks after the number are accepted: "12.5 " reads as 12.5, while "12.5x" stops at the x
    // and fails below.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // end == begin catches empty or non-numeric text; isfinite is needed because strtod also
    // accepts words such as "inf" and "nan". The output is left alone on failure.
    if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(number)) {
        error = "数值无法转换：" + std::string(key) + "=\"" + replyForMessage(text) + "\"";
        return false;
    }
    out = number;
    return true;
}

// A string member holding a decimal number: absent or not a string keeps the field.
bool numberMember(const Json::Value& element, const char* key, double& field, std::string& error)
{
    // The element must be an object, as JsonCpp refuses a lookup by name on other kinds of value;
    // the parsers check this first. An absent key gives a null value, which fails isString.
    const Json::Value& value = element[key];
    if (!value.isString())
        return true;
    return readNumber(value, field, error, key);
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3. On failure out keeps its
// value.
bool roundToInt64(double value, int64_t& out)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The bounds lie just inside the int64_t range (about 9.22e18), so llround cannot
    // overflow.
    if (!(value > -9.2e18 && value < 9.2e18))
        return false;
    out = std::llround(value);
    return true;
}

// Splits "2024-03-05" into 2024, 3 and 5. Parts that cannot be read stay 0 and no error is
// reported.
void readDate(const std::string& text, int& year, int& month, int& day)
{
    year = month = day = 0;
    std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day);
}

common::Result transportFailure(const std::string& reply)
{
    return common::Result::fail(format("发送http请求失败！Respond[%s]", replyForMessage(reply)));
}

} // namespace

// The numbers do not run in step: 6 to 13 give "1" to "8", but 14 gives "11" and 15 and 16 give
// "9" and "10". A subtraction could therefore not replace the table.
std::string extendPeriodText(int period)
{
    switch (period) {
    case 6: return "1";
    case 7: return "2";
    case 8: return "3";
    case 9: return "4";
    case 10: return "5";
    case 11: return "6";
    case 12: return "7";
    case 13: return "8";
    case 14: return "11";
    case 15: return "9";
    case 16: return "10";
    default: return "";
    }
}

// The body is put together by hand; the code and the period go through jsonString for quoting and
// escaping, while the other values consist of digits and dashes.
std::string klineRequestBody(const common::KlineRequest& request)
{
    // Turns a day number into dashed text: 20240305 gives "2024-03-05".
    auto dayText = [](uint64_t day) {
        char text[32];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned(day / 10000),
                      unsigned((day / 100) % 100), unsigned(day % 100));
        return std::string(text);
    };
    // Request times are 17 digits, date first; dividing by 10^9 drops hour to millisecond:
    // 20240305093000000 gives 20240305.
    uint64_t start = request.beginTime / 1000000000ull;
    // An earlier start, 0 included, is raised to 1990-01-01, so the service gets a real calendar
    // day.
    if (start < 19900101ull)
        start = 19900101ull;
    uint64_t end = request.endTime / 1000000000ull;
    return "{\"classiCode\":" + jsonString(request.code.code) + ",\"periodType\":" +
           jsonString(extendPeriodText(request.period)) + ",\"limit\":" +
           std::to_string(request.maxCount) + ",\"startTime\":\"" + dayText(start) +
           "\",\"endTime\":\"" + dayText(end) + "\"}";
}

// The day goes out as plain digits in quotes, such as "20240305", without the dashes the K-line
// body uses.
std::string timeShareRequestBody(const common::TimeShareRequest& request)
{
    return "{\"mCiCode\":" + jsonString(request.code.code) + ",\"mlDate\":\"" +
           std::to_string(request.date) + "\"}";
}

// Succeeds when the reply is one JSON document whose code is the integer 0. With another code root
// still holds the document, so callers have to test the result before they read root.
common::Result parseJsonReply(const std::string& reply, Json::Value& root)
{
    root = Json::Value();
    common::JsonReadOptions options;
    options.failIfExtra = true; // text after the document is not a reply
    // The pairing check comes first, so the parser is not run on text that fails it. root is
    // emptied again afterwards because a failed parse may leave part of a document in it.
    if (!util::isBracePaired(reply) || !common::parseJsonText(reply, root, options)) {
        root = Json::Value();
        return common::Result::fail(format("json解析失败！\r\n respond----%s", replyForMessage(reply)));
    }
    // isObject has to be tested before the lookup by name. A code sent as text, such as "0", is
    // not an integer and ends in the missing-code message below.
    if (root.isObject() && root["code"].isInt()) {
        int code = root["code"].asInt();
        std::string msg = root["msg"].isString() ? Convert::utf8_2_gbk(root["msg"].asString()) : "";
        char text[64];
        std::snprintf(text, sizeof text, "%d", code);
        std::string message = "服务器返回代码[" + std::string(text) + "]，错误信息[" + msg + "]。";
        // The message is filled in on success as well; success depends on the code alone.
        return common::Result(code == 0, message);
    }
    return common::Result::fail(format("找不到返回码！\r\n respond----%s", replyForMessage(reply)));
}

common::Result parseKlineReply(const std::string& reply, std::vector<common::KlineBar>& bars)
{
    Json::Value root;
    common::Result result = parseJsonReply(reply, root);
    if (!result.success)
        return result;
    // data refers into root, so root has to live as long as the loop below.
    const Json::Value& data = root["data"];
    if (!data.isArray())
        return common::Result::fail(kNoData);
    std::vector<common::KlineBar> read;
    read.reserve(data.size());
    // Declared outside the loop on purpose of the carry-over: an element without "mlMaxPrice" gets
    // the high of the element read before it, and the first element falls back on the record's
    // defaults.
    common::KlineBar bar;
    std::string error;
    for (const Json::Value& element : data) {
        if (!element.isObject())
            return common::Result::fail(kNoData);
        if (element["mlDate"].isString() && element["time"].isString()) {
            // 15:00 stands in for a missing time of day. An empty time text leaves both values,
            // "10" sets the hour to 10 and keeps minute 0, and "09:30" sets both.
            int year, month, day, hour = 15, minute = 0;
            readDate(element["mlDate"].asString(), year, month, day);
            int h = 0, m = 0;
            int got = std::sscanf(element["time"].asString().c_str(), "%2d:%2d", &h, &m);
            if (got >= 1)
                hour = h;
            if (got >= 2)
                minute = m;
            // Packs the parts into 17 digits with seconds and milliseconds 0: 2024-03-05 09:30
            // becomes 202403050930, then 20240305093000000.
            bar.time = (((((uint64_t(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) *
                        100000ull);
        }
        // Pairs a JSON key with the field it fills, so that the four prices share one loop.
        struct Price {
            const char* key;
            double common::KlineBar::*field;
        };
        static const Price kPrices[] = {
            {"mlOpenPrice", &common::KlineBar::open},
            {"mlMaxPrice", &common::KlineBar::high},
            {"mlMinPrice", &common::KlineBar::low},
            {"mlClosePrice", &common::KlineBar::close},
        };
        double value = 0;
        for (const Price& price : kPrices) {
            // numberMember also returns true for a member that is not a string and leaves value as
            // it was. Without this test a missing high would be given the open price still held in
            // value.
            if (!element[price.key].isString())
                continue;
            if (!numberMember(element, price.key, value, error))
                return common::Result::fail(error);
            // Prices are stored in thousandths: "3012.45" becomes 3012450. The amount below is
            // stored unscaled.
            bar.*price.field = value * 1000;
        }
        if (element["mlMoney"].isString()) {
            if (!numberMember(element, "mlMoney", value, error))
                return common::Result::fail(error);
            bar.amount = value;
        }
        if (element["mlTotal"].isString()) {
            if (!numberMember(element, "mlTotal", value, error))
                return common::Result::fail(error);
            // A volume outside the integer range fails the whole reply; "1234.5" is rounded to
            // 1235.
            if (!roundToInt64(value, bar.volume))
                return common::Result::fail("数值超出范围：mlTotal");
        }
        read.push_back(bar);
    }
    // Read in reply order, then turned round once: the newest bar of the reply comes first.
    bars.assign(read.rbegin(), read.rend());
    return result;
}

// Here data is an object: the day stands once in mlDate and the points lie in the dataEx array.
// Points keep the reply's order and are appended to the caller's.
common::Result parseTimeShareReply(const std::string& reply,
                                   std::vector<common::TimeShareData>& points)
{
    Json::Value root;
    common::Result result = parseJsonReply(reply, root);
    if (!result.success)
        return result;
    const Json::Value& data = root["data"];
    if (!data.isObject() || !data["dataEx"].isArray())
        return common::Result::fail(kNoData);
    uint64_t day = 0;
    if (data["mlDate"].isString()) {
        int year, month, dayOfMonth;
        readDate(data["mlDate"].asString(), year, month, dayOfMonth);
        // 2024, 3 and 5 become 20240305; without a date text day stays 0 and the point times hold
        // hour and minute alone.
        day = uint64_t(int64_t(year) * 10000 + month * 100 + dayOfMonth);
    }
    std::vector<common::TimeShareData> read;
    common::TimeShareData point;
    std::string error;
    // Like the price table of the K-line parser, with a factor per member: 1000 for prices, 1 for
    // values stored as sent.
    struct Scaled {
        const char* key;
        double common::TimeShareData::*field;
        double scale;
    };
    static const Scaled kScaled[] = {
        {"mlMoney", &common::TimeShareData::amount, 1},
        {"mfAvgPrice", &common::TimeShareData::averagePrice, 1000},
        {"mlatestIndex", &common::TimeShareData::price, 1000},
        {"chgRatio", &common::TimeShareData::reserved, 1},
        {"mlPrevClose", &common::TimeShareData::previousClose, 1000},
    };
    for (const Json::Value& element : data["dataEx"]) {
        if (!element.isObject())
            return common::Result::fail(kNoData);
        if (element["time"].isString()) {
            int hour = 0, minute = 0;
            std::sscanf(element["time"].asString().c_str(), "%2d:%2d", &hour, &minute);
            // Day 20240305 with "09:31" gives 20240305093100000, the same 17-digit form as a bar's
            // time.
            point.time = ((day * 100 + uint64_t(hour)) * 100 + uint64_t(minute)) * 100000ull;
        }
        double value = 0;
        if (element["vol"].isString()) {
            int64_t rounded = 0;
            if (!numberMember(element, "vol", value, error))
                return common::Result::fail(error);
            if (!roundToInt64(value, rounded))
                return common::Result::fail("数值超出范围：vol");
            // The volume is rounded first and then divided as an integer, so a rest below 100 is
            // dropped: "12350" gives 123. Deal ticks keep that fraction.
            point.volume = rounded / 100;
        }
        for (const Scaled& scaled : kScaled) {
            if (!element[scaled.key].isString())
                continue;
            if (!numberMember(element, scaled.key, value, error))
                return common::Result::fail(error);
            point.*scaled.field = value * scaled.scale;
        }
        read.push_back(point);
    }
    points.insert(points.end(), read.begin(), read.end());
    return result;
}

// Numbers must be JSON numbers in this reply, except for the time; the K-line and time-share
// replies send theirs as strings. Ticks are appended in reply order.
common::Result parseDealTickReply(const std::string& reply, std::vector<common::DealTick>& ticks)
{
    Json::Value root;
    common::Result result = parseJsonReply(reply, root);
    if (!result.success)
        return result;
    const Json::Value& data = root["data"];
    if (!data.isArray())
        return common::Result::fail(kNoData);
    std::vector<common::DealTick> read;
    common::DealTick tick;
    int32_t position = 0;
    for (const Json::Value& element : data) {
        if (!element.isObject())
            return common::Result::fail(kNoData);
        // The text is read as one decimal number up to the first character that is not a digit,
        // with no repacking of date parts.
        if (element["td_datetime"].isString())
            tick.time = uint64_t(std::strtoll(element["td_datetime"].asString().c_str(), nullptr, 10));
        if (element["vol"].isNumeric()) {
            const double lots = element["vol"].asDouble() / 100; // parts of a lot are kept
            if (!std::isfinite(lots))
                return common::Result::fail("数值超出范围：vol");
            tick.volume = lots;
        }
        if (element["amt"].isNumeric())
            tick.price = element["amt"].asDouble() * 1000;
        // The sequence is the position within this reply and starts at 0 again with the next one,
        // so it does not identify a tick across replies.
        tick.sequence = position++;
        tick.reserved = 0;
        tick.dealCount = 1;
        tick.side = 2;
        read.push_back(tick);
    }
    ticks.insert(ticks.end(), read.begin(), read.end());
    return result;
}

// Unlike the list parsers this one fills a single record, and it fails when findCode does not know
// the index code. A missing figure is no failure; its field keeps the record's default.
common::Result parseQuoteReply(const std::string& reply, common::TableQuote& quote,
                               const std::function<bool(const std::string&, common::CodeID&)>& findCode)
{
    Json::Value root;
    common::Result result = parseJsonReply(reply, root);
    if (!result.success)
        return result;
    const Json::Value& data = root["data"];
    if (!data.isObject())
        return common::Result::fail(kNoData);
    common::TableQuote read;
    if (data["date_time"].isString()) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        std::sscanf(data["date_time"].asString().c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
        // 2024-03-05 09:30:15 becomes 20240305093015, then 20240305093015000 with the milliseconds
        // added.
        read.quoteTime = (uint64_t(y) * 10000000000ull + uint64_t(mo) * 100000000ull +
                          uint64_t(d) * 1000000ull + uint64_t(h) * 10000ull + uint64_t(mi) * 100ull +
                          uint64_t(s)) * 1000ull;
    }
    std::string indexCode = data["index_code"].isString() ? Convert::utf8_2_gbk(data["index_code"].asString()) : "";
    // The order of the tests matters: calling an empty std::function throws, so findCode is tested
    // before it is used.
    if (indexCode.empty() || !findCode || !findCode(indexCode, read.code))
        return common::Result::fail("找不到指数代码：" + replyForMessage(indexCode));
    struct Field {
        const char* key;
        double common::TableQuote::*field;
    };
    // These values are copied as sent, without the factor 1000 that the list parsers apply to
    // prices.
    static const Field kFields[] = {
        {"open_index", &common::TableQuote::open},
        {"high_index", &common::TableQuote::high},
        {"low_index", &common::TableQuote::low},
        {"latest_index", &common::TableQuote::latest},
        {"last_close", &common::TableQuote::previousClose},
        {"trans_amt", &common::TableQuote::amount},
        {"chg", &common::TableQuote::change},
        {"chg_ratio", &common::TableQuote::changeRatio},
        {"turnover_ratio", &common::TableQuote::turnoverRatio},
        {"rangepct", &common::TableQuote::amplitude},
        {"total_mv", &common::TableQuote::totalMarketValue},
        {"float_market_value", &common::TableQuote::circulatingMarketValue},
    };
    for (const Field& field : kFields)
        if (data[field.key].isNumeric())
            read.*field.field = data[field.key].asDouble();
    if (data["vol"].isNumeric()) {
        int64_t lots = 0;
        // Divides first and rounds afterwards: 12350 gives 123.5 and then 124. A negative result
        // is refused because the cast to unsigned below would turn it into a huge number.
        if (!roundToInt64(data["vol"].asDouble() / 100, lots) || lots < 0)
            return common::Result::fail("数值超出范围：vol");
        read.volume = uint64_t(lots);
    }
    struct Count {
        const char* key;
        uint32_t common::TableQuote::*field;
    };
    static const Count kCounts[] = {
        {"rising_number_households", &common::TableQuote::risingCount},
        {"drop_number", &common::TableQuote::fallingCount},
        {"ping_family_number", &common::TableQuote::unchangedCount},
    };
    // isUInt refuses negative, fractional and too large numbers, so asUInt cannot throw here; such
    // a count is skipped, not reported.
    for (const Count& count : kCounts)
        if (data[count.key].isUInt())
            read.*count.field = data[count.key].asUInt();
    // The caller's quote is replaced as a whole, fields missing in the reply included.
    quote = read;
    return result;
}

// base must come without a trailing slash, as the path adds its own. A false from post means that
// the reply is not parsed but quoted in the failure message.
common::Result queryKline(const ExtendHttp& http, const std::string& base,
                          const common::KlineRequest& request, std::vector<common::KlineBar>& bars)
{
    std::string reply;
    if (!http.post(base + "/getActiveMarketValue", klineRequestBody(request), reply))
        return transportFailure(reply);
    return parseKlineReply(reply, bars);
}

common::Result queryTimeShare(const ExtendHttp& http, const std::string& base,
                              const common::TimeShareRequest& request,
                              std::vector<common::TimeShareData>& points)
{
    std::string reply;
    if (!http.post(base + "/getActiveMarketValueTime", timeShareRequestBody(request), reply))
        return transportFailure(reply);
    return parseTimeShareReply(reply, points);
}

// The request names neither a code nor a day; the service alone decides which ticks come back.
common::Result queryDealTick(const ExtendHttp& http, const std::string& base,
                             std::vector<common::DealTick>& ticks)
{
    std::string reply;
    if (!http.get(base + "/getActiveMarketTransDetail", reply))
        return transportFailure(reply);
    return parseDealTickReply(reply, ticks);
}

common::Result queryQuote(const ExtendHttp& http, const std::string& base, common::TableQuote& quote,
                          const std::function<bool(const std::string&, common::CodeID&)>& findCode)
{
    std::string reply;
    if (!http.get(base + "/getActiveMarketValuePrice", reply))
        return transportFailure(reply);
    return parseQuoteReply(reply, quote, findCode);
}

} // namespace feedstore
