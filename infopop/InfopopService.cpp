#include "InfopopService.h"

#include "BrowserRuntime.h"
#include "common/Convert.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/webview.h"

namespace infopop {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Infopop");
    return instance;
}

IMxInterfaceMng* configuration()
{
    return static_cast<IMxInterfaceMng*>(
        IModulePluginMgr::getInstance()->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr));
}

void CInfopop::ShowWebDialog(HWND parent, const std::string& title, const std::string& address)
{
    platform::IWebView* view = platform::webView();
    if (!view) {
        MXLOG(logger(), journaler::LOG_ERROR, "无网页窗口：%s 未打开", __LINE__, "ShowWebDialog", title.c_str());
        return;
    }
    platform::WebPageDialog page;
    page.kind = platform::WebPageDialog::EmbeddedBrowser;
    page.address = Convert::gbk_2_utf8(address);
    page.title = Convert::gbk_2_utf8(title);
    page.owner = parent;
    view->runPageDialog(page);
}

void CInfopop::InitBrowserRuntime()
{
    MXLOG_ENTRY(logger(), "InitBrowserRuntime");
    infopop::InitBrowserRuntime();
}

void CInfopop::ShutdownBrowserRuntime()
{
    MXLOG_ENTRY(logger(), "ShutdownBrowserRuntime");
    infopop::ShutdownBrowserRuntime();
}

} // namespace infopop
