// The indicator data service against the information peer and scripted replies: request bodies
// as sent, reply reading, and replies that must leave the caller's rows as they were.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "InfoPeer.h"
#include "info/IndicatorReplies.h"
#include "info/Indicators.h"

using feedstore::info::CIndicators;

namespace {

// The times are decimal digits, year first and milliseconds last. Request bodies carry the date
// part alone: 20230105093000000 goes out as "2023-01-05".
const IndicatorDateRange kRange{20230105093000000LL, 20230210150000000LL};
// Kind 0 and market 0 make this a stock that goes out with the suffix ".SH".
const common::CodeID kStock{0, 0, "600000"};

class InfoPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = peerinfo::setupInfoPeer(peer);
        ASSERT_TRUE(peer.start().success);
        indicators.setBaseAddress(peer.baseUrl() + peerinfo::kIndicatorsRoot);
    }
    // Gives the body of the latest request on a path. If none came, the empty string makes the
    // comparison fail, where back() on an empty list would be undefined.
    std::string lastBody(const char* path)
    {
        auto requests = peer.requests(path);
        return requests.empty() ? std::string() : requests.back().body;
    }

    peerkit::HttpPeer peer;
    std::shared_ptr<peerinfo::InfoService> service;
    CIndicators indicators;
};

// Takes a value through the text form with two decimals and back, for example 12.345678 to "12.35"
// to 12.35. Amounts read from such texts can then be compared exactly, without a tolerance.
double twoDecimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::atof(text);
}

} // namespace

TEST_F(InfoPeerTest, RequestsGoAsTheServiceReadsThem)
{
    std::vector<CapitalFlowRow> flow;
    ASSERT_TRUE(indicators.getZjlxStock(kStock, kRange, flow).success);
    EXPECT_EQ(lastBody(peerinfo::kCapitalFlowPath),
              R"({"code":"600000.SH","start":"2023-01-05","end":"2023-02-10"})");
    // 27 weekdays from Thursday 5 January to Friday 10 February.
    ASSERT_EQ(flow.size(), 27u);
    const peermarket::PeerMarket market(20240605, 20240605);
    // The reference points into the market above, and find() is dereferenced unchecked, so this
    // code must exist in the generated market.
    const peermarket::Security& security = *market.find("600000.SH");
    // A day is yyyymmdd times 10^9, which leaves nine zero digits where the time of day would
    // stand: 20230105 becomes 20230105000000000. The third row is 9 January because the 7th and
    // 8th are a weekend.
    EXPECT_EQ(flow[0].day, 20230105LL * 1000000000LL);
    EXPECT_EQ(flow[1].day, 20230106LL * 1000000000LL);
    EXPECT_EQ(flow[2].day, 20230109LL * 1000000000LL);
    // The last argument picks the amount in the order of the row's fields after the day: 0 is the
    // first, large buy, and 7 the eighth, small sell.
    EXPECT_EQ(flow[0].largeBuy, twoDecimals(peerinfo::InfoService::capitalFlowAmount(security, 20230105, 0)));
    EXPECT_EQ(flow[26].smallSell, twoDecimals(peerinfo::InfoService::capitalFlowAmount(security, 20230210, 7)));

    // Another kind goes as its bare code; texts are escaped.
    ASSERT_TRUE(indicators.getZjlxStock({2, 0, "000001"}, kRange, flow).success);
    EXPECT_EQ(lastBody(peerinfo::kCapitalFlowPath),
              R"({"code":"000001","start":"2023-01-05","end":"2023-02-10"})");
    // The result is left unchecked, as this call is made for its body: the quote and the backslash
    // must arrive escaped, or the JSON would break.
    indicators.getZjlxStock({1, 0, "5\"1\\0"}, kRange, flow);
    EXPECT_EQ(lastBody(peerinfo::kCapitalFlowPath),
              R"({"code":"5\"1\\0","start":"2023-01-05","end":"2023-02-10"})");

    std::vector<ValuationBandRow> bands;
    ASSERT_TRUE(indicators.getGzzb(kStock, kRange, bands).success);
    EXPECT_EQ(lastBody(peerinfo::kValuationPath),
              R"({"code":"600000.SH","start":"2023-01-05","end":"2023-02-10"})");
    EXPECT_EQ(bands.size(), 27u);
    EXPECT_EQ(bands[3].upper, twoDecimals(peerinfo::InfoService::valuationLine(security, 20230110, 2)));

    // An adjustment outside 0 to 2, here 5, falls back to the code of 0.
    const struct {
        int adjustment;
        const char* af;
    } adjustments[] = {{0, "b"}, {1, "q"}, {2, "h"}, {5, "b"}};
    // A fund of the generated market: the profit ratio sends every kind as code and market.
    const peermarket::Security* fund = nullptr;
    // The test on fund keeps the first match; later candidates leave it alone.
    for (const auto& candidate : market.securities())
        if (candidate.kind == peermarket::Fund && candidate.market == peermarket::SZ && !fund)
            fund = &candidate;
    ASSERT_NE(fund, nullptr);
    for (const auto& a : adjustments) {
        std::vector<ProfitRatioRow> ratios;
        ASSERT_TRUE(
            indicators.getHLBL({1, 1, fund->code}, kRange, a.adjustment, ratios).success);
        EXPECT_EQ(lastBody(peerinfo::kProfitRatioPath),
                  R"({"companyCode":")" + fund->key() + R"(","tdDateBegin":"2023-01-05",)" +
                      R"("tdDateEnd":"2023-02-10","af":")" + a.af + R"("})")
            << a.adjustment;
        ASSERT_EQ(ratios.size(), 27u);
        // The service sends percent and the row holds a fraction. The expected value is divided by
        // 100 in the same way, so exact equality holds without going through twoDecimals.
        EXPECT_EQ(ratios[0].ratio,
                  peerinfo::InfoService::profitRatioPercent(*fund, 20230105, a.af[0]) / 100);
    }
}

// A kind that is not a stock is refused before anything is sent: the peer counts no request and
// the caller's row stays.
TEST_F(InfoPeerTest, ValuationTakesStocksOnly)
{
    std::vector<ValuationBandRow> bands(1);
    common::Result result = indicators.getGzzb({2, 0, "000001"}, kRange, bands);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "个股估值接口仅支持沪深个股");
    EXPECT_EQ(bands.size(), 1u);
    EXPECT_EQ(peer.requestCount(peerinfo::kValuationPath), 0u);
}

TEST_F(InfoPeerTest, FaultyRepliesLeaveTheRowsAsTheyWere)
{
    using peerinfo::IndicatorFault;
    peerkit::HttpFaults none, serverError, malformed, cut;
    serverError.serverError = true;
    malformed.malformedJson = true;
    cut.cutBody = true;
    // Covers two sorts of reply: those that must be refused as a whole, and the last two, which
    // are well-formed enough to be read although they bring no usable values or no rows.
    const struct {
        const char* what;
        IndicatorFault route;
        peerkit::HttpFaults framework;
        bool accepted; // the reply is read (wrong types are skipped field by field)
    } faults[] = {
        {"error object", IndicatorFault::ErrorObject, none, false},
        {"unpaired braces", IndicatorFault::UnpairedBraces, none, false},
        {"elements no objects", IndicatorFault::NotObjects, none, false},
        {"status 500", IndicatorFault::None, serverError, false},
        {"malformed", IndicatorFault::None, malformed, false},
        {"cut body", IndicatorFault::None, cut, false},
        {"wrong types", IndicatorFault::WrongTypes, none, true},
        {"empty array", IndicatorFault::EmptyArray, none, true},
    };
    for (const auto& f : faults) {
        // The three readers share each round, so the same fault is set on all three paths.
        for (const char* path :
             {peerinfo::kCapitalFlowPath, peerinfo::kValuationPath, peerinfo::kProfitRatioPath})
            service->setFault(path, f.route);
        peer.setFaults(f.framework);
        // The row counts 1, 2 and 3 differ, and the last fields checked below have values a
        // default row would not have. A list that was cleared, resized or refilled would show.
        std::vector<CapitalFlowRow> flow(1, CapitalFlowRow{7, 1, 2, 3, 4, 5, 6, 7, 8});
        std::vector<ValuationBandRow> bands(2, ValuationBandRow{9, 1, 2, 3, 4});
        std::vector<ProfitRatioRow> ratios(3, ProfitRatioRow{5, 0.5});
        bool flowRead = indicators.getZjlxStock(kStock, kRange, flow).success;
        bool bandsRead = indicators.getGzzb(kStock, kRange, bands).success;
        bool ratiosRead = indicators.getHLBL(kStock, kRange, 0, ratios).success;
        EXPECT_EQ(flowRead, f.accepted) << f.what;
        EXPECT_EQ(bandsRead, f.accepted) << f.what;
        // The profit ratio's error object has no "data" array either.
        EXPECT_EQ(ratiosRead, f.accepted) << f.what;
        // An accepted reply replaces the rows, so the checks for kept rows apply to refused ones
        // alone.
        if (f.accepted)
            continue;
        ASSERT_EQ(flow.size(), 1u) << f.what;
        EXPECT_EQ(flow[0].day, 7) << f.what;
        EXPECT_EQ(flow[0].smallSell, 8) << f.what;
        ASSERT_EQ(bands.size(), 2u) << f.what;
        EXPECT_EQ(bands[1].lower, 4) << f.what;
        ASSERT_EQ(ratios.size(), 3u) << f.what;
        EXPECT_EQ(ratios[2].ratio, 0.5) << f.what;
    }
    // Wrong types: dates and amounts as numbers are not taken, ratios as texts neither.
    for (const char* path :
         {peerinfo::kCapitalFlowPath, peerinfo::kValuationPath, peerinfo::kProfitRatioPath})
        service->setFault(path, IndicatorFault::WrongTypes);
    peer.setFaults(none);
    std::vector<CapitalFlowRow> flow;
    std::vector<ProfitRatioRow> ratios;
    ASSERT_TRUE(indicators.getZjlxStock(kStock, kRange, flow).success);
    ASSERT_TRUE(indicators.getHLBL(kStock, kRange, 0, ratios).success);
    ASSERT_EQ(flow.size(), 27u);
    // A date or amount of the wrong type leaves 0 in the row, while the row itself still counts
    // among the 27.
    EXPECT_EQ(flow[0].day, 0);
    EXPECT_EQ(flow[0].largeBuy, 0);
    ASSERT_EQ(ratios.size(), 27u);
    // Here the date was still a proper text and is read; just the ratio had the wrong type.
    // DBL_MAX stands for a ratio that is not there, since 0 could be a real one.
    EXPECT_EQ(ratios[0].day, 20230105LL * 1000000000LL);
    EXPECT_EQ(ratios[0].ratio, DBL_MAX);
}

TEST(IndicatorRepliesTest, RepliesAsTheServiceSendsThemAndOthers)
{
    using namespace feedstore::info;
    // The three readers fail with one common text, whatever was wrong with the reply.
    const std::string failure = jsonFailureText();
    // Each reply goes to all three readers. The first two want an array at the top, the ratio
    // reader an object with a "data" array, so no reply here pleases all three. The "one row" case
    // carries keys of both array readers. An element that is no object fails the whole reply, even
    // after a good one.
    struct Case {
        const char* what;
        std::string reply;
        bool flowOk, bandsOk, ratiosOk;
        size_t rows; // of the readers that succeed
    } cases[] = {
        {"empty array", "[]", true, true, false, 0},
        {"empty object", "{}", false, false, false, 0},
        {"null", "null", false, false, false, 0},
        {"not json", "<html>", false, false, false, 0},
        {"trailing brace", "[{}]}", false, false, false, 0},
        {"one row", R"([{"td_date":"2023-07-03","large_buy_amt":"12.5","up_line":"3.25"}])", true,
         true, false, 1},
        {"element no object", R"([{"td_date":"2023-07-03"},7])", false, false, false, 0},
        {"ratio rows", R"({"code":0,"data":[{"tdDate":"2023-07-03","closeRatio":87.5},{}]})",
         false, false, true, 2},
        {"data no array", R"({"data":{"tdDate":"2023-07-03"}})", false, false, false, 0},
        {"ratio element no object", R"({"data":[{"closeRatio":1},"x"]})", false, false, false, 0},
    };
    for (const Case& c : cases) {
        // Four rows are there beforehand. Success replaces them, so "one row" leaves 1 and not 5;
        // failure leaves 4.
        std::vector<CapitalFlowRow> flow(4);
        std::vector<ValuationBandRow> bands(4);
        std::vector<ProfitRatioRow> ratios(4);
        common::Result f = readCapitalFlowReply(c.reply, flow);
        common::Result b = readValuationReply(c.reply, bands);
        common::Result r = readProfitRatioReply(c.reply, ratios);
        EXPECT_EQ(f.success, c.flowOk) << c.what;
        EXPECT_EQ(b.success, c.bandsOk) << c.what;
        EXPECT_EQ(r.success, c.ratiosOk) << c.what;
        EXPECT_EQ(flow.size(), c.flowOk ? c.rows : 4u) << c.what;
        EXPECT_EQ(bands.size(), c.bandsOk ? c.rows : 4u) << c.what;
        EXPECT_EQ(ratios.size(), c.ratiosOk ? c.rows : 4u) << c.what;
        for (const common::Result* result : {&f, &b, &r})
            EXPECT_EQ(result->message, result->success ? "成功" : failure) << c.what;
    }
    std::vector<CapitalFlowRow> flow;
    std::vector<ValuationBandRow> bands;
    readCapitalFlowReply(R"([{"td_date":"2023-07-03","large_buy_amt":"12.5","big_sell_amt":3}])",
                         flow);
    // 2023-07-03 becomes 20230703 times 10^9.
    EXPECT_EQ(flow[0].day, 20230703LL * 1000000000LL);
    EXPECT_EQ(flow[0].largeBuy, 12.5);
    EXPECT_EQ(flow[0].bigSell, 0); // a number instead of a text is not taken
    readValuationReply(R"([{"td_date":"2023-07-03","up_line":"3.25","down_line":"1"}])", bands);
    EXPECT_EQ(bands[0].upper, 3.25);
    EXPECT_EQ(bands[0].lower, 1);
    std::vector<ProfitRatioRow> ratios;
    readProfitRatioReply(R"({"data":[{"tdDate":"2023-07-03","closeRatio":87.5},{}]})", ratios);
    // 87.5 percent is 0.875, which a double holds exactly. The empty second object still gives a
    // row, with day 0 and the DBL_MAX mark.
    EXPECT_EQ(ratios[0].ratio, 0.875);
    EXPECT_EQ(ratios[1].day, 0);
    EXPECT_EQ(ratios[1].ratio, DBL_MAX);
}

TEST(IndicatorRepliesTest, BodiesAndDates)
{
    using namespace feedstore::info;
    EXPECT_EQ(dayOfDateText("2023-07-03"), 20230703LL * 1000000000LL);
    // The parts are read as numbers, so leading zeros do not matter: 2023 * 10000 + 7 * 100 + 3 =
    // 20230703.
    EXPECT_EQ(dayOfDateText("2023-7-3"), 20230703LL * 1000000000LL);
    // A missing month and day count as 0, giving 20230000 and not an error.
    EXPECT_EQ(dayOfDateText("2023"), 20230000LL * 1000000000LL);
    EXPECT_EQ(dayOfDateText(""), 0);
    // A year too large to be a date gives 0, the same as an empty text, instead of some wrapped
    // day.
    EXPECT_EQ(dayOfDateText("99999999999-1-1"), 0);
    EXPECT_STREQ(adjustmentCode(0), "b");
    EXPECT_STREQ(adjustmentCode(1), "q");
    EXPECT_STREQ(adjustmentCode(2), "h");
    EXPECT_STREQ(adjustmentCode(-3), "b");
    // The time of day is cut off, not rounded: an end at 23:59:59.999 is still sent as 31
    // December.
    EXPECT_EQ(indicatorBody("600000.SH", {20230105000000000LL, 20231231235959999LL}),
              R"({"code":"600000.SH","start":"2023-01-05","end":"2023-12-31"})");
    EXPECT_EQ(profitRatioBody("a\nb", kRange, 2),
              R"({"companyCode":"a\u000ab","tdDateBegin":"2023-01-05","tdDateEnd":"2023-02-10","af":"h"})");
}

// A failed start does not keep instance() from returning an object. The service exists with an
// empty address, and a second call gives the same one.
TEST(IndicatorsTest, WithoutTheConfigurationTheServiceStartsOnceWithoutAnAddress)
{
    IIndicators* first = IIndicators::instance();
    IIndicators* second = IIndicators::instance();
    ASSERT_EQ(first, second);
    auto* service = dynamic_cast<CIndicators*>(first);
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->baseAddress().empty());
    // A fresh object is used here because instance() does not hand the reason for a failed start
    // to its caller.
    EXPECT_EQ(CIndicators().initialise().message, "加载OBJ_PREFSTORE失败");
}
