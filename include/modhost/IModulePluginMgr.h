// The plug-in manager (Modhost): loads plug-in modules from the install folder's bin/ by module
// id, answers service ids "Module.Object", and hands messages, idle time, menu commands and frame
// notifications to the loaded modules.
//
// Module ids name files: "<id>.so" in <install>/bin/. The system names them as library files
// ("KeyBoard.dll"); a trailing ".dll" is dropped. Some modules answer under another id than their
// file ("ZelTools" is Sundry.so, "ZelMenuBar" Topstrip.so, "ZelStatus" Infobar.so). An id with a
// path separator or "..", or naming no file in bin/, is refused with a log line.
//
// Thread-safety: every operation may be called from any thread. Loading is serialised; a module
// may ask for other services (and so load other modules) from its InitEntity. Calls into modules
// are made without the manager's locks held. UnloadAll must run once no other thread still calls
// into modules (the host's shut-down).
#pragma once

#include "modhost/ForwardDecls.h"
#include "platform/wintypes.h"

// The manager's record of one loaded module; owned by the manager. A record stays valid for the
// life of the process: once its module is unloaded it answers null everywhere.
class IModuleRecord {
public:
    // 0: the module id the module answers under ("ZelTools" for Sundry.so).
    virtual const char* GetModuleId() const = 0;
    // 1: the file in bin/ ("Sundry.so").
    virtual const char* GetFileName() const = 0;
    // 2: the manager's own dlopen handle (not counted: do not dlclose it); null once unloaded.
    virtual void* GetHandle() const = 0;
    // 3: the module's GetEntityInstance; null when it has none or is unloaded.
    virtual IBizWindow* GetEntityInstance(const char* name, HWND parent) = 0;
    // 4: the module's GetDiagramInstance (a CDrawBase* as void*); null when it has none.
    virtual void* GetDiagramInstance(const char* name) = 0;

protected:
    ~IModuleRecord() = default;
};

class IModulePluginMgr {
public:
    // The process-wide manager; its install folder is journaler::installFolder().
    static IModulePluginMgr* getInstance();

    // 0: the record of the module, loading it when needed; InitEntity runs once after a load.
    // Null when the module is refused, missing, lacks a required export or fails InitEntity.
    virtual IModuleRecord* LoadModule(const char* fileName) = 0;
    // 1: the main window service that the bare service id "IMainWnd" answers (null clears it).
    virtual void RegisterMainWnd(IMainWnd* mainWnd) = 0;
    // 2: the record of an already loaded module, or null (never loads).
    virtual IModuleRecord* GetModule(const char* fileName) = 0;
    // 3: keeps the parsed system configuration document (not owned) for GetSystemConfig.
    virtual void SetSystemConfig(TiXmlDocument* document) = 0;
    // 4: asks every loaded module's DLLPreTranslateMsg in load order; the first non-zero answer
    // consumes the message and is returned. 0 when nobody consumed it.
    virtual int PreTranslateMessage(MSG* msg) = 0;
    // 5: the dlopen handle of the module, loading it when needed; null when there is none. Each
    // non-null answer holds one more reference on the library, which the caller gives back with
    // dlclose when done, so the library stays mapped until both sides have let go.
    virtual void* GetModuleHandle(const char* fileName) = 0;
    // 6: idle time of the user interface thread; non-zero asks for more idle rounds.
    virtual int OnIdle(long count) = 0;
    // 7: entity id "Module.Entity": loads the module when needed and has its GetEntityInstance
    // create the entity as a child of the parent window. Null when anything is missing.
    virtual IBizWindow* GetEntityInstance(const char* entityId, HWND parent) = 0;
    // 8: service id "Module.Object": loads the module when needed and calls its GetServiceObject
    // with the part after the first point. The bare id "IMainWnd" answers the registered main
    // window. Null when the module or the service is missing.
    virtual void* GetServiceObject(const char* serviceId, void* param) = 0;
    // 9: hands a menu command to the module's OnMenuMessage (loading it when needed). 1 when the
    // module received it, 0 when the module or its OnMenuMessage is missing.
    virtual int OnMenuMessage(const char* moduleId, const char* command, const char* param) = 0;
    // 10: tells every loaded module about the main frame, in load order (modhost::FrameNotifyCode).
    virtual void OnFrameNotify(int code) = 0;
    // 11: UninitEntity once per module in reverse load order, then closes the libraries.
    virtual void UnloadAll() = 0;

    // 12: the document handed over by SetSystemConfig, or null.
    virtual TiXmlDocument* GetSystemConfig() = 0;
    // 13: the number of loaded modules.
    virtual int GetModuleCount() = 0;
    // 14: the loaded module at that place of the load order, or null.
    virtual IModuleRecord* GetModuleAt(int index) = 0;

protected:
    ~IModulePluginMgr() = default;
};
