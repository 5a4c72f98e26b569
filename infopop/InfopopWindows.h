// The plug-in's page windows and commands: the one site browser ("WndSiteBrowse"), the one
// embedded browser window ("EmbedBrowser") and the commands "Web", "OpenEmbedBrowserDirect" and
// "EmbedBrowser" (the plug-in manager hands them without the module id "Infopop.").
#pragma once

#include <functional>
#include <string>

#include "platform/wintypes.h"

class IMainWnd;
class IBizWindow;

namespace infopop {

class CDialogSiteBrowse;
class CEmbedBrowserWnd;

struct WindowServices {
    IMainWnd* mainWindow = nullptr;
    // "//ViDevore/SupportInsideWebrowser"; absent counts as set.
    int insideBrowser = 1;
    // Opens an http(s) address in the desktop's browser (xdg-open).
    std::function<bool(const std::string&)> openExternal;
};

// The services of the running client (the main window, the configuration, xdg-open).
WindowServices runningServices();

// Made on the first request; its window is made under the parent whenever it has none.
CDialogSiteBrowse* siteBrowser(HWND parent);
// Made when none exists and a parent is given; null when its window cannot be made.
CEmbedBrowserWnd* embedBrowser(HWND parent);
// Deletes both (the plug-in's end and tests).
void releaseWindows();

void runCommand(const std::string& command, const std::string& parameter, const WindowServices& services);

} // namespace infopop
