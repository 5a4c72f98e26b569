// One loaded plug-in module: its library handle and the bound entry family.
#pragma once

#include "modhost/IModulePluginMgr.h"
#include "modhost/PluginEntry.h"

#include <atomic>
#include <string>

namespace modhost {

struct ModuleEntries {
    InitEntityFunction initEntity = nullptr;
    UninitEntityFunction uninitEntity = nullptr;
    GetServiceObjectFunction getServiceObject = nullptr;
    GetEntityInstanceFunction getEntityInstance = nullptr;
    GetDiagramInstanceFunction getDiagramInstance = nullptr;
    OnMenuMessageFunction onMenuMessage = nullptr;
    OnFrameNotifyFunction onFrameNotify = nullptr;
    DLLPreTranslateMsgFunction preTranslate = nullptr;
};

// The entries never change after construction; once the module is unloaded the record only
// answers null, so pointers handed out earlier stay safe to use.
class CModuleRecord final : public IModuleRecord {
public:
    CModuleRecord(std::string moduleId, std::string fileName, std::string path, void* handle,
                  const ModuleEntries& entries);

    const char* GetModuleId() const override { return m_moduleId.c_str(); }
    const char* GetFileName() const override { return m_fileName.c_str(); }
    void* GetHandle() const override;
    IBizWindow* GetEntityInstance(const char* name, HWND parent) override;
    void* GetDiagramInstance(const char* name) override;

    const std::string& moduleId() const { return m_moduleId; }
    const std::string& path() const { return m_path; }
    const ModuleEntries& entries() const { return m_entries; }
    bool isLoaded() const { return m_loaded.load(std::memory_order_acquire); }

    // Marks the module unloaded and returns its handle for the caller to close.
    void* markUnloaded();

private:
    std::string m_moduleId;
    std::string m_fileName;
    std::string m_path;
    void* const m_handle;
    ModuleEntries m_entries;
    std::atomic<bool> m_loaded{true};
};

} // namespace modhost
