#include "VersionCheck.h"
#include "common/JsonText.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <json/json.h>

#include "HostLog.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "update/IUpdateObj.h"

namespace host {

namespace {
std::string toGbk(const std::string& utf8)
{
    std::string gbk = Convert::utf8_2_gbk(utf8);
    return gbk.empty() && !utf8.empty() ? std::string() : gbk;
}
} // namespace

bool parseVersionReply(const std::string& reply, VersionCheckInfo& out)
{
    Json::Value root;
    if (!common::parseJsonText(reply, root))
        return false;
    if (!root.isObject())
        return false;
    const Json::Value& data = root["data"];
    if (!data.isObject())
        return true;
    auto text = [&](const char* key, std::string& field) {
        const Json::Value& value = data[key];
        if (value.isString())
            field = toGbk(value.asString());
    };
    auto flag = [&](const char* key, bool& field) {
        const Json::Value& value = data[key];
        if (value.isIntegral() && !value.isBool())
            field = value.isUInt64() ? value.asUInt64() != 0 : value.asInt64() != 0;
    };
    text("announcement", out.announcement);
    text("desc", out.desc);
    text("downloadUrl", out.downloadUrl);
    flag("isGrayOpen", out.isGrayOpen);
    text("lastForceVersion", out.lastForceVersion);
    flag("releaseState", out.releaseState);
    flag("updateType", out.updateType);
    text("versionName", out.versionName);
    flag("versionState", out.versionState);
    return true;
}

std::string versionRequestBody(int productType)
{
    char body[96];
    std::snprintf(body, sizeof body, "{ \"platform\" : \"2\" , \"productType\" : \"%d\" }",
                  productType);
    return body;
}

void getVersionInfoNew(const std::string& baseAddress, int productType, VersionCheckInfo& out,
                       const HttpPost& post)
{
    std::string url = baseAddress + "/bussuser/version/getVersionInfoNew";
    std::string body = versionRequestBody(productType);
    std::string reply;
    bool posted = post ? post(url, body, reply) : HttpHelper::getInstance()->post(url, body, reply);
    if (posted && !parseVersionReply(reply, out))
        hostLog(LOG_LEVEL_ERROR, "getVersionInfoNew", "版本检查的回复无法解析，不做版本处理");
    hostLog(LOG_LEVEL_DEBUG, "getVersionInfoNew", "strUrl=" + url);
    hostLog(LOG_LEVEL_DEBUG, "getVersionInfoNew", "strPost=" + body);
    hostLog(LOG_LEVEL_DEBUG, "getVersionInfoNew", "strRespond=" + reply);
}

bool isHttpAddress(const std::string& address)
{
    auto starts = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (address.size() <= n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

UpdateDecision handOffVersion(const VersionCheckInfo& info, const UpdateHandOff& handOff)
{
    IUpdateObj* update = handOff.update;
    if (!update || !info.releaseState)
        return UpdateDecision::Continue;
    update->SetUpdateType(info.updateType ? UPDATE_FORCE : UPDATE_ASK);
    update->SetUpdateText(info.versionName, info.announcement);
    if (isHttpAddress(info.downloadUrl)) {
        update->SetUpdateServerAddress(info.downloadUrl, 80);
    } else {
        hostLog(LOG_LEVEL_ERROR, "getVersionInfoNew",
                "下载地址不是 http(s) 地址，不交给升级程序: " + info.downloadUrl);
        return UpdateDecision::Continue;
    }
    update->CheckVersionImpl(0);
    if (update->GetServerVersion() != info.versionName) {
        hostLog(LOG_LEVEL_DEBUG, "getVersionInfoNew", "后台配置版本号和服务器包版本号不匹配");
        return UpdateDecision::Continue;
    }
    if (handOff.ownVersion == info.versionName && handOff.setGrayOpen)
        handOff.setGrayOpen(info.isGrayOpen);
    hostStep("CheckUpdate");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(handOff.pollLimitMs);
    while ((update->GetUpdateState() & 0xA) != 0xA) {
        if (std::chrono::steady_clock::now() >= deadline) {
            hostLog(LOG_LEVEL_ERROR, "CheckUpdate", "升级检查在限定时间内没有结束，本次不升级");
            return UpdateDecision::Continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(handOff.pollIntervalMs));
    }
    if (update->AskUserUpdate(handOff.mainWindow, 0) != 0) {
        if (handOff.startUpdater)
            handOff.startUpdater();
        return UpdateDecision::EndForUpdate;
    }
    if (update->CheckVersionResult() == UPDATE_FORCE)
        return UpdateDecision::EndCompulsory;
    return UpdateDecision::Continue;
}

} // namespace host
