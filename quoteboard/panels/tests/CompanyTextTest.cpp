// The company text: the reply parser (members, "code", braces, JSON, UTF-8 to GBK, the size
// bound), the wrapping rule, the request's address.
#include "CompanyText.h"
#include "PanelTestSupport.h"
#include "common/Convert.h"

namespace {

using namespace quoteboard::panels;

// Two pixels a byte: a Chinese character is 4 wide, an ASCII one 2.
int twoPerByte(std::string_view c) { return int(c.size()) * 2; }

std::string utf8(const std::string& gbk) { return Convert::gbk_2_utf8(gbk); }

TEST(CompanyText, RepliesGiveTheirTextsOrNoInformation)
{
    const std::string full = utf8("{\"code\":0,\"data\":{\"data\":\"银行，上海板块\",\"main_operation_business\":\"吸收存款\","
                                  "\"chiname\":\"浦发银行股份有限公司\",\"office_address_cn\":\"上海市中山东一路12号\"}}");
    const CompanyTexts texts = ParseCompanyReply(full);
    EXPECT_EQ(texts.sectors, "银行，上海板块");
    EXPECT_EQ(texts.business, "吸收存款");
    EXPECT_EQ(texts.name, "浦发银行股份有限公司");
    EXPECT_EQ(texts.address, "上海市中山东一路12号");
    // No inner "data": only the sectors are missing.
    const CompanyTexts partly = ParseCompanyReply(utf8("{\"code\":0,\"data\":{\"chiname\":\"某公司\",\"main_operation_business\":"
                                                       "\"经营\",\"office_address_cn\":\"某地\"}}"));
    EXPECT_EQ(partly.sectors, kNoInformation);
    EXPECT_EQ(partly.name, "某公司");
    const std::string bad[] = {
        "",
        "{\"code\":0,\"data\":{\"chiname\":\"x\"}",   // braces that do not pair
        "{\"code\":0,\"data\":{\"chiname\":\"x\"}}}", // nor here
        "{\"code\":0,\"data\":{\"chiname\":x}}",      // no JSON
        "{\"code\":7,\"data\":{\"chiname\":\"x\"}}",  // a non-zero code
        "{\"code\":\"0\",\"data\":{\"chiname\":\"x\"}}",
        "{\"data\":{\"chiname\":\"x\"}}",             // no code
        "{\"code\":0}",                               // no data
        "null",
        "[1,2]",
        "{\"code\":0,\"data\":{\"chiname\":\"" + std::string(kCompanyReplyLimit, 'a') + "\"}}",
    };
    for (const std::string& reply : bad) {
        const CompanyTexts none = ParseCompanyReply(reply);
        for (const std::string* text : {&none.sectors, &none.business, &none.name, &none.address})
            EXPECT_EQ(*text, kNoInformation) << reply.substr(0, 60);
    }
}

TEST(CompanyText, WrappingKeepsPunctuationAndDropsEmptyLines)
{
    struct Case {
        std::string text;
        int limit;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // 12 pixels: three Chinese characters reach it, the fourth ends the line.
        {"一二三四五六七八", 12, {"一二三四", "五六七八"}},
        // A "，" that would start the next line stays at the end of this one.
        {"一二三四，五六", 12, {"一二三四，", "五六"}},
        {"一二三四。", 12, {"一二三四。"}},
        // Below 8 pixels of panel the limit is 0 or less: two characters a line.
        {"一二三四五", 0, {"一二", "三四", "五"}},
        {"一二三", -7, {"一二", "三"}},
        // Mixed GBK and ASCII: ab is 4 pixels, 中 4.
        {"ab中cd文ef", 8, {"ab中c", "d文ef"}},
        {"", 12, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(c.text, c.limit, twoPerByte), c.lines) << c.text << " at " << c.limit;
    CompanyTexts texts;
    texts.sectors = "银行";
    texts.business = kNoInformation;
    texts.name = "某公司";
    texts.address = "某地";
    const std::vector<std::string> lines = CompanyLines(texts, 100, twoPerByte);
    const std::vector<std::string> expected = {"主要板块：", "银行",   "主营业务：", "无 信 息",
                                               "公司名称：", "某公司", "公司地址：", "某地"};
    EXPECT_EQ(lines, expected);
}

TEST(CompanyText, TheRequestsCodeIsPercentEncoded)
{
    EXPECT_EQ(CompanyUrl("http://h/busshangqing/sjzData", qbtest::stock("600000")),
              "http://h/busshangqing/sjzData/getModuleInformation?code=600000.SH");
    EXPECT_EQ(PercentEncode("60&0 0?x=1#"), "60%260%200%3Fx%3D1%23");
    EXPECT_EQ(PercentEncode("\xC6\xD6"), "%C6%D6");
}

} // namespace
