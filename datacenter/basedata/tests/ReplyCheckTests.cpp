/*
 * Passes reply texts straight to the static parsers of CodePropertyMng and checks both the
 * returned result and the structure that each parser fills. The first test fixes the verdict of
 * parseIsSuccess on the "code" and "msg" members; the others take the detail parsers, where the
 * handling of a missing "data" differs from parser to parser. No store is created, so the tests
 * need no folder, settings or order among themselves. Output structures are often filled
 * beforehand, to show whether a parser clears, keeps or appends to what the caller passed in.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include "basedata/CodePropertyMng.h"
#include "common/Convert.h"
#include "common/TimeHelper.h"

using feedstore::CodePropertyMng;

TEST(ReplyCheckTest, VerdictsOfTheCommonCheck)
{
    // Expected both when "msg" is absent and when it is a number: the brackets stay empty, so the
    // 5 of the third row is not printed.
    const std::string rejected = "服务器返回失败，错误代码[7]，错误信息[]。";
    // Only an integer "code" that fits is read. The text "0" and the double 0.0 are refused
    // although both look like zero, and 4294967296 is 2^32, which cut to 32 bits would become 0
    // and pass as success.
    const struct {
        std::string reply;
        bool success;
        std::string message;
    } cases[] = {
        {R"({"code":0,"data":{}})", true, "成功"},
        {R"({"code":7})", false, rejected},
        {R"({"code":7,"msg":5})", false, rejected},
        {R"({"code":7,"msg":"维护中"})", false, "服务器返回失败，错误代码[7]，错误信息[维护中]。"},
        {R"({"code":"0"})", false, "解析返回码code失败！"},
        {R"({"code":0.0})", false, "解析返回码code失败！"},
        {R"({"code":4294967296})", false, "解析返回码code失败！"},
        {"[0]", false, "解析返回码code失败！"},
        {"", false, "json解析失败！\r\n respond----"},
        {"<html>busy</html>", false, "json解析失败！\r\n respond----<html>busy</html>"},
    };
    for (const auto& c : cases) {
        Json::Value root;
        const common::Result result = CodePropertyMng::parseIsSuccess(c.reply, root);
        EXPECT_EQ(result.success, c.success) << c.reply;
        EXPECT_EQ(result.message, c.message) << c.reply;
        // The server's 7 appears in the message text only; the code member of the result stays 0
        // even for a rejected reply.
        EXPECT_EQ(result.code, 0) << c.reply;
    }
}

TEST(DetailReplyTest, ExRightsRowsAreScaledAndDated)
{
    // Sets the server's day to 2024-06-10, because "effective" depends on it: the row of that day
    // counts as effective, the row of the next day does not.
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240610, 93000000));
    std::vector<common::ExcludeRightInfo> infos;
    const std::string reply = R"({"code":0,"data":[
        ["2024-06-10","10","2.5","0","0","0","1.1","-0.25"],
        ["2024-06-11","0","1","3","8.5","2","1","0"],
        ["short row"]]})";
    ASSERT_TRUE(CodePropertyMng::parseExcludeRightInfo(reply, infos).success);
    ASSERT_EQ(infos.size(), 2u); // the short row is skipped, not a crash
    EXPECT_EQ(infos[0].exDate, 20240610);
    // Share and cash columns are divided by ten: "10" gives 1.0, "2.5" gives 0.25, and the "3"
    // below gives 0.3. The allotment price, factor and offset are taken unscaled.
    EXPECT_DOUBLE_EQ(infos[0].bonusPerShare, 1.0);
    EXPECT_DOUBLE_EQ(infos[0].dividendPerShare, 0.25);
    EXPECT_DOUBLE_EQ(infos[0].adjustFactor, 1.1);
    EXPECT_DOUBLE_EQ(infos[0].adjustOffset, -0.25);
    EXPECT_TRUE(infos[0].effective);
    EXPECT_FALSE(infos[1].effective);
    EXPECT_DOUBLE_EQ(infos[1].allotPerShare, 0.3);
    EXPECT_DOUBLE_EQ(infos[1].allotPrice, 8.5);
    EXPECT_DOUBLE_EQ(infos[1].valueColumn5, 2);

    // Here a reply without "data" is an error, while parseDepthData and parseChipDistribution
    // accept one.
    EXPECT_EQ(CodePropertyMng::parseExcludeRightInfo(R"({"code":0})", infos).message,
              "解析ExcludeRightInfo失败！");
    TimeHelper::resetServerTime();
}

TEST(DetailReplyTest, FinanceAndDepthTakeOnlyValuesOfTheirType)
{
    common::FinanceData finance;
    ASSERT_TRUE(CodePropertyMng::parseFinanceData(
                    R"({"code":0,"data":{"total_shares":"100","sec_name":5,"roe":12.5,
                        "f001n":1,"sec_code":"600000.SH"}})",
                    finance)
                    .success);
    // A quoted "100" is not converted for a numeric field, nor the number 5 for a text field; both
    // keep their empty value. The integer 1 is accepted for the double f001n.
    EXPECT_EQ(finance.total_shares, 0);
    EXPECT_EQ(finance.sec_name, "");
    EXPECT_DOUBLE_EQ(finance.roe, 12.5);
    EXPECT_DOUBLE_EQ(finance.f001n, 1);
    EXPECT_EQ(finance.sec_code, "600000.SH");

    DepthData depth;
    // The old 99 must not survive: the quoted "12" is not taken, and the field ends at 0.
    depth.pe = 99;
    ASSERT_TRUE(CodePropertyMng::parseDepthData(R"({"code":0,"data":{"pe":"12","pb":1.5}})", depth)
                    .success);
    EXPECT_EQ(depth.pe, 0);
    EXPECT_DOUBLE_EQ(depth.pb, 1.5);
    DepthData zeros;
    zeros.pb = 3;
    ASSERT_TRUE(CodePropertyMng::parseDepthData(R"({"code":0})", zeros).success);
    EXPECT_EQ(zeros.pb, 0);
    EXPECT_EQ(zeros.report_num, "");
    // A rejected reply leaves the caller's values alone, in contrast to the accepted one above,
    // which resets pb from 3 to 0.
    DepthData kept;
    kept.pb = 3;
    EXPECT_FALSE(CodePropertyMng::parseDepthData(R"({"code":1})", kept).success);
    EXPECT_EQ(kept.pb, 3);
    // A "data" that is no object gives zeros, not a crash.
    EXPECT_TRUE(CodePropertyMng::parseDepthData(R"({"code":0,"data":[1]})", kept).success);
}

TEST(DetailReplyTest, ChipBodyIsJsonInTheServiceOrder)
{
    CostDistributionRequest request;
    request.type = 1;
    request.tdDate = "2024-06-05";
    request.minTime = "10:30";
    request.secCode = "600000.SH\",\"type\":\"9"; // a caller text cannot add members
    request.afType = "q";
    const std::string body = CodePropertyMng::chipDistributionBody(request);
    EXPECT_EQ(body, R"({"type":"1","tdDate":"2024-06-05","minTime":"10:30",)"
                    R"("secCode":"600000.SH\",\"type\":\"9","afType":"q"})");
    // Reading the body back proves the escaping: the quotes inside secCode stay part of its value,
    // so there are still five members and type is still "1".
    Json::Value parsed;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(body, parsed));
    EXPECT_EQ(parsed["type"].asString(), "1");
    EXPECT_EQ(parsed.size(), 5u);
}

TEST(DetailReplyTest, ChipReplyFillsAppendsAndRejectsWhole)
{
    // The text goes through gbk_2_utf8 first, and the name is expected back with the literal's own
    // bytes.
    const std::string reply = Convert::gbk_2_utf8(R"({"code":0,"data":{"closeRatio":50.5,
        "min90":"9.5","max90":11,"secName":"浦发","list":[{"price":10,"volume":100},
        {"price":10.1,"volume":50},{"price":10.2,"volume":25}]}})");
    CostDistributionData data;
    data.max90 = 7;
    ASSERT_TRUE(CodePropertyMng::parseChipDistribution(reply, data).success);
    EXPECT_DOUBLE_EQ(data.closeRatio, 50.5);
    EXPECT_DOUBLE_EQ(data.min90, 9.5);
    EXPECT_DOUBLE_EQ(data.max90, 7); // a number where a text is expected is left
    EXPECT_EQ(data.secName, "浦发");
    EXPECT_EQ(data.list.size(), 3u);
    // Points are appended, not replaced: 3 + 3 = 6. A caller that reuses the structure has to
    // empty the list itself.
    ASSERT_TRUE(CodePropertyMng::parseChipDistribution(reply, data).success);
    EXPECT_EQ(data.list.size(), 6u);

    CostDistributionData untouched;
    EXPECT_TRUE(CodePropertyMng::parseChipDistribution(R"({"code":0})", untouched).success);
    const common::Result null =
        CodePropertyMng::parseChipDistribution(R"({"code":0,"data":null})", untouched);
    EXPECT_FALSE(null.success);
    // The message is still that of the passed common check, so callers must go by success and not
    // by the text.
    EXPECT_EQ(null.message, "成功");
    // A broken point fails the reply before anything is written.
    EXPECT_FALSE(CodePropertyMng::parseChipDistribution(
                     R"({"code":0,"data":{"closeRatio":1,"list":[{"price":"x"}]}})", untouched)
                     .success);
    // closeRatio stands before the broken point in the reply and still is not written, so the list
    // has to be checked before the first assignment.
    EXPECT_EQ(untouched.closeRatio, 0);
    EXPECT_TRUE(untouched.list.empty());
}
