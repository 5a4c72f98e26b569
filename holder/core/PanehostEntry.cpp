// Panehost's entry: the plug-in entry family. Hands out the diagram factory and the layer
// factory, creates the window entities and runs the module's menu commands.
#include <cstring>

#include "DiagramFactory.h"
#include "DiagramLayer.h"
#include "DlgPanehost.h"
#include "Entities.h"
#include "HisToolBar.h"
#include "MenuCommands.h"
#include "PanehostApp.h"
#include "PanehostLog.h"
#include "RegionNode.h"
#include "modhost/PluginEntry.h"
#include "platform/winuser.h"
#include "skin/VeneerApi.h"
#include "util/AppFolder.h"

extern "C" {
// Weak symbols: their address is null when no linked library defines them, hence the null test
// before each call.
__attribute__((weak)) int Veneer_LoadSkinResourceFromFolder(const char* folder);
__attribute__((weak)) int UnstallVeneer();
}

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(holder::logger(), "");
    holder::panehostApp().InitInstance();
    if (Veneer_LoadSkinResourceFromFolder != nullptr) {
        const std::string folder = GetAppDir() + "skin/ZelSkins";
        // The skin is optional; the result is ignored and InitEntity reports 1 either way.
        Veneer_LoadSkinResourceFromFolder(folder.c_str());
    }
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(holder::logger(), "");
    // Layers are released first, before UnstallVeneer is called.
    holder::layerFactory().ReleaseAll();
    if (UnstallVeneer != nullptr)
        UnstallVeneer();
    return 1;
}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    MXLOG_ENTRY(holder::logger(), std::to_string(code).c_str());
    // Emptying the map also stops data requests: OnTabChanged asks only for diagrams it finds
    // there.
    if (code == 1)
        holder::createdDiagrams().clear();
    return 1;
}

// The pointer travels as void*, so it is cast to the interface first; the receiver must cast back
// to exactly that interface. Names match exactly, and an unknown one gives null.
QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "DiagramFactory") == 0)
        return static_cast<IDiagramFactory*>(&holder::diagramFactory());
    if (std::strcmp(name, "DiagramLayerFactory") == 0)
        return static_cast<IDiagramLayerFactory*>(&holder::layerFactory());
    return nullptr;
}

QUORVIN_PLUGIN_EXPORT IBizWindow* GetEntityInstance(const char* name, HWND parent)
{
    // Exceptions end here and become a null result instead of crossing the plug-in boundary. A
    // parent that is not a live window is passed on as null.
    try {
        return holder::CreateEntity(name, ::IsWindow(parent) ? parent : nullptr);
    } catch (...) {
        MXLOG_ERROR(holder::logger(), "creating the entity '%s' threw", name ? name : "");
        return nullptr;
    }
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char* param)
{
    // As in GetEntityInstance, an exception is logged and goes no further.
    try {
        holder::RunMenuCommand(command, param);
    } catch (...) {
        MXLOG_ERROR(holder::logger(), "the menu command '%s' threw", command ? command : "");
    }
}

QUORVIN_PLUGIN_EXPORT int DLLPreTranslateMsg(MSG* message)
{
    if (!message || !message->hwnd)
        return 0;
    // Dialogs of this library get their dialog-key handling; other windows are the host's.
    for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
        // FromHandlePermanent makes no temporary wrapper: a window without a CWnd of its own gives
        // null, both casts fail, and the walk goes on to its parent. The innermost matching dialog
        // decides.
        CWnd* object = CWnd::FromHandlePermanent(window);
        if (dynamic_cast<holder::CDlgPanehost*>(object) || dynamic_cast<holder::CDialogHisToolBar*>(object))
            return object->PreTranslateMessage(message) ? 1 : 0;
    }
    return 0;
}
