/*
 * Builds the table of functions through which the holder reaches other modules. The entries look
 * up their service when they are called and keep no pointer, so a service that appears or goes
 * away later is noticed at the next call. A missing service yields null, false, an empty text or a
 * default, or the request is dropped. services() owns the one table that callers share and tests
 * may alter.
 */
#include "HolderServices.h"

#include <dlfcn.h>

#include "PanehostLog.h"
#include "common/VersionDefine.h"
#include "config/IDockMngCfg.h"
#include "config/IMiscellanyCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "host/IKeyboard.h"
#include "holder/PanehostIds.h"
#include "host/IMainWnd.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winctrl.h"
#include "userkeep/UserLog.h"
#include "userkeep/LoginAccount.h"
#include "host/IToolBar.h"
#include "infopop/IInfopop.h"
#include "tools/ISundry.h"
#include "platform/sys/Process.h"

namespace holder {

namespace {

IModulePluginMgr* manager() { return IModulePluginMgr::getInstance(); }

// The first link of the chain that the settings entries follow: plug-in manager, configuration,
// then a section. Each link may be null and is tested before the next one.
IMxInterfaceMng* configuration()
{
    IModulePluginMgr* plugins = manager();
    return plugins ? static_cast<IMxInterfaceMng*>(plugins->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                   : nullptr;
}

IMxQuoteSys* quoteSys()
{
    IMxInterfaceMng* config = configuration();
    return config ? config->GetQuoteSys() : nullptr;
}

void* loadedService(const char* moduleId, const char* serviceId)
{
    IModulePluginMgr* plugins = manager();
    // The module is checked first, so the service is not requested when its module is absent. The
    // cast to the real interface is left to the caller, who must name the matching type.
    if (!plugins || !plugins->GetModule(moduleId))
        return nullptr;
    return plugins->GetServiceObject(serviceId, nullptr);
}

Services production()
{
    Services s;
    s.mainWnd = [] {
        IModulePluginMgr* plugins = manager();
        return plugins ? static_cast<IMainWnd*>(plugins->GetServiceObject("IMainWnd", nullptr)) : nullptr;
    };
    s.keyboard = [] { return static_cast<IKeyboard*>(loadedService("KeyBoard", "KeyBoard.KeyBoard")); };
    s.moduleHandle = [](const std::string& moduleId) -> void* {
        IModulePluginMgr* plugins = manager();
        // Unlike loadedService, this loads the module on demand, and the handle is asked for only
        // after that has worked.
        if (!plugins || !plugins->LoadModule(moduleId.c_str()))
            return nullptr;
        return plugins->GetModuleHandle(moduleId.c_str());
    };
    s.codeProperty = [](const common::CodeID& code, common::CodeProperty& out) {
        ICodePropertyMng* codes = ICodePropertyMng::instance();
        common::PtrCodeProperty property;
        // Success alone is not enough, as the pointer may still be empty. In every failing case
        // the caller's record is left as it was.
        if (!codes || !codes->getCodeProperty(code, property).success || !property)
            return false;
        out = *property;
        return true;
    };
    s.codeList = [](int kind, std::vector<common::CodeProperty>& out) {
        ICodePropertyMng* codes = ICodePropertyMng::instance();
        if (!codes)
            return false;
        std::vector<common::PtrCodeProperty> list;
        common::Result result;
        // The numbers are the kinds listed at codeList in the header. A new kind needs a case
        // here, since an unknown one answers false.
        switch (kind) {
        case 0: result = codes->getStockCodeProperty(list); break;
        case 1: result = codes->getFundCodeProperty(list); break;
        case 2: result = codes->getIndexCodeProperty(list); break;
        case 3: result = codes->getBondCodeProperty(list); break;
        case 4: result = codes->getSysBlockCodeProperty(list); break;
        default: return false;
        }
        if (!result.success)
            return false;
        // The caller's list is emptied only after the query has succeeded, so a failure leaves its
        // old contents. A successful query without entries gives true and an empty list.
        out.clear();
        for (const auto& property : list)
            if (property)
                out.push_back(*property);
        return true;
    };
    s.clickHideGet = [](const std::string& key) {
        IMxInterfaceMng* config = configuration();
        IMxMiscellany* section = config ? config->GetMiscellany() : nullptr;
        // A missing section gives an empty text, which a caller cannot tell from a state stored as
        // empty.
        return section ? section->GetClickHideButtonStatus(key) : std::string();
    };
    s.clickHideSet = [](const std::string& key, const std::string& value) {
        IMxInterfaceMng* config = configuration();
        if (IMxMiscellany* section = config ? config->GetMiscellany() : nullptr)
            section->SetClickHideButtonStatus(key, value);
    };
    s.activeGroupGet = [](int dockKey) {
        IMxInterfaceMng* config = configuration();
        IMxDockMng* section = config ? config->GetDockMng() : nullptr;
        // Group 0 is the answer when there is no configuration, so it does not prove that a group
        // was stored.
        return section ? section->GetActiveGroup(dockKey, "") : 0;
    };
    s.activeGroupSet = [](int dockKey, int group) {
        IMxInterfaceMng* config = configuration();
        if (IMxDockMng* section = config ? config->GetDockMng() : nullptr)
            section->SetActiveGroup(dockKey, group, "");
    };
    s.layoutResource = [](unsigned id) {
        IModulePluginMgr* plugins = manager();
        auto* language = plugins ? static_cast<ILexipack*>(plugins->GetServiceObject("Lexipack.CLexipack", nullptr))
                                 : nullptr;
        if (!language)
            return std::string();
        int length = 0;
        char* buffer = language->GetXml(id, &length);
        if (!buffer)
            return std::string();
        // The text is cut by the reported length and not by a terminator. It must be copied before
        // FreeBuffer, because the buffer belongs to the language service and is given back there.
        std::string text(buffer, size_t(length));
        language->FreeBuffer(buffer, true);
        return text;
    };
    s.edition = [] {
        IVersionDefine* version = IVersionDefine::instance();
        return version ? int(version->GetEdition()) : 0;
    };
    s.systemInt = [](const std::string& path, int defaultValue) {
        IMxQuoteSys* system = quoteSys();
        if (!system)
            return defaultValue;
        // Only these two paths are known. The default is returned for other paths and when the
        // system section is missing, while a getter's own result is passed on unchanged.
        if (path == "//ViDevore/QuoteDefaultPage")
            return system->GetQuoteDefaultPage();
        if (path == "//ViDevore/version_config")
            return system->GetVersion();
        return defaultValue;
    };
    s.url = [](const std::string& key) {
        IMxQuoteSys* system = quoteSys();
        // No system section and an unknown key both give an empty address, so callers have one
        // case to test.
        if (!system)
            return std::string();
        if (key == "ZNJPURL")
            return system->GetZnjpUrl();
        if (key == "ADPOPURL")
            return system->GetAdPopUrl();
        if (key == "ZXKFURL")
            return system->GetZxkfUrl();
        if (key == "MxNewsInfo") {
            std::string url;
            system->GetNewsInfoUrl(url);
            return url;
        }
        return std::string();
    };
    s.productInfo = [](std::string& url, std::string& code) {
        IMxQuoteSys* system = quoteSys();
        // An entry without an address counts as none. The strings may already have been written
        // when the answer is false, so they should be used only after true.
        return system && system->GetProductInfo(url, code) && !url.empty();
    };
    s.userLog = [](const std::string& event, const std::vector<std::string>& values) {
        // Without a user log the record is dropped silently, and the user's action goes on.
        if (IUserLog* log = IUserLog::instance())
            log->record(event, values, 1, "");
    };
    s.openExternal = [](const std::string& address) {
        std::string error;
        if (platform::sys::openWithDesktop(address, &error))
            return true;
        // The reason for the failure goes to the log here, and the caller learns only that the
        // address did not open.
        MXLOG_ERROR(logger(), "%s", error.c_str());
        return false;
    };
    s.showAdPopup = [] {
        IModulePluginMgr* plugins = manager();
        // The pop-up is requested by name from the module's own record, and the returned pointer
        // is not used. If the record is missing, nothing happens.
        if (IModuleRecord* record = plugins ? plugins->GetModule(panehost::kModuleId) : nullptr)
            record->GetEntityInstance("AdPopDlg", nullptr);
    };
    s.messageBox = [](const std::string& text, const std::string& caption) {
        ::MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK);
    };
    s.toolBar = [] { return static_cast<IToolBar*>(loadedService("ZelMenuBar", "ZelMenuBar.ToolBar")); };
    s.sundry = [] { return static_cast<ISundry*>(loadedService("ZelTools", tools::kSundryServiceId)); };
    s.infopop = [] { return static_cast<IInfopop*>(loadedService("Infopop", infopop::kInfopopServiceId)); };
    s.account = [](LoginUserInfo& out) {
        ILoginAccount* account = ILoginAccount::instance();
        // A record without a token counts as nobody logged in, even if the account library
        // delivered one.
        return account && account->GetUserInfo(out) != 0 && !out.token.empty();
    };
    return s;
}

} // namespace

Services& services()
{
    // The table is built on the first call and lives until the process ends. It is returned by
    // reference, so a replaced member takes effect for all later callers.
    static Services table = production();
    return table;
}

// A whole new table is assigned over the old one, so all replaced members are undone at once.
void resetServices() { services() = production(); }

CMxLoggerWrapper& logger()
{
    // Created at first use, so it can be called while other static objects are still being set up.
    static CMxLoggerWrapper log("Panehost");
    return log;
}

} // namespace holder
