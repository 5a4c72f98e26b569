#include "PrefstoreApp.h"

#include "PrefstoreLog.h"
#include "config/XmlPath.h"
#include "sections/CMxStringTable.h"
#include "storage/SharedStorages.h"

#include <mutex>
#include <thread>
#include <strings.h>

namespace prefstore {
namespace {

std::recursive_mutex& appMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Tears the store down when the library goes: at its unload, or at the process's exit when it
// never was unloaded (linked, not loaded as a plug-in). At the exit the exiting thread's own
// thread-local objects (the code page converters that file names pass through) are already
// gone, so the teardown runs on a thread of its own.
struct UnloadGuard {
    ~UnloadGuard()
    {
        std::thread([] { CPrefstoreApp::instance().ExitInstance(); }).join();
    }
};

} // namespace

CPrefstoreApp::CPrefstoreApp()
{
    registerSections(m_sections);
}

CPrefstoreApp& CPrefstoreApp::instance()
{
    static CPrefstoreApp app;
    return app;
}

int CPrefstoreApp::InitInstance()
{
    std::lock_guard<std::recursive_mutex> lock(appMutex());
    if (m_initialised)
        return 1;
    if (m_exited) {
        // The manager lives as long as the library is loaded: once the unload has torn it down
        // nothing builds it again (a late caller would get sections nobody saves).
        MXLOG_ERROR(logger(), "the configuration store has been shut down; nothing is rebuilt");
        return 0;
    }
    m_initialised = true;
    logger();
    xmlpath::cacheSize();     // the path cache outlives the guard too
    static UnloadGuard guard; // constructed after the logger, so destroyed before it
    (void)guard;

    auto* manager = new CMxConfigMgr(m_sections);
    m_manager = manager;
    auto table = std::make_unique<CMxStringTable>();
    table->Load();
    manager->SetStringTable(std::move(table));

    CConfigBase* system = sharedStorage(StorageId::System);
    TiXmlNode* codeConvert = system->FindNode("//code_convert_config", LAYER_ALL);
    if (m_sections.codeConvert) {
        manager->SetCodeConvert(m_sections.codeConvert(codeConvert));
    } else {
        MXLOG_INFO(logger(), "code conversion tables are not part of this build (slots 29, 30 "
                             "answer null)");
    }
    system->Close(0);
    MXLOG_INFO(logger(), "Prefstore started: string table, system documents %s",
               system->UserFilePath().c_str());
    return 1;
}

int CPrefstoreApp::ExitInstance()
{
    CMxConfigMgr* manager = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(appMutex());
        if (!m_initialised || m_exited)
            return 1;
        m_exited = true;
        m_initialised = false;
        manager = m_manager.exchange(nullptr);
    }
    // Deleted outside the library's lock: a section's end waits for its pool task (the K-line
    // tab section's address query), and that task may be building a section that asks for the
    // library (which answers "ended" from here on) and so takes the lock.
    delete manager;
    std::lock_guard<std::recursive_mutex> lock(appMutex());
    releaseSharedStorages();
    MXLOG_INFO(logger(), "Prefstore stopped: sections and storages released");
    journaler::flushAll();
    return 1;
}

void CPrefstoreApp::ForgetExitForReload()
{
    std::lock_guard<std::recursive_mutex> lock(appMutex());
    if (!m_initialised)
        m_exited = false;
}

void* serviceObject(const char* id)
{
    if (!id)
        return nullptr;
    CPrefstoreApp& app = CPrefstoreApp::instance();
    if (!app.InitInstance())
        return nullptr;
    if (strcasecmp(id, "QuoteConfig") == 0)
        return static_cast<IMxInterfaceMng*>(app.manager());
    if (strcasecmp(id, "ShareSetting") == 0) {
        if (app.sections().shareSetting)
            return app.sections().shareSetting();
        MXLOG_ERROR(logger(), "ShareSetting is not part of this build of the configuration store");
        return nullptr;
    }
    return nullptr;
}

} // namespace prefstore
