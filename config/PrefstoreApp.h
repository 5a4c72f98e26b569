// The configuration library's application object: builds the string table and the code
// conversion tables and loads the shared system documents when the library starts; deletes
// the manager, every section and every storage (writing modified user overlays) when it ends.
#pragma once

#include <atomic>

#include "manager/CMxConfigMgr.h"

namespace prefstore {

class CPrefstoreApp {
public:
    static CPrefstoreApp& instance();

    // Once per load; later calls do nothing. Returns 1 (the library always loads).
    int InitInstance();
    // Once per load, from UninitEntity or at unload, whichever comes first.
    int ExitInstance();

    // Null before the start and from the start of the end on (read without the lock).
    CMxConfigMgr* manager() { return m_manager.load(); }
    const SectionTable& sections() const { return m_sections; }

    // A library really unloaded and loaded again starts with fresh statics. A program that links
    // the library (the tests) and ends it with ExitInstance says with this that the library is
    // "loaded again": the next call builds the manager anew.
    void ForgetExitForReload();

private:
    CPrefstoreApp();

    SectionTable m_sections;
    std::atomic<CMxConfigMgr*> m_manager{nullptr};
    bool m_initialised = false;
    bool m_exited = false;
};

// GetServiceObject of the library, as a function tests can call without the plug-in manager.
void* serviceObject(const char* id);

} // namespace prefstore
