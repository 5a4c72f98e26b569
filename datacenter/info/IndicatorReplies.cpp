#include "info/IndicatorReplies.h"
#include "common/JsonText.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace feedstore::info {

namespace {

// A JSON string of the text, quotes, backslashes and control bytes escaped.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string dateText(int64_t stamp)
{
    int64_t date = stamp / 1000000000LL;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(date / 10000),
                  static_cast<int>(date / 100 % 100), static_cast<int>(date % 100));
    return text;
}

bool parse(const std::string& reply, Json::Value& root)
{
    common::JsonReadOptions options;
    options.failIfExtra = true; // a reply with unpaired braces is no reply
    return common::parseJsonText(reply, root, options) && !root.isNull();
}

void takeAmount(const Json::Value& element, const char* key, double& field)
{
    const Json::Value& value = element[key];
    if (value.isString())
        field = std::atof(value.asString().c_str());
}

void takeDay(const Json::Value& element, const char* key, int64_t& field)
{
    const Json::Value& value = element[key];
    if (value.isString())
        field = dayOfDateText(value.asString());
}

// Rows of an array of objects; false when an element is no object.
template <typename Row, typename Fill>
bool readRows(const Json::Value& array, std::vector<Row>& rows, Fill fill)
{
    std::vector<Row> read(array.size());
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        if (!array[i].isObject())
            return false;
        fill(array[i], read[i]);
    }
    rows.swap(read);
    return true;
}

} // namespace

const char* jsonFailureText()
{
    return "json解析失败！";
}

std::string indicatorBody(const std::string& security, const IndicatorDateRange& range)
{
    return "{\"code\":" + jsonString(security) + ",\"start\":\"" + dateText(range.start) +
           "\",\"end\":\"" + dateText(range.end) + "\"}";
}

std::string profitRatioBody(const std::string& security, const IndicatorDateRange& range,
                            int adjustment)
{
    return "{\"companyCode\":" + jsonString(security) + ",\"tdDateBegin\":\"" +
           dateText(range.start) + "\",\"tdDateEnd\":\"" + dateText(range.end) + "\",\"af\":\"" +
           adjustmentCode(adjustment) + "\"}";
}

const char* adjustmentCode(int adjustment)
{
    return adjustment == 1 ? "q" : adjustment == 2 ? "h" : "b";
}

int64_t dayOfDateText(const std::string& text)
{
    size_t first = text.find('-');
    size_t second = first == std::string::npos ? std::string::npos : text.find('-', first + 1);
    auto number = [&](size_t from, size_t to) -> int64_t {
        if (from == std::string::npos || from >= text.size())
            return 0;
        return std::atoll(text.substr(from, to == std::string::npos ? to : to - from).c_str());
    };
    int64_t year = number(0, first);
    int64_t month = first == std::string::npos ? 0 : number(first + 1, second);
    int64_t day = second == std::string::npos ? 0 : number(second + 1, std::string::npos);
    // Pieces beyond any date would overflow; they give no day.
    if (year < 0 || year > 99999 || month < 0 || month > 99 || day < 0 || day > 99)
        return 0;
    return (year * 10000 + month * 100 + day) * 1000000000LL;
}

common::Result readCapitalFlowReply(const std::string& reply, std::vector<CapitalFlowRow>& rows)
{
    Json::Value root;
    if (!parse(reply, root) || !root.isArray())
        return common::Result::fail(jsonFailureText());
    bool read = readRows(root, rows, [](const Json::Value& e, CapitalFlowRow& row) {
        takeDay(e, "td_date", row.day);
        takeAmount(e, "large_buy_amt", row.largeBuy);
        takeAmount(e, "large_sell_amt", row.largeSell);
        takeAmount(e, "big_buy_amt", row.bigBuy);
        takeAmount(e, "big_sell_amt", row.bigSell);
        takeAmount(e, "middle_buy_amt", row.middleBuy);
        takeAmount(e, "middle_sell_amt", row.middleSell);
        takeAmount(e, "small_buy_amt", row.smallBuy);
        takeAmount(e, "small_sell_amt", row.smallSell);
    });
    return read ? common::Result::ok() : common::Result::fail(jsonFailureText());
}

common::Result readValuationReply(const std::string& reply, std::vector<ValuationBandRow>& rows)
{
    Json::Value root;
    if (!parse(reply, root) || !root.isArray())
        return common::Result::fail(jsonFailureText());
    bool read = readRows(root, rows, [](const Json::Value& e, ValuationBandRow& row) {
        takeDay(e, "td_date", row.day);
        takeAmount(e, "bfq_up_line", row.unadjustedUpper);
        takeAmount(e, "bfq_down_line", row.unadjustedLower);
        takeAmount(e, "up_line", row.upper);
        takeAmount(e, "down_line", row.lower);
    });
    return read ? common::Result::ok() : common::Result::fail(jsonFailureText());
}

common::Result readProfitRatioReply(const std::string& reply, std::vector<ProfitRatioRow>& rows)
{
    Json::Value root;
    if (!parse(reply, root) || !root.isObject() || !root["data"].isArray())
        return common::Result::fail(jsonFailureText());
    bool read = readRows(root["data"], rows, [](const Json::Value& e, ProfitRatioRow& row) {
        takeDay(e, "tdDate", row.day);
        const Json::Value& ratio = e["closeRatio"];
        if (ratio.isDouble())
            row.ratio = ratio.asDouble() / 100;
    });
    return read ? common::Result::ok() : common::Result::fail(jsonFailureText());
}

} // namespace feedstore::info
