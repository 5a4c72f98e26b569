#include <atomic>
#include <cctype>
#include <ctime>
#include <deque>
#include <set>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <json/json.h>

#include "common/Convert.h"
#include "common/DeviceToken.h"
#include "common/FilePath.h"
#include "common/HttpHelper.h"
#include "config/IMxCommunication.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "journaler/MxLogger.h"
#include "platform/sys/FileSystem.h"
#include "userkeep/ActivityMgr.h"
#include "userkeep/GuideRecord.h"
#include "common/Url.h"
#include "userkeep/LoginAccount.h"
#include "userkeep/UserLog.h"
#include "common/JsonText.h"

namespace {

std::mutex g_deviceRootMutex;
std::string g_deviceRoot = "/sys";

std::string deviceRoot()
{
    std::lock_guard<std::mutex> lock(g_deviceRootMutex);
    return g_deviceRoot;
}

CMxLoggerWrapper& userkeepLogger()
{
    static CMxLoggerWrapper logger("Userkeep");
    return logger;
}

bool parseObject(const std::string& text, Json::Value& out)
{
    return common::parseJsonText(text, out) && out.isObject();
}

std::string gbkMember(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    if (v.isString())
        return Convert::utf8_2_gbk(v.asString());
    if (v.isIntegral())
        return std::to_string(v.asLargestInt());
    return {};
}

int intMember(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    return v.isInt() ? v.asInt() : 0;
}

// The ids of "activities" in an object ("data" of a login or authority reply); false when the
// member is missing or not a list.
bool activityIds(const Json::Value& data, std::set<int>& out)
{
    if (!data.isObject() || !data["activities"].isArray())
        return false;
    std::set<int> ids;
    for (const Json::Value& id : data["activities"])
        if (id.isInt())
            ids.insert(id.asInt());
    out = std::move(ids);
    return true;
}

// The activity manager takes the state that came with a login (defined below).
void takeActivities(const std::string& token, const std::set<int>& ids);
void setActivityAuthorityUrl(const std::string& address);

bool webAddress(const std::string& address)
{
    auto starts = [&](const char* scheme) { return address.rfind(scheme, 0) == 0 && address.size() > std::strlen(scheme); };
    return starts("http://") || starts("https://");
}

bool fillUser(const Json::Value& data, LoginUserInfo& info)
{
    if (!data.isObject() || gbkMember(data, "token").empty())
        return false;
    LoginUserInfo user;
    user.token = gbkMember(data, "token");
    user.userId = gbkMember(data, "userId");
    user.ucId = gbkMember(data, "ucId");
    user.mobile = gbkMember(data, "mobile");
    user.interest = intMember(data, "interest");
    user.account = gbkMember(data, "account");
    if (user.userId.empty())
        user.userId = gbkMember(data, "userid");
    user.statusCode = intMember(data, "status");
    user.privilegeIndex = gbkMember(data, "privilegeIndex");
    user.privilegeModel = gbkMember(data, "privilegeModel");
    user.logoUrl = gbkMember(data, "logo");
    activityIds(data, user.activities);
    const Json::Value& newUser = data["isNewUser"];
    user.newUser = (newUser.isBool() && newUser.asBool()) || (newUser.isInt() && newUser.asInt() == 1) ||
                           (newUser.isString() && newUser.asString() == "1")
                       ? 1
                       : 0;
    user.newUserLink = gbkMember(data, "newUserUrl");
    if (data["toolbarTexts"].isObject())
        for (const std::string& name : data["toolbarTexts"].getMemberNames())
            if (data["toolbarTexts"][name].isString())
                user.accountTexts[Convert::utf8_2_gbk(name)] = gbkMember(data["toolbarTexts"], name.c_str());
    if (data["activityUrls"].isObject())
        for (const std::string& key : data["activityUrls"].getMemberNames()) {
            const std::string address = data["activityUrls"][key].isString() ? data["activityUrls"][key].asString() : "";
            char* end = nullptr;
            const long id = std::strtol(key.c_str(), &end, 10);
            if (end && *end == 0 && !key.empty() && webAddress(address))
                user.activityPages[int(id)] = address;
        }
    if (data["isInterest"].isString())
        user.interest = std::atoi(data["isInterest"].asCString());
    info = user;
    return true;
}

const char* const loginFailedText = "登录失败，请稍后再试";
const char* const badReplyText = "服务应答无法识别";

class CLoginAccount final : public ILoginAccount {
public:
    common::Result Login(const std::string& first, const std::string& second, int mode,
                         LoginUserInfo& info) override
    {
        const LoginServiceUrls urls = serviceUrls();
        LoginUserInfo user;
        common::Result result;
        if (mode == ModeQr) {
            // The QR state reply already carries the user; it needs a token.
            user = info;
            if (user.token.empty())
                return common::Result::fail(badReplyText);
        } else if (mode == ModeAccount || mode == ModeCode) {
            const std::string body =
                mode == ModeAccount
                    ? "{\"account\":" + userkeep::jsonString(Convert::gbk_2_utf8(first)) +
                          ",\"password\":" + userkeep::jsonString(Convert::gbk_2_utf8(second)) + "}"
                    : "{\"phone\":" + userkeep::jsonString(Convert::gbk_2_utf8(first)) +
                          ",\"code\":" + userkeep::jsonString(Convert::gbk_2_utf8(second)) + "}";
            std::string reply;
            const std::string& url = mode == ModeAccount ? urls.loginUrl : urls.authCodeLoginUrl;
            if (!HttpHelper::getInstance()->post(url, body, reply) && reply.empty()) {
                MXLOG(userkeepLogger(), journaler::LOG_ERROR, "登录请求失败：模式%d %s", __LINE__,
                      "CLoginAccount::Login", mode, HttpHelper::describeAddress(url).c_str());
                return common::Result::fail(loginFailedText);
            }
            result = userkeep::parseLoginReply(reply, user);
            if (!result.success) {
                MXLOG(userkeepLogger(), journaler::LOG_INFO, "登录被拒绝：模式%d 代码%d", __LINE__,
                      "CLoginAccount::Login", mode, result.code);
                return result;
            }
        } else {
            return common::Result::fail(loginFailedText);
        }
        info = user;
        if (user.statusCode == 700 || user.statusCode == 701) {
            // Accepted, but the account must be completed first (700) or the phone belongs to
            // an account (701): the record tells the dialog; no quote token is held.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_user = user;
            m_account = LoginAccountInfo{};
            return common::Result::ok();
        }

        // The quote token for the quote servers.
        std::string quoteToken;
        int refresh = 0;
        std::string reply;
        const std::string body = "{\"token\":" + userkeep::jsonString(user.token) + "}";
        if (HttpHelper::getInstance()->post(urls.quoteTokenUrl, body, reply)) {
            const common::Result token = userkeep::parseQuoteTokenReply(reply, quoteToken, refresh);
            if (!token.success)
                return token;
        } else {
            MXLOG(userkeepLogger(), journaler::LOG_ERROR, "行情令牌请求失败：%s", __LINE__,
                  "CLoginAccount::Login", HttpHelper::describeAddress(urls.quoteTokenUrl).c_str());
            return common::Result::fail(loginFailedText);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_user = user;
            m_account = LoginAccountInfo{user.userId, quoteToken, refresh};
        }
        takeActivities(user.token, user.activities);
        HttpHelper::getInstance()->setUserInfo(user.token, user.ucId);
        MXLOG(userkeepLogger(), journaler::LOG_INFO, "登录成功：用户%s 模式%d", __LINE__,
              "CLoginAccount::Login", user.userId.c_str(), mode);
        return common::Result::ok();
    }
    void Logout() override
    {
        clearAccountInfo();
        HttpHelper::getInstance()->setUserInfo("", "");
    }
    int GetUserInfo(LoginUserInfo& info) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        info = m_user;
        return info.token.empty() ? 0 : 1;
    }
    LoginAccountInfo getAccountInfo() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_account;
    }
    void setAccountInfo(const LoginAccountInfo& account) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_account = account;
    }
    void clearAccountInfo() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_account = LoginAccountInfo{};
        m_user = LoginUserInfo{};
    }
    void setServiceUrls(const LoginServiceUrls& urls) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_urls = urls;
        }
        setActivityAuthorityUrl(urls.authorityUrl);
    }
    std::string PrepareUrl(const std::string& address) override
    {
        std::string token;
        std::vector<std::string> origins;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            token = m_user.token;
            origins = m_urls.serviceAddresses;
            for (const std::string* own : {&m_urls.loginUrl, &m_urls.authCodeLoginUrl, &m_urls.quoteTokenUrl,
                                           &m_urls.authorityUrl})
                if (!own->empty())
                    origins.push_back(*own);
        }
        if (token.empty())
            return address;
        return common::addServiceToken(address, token, origins);
    }
    bool GetGrayFlag() override { return m_gray.load(); }
    void SetGrayFlag(bool gray) override { m_gray.store(gray); }
    std::string GetUserPrivilegeIndex() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_user.privilegeIndex;
    }
    std::string GetUserPrivilegeModel() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_user.privilegeModel;
    }
    int SaveLoginInfo(const std::string& account, const std::string& phone,
                      const std::string& password, int remember) override
    {
        auto* plugins = IModulePluginMgr::getInstance();
        auto* config = plugins ? static_cast<IMxInterfaceMng*>(plugins->GetServiceObject(
                                     prefstore::kQuoteConfigServiceId, nullptr))
                               : nullptr;
        IMxCommunication* communication = config ? config->GetCommunication() : nullptr;
        if (!communication) {
            MXLOG(userkeepLogger(), journaler::LOG_ERROR, "无配置服务：登录信息未保存", __LINE__,
                  "CLoginAccount::SaveLoginInfo");
            return 0;
        }
        // The section writes the password in protected form only; unremembered it keeps none.
        // The account list first: a fresh overlay takes the login choices only beside it.
        const std::vector<std::string> saved = {account, remember ? password : std::string(), "", ""};
        communication->SetRegisterAccounts(&saved, 1);
        communication->SetLastLoginName(account);
        communication->SetLastCodeLoginName(phone);
        communication->SetSavePwd(remember ? 1 : 0);
        communication->Save();
        return 1;
    }
    std::string GetAccountText(const std::string& name) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_user.accountTexts.find(name);
        return m_user.token.empty() || found == m_user.accountTexts.end() ? std::string() : found->second;
    }
    int GetLogoUrl(std::string& out) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        out = m_user.logoUrl;
        return out.empty() ? 0 : 1;
    }
    bool IsGuideDue() override { return guideRecord().IsDue(getAccountInfo().userId); }
    void SetGuidePlayed() override { guideRecord().MarkPlayed(getAccountInfo().userId); }
    common::Result GetDeviceId(std::string& deviceId) override
    {
        deviceId = common::GetDeviceToken(deviceRoot());
        return deviceId.empty() ? common::Result::fail("没有设备标识") : common::Result::ok();
    }

private:
    static userkeep::GuideRecord guideRecord()
    {
        return userkeep::GuideRecord(IFilePath::instance()->GetFolder(IFilePath::FOLDER_USER) +
                                     "/GuidePlayed.txt");
    }

    LoginServiceUrls serviceUrls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_urls;
    }

    static std::string percentEncoded(const std::string& text)
    {
        static const char hex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += char(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }

    mutable std::mutex m_mutex;
    std::atomic<bool> m_gray{false};
    LoginAccountInfo m_account;
    LoginUserInfo m_user;
    LoginServiceUrls m_urls;
};

class CUserLog final : public IUserLog {
public:
    void record(const std::string& eventName, const std::vector<std::string>& values, int flag,
                const std::string& text) override
    {
        std::string line = eventName;
        for (const auto& value : values)
            line += "|" + value;
        line += "|" + std::to_string(flag) + "|" + text;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(Record{eventName, values, flag, text});
        if (m_records.size() > 1000)
            m_records.pop_front();
        const std::string path =
            IFilePath::instance()->GetFolder(IFilePath::FOLDER_USER) + "/UserLog.txt";
        const std::string written = Convert::gbk_2_utf8(line) + '\n';
        keepUnderBound(path, written.size());
        std::ofstream file(platform::sys::toFsPath(path), std::ios::app | std::ios::binary);
        if (file)
            file << written;
        else
            MXLOG(userkeepLogger(), journaler::LOG_ERROR, "用户日志 %s 无法写入", __LINE__,
                  "CUserLog::record", path.c_str());
    }

    std::vector<Record> recentRecords() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_records.begin(), m_records.end()};
    }

private:
    // As the other logs: a file that would grow past the log size bound is kept beside the new
    // one as "UserLog.txt.1" (replacing the one kept before); a single longer line still goes in.
    static void keepUnderBound(const std::string& path, size_t adding)
    {
        const auto file = platform::sys::toFsPath(path);
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (error || size == 0 || size + adding <= journaler::fileSizeBound())
            return;
        std::filesystem::rename(file, file.string() + ".1", error);
        if (error)
            std::filesystem::remove(file, error); // the log stays bounded even then
    }

    mutable std::mutex m_mutex;
    std::deque<Record> m_records;
};

class CActivityMgr final : public IActivityMgr {
public:
    bool IsActivityOpen(int activityId) override
    {
        LoginUserInfo user;
        ILoginAccount::instance()->GetUserInfo(user);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (user.token.empty() || user.token != m_token)
            return false; // nobody, or another login than the one the state belongs to
        return m_open.count(activityId) != 0;
    }
    bool UseStockContestUrl(int activityId) override { return activityId == 1 && IsActivityOpen(1); }
    std::string GetActivityUrl(int activityId) override
    {
        if (!IsActivityOpen(activityId))
            return {};
        LoginUserInfo user;
        ILoginAccount::instance()->GetUserInfo(user);
        auto found = user.activityPages.find(activityId);
        return found == user.activityPages.end() ? std::string() : found->second;
    }
    void refresh() override
    {
        m_count.fetch_add(1);
        m_last.store(static_cast<int64_t>(std::time(nullptr)));
        LoginUserInfo user;
        ILoginAccount::instance()->GetUserInfo(user);
        std::string address;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            address = m_authorityUrl;
        }
        if (user.token.empty() || address.empty())
            return;
        std::string reply;
        Json::Value root;
        std::set<int> ids;
        if (!HttpHelper::getInstance()->post(address, "{\"token\":" + userkeep::jsonString(user.token) + "}",
                                             reply) ||
            !parseObject(reply, root) || !root["code"].isInt() || root["code"].asInt() != 0 ||
            !activityIds(root["data"], ids)) {
            // A reply that does not parse never replaces the state we have.
            MXLOG(userkeepLogger(), journaler::LOG_ERROR, "活动状态刷新失败：%s", __LINE__,
                  "CActivityMgr::refresh", HttpHelper::describeAddress(address).c_str());
            return;
        }
        take(user.token, ids);
    }
    int64_t refreshCount() const override { return m_count.load(); }
    int64_t lastRefreshTime() const override { return m_last.load(); }
    void setAuthorityUrl(const std::string& address) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_authorityUrl = address;
    }

    // The state that came with a login of this session token.
    void take(const std::string& token, const std::set<int>& ids)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_token = token;
        m_open = ids;
    }

private:
    std::atomic<int64_t> m_count{0};
    std::atomic<int64_t> m_last{0};
    std::mutex m_mutex;
    std::string m_authorityUrl;
    std::string m_token;
    std::set<int> m_open;
};

CActivityMgr& activityManager()
{
    static CActivityMgr manager;
    return manager;
}

void takeActivities(const std::string& token, const std::set<int>& ids)
{
    activityManager().take(token, ids);
}

void setActivityAuthorityUrl(const std::string& address)
{
    activityManager().setAuthorityUrl(address);
}

} // namespace

ILoginAccount* ILoginAccount::instance()
{
    static CLoginAccount account;
    return &account;
}

IUserLog* IUserLog::instance()
{
    static CUserLog log;
    return &log;
}

IActivityMgr* IActivityMgr::instance()
{
    return &activityManager();
}

namespace userkeep {

void setDeviceRoot(const std::string& sysRoot)
{
    std::lock_guard<std::mutex> lock(g_deviceRootMutex);
    g_deviceRoot = sysRoot.empty() ? "/sys" : sysRoot;
}

std::string jsonString(const std::string& text)
{
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    return Json::writeString(builder, Json::Value(text));
}

bool parseUserObject(const std::string& json, LoginUserInfo& info)
{
    Json::Value data;
    return parseObject(json, data) && fillUser(data, info);
}

common::Result parseLoginReply(const std::string& reply, LoginUserInfo& info)
{
    Json::Value root;
    if (!parseObject(reply, root) || !root["code"].isInt())
        return common::Result::fail(badReplyText);
    const int code = root["code"].asInt();
    if (code != 0) {
        std::string message = gbkMember(root, "msg");
        return common::Result::fail(message.empty() ? loginFailedText : message, code);
    }
    if (!fillUser(root["data"], info))
        return common::Result::fail(badReplyText);
    return common::Result::ok();
}

common::Result parseQuoteTokenReply(const std::string& reply, std::string& quoteToken,
                                    int& refresh)
{
    Json::Value root;
    if (!parseObject(reply, root) || !root["code"].isInt())
        return common::Result::fail(badReplyText);
    if (root["code"].asInt() != 0) {
        std::string message = gbkMember(root, "msg");
        return common::Result::fail(message.empty() ? loginFailedText : message,
                                    root["code"].asInt());
    }
    const Json::Value& data = root["data"];
    if (!data.isObject() || !data["quoteToken"].isString() || data["quoteToken"].asString().empty())
        return common::Result::fail(badReplyText);
    quoteToken = data["quoteToken"].asString();
    refresh = data["refresh"].isInt() ? data["refresh"].asInt() : 0;
    return common::Result::ok();
}

} // namespace userkeep
