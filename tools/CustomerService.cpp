/*
 * Turns a user id into the request for a service desk, the reply into an assignment, and the
 * assignment into a running client program. Texts are GBK inside the plug-in and UTF-8 in the JSON
 * and on the client's command line, so each crossing converts them. The helper's one piece of
 * state is the process id of the client it started.
 */
#include "CustomerService.h"

#include <json/json.h>

#include <csignal>
#include <memory>

#include "common/JsonText.h"
#include "SundryServices.h"
#include "TextCipher.h"
#include "platform/sys/Codepage.h"
#include "platform/sys/Process.h"
#include "platform/sys/Profile.h"

namespace tools {

namespace {

// A text that cannot be converted comes back empty, so callers cannot tell it from an empty one;
// utf8Of works the same way.
std::string gbkOf(const std::string& utf8)
{
    std::string gbk;
    return platform::sys::utf8ToGbk(utf8, gbk) ? gbk : std::string();
}

std::string utf8Of(const std::string& gbk)
{
    std::string utf8;
    return platform::sys::gbkToUtf8(gbk, utf8) ? utf8 : std::string();
}

// A member read as text: texts as they are, booleans "true" / "false", numbers in decimal.
std::string asText(const Json::Value& value)
{
    if (value.isString())
        return value.asString();
    if (value.isBool())
        return value.asBool() ? "true" : "false";
    if (value.isIntegral())
        return std::to_string(value.asLargestInt());
    // Null, objects, arrays and fractions such as 2.5 end here as an empty text.
    return {};
}

} // namespace

std::string employeeRequestBody(const std::string& userId, int productType)
{
    Json::Value body(Json::objectValue);
    body["userId"] = utf8Of(userId);
    // The number travels as a text: user "u1" with type 3 gives {"productType":"3","userId":"u1"},
    // on one line because the indentation is empty.
    body["productType"] = std::to_string(productType);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, body);
}

bool parseEmployeeReply(const std::string& reply, bool inServiceHours, CustomerServiceAssignment& assignment)
{
    // Emptied before the first check, so no early return leaves values of an earlier reply.
    assignment = {};
    Json::Value root;
    if (!common::parseJsonText(reply, root) || !root.isObject())
        return false;
    // Accepts both the boolean true and the text "true"; a missing member reads as empty and the
    // number 1 as "1", and both are refused.
    if (asText(root["success"]) != "true")
        return false;
    const Json::Value& body = root["body"];
    if (!body.isObject())
        return false;
    // Asks only that the members exist: one that is null passes and becomes an empty text.
    for (const char* member : {"serviceId", "userInfoId", "noWorkTimeText", "workTimeText"})
        if (!body.isMember(member))
            return false;
    assignment.userInfoId = gbkOf(asText(body["userInfoId"]));
    assignment.serviceId = gbkOf(asText(body["serviceId"]));
    assignment.greeting = gbkOf(asText(body[inServiceHours ? "workTimeText" : "noWorkTimeText"]));
    return true;
}

CustomServiceHelper& CustomServiceHelper::instance()
{
    static CustomServiceHelper helper;
    return helper;
}

bool CustomServiceHelper::launchCustomServiceClient(const std::string& installFolder, const std::string& userInfoId,
                                                    const std::string& serviceId, const std::string& greeting)
{
    const std::string program =
        platform::sys::profileString(installFolder + kToolsSettingsFile, "CustomService", "Client");
    if (program.empty()) {
        MXLOG_INFO(logger(), "未设置客服客户端程序 ([CustomService] Client), 客服未启动: %s", userInfoId.c_str());
        return false;
    }
    // Comes after the check of the setting, so a missing program leaves a running client alone,
    // while a failed start has already ended the earlier one.
    shutdownCustomServiceClient();
    platform::sys::ProcessStart start;
    // A bare name is looked up in bin/ of the install folder, which must end in a slash; a value
    // with a slash in it is used as it stands.
    start.program = program.find('/') == std::string::npos ? installFolder + "bin/" + program : program;
    start.arguments = {utf8Of(userInfoId), utf8Of(serviceId), utf8Of(greeting)};
    start.detach = true;
    std::string error;
    m_child = platform::sys::startProcess(start, &error);
    if (m_child < 0) {
        MXLOG_ERROR(logger(), "客服客户端 %s 未能启动: %s", start.program.c_str(), error.c_str());
        return false;
    }
    return true;
}

void CustomServiceHelper::shutdownCustomServiceClient()
{
    // The test for a positive id matters: kill with -1 would signal every process the user may
    // signal, and with 0 the whole process group.
    if (m_child > 0)
        ::kill(m_child, SIGTERM);
    // Forgotten at once, so a second call cannot signal another process that has been given the
    // same id.
    m_child = -1;
}

} // namespace tools
