/*
 * Owns the module's two single page windows and carries out the commands that show them. The
 * window getters create on demand and keep the result in file-level pointers, which runCommand
 * reads to reach a window after its panel has been shown. releaseWindows deletes both, and
 * pointers handed out earlier are then invalid.
 */
#include "InfopopWindows.h"

#include "DialogSiteBrowse.h"
#include "EmbedBrowserWnd.h"
#include "InfopopService.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/sys/Process.h"

namespace infopop {
namespace {

constexpr const char* kOwner = "public_owner";
CDialogSiteBrowse* site = nullptr;
CEmbedBrowserWnd* embedded = nullptr;

bool webAddress(const std::string& address)
{
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

} // namespace

WindowServices runningServices()
{
    WindowServices services;
    services.mainWindow = hostMainWindow();
    // Overrides the struct's default of 1: without a configuration or quote system the value stays
    // 0, and "Web" goes to the desktop's browser.
    services.insideBrowser = 0;
    if (IMxInterfaceMng* settings = configuration())
        if (IMxQuoteSys* system = settings->GetQuoteSys())
            services.insideBrowser = system->GetSupportInsideWebBrowser();
    services.openExternal = [](const std::string& address) { return platform::sys::openWithDesktop(address); };
    return services;
}

CDialogSiteBrowse* siteBrowser(HWND parent)
{
    if (!site)
        site = new CDialogSiteBrowse;
    // The object outlives its window, so a call with a valid parent makes the window again when it
    // is gone. The result can be an object with no window, hence the m_hWnd test in runCommand.
    if (!site->m_hWnd && parent && ::IsWindow(parent))
        site->CreateUnder(CWnd::FromHandle(parent));
    return site;
}

CEmbedBrowserWnd* embedBrowser(HWND parent)
{
    // An existing window is returned whatever the parent, so a different parent does not move it.
    if (embedded || !parent || !::IsWindow(parent))
        return embedded;
    embedded = new CEmbedBrowserWnd;
    // A failed window is deleted and the pointer reset, so that the next request tries again.
    if (!embedded->CreateUnder(CWnd::FromHandle(parent))) {
        delete embedded;
        embedded = nullptr;
    }
    return embedded;
}

void releaseWindows()
{
    // Resetting the pointers makes a second release harmless and lets a later request create new
    // windows.
    delete site;
    site = nullptr;
    delete embedded;
    embedded = nullptr;
}

void runCommand(const std::string& command, const std::string& parameter, const WindowServices& services)
{
    std::string name = command;
    // Drops the 8 characters of the prefix, so "Infopop.Web" and "Web" run the same command; an
    // unknown name does nothing.
    if (name.rfind("Infopop.", 0) == 0)
        name.erase(0, 8);
    IMainWnd* main = services.mainWindow;
    if (name == "Web") {
        if (services.insideBrowser == 0) {
            // Only a web address goes to the desktop's browser; nothing reaches a shell.
            if (!webAddress(parameter)) {
                MXLOG(logger(), journaler::LOG_INFO, ("Web: not a web address, not opened: " + parameter).c_str(),
                      __LINE__, "runCommand");
                return;
            }
            if (services.openExternal)
                services.openExternal(parameter);
            return;
        }
        if (!main)
            return;
        // The panel is shown before site is read, so a site browser created while the panel opens
        // gets the address too.
        main->ShowPanel("quote_site_browse", 1, kOwner);
        if (site && site->m_hWnd) {
            site->OpenAddress(parameter);
            ::BringWindowToTop(site->m_hWnd);
        }
    } else if (name == "OpenEmbedBrowserDirect") {
        // Without a main window no panel is shown, but an embedded window that already exists
        // still navigates.
        if (main)
            main->ShowPanel("embed_browser", 1, kOwner);
        if (embedded && !parameter.empty())
            embedded->Navigate(parameter);
    } else if (name == "EmbedBrowser") {
        if (!main)
            return;
        // The site browser's panel closes first, so this command swaps one page panel for the
        // other.
        main->ClosePanel("quote_site_browse", kOwner);
        main->ShowPanel("embed_browser", 1, kOwner);
        // The menu band's top buttons name their page: the window shows it (without one it
        // shows what it showed before).
        if (embedded && !parameter.empty() && webAddress(parameter))
            embedded->Navigate(parameter);
    }
}

} // namespace infopop
