/*
 * Serves a simulated information centre: money flows, valuation lines, news, a survey and
 * agreements to sign. install() binds the paths to handlers, which look up the fault planted for
 * their path, build rows from the market and from seeded draws, and spoil the reply where the
 * fault asks for it. The same seed, date and minute give the same figures, so lists, articles and
 * rankings agree with each other. m_mutex guards the faults and survey sheets, m_flowMutex the
 * cached flow rows, while m_submitted records what accounts closed, answered or signed. Chinese
 * texts stay GBK inside and turn into UTF-8 on their way into the JSON.
 */
#include "InfoPeer.h"
#include "common/JsonText.h"
#include "LoginPeer.h"
#include "peerkit/MarketClock.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include "common/Convert.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace peerinfo {
namespace {

using peermarket::Security;

std::string compactJson(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

bool parseBody(const std::string& body, Json::Value& root)
{
    // The handlers look members up by name, which needs an object; a body that is an array or a
    // bare number counts as unreadable.
    return common::parseJsonText(body, root) && root.isObject();
}

int dateNumber(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    // "2024-06-05" becomes 20240605, and so does "2024-6-5". A text without three numbers gives 0,
    // which the callers take as no date. Month and day are not checked for their range.
    if (std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day) != 3)
        return 0;
    return year * 10000 + month * 100 + day;
}

std::string dateText(int date)
{
    char text[16];
    // Undoes dateNumber(): 20240605 / 100 is 202406, whose last two digits are month 06, which
    // gives "2024-06-05".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
    return text;
}

// The weekdays from start to end (at most 400 of them).
std::vector<int> weekdays(int start, int end)
{
    std::vector<int> days;
    // A start of 0 is a date that dateNumber() could not read. It gives no days, and so does an
    // end before the start.
    if (start <= 0 || end < start)
        return days;
    std::tm day{};
    day.tm_year = start / 10000 - 1900;
    day.tm_mon = start / 100 % 100 - 1;
    day.tm_mday = start % 100;
    day.tm_hour = 12;
    // When a range is too long, its earliest 400 weekdays are kept and the later ones dropped.
    // `guard` bounds the calendar days walked.
    for (int guard = 0; guard < 4000 && days.size() < 400; ++guard) {
        // timegm() rewrites its argument, so it gets a copy while `day` just counts tm_mday up
        // past the month's end. May 32 then comes out as June 1. From 20240531, a Friday, to
        // 20240603 the result is those two days.
        std::tm normal = day;
        std::time_t t = timegm(&normal);
        std::tm parts{};
        std::tm* at = gmtime_r(&t, &parts); // routes answer on several threads
        int date = (at->tm_year + 1900) * 10000 + (at->tm_mon + 1) * 100 + at->tm_mday;
        if (date > end)
            break;
        // Saturdays (6) and Sundays (0) are left out. Public holidays are not known here and stay
        // in.
        if (at->tm_wday != 0 && at->tm_wday != 6)
            days.push_back(date);
        ++day.tm_mday;
    }
    return days;
}

// Beijing date yyyymmdd and time HHMMSS of milliseconds since 1970 UTC.
void beijingOf(uint64_t ms, uint32_t& date, uint32_t& time)
{
    // Shifting by eight hours and then reading the UTC fields gives Beijing time whatever zone the
    // host is set to: 02:00:00 UTC comes out as 100000.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000) + 8 * 3600;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    date = static_cast<uint32_t>((parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday);
    time = static_cast<uint32_t>(parts.tm_hour * 10000 + parts.tm_min * 100 + parts.tm_sec);
}

double seeded(const Security& security, int date, int field)
{
    // One security, date and field give the same number at every call, without any stored state.
    // The field number keeps the figures of a day apart (0 to 7 capital flow, from 100 valuation,
    // from 200 profit ratio, 400 and up the rest), so a new figure needs one of its own.
    peermarket::Random random(security.seed ^ (uint64_t(date) << 8) ^ uint64_t(field));
    return random.uniform();
}

std::string amountText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

peerkit::HttpReply errorObject()
{
    return peerkit::HttpReply::json(R"({"code":500,"msg":"internal error"})");
}

peerkit::HttpReply rowsReply(const Json::Value& rows, IndicatorFault fault, bool wrapped)
{
    // Callers apply WrongTypes themselves while they build the rows; the faults handled here
    // replace or cut the finished list. A fault that this function doesn't know leaves the reply
    // as it is.
    if (fault == IndicatorFault::ErrorObject)
        return errorObject();
    Json::Value list = rows;
    if (fault == IndicatorFault::EmptyArray)
        list = Json::Value(Json::arrayValue);
    if (fault == IndicatorFault::NotObjects) {
        list = Json::Value(Json::arrayValue);
        list.append(1);
        list.append(2);
    }
    Json::Value reply = list;
    // With `wrapped` the list sits under "data" beside a code; without it the reply is the bare
    // array.
    if (wrapped) {
        reply = Json::Value(Json::objectValue);
        reply["code"] = 0;
        reply["msg"] = "success";
        reply["data"] = list;
    }
    std::string text = compactJson(reply);
    // The last character is the closing bracket or brace, so dropping it leaves JSON that does not
    // parse.
    if (fault == IndicatorFault::UnpairedBraces && !text.empty())
        text.pop_back();
    return peerkit::HttpReply::json(text);
}

} // namespace

InfoService::InfoService(InfoPeerOptions options,
                         std::shared_ptr<const peermarket::PeerMarket> market)
    : m_options(options), m_market(std::move(market))
{
}

double InfoService::capitalFlowAmount(const Security& security, int date, int field)
{
    // The draw is cut to a whole number of hundredths before the division, so the amount has two
    // decimals at most and prints without a further change: a draw of 0.5 gives 500000000 and then
    // 5000000.00.
    return static_cast<double>(static_cast<int64_t>(seeded(security, date, field) * 1e9)) / 100;
}

double InfoService::valuationLine(const Security& security, int date, int field)
{
    // The lines run from 60% to 140% of the previous close, or of 10 where there is none. With a
    // close of 20 and a draw of 0.5 the line is 20.00.
    double base = security.previousClose > 0 ? security.previousClose : 10;
    return static_cast<double>(
               static_cast<int64_t>(base * (0.6 + 0.8 * seeded(security, date, 100 + field)) * 100)) /
           100;
}

double InfoService::profitRatioPercent(const Security& security, int date, char af)
{
    // Gives tenths of a percent: a draw of 0.5 becomes 500 and then 50.0. The letter is part of
    // the field number, so each letter has a series of its own.
    return static_cast<double>(static_cast<int>(seeded(security, date, 200 + af) * 1000)) / 10;
}

const Security* InfoService::find(const std::string& code) const
{
    // The market's own lookup goes first; then a bare code is searched, and the first security in
    // market order wins if several share it. The pointer leads into the market, which the service
    // holds for as long as it lives.
    if (const Security* security = m_market->find(code))
        return security;
    for (const Security& security : m_market->securities())
        if (security.code == code)
            return &security;
    return nullptr;
}

void InfoService::setFault(const std::string& path, IndicatorFault fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The fault stays on the path until another is set; setting IndicatorFault::None brings the
    // normal replies back.
    m_faults[path] = fault;
}

IndicatorFault InfoService::faultOf(const std::string& path) const
{
    // The handlers ask once per request and keep the value, so a fault changed meanwhile can't
    // split one reply.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_faults.find(path);
    return found == m_faults.end() ? IndicatorFault::None : found->second;
}

std::vector<const Security*> InfoService::watchList(const peermarket::PeerMarket& market)
{
    // These are the first five stocks in market order. The pointers lead into the market's own
    // list and must not outlive it.
    std::vector<const Security*> list;
    for (const Security& security : market.securities())
        if (security.kind == peermarket::Stock && list.size() < 5)
            list.push_back(&security);
    return list;
}

int InfoService::sessionMinutes() const
{
    uint32_t date = 0, time = 0;
    // A clock from the options stands in for the real one, so a test can choose the minute.
    beijingOf(m_options.clock ? m_options.clock() : peerkit::marketNowMs(), date, time);
    // The market is built for one trading date. Once that day is past, its whole session counts;
    // before it, nothing has traded yet.
    if (date != m_market->tradingDate())
        return date > m_market->tradingDate() ? peermarket::kSessionMinutes : 0;
    return peermarket::sessionMinutesAt(time);
}

FlowPeriod InfoService::flowPeriod(int dateType, const std::string& begin, const std::string& end) const
{
    FlowPeriod period;
    const uint32_t today = m_market->tradingDate();
    // Indexed by date type and counting the trading day itself: type 3 stands for 5 days, which
    // are 4 from the history and today. The 0 in front just fills the unused place.
    static const int kDays[] = {0, 1, 3, 5, 10};
    if (dateType >= 1 && dateType <= 4) {
        period.days = m_market->historyDates(kDays[dateType] - 1);
        period.days.push_back(today);
        return period;
    }
    const int first = dateNumber(begin), last = dateNumber(end);
    if (first <= 0 || last < first)
        return period;
    // Other date types use the range asked for, both ends included, out of the last 400 history
    // dates. Today is not looked for there but added last; flowRow() takes the first day as the
    // oldest.
    for (uint32_t day : m_market->historyDates(400))
        if (int(day) >= first && int(day) <= last)
            period.days.push_back(day);
    if (int(today) >= first && int(today) <= last)
        period.days.push_back(today);
    return period;
}

InfoService::FlowRow InfoService::flowRow(const Security& security, const FlowPeriod& period) const
{
    const int minutes = sessionMinutes();
    // The days of a period follow each other in the history, so its first day and their number are
    // enough to tell it from another. The address can stand for the security because the market
    // doesn't change while the service lives.
    const auto key = std::make_tuple(period.days.empty() ? 0u : period.days.front(), period.days.size(),
                                     minutes, &security);
    {
        // The lock ends with this block, so the row is worked out without holding other requests
        // up. Two threads may then compute the same row; emplace() keeps the first, and the second
        // is equal to it.
        std::lock_guard<std::mutex> lock(m_flowMutex);
        if (!m_flowRows.empty() && std::get<2>(m_flowRows.begin()->first) != minutes)
            m_flowRows.clear(); // a minute later: the rows of the minute before are done with
        auto found = m_flowRows.find(key);
        if (found != m_flowRows.end())
            return found->second;
    }
    FlowRow row;
    const peermarket::Snapshot now = m_market->snapshot(security, minutes);
    row.price = now.latest;
    row.currentRate = now.previousClose > 0 ? (now.latest / now.previousClose - 1) * 100 : 0;
    const auto& bars = m_market->dailyBars(security);
    // The binary search needs the bars sorted by date. A day without a bar gives null, and the
    // loop below then leaves it out of all sums.
    auto dayBar = [&](uint32_t date) -> const peermarket::Bar* {
        auto found = std::lower_bound(bars.begin(), bars.end(), date,
                                      [](const peermarket::Bar& bar, uint32_t d) { return bar.date < d; });
        return found != bars.end() && found->date == date ? &*found : nullptr;
    };
    // The close before the period's first day is the base for the change over the whole period.
    double amount = 0, before = m_market->previousCloseOf(security, period.days.front());
    double last = before;
    for (uint32_t date : period.days) {
        double dayAmount = 0, change = 0;
        // The trading day itself comes from the snapshot at the current minute, so its flow grows
        // through the session; the earlier days come from their finished bars.
        if (date == m_market->tradingDate()) {
            dayAmount = now.amount;
            change = now.previousClose > 0 ? now.latest / now.previousClose - 1 : 0;
            row.turnover += now.turnoverRate;
            last = now.latest;
        } else if (const peermarket::Bar* bar = dayBar(date)) {
            const double previous = m_market->previousCloseOf(security, date);
            dayAmount = bar->amount;
            change = previous > 0 ? bar->close / previous - 1 : 0;
            row.turnover += bar->turnoverRate;
            last = bar->close;
        } else {
            continue;
        }
        // The large orders lean the way the day went, a share of what it traded; the small
        // ones take most of the other side.
        const double lean = 0.25 * std::tanh(change * 30) + 0.12 * (seeded(security, int(date), 500) - 0.5);
        // tanh() holds the lean within a quarter of the day's amount, and the draw adds at most 6%
        // either way. A rise of 2% gives tanh(0.6), about 0.54, so with a middle draw some 13% of
        // the amount flows in. fundAnalysisValues() repeats this formula with the same fields 500
        // and 501; changing one alone makes the two replies disagree.
        const double main = dayAmount * lean;
        row.mainFlow += main;
        // Retail flow has the opposite sign and 55% to 90% of the size, so the two don't cancel
        // out fully.
        row.retailFlow -= main * (0.55 + 0.35 * seeded(security, int(date), 501));
        amount += dayAmount;
    }
    // Taken from the first base to the last price and not as a sum of daily changes: from 10 to
    // 10.5 is 5, in percent.
    row.periodChange = before > 0 ? (last / before - 1) * 100 : 0;
    row.mainFlow = std::round(row.mainFlow * 100) / 100;
    row.retailFlow = std::round(row.retailFlow * 100) / 100;
    // Worked out from the rounded flows, so the ratios fit the figures sent. They are fractions of
    // the amount traded, not percentages, and stay untouched when nothing was traded.
    if (amount > 0) {
        row.mainChange = row.mainFlow / amount;
        row.retailChange = row.retailFlow / amount;
    }
    std::lock_guard<std::mutex> lock(m_flowMutex);
    m_flowRows.emplace(key, row);
    return row;
}

peerkit::HttpReply InfoService::fundFlow(const std::string& path,
                                         const peerkit::HttpRequestView& request) const
{
    // A missing parameter reads as an empty text, which atoi() turns into 0, and 0 selects the
    // defaults further down.
    auto query = [&](const char* key) {
        auto found = request.query.find(key);
        return found == request.query.end() ? std::string() : found->second;
    };
    std::vector<const Security*> rows;
    if (path == kBlockFlowPath) {
        for (const Security& security : m_market->securities())
            if (security.kind == peermarket::Block)
                rows.push_back(&security);
    } else if (path == kStockFlowPath) {
        for (const Security& security : m_market->securities())
            if (security.kind == peermarket::Stock)
                rows.push_back(&security);
    } else if (path == kComponentFlowPath) {
        // A block code the market doesn't know gives a negative index, and the reply is then an
        // empty list with total 0. The constituents are positions in securities().
        int sector = m_market->indexOf(query("block_code"));
        if (sector >= 0)
            for (int member : m_market->constituents(sector))
                rows.push_back(&m_market->securities()[static_cast<size_t>(member)]);
    } else {
        // Any path not named above gets the watch list; of the installed ones that is
        // kOptionalFlowPath.
        rows = watchList(*m_market);
    }
    const FlowPeriod period =
        flowPeriod(std::atoi(query("date_type").c_str()), query("begin_date"), query("end_date"));
    std::vector<FlowRow> values;
    values.reserve(rows.size());
    for (const Security* security : rows)
        values.push_back(flowRow(*security, period));
    // Sort fields: 1 price, 2 turnover, 3 the period's change, 4 main flow, 5 its position
    // change, 6 retail flow, 7 its position change; order 1 rising, 2 falling, 0 the server's
    // own (main flow, falling).
    int field = std::atoi(query("field").c_str());
    const int order = std::atoi(query("order").c_str());
    // Order 0 also drops the field asked for, so field 2 with order 0 still ranks by main flow.
    // Any order other than 1 sorts falling.
    if (field < 1 || field > 7 || order == 0)
        field = 4;
    const bool ascending = order == 1;
    auto key = [field](const FlowRow& row) {
        switch (field) {
        case 1: return row.price;
        case 2: return row.turnover;
        case 3: return row.periodChange;
        case 5: return row.mainChange;
        case 6: return row.retailFlow;
        case 7: return row.retailChange;
        default: return row.mainFlow;
        }
    };
    // Sorts positions and not the rows, since rows[i] and values[i] belong together and must stay
    // in step.
    std::vector<size_t> ranked(rows.size());
    for (size_t i = 0; i < ranked.size(); ++i)
        ranked[i] = i;
    // Equal values keep the market's order in both directions, so a row does not jump between
    // pages from one request to the next. Reversing a rising result for the falling order would
    // turn the ties round too.
    std::stable_sort(ranked.begin(), ranked.end(), [&](size_t a, size_t b) {
        return ascending ? key(values[a]) < key(values[b]) : key(values[a]) > key(values[b]);
    });
    // A missing or negative value counts as 1.
    int size = std::max(1, std::atoi(query("page_size").c_str()));
    int index = std::max(1, std::atoi(query("page_index").c_str()));
    IndicatorFault fault = faultOf(path);
    if (fault == IndicatorFault::ErrorObject)
        return peerkit::HttpReply::json(R"({"code":500,"msg":")" +
                                        Convert::gbk_2_utf8("服务暂不可用") + "\"}");
    Json::Value list(Json::arrayValue);
    // The order must match `numbers` in the loop below, as the two are paired by position.
    static const char* const kKeys[] = {"price",       "current_rate", "px_change_rate",
                                        "turnover_rate", "main_flow",  "main_zjc",
                                        "retail_flow", "retail_zjc"};
    // Page 2 of size 20 covers positions 20 to 39. A page past the end gives an empty list, while
    // the total still tells the full count. The products are taken in size_t, so large page
    // numbers don't overflow an int.
    for (size_t i = size_t(index - 1) * size_t(size); i < rows.size() && i < size_t(index) * size_t(size);
         ++i) {
        if (fault == IndicatorFault::NotObjects) {
            list.append(static_cast<int>(i));
            continue;
        }
        const Security& security = *rows[ranked[i]];
        const FlowRow& v = values[ranked[i]];
        const double numbers[8] = {v.price,    v.currentRate, v.periodChange, v.turnover,
                                   v.mainFlow, v.mainChange,  v.retailFlow,   v.retailChange};
        Json::Value row(Json::objectValue);
        row["code"] = security.key();
        // The fault hands the GBK bytes on without conversion, so the name is not valid UTF-8 for
        // the client.
        row["name"] = fault == IndicatorFault::GbkBytes ? security.name
                                                        : Convert::gbk_2_utf8(security.name);
        for (int k = 0; k < 8; ++k)
            row[kKeys[k]] = fault == IndicatorFault::WrongTypes ? Json::Value(amountText(numbers[k]))
                                                                : Json::Value(numbers[k]);
        list.append(row);
    }
    if (fault == IndicatorFault::EmptyArray)
        list = Json::Value(Json::arrayValue);
    Json::Value reply(Json::objectValue);
    // Success is 200 here, while the survey and agreement replies use 0.
    reply["code"] = fault == IndicatorFault::CodeAsText ? Json::Value("0") : Json::Value(200);
    reply["msg"] = "success";
    reply["data"]["total"] = static_cast<int>(rows.size());
    reply["data"]["list"] = list;
    std::string text = compactJson(reply);
    if (fault == IndicatorFault::UnpairedBraces)
        text.pop_back();
    return peerkit::HttpReply::json(text);
}

peerkit::HttpReply InfoService::capitalFlow(const std::string& body) const
{
    static const char* const kKeys[] = {"large_buy_amt",  "large_sell_amt", "big_buy_amt",
                                        "big_sell_amt",   "middle_buy_amt", "middle_sell_amt",
                                        "small_buy_amt",  "small_sell_amt"};
    Json::Value request;
    IndicatorFault fault = faultOf(kCapitalFlowPath);
    Json::Value rows(Json::arrayValue);
    // An unreadable body, an unknown code and a range without weekdays all end in an empty array
    // and not in an error.
    if (parseBody(body, request))
        if (const Security* security = find(request["code"].asString()))
            for (int date : weekdays(dateNumber(request["start"].asString()),
                                     dateNumber(request["end"].asString()))) {
                Json::Value row(Json::objectValue);
                row["td_date"] = fault == IndicatorFault::WrongTypes ? Json::Value(date)
                                                                     : Json::Value(dateText(date));
                for (int k = 0; k < 8; ++k) {
                    // `k` is both the place in kKeys and the field of the seeded draw, so moving a
                    // key gives it another figure.
                    double amount = capitalFlowAmount(*security, date, k);
                    row[kKeys[k]] = fault == IndicatorFault::WrongTypes
                                        ? Json::Value(amount)
                                        : Json::Value(amountText(amount));
                }
                rows.append(row);
            }
    // This reply is the bare array, with no code around it, and so is that of valuation().
    return rowsReply(rows, fault, false);
}

peerkit::HttpReply InfoService::valuation(const std::string& body) const
{
    static const char* const kKeys[] = {"bfq_up_line", "bfq_down_line", "up_line", "down_line"};
    Json::Value request;
    IndicatorFault fault = faultOf(kValuationPath);
    Json::Value rows(Json::arrayValue);
    if (parseBody(body, request))
        if (const Security* security = find(request["code"].asString()))
            for (int date : weekdays(dateNumber(request["start"].asString()),
                                     dateNumber(request["end"].asString()))) {
                Json::Value row(Json::objectValue);
                row["td_date"] = dateText(date);
                for (int k = 0; k < 4; ++k) {
                    double line = valuationLine(*security, date, k);
                    // Lines travel as texts with two decimals. WrongTypes sends numbers here but
                    // leaves the date alone, unlike in capitalFlow().
                    row[kKeys[k]] = fault == IndicatorFault::WrongTypes ? Json::Value(line)
                                                                        : Json::Value(amountText(line));
                }
                rows.append(row);
            }
    return rowsReply(rows, fault, false);
}

peerkit::HttpReply InfoService::profitRatio(const std::string& body) const
{
    Json::Value request;
    IndicatorFault fault = faultOf(kProfitRatioPath);
    Json::Value rows(Json::arrayValue);
    if (parseBody(body, request)) {
        std::string af = request["af"].asString();
        if (const Security* security = find(request["companyCode"].asString()))
            for (int date : weekdays(dateNumber(request["tdDateBegin"].asString()),
                                     dateNumber(request["tdDateEnd"].asString()))) {
                Json::Value row(Json::objectValue);
                row["tdDate"] = dateText(date);
                // The first character of "af" selects the series, and 'b' stands in when the
                // member is missing or empty.
                double percent = profitRatioPercent(*security, date, af.empty() ? 'b' : af[0]);
                // The normal type here is a number and the fault sends a text, the other way round
                // from capitalFlow() and valuation().
                row["closeRatio"] = fault == IndicatorFault::WrongTypes
                                        ? Json::Value(amountText(percent))
                                        : Json::Value(percent);
                rows.append(row);
            }
    }
    return rowsReply(rows, fault, true);
}

namespace {

std::string figure(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A news item about a security on the market's day, from its figures: the day before's move,
// what it traded, its sector. `n` picks the kind of item.
void writeNews(const peermarket::PeerMarket& market, const Security& security, size_t n,
               InfoService::NewsEntry& entry, std::string& text)
{
    // Each round of eight items is a day further back: its texts tell of that day's bar.
    const auto& days = market.dailyBars(security);
    // `n` carries both choices: n / 8 is how many days back, capped at the oldest bar, and n % 8
    // the kind of item. With n = 17 and 250 bars the item is of kind 1 and uses bar 247, two
    // before the last.
    const size_t back = std::min(n / 8, days.empty() ? size_t(0) : days.size() - 1);
    const size_t at = days.empty() ? 0 : days.size() - 1 - back;
    const peermarket::Bar last = days.empty() ? peermarket::Bar{} : days[at];
    // The oldest bar has none before it, so its own opening price serves as the base of the move.
    const double previous = at > 0 ? days[at - 1].close : last.open;
    const double change = previous > 0 ? (last.close / previous - 1) * 100 : 0;
    const std::string day = back == 0 ? std::string("上一交易日")
                                      : std::to_string(last.date / 100 % 100) + "月" + std::to_string(last.date % 100) + "日";
    const peermarket::Security* industry = market.industryOf(security);
    const std::string sector = industry ? industry->name : std::string("沪深");
    // An annual report covers the year before: on 20240605 this is 2023.
    const std::string year = std::to_string(market.tradingDate() / 10000 - 1);
    const std::string& name = security.name;
    const std::string moved = std::string(change >= 0 ? "涨" : "跌") + figure(std::fabs(change), 2) + "%";
    const std::string amount = figure(last.amount / 1e8, 2) + "亿元";
    // Nothing but the market, the security and `n` goes into the texts, so a second call with the
    // same three gives the same item. Numbers that stand in both title and text must be formed
    // alike: for n = 4 both name 7 institutions.
    switch (n % 8) {
    case 0:
        entry.title = name + "：" + day + "收" + moved + "，成交" + amount;
        text = name + "（" + security.code + "）" + day + "收于" + figure(last.close, 2) + "元，" + moved +
               "，成交额" + amount + "，换手率" + figure(last.turnoverRate, 2) + "%。";
        break;
    case 1:
        entry.title = (back == 0 ? std::string() : day) + sector + "板块异动，" + name + (change >= 0 ? "领涨" : "走弱");
        text = sector + "板块盘中波动加大，" + name + day + moved + "，板块内个股表现分化。";
        break;
    case 2:
        entry.title = name + "发布" + year + "年年度报告";
        text = name + "披露" + year + "年年度报告，公司全年经营稳健，详见公告全文。";
        break;
    case 3:
        entry.title = name + "：关于\"提质增效重回报\"行动方案的公告";
        text = name + "董事会审议通过\"提质增效重回报\"行动方案，将持续提升经营质量与投资者回报。";
        break;
    case 4:
        entry.title = name + "获" + std::to_string(3 + n % 9) + "家机构调研";
        text = std::to_string(3 + n % 9) + "家机构近日调研" + name + "，关注" + sector + "业务进展。";
        break;
    case 5:
        entry.title = name + "：关于召开" + std::to_string(market.tradingDate() / 10000) + "年第" +
                      std::to_string(1 + n % 3) + "次临时股东大会的通知";
        text = name + "定于近期召开临时股东大会，审议董事会提交的议案。";
        break;
    case 6:
        entry.title = (back == 0 ? std::string() : day) + name + "融资余额" + (change >= 0 ? "增加" : "减少") +
                      figure(last.amount / 1e9, 2) + "亿元";
        text = day + name + "融资买入额占成交额的" + figure(5 + n % 10, 1) + "%，融资余额" +
               (change >= 0 ? "增加" : "减少") + "。";
        break;
    default:
        entry.title = name + "股东减持计划实施完毕";
        text = name + "公告，持股5%以上股东的减持计划已实施完毕，合计减持不超过总股本的1%。";
        break;
    }
}

} // namespace

std::vector<InfoService::NewsEntry> InfoService::newsEntries(const peermarket::PeerMarket& market,
                                                             const std::string& path, const std::string& host)
{
    std::vector<NewsEntry> entries;
    // The watch list's news are of its stocks; the others of stocks across the market.
    const bool watch = path == kWatchNewsPath;
    // `step` spreads the picks over the market: with 3, the stocks at 0, 3, 6 and so on are taken.
    const size_t step = path == kBriefPath ? 3 : path == kHotNewsPath ? 5 : 2;
    // The offset starts each list at another kind. Items then move on by 3, which shares no factor
    // with the 8 kinds, so eight items in a row are all different: from 0 the kinds run 0, 3, 6,
    // 1, 4, 7, 2, 5.
    const size_t kindOffset = path == kHotspotPath ? 0 : path == kBriefPath ? 3 : path == kHotNewsPath ? 5 : 1;
    std::vector<const Security*> stocks = watchList(market);
    if (!watch) {
        stocks.clear();
        size_t i = 0;
        // The order of the conditions matters: `i` is raised after the test for the kind, so it
        // counts stocks and not securities in general.
        for (const Security& security : market.securities())
            if (security.kind == peermarket::Stock && i++ % step == 0 && stocks.size() < 12)
                stocks.push_back(&security);
    }
    const uint32_t date = market.tradingDate();
    // With fewer than twelve stocks the list goes round again: on a watch list of five, item 5 is
    // about the first stock once more, with another kind. A market without stocks gives no items.
    for (size_t n = 0; n < 12 && !stocks.empty(); ++n) {
        const Security& security = *stocks[n % stocks.size()];
        NewsEntry entry;
        entry.secCode = security.code;
        std::string text;
        writeNews(market, security, n * 3 + kindOffset, entry, text);
        // The id is the very number passed to writeNews(), and newsArticle() needs it to rebuild
        // the same item from the link.
        entry.link = "http://" + host + "/news/" + security.code + "?id=" + std::to_string(n * 3 + kindOffset);
        // Newest first, as a news list runs: 15:59 and then 35 minutes earlier an item.
        const size_t minute = 15 * 60 + 59 - n * 35;
        // Minute 959 is 15:59, and the twelfth item comes out at 959 - 385 = 574, or 09:34. The
        // value is unsigned, so from the 29th item on it would wrap below zero; a longer list
        // needs a smaller gap.
        char time[32];
        std::snprintf(time, sizeof time, "%04u-%02u-%02u %02zu:%02zu:00", date / 10000, date / 100 % 100, date % 100,
                      minute / 60, minute % 60);
        entry.releaseTime = time;
        entries.push_back(entry);
    }
    return entries;
}

bool InfoService::newsArticle(const peermarket::PeerMarket& market, const std::string& code, size_t id,
                              NewsEntry& entry, std::string& text)
{
    for (const Security& security : market.securities())
        if (security.kind == peermarket::Stock && security.code == code) {
            // Fills the code, title and text; link and release time are left as the caller had
            // them. Without a matching stock nothing is touched and the result is false.
            entry.secCode = code;
            writeNews(market, security, id, entry, text);
            return true;
        }
    return false;
}

peerkit::HttpReply InfoService::news(const std::string& path,
                                     const peerkit::HttpRequestView& request) const
{
    IndicatorFault fault = faultOf(path);
    // The hot news have an envelope of their own, with success, errorCode and the list under
    // body.listData. The other three lists use code, msg and data.
    const bool edition5 = path == kHotNewsPath;
    auto host = request.headers.find("Host");
    if (fault == IndicatorFault::ErrorObject)
        return errorObject();
    // A refusal is sent in the hot-news form on whichever path it is set, and no items are made
    // for it.
    if (fault == IndicatorFault::Refusal) {
        Json::Value refusal(Json::objectValue);
        refusal["success"] = false;
        refusal["errorCode"] = 10001;
        refusal["message"] = Convert::gbk_2_utf8(";重复签订");
        return peerkit::HttpReply::json(compactJson(refusal));
    }
    Json::Value list(Json::arrayValue);
    // Links lead back to the host name the client used, so they work from where it stands; without
    // the header the loopback address is used.
    for (const NewsEntry& entry :
         newsEntries(*m_market, path, host == request.headers.end() ? std::string("127.0.0.1") : host->second)) {
        if (fault == IndicatorFault::NotObjects) {
            list.append(entry.secCode);
            continue;
        }
        Json::Value row(Json::objectValue);
        auto text = [&](const std::string& gbk) {
            return fault == IndicatorFault::GbkBytes ? Json::Value(gbk)
                                                     : Json::Value(Convert::gbk_2_utf8(gbk));
        };
        // As a number the code loses its leading zeros: "000001" becomes 1.
        row["secCode"] = fault == IndicatorFault::WrongTypes
                             ? Json::Value(std::atoi(entry.secCode.c_str()))
                             : text(entry.secCode);
        row["informationTitle"] = text(entry.title);
        row["sourceAddress"] = text(entry.link);
        row["releaseTime"] = text(entry.releaseTime);
        list.append(row);
    }
    if (fault == IndicatorFault::EmptyArray)
        list = Json::Value(Json::arrayValue);
    Json::Value reply(Json::objectValue);
    if (edition5) {
        reply["success"] = true;
        reply["errorCode"] = 0;
        reply["message"] = "";
        reply["body"]["listData"] = list;
    } else {
        reply["code"] = 0;
        reply["msg"] = "success";
        reply["data"] = list;
    }
    std::string text = compactJson(reply);
    if (fault == IndicatorFault::UnpairedBraces)
        text.pop_back();
    return peerkit::HttpReply::json(text);
}

std::vector<int> InfoService::stlsDates(const Security& security) const
{
    std::vector<int> dates;
    for (int date : weekdays(20240101, 20240531))
        if (seeded(security, date, 400) < 0.08)
            dates.insert(dates.begin(), date);
    // This date lies after the end of the span, so the list stays sorted with it in front.
    if (m_newerStlsDate)
        dates.insert(dates.begin(), 20240604);
    return dates;
}

peerkit::HttpReply InfoService::stls(const peerkit::HttpRequestView& request) const
{
    auto found = request.query.find("sec_code");
    const Security* security = found == request.query.end() ? nullptr : find(found->second);
    IndicatorFault fault = faultOf(kStlsPath);
    if (fault == IndicatorFault::ErrorObject)
        return errorObject();
    Json::Value data(Json::arrayValue);
    // A missing or unknown code leaves the list empty, and the reply still reports success.
    if (security)
        for (int date : stlsDates(*security))
            data.append(fault == IndicatorFault::WrongTypes ? Json::Value(date)
                                                            : Json::Value(dateText(date)));
    if (fault == IndicatorFault::EmptyArray)
        data = Json::Value(Json::arrayValue);
    Json::Value reply(Json::objectValue);
    reply["code"] = fault == IndicatorFault::CodeAsText ? Json::Value("200") : Json::Value(200);
    reply["msg"] = "success";
    reply["data"] = data;
    std::string text = compactJson(reply);
    if (fault == IndicatorFault::UnpairedBraces)
        text.pop_back();
    return peerkit::HttpReply::json(text);
}

namespace {

// The demo account's paid orders (two paid in the same second).
struct DemoOrder {
    const char* number;
    const char* sku;
    int duration;
    const char* paid;
};
// Every account starts with these same orders; which of them are signed is kept per account in
// m_submitted. The names are GBK and are converted when sent.
constexpr DemoOrder kOrders[] = {{"QV2024060502", "Level-2 行情", 12, "2024-06-05 10:00:01"},
                                 {"QV2024060501", "Level-2 行情", 3, "2024-06-05 10:00:01"},
                                 {"QV2024060401", "\"智能\"选股", 1, "2024-06-04 09:15:00"}};

bool knownOrder(const std::string& number)
{
    // The comparison with std::string goes by content, not by pointer.
    for (const auto& o : kOrders)
        if (number == o.number)
            return true;
    return false;
}

// The three documents the reminder links to, in its order: risk disclosure, advisory service
// agreement, unsuitability warning.
Json::Value agreementList()
{
    const struct {
        int id;
        const char* title;
        const char* content;
    } kDocuments[] = {
        {7, "业务风险揭示书",
         "尊敬的Quorvin用户：证券投资有风险，行情与资讯仅供参考，不构成投资建议。"
         "您应根据自身的风险承受能力审慎决策，自行承担投资风险。"},
        {3, "投顾服务协议",
         "本协议由您与Quorvin服务提供方订立。服务期内，Quorvin为您提供Level-2 行情与选股工具；"
         "服务期满自动终止，已付费用不予退还。"},
        {9, "金融产品或服务不适当警示函",
         "经评估，您所购买的Quorvin增值服务的风险等级可能高于您的风险承受能力。"
         "如您坚持购买，请确认已知悉并自愿承担相应风险。"},
    };
    // The array keeps the order of the table, whose ids run 7, 3, 9, so sorting by id would change
    // what the client shows first.
    Json::Value agreements(Json::arrayValue);
    for (const auto& d : kDocuments) {
        Json::Value item(Json::objectValue);
        item["id"] = d.id;
        item["title"] = Convert::gbk_2_utf8(d.title);
        item["content"] = Convert::gbk_2_utf8(d.content);
        agreements.append(item);
    }
    return agreements;
}

std::string hexOf(uint64_t value)
{
    char text[24];
    // Padded with zeros to 16 digits, so all sheet numbers have one length: 255 gives
    // 00000000000000ff.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

std::string InfoService::userOf(const peerkit::HttpRequestView& request)
{
    auto token = request.headers.find("X-User-Token");
    const std::string user =
        token == request.headers.end() ? std::string() : peerlogin::userOfSessionToken(token->second);
    // Requests without a token, or with one that belongs to no user, all share the account "-".
    // The name is therefore never empty, and userBusiness() can use an empty owner to mean that a
    // sheet was not found.
    return user.empty() ? std::string("-") : user;
}

std::string InfoService::sheetOf(const std::string& user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The map runs from sheet to account, so this direction needs a walk through it. An account
    // keeps its sheet for the whole run, and the survey address stays the same however often it is
    // asked for. The function locks m_mutex itself, so a caller must not hold it.
    for (const auto& [sheet, owner] : m_sheets)
        if (owner == user)
            return sheet;
    // An address that names no account: a number of this run's own per account.
    static std::random_device device;
    // random_device yields 32 bits a call, so two calls fill the 64.
    std::string sheet = hexOf((uint64_t(device()) << 32) ^ device());
    m_sheets[sheet] = user;
    return sheet;
}

bool InfoService::surveyDone(const std::string& user) const
{
    // The keys must be spelt exactly as userBusiness() inserts them. They hold the paper's number,
    // so a new paper is offered again to accounts that dealt with the old one.
    const std::string prefix = "survey " + user + " " + std::to_string(kSurveyPaper) + " ";
    return m_submitted.contains(prefix + "answered") || m_submitted.contains(prefix + "closed");
}

peerkit::HttpReply InfoService::userBusiness(const std::string& path, const peerkit::HttpRequestView& request)
{
    IndicatorFault fault = faultOf(path);
    if (fault == IndicatorFault::ErrorObject)
        return peerkit::HttpReply::json(R"({"code":500,"msg":")" +
                                        Convert::gbk_2_utf8("服务暂不可用") + "\"}");
    const std::string user = userOf(request);
    Json::Value body;
    // Parsed for all five paths but needed just for signing; an unreadable body does no harm to
    // the other four.
    const bool parsed = parseBody(request.body, body);
    Json::Value reply(Json::objectValue);
    // The reply starts out as a success and the branches add to it or overwrite the code, so
    // closing the survey needs no more than the insert.
    reply["code"] = fault == IndicatorFault::CodeAsText ? Json::Value("0") : Json::Value(0);
    reply["msg"] = "success";
    if (path == kSurveyFramePath) {
        // Asked until the account answered or closed it.
        auto host = request.headers.find("Host");
        reply["data"]["isFrameState"] = surveyDone(user) ? 0 : 1;
        // The questionnaire page lives on this peer, at the address the client used.
        reply["data"]["frameUrlPC"] =
            "http://" + (host == request.headers.end() ? std::string("127.0.0.1:28180") : host->second) +
            "/web/survey.html?paper=" + std::to_string(kSurveyPaper) + "&sheet=" + sheetOf(user);
        reply["data"]["frameCloseable"] = 1;
    } else if (path == kSurveyClosePath) {
        m_submitted.insert("survey " + user + " " + std::to_string(kSurveyPaper) + " closed");
    } else if (path == kSurveyAnswerPath) {
        // The answer comes from the web page, which knows the sheet number from its address, so
        // the account is found by the sheet and not by the request's token.
        auto sheet = request.query.find("sheet");
        std::string owner;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto found = sheet == request.query.end() ? m_sheets.end() : m_sheets.find(sheet->second);
            if (found != m_sheets.end())
                owner = found->second;
        }
        // The answer is recorded for the sheet's owner, and surveyDone() then stops the client
        // from being asked. An unknown or missing sheet records nothing.
        if (owner.empty()) {
            reply["code"] = 404;
            reply["msg"] = Convert::gbk_2_utf8("问卷不存在");
        } else {
            m_submitted.insert("survey " + owner + " " + std::to_string(kSurveyPaper) + " answered");
        }
    } else if (path == kAgreementFramePath) {
        // The account's orders it has not signed yet, with the documents to sign.
        Json::Value orders(Json::arrayValue);
        for (const auto& o : kOrders) {
            // The key is the one written on signing, so a signed order drops off the list at the
            // next request. When all are signed, the list is an empty array.
            if (m_submitted.contains("agreement " + user + " " + o.number))
                continue;
            Json::Value order(Json::objectValue);
            order["orderNo"] = o.number;
            order["skuName"] = fault == IndicatorFault::GbkBytes ? std::string(o.sku) : Convert::gbk_2_utf8(o.sku);
            order["serviceDuration"] = o.duration;
            order["payTime"] = o.paid;
            orders.append(order);
        }
        reply["data"]["orderInfoUnsignedDTOList"] = orders;
        reply["data"]["agreementList"] = agreementList();
        if (fault == IndicatorFault::NotObjects)
            reply["data"]["agreementList"].append(5);
    } else if (path == kAgreementSubmitPath) {
        // `parsed` is tested first, because the lookup by name needs the body to be an object.
        const std::string order = parsed && body["orderNo"].isString() ? body["orderNo"].asString() : std::string();
        // Unknown numbers are turned away before the insert, so no agreement is recorded for an
        // order that doesn't exist. The insert itself then tells whether the order was signed
        // already, with no separate look beforehand that another request could get ahead of.
        if (!knownOrder(order)) {
            reply["code"] = 10002;
            reply["msg"] = Convert::gbk_2_utf8("订单不存在");
        } else if (!m_submitted.insert("agreement " + user + " " + order)) {
            reply["code"] = 10001;
            reply["msg"] = Convert::gbk_2_utf8("协议已签订");
        }
    }
    std::string text = compactJson(reply);
    if (fault == IndicatorFault::UnpairedBraces)
        text.pop_back();
    return peerkit::HttpReply::json(text);
}

std::array<double, 8> InfoService::fundAnalysisValues(const Security& security) const
{
    // The day's amount traded up to the peer's minute, as the quote peer has it, by order size:
    // each size a share of it, bought and sold; the large orders' net is the main force's flow
    // of the day (as "当日" of the capital-flow ranking has it), the medium and small orders take
    // most of the other side. Ten-thousands of yuan, two decimals.
    const peermarket::Snapshot now = m_market->snapshot(security, sessionMinutes());
    const double amount = now.amount;
    const double change = now.previousClose > 0 ? now.latest / now.previousClose - 1 : 0;
    const int date = int(m_market->tradingDate());
    // The same formula and fields as in flowRow(), so the main net here fits the ranking's flow
    // for the day.
    const double lean = 0.25 * std::tanh(change * 30) + 0.12 * (seeded(security, date, 500) - 0.5);
    const double mainNet = amount * lean;
    const double retailNet = -mainNet * (0.55 + 0.35 * seeded(security, date, 501));
    const double superLarge = 0.15 + 0.1 * seeded(security, date, 410);
    const double large = 0.2 + 0.1 * seeded(security, date, 411);
    const double medium = 0.25 + 0.1 * seeded(security, date, 412);
    // The rest after the other three, so the shares add up to 1. Their upper ends are 0.25, 0.3
    // and 0.35, which leaves at least 0.1.
    const double small = 1 - superLarge - large - medium;
    const double shares[4] = {superLarge, large, medium, small};
    // Each net is split between its two sizes in proportion to their shares. The main net is at
    // most 0.31 of the amount and the two large shares together at least 0.35, so a net stays
    // smaller than what was traded and no inflow or outflow turns negative. Keep that margin when
    // changing the constants.
    const double nets[4] = {mainNet * superLarge / (superLarge + large), mainNet * large / (superLarge + large),
                            retailNet * medium / (medium + small), retailNet * small / (medium + small)};
    std::array<double, 8> values{};
    for (int k = 0; k < 4; ++k) {
        const double traded = amount * shares[k];
        // Inflow plus outflow is what was traded, and their difference is the net. With 100
        // million traded, shares of 0.2 and 0.25 and a lean of 0.09, super-large orders trade 20
        // million with a net of 4 million: 1200.00 in and 800.00 out.
        values[size_t(2 * k)] = std::round((traded + nets[k]) / 2 / 1e4 * 100) / 100;
        values[size_t(2 * k + 1)] = std::round((traded - nets[k]) / 2 / 1e4 * 100) / 100;
    }
    return values;
}

peerkit::HttpReply InfoService::fundAnalysis(const peerkit::HttpRequestView& request) const
{
    // fields 0..7: inflow and outflow of super-large, large, medium and small orders
    static const char* const kKeys[] = {"sp_in", "sp_out", "large_in", "large_out",
                                        "medium_in", "medium_out", "little_in", "little_out"};
    const IndicatorFault fault = faultOf(kFundAnalysisPath);
    if (fault == IndicatorFault::ErrorObject)
        return peerkit::HttpReply::json(R"({"code":300,"msg":")" + Convert::gbk_2_utf8("服务暂不可用") + "\"}");
    auto found = request.query.find("stockCode");
    const Security* security = found == request.query.end() ? nullptr : find(found->second);
    Json::Value datas(Json::arrayValue);
    // An unknown or missing code gives an empty list with a success code, the same reply as the
    // EmptyArray fault.
    if (security != nullptr && fault != IndicatorFault::EmptyArray) {
        Json::Value element(Json::objectValue);
        const std::array<double, 8> values = fundAnalysisValues(*security);
        double total = 0;
        for (int k = 0; k < 8; ++k) {
            total += values[size_t(k)];
            element[kKeys[k]] = values[size_t(k)];
        }
        const double mainIn = values[0] + values[2], mainOut = values[1] + values[3];
        element["main_in"] = mainIn;
        element["main_out"] = mainOut;
        element["main_sub"] = static_cast<double>(static_cast<int64_t>((mainIn - mainOut) * 100)) / 100;
        // whole percentages that add up to 100: the last share takes the rounding
        Json::Value percent(Json::arrayValue);
        // The first seven shares are cut to whole numbers, and the eighth is what is missing to
        // 100. Eight equal values are 12.5% each, which gives seven times 12 and a last 16. The
        // test on the total also keeps the division from meeting a zero.
        int given = 0;
        for (int k = 0; k < 8; ++k) {
            // Before the open nothing has traded: no share at all.
            const int share = total <= 0 ? 0 : k < 7 ? static_cast<int>(values[size_t(k)] * 100 / total) : 100 - given;
            given += share;
            percent.append(std::to_string(share));
        }
        element["percent"] = percent;
        datas.append(element);
    }
    if (fault == IndicatorFault::NotObjects) {
        datas = Json::Value(Json::arrayValue);
        datas.append(1);
    }
    Json::Value reply(Json::objectValue);
    reply["code"] = fault == IndicatorFault::CodeAsText ? Json::Value("0") : Json::Value(0);
    reply["msg"] = "success";
    reply["datas"] = datas;
    std::string text = compactJson(reply);
    if (fault == IndicatorFault::UnpairedBraces)
        text.pop_back();
    return peerkit::HttpReply::json(text);
}

void InfoService::install(peerkit::HttpPeer& peer)
{
    // shared_from_this() needs a service that a shared_ptr already owns, as setupInfoPeer()
    // provides. The copies held by the routes keep the service alive even if the caller drops its
    // pointer.
    peer.post(kFundAnalysisPath, [self = shared_from_this()](const peerkit::HttpRequestView& request) {
        return self->fundAnalysis(request);
    });
    using peerkit::HttpRequestView;
    std::shared_ptr<const InfoService> service = shared_from_this();
    peer.post(kCapitalFlowPath,
              [service](const HttpRequestView& request) { return service->capitalFlow(request.body); });
    peer.post(kValuationPath,
              [service](const HttpRequestView& request) { return service->valuation(request.body); });
    peer.post(kProfitRatioPath, [service](const HttpRequestView& request) {
        return service->profitRatio(request.body);
    });
    peer.get(kStlsPath, [service](const HttpRequestView& request) { return service->stls(request); });
    // The survey and agreement paths hand out sheets and record submissions, so they need a
    // pointer that isn't const.
    std::shared_ptr<InfoService> writable = shared_from_this();
    // The lambda takes the path by value, because the loop variable changes with each round while
    // the route lives on. The handler then tells its paths apart by it.
    for (const char* path :
         {kSurveyFramePath, kSurveyClosePath, kSurveyAnswerPath, kAgreementFramePath, kAgreementSubmitPath})
        peer.post(path, [writable, path](const HttpRequestView& request) {
            return writable->userBusiness(path, request);
        });
    for (const char* path : {kHotspotPath, kBriefPath})
        peer.get(path, [service, path](const HttpRequestView& request) {
            return service->news(path, request);
        });
    // The same handler as for the two lists above, but these two are asked for by POST.
    for (const char* path : {kHotNewsPath, kWatchNewsPath})
        peer.post(path, [service, path](const HttpRequestView& request) {
            return service->news(path, request);
        });
    for (const char* path : {kBlockFlowPath, kStockFlowPath, kComponentFlowPath, kOptionalFlowPath})
        peer.get(path, [service, path](const HttpRequestView& request) {
            return service->fundFlow(path, request);
        });
}

std::shared_ptr<InfoService> setupInfoPeer(peerkit::HttpPeer& peer, InfoPeerOptions options)
{
    // The trading date is fixed here for the life of the service, and the market is built once for
    // it. When the clock runs past that day, sessionMinutes() reports the full session and the day
    // doesn't move on.
    const uint32_t date = options.clock ? peerkit::beijingDateOf(options.clock()) : peerkit::marketTradingDate();
    auto market = std::make_shared<const peermarket::PeerMarket>(options.seed, date);
    auto service = std::make_shared<InfoService>(options, std::move(market));
    service->install(peer);
    return service;
}

void registerInfoPeer(peerkit::PeerRegistry& registry)
{
    // The result can be ignored, since the installed routes share ownership of the service.
    registry.addHttp([](peerkit::HttpPeer& peer) { setupInfoPeer(peer); });
}

} // namespace peerinfo
