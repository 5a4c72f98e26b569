// The plug-in manager: loads plug-in modules from one bin/ folder and routes the host's calls to
// them. IModulePluginMgr::getInstance() is the one for the install folder; tests may make their
// own over another folder.
#pragma once

#include "CModuleRecord.h"
#include "ModuleNames.h"
#include "modhost/IModulePluginMgr.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace modhost {

class CModulePluginMgr final : public IModulePluginMgr {
public:
    explicit CModulePluginMgr(std::string binFolder);
    ~CModulePluginMgr(); // unloads what is still loaded
    CModulePluginMgr(const CModulePluginMgr&) = delete;
    CModulePluginMgr& operator=(const CModulePluginMgr&) = delete;

    IModuleRecord* LoadModule(const char* fileName) override;
    void RegisterMainWnd(IMainWnd* mainWnd) override;
    IModuleRecord* GetModule(const char* fileName) override;
    void SetSystemConfig(TiXmlDocument* document) override;
    int PreTranslateMessage(MSG* msg) override;
    void* GetModuleHandle(const char* fileName) override;
    int OnIdle(long count) override;
    IBizWindow* GetEntityInstance(const char* entityId, HWND parent) override;
    void* GetServiceObject(const char* serviceId, void* param) override;
    int OnMenuMessage(const char* moduleId, const char* command, const char* param) override;
    void OnFrameNotify(int code) override;
    void UnloadAll() override;
    TiXmlDocument* GetSystemConfig() override;
    int GetModuleCount() override;
    IModuleRecord* GetModuleAt(int index) override;

    const std::string& binFolder() const { return m_binFolder; }

private:
    using LoadOrder = std::vector<CModuleRecord*>;

    // A module between its first request and its publication (or refusal).
    struct Loading {
        std::thread::id owner;          // the thread that opens and initialises it
        CModuleRecord* record = nullptr; // once mapped and bound, before InitEntity
    };

    CModuleRecord* loadModule(const char* requested);
    CModuleRecord* findLoaded(const std::string& fileStem);
    CModuleRecord* openAndInitialise(const ModuleName& name);
    bool waitWouldClose(std::thread::id owner) const;
    void finishLoading(const std::string& fileStem, std::unique_ptr<CModuleRecord> record,
                       const std::string& brokenReason);
    std::shared_ptr<const LoadOrder> loadOrder();
    void publish(std::unique_ptr<CModuleRecord> record, const std::string& fileStem);
    void forget(const std::string& fileStem);

    const std::string m_binFolder;

    // Lock order: m_loadMutex before m_tableMutex. Neither is held across a call into a module
    // (dlopen, InitEntity, UninitEntity, any entry): a module's entries take locks of their own
    // and ask the manager for other modules meanwhile.
    //
    // Guards the loading state below; a thread that asks for a module another thread is
    // loading waits on m_loadChanged.
    std::mutex m_loadMutex;
    std::condition_variable m_loadChanged;
    // Guards the tables below; held only for short lookups.
    std::mutex m_tableMutex;

    std::map<std::string, CModuleRecord*> m_loaded;        // by file stem
    std::shared_ptr<const LoadOrder> m_loadOrder;          // loaded records, in load order
    std::vector<std::unique_ptr<CModuleRecord>> m_records; // every record ever made

    // Under m_loadMutex only.
    std::map<std::string, Loading> m_loading;              // by file stem
    std::map<std::thread::id, std::string> m_waitingFor;   // thread -> file stem it waits for
    std::map<std::string, std::string> m_broken;           // file stem -> why it was refused
    bool m_unloading = false;
    std::thread::id m_unloadingThread;

    std::atomic<IMainWnd*> m_mainWnd{nullptr};
    std::atomic<TiXmlDocument*> m_systemConfig{nullptr};
};

} // namespace modhost
