/*
 * Answers a quote client's HTTP queries for base data, trading days, company figures, news,
 * shareholders and chip distribution from one generated market. setupBaseDataPeer() builds the
 * market and the service, and install() ties each path to a const method that returns the reply
 * text. The two bulk texts are built once in the constructor and served from memory, while the
 * other replies are built per request. Invented figures come from each security's seed, so
 * repeated queries agree. The switchable faults are the state that changes after setup, kept
 * behind a mutex. The service must be owned by a shared_ptr before install() runs, because the
 * handlers share that ownership.
 */
#include "BaseDataPeer.h"
#include "IndicatorReplies.h"
#include "InfoPeer.h"
#include "common/JsonText.h"

#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "common/Convert.h"
#include "common/TimeHelper.h"
#include "peerkit/MarketClock.h"

namespace peerbasedata {
namespace {

using peermarket::Security;

std::string compactJson(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// Market names and the literals here are GBK, and JSON goes out in UTF-8. Text is converted once,
// where it enters a Json::Value; converting it twice would garble it.
std::string utf8(const std::string& gbk)
{
    return Convert::gbk_2_utf8(gbk);
}

// Errors travel in the body's code, with no data member. The codes are not unique across queries:
// 1 is an unknown security in exRights() but unavailable news in securityNews().
std::string failure(int code, const std::string& message)
{
    Json::Value reply(Json::objectValue);
    reply["code"] = code;
    reply["msg"] = message;
    return compactJson(reply);
}

std::string success(const Json::Value& data)
{
    Json::Value reply(Json::objectValue);
    reply["code"] = 0;
    reply["msg"] = "success";
    reply["data"] = data;
    return compactJson(reply);
}

// A good reply, or the same with a fault put in: a reply that lacks members, or one brace too many.
std::string withFault(BaseDataFaults::Company fault, const Json::Value& reply, const Json::Value& lacking)
{
    // The callers answer NonZeroCode themselves before they get here. A fault that is neither of
    // the two handled below leaves the reply as it is.
    if (fault == BaseDataFaults::Company::MissingMembers)
        return compactJson(lacking);
    std::string text = compactJson(reply);
    if (fault == BaseDataFaults::Company::UnbalancedBraces)
        text += "}";
    return text;
}

// Date text "yyyy-mm-dd" of a listing date that follows from the security's seed.
std::string listingDate(const Security& security)
{
    // The constant gives the date a random sequence of its own, apart from other uses of the same
    // seed, and the same security gets the same date on each call. Days stop at 28, so the date
    // exists in every month, February included.
    peermarket::Random random(security.seed ^ 0x5A5A5A5Aull);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", random.range(1995, 2020),
                  random.range(1, 12), random.range(1, 28));
    return text;
}

std::string spelling(const Security& security)
{
    return "QV" + security.code;
}

// The sector type of the base data: 101001 region, 101002 concept, 101003 industry.
int sectorCategory(const Security& sector)
{
    // A group that is neither region nor concept counts as industry, so a new sector group would
    // silently land in 101003 until it gets its own case here and in typeField().
    return sector.group == peermarket::RegionGroup    ? 101001
           : sector.group == peermarket::ConceptGroup ? 101002
                                                      : 101003;
}

// The leading field of a sector's record in the constituent text: 101001 gives "1", 101002 "2" and
// the rest "3".
const char* typeField(int category)
{
    return category == 101001 ? "1" : category == 101002 ? "2" : "3";
}

// The market blocks (category 101999, none of the three sector groups): the stocks of a market,
// or of both exchanges.
struct MarketBlock {
    const char* code;
    const char* name; // GBK
    int market;       // -1: Shanghai and Shenzhen
};
// Read by both basicDataJson() and constituentText(), so a block added here gets its name and its
// members together. The name is converted to UTF-8 only when it goes into the JSON.
constexpr MarketBlock kMarketBlocks[] = {
    {"990001", "沪深A股", -1}, {"990002", "上证A股", peermarket::SH}, {"990003", "深证A股", peermarket::SZ}};

// Leaves out B shares and everything that is not a stock. Since -1 covers just Shanghai and
// Shenzhen, a Beijing stock is in none of the three blocks.
bool inMarketBlock(const MarketBlock& block, const Security& security)
{
    if (security.kind != peermarket::Stock || security.bShare())
        return false;
    return block.market < 0 ? security.market == peermarket::SH || security.market == peermarket::SZ
                            : security.market == block.market;
}

// A missing key reads as empty text, so the handlers need no test of their own: without dateTime,
// atoi gives year 0 and the trading-day list comes back empty.
std::string firstQuery(const peerkit::HttpRequestView& request, const std::string& key)
{
    auto found = request.query.find(key);
    return found == request.query.end() ? std::string() : found->second;
}

} // namespace

BaseDataService::BaseDataService(BaseDataPeerOptions options,
                                 std::shared_ptr<const peermarket::PeerMarket> market)
    : m_options(std::move(options)), m_market(std::move(market))
{
    // Built in the body because both functions read m_market, which the initializer list has set
    // by then. Faults never touch these stored texts; a cut is made on a copy when serving.
    m_basicData = basicDataJson();
    m_constituents = constituentText();
}

// A clock in the options wins over the shared market clock. It moves the reported time and the
// news dates, but not the market's trading day, which was fixed at setup.
uint64_t BaseDataService::nowMs() const
{
    if (m_options.clock)
        return m_options.clock();
    return peerkit::marketNowMs();
}

std::string BaseDataService::basicDataJson() const
{
    Json::Value root(Json::objectValue);
    Json::Value stocks(Json::objectValue), funds(Json::objectValue), bonds(Json::objectValue),
        indexes(Json::objectValue), sectors(Json::objectValue);
    const auto& securities = m_market->securities();
    for (const Security& security : securities) {
        Json::Value item(Json::objectValue);
        // Members of the same name differ in JSON type by kind: is_listing is the number 1 for a
        // fund and the text "1" for a bond. Merging the cases into a shared helper would change
        // the replies.
        switch (security.kind) {
        case peermarket::Stock: {
            item["sec_name"] = utf8(security.name);
            // rfind with position 0 is a prefix test: "688001" matches, "600688" does not.
            item["listedsector"] = security.code.rfind("688", 0) == 0 ? "2" : "1";
            item["ssse"] = security.market == peermarket::BJ ? 1 : 3;
            item["td_mkt"] = security.market == peermarket::SH ? "SH" : "SZ";
            item["same_hare_same_right"] = 1;
            item["enddt"] = "";
            item["chispelling"] = spelling(security);
            item["ke_chuang_plate"] = security.code.rfind("688", 0) == 0 ? 1 : 0;
            // A stock without an industry leaves both members out instead of sending them empty.
            if (const Security* industry = m_market->industryOf(security)) {
                item["conceptual_classi_code"] = industry->code;
                item["conceptual_classi_name"] = utf8(industry->name);
            }
            item["sec_type_code1"] = "";
            item["up_down_close"] = 1;
            item["shdt"] = listingDate(security);
            item["listedstate"] = "213001";
            item["registration_system"] = security.code.rfind("30", 0) == 0 ? 1 : 0;
            // The board code: STAR Market (688) and ChiNext (300) stocks have after-hours trading.
            item["secucategory"] = security.code.rfind("688", 0) == 0   ? "216011"
                                   : security.code.rfind("300", 0) == 0 ? "216003"
                                                                        : "1";
            // Odd seeds give 1 and even ones 0, so about half of the stocks are marked, and the
            // same ones each time.
            item["margin_trading"] = static_cast<int>(security.seed % 2);
            item["profit"] = 1;
            item["suspension"] = 0;
            stocks[security.key()] = item;
            break;
        }
        case peermarket::Fund:
            item["listed_status_code"] = "109001,109002";
            item["is_listing"] = 1;
            item["is_delistez"] = 0;
            item["fund_invest_type"] = "1";
            item["sec_short_name_cn"] = utf8(security.name);
            item["issue_org_name"] = utf8("量维基金管理有限公司");
            item["listed_date"] = listingDate(security);
            item["sec_type_code"] = "1";
            item["phonetic_short_name"] = spelling(security);
            funds[security.key()] = item;
            break;
        case peermarket::Bond:
            // Name and suffix are joined while both are GBK, and the whole is converted
            // afterwards. Joining a converted name with a raw literal would mix two charsets in
            // one text.
            item["sec_full_name"] = utf8(security.name + "可转换公司债券");
            item["sec_issuer_id"] = "I" + security.code;
            item["listed_status_code"] = "213001";
            item["is_listing"] = "1";
            item["sec_short_name_cn"] = utf8(security.name);
            item["listed_date"] = listingDate(security);
            item["sec_type"] = "1";
            item["is_delistez"] = "0";
            item["phonetic_short_name"] = spelling(security);
            bonds[security.key()] = item;
            break;
        case peermarket::Index:
            item["enable_date"] = listingDate(security);
            item["affiliated_series_code"] = "1;2";
            item["index_type_name"] = "1";
            item["phonetic_short_name"] = spelling(security);
            item["index_short_name"] = utf8(security.name);
            item["index_name"] = utf8(security.name + "指数");
            indexes[security.key()] = item;
            break;
        case peermarket::Block:
            item["category_code"] = std::to_string(sectorCategory(security));
            item["chispelling"] = spelling(security);
            item["list_date"] = "2010-01-04";
            item["conceptual_classi_name"] = utf8(security.name);
            // Sectors are keyed by bare code, unlike the securities above, whose key() carries the
            // market. The constituent text names sectors by the same bare code, so the two can be
            // matched.
            sectors[security.code] = item;
            break;
        default:
            break;
        }
    }
    // Added to the same object as the generated sectors and after them, so a generated sector with
    // one of these codes would be replaced.
    for (const MarketBlock& block : kMarketBlocks) {
        Json::Value item(Json::objectValue);
        item["category_code"] = "101999";
        item["chispelling"] = "QV" + std::string(block.code);
        item["list_date"] = "2010-01-04";
        item["conceptual_classi_name"] = utf8(block.name);
        sectors[block.code] = item;
    }
    // Each group was created as an object, so a market without bonds, for example, sends {} there
    // and not null.
    root["gp"] = stocks;
    root["jj"] = funds;
    root["zq"] = bonds;
    root["zs"] = indexes;
    root["bk"] = sectors;
    return compactJson(root);
}

// One record per sector (type field, sector code, member codes with market), then one record
// per group (101001 region, 101002 concept, 101003 industry) listing its sectors.
std::string BaseDataService::constituentText() const
{
    const auto& securities = m_market->securities();
    std::string text;
    std::map<int, std::vector<std::string>> groups;
    // Goes by position because constituents() takes the sector's index in securities(). The
    // members it returns are indexes into the same list.
    for (size_t index = 0; index < securities.size(); ++index) {
        const Security& sector = securities[index];
        if (sector.kind != peermarket::Block)
            continue;
        const int category = sectorCategory(sector);
        groups[category].push_back(sector.code);
        text += std::string(typeField(category)) + "|" + sector.code;
        for (int member : m_market->constituents(static_cast<int>(index)))
            text += "|" + securities[member].key();
        text += "=";
    }
    // Market blocks have the type field 9, as in "9|990002|" followed by the member keys. They are
    // not entered in groups, so no record of type 4 lists them.
    for (const MarketBlock& block : kMarketBlocks) {
        text += std::string("9|") + block.code;
        for (const Security& security : securities)
            if (inMarketBlock(block, security))
                text += "|" + security.key();
        text += "=";
    }
    // The map yields the categories in ascending order, and one without sectors has no entry and
    // so no record. Fields are parted by "|" and each record ends with "=", the last one too:
    // "4|101001|code|code=".
    for (const auto& [category, codes] : groups) {
        text += "4|" + std::to_string(category);
        for (const std::string& code : codes)
            text += "|" + code;
        text += "=";
    }
    return text;
}

std::string BaseDataService::tradingDaysJson(int year) const
{
    Json::Value reply(Json::objectValue);
    reply["code"] = 0;
    reply["data"] = Json::Value(Json::arrayValue);
    // An earlier year, including the 0 that atoi makes of unreadable text, gives code 0 with an
    // empty list, not an error.
    if (year >= 1990) {
        // Weekdays, and the demo market's own trading day even on a weekend: it trades then
        // (the market clock's date), so the client must take it for a trading day as well.
        const uint32_t marketDay = m_market->tradingDate();
        for (int month = 1; month <= 12; ++month) {
            // The counter runs to 31 in each month, so 30 February reaches weekday() as well; the
            // list relies on a result outside 1 to 5 for such dates. No holiday calendar is
            // consulted: a public holiday on a weekday is listed.
            for (int day = 1; day <= 31; ++day) {
                const uint32_t date = static_cast<uint32_t>(year * 10000 + month * 100 + day);
                const int weekday = TimeHelper::weekday(date);
                // For a market day of Saturday 20240504, the request for 2024 lists that one
                // Saturday while other weekends stay out.
                if ((weekday < 1 || weekday > 5) && date != marketDay)
                    continue;
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
                reply["data"].append(text);
            }
        }
    }
    return compactJson(reply);
}

std::string BaseDataService::exRights(const std::string& key) const
{
    const Security* security = m_market->find(key);
    if (!security)
        return failure(1, "unknown security " + key);
    Json::Value rows(Json::arrayValue);
    // A known security that is not a stock gets a good reply with no rows; only an unknown key is
    // an error.
    if (security->kind == peermarket::Stock) {
        // The columns below draw from this one sequence in turn, so adding, dropping or reordering
        // a draw changes the figures that follow. Rows are plain arrays, so a column's meaning
        // rests on its position.
        peermarket::Random random(security->seed ^ 0xE7);
        for (int year : {2021, 2023}) {
            Json::Value row(Json::arrayValue);
            char date[16];
            std::snprintf(date, sizeof date, "%04d-06-%02d", year, random.range(10, 28));
            row.append(date);
            row.append(std::to_string(random.range(0, 5)));         // bonus shares per 10
            // to_string writes six decimals: a draw of 15 becomes 1.5 and is sent as "1.500000".
            row.append(std::to_string(random.range(1, 30) / 10.0)); // cash per 10
            row.append("0");
            row.append("0");
            row.append("0");
            row.append(std::to_string(1.0 + random.range(1, 20) / 100.0));
            row.append(std::to_string(-random.range(0, 50) / 100.0));
            rows.append(row);
        }
    }
    return success(rows);
}

std::string BaseDataService::finance(const std::string& key) const
{
    const Security* security = m_market->find(key);
    if (!security || security->kind != peermarket::Stock)
        return failure(2, "no finance figures for " + key);
    // depth() takes its figures from the same function, so earnings per share, book value, revenue
    // and profit agree between the two replies. The report date and period are fixed and do not
    // follow the market's day.
    const peermarket::ReportedFigures f = peermarket::reportedFigures(*security);
    Json::Value data(Json::objectValue);
    data["sec_code"] = key;
    data["sec_name"] = utf8(security->name);
    data["date"] = "2024-03-31";
    data["report_period"] = "2024Q1";
    data["total_shares"] = static_cast<double>(security->totalShares);
    data["float_shares_A"] = static_cast<double>(security->floatShares);
    data["float_shares_B"] = 0.0;
    data["float_shares_H"] = 0.0;
    data["roe"] = f.roe; // ratios, as the client shows them in percent
    data["total_revenue"] = f.revenue;
    data["net_profit"] = f.netProfit;
    data["f001n"] = f.eps;
    data["np_per_share"] = f.bookValue;
    data["total_assets"] = f.totalAssets;
    return success(data);
}

std::string BaseDataService::depth(const std::string& key) const
{
    const Security* security = m_market->find(key);
    if (!security || security->kind != peermarket::Stock)
        return failure(3, "no depth figures for " + key);
    const peermarket::ReportedFigures f = peermarket::reportedFigures(*security);
    Json::Value data(Json::objectValue);
    // At the previous close, as the quote's own ratios are at the latest price.
    data["pe"] = security->previousClose / f.eps;
    data["pb"] = security->previousClose / f.bookValue;
    data["roe"] = f.roe; // ratios, as the client shows them in percent
    data["report_num"] = "2024Q1";
    data["total_shares"] = static_cast<double>(security->totalShares);
    data["float_shares"] = static_cast<double>(security->floatShares);
    data["asset_liab_ratio"] = f.debtRatio;
    data["gross_selling_rate"] = f.grossMargin;
    data["net_selling_rate"] = f.netMargin;
    data["f001n"] = f.eps;
    data["np_per_share"] = f.bookValue;
    data["total_revenue"] = f.revenue;
    data["net_profit"] = f.netProfit;
    data["operating_income_yoy"] = f.revenueGrowth;
    data["np_growth"] = f.profitGrowth;
    // Market value at the previous close: 1,000,000,000 shares at 12.00 give 12,000,000,000. The
    // member below does the same for the floating shares.
    data["total_shares_z"] = static_cast<double>(security->totalShares) * security->previousClose;
    data["float_shares_z"] = static_cast<double>(security->floatShares) * security->previousClose;
    return success(data);
}

std::string BaseDataService::companyInformation(const std::string& key) const
{
    const Security* security = m_market->find(key);
    if (!security || security->kind != peermarket::Stock)
        return failure(5, "no company information for " + key);
    // Read once, after the key was checked: an unknown security gets its own error whatever fault
    // is set, and the whole reply is built under one setting.
    const BaseDataFaults::Company fault = faults().company;
    if (fault == BaseDataFaults::Company::NonZeroCode)
        return failure(7, "company information unavailable");
    // Texts in GBK (the literals' charset), sent in UTF-8.
    std::string sectors;
    // The entries are positions in securities(), and one outside the list is skipped. The
    // separator goes in only when a name is already there, so the text neither starts nor ends
    // with it.
    for (int index : security->sectors) {
        const auto& all = m_market->securities();
        if (index >= 0 && size_t(index) < all.size())
            sectors += (sectors.empty() ? "" : "，") + all[size_t(index)].name;
    }
    Json::Value data(Json::objectValue);
    // The sector names sit in a member called data inside the reply's data object, so they are
    // found at data.data.
    data["data"] = Convert::gbk_2_utf8(sectors);
    data["main_operation_business"] = Convert::gbk_2_utf8(
        security->name + "主要从事商业银行、证券经纪、资产管理及相关金融服务业务，经营范围包括吸收公众存款、"
                         "发放贷款、办理结算（依法须经批准的项目除外）。");
    data["chiname"] = Convert::gbk_2_utf8(security->name + "股份有限公司");
    data["office_address_cn"] =
        Convert::gbk_2_utf8("上海市黄浦区中山东一路" + std::to_string(security->seed % 90 + 1) + "号");
    // What the faulty variant lacks differs by query. Here it has no code and carries the payload
    // under "result"; in mainForceInformation() the code stays, but msg is gone.
    Json::Value reply(Json::objectValue), lacking(Json::objectValue);
    reply["code"] = 0;
    reply["msg"] = lacking["msg"] = "success";
    reply["data"] = lacking["result"] = data;
    return withFault(fault, reply, lacking);
}

// Period and field both go into the seed, the period shifted clear of the field's bits, so each
// figure has its own repeatable draw. A draw of 0.5 gives 40,000,000 for period 3, 64,000,000 for
// 5 and 124,000,000 for 10.
double BaseDataService::mainForceValue(const Security& security, int period, int field)
{
    // yuan, whole; the longer periods hold more
    peermarket::Random random(security.seed ^ (uint64_t(period) << 16) ^ uint64_t(700 + field));
    const double span = period == 3 ? 1.0 : period == 5 ? 1.6 : 3.1;
    return static_cast<double>(static_cast<int64_t>(random.uniform() * 8e7 * span));
}

std::string BaseDataService::mainForceInformation(const std::string& key) const
{
    // The order matters twice: fields 0 to 3 are purchases and 4 to 7 sales, which the sums below
    // rely on, and the position is part of each figure's seed.
    static const char* const kKeys[] = {"large_buy_amt", "big_buy_amt", "middle_buy_amt", "small_buy_amt",
                                        "large_sell_amt", "big_sell_amt", "middle_sell_amt", "small_sell_amt"};
    const Security* security = m_market->find(key);
    if (!security || security->kind != peermarket::Stock)
        return failure(5, "no main-force information for " + key);
    const BaseDataFaults::Company fault = faults().mainForce;
    if (fault == BaseDataFaults::Company::NonZeroCode)
        return failure(1, "main-force information unavailable");
    Json::Value data(Json::objectValue);
    for (int period : {3, 5, 10}) {
        const std::string suffix = "_" + std::to_string(period);
        double in = 0, out = 0;
        for (int field = 0; field < 8; ++field) {
            const double value = mainForceValue(*security, period, field);
            data[std::string(kKeys[field]) + suffix] = value;
            // the main force is the super-large and large orders
            if (field == 0 || field == 1)
                in += value;
            if (field == 4 || field == 5)
                out += value;
        }
        // Summed from the very values sent above, so a client can add them up again. The net
        // figure may be negative: 30,000,000 in and 45,000,000 out give -15,000,000.
        data["capital_inflow" + suffix] = in;
        data["capital_outflow" + suffix] = out;
        data["capital_net_inflow" + suffix] = in - out;
    }
    Json::Value reply(Json::objectValue), lacking(Json::objectValue);
    reply["code"] = lacking["code"] = 0;
    reply["msg"] = "success";
    reply["data"] = lacking["result"] = data;
    return withFault(fault, reply, lacking);
}

std::string BaseDataService::securityNews(const std::string& body, const std::string& host) const
{
    Json::Value request;
    // isObject() is tested before the member access, because JsonCpp does not allow operator[]
    // with a name on an array or a number. A missing stockCode reads as null and fails isString().
    if (!common::parseJsonText(body, request) || !request.isObject() || !request["stockCode"].isString())
        return failure(4, "bad security-news request");
    const std::string key = request["stockCode"].asString();
    // asString() accepts the type as text or number, "2" or 2. A missing type becomes empty text,
    // then 0, and is refused by the range test below.
    const int kind = std::atoi(request["type"].asString().c_str());
    const Security* security = m_market->find(key);
    if (!security || kind < 1 || kind > 3)
        return failure(5, "no security news for " + key);
    const BaseDataFaults::Company fault = faults().news;
    if (fault == BaseDataFaults::Company::NonZeroCode)
        return failure(1, "security news unavailable");
    // The news and announcements are the information service's items of the stock (their
    // links its articles on this peer); the reports are analysts' ratings of it.
    static const size_t kNewsKinds[] = {0, 1, 4, 6}, kNoticeKinds[] = {2, 3, 5, 7};
    static const char* const kMedia[] = {"证券时报", "上交所", "中证网", "研究所"};
    static const char* const kHouses[] = {"明远证券研究所", "恒信研究", "北辰证券", "长河资本研究部"};
    static const char* const kRatings[] = {"买入", "增持", "中性"};
    // Links lead back to the host the client itself asked for, port included when the header has
    // one.
    const std::string base = "http://" + (host.empty() ? std::string("127.0.0.1") : host);
    Json::Value result(Json::arrayValue);
    // Between 7 and 13 items, fixed per stock and kind: seed % 5 = 3 with kind 2 gives 11. The
    // list may come out shorter, because items without an article are skipped.
    const int count = 6 + int(security->seed % 5) + kind;
    for (int i = 0; i < count; ++i) {
        uint32_t date = 0, time = 0; // three items a day, going back
        // i / 3 is a whole number of days back: items 0 to 2 are dated today, 3 to 5 yesterday.
        // These are calendar days, so weekends occur.
        TimeHelper::splitBeijing(nowMs() - uint64_t(i / 3) * 86400000ULL, date, time);
        Json::Value item(Json::objectValue);
        std::string title, url;
        if (kind == 3) {
            peermarket::Random random(security->seed ^ (uint64_t(i) << 12) ^ 0x3E);
            // A target 5 to 35 percent above the previous close: from 10.00, a draw of 0.5 gives
            // 10.00 * 1.20 = 12.00.
            const double target = security->previousClose * (1.05 + random.uniform() * 0.3);
            char price[32];
            std::snprintf(price, sizeof price, "%.2f", target);
            // House and wording both turn on i % 4, so the first house is the one that starts
            // coverage, and the other three maintain theirs.
            title = std::string(kHouses[size_t(i) % 4]) + "：" + security->name + "（" + security->code + "）" +
                    (i % 4 == 0 ? "首次覆盖，" : "维持") + kRatings[random.range(0, 2)] + "评级，目标价" + price + "元";
            url = base + "/web/report";
        } else {
            // Article ids repeat in blocks of eight, and the two tables split the numbers 0 to 7
            // between them, so news and announcements never share an id. Item 5 is 1 + 8 = 9 as
            // news and 3 + 8 = 11 as an announcement.
            const size_t id = (kind == 1 ? kNewsKinds : kNoticeKinds)[size_t(i) % 4] + 8 * size_t(i / 4);
            peerinfo::InfoService::NewsEntry entry;
            std::string text;
            if (!peerinfo::InfoService::newsArticle(*m_market, security->code, id, entry, text))
                continue; // not a stock: none
            title = entry.title;
            url = base + "/news/" + security->code + "?id=" + std::to_string(id);
        }
        item["title"] = Convert::gbk_2_utf8(title);
        char day[32];
        std::snprintf(day, sizeof day, "%04u-%02u-%02u 09:%02d:00", date / 10000, date / 100 % 100, date % 100,
                      i % 60);
        item["info_publ_date"] = day;
        item["url"] = url;
        // News items go out without a media member; announcements and reports have one.
        if (kind != 1)
            item["media"] = Convert::gbk_2_utf8(kMedia[(i + kind) % 4]);
        result.append(item);
    }
    Json::Value reply(Json::objectValue);
    reply["code"] = 0;
    reply["msg"] = "success";
    reply["stockCode"] = key;
    reply["result"] = result;
    // Copied when the reply is complete, so this faulty variant differs by the missing stockCode
    // alone.
    Json::Value lacking = reply;
    lacking.removeMember("stockCode");
    return withFault(fault, reply, lacking);
}

std::string BaseDataService::shareholders(const std::string& body) const
{
    Json::Value request;
    if (!common::parseJsonText(body, request) || !request.isObject() || !request["secCode"].isString())
        return failure(4, "bad shareholder request");
    const std::string code = request["secCode"].asString();
    const Security* security = nullptr;
    // The request has a bare code without a market, so the list is searched by hand and the first
    // stock with that code wins. The kind test keeps an index or fund with the same digits from
    // matching.
    for (const Security& each : m_market->securities())
        if (each.kind == peermarket::Stock && each.code == code) {
            security = &each;
            break;
        }
    if (!security)
        return failure(5, "no shareholders for " + code);
    const BaseDataFaults::Company fault = faults().shareholders;
    if (fault == BaseDataFaults::Company::NonZeroCode)
        return failure(1, "shareholders unavailable");
    static const char* const kNames[] = {"中央汇金资产管理有限责任公司", "香港中央结算有限公司",
                                         "全国社保基金一一八组合", "上海国际集团有限公司",
                                         "中国证券金融股份有限公司", "易方达沪深300交易型开放式指数证券投资基金",
                                         "华泰证券股份有限公司", "阿布达比投资局", "全国社保基金四一三组合",
                                         "张某某"};
    // Paired with kNames by position; the loop reads ten entries of each, so both tables must keep
    // the same length.
    static const char* const kKinds[] = {"519002", "519003", "SHEBAO", "519002", "QT",
                                         "QT",     "519001", "519003", "SHEBAO", "QT"};
    Json::Value data(Json::arrayValue);
    // Starts between 18.00 and 24.99 and shrinks by the factor 0.62 per holder: 20, 12.4, 7.688.
    // The ten together stay below 24.99 / 0.38, about 66 percent, so the holdings cannot exceed
    // the floating shares.
    double share = 18.0 + double(security->seed % 700) / 100; // the largest holder's share, in percent
    for (int i = 0; i < 10; ++i) {
        Json::Value holder(Json::objectValue);
        holder["holderId"] = std::to_string(100000 + i);
        holder["holderName"] = utf8(kNames[i]);
        holder["typesSecuritiesType"] = kKinds[i];
        // Cut to whole shares: 20 percent of 1,000,000,000 is 200,000,000.
        holder["numberSharesHeld"] = Json::UInt64(double(security->floatShares) * share / 100);
        holder["heldRatio"] = share;
        holder["shareCtgry"] = utf8("流通A股");
        data.append(holder);
        share *= 0.62;
    }
    Json::Value reply(Json::objectValue), lacking(Json::objectValue);
    reply["code"] = lacking["code"] = 0;
    reply["msg"] = lacking["msg"] = "success";
    reply["data"] = data;
    return withFault(fault, reply, lacking);
}

std::string BaseDataService::chipDistribution(const std::string& body) const
{
    Json::Value request;
    if (!common::parseJsonText(body, request) || !request.isObject() || !request["secCode"].isString())
        return failure(4, "bad chip-distribution request");
    // Looks up the full key, market included, unlike shareholders(), and takes securities of every
    // kind.
    const Security* security = m_market->find(request["secCode"].asString());
    if (!security)
        return failure(5, "unknown security");
    // The quote server's chip distribution of the same days: the 60 days up to the asked one.
    int year = 0, month = 0, day = 0;
    const std::string asked = request["tdDate"].isString() ? request["tdDate"].asString() : "";
    uint32_t date = m_market->tradingDate();
    // Only a date with all three parts counts: "2024-05-06" becomes 20240506. Otherwise the
    // market's trading day stands.
    if (std::sscanf(asked.c_str(), "%d-%d-%d", &year, &month, &day) == 3)
        date = static_cast<uint32_t>(year * 10000 + month * 100 + day);
    const std::vector<peermarket::Bar> days =
        m_market->klineBars(*security, 6, peermarket::kSessionMinutes, 60, 0, date);
    // Must come before days.back() below, which is undefined on an empty vector.
    if (days.empty())
        return failure(6, "no trading days up to " + asked);
    const peerquote::ChipDistribution chips = peerquote::chipDistribution(days);
    Json::Value data(Json::objectValue);
    data["secCode"] = security->key();
    data["secName"] = utf8(security->name);
    // Echoes the date as it was sent, so it stays empty when the trading day was used in its
    // place.
    data["tdDate"] = asked;
    data["minTime"] = request["minTime"].isString() ? request["minTime"].asString() : "";
    data["avgCost"] = chips.averageCost;
    data["closeRatio"] = chips.profitPercent;
    data["closeTrans"] = days.back().turnoverRate;
    data["concentration90"] = chips.concentration90;
    data["concentration70"] = chips.concentration70;
    char text[32];
    // The price bounds go out as texts with two decimals, while the average cost and the ratios
    // are numbers. One buffer serves all four, because JsonCpp copies the text when it is
    // assigned.
    std::snprintf(text, sizeof text, "%.2f", chips.low90);
    data["min90"] = text;
    std::snprintf(text, sizeof text, "%.2f", chips.high90);
    data["max90"] = text;
    std::snprintf(text, sizeof text, "%.2f", chips.low70);
    data["min70"] = text;
    std::snprintf(text, sizeof text, "%.2f", chips.high70);
    data["max70"] = text;
    data["cost90"] = "0.90";
    data["cost70"] = "0.70";
    Json::Value list(Json::arrayValue);
    for (const auto& chip : chips.entries) {
        Json::Value point(Json::objectValue);
        point["price"] = chip.price;
        point["volume"] = chip.volume;
        list.append(point);
    }
    data["list"] = list;
    return success(data);
}

// Never reports an error: a malformed body, an unknown security, or one that is neither stock nor
// fund gives an empty list. A hit is a single key, since find() yields one security.
std::string BaseDataService::search(const std::string& body) const
{
    Json::Value request;
    Json::Value reply(Json::objectValue);
    reply["lists"] = Json::Value(Json::arrayValue);
    if (common::parseJsonText(body, request) && request.isObject() && request["searchString"].isString()) {
        const Security* security = m_market->find(request["searchString"].asString());
        if (security && (security->kind == peermarket::Stock || security->kind == peermarket::Fund))
            reply["lists"].append(security->key());
    }
    return compactJson(reply);
}

std::string BaseDataService::nowTime() const
{
    uint32_t date = 0, time = 0;
    TimeHelper::splitBeijing(nowMs(), date, time);
    char text[32];
    // time is a number of the form HHMMSSmmm: 93015250 gives 9, 30 and 15, printed as 09:30:15
    // with the milliseconds dropped.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", date / 10000,
                  date / 100 % 100, date % 100, time / 10000000, time / 100000 % 100,
                  time / 1000 % 100);
    Json::Value reply(Json::objectValue);
    reply["code"] = 0;
    reply["result"]["systemTime"] = text;
    return compactJson(reply);
}

void BaseDataService::install(peerkit::HttpPeer& peer)
{
    using peerkit::HttpReply;
    using peerkit::HttpRequestView;
    // A plain pointer, since these handlers are registered with the peer itself; the peer must
    // stay at this address while they can run.
    peerkit::HttpPeer* self = &peer;
    // The handlers hold the service, so it lives as long as the peer.
    std::shared_ptr<const BaseDataService> service = shared_from_this();
    peer.get(kFileAddressPath, [self](const HttpRequestView&) {
        Json::Value data(Json::objectValue);
        // The base address is asked for on each request, not at installation, so the links carry
        // the address the peer has at that time.
        data["queryBasicUrl"] = self->baseUrl() + kBasicDataPath;
        data["queryBKIndexConstituentUrl"] = self->baseUrl() + kConstituentPath;
        return HttpReply::json(success(data));
    });
    peer.get(kBasicDataPath,
             [service](const HttpRequestView&) { return HttpReply::json(service->m_basicData); });
    peer.get(kConstituentPath, [service](const HttpRequestView&) {
        // Read once, so the test and the cut use the same number even if setFaults() runs in
        // between. 0 sends the whole text, as does a number beyond its end, because substr stops
        // there.
        const size_t cut = service->faults().cutConstituentsAt;
        HttpReply reply = HttpReply::json(
            cut ? service->m_constituents.substr(0, cut) : service->m_constituents);
        // Replaces the type set by HttpReply::json(), since this body is separated text and not
        // JSON.
        reply.contentType = "text/plain; charset=utf-8";
        return reply;
    });
    const std::string root = kStockNewsRoot;
    peer.get(root + "/getTime/nowTime",
             [service](const HttpRequestView&) { return HttpReply::json(service->nowTime()); });
    // dateTime is read up to its first non-digit, so "2024" and "2024-05" both ask for the year
    // 2024.
    peer.get(root + "/tradingDay/", [service](const HttpRequestView& request) {
        return HttpReply::json(
            service->tradingDaysJson(std::atoi(firstQuery(request, "dateTime").c_str())));
    });
    // A detail reply as the faults have it: UTF-8, or the same text in GBK.
    auto detail = [service](std::string body) {
        // Converts the finished text; the JSON punctuation is ASCII and the same in both charsets.
        // Only the handlers that go through detail follow this switch; company, news, main-force
        // and shareholder replies stay in UTF-8.
        if (service->faults().gbkDetails)
            body = Convert::utf8_2_gbk(body);
        return HttpReply::json(std::move(body));
    };
    peer.get(root + "/sjzData/getStockBonusByCode", [service, detail](const HttpRequestView& request) {
        return detail(service->exRights(firstQuery(request, "code")));
    });
    peer.get(root + "/sjzData/getStockFinance", [service, detail](const HttpRequestView& request) {
        return detail(service->finance(firstQuery(request, "code")));
    });
    peer.get(root + "/sjzData/getDeepData", [service, detail](const HttpRequestView& request) {
        return detail(service->depth(firstQuery(request, "code")));
    });
    peer.get(root + "/sjzData/getModuleInformation", [service](const HttpRequestView& request) {
        return HttpReply::json(service->companyInformation(firstQuery(request, "code")));
    });
    peer.post(root + "/stockNewsNoticeReport/list", [service](const HttpRequestView& request) {
        auto host = request.headers.find("Host");
        return HttpReply::json(
            service->securityNews(request.body, host == request.headers.end() ? std::string() : host->second));
    });
    peer.get(root + "/sjzData/getMainInformation", [service](const HttpRequestView& request) {
        return HttpReply::json(service->mainForceInformation(firstQuery(request, "code")));
    });
    peer.post("/bussmacd/hlzz/kline/detailForFlowGd", [service](const HttpRequestView& request) {
        return HttpReply::json(service->shareholders(request.body));
    });
    peer.post(root + "/sjzData/getChipDistribution", [service, detail](const HttpRequestView& request) {
        return detail(service->chipDistribution(request.body));
    });
    peer.post("/bussselfchoice/search/stock", [service](const HttpRequestView& request) {
        return HttpReply::json(service->search(request.body));
    });
}

// Replaces the whole set: a member the caller leaves at its default switches that fault off again.
void BaseDataService::setFaults(const BaseDataFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_faultsMutex);
    m_faults = faults;
}

// Returns a copy made under the lock, so a handler can go on using it without holding the mutex
// while another thread sets new faults.
BaseDataFaults BaseDataService::faults() const
{
    std::lock_guard<std::mutex> lock(m_faultsMutex);
    return m_faults;
}

std::shared_ptr<BaseDataService> setupBaseDataPeer(peerkit::HttpPeer& peer,
                                                   BaseDataPeerOptions options)
{
    // The date and the seed must be read before options is moved into the service below. The
    // market keeps this date for the service's life; a new trading day needs a new setup.
    const uint32_t date = options.clock ? peerkit::beijingDateOf(options.clock()) : peerkit::marketTradingDate();
    auto market = std::make_shared<const peermarket::PeerMarket>(options.seed, date);
    auto service = std::make_shared<BaseDataService>(std::move(options), std::move(market));
    service->install(peer);
    return service;
}

void registerBaseDataPeer(peerkit::PeerRegistry& registry)
{
    // Uses the default options and drops the returned pointer; the handlers installed in the peer
    // keep the service alive.
    registry.addHttp([](peerkit::HttpPeer& peer) { setupBaseDataPeer(peer); });
}

} // namespace peerbasedata
