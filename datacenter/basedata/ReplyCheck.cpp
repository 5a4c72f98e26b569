// The common check of the web services' JSON replies: an object with an integer "code" (0
// success), a text "msg" and the payload in "data".
#include <json/json.h>
#include "common/JsonText.h"

#include <limits>
#include <memory>

#include "basedata/CodePropertyMng.h"
#include "common/Convert.h"
#include "common/PerformanceTesting.h"

namespace feedstore {

namespace {

// The longest prefix of at most bytes that ends on a character of GBK (GB18030).
std::string gbkPrefix(const std::string& text, size_t bytes)
{
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t step = 1;
        if (lead >= 0x81 && at + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[at + 1]);
            step = next >= 0x30 && next <= 0x39 ? 4 : 2;
        }
        if (at + step > bytes || at + step > text.size())
            break;
        at += step;
    }
    return text.substr(0, at);
}

} // namespace

// A reply quoted in a message: UTF-8 as the services send it becomes GBK like every text of
// the system; bytes of another code page stay as they came. Never a character cut in half.
std::string quotedReply(const std::string& reply, size_t bytes)
{
    std::string head = reply.substr(0, bytes * 2);
    // A UTF-8 character cut by the prefix would make the whole head read as another code page.
    if (head.size() < reply.size()) {
        const size_t end = head.size();
        size_t back = 0; // continuation bytes at the end
        while (back < 3 && end > back &&
               (static_cast<unsigned char>(head[end - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (end > back) {
            const auto lead = static_cast<unsigned char>(head[end - 1 - back]);
            const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > back + 1)
                head.resize(end - 1 - back);
        }
    }
    std::string gbk;
    return gbkPrefix(Convert::utf8_2_gbk(head, gbk) ? gbk : head, bytes);
}

bool parseJsonText(const std::string& text, Json::Value& root)
{
    return common::parseJsonText(text, root);
}

common::Result CodePropertyMng::parseIsSuccess(const std::string& reply, Json::Value& root)
{
    CPerformanceTesting probe("CodePropertyMng::parseIsSuccess");
    root = Json::Value();
    if (!parseJsonText(reply, root))
        return common::Result::fail("json解析失败！\r\n respond----" + quotedReply(reply, reply.size()));
    if (root.isObject() && root.isMember("code")) {
        const Json::Value& code = root["code"];
        const bool integer = code.type() == Json::intValue || code.type() == Json::uintValue;
        if (integer && code.isInt()) {
            const int number = code.asInt();
            if (number == 0)
                return common::Result::ok();
            std::string message;
            if (root.isMember("msg") && root["msg"].isString())
                message = root["msg"].asString();
            return common::Result::fail("服务器返回失败，错误代码[" + std::to_string(number) +
                                        "]，错误信息[" + message + "]。");
        }
    }
    return common::Result::fail("解析返回码code失败！");
}

std::string CodePropertyMng::getJsonText(const Json::Value& value, const char* key)
{
    if (!value.isObject() || !value.isMember(key) || !value[key].isString())
        return {};
    return value[key].asString();
}

} // namespace feedstore
