// The shared reply check of the information panels.
#include "ReplyCheck.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "announce/BracePaired.h"
#include "common/Convert.h"
#include "common/JsonText.h"

namespace quoteboard::marketinfo {

namespace {

constexpr size_t kLoggedReply = 512;

// The result points into object, so it lives only as long as that value stays unchanged. The type
// test comes first because JsonCpp's find may be called only on an object or a null value.
const Json::Value* Member(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::char_traits<char>::length(key));
}

} // namespace

// The tests run from cheapest to dearest, and a failed one spares the rest. The "code" member is
// not looked at here; that is CheckReply's part.
bool ParseReply(const std::string& reply, Json::Value& root)
{
    return reply.size() <= kReplyLimit && util::isBracePaired(reply) && common::parseJsonText(reply, root);
}

common::Result CheckReply(const std::string& reply)
{
    Json::Value root;
    if (reply.size() > kReplyLimit)
        return common::Result::fail("解析返回码code失败！");
    // Unpaired braces skip the parser and leave code null, so such a reply gets the "code" failure
    // and not the JSON one.
    const bool paired = util::isBracePaired(reply);
    if (paired && !common::parseJsonText(reply, root))
        return common::Result::fail("json解析失败！\r\n respond----" + LoggedReply(reply));
    const Json::Value* code = paired ? Member(root, "code") : nullptr;
    // A code sent as text, such as "0" in quotes, is refused like a missing one.
    if (code == nullptr || !code->isInt())
        return common::Result::fail("解析返回码code失败！");
    const int value = code->asInt();
    std::string message = TextMember(root, "msg");
    if (value == 0)
        return common::Result(true, message.empty() ? common::successMessage() : message, 0);
    if (value == 300)
        return common::Result::fail(message, value);
    char text[160];
    // Only the fixed words and the number go through the buffer. The server's message is appended
    // as a string, so its length cannot cut the text: code 5 with "x" gives
    // "服务器返回失败，错误代码[5]，错误信息[x]。".
    std::snprintf(text, sizeof text, "服务器返回失败，错误代码[%d]，错误信息[", value);
    return common::Result::fail(std::string(text) + message + "]。", value);
}

std::string LoggedReply(const std::string& reply)
{
    // The limit counts bytes: a reply of 512 is logged whole, one of 600 as its first 512 and
    // "...".
    std::string logged(reply, 0, std::min(reply.size(), kLoggedReply));
    if (reply.size() > kLoggedReply)
        logged.append("...");
    return logged;
}

std::string TextMember(const Json::Value& object, const char* key)
{
    const Json::Value* member = Member(object, key);
    if (member == nullptr || !member->isString())
        return {};
    std::string gbk;
    if (!Convert::utf8_2_gbk(member->asString(), gbk))
        return {};
    return gbk;
}

double NumberMember(const Json::Value& object, const char* key)
{
    const Json::Value* member = Member(object, key);
    // A number in quotes reads 0. A value out of range also becomes 0 and is not clamped: 2e15
    // gives 0, not 1e15.
    const double value = member != nullptr && member->isNumeric() ? member->asDouble() : 0.0;
    // no amount of money is this large: beyond it a sum or a difference could overflow
    return std::isfinite(value) && std::fabs(value) <= kLargestNumber ? value : 0.0;
}

} // namespace quoteboard::marketinfo
