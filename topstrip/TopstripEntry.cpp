// The plug-in entry family of the frame-bar module "ZelMenuBar" (Topstrip.so).
#include <cstring>

#include "DlgMenuFrame.h"
#include "LeftDiagrams.h"
#include "MenuMng.h"
#include "TopstripApp.h"
#include "TopstripServices.h"
#include "chartbase/ToolBarButton.h"
#include "datacenter/ISelfBlockManager.h"
#include "modhost/PluginEntry.h"

using namespace topstrip;

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(logger(), "ZelMenuBar");
    // Creates the manager that GetEntityInstance, GetServiceObject and OnMenuMessage look up;
    // until this has run they find null and do nothing.
    CTopstripApp::Instance().InitInstance();
    // The watch-list button's drop-down lists the user's groups.
    ButtonInfo::SetSelfBlockManager(ISelfBlockManager::instance());
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    // Undoes the hand-over made in InitEntity before the manager is destroyed.
    ButtonInfo::SetSelfBlockManager(nullptr);
    CTopstripApp::Instance().ExitInstance();
    return 1;
}

QUORVIN_PLUGIN_EXPORT IBizWindow* GetEntityInstance(const char* name, HWND parent)
{
    // The null test must come first, since strcmp needs a real string; the match is
    // case-sensitive.
    if (!name || std::strcmp(name, "WndMenuFrame") != 0)
        return nullptr;
    CMxMenuMng* manager = CTopstripApp::Instance().Manager();
    CDlgMenuFrame* frame = manager ? manager->MenuFrame(parent) : nullptr;
    return frame ? static_cast<IBizWindow*>(frame) : nullptr;
}

QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* name)
{
    return DiagramInstance(name);
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*param*/)
{
    CMxMenuMng* manager = CTopstripApp::Instance().Manager();
    if (!name || !manager)
        return nullptr;
    // The cast to an interface comes before the pointer turns into void*, because the manager's
    // two bases can sit at different addresses; the caller must cast back to exactly the interface
    // it named.
    if (std::strcmp(name, "ToolBar") == 0)
        return static_cast<IToolBar*>(manager);
    if (std::strcmp(name, "MenuBar") == 0)
        return static_cast<IMenuBar*>(manager);
    return nullptr;
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char* /*param*/)
{
    // A command that arrives before InitEntity or after UninitEntity is dropped.
    if (CMxMenuMng* manager = CTopstripApp::Instance().Manager())
        manager->OnMenuMessage(command);
}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    MXLOG_ENTRY(logger(), std::to_string(code).c_str());
    return 1;
}
