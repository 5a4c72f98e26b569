/*
 * Implements the service's operations by handing them to the pop-up dialog and the browser runtime
 * functions, and gives the module its shared logger and configuration lookup.
 */
#include "InfopopService.h"

#include "BrowserRuntime.h"
#include "DlgCefPop.h"
#include "common/VersionDefine.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"

namespace infopop {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Infopop");
    return instance;
}

IMxInterfaceMng* configuration()
{
    // Looked up again on each call and not cached; callers test the result for null.
    return static_cast<IMxInterfaceMng*>(
        IModulePluginMgr::getInstance()->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr));
}

void CInfopop::ShowWebDialog(HWND parent, const std::string& title, const std::string& address)
{
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    // The dialog lives on the stack, so this call blocks until the user closes it.
    CDlgCefPop dialog(owner);
    IVersionDefine* edition = IVersionDefine::instance();
    dialog.SetUrl(CDlgCefPop::completeAddress(address, edition->GetClientType(), edition->GetH5Version()));
    dialog.SetTitle(title);
    dialog.Run();
}

void CInfopop::InitBrowserRuntime()
{
    MXLOG_ENTRY(logger(), "InitBrowserRuntime");
    // The namespace prefix matters: the bare name would find this method and recurse without end.
    infopop::InitBrowserRuntime();
}

void CInfopop::ShutdownBrowserRuntime()
{
    MXLOG_ENTRY(logger(), "ShutdownBrowserRuntime");
    infopop::ShutdownBrowserRuntime();
}

} // namespace infopop
