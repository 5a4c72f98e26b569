/*
 * Answers four web routes about one index from a generated market, with faults a test can switch
 * on. A request goes from the route's handler to its reply method, which asks minutesNow() how far
 * the session has run, takes that much data from the market and writes the JSON text. wrap() then
 * puts the common envelope around it. The fault switches and the tick jump are shared between
 * replies under one mutex; each reply works from its own copy of the switches.
 */
#include "ExtendPeer.h"
#include "common/JsonText.h"

#include <chrono>
#include <cstdio>

#include <json/json.h>

#include "common/Convert.h"
#include "common/TimeHelper.h"
#include "peerkit/MarketClock.h"

namespace peerextend {
namespace {

// Splits a date held as one decimal number: 20240605 / 10000 is 2024, 20240605 / 100 % 100 is 6
// and 20240605 % 100 is 5, giving "2024-06-05".
std::string dayText(uint32_t date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
    return text;
}

// 930 gives 9 and 30, written with leading zeros as "09:30".
std::string minuteText(uint32_t hhmm)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02u:%02u", hhmm / 100, hhmm % 100);
    return text;
}

// Fixed notation, never an exponent; prices take the default of three decimals, amounts pass two.
std::string number(double value, int decimals = 3)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The service's period text to the market's K-line level.
int levelOf(const std::string& period)
{
    // The numbers match only up to "8": "9" is level 10, "10" is level 11 and "11" is level 9, so
    // the text cannot simply be converted. Any other text gives 0, which klineReply() answers with
    // code 2.
    static const std::pair<const char*, int> kLevels[] = {
        {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6},
        {"7", 7}, {"8", 8}, {"9", 10}, {"10", 11}, {"11", 9}};
    for (auto [text, level] : kLevels)
        if (period == text)
            return level;
    return 0;
}

// The reverse of dayText(): "2024-06-05" gives 20240000 + 600 + 5 = 20240605. Parts that cannot be
// read stay 0, so an empty text gives 0.
uint32_t dateOf(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day);
    return uint32_t(year * 10000 + month * 100 + day);
}

// With an empty indentation jsoncpp writes no space around the colon; quoteReply() relies on that
// when it looks for "vol" in the text.
std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

} // namespace

ExtendService::ExtendService(ExtendPeerOptions options,
                             std::shared_ptr<const peermarket::PeerMarket> market)
    : m_options(std::move(options)), m_market(std::move(market))
{
    // The lookup goes through m_market, since the parameter was moved from in the initializer
    // list. All the replies describe this one index.
    m_index = m_market->find("KTW002.EX");
}

void ExtendService::setFaults(const ExtendFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

// Hands out a copy taken under the lock, so a reply keeps one consistent set even if setFaults()
// runs meanwhile. When onlyPath names another route, the caller gets the defaults, that is no
// faults.
ExtendFaults ExtendService::faultsFor(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_faults.onlyPath.empty() && m_faults.onlyPath != path)
        return ExtendFaults{};
    return m_faults;
}

int ExtendService::minutesNow() const
{
    uint64_t now = m_options.clock ? m_options.clock()
                                   : peerkit::marketNowMs();
    uint32_t date = 0, time = 0;
    TimeHelper::splitBeijing(now, date, time);
    // Once the clock has passed the trading date the session counts as complete, whatever the time
    // of day.
    if (date > m_market->tradingDate())
        return peermarket::kSessionMinutes;
    return peermarket::sessionMinutesAt(time / 1000);
}

// dataJson goes in as it stands, so the caller must pass finished JSON. Without faults "[]"
// becomes {"code":0,"msg":"ok","data":[]}; the Text fault makes the code "0" in quotes, Missing
// drops the field and NonZero sends 500.
std::string ExtendService::wrap(const std::string& path, const std::string& dataJson) const
{
    ExtendFaults faults = faultsFor(path);
    std::string code = "\"code\":0,";
    if (faults.code == ExtendFaults::Code::Text)
        code = "\"code\":\"0\",";
    else if (faults.code == ExtendFaults::Code::Missing)
        code = "";
    else if (faults.code == ExtendFaults::Code::NonZero)
        code = "\"code\":500,";
    std::string reply = "{" + code + "\"msg\":\"ok\",\"data\":" + dataJson + "}";
    if (faults.unpairedBraces)
        reply = "{" + reply;
    return reply;
}

std::string ExtendService::klineReply(const std::string& body) const
{
    Json::Value request;
    common::parseJsonText(body, request);
    ExtendFaults faults = faultsFor(kKlinePath);
    // isObject() is tested first because jsoncpp's lookup by name fails on an array or a number.
    // The refusals here and for an unknown period bypass wrap(), so the envelope faults do not
    // alter them.
    if (!request.isObject() || request["classiCode"].asString() != m_index->code)
        return "{\"code\":1,\"msg\":\"no such index\",\"data\":[]}";
    if (faults.wrongDataType)
        return wrap(kKlinePath, "{}");
    int level = levelOf(request["periodType"].asString());
    if (level == 0)
        return "{\"code\":2,\"msg\":\"unknown period\",\"data\":[]}";
    // A limit that is missing, negative or sent as text counts as 0.
    uint32_t count = request["limit"].isUInt() ? request["limit"].asUInt() : 0;
    auto bars = m_market->klineBars(*m_index, level, minutesNow(), count,
                                    dateOf(request["startTime"].asString()),
                                    dateOf(request["endTime"].asString()));
    // Newest first, as the service sends them.
    std::string data = "[";
    // The test comes before the decrement, so the unsigned index cannot wrap: three bars run 2, 1,
    // 0 and an empty list runs not at all.
    for (size_t i = bars.size(); i-- > 0;) {
        const auto& bar = bars[i];
        if (data.size() > 1)
            data += ',';
        // The bad number replaces one value only, the open price of the last bar in the list,
        // which is the first one written.
        std::string open = faults.badNumber.empty() || i + 1 != bars.size() ? number(bar.open) : faults.badNumber;
        // A bar whose time is 0 is sent with 15:00.
        data += "{\"mlDate\":\"" + dayText(bar.date) + "\",\"time\":\"" +
                (bar.time ? minuteText(bar.time) : std::string("15:00")) + "\",\"mlOpenPrice\":\"" + open +
                "\",\"mlMaxPrice\":\"" + number(bar.high) + "\",\"mlMinPrice\":\"" + number(bar.low) +
                "\",\"mlClosePrice\":\"" + number(bar.close) + "\",\"mlMoney\":\"" + number(bar.amount, 2) +
                "\",\"mlTotal\":\"" + std::to_string(bar.volume) + "\"}";
    }
    return wrap(kKlinePath, data + "]");
}

std::string ExtendService::timeShareReply(const std::string& body) const
{
    Json::Value request;
    common::parseJsonText(body, request);
    ExtendFaults faults = faultsFor(kTimeSharePath);
    if (!request.isObject() || request["mCiCode"].asString() != m_index->code)
        return "{\"code\":1,\"msg\":\"no such index\",\"data\":{}}";
    // Here data stays an object and only dataEx changes, from a list to an object.
    if (faults.wrongDataType)
        return wrap(kTimeSharePath, "{\"mlDate\":\"" + dayText(m_market->tradingDate()) + "\",\"dataEx\":{}}");
    auto bars = m_market->minuteBars(*m_index, minutesNow());
    double previous = m_index->previousClose;
    std::string points;
    // Running totals from the first minute on, for the average price. Minutes of volume 100 and
    // 300 with amounts 1000 and 3600 give 4600 / 400 = 11.500 at the second point. While no volume
    // has come yet the close stands in, which avoids a division by zero.
    double volume = 0, amount = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        const auto& bar = bars[i];
        volume += double(bar.volume);
        amount += bar.amount;
        if (!points.empty())
            points += ',';
        std::string vol = faults.badNumber.empty() || i + 1 != bars.size() ? std::to_string(bar.volume)
                                                                           : faults.badNumber;
        // chgRatio is in percent of the previous close: a close of 10.5 against 10 gives 5.000.
        points += "{\"time\":\"" + minuteText(bar.time) + "\",\"vol\":\"" + vol + "\",\"mlMoney\":\"" +
                  number(bar.amount, 2) + "\",\"mfAvgPrice\":\"" +
                  number(volume > 0 ? amount / volume : bar.close) + "\",\"mlatestIndex\":\"" +
                  number(bar.close) + "\",\"chgRatio\":\"" + number((bar.close - previous) / previous * 100) +
                  "\",\"mlPrevClose\":\"" + number(previous) + "\"}";
    }
    return wrap(kTimeSharePath,
                "{\"mlDate\":\"" + dayText(m_market->tradingDate()) + "\",\"dataEx\":[" + points + "]}");
}

std::string ExtendService::dealTickReply() const
{
    ExtendFaults faults = faultsFor(kDealTickPath);
    if (faults.wrongDataType)
        return wrap(kDealTickPath, "{}");
    auto ticks = m_market->ticks(*m_index, minutesNow());
    // The service sends the last twenty ticks of the day, oldest first.
    size_t first = ticks.size() > 20 ? ticks.size() - 20 : 0;
    uint64_t jump = 0;
    if (faults.jumpTicks) {
        // faultsFor() has already released this mutex, so taking it again cannot deadlock. m_jump
        // is shared by all replies and keeps growing between them; it is mutable because this
        // method is const.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jump += 1000000; // each reply a whole hour later than the one before
        jump = m_jump;
    }
    std::string data = "[";
    for (size_t i = first; i < ticks.size(); ++i) {
        const auto& tick = ticks[i];
        if (data.size() > 1)
            data += ',';
        // Date and time are joined as decimal digits: date 20240605 and tick time 93000, with no
        // jump, give 20240605093000000. Such a number is beyond what a double holds exactly; sent
        // as text it keeps all its digits.
        uint64_t stamp = uint64_t(m_market->tradingDate()) * 1000000000ull + uint64_t(tick.time) * 1000ull + jump * 1000ull;
        data += "{\"td_datetime\":\"" + std::to_string(stamp) + "\",\"vol\":" + std::to_string(tick.volume) +
                ",\"amt\":" + number(tick.price) + "}";
    }
    return wrap(kDealTickPath, data + "]");
}

std::string ExtendService::quoteReply() const
{
    ExtendFaults faults = faultsFor(kQuotePath);
    if (faults.wrongDataType)
        return wrap(kQuotePath, "[]");
    int minutes = minutesNow();
    peermarket::Snapshot snapshot = m_market->snapshot(*m_index, minutes);
    // The index's members: the market's first hundred stocks, counted by their change.
    uint32_t rising = 0, falling = 0, unchanged = 0;
    int seen = 0;
    for (const auto& security : m_market->securities()) {
        // seen++ is reached only for stocks, as the kind is tested first, so other securities do
        // not use up the hundred places.
        if (security.kind != peermarket::Stock || seen++ >= 100)
            continue;
        double change = m_market->snapshot(security, minutes).change;
        (change > 0 ? rising : change < 0 ? falling : unchanged) += 1;
    }
    uint32_t date = m_market->tradingDate();
    // After n minutes the stamp is that of minute n - 1, the latest one counted. Before the first
    // there is none, and 09:30 is used.
    uint32_t hhmm = minutes > 0 ? peermarket::sessionMinuteTime(minutes - 1) : 930;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s %02u:%02u:00", dayText(date).c_str(), hhmm / 100, hhmm % 100);
    Json::Value data(Json::objectValue);
    data["date_time"] = stamp;
    data["index_code"] = faults.unknownIndexCode ? "KTW999" : m_index->code;
    data["open_index"] = snapshot.open;
    data["high_index"] = snapshot.high;
    data["low_index"] = snapshot.low;
    data["latest_index"] = snapshot.latest;
    data["last_close"] = snapshot.previousClose;
    data["vol"] = Json::UInt64(snapshot.volume);
    data["trans_amt"] = snapshot.amount;
    data["chg"] = snapshot.change;
    data["chg_ratio"] = snapshot.changeRatio;
    data["turnover_ratio"] = snapshot.turnoverRate;
    data["rangepct"] = snapshot.amplitude;
    data["total_mv"] = snapshot.totalMarketValue;
    data["float_market_value"] = snapshot.circulatingMarketValue;
    data["rising_number_households"] = rising;
    data["drop_number"] = falling;
    data["ping_family_number"] = unchanged;
    std::string text = compact(data);
    if (!faults.badNumber.empty()) {
        // A number that is no number, written bare where the volume stands.
        size_t at = text.find("\"vol\":");
        // Json::Value cannot hold a bare abc, so the finished text is edited. The old value runs
        // up to the next comma or closing brace; jsoncpp writes keys in sorted order, which puts
        // vol last, so it is the brace that ends it. With "abc" the text then ends in "vol":abc}.
        size_t end = text.find_first_of(",}", at);
        text = text.substr(0, at) + "\"vol\":" + faults.badNumber + text.substr(end);
    }
    return wrap(kQuotePath, text);
}

// The handlers keep a plain pointer to this service, so it must outlive the peer's routes.
void ExtendService::install(peerkit::HttpPeer& peer)
{
    peer.post(kKlinePath, [this](const peerkit::HttpRequestView& request) {
        return peerkit::HttpReply::json(klineReply(request.body));
    });
    peer.post(kTimeSharePath, [this](const peerkit::HttpRequestView& request) {
        return peerkit::HttpReply::json(timeShareReply(request.body));
    });
    peer.get(kDealTickPath, [this](const peerkit::HttpRequestView&) {
        return peerkit::HttpReply::json(dealTickReply());
    });
    peer.get(kQuotePath, [this](const peerkit::HttpRequestView&) {
        return peerkit::HttpReply::json(quoteReply());
    });
}

// The trading date is fixed here, once; a clock that later moves past it makes minutesNow() report
// a full session. The caller must hold the returned pointer for as long as the peer serves.
std::shared_ptr<ExtendService> setupExtendPeer(peerkit::HttpPeer& peer, ExtendPeerOptions options)
{
    const uint32_t date = options.clock ? peerkit::beijingDateOf(options.clock()) : peerkit::marketTradingDate();
    auto market = std::make_shared<const peermarket::PeerMarket>(options.seed, date);
    // The options are moved only now, after their clock and seed were read above.
    auto service = std::make_shared<ExtendService>(std::move(options), std::move(market));
    service->install(peer);
    return service;
}

void registerExtendPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) {
        // The service lives as long as the peer's routes that refer to it.
        static std::vector<std::shared_ptr<ExtendService>> services;
        // Default options: the fixed seed and the system clock. The static list holds the services
        // until the process ends.
        services.push_back(setupExtendPeer(peer));
    });
}

} // namespace peerextend
