// The check every reply of the information services passes before the market information
// panels read it: braces that pair, JSON that parses, an integer "code" (0 is success, 300 a
// refusal with the server's message), and the texts the panels log for each failure.
#pragma once

#include <string>

#include "common/Result.h"

namespace Json {
class Value;
}

namespace quoteboard::marketinfo {

// Replies longer than this are refused unread (the HTTP client bounds them as well).
constexpr size_t kReplyLimit = size_t(4) << 20;

// The check: success with the reply's "msg" (else "成功"); failures carry the texts
// "json解析失败！\r\n respond----<reply>", "解析返回码code失败！", the server's message for
// code 300, "服务器返回失败，错误代码[<code>]，错误信息[<msg>]。" for any other code. The result's
// code is the reply's (0 when it has none). Messages are GBK.
common::Result CheckReply(const std::string& reply);

// Parses a reply into root: the bound, paired braces and JSON (false otherwise).
bool ParseReply(const std::string& reply, Json::Value& root);

// The start of a reply, for a log line.
std::string LoggedReply(const std::string& reply);

// A member's text in GBK (empty when missing, not a text or not UTF-8).
std::string TextMember(const Json::Value& object, const char* key);
// A member's number (0 when missing, not a number, not finite or beyond kLargestNumber).
constexpr double kLargestNumber = 1e15;
double NumberMember(const Json::Value& object, const char* key);

} // namespace quoteboard::marketinfo
