// The common check of the web services' JSON replies: an object with an integer "code" (0
// success), a text "msg" and the payload in "data".
#include <json/json.h>
#include "common/JsonText.h"

#include <limits>
#include <memory>

#include "basedata/CodePropertyMng.h"
#include "common/PerformanceTesting.h"

namespace feedstore {

bool parseJsonText(const std::string& text, Json::Value& root)
{
    return common::parseJsonText(text, root);
}

common::Result CodePropertyMng::parseIsSuccess(const std::string& reply, Json::Value& root)
{
    CPerformanceTesting probe("CodePropertyMng::parseIsSuccess");
    root = Json::Value();
    if (!parseJsonText(reply, root))
        return common::Result::fail("json解析失败！\r\n respond----" + reply);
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
