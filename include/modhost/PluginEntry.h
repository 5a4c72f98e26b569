// The plug-in entry family: the C functions every plug-in module exports by name, and the
// function-pointer types the plug-in manager and the diagram factory bind them with.
//
// A plug-in builds with hidden visibility; including this header gives the definitions below C
// linkage and default visibility, so a module only has to define the functions it offers:
//
//     #include "modhost/PluginEntry.h"
//     QUORVIN_PLUGIN_EXPORT int InitEntity() { ...; return 1; }
//
// Required: InitEntity, UninitEntity, GetServiceObject. The others are optional; the manager
// treats a missing one as "nothing to do here".
#pragma once

#include "modhost/ForwardDecls.h"
#include "platform/wintypes.h"

#define QUORVIN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Runs once after the module is loaded. Non-zero means ready; 0 makes the manager unload the
// module again and answer null for it.
QUORVIN_PLUGIN_EXPORT int InitEntity();

// Runs once before the module is unloaded.
QUORVIN_PLUGIN_EXPORT int UninitEntity();

// The module's service object of that name (the part of a service id after the first point),
// or null. Service objects belong to the module and live until it is unloaded.
QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* param);

// Creates the hosted window entity of that name as a child of the parent window, or null.
QUORVIN_PLUGIN_EXPORT IBizWindow* GetEntityInstance(const char* name, HWND parent);

// Creates the diagram of that name: a CDrawBase* (the diagram foundation's base class) handed
// over as void*, or null for a name the module does not know.
QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* name);

// A menu or tool-bar command of this module; several parameter values are joined by "@@@".
QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char* param);

// A notification about the main frame (modhost::FrameNotifyCode).
QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code);

// Sees every message of the user interface thread before the host does; non-zero consumes it.
QUORVIN_PLUGIN_EXPORT int DLLPreTranslateMsg(MSG* msg);

namespace modhost {

using InitEntityFunction = int (*)();
using UninitEntityFunction = int (*)();
using GetServiceObjectFunction = void* (*)(const char* name, void* param);
using GetEntityInstanceFunction = IBizWindow* (*)(const char* name, HWND parent);
using GetDiagramInstanceFunction = void* (*)(const char* name);
using OnMenuMessageFunction = void (*)(const char* command, const char* param);
using OnFrameNotifyFunction = int (*)(int code);
using DLLPreTranslateMsgFunction = int (*)(MSG* msg);

// Export names, as bound with dlsym.
inline constexpr const char* kInitEntityName = "InitEntity";
inline constexpr const char* kUninitEntityName = "UninitEntity";
inline constexpr const char* kGetServiceObjectName = "GetServiceObject";
inline constexpr const char* kGetEntityInstanceName = "GetEntityInstance";
inline constexpr const char* kGetDiagramInstanceName = "GetDiagramInstance";
inline constexpr const char* kOnMenuMessageName = "OnMenuMessage";
inline constexpr const char* kOnFrameNotifyName = "OnFrameNotify";
inline constexpr const char* kDLLPreTranslateMsgName = "DLLPreTranslateMsg";

// Codes of OnFrameNotify.
enum FrameNotifyCode : int {
    kFrameClosing = 1,        // the main frame is being destroyed, or the start-up ends early
    kFrameShownVersion1 = 2,  // sent after the frame is shown when the version type is 1
    kFrameActivated = 3,      // the main frame was activated
    kFrameClickActivated = 5, // the main frame was activated by a click
};

// Joins several values of one menu command parameter.
inline constexpr const char* kMenuParamSeparator = "@@@";

} // namespace modhost
