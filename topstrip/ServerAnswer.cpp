/*
 * Turns the text of a server answer into a check result, a yes/no mark or changes to a user
 * record. The readers call CheckServerAnswer first, then parse the same text again to reach
 * "data". They ignore the result of that second parse because the check has already shown that the
 * text gives an object.
 */
#include "ServerAnswer.h"

#include <cstdio>

#include "common/Convert.h"
#include "common/JsonText.h"

namespace topstrip {
namespace {

// An object is demanded because looking up a key in a JSON array or number is an error in JsonCpp.
bool parseObject(const std::string& answer, Json::Value& root)
{
    return common::parseJsonText(answer.data(), answer.data() + answer.size(), root) && root.isObject();
}

std::string gbk(const Json::Value& value) { return Convert::utf8_2_gbk(value.asString()); }

} // namespace

ServerCheck CheckServerAnswer(const std::string& answer)
{
    ServerCheck check;
    Json::Value root;
    if (!parseObject(answer, root)) {
        check.success = false;
        check.message = "json解析失败！\r\n respond----" + answer;
        return check;
    }
    // A missing key reads as null, so it fails the isInt() test just as a string "0" does.
    const Json::Value& code = root["code"];
    if (!code.isInt()) {
        check.success = false;
        check.message = "解析返回码code失败！";
        return check;
    }
    if (code.asInt() != 0) {
        const Json::Value& msg = root["msg"];
        const std::string text = msg.isString() ? gbk(msg) : std::string();
        // Only the number varies in the fixed buffer; the server's text, of whatever length, is
        // joined on afterwards as a string.
        char head[96];
        std::snprintf(head, sizeof head, "服务器返回失败，错误代码[%d]，错误信息[", code.asInt());
        check.success = false;
        check.message = head + text + "]。";
    }
    return check;
}

bool ResearchReportMark(const std::string& answer)
{
    if (!CheckServerAnswer(answer).success)
        return false;
    Json::Value root;
    parseObject(answer, root);
    const Json::Value& data = root["data"];
    if (!data.isObject())
        return false;
    // A JSON true is not an integer here and gives no mark; 1 does, while 0 or a missing key does
    // not.
    const Json::Value& flag = data["hasNewReport"];
    return flag.isInt() && flag.asInt() != 0;
}

bool MainForceMark(const std::string& answer)
{
    if (!CheckServerAnswer(answer).success)
        return false;
    Json::Value root;
    parseObject(answer, root);
    const Json::Value& data = root["data"];
    return data.isInt() && data.asInt() != 0;
}

UserAnswer ApplyUserAnswer(const std::string& answer, UserRecord& record, std::string& log)
{
    const ServerCheck check = CheckServerAnswer(answer);
    if (!check.success) {
        log = check.message;
        return UserAnswer::kCheckFailed;
    }
    Json::Value root;
    parseObject(answer, root);
    const Json::Value& data = root["data"];
    if (!data.isObject()) {
        log = "valueRoot无法解析[" + answer + "]";
        return UserAnswer::kNoData;
    }
    const Json::Value& nick = data["nickName"];
    const Json::Value& phone = data["mphone"];
    if (nick.isString() && !nick.asString().empty())
        record.name = gbk(nick);
    else if (phone.isString())
        record.name = gbk(phone);
    else
        record.name.clear();
    const Json::Value& head = data["headPic"];
    // Stored as received, without the GBK conversion the name gets.
    if (head.isString())
        record.headPicture = head.asString();
    // `log` is not touched on success, so it still holds whatever the caller had in it.
    return UserAnswer::kApplied;
}

} // namespace topstrip
