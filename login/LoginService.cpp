#include "LoginService.h"

#include "LoginDialog.h"
#include "common/HttpHelper.h"
#include "common/VersionDefine.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "config/IUrlMng.h"
#include "userkeep/LoginAccount.h"
#include "modhost/IModulePluginMgr.h"
#include "promptkit/DlgAnnouncePageMgr.h"

#include <json/json.h>

#include <cstdio>
#include <mutex>
#include <sstream>
#include "common/JsonText.h"

namespace login {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Login");
    return instance;
}

IMxInterfaceMng* configuration()
{
    return static_cast<IMxInterfaceMng*>(
        IModulePluginMgr::getInstance()->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr));
}

IMxQuoteSys* systemSection()
{
    IMxInterfaceMng* config = configuration();
    return config ? config->GetQuoteSys() : nullptr;
}

void applyServiceUrls()
{
    IMxInterfaceMng* config = configuration();
    IUrlMng* urls = config ? config->GetUrlMng() : nullptr;
    if (!urls)
        return;
    auto url = [urls](const char* key) {
        const char* value = urls->GetApiUrl(key);
        return std::string(value ? value : "");
    };
    ILoginAccount::instance()->setServiceUrls(
        {url("LoginUrl"), url("AuthCodeLoginUrl"), url("QuoteTokenUrl"), url("AuthorityUrl"), urls->GetAllUrls()});
}

bool parseAnnounceReply(const std::string& reply, common::AnnouncePage& page)
{
    Json::Value root;
    if (!common::parseJsonText(reply, root) || !root.isObject())
        return false;
    const Json::Value& data = root["data"];
    if (!data.isObject())
        return true;
    if (data["isDistributing"].isInt())
        page.isDistributing = data["isDistributing"].asInt();
    if (data["canClose"].isInt())
        page.canClose = data["canClose"].asInt();
    if (data["pcImgUrl"].isString())
        page.pcImgUrl = data["pcImgUrl"].asString();
    return true;
}

namespace {

std::mutex windowsMutex;
LoginWindows installedWindows;

} // namespace

void setLoginWindows(LoginWindows windows)
{
    std::lock_guard<std::mutex> lock(windowsMutex);
    installedWindows = std::move(windows);
}

LoginWindows loginWindows()
{
    LoginWindows windows;
    {
        std::lock_guard<std::mutex> lock(windowsMutex);
        windows = installedWindows;
    }
    if (!windows.runDialog)
        windows.runDialog = [](bool phoneEdition, LoginResult& result) {
            if (!loginDialogCanRun()) {
                // Without a display nobody can type into the dialog, so nobody logs in: the
                // answer is "not logged in" and the program ends, saying why.
                MXLOG(logger(), journaler::LOG_ERROR, "无显示：无法显示登录对话框，未登录",
                      __LINE__, "CDoLogin::Login");
                std::fprintf(stderr, "Login: no display to show the login dialog on; not logged in\n");
                return false;
            }
            return runLoginDialog(phoneEdition, result);
        };
    if (!windows.showAnnouncement)
        windows.showAnnouncement = [](const common::AnnouncePage& page) {
            CDlgAnnouncePageMgr::ShowDlg(page);
        };
    return windows;
}

int CDoLogin::Login(int /*viewType*/, int mode, LoginResult* out)
{
    MXLOG_ENTRY(logger(), "Login");
    if (mode != 8)
        return 1;
    const LoginWindows windows = loginWindows();
    if (IMxQuoteSys* system = systemSection()) {
        const std::string address = system->GetAnnouncePageUrl();
        const std::string body = "{\"clientType\":\"" +
                                 std::to_string(IVersionDefine::instance()->GetAnnounceClientType()) +
                                 "\",\"systemType\":\"pc\"}";
        std::string reply;
        common::AnnouncePage page;
        if (HttpHelper::getInstance()->post(address, body, reply) &&
            parseAnnounceReply(reply, page) && page.isDistributing == 1) {
            MXLOG(logger(), journaler::LOG_INFO, "系统公告：发布中，不登录", __LINE__,
                  "CDoLogin::Login");
            windows.showAnnouncement(page);
            return 1;
        }
    }
    applyServiceUrls();
    IVersionDefine* version = IVersionDefine::instance();
    bool phoneEdition;
    if (version->IsPhoneLoginEdition())
        phoneEdition = true;
    else if (version->IsAccountLoginEdition())
        phoneEdition = false;
    else
        return 1;
    LoginResult result;
    if (!windows.runDialog(phoneEdition, result))
        return 1;
    if (out)
        *out = result;
    return 2;
}

} // namespace login
