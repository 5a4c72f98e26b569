#include "InfoPeer.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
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
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(body.data(), body.data() + body.size(), &root, &errors) &&
           root.isObject();
}

int dateNumber(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day) != 3)
        return 0;
    return year * 10000 + month * 100 + day;
}

std::string dateText(int date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
    return text;
}

// The weekdays from start to end (at most 400 of them).
std::vector<int> weekdays(int start, int end)
{
    std::vector<int> days;
    if (start <= 0 || end < start)
        return days;
    std::tm day{};
    day.tm_year = start / 10000 - 1900;
    day.tm_mon = start / 100 % 100 - 1;
    day.tm_mday = start % 100;
    day.tm_hour = 12;
    for (int guard = 0; guard < 4000 && days.size() < 400; ++guard) {
        std::tm normal = day;
        std::time_t t = timegm(&normal);
        std::tm* at = gmtime(&t);
        int date = (at->tm_year + 1900) * 10000 + (at->tm_mon + 1) * 100 + at->tm_mday;
        if (date > end)
            break;
        if (at->tm_wday != 0 && at->tm_wday != 6)
            days.push_back(date);
        ++day.tm_mday;
    }
    return days;
}

double seeded(const Security& security, int date, int field)
{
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
    if (wrapped) {
        reply = Json::Value(Json::objectValue);
        reply["code"] = 0;
        reply["msg"] = "success";
        reply["data"] = list;
    }
    std::string text = compactJson(reply);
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
    return static_cast<double>(static_cast<int64_t>(seeded(security, date, field) * 1e9)) / 100;
}

double InfoService::valuationLine(const Security& security, int date, int field)
{
    double base = security.previousClose > 0 ? security.previousClose : 10;
    return static_cast<double>(
               static_cast<int64_t>(base * (0.6 + 0.8 * seeded(security, date, 100 + field)) * 100)) /
           100;
}

double InfoService::profitRatioPercent(const Security& security, int date, char af)
{
    return static_cast<double>(static_cast<int>(seeded(security, date, 200 + af) * 1000)) / 10;
}

const Security* InfoService::find(const std::string& code) const
{
    if (const Security* security = m_market->find(code))
        return security;
    for (const Security& security : m_market->securities())
        if (security.code == code)
            return &security;
    return nullptr;
}

void InfoService::setFault(const std::string& path, IndicatorFault fault)
{
    int slot = path == kCapitalFlowPath ? 0 : path == kValuationPath ? 1 : 2;
    m_faults[slot] = static_cast<int>(fault);
}

IndicatorFault InfoService::faultOf(const std::string& path) const
{
    int slot = path == kCapitalFlowPath ? 0 : path == kValuationPath ? 1 : 2;
    return static_cast<IndicatorFault>(m_faults[slot].load());
}

peerkit::HttpReply InfoService::capitalFlow(const std::string& body) const
{
    static const char* const kKeys[] = {"large_buy_amt",  "large_sell_amt", "big_buy_amt",
                                        "big_sell_amt",   "middle_buy_amt", "middle_sell_amt",
                                        "small_buy_amt",  "small_sell_amt"};
    Json::Value request;
    IndicatorFault fault = faultOf(kCapitalFlowPath);
    Json::Value rows(Json::arrayValue);
    if (parseBody(body, request))
        if (const Security* security = find(request["code"].asString()))
            for (int date : weekdays(dateNumber(request["start"].asString()),
                                     dateNumber(request["end"].asString()))) {
                Json::Value row(Json::objectValue);
                row["td_date"] = fault == IndicatorFault::WrongTypes ? Json::Value(date)
                                                                     : Json::Value(dateText(date));
                for (int k = 0; k < 8; ++k) {
                    double amount = capitalFlowAmount(*security, date, k);
                    row[kKeys[k]] = fault == IndicatorFault::WrongTypes
                                        ? Json::Value(amount)
                                        : Json::Value(amountText(amount));
                }
                rows.append(row);
            }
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
                double percent = profitRatioPercent(*security, date, af.empty() ? 'b' : af[0]);
                row["closeRatio"] = fault == IndicatorFault::WrongTypes
                                        ? Json::Value(amountText(percent))
                                        : Json::Value(percent);
                rows.append(row);
            }
    }
    return rowsReply(rows, fault, true);
}

void InfoService::install(peerkit::HttpPeer& peer)
{
    using peerkit::HttpRequestView;
    std::shared_ptr<const InfoService> service = shared_from_this();
    peer.post(kCapitalFlowPath,
              [service](const HttpRequestView& request) { return service->capitalFlow(request.body); });
    peer.post(kValuationPath,
              [service](const HttpRequestView& request) { return service->valuation(request.body); });
    peer.post(kProfitRatioPath, [service](const HttpRequestView& request) {
        return service->profitRatio(request.body);
    });
}

std::shared_ptr<InfoService> setupInfoPeer(peerkit::HttpPeer& peer, InfoPeerOptions options)
{
    auto market = std::make_shared<const peermarket::PeerMarket>(options.seed, 20240605);
    auto service = std::make_shared<InfoService>(options, std::move(market));
    service->install(peer);
    return service;
}

void registerInfoPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { setupInfoPeer(peer); });
}

} // namespace peerinfo
