// The four services' request bodies and reply readers, as tables of replies and what they give.
#include <gtest/gtest.h>

#include <json/value.h>

#include "httpquote/ExtendReplies.h"

using namespace feedstore;

namespace {

// Puts data into the reply envelope as raw JSON text, so the argument must already be valid JSON.
// For example, ok("[]") gives {"code":0,"msg":"ok","data":[]}.
std::string ok(const std::string& data)
{
    return "{\"code\":0,\"msg\":\"ok\",\"data\":" + data + "}";
}

// The message of a successful reply quotes both the code and the msg of the envelope, so this text
// has to change together with ok().
const std::string kOkText = "服务器返回代码[0]，错误信息[ok]。";

// Knows a single code and leaves the output untouched for other text, which lets the quote tests
// reach both the found and the not-found path.
bool findKnown(const std::string& text, common::CodeID& code)
{
    if (text != "KTW002")
        return false;
    code = common::CodeID(2, 5, "KTW002");
    return true;
}

} // namespace

TEST(ExtendRepliesTest, CommonReplyCheck)
{
    struct Case {
        std::string reply;
        bool success;
        // Compared as a prefix, because some failure messages continue with the reply they quote.
        std::string messageStart;
    };
    // A code of the wrong type, such as the string "0", counts as no code at all, and so does a
    // root that is an array. Equal numbers of opening and closing braces are not enough: the row
    // ending in }}{ has two of each and still fails. The row with a brace inside msg is valid
    // JSON, yet it is refused.
    const Case cases[] = {
        {"{\"code\":0,\"msg\":\"ok\",\"data\":[]}", true, kOkText},
        {"{\"code\":7,\"msg\":\"\xe5\xbf\x99\"}", false, // UTF-8 on the wire, GBK in the message
         "服务器返回代码[7]，错误信息[忙]。"},
        {"{\"code\":7,\"msg\":5}", false, "服务器返回代码[7]，错误信息[]。"},
        {"{\"code\":\"0\"}", false, "找不到返回码！\r\n respond----{\"code\":\"0\"}"},
        {"[1,2]", false, "找不到返回码！"},
        {"{\"code\":0", false, "json解析失败！\r\n respond----{\"code\":0"},
        {"{\"code\":0}}{", false, "json解析失败！"},
        {"{\"code\":0, \"msg\":\"}\"}", false, "json解析失败！"}, // braces counted in strings too
        {"not json", false, "json解析失败！"},
    };
    for (const Case& c : cases) {
        Json::Value root;
        common::Result result = parseJsonReply(c.reply, root);
        EXPECT_EQ(result.success, c.success) << c.reply;
        EXPECT_EQ(result.message.compare(0, c.messageStart.size(), c.messageStart), 0)
            << c.reply << " -> " << result.message;
        // The result's own code stays 0 even when the server answered 7. That number is found only
        // in the message, so callers have to test success and not code.
        EXPECT_EQ(result.code, 0);
    }
    // Long replies are cut in the message.
    Json::Value root;
    // The reply is 5001 bytes long. The limit of 1200 leaves room for the fixed text in front of
    // the shortened quotation.
    std::string huge = "{" + std::string(5000, 'x');
    EXPECT_LT(parseJsonReply(huge, root).message.size(), 1200u);
}

TEST(ExtendRepliesTest, RequestBodies)
{
    common::KlineRequest request;
    request.code = common::CodeID(2, 5, "KTW002");
    request.period = 14;
    request.maxCount = 300;
    // Neither time has been set yet, so the body falls back to 1990-01-01 for the start and
    // 0000-00-00 for the end.
    EXPECT_EQ(klineRequestBody(request),
              "{\"classiCode\":\"KTW002\",\"periodType\":\"11\",\"limit\":300,"
              "\"startTime\":\"1990-01-01\",\"endTime\":\"0000-00-00\"}");
    // Times are decimal digits running from year to millisecond. Only the date part reaches the
    // body: 20240305093000000 becomes 2024-03-05.
    request.beginTime = 20240305093000000ull;
    request.endTime = 20241231150000000ull;
    request.period = 16;
    // A quote and a backslash inside the code must come out escaped, or the body would no longer
    // be valid JSON.
    request.code.code = "A\"B\\";
    EXPECT_EQ(klineRequestBody(request),
              "{\"classiCode\":\"A\\\"B\\\\\",\"periodType\":\"10\",\"limit\":300,"
              "\"startTime\":\"2024-03-05\",\"endTime\":\"2024-12-31\"}");
    // The numbering does not run in step: 13 gives "8", but 14 gives "11", and 15 and 16 go back
    // to "9" and "10". Periods without a counterpart, here 17 and 0, give an empty text.
    const std::pair<int, const char*> periods[] = {{6, "1"}, {7, "2"}, {8, "3"}, {9, "4"},
                                                   {10, "5"}, {11, "6"}, {12, "7"}, {13, "8"},
                                                   {14, "11"}, {15, "9"}, {16, "10"}, {17, ""}, {0, ""}};
    for (auto [period, text] : periods)
        EXPECT_EQ(extendPeriodText(period), text) << period;
    common::TimeShareRequest day;
    day.code = common::CodeID(2, 5, "KTW002");
    day.date = 20241231;
    // The day is sent as eight plain digits here, while the K-line body writes its dates with
    // dashes.
    EXPECT_EQ(timeShareRequestBody(day), "{\"mCiCode\":\"KTW002\",\"mlDate\":\"20241231\"}");
}

TEST(ExtendRepliesTest, Readers)
{
    // K-lines: reply order turned round, absent keys carried from the element before.
    std::vector<common::KlineBar> bars;
    // The first element has an empty time, the second leaves out the open price, and the third has
    // nothing but a high. Together they cover the default, the carrying and the reversal in one
    // reply.
    common::Result result = parseKlineReply(
        ok("[{\"mlDate\":\"2024-3-5\",\"time\":\"\",\"mlOpenPrice\":\"1.5\",\"mlTotal\":\"2.5\",\"mlMoney\":\"9\"},"
           "{\"mlDate\":\"2024-03-06\",\"time\":\"10:30\",\"mlClosePrice\":\"2\",\"mlTotal\":\"-2.5\"},"
           "{\"mlMaxPrice\":\"3\"}]"),
        bars);
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, kOkText);
    ASSERT_EQ(bars.size(), 3u);
    // The last bar is the first element of the reply. Its date 2024-3-5 is accepted without
    // leading zeros, and its empty time becomes 15:00. The factor 100000 appends five zero digits
    // for seconds and milliseconds.
    EXPECT_EQ(bars[2].time, 202403051500ull * 100000ull);
    // K-line prices are held in thousandths, so "1.5" is read as 1500, while the amount below
    // keeps its value.
    EXPECT_DOUBLE_EQ(bars[2].open, 1500);
    EXPECT_EQ(bars[2].volume, 3);
    EXPECT_DOUBLE_EQ(bars[2].amount, 9);
    EXPECT_EQ(bars[1].time, 202403061030ull * 100000ull);
    EXPECT_DOUBLE_EQ(bars[1].open, 1500); // carried
    EXPECT_DOUBLE_EQ(bars[1].close, 2000);
    // Halves are rounded away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(bars[1].volume, -3);
    EXPECT_EQ(bars[0].time, bars[1].time); // no date and time: carried
    EXPECT_DOUBLE_EQ(bars[0].high, 3000);

    // Time-shares: volume rounded, then whole lots; no "mlDate" gives day 0.
    std::vector<common::TimeShareData> points;
    result = parseTimeShareReply(
        ok("{\"mlDate\":\"2024-12-31\",\"dataEx\":[{\"time\":\"09:31\",\"vol\":\"7450\",\"mlatestIndex\":\"1.234\","
           "\"mfAvgPrice\":\"1.2\",\"mlMoney\":\"100\",\"chgRatio\":\"0.5\",\"mlPrevClose\":\"1.1\"},"
           "{\"time\":\"09:32\"}]}"),
        points);
    ASSERT_TRUE(result.success) << result.message;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].time, 202412310931ull * 100000ull);
    // 7450 makes 74.5 lots, and the part lot is dropped. The quote reader further down gets 75
    // from the same number.
    EXPECT_EQ(points[0].volume, 74);
    EXPECT_DOUBLE_EQ(points[0].price, 1234);
    EXPECT_DOUBLE_EQ(points[0].averagePrice, 1200);
    EXPECT_DOUBLE_EQ(points[0].reserved, 0.5);
    EXPECT_DOUBLE_EQ(points[0].previousClose, 1100);
    // The second element has only a time, so its volume is carried from the point before.
    EXPECT_EQ(points[1].volume, 74);
    points.clear();
    ASSERT_TRUE(parseTimeShareReply(ok("{\"dataEx\":[{\"time\":\"13:05\"}]}"), points).success);
    // With day 0 only the clock digits remain: 13:05 becomes 1305 followed by five zeros.
    EXPECT_EQ(points[0].time, 1305ull * 100000ull);

    // Deal ticks: parts of a lot are kept (250 gives 2.5), each numbered by its place.
    std::vector<common::DealTick> ticks;
    result = parseDealTickReply(ok("[{\"td_datetime\":\"20241231093000123\",\"vol\":250,\"amt\":10.5},"
                                   "{\"td_datetime\":\" 7x\"},{\"vol\":\"9\"}]"),
                                ticks);
    ASSERT_TRUE(result.success) << result.message;
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].time, 20241231093000123ull);
    EXPECT_DOUBLE_EQ(ticks[0].volume, 2.5);
    // The tick's price is taken from "amt" and scaled by 1000, so 10.5 gives 10500.
    EXPECT_DOUBLE_EQ(ticks[0].price, 10500);
    // The reply has no field for the deal count or the side, so these are fixed values.
    EXPECT_EQ(ticks[0].dealCount, 1);
    EXPECT_EQ(ticks[0].side, 2);
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 7x" gives 7 and not a failure.
    EXPECT_EQ(ticks[1].time, 7u);
    EXPECT_DOUBLE_EQ(ticks[2].volume, 2.5); // a string is not a number here: carried
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ticks[size_t(i)].sequence, i);
        EXPECT_EQ(ticks[size_t(i)].reserved, 0);
    }
    // A second reply numbers its ticks from 0 again.
    std::vector<common::DealTick> again;
    ASSERT_TRUE(parseDealTickReply(ok("[{\"vol\":1}]"), again).success);
    EXPECT_EQ(again[0].sequence, 0);
    // One hundredth of a lot: had the volume been cut to whole lots, it would be 0 here.
    EXPECT_DOUBLE_EQ(again[0].volume, 0.01);

    // The quote: prices as sent, volume in lots rounded, the three counts.
    common::TableQuote quote;
    result = parseQuoteReply(
        ok("{\"date_time\":\"2024-12-31 14:59:58\",\"index_code\":\"KTW002\",\"open_index\":1.1,"
           "\"latest_index\":1.25,\"last_close\":1.2,\"vol\":7450,\"trans_amt\":5e6,\"chg\":0.05,"
           "\"rising_number_households\":12,\"drop_number\":3,\"ping_family_number\":1,"
           "\"total_mv\":\"x\"}"),
        quote, findKnown);
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_EQ(quote.code, common::CodeID(2, 5, "KTW002"));
    EXPECT_EQ(quote.quoteTime, 20241231145958000ull);
    // Unlike the other three readers, this one does not multiply prices by 1000.
    EXPECT_DOUBLE_EQ(quote.latest, 1.25);
    // 7450 is 74.5 lots, which rounds up to 75.
    EXPECT_EQ(quote.volume, 75u);
    EXPECT_EQ(quote.risingCount, 12);
    EXPECT_EQ(quote.fallingCount, 3);
    EXPECT_EQ(quote.unchangedCount, 1);
    // A text where a number belongs does not fail the quote; the field keeps its 0.
    EXPECT_DOUBLE_EQ(quote.totalMarketValue, 0);
}

TEST(ExtendRepliesTest, FailuresFillNothing)
{
    struct Case {
        const char* what;
        std::string reply;
        std::string message;
    };
    const std::string noData = "找不到数据内容！";
    // The row "number abc" has a good element before the bad one, which shows that records already
    // read are thrown away too. 1e999 does not fit a double, whereas 1e300 does and fails only on
    // the range of the volume.
    const Case klines[] = {
        {"data missing", "{\"code\":0,\"msg\":\"\"}", noData},
        {"data an object", ok("{}"), noData},
        {"data null", ok("null"), noData},
        {"number abc", ok("[{\"mlOpenPrice\":\"1\"},{\"mlOpenPrice\":\"abc\"}]"), "数值无法转换：mlOpenPrice=\"abc\""},
        {"number 1e999", ok("[{\"mlMoney\":\"1e999\"}]"), "数值无法转换：mlMoney=\"1e999\""},
        {"volume too large", ok("[{\"mlTotal\":\"1e300\"}]"), "数值超出范围：mlTotal"},
        {"server code", "{\"code\":3,\"msg\":\"no\",\"data\":[]}", "服务器返回代码[3]，错误信息[no]。"},
    };
    for (const Case& c : klines) {
        std::vector<common::KlineBar> bars;
        common::Result result = parseKlineReply(c.reply, bars);
        EXPECT_FALSE(result.success) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        // Checked after each failure, because a caller must not find half a reply in its list.
        EXPECT_TRUE(bars.empty()) << c.what;
    }
    const Case shares[] = {
        {"data an array", ok("[]"), noData},
        {"dataEx missing", ok("{\"mlDate\":\"2024-1-1\"}"), noData},
        {"dataEx an object", ok("{\"dataEx\":{}}"), noData},
        {"vol abc", ok("{\"dataEx\":[{\"vol\":\"abc\"}]}"), "数值无法转换：vol=\"abc\""},
    };
    for (const Case& c : shares) {
        std::vector<common::TimeShareData> points;
        common::Result result = parseTimeShareReply(c.reply, points);
        EXPECT_FALSE(result.success) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_TRUE(points.empty()) << c.what;
    }
    std::vector<common::DealTick> ticks;
    EXPECT_EQ(parseDealTickReply(ok("{}"), ticks).message, noData);
    EXPECT_TRUE(ticks.empty());
    common::TableQuote quote;
    // A marker value: if any of the three failing calls below wrote to the quote, 42 would be
    // gone.
    quote.latest = 42;
    EXPECT_EQ(parseQuoteReply(ok("[]"), quote, findKnown).message, noData);
    // An unknown index_code and a missing one both fail the reply, even though latest_index is
    // readable.
    EXPECT_FALSE(parseQuoteReply(ok("{\"index_code\":\"NOPE\",\"latest_index\":1}"), quote, findKnown).success);
    EXPECT_FALSE(parseQuoteReply(ok("{\"latest_index\":1}"), quote, findKnown).success);
    EXPECT_DOUBLE_EQ(quote.latest, 42); // a failed reply changes nothing
    // Empty data is a success without records.
    std::vector<common::KlineBar> none;
    EXPECT_TRUE(parseKlineReply(ok("[]"), none).success);
    EXPECT_TRUE(none.empty());
}

TEST(ExtendRepliesTest, TransportFailures)
{
    ExtendHttp http;
    // When the exchange fails, reply holds the error text, and the query puts it between the
    // brackets of Respond[...].
    http.post = [](const std::string&, const std::string&, std::string& reply) {
        reply = "timeout";
        return false;
    };
    http.get = [](const std::string&, std::string& reply) {
        reply = "refused";
        return false;
    };
    std::vector<common::KlineBar> bars;
    EXPECT_EQ(queryKline(http, "http://x", common::KlineRequest(), bars).message,
              "发送http请求失败！Respond[timeout]");
    std::vector<common::DealTick> ticks;
    // K-lines go out through post and deal ticks through get, so the two error texts also show
    // which function was used.
    EXPECT_EQ(queryDealTick(http, "http://x", ticks).message, "发送http请求失败！Respond[refused]");
}
