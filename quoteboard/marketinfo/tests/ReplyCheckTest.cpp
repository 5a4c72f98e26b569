// The reply check every information panel runs before it reads a reply.
#include <gtest/gtest.h>

#include "ReplyCheck.h"

namespace {

using quoteboard::marketinfo::CheckReply;

TEST(ReplyCheckTest, EachReplyGivesItsResultAndText)
{
    struct Case {
        const char* reply;
        bool success;
        const char* message;
    };
    const Case cases[] = {
        {R"({"code":0,"msg":"ok"})", true, "ok"},
        {R"({"code":0})", true, "成功"},
        {R"({"code":300,"msg":"no rights"})", false, "no rights"},
        {R"({"code":7,"msg":"busy"})", false, "服务器返回失败，错误代码[7]，错误信息[busy]。"},
        {R"({"code":"0"})", false, "解析返回码code失败！"},
        {R"({"msg":"x"})", false, "解析返回码code失败！"},
        {R"({"code":0)", false, "解析返回码code失败！"}, // braces that do not pair are never parsed
        {R"({"code":0,"x":nope})", false, "json解析失败！\r\n respond----{\"code\":0,\"x\":nope}"},
        {"[1,2]", false, "解析返回码code失败！"},
        {"", false, "json解析失败！\r\n respond----"},
    };
    for (const Case& c : cases) {
        const common::Result result = CheckReply(c.reply);
        EXPECT_EQ(result.success, c.success) << c.reply;
        EXPECT_EQ(result.message, c.message) << c.reply;
    }
}

TEST(ReplyCheckTest, ServerMessageComesInGbk)
{
    // "繁忙" in UTF-8 arrives as its GBK bytes
    const common::Result result = CheckReply("{\"code\":300,\"msg\":\"\xE7\xB9\x81\xE5\xBF\x99\"}");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "繁忙");
    EXPECT_EQ(result.code, 300);
}

} // namespace
