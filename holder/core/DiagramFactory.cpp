/*
 * Resolves a location to a module's instance function and books each diagram it makes either as
 * private (m_created) or as shared with a holder count (m_shared, m_holders). A further shared
 * request for the same name gets the same object and adds a holder. Releasing a private diagram
 * disposes of it at once, while releasing a shared one only lowers its count; a sweep disposes of
 * unheld shared ones when no private diagram is left.
 */
#include "DiagramFactory.h"

#include <dlfcn.h>

#include "HolderServices.h"
#include "PanehostLog.h"
#include "chartbase/DrawBase.h"
#include "modhost/PluginEntry.h"

namespace holder {

CDiagramFactory& diagramFactory()
{
    static CDiagramFactory factory;
    return factory;
}

bool IsPlainModuleId(const std::string& id)
{
    // The loop below would pass an empty id, which is what a location without a point yields.
    if (id.empty())
        return false;
    for (unsigned char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

CDiagramFactory::~CDiagramFactory() { ReleaseModules(); }

IDrawBase* CDiagramFactory::CreateDiagram(const std::string& location, int shared, int* created)
{
    std::string moduleId;
    std::string name = location;
    // The first point splits: "a.b.c" gives module "a" and name "b.c".
    if (auto point = location.find('.'); point != std::string::npos) {
        moduleId = location.substr(0, point);
        name = location.substr(point + 1);
    }
    if (shared) {
        if (auto found = m_shared.find(name); found != m_shared.end()) {
            if (created)
                *created = 0;
            ++m_holders[found->second];
            return found->second;
        }
    }
    auto record = m_modules.find(moduleId);
    // The record stays even when the module or its entry point is not found, so a failed lookup is
    // not repeated until ReleaseModules empties the map.
    if (record == m_modules.end()) {
        record = m_modules.emplace(moduleId, ModuleRecord{}).first;
        ModuleRecord& module = record->second;
        ++module.lookups;
        if (!IsPlainModuleId(moduleId)) {
            MXLOG_INFO(logger(), "diagram module id '%s' of '%s' is no plain id; not loaded",
                       moduleId.c_str(), location.c_str());
        } else if (services().moduleHandle) {
            module.handle = services().moduleHandle(moduleId);
        }
        if (module.handle) {
            module.initEntity = reinterpret_cast<InitEntityFn>(dlsym(module.handle, modhost::kInitEntityName));
            module.uninitEntity =
                reinterpret_cast<InitEntityFn>(dlsym(module.handle, modhost::kUninitEntityName));
            module.getDiagramInstance = reinterpret_cast<GetDiagramInstanceFn>(
                dlsym(module.handle, modhost::kGetDiagramInstanceName));
            // InitEntity has run in the plug-in manager when it loaded the module.
        }
    }
    if (!record->second.getDiagramInstance)
        return nullptr;
    IDrawBase* diagram = nullptr;
    try {
        // The module hands back a bare void*, which must be a CDrawBase*; going through that type
        // lets the compiler adjust the pointer to its IDrawBase part.
        void* made = record->second.getDiagramInstance(name.c_str());
        diagram = made ? static_cast<IDrawBase*>(static_cast<CDrawBase*>(made)) : nullptr;
    } catch (...) {
        MXLOG_ERROR(logger(), "GetDiagramInstance('%s') of module '%s' threw", name.c_str(),
                    moduleId.c_str());
        diagram = nullptr;
    }
    if (!diagram)
        return nullptr;
    if (shared) {
        diagram->SetState(0);
        m_shared[name] = diagram;
        m_holders[diagram] = 1;
    } else {
        diagram->SetState(1);
        m_created.insert(diagram);
    }
    if (created)
        *created = 1;
    return diagram;
}

void CDiagramFactory::Dispose(IDrawBase* diagram)
{
    // The region is detached first, because the object may be gone after Release.
    diagram->SetRegionNode(nullptr);
    diagram->Release();
}

void CDiagramFactory::ReleaseUnheldShared()
{
    for (auto it = m_shared.begin(); it != m_shared.end();) {
        IDrawBase* diagram = it->second;
        auto held = m_holders.find(diagram);
        if (held != m_holders.end() && held->second > 0) {
            ++it;
            continue;
        }
        // Both map entries go before Dispose, so neither map names a diagram that is being
        // released.
        m_holders.erase(diagram);
        it = m_shared.erase(it);
        Dispose(diagram);
    }
}

int CDiagramFactory::ReleaseDiagram(IDrawBase* diagram)
{
    if (!diagram)
        return 0;
    if (auto found = m_created.find(diagram); found != m_created.end()) {
        m_created.erase(found);
        Dispose(diagram);
    } else if (auto held = m_holders.find(diagram); held != m_holders.end() && held->second > 0) {
        --held->second;
    }
    // A shared diagram at count 0 stays reusable while any private one lives; a new request then
    // brings it back to 1.
    if (m_created.empty())
        ReleaseUnheldShared();
    return 1;
}

void CDiagramFactory::CollectDiagrams(std::set<IDrawBase*>& out) const
{
    for (const auto& [name, diagram] : m_shared)
        out.insert(diagram);
    out.insert(m_created.begin(), m_created.end());
}

// Unlike ReleaseDiagram, this neither detaches a region nor starts the sweep.
void CDiagramFactory::DiscardDiagram(IDrawBase* diagram)
{
    if (auto found = m_created.find(diagram); found != m_created.end()) {
        m_created.erase(found);
        diagram->Release();
    }
}

void CDiagramFactory::ReleaseModules()
{
    // UninitEntity is the plug-in manager's, as InitEntity was.
    for (auto& [id, module] : m_modules)
        if (module.handle)
            dlclose(module.handle);
    m_modules.clear();
    m_created.clear();
    m_shared.clear();
    m_holders.clear();
}

int CDiagramFactory::ModuleLookups(const std::string& moduleId) const
{
    // Lookups are counted only when a record is made, so the answer is 0 or 1.
    auto found = m_modules.find(moduleId);
    return found == m_modules.end() ? 0 : found->second.lookups;
}

bool CDiagramFactory::IsShared(IDrawBase* diagram) const { return m_holders.count(diagram) != 0; }

} // namespace holder
