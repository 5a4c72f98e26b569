#include "SundryApp.h"

#include "SundryServices.h"
#include "config/IMxInterfaceMng.h"
#include "platform/winctrl.h"

namespace tools {

CSundryApp& CSundryApp::Instance()
{
    static CSundryApp app;
    return app;
}

void CSundryApp::ExitInstance() { m_service.ReleaseWindows(); }

IMainWnd* CSundryApp::mainWindow() { return tools::mainWindow(); }

IMxMiscellany* CSundryApp::miscellany()
{
    IMxInterfaceMng* config = configuration();
    return config ? config->GetMiscellany() : nullptr;
}

void CSundryApp::launchTradeClient(int type, const std::string& name, const std::string& path,
                                   const std::string& cell)
{
    // The trading-programme launcher is not in this client yet: the request is logged.
    MXLOG_INFO(logger(), "交易程序启动尚未提供: type=%d name=%s path=%s %s", type, name.c_str(),
               path.c_str(), cell.c_str());
}

int CSundryApp::systemMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}

std::string CSundryApp::text(int id, const char* group, const char* fallback)
{
    return stringText(id, group, fallback);
}

void CSundryApp::openDataBrowser() { MXLOG_INFO(logger(), "本地数据浏览窗口尚未提供"); }

} // namespace tools
