/*
 * Gives the module one place to reach the client's services, plus helpers for dialog frames,
 * window classes and the dialog-shown hook. Services are looked up by name at each call and not
 * cached, so callers have to check for null each time. The logger and the hook are the only state
 * held here.
 */
#include "InfobarServices.h"

#include "config/IMxInterfaceMng.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "util/AppFolder.h"

namespace infobar {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("ZelStatus");
    return instance;
}

void* serviceObject(const char* name)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? manager->GetServiceObject(name, nullptr) : nullptr;
}

IMxInterfaceMng* configuration()
{
    // The cast is unchecked: the service under this name must really be of this type. Null stays
    // null.
    return static_cast<IMxInterfaceMng*>(serviceObject(prefstore::kQuoteConfigServiceId));
}

IMainWnd* mainWindow() { return static_cast<IMainWnd*>(serviceObject("IMainWnd")); }

platform::DialogTemplate BarTemplate(UINT id, DWORD style)
{
    platform::DialogTemplate made;
    made.id = id;
    made.style = style;
    made.cx = 330;
    made.cy = 18;
    made.pointSize = 9;
    made.faceName = "宋体";
    return made;
}

std::string statusPicture(const std::string& file) { return GetSpecialFolder(FOLDER_SKIN) + "StatusBar/" + file; }

namespace {
DialogShownHook g_dialogShown = nullptr;
} // namespace

void registerPlainClass(const char* name)
{
    WNDCLASS description{};
    // A class name can be registered only once, so a repeated call ends here.
    if (GetClassInfo(nullptr, name, &description))
        return;
    description.lpfnWndProc = &DefWindowProc;
    description.lpszClassName = name;
    description.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&description);
}

void setDialogShownHook(DialogShownHook hook) { g_dialogShown = hook; }

void notifyDialogShown(HWND dialog, UINT templateId)
{
    if (g_dialogShown)
        g_dialogShown(dialog, templateId);
}

} // namespace infobar
