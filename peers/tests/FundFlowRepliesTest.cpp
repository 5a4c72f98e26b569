// The capital-flow rankings of the information peer in the form the fund-flow tables read: the
// asked period (today, 3, 5, 10 days, a range of days) decides the flows, turnover and change,
// the price is the quote peer's last, and the sort field and order are the tables' numbers.
#include "InfoPeer.h"
#include "common/HttpHelper.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <cmath>
#include <sstream>

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace fundflowrepliestest {

namespace {

constexpr uint64_t k1030 = 1717554600000ull; // 2024-06-05 10:30:00 Beijing

struct FlowRun {
    FlowRun()
    {
        peerinfo::InfoPeerOptions options;
        options.clock = [] { return k1030; };
        service = peerinfo::setupInfoPeer(peer, options);
        started = peer.start().success;
    }
    Json::Value get(const std::string& path, const std::string& query)
    {
        HttpHelper client;
        std::string reply;
        Json::Value root;
        EXPECT_TRUE(client.get(peer.baseUrl() + path + "?" + query, reply)) << query;
        std::istringstream in(reply);
        Json::CharReaderBuilder builder;
        std::string errors;
        Json::parseFromStream(builder, in, &root, &errors);
        return root;
    }
    // The watch list's rows of a period, by code.
    std::map<std::string, Json::Value> rows(const std::string& period)
    {
        const Json::Value reply = get(peerinfo::kOptionalFlowPath, period + "&field=4&order=2&page_index=1&page_size=50");
        EXPECT_EQ(reply["code"].asInt(), 200);
        EXPECT_TRUE(reply["data"]["total"].isInt());
        std::map<std::string, Json::Value> byCode;
        for (const auto& row : reply["data"]["list"])
            byCode[row["code"].asString()] = row;
        return byCode;
    }
    peerkit::HttpPeer peer;
    std::shared_ptr<peerinfo::InfoService> service;
    bool started = false;
};

TEST(FundFlowRepliesTest, ThePeriodDecidesFlowsTurnoverAndChange)
{
    FlowRun run;
    ASSERT_TRUE(run.started);
    const auto today = run.rows("begin_date=&end_date=&date_type=1");
    const auto three = run.rows("begin_date=&end_date=&date_type=2");
    const auto five = run.rows("begin_date=&end_date=&date_type=3");
    const auto ten = run.rows("begin_date=&end_date=&date_type=4");
    const auto& market = run.service->market();
    ASSERT_EQ(today.size(), peerinfo::InfoService::watchList(market).size());
    // The five trading days up to today, asked as a range: the same as "5日".
    const auto days = market.historyDates(4);
    char first[16];
    std::snprintf(first, sizeof first, "%04u-%02u-%02u", days.front() / 10000, days.front() / 100 % 100, days.front() % 100);
    const auto range = run.rows(std::string("begin_date=") + first + "&end_date=2024-06-05&date_type=0");
    // One day of the history alone.
    const uint32_t yesterday = days.back();
    char day[16];
    std::snprintf(day, sizeof day, "%04u-%02u-%02u", yesterday / 10000, yesterday / 100 % 100, yesterday % 100);
    const auto single = run.rows(std::string("begin_date=") + day + "&end_date=" + day + "&date_type=0");
    const int minutes = run.service->sessionMinutes();
    EXPECT_EQ(minutes, 60);
    for (const auto& [code, row] : today) {
        const peermarket::Security* security = market.find(code);
        ASSERT_NE(security, nullptr) << code;
        const auto snap = market.snapshot(*security, minutes);
        EXPECT_NEAR(row["price"].asDouble(), snap.latest, 1e-6) << code << ": the quote peer's price";
        EXPECT_NEAR(row["current_rate"].asDouble(), (snap.latest / snap.previousClose - 1) * 100, 1e-6);
        EXPECT_NEAR(row["px_change_rate"].asDouble(), row["current_rate"].asDouble(), 1e-6) << "today alone";
        EXPECT_NEAR(row["turnover_rate"].asDouble(), snap.turnoverRate, 1e-6);
        // Every period its own figures; the price and today's change stay.
        std::set<double> flows;
        for (const auto* period : {&today, &three, &five, &ten}) {
            const Json::Value& r = period->at(code);
            flows.insert(r["main_flow"].asDouble());
            EXPECT_EQ(r["price"].asDouble(), row["price"].asDouble());
            EXPECT_EQ(r["current_rate"].asDouble(), row["current_rate"].asDouble());
        }
        EXPECT_EQ(flows.size(), 4u) << code << ": 当日, 3日, 5日, 10日 differ";
        EXPECT_GT(three.at(code)["turnover_rate"].asDouble(), row["turnover_rate"].asDouble());
        EXPECT_GT(ten.at(code)["turnover_rate"].asDouble(), five.at(code)["turnover_rate"].asDouble());
        for (const char* key : {"main_flow", "retail_flow", "px_change_rate", "turnover_rate", "main_zjc"})
            EXPECT_DOUBLE_EQ(range.at(code)[key].asDouble(), five.at(code)[key].asDouble()) << code << " " << key;
        // A day of the history: that day's change and turnover.
        const auto& bars = market.dailyBars(*security);
        const auto& bar = bars.back();
        ASSERT_EQ(bar.date, yesterday);
        EXPECT_NEAR(single.at(code)["px_change_rate"].asDouble(),
                    (bar.close / market.previousCloseOf(*security, yesterday) - 1) * 100, 1e-4);
        EXPECT_NEAR(single.at(code)["turnover_rate"].asDouble(), bar.turnoverRate, 1e-4);
        // Retail money takes the other side of the main force's; position changes are the
        // flows against the amount traded (a fraction the table shows a hundredfold).
        const Json::Value& r = five.at(code);
        EXPECT_LT(r["main_flow"].asDouble() * r["retail_flow"].asDouble(), 0) << code;
        EXPECT_LT(std::fabs(r["main_zjc"].asDouble()), 1.0);
        EXPECT_EQ(r["main_zjc"].asDouble() > 0, r["main_flow"].asDouble() > 0);
    }
}

TEST(FundFlowRepliesTest, SortFieldsAndOrdersAreTheTablesNumbers)
{
    FlowRun run;
    ASSERT_TRUE(run.started);
    struct Case {
        int field, order;
        const char* key;
    } cases[] = {{1, 1, "price"},          {2, 2, "turnover_rate"}, {3, 1, "px_change_rate"},
                 {4, 2, "main_flow"},      {5, 1, "main_zjc"},      {6, 2, "retail_flow"},
                 {7, 1, "retail_zjc"},     {0, 0, "main_flow"},     {4, 0, "main_flow"}};
    for (const auto& c : cases) {
        const Json::Value reply = run.get(peerinfo::kStockFlowPath,
                                          "condition=&begin_date=&end_date=&date_type=3&page_index=2&page_size=40&field=" +
                                              std::to_string(c.field) + "&order=" + std::to_string(c.order));
        const Json::Value& list = reply["data"]["list"];
        ASSERT_EQ(list.size(), 40u) << c.field;
        const bool rising = c.order == 1;
        for (Json::ArrayIndex i = 1; i < list.size(); ++i) {
            const double before = list[i - 1][c.key].asDouble(), now = list[i][c.key].asDouble();
            EXPECT_TRUE(rising ? before <= now : before >= now) << c.field << "/" << c.order << " row " << i;
        }
    }
}

// 资金分析's day by order size follows the day's trades: the eight figures add up to the amount
// the quote peer has traded up to the peer's minute, the large orders' net is the day's
// main-force flow of the ranking's "当日", and a later minute of the session has more of them
// (the figures were one set for every hour). Before the open nothing has traded.
TEST(FundFlowRepliesTest, TheDaysFlowByOrderSizeFollowsTheTrades)
{
    static std::atomic<uint64_t> now{k1030};
    peerkit::HttpPeer peer;
    peerinfo::InfoPeerOptions options;
    options.clock = [] { return now.load(); };
    auto service = peerinfo::setupInfoPeer(peer, options);
    ASSERT_TRUE(peer.start().success);
    const auto& market = service->market();
    const peermarket::Security* security = market.find("600036.SH");
    ASSERT_NE(security, nullptr);
    static const char* const kKeys[] = {"sp_in", "sp_out", "large_in", "large_out",
                                        "medium_in", "medium_out", "little_in", "little_out"};
    auto flows = [&] {
        HttpHelper client;
        std::string reply;
        EXPECT_TRUE(client.post(peer.baseUrl() + peerinfo::kFundAnalysisPath + "?stockCode=600036.SH", "", reply));
        Json::Value root;
        std::istringstream in(reply);
        Json::CharReaderBuilder builder;
        std::string errors;
        EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << reply;
        return root["datas"][0];
    };
    struct Moment {
        const char* what;
        uint64_t at;
        int minutes;
    };
    const Moment moments[] = {{"09:00, before the open", k1030 - 90 * 60000ull, 0},
                              {"10:30", k1030, 60},
                              {"14:00", k1030 + 210 * 60000ull, 180}};
    std::vector<double> superLargeIn;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        now = m.at;
        ASSERT_EQ(service->sessionMinutes(), m.minutes);
        const Json::Value element = flows();
        ASSERT_TRUE(element.isObject());
        double sum = 0;
        for (const char* key : kKeys) {
            EXPECT_GE(element[key].asDouble(), 0) << key;
            sum += element[key].asDouble();
        }
        const auto snap = market.snapshot(*security, m.minutes);
        EXPECT_NEAR(sum, snap.amount / 1e4, 0.05) << "the amount traded so far, in 万元";
        int percent = 0;
        for (const auto& share : element["percent"])
            percent += std::atoi(share.asString().c_str());
        EXPECT_EQ(percent, m.minutes == 0 ? 0 : 100);
        superLargeIn.push_back(element["sp_in"].asDouble());
    }
    EXPECT_EQ(superLargeIn[0], 0);
    EXPECT_LT(superLargeIn[1], superLargeIn[2]) << "a later minute has traded more";
    // The main force's net of the day is the ranking's 当日 main flow (万元 against yuan).
    now = k1030;
    HttpHelper client;
    std::string reply;
    ASSERT_TRUE(client.get(peer.baseUrl() + peerinfo::kStockFlowPath +
                               "?begin_date=&end_date=&date_type=1&field=4&order=2&page_index=1&page_size=5000",
                           reply));
    Json::Value ranking;
    std::istringstream in(reply);
    Json::CharReaderBuilder builder;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, in, &ranking, &errors)) << errors;
    double mainFlow = 0;
    bool listed = false;
    for (const auto& row : ranking["data"]["list"])
        if (row["code"].asString() == "600036.SH") {
            mainFlow = row["main_flow"].asDouble();
            listed = true;
        }
    ASSERT_TRUE(listed);
    EXPECT_NEAR(flows()["main_sub"].asDouble(), mainFlow / 1e4, 0.05);
}

} // namespace

} // namespace fundflowrepliestest
