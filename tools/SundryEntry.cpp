// The plug-in entry family of the tools module "ZelTools" (Sundry.so).
#include <cstring>

#include "SundryApp.h"
#include "SundryServices.h"
#include "export/GridCells.h"
#include "host/IMainWnd.h"
#include "modhost/PluginEntry.h"
#include "watchlist/AdvancedSelfStockImportDlg.h"

using namespace tools;

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(logger(), "InitEntity");
    CSundryApp::Instance().Service().SetGridReader(readGridCells);
    CSundryApp::Instance().Service().SetAdvancedImport(runAdvancedSelfStockImport);
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(logger(), "UninitEntity");
    CSundryApp::Instance().ExitInstance();
    CSundryApp::Instance().Service().SetGridReader(nullptr); // its code leaves with the file
    CSundryApp::Instance().Service().SetAdvancedImport(nullptr);
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*reserved*/)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "MainInterface") == 0)
        return static_cast<ISundry*>(&CSundryApp::Instance().Service());
    if (std::strcmp(name, "MessageCenter") == 0) {
        // Each request hands the centre the tools service it shows messages through.
        CSundryApp& app = CSundryApp::Instance();
        app.MessageCenter().SetSundry(&app.Service());
        return static_cast<IMessageCenter*>(&app.MessageCenter());
    }
    if (std::strcmp(name, "AutoPushInfoCenter") == 0) {
        // The first request attaches the centre to the main frame, found or not.
        CSundryApp& app = CSundryApp::Instance();
        IMainWnd* main = tools::mainWindow();
        app.InfoCenter().AttachMainWindowOnce(main ? main->GetHwnd() : nullptr);
        return static_cast<IAutoPushInfoCenter*>(&app.InfoCenter());
    }
    return nullptr;
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char* param)
{
    CSundryApp& app = CSundryApp::Instance();
    dispatchCommand(command, param, app.Service(), app);
}

QUORVIN_PLUGIN_EXPORT int DLLPreTranslateMsg(MSG* msg)
{
    // One posted notice takes one queued message of the message centre.
    if (msg && msg->message == kMessageCenterNotice)
        CSundryApp::Instance().MessageCenter().handle_msg();
    // The plug-in's pre-translation for its own modeless windows (their dialog keys: Escape,
    // Enter, Tab); the host's windows get theirs from the host's loop.
    if (msg && msg->hwnd && CSundryApp::Instance().Service().KeepsWindow(::GetAncestor(msg->hwnd, GA_ROOT)))
        return AfxPreTranslateMessage(msg) ? 1 : 0;
    return 0;
}
