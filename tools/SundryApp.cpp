#include "SundryApp.h"

#include "trade/TradeLaunch.h"

#include "SundryServices.h"
#include "config/IMxInterfaceMng.h"
#include "common/FilePath.h"
#include "common/LinkageParam.h"
#include "datacenter/IMessages.h"
#include "host/IMainWnd.h"
#include "host/IToolBar.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"

namespace tools {

CSundryApp& CSundryApp::Instance()
{
    static CSundryApp app;
    return app;
}

namespace {

CMessageCenter::Environment messageCenterEnvironment()
{
    CMessageCenter::Environment e;
    e.messages = [] { return IMessages::instance(); };
    e.postNotice = [](HWND window) { ::PostMessage(window, kMessageCenterNotice, 0, 0); };
    e.postLinkage = [](HWND, int linkageType) {
        IMainWnd* main = tools::mainWindow();
        if (!main)
            return;
        // Posted: the receiver releases the copy on the user-interface thread.
        auto* linkage = new CLinkageParam(linkageType);
        linkage->m_release = 1;
        main->SendLinkage(1005, linkage, 0, 1);
    };
    e.startProgram = [](const std::string& program, const std::string& commandLine) {
        return IFilePath::instance()->StartProgram(program, commandLine, 1);
    };
    e.markButton = [](const std::string& button) {
        IModulePluginMgr* manager = IModulePluginMgr::getInstance();
        auto* toolBar = manager ? static_cast<IToolBar*>(manager->GetServiceObject("ZelMenuBar.ToolBar", nullptr)) : nullptr;
        if (toolBar)
            toolBar->MarkButton(button);
    };
    return e;
}

} // namespace

CSundryApp::CSundryApp() : m_messageCenter(std::make_shared<CMessageCenter>(messageCenterEnvironment())) {}

void CSundryApp::ExitInstance()
{
    CustomServiceHelper::instance().shutdownCustomServiceClient();
    m_messageCenter->Stop();
    m_service.ReleaseWindows();
}

IMainWnd* CSundryApp::mainWindow() { return tools::mainWindow(); }

IMxMiscellany* CSundryApp::miscellany()
{
    IMxInterfaceMng* config = configuration();
    return config ? config->GetMiscellany() : nullptr;
}

void CSundryApp::launchTradeClient(int type, const std::string& name, const std::string& path,
                                   const std::string& cell)
{
    tools::launchTradeClient(type, name, path, cell, TradeLaunchServices::client());
}

int CSundryApp::systemMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}

std::string CSundryApp::text(int id, const char* group, const char* fallback)
{
    return stringText(id, group, fallback);
}

void CSundryApp::openDataBrowser() { m_service.ShowDataBrowser(); }

} // namespace tools
