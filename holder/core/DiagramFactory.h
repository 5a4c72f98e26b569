// CDiagramFactory: turns a diagram location "<module id>.<diagram name>" into a drawable element
// of that module, keeps every diagram it handed out and releases them.
//
// Modules are found only through the plug-in manager (HolderServices::moduleHandle), and only
// for plain ids (letters, digits, "_"): the factory never builds a file path of its own. Our
// plug-in manager runs a module's InitEntity when it loads it and its UninitEntity when it
// unloads it, so the factory binds the three entry points but calls neither life-cycle entry
// itself: every diagram module sees exactly one InitEntity and one UninitEntity.
//
// Shared diagrams (page layout attribute "union") are counted by their holders: a shared
// diagram lives until the last private diagram of the library has been released and no region
// holds it any more; it is never released while a region shows it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "holder/IDiagramFactory.h"

struct IDrawBase;

namespace holder {

class CDiagramFactory : public IDiagramFactory {
public:
    CDiagramFactory() = default;
    ~CDiagramFactory();

    IDrawBase* CreateDiagram(const std::string& location, int shared, int* created) override;
    int ReleaseDiagram(IDrawBase* diagram) override;

    // Every shared and every private diagram, added to out.
    void CollectDiagrams(std::set<IDrawBase*>& out) const;
    // A private diagram that refused its parameters: forgotten and released. Shared ones stay.
    void DiscardDiagram(IDrawBase* diagram);
    // Library unload: the module handles are given back; diagrams still alive are left alone.
    void ReleaseModules();

    // For tests: how often a module was asked of the plug-in manager.
    int ModuleLookups(const std::string& moduleId) const;
    bool IsShared(IDrawBase* diagram) const;
    size_t CreatedCount() const { return m_created.size(); }
    size_t SharedCount() const { return m_shared.size(); }

private:
    using InitEntityFn = int (*)();
    using GetDiagramInstanceFn = void* (*)(const char*);
    struct ModuleRecord {
        InitEntityFn initEntity = nullptr;
        InitEntityFn uninitEntity = nullptr;
        GetDiagramInstanceFn getDiagramInstance = nullptr;
        void* handle = nullptr;
        int lookups = 0;
    };
    void ReleaseUnheldShared();
    static void Dispose(IDrawBase* diagram);

    std::map<std::string, ModuleRecord> m_modules;
    std::map<std::string, IDrawBase*> m_shared;
    std::set<IDrawBase*> m_created;
    std::map<IDrawBase*, int> m_holders; // shared diagram -> regions holding it
};

// The library's one factory.
CDiagramFactory& diagramFactory();

// True for an id made only of letters, digits and "_" (and not empty).
bool IsPlainModuleId(const std::string& id);

} // namespace holder
