#include "WindowHost.h"

#include <mutex>

#include "MsgBox.h"
#include "util/SoundPlayer.h"
#include "SundryObj.h"
#include "SundryServices.h"
#include "common/FilePath.h"
#include "common/HttpHelper.h"
#include "common/LinkageParam.h"
#include "common/VersionDefine.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "host/IMainWnd.h"
#include "userkeep/LoginAccount.h"
#include "util/AppFolder.h"

namespace tools {

namespace {

WindowHost clientHost()
{
    WindowHost host;
    host.mainFrame = []() -> HWND {
        IMainWnd* main = mainWindow();
        return main ? main->GetHwnd() : nullptr;
    };
    host.sendLinkage = [](int message, CLinkageParam* record, int post) {
        IMainWnd* main = mainWindow();
        if (!main) {
            if (post && record)
                record->Release();
            return false;
        }
        main->SendLinkage(message, record, 0, post);
        return true;
    };
    host.showPanel = [](const std::string& panel, int type, const std::string& owner) {
        if (IMainWnd* main = mainWindow())
            main->ShowPanel(panel, type, owner);
    };
    host.toggleMaximize = [] {
        if (IMainWnd* main = mainWindow())
            main->ToggleFullScreen();
    };
    host.restartProgram = [](const std::string&) {
        if (IMainWnd* main = mainWindow())
            main->Restart(0);
    };
    host.accountReadable = [] {
        LoginUserInfo info;
        return ILoginAccount::instance()->GetUserInfo(info) != 0;
    };
    host.clientId = [] {
        LoginUserInfo info;
        ILoginAccount::instance()->GetUserInfo(info);
        return info.userId;
    };
    host.edition = [] { return static_cast<int>(IVersionDefine::instance()->GetEdition()); };
    host.startProgram = [](const std::string& program, const std::string& commandLine) {
        return IFilePath::instance()->StartProgram(program, commandLine, 1);
    };
    host.userCenterUrl = []() -> std::string {
        IMxInterfaceMng* config = configuration();
        IMxQuoteSys* sys = config ? config->GetQuoteSys() : nullptr;
        return sys ? sys->GetUserCenterUrl() : std::string();
    };
    host.httpGet = [](const std::string& address, std::string& reply, long timeoutMs) {
        return boundedGet(address, reply, timeoutMs);
    };
    host.playSound = [](const std::string& path, bool wait) { util::SoundPlayer::instance().play(path, wait); };
    host.messageBox = [](const std::string& text, const std::string& caption, UINT type) {
        IMainWnd* main = mainWindow();
        return runMsgBox(main ? main->GetHwnd() : nullptr, makeMessageBoxRequest(text.c_str(), caption.c_str(), type, ""));
    };
    host.settingsFolder = [] { return GetSpecialFolder(2); };
    return host;
}

std::mutex& hostMutex()
{
    static std::mutex mutex;
    return mutex;
}

WindowHost& currentHost()
{
    static WindowHost host = clientHost();
    return host;
}

} // namespace

WindowHost& windowHost() { return currentHost(); }

void setWindowHost(const WindowHost& host)
{
    std::lock_guard<std::mutex> lock(hostMutex());
    WindowHost merged = clientHost();
    auto take = [](auto& into, const auto& from) {
        if (from)
            into = from;
    };
    take(merged.mainFrame, host.mainFrame);
    take(merged.sendLinkage, host.sendLinkage);
    take(merged.showPanel, host.showPanel);
    take(merged.toggleMaximize, host.toggleMaximize);
    take(merged.restartProgram, host.restartProgram);
    take(merged.accountReadable, host.accountReadable);
    take(merged.clientId, host.clientId);
    take(merged.edition, host.edition);
    take(merged.startProgram, host.startProgram);
    take(merged.userCenterUrl, host.userCenterUrl);
    take(merged.httpGet, host.httpGet);
    take(merged.playSound, host.playSound);
    take(merged.messageBox, host.messageBox);
    take(merged.settingsFolder, host.settingsFolder);
    currentHost() = merged;
}

void resetWindowHost()
{
    std::lock_guard<std::mutex> lock(hostMutex());
    currentHost() = clientHost();
}

} // namespace tools
