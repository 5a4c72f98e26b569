/*
 * Turns module names and "Module.Name" ids into loaded shared objects and forwards host calls to
 * their exported entries. A request passes through loadModule, which returns a published record,
 * waits for another thread's load, or claims the stem and runs openAndInitialise; finishLoading
 * then publishes or refuses the module and wakes the waiters. Calls that go to all modules walk an
 * immutable snapshot of the load order, so no lock is held while module code runs. UnloadAll
 * uninitialises in reverse load order first and unmaps afterwards. Records stay owned by the
 * manager after unloading, so a record pointer given out earlier does not dangle while the manager
 * lives.
 */
#include "CModulePluginMgr.h"

#include "ModhostLog.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace modhost {
namespace {

// Null text becomes "", because the results go to %s, std::strchr and std::string parameters, none
// of which accept null.
const char* orEmpty(const char* text)
{
    return text ? text : "";
}

// Looks an export up in the module itself: dlsym on a handle also searches the libraries the
// module depends on, and an entry borrowed from one of those would be the wrong module's.
void* ownSymbol(void* handle, const char* name)
{
    void* symbol = dlsym(handle, name);
    if (!symbol)
        return nullptr;
    link_map* module = nullptr;
    Dl_info info{};
    // dladdr names the object that contains the address, and the link map names the object behind
    // the handle. If a module lacks OnMenuMessage but a library it links to exports one, dlsym
    // finds that one, the two names differ, and the export counts as absent.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &module) != 0 || !module || !dladdr(symbol, &info) ||
        !info.dli_fname || std::strcmp(info.dli_fname, module->l_name) != 0)
        return nullptr;
    return symbol;
}

// An absent export stays null through the cast, so callers test the function pointer before using
// it.
template <typename Function> Function bind(void* handle, const char* name)
{
    return reinterpret_cast<Function>(ownSymbol(handle, name));
}

// Runs a call into a module; an exception never crosses back into the host.
template <typename Call>
bool guardedCall(const char* what, const std::string& moduleId, Call&& call)
{
    // The result says only whether the call returned normally. Callers take the module's own
    // answer through a captured variable, which keeps its initial value when the call throws.
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        MXLOG_ERROR(modhostLogger(), "%s of module %s threw: %s", what, moduleId.c_str(),
                    error.what());
    } catch (...) {
        MXLOG_ERROR(modhostLogger(), "%s of module %s threw", what, moduleId.c_str());
    }
    return false;
}

// Splits "Module.Name" at its first point.
bool splitQualifiedId(const char* id, std::string& module, std::string& name)
{
    // "A.B.C" gives module "A" and name "B.C"; "A", ".B" and "A." all fail. The id must not be
    // null, and after a failure the output strings may already have been changed.
    const char* point = std::strchr(id, '.');
    if (!point)
        return false;
    module.assign(id, point);
    name.assign(point + 1);
    return !module.empty() && !name.empty();
}

} // namespace

CMxLoggerWrapper& modhostLogger()
{
    static CMxLoggerWrapper logger("Modhost");
    return logger;
}

// The load order starts as an empty vector rather than a null pointer, since publish and the
// readers of loadOrder() dereference it without a test.
CModulePluginMgr::CModulePluginMgr(std::string binFolder)
    : m_binFolder(std::move(binFolder)), m_loadOrder(std::make_shared<const LoadOrder>())
{
}

// Modules are closed while the tables and records still exist; the members are destroyed only
// after this body ends.
CModulePluginMgr::~CModulePluginMgr()
{
    UnloadAll();
}

// Takes only m_tableMutex, so it may be called with or without m_loadMutex held. The pointer stays
// valid after the lock is released, because m_records owns the record and forget does not remove
// it from there.
CModuleRecord* CModulePluginMgr::findLoaded(const std::string& fileStem)
{
    std::lock_guard lock(m_tableMutex);
    auto found = m_loaded.find(fileStem);
    return found == m_loaded.end() ? nullptr : found->second;
}

// The caller gets a share of the current vector and can walk it without a lock. publish and forget
// put a new vector in its place and do not edit the old one, so a load or unload during the walk
// cannot invalidate iterators.
std::shared_ptr<const CModulePluginMgr::LoadOrder> CModulePluginMgr::loadOrder()
{
    std::lock_guard lock(m_tableMutex);
    return m_loadOrder;
}

void CModulePluginMgr::publish(std::unique_ptr<CModuleRecord> record, const std::string& fileStem)
{
    std::lock_guard lock(m_tableMutex);
    // Copies the order instead of appending in place, since other threads may be walking the
    // current vector.
    auto order = std::make_shared<LoadOrder>(*m_loadOrder);
    order->push_back(record.get());
    m_loadOrder = std::move(order);
    m_loaded[fileStem] = record.get();
    // The move comes last: record is null afterwards, and the lines above still read the pointer
    // from it.
    m_records.push_back(std::move(record));
}

// Removes the module from lookup and from the load order but leaves its record in m_records. An
// unknown stem is ignored.
void CModulePluginMgr::forget(const std::string& fileStem)
{
    std::lock_guard lock(m_tableMutex);
    auto found = m_loaded.find(fileStem);
    if (found == m_loaded.end())
        return;
    auto order = std::make_shared<LoadOrder>(*m_loadOrder);
    std::erase(*order, found->second);
    m_loadOrder = std::move(order);
    m_loaded.erase(found);
}

// Call with m_loadMutex held, as it reads m_waitingFor and m_loading. Example: this thread loads X
// and asks for Y, which thread B loads while B waits for X. The walk starts at B, finds X in
// m_waitingFor, finds this thread as the owner of X, and answers true.
bool CModulePluginMgr::waitWouldClose(std::thread::id owner) const
{
    // Follows the chain "owner waits for a module that a third thread loads, which waits..."; a
    // chain back to this thread is a cycle of InitEntity calls across threads.
    const std::thread::id self = std::this_thread::get_id();
    // With n waiting threads a chain has at most n + 1 distinct owners, so the bound ends the walk
    // even on a loop that does not pass through this thread.
    for (size_t hops = 0; hops <= m_waitingFor.size(); ++hops) {
        if (owner == self)
            return true;
        auto waiting = m_waitingFor.find(owner);
        // An owner that waits for nothing can finish its load, so waiting for it is allowed.
        if (waiting == m_waitingFor.end())
            return false;
        auto loading = m_loading.find(waiting->second);
        // The load that this owner waited for has ended, and the owner just has not woken yet to
        // erase its entry. It will go on, so there is no cycle.
        if (loading == m_loading.end())
            return false;
        owner = loading->second.owner;
    }
    return false;
}

CModuleRecord* CModulePluginMgr::loadModule(const char* requested)
{
    ModuleName name;
    std::string reason;
    if (!resolveModuleName(orEmpty(requested), name, reason)) {
        MXLOG_ERROR(modhostLogger(), "module \"%s\" refused: %s", orEmpty(requested),
                    reason.c_str());
        return nullptr;
    }
    // A module already published is answered here without touching m_loadMutex.
    if (CModuleRecord* record = findLoaded(name.fileStem))
        return record;

    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock loadLock(m_loadMutex);
    for (;;) {
        // Tested again on each round with m_loadMutex held. finishLoading publishes and erases the
        // loading entry under that same mutex, so a stem found in neither table is not being
        // loaded and may be claimed below.
        if (CModuleRecord* record = findLoaded(name.fileStem)) // loaded while we waited
            return record;
        auto found = m_loading.find(name.fileStem);
        if (found == m_loading.end())
            break;
        const Loading& loading = found->second;
        if (loading.owner == self || waitWouldClose(loading.owner)) {
            // The module asks for itself from its own InitEntity (or through modules it loads):
            // it is mapped and bound already.
            if (!loading.record)
                MXLOG_ERROR(modhostLogger(),
                            "module %s asked for while it is being opened; answered null",
                            name.moduleId.c_str());
            // On a cycle the caller may get a record whose InitEntity has not ended yet. Waiting
            // instead would block the threads of the cycle for good.
            return loading.record;
        }
        // Another thread loads it: wait for its InitEntity to end, without any lock held.
        m_waitingFor[self] = name.fileStem;
        // The wait releases m_loadMutex. The entry in m_waitingFor is written before that, so the
        // thread whose request would close a cycle sees the whole chain and does not wait. Any
        // finished load wakes this thread, hence the loop.
        m_loadChanged.wait(loadLock);
        m_waitingFor.erase(self);
    }
    // Modules still in the tables were answered above, even during unloading. This stops one that
    // has been forgotten, but is still mapped, from being opened a second time.
    if (m_unloading) {
        MXLOG_ERROR(modhostLogger(),
                    "module %s asked for while all modules are being unloaded; not loaded again",
                    name.moduleId.c_str());
        return nullptr;
    }
    // A refusal is remembered until UnloadAll clears it, so a module that failed is not opened
    // again on each request. A missing file is not recorded here and is looked for again next
    // time.
    if (auto found = m_broken.find(name.fileStem); found != m_broken.end()) {
        MXLOG_ERROR(modhostLogger(), "module %s was refused earlier: %s", name.moduleId.c_str(),
                    found->second.c_str());
        return nullptr;
    }
    // Claims the stem before the mutex is released, so a second request waits instead of opening
    // the file too. From here each way out must pass through finishLoading, or the waiters would
    // sleep forever.
    m_loading[name.fileStem] = Loading{self, nullptr};
    loadLock.unlock();
    return openAndInitialise(name);
}

void CModulePluginMgr::finishLoading(const std::string& fileStem,
                                     std::unique_ptr<CModuleRecord> record,
                                     const std::string& brokenReason)
{
    {
        // Publishing and erasing the loading entry happen under one hold of the mutex; a waiter
        // that woke between them could otherwise find the stem in neither table and load it twice.
        // publish takes m_tableMutex inside, which keeps the lock order.
        std::lock_guard loadLock(m_loadMutex);
        if (!brokenReason.empty())
            m_broken[fileStem] = brokenReason;
        if (record && record->isLoaded()) {
            publish(std::move(record), fileStem);
        } else if (record) {
            // The record may have been handed to the module during its InitEntity; keep it inert.
            std::lock_guard lock(m_tableMutex);
            m_records.push_back(std::move(record));
        }
        m_loading.erase(fileStem);
    }
    // Wakes requests waiting in loadModule and an UnloadAll waiting for loads to end; each tests
    // its own condition again.
    m_loadChanged.notify_all();
}

// Runs without m_loadMutex: the module is marked as loading, so other requests for it wait.
CModuleRecord* CModulePluginMgr::openAndInitialise(const ModuleName& name)
{
    const std::string fileName = name.fileStem + ".so";
    const std::string path = m_binFolder + "/" + fileName;
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing, which would leave the
    // stem marked as loading. The empty reason below keeps a missing file out of m_broken.
    if (!std::filesystem::is_regular_file(path, error)) {
        MXLOG_INFO(modhostLogger(), "module %s not found: no file %s", name.moduleId.c_str(),
                   path.c_str());
        finishLoading(name.fileStem, nullptr, "");
        return nullptr;
    }

    // RTLD_NOW makes an unresolved function fail here rather than at its first call. RTLD_LOCAL
    // keeps the exports out of the global scope, which matters because modules export the same
    // entry names.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is read once and kept for both the log and
        // the refusal reason.
        const char* why = dlerror();
        MXLOG_ERROR(modhostLogger(), "module %s (%s) could not be loaded: %s",
                    name.moduleId.c_str(), path.c_str(), why ? why : "unknown dlopen failure");
        finishLoading(name.fileStem, nullptr, std::string("dlopen failed: ") + (why ? why : ""));
        return nullptr;
    }

    ModuleEntries entries;
    entries.initEntity = bind<InitEntityFunction>(handle, kInitEntityName);
    entries.uninitEntity = bind<UninitEntityFunction>(handle, kUninitEntityName);
    entries.getServiceObject = bind<GetServiceObjectFunction>(handle, kGetServiceObjectName);
    entries.getEntityInstance = bind<GetEntityInstanceFunction>(handle, kGetEntityInstanceName);
    entries.getDiagramInstance = bind<GetDiagramInstanceFunction>(handle, kGetDiagramInstanceName);
    entries.onMenuMessage = bind<OnMenuMessageFunction>(handle, kOnMenuMessageName);
    entries.onFrameNotify = bind<OnFrameNotifyFunction>(handle, kOnFrameNotifyName);
    entries.preTranslate = bind<DLLPreTranslateMsgFunction>(handle, kDLLPreTranslateMsgName);

    // Names the first absent export of the three that are required. The other five may be null.
    const char* missing = !entries.initEntity         ? kInitEntityName
                          : !entries.uninitEntity     ? kUninitEntityName
                          : !entries.getServiceObject ? kGetServiceObjectName
                                                      : nullptr;
    if (missing) {
        MXLOG_ERROR(modhostLogger(), "module %s (%s) refused: it does not export %s",
                    name.moduleId.c_str(), path.c_str(), missing);
        dlclose(handle);
        finishLoading(name.fileStem, nullptr, std::string("it does not export ") + missing);
        return nullptr;
    }

    auto record = std::make_unique<CModuleRecord>(name.moduleId, fileName, path, handle, entries);
    CModuleRecord* raw = record.get();
    {
        std::lock_guard loadLock(m_loadMutex);
        // From now on a request from inside InitEntity for this same module gets the record
        // instead of null.
        m_loading[name.fileStem].record = raw;
    }
    int initialised = 0;
    bool returned =
        guardedCall("InitEntity", name.moduleId, [&] { initialised = entries.initEntity(); });

    // initialised is still 0 after a throw, so returned is what tells the two failures apart in
    // the log and in the reason.
    if (!returned || initialised == 0) {
        MXLOG_ERROR(modhostLogger(), "module %s (%s) refused: InitEntity %s; unloaded again",
                    name.moduleId.c_str(), path.c_str(), returned ? "returned 0" : "threw");
        raw->markUnloaded();
        dlclose(handle);
        finishLoading(name.fileStem, std::move(record),
                      returned ? "InitEntity returned 0" : "InitEntity threw");
        return nullptr;
    }

    MXLOG_INFO(modhostLogger(), "module %s loaded from %s", name.moduleId.c_str(), path.c_str());
    // The record is moved away here, which is why raw was taken earlier for the return.
    finishLoading(name.fileStem, std::move(record), "");
    return raw;
}

IModuleRecord* CModulePluginMgr::LoadModule(const char* fileName)
{
    MXLOG_ENTRY(modhostLogger(), orEmpty(fileName));
    return loadModule(fileName);
}

void CModulePluginMgr::RegisterMainWnd(IMainWnd* mainWnd)
{
    MXLOG_ENTRY(modhostLogger(), "");
    // The release store pairs with the acquire load in GetServiceObject, so a thread that sees the
    // pointer also sees what was written to the window before it was registered. The manager does
    // not delete the window.
    m_mainWnd.store(mainWnd, std::memory_order_release);
}

// Looks up only and does not load. Null means a refused name or a module not published, which
// includes one still inside its InitEntity.
IModuleRecord* CModulePluginMgr::GetModule(const char* fileName)
{
    MXLOG_ENTRY(modhostLogger(), orEmpty(fileName));
    ModuleName name;
    std::string reason;
    if (!resolveModuleName(orEmpty(fileName), name, reason)) {
        MXLOG_ERROR(modhostLogger(), "module \"%s\" refused: %s", orEmpty(fileName),
                    reason.c_str());
        return nullptr;
    }
    return findLoaded(name.fileStem);
}

void CModulePluginMgr::SetSystemConfig(TiXmlDocument* document)
{
    MXLOG_ENTRY(modhostLogger(), "");
    m_systemConfig.store(document, std::memory_order_release);
}

int CModulePluginMgr::PreTranslateMessage(MSG* msg)
{
    // Every message of the user interface thread passes here: no entry logging, no allocation.
    if (!msg)
        return 0;
    std::shared_ptr<const LoadOrder> order = loadOrder();
    for (CModuleRecord* record : *order) {
        DLLPreTranslateMsgFunction preTranslate = record->entries().preTranslate;
        // The snapshot may be older than an unload, so the record is asked whether it is still
        // loaded.
        if (!preTranslate || !record->isLoaded())
            continue;
        int consumed = 0;
        guardedCall("DLLPreTranslateMsg", record->moduleId(),
                    [&] { consumed = preTranslate(msg); });
        // The first module with a nonzero answer ends the walk, and its value is returned
        // unchanged. A handler that throws leaves consumed at 0, so the next module is asked.
        if (consumed != 0)
            return consumed;
    }
    return 0;
}

// Loads the module if needed. Each handle returned carries one more reference, and until the
// caller closes it the module stays mapped, even after UnloadAll.
void* CModulePluginMgr::GetModuleHandle(const char* fileName)
{
    MXLOG_ENTRY(modhostLogger(), orEmpty(fileName));
    CModuleRecord* record = loadModule(fileName);
    if (!record)
        return nullptr;
    // A reference of the caller's own, so that its dlclose cannot unmap a module still loaded.
    void* handle = dlopen(record->path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) {
        const char* why = dlerror();
        MXLOG_ERROR(modhostLogger(), "no handle for loaded module %s: %s",
                    record->moduleId().c_str(), why ? why : "");
    }
    return handle;
}

int CModulePluginMgr::OnIdle(long /*count*/)
{
    // The manager keeps no idle work of its own: modules schedule theirs with timers.
    return 0;
}

// For "Trade.Order" this loads module Trade and asks it for entity "Order".
IBizWindow* CModulePluginMgr::GetEntityInstance(const char* entityId, HWND parent)
{
    MXLOG_ENTRY(modhostLogger(), orEmpty(entityId));
    std::string module, entity;
    if (!splitQualifiedId(orEmpty(entityId), module, entity)) {
        MXLOG_ERROR(modhostLogger(), "entity id \"%s\" is not of the form Module.Entity",
                    orEmpty(entityId));
        return nullptr;
    }
    CModuleRecord* record = loadModule(module.c_str());
    if (!record)
        return nullptr;
    IBizWindow* window = record->GetEntityInstance(entity.c_str(), parent);
    if (!window)
        MXLOG_INFO(modhostLogger(), "module %s made no entity \"%s\"", record->moduleId().c_str(),
                   entity.c_str());
    return window;
}

void* CModulePluginMgr::GetServiceObject(const char* serviceId, void* param)
{
    MXLOG_ENTRY(modhostLogger(), orEmpty(serviceId));
    // "IMainWnd" has no point and would be refused by the split below, so it is answered first.
    if (serviceId && std::strcmp(serviceId, "IMainWnd") == 0) {
        IMainWnd* mainWnd = m_mainWnd.load(std::memory_order_acquire);
        if (!mainWnd)
            MXLOG_INFO(modhostLogger(), "IMainWnd asked for before the main window registered");
        // The pointer becomes void* from IMainWnd*, so the caller must cast it back to exactly
        // that type.
        return mainWnd;
    }
    std::string module, object;
    if (!splitQualifiedId(orEmpty(serviceId), module, object)) {
        MXLOG_ERROR(modhostLogger(), "service id \"%s\" is not of the form Module.Object",
                    orEmpty(serviceId));
        return nullptr;
    }
    CModuleRecord* record = loadModule(module.c_str());
    if (!record)
        return nullptr;
    void* service = nullptr;
    guardedCall("GetServiceObject", record->moduleId(),
                [&] { service = record->entries().getServiceObject(object.c_str(), param); });
    // serviceId can be logged as it is: a null one became "" and was refused at the split.
    if (!service)
        MXLOG_INFO(modhostLogger(), "module %s has no service object \"%s\" (service id %s)",
                   record->moduleId().c_str(), object.c_str(), serviceId);
    return service;
}

int CModulePluginMgr::OnMenuMessage(const char* moduleId, const char* command, const char* param)
{
    MXLOG_ENTRY(modhostLogger(), orEmpty(command));
    CModuleRecord* record = loadModule(moduleId);
    if (!record)
        return 0;
    OnMenuMessageFunction onMenuMessage = record->entries().onMenuMessage;
    if (!onMenuMessage) {
        MXLOG_INFO(modhostLogger(), "module %s exports no OnMenuMessage; command \"%s\" dropped",
                   record->moduleId().c_str(), orEmpty(command));
        return 0;
    }
    // 1 means that the entry was called and did not throw; it says nothing about what the module
    // did with the command.
    return guardedCall("OnMenuMessage", record->moduleId(),
                       [&] { onMenuMessage(orEmpty(command), orEmpty(param)); })
               ? 1
               : 0;
}

void CModulePluginMgr::OnFrameNotify(int code)
{
    MXLOG_ENTRY(modhostLogger(), "");
    // Modules are notified in load order, and one that throws does not keep the later ones from
    // being notified.
    std::shared_ptr<const LoadOrder> order = loadOrder();
    for (CModuleRecord* record : *order) {
        OnFrameNotifyFunction onFrameNotify = record->entries().onFrameNotify;
        if (onFrameNotify && record->isLoaded())
            guardedCall("OnFrameNotify", record->moduleId(), [&] { onFrameNotify(code); });
    }
}

void CModulePluginMgr::UnloadAll()
{
    MXLOG_ENTRY(modhostLogger(), "");
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock loadLock(m_loadMutex);
    if (m_unloading) {
        if (m_unloadingThread == self)
            return; // asked again from a module's UninitEntity
        // A second thread returns only after the first has finished, so modules are closed when
        // its call ends too.
        m_loadChanged.wait(loadLock, [&] { return !m_unloading; });
        return;
    }
    // Loads that other threads have begun end first (their modules are published, or refused).
    m_loadChanged.wait(loadLock, [&] {
        // Loads owned by this thread are skipped: when UnloadAll is called from an InitEntity,
        // that load cannot end before this call returns.
        for (const auto& [stem, loading] : m_loading)
            if (loading.owner != self)
                return false;
        return true;
    });
    m_unloading = true;
    m_unloadingThread = self;
    // Both loops below walk this snapshot, since forget empties the live order in between. If A
    // loads B during its InitEntity, B is published first and the order is B, A; walking backwards
    // uninitialises A while B is still initialised.
    std::shared_ptr<const LoadOrder> order = loadOrder();
    loadLock.unlock();

    // Every module is still mapped while the others uninitialise, so a module may use another's
    // services from its UninitEntity; a module leaves the tables once its own UninitEntity ran.
    // No new module is loaded meanwhile (m_unloading refuses them).
    for (auto it = order->rbegin(); it != order->rend(); ++it) {
        CModuleRecord* record = *it;
        int result = 0;
        guardedCall("UninitEntity", record->moduleId(),
                    [&] { result = record->entries().uninitEntity(); });
        MXLOG_INFO(modhostLogger(), "module %s uninitialised (UninitEntity answered %d)",
                   record->moduleId().c_str(), result);
        // The path is the bin folder, the stem and ".so", so stem() gives back the key used in
        // m_loaded.
        forget(std::filesystem::path(record->path()).stem().string());
    }
    for (auto it = order->rbegin(); it != order->rend(); ++it) {
        // Marked before closing, so that a walk over an older snapshot skips the module.
        void* handle = (*it)->markUnloaded();
        if (dlclose(handle) != 0) {
            const char* why = dlerror();
            MXLOG_ERROR(modhostLogger(), "closing module %s failed: %s", (*it)->moduleId().c_str(),
                        why ? why : "");
        }
    }
    loadLock.lock();
    // Modules refused earlier may be tried again after a full unload.
    m_broken.clear();
    m_unloading = false;
    m_unloadingThread = std::thread::id();
    loadLock.unlock();
    // Wakes the callers of UnloadAll that wait for m_unloading to become false.
    m_loadChanged.notify_all();
}

TiXmlDocument* CModulePluginMgr::GetSystemConfig()
{
    return m_systemConfig.load(std::memory_order_acquire);
}

int CModulePluginMgr::GetModuleCount()
{
    return static_cast<int>(loadOrder()->size());
}

// Loads and unloads may shift positions between GetModuleCount and this call, so an index past the
// current end answers null.
IModuleRecord* CModulePluginMgr::GetModuleAt(int index)
{
    std::shared_ptr<const LoadOrder> order = loadOrder();
    if (index < 0 || static_cast<size_t>(index) >= order->size())
        return nullptr;
    return (*order)[static_cast<size_t>(index)];
}

} // namespace modhost

// Built on the first call, once even if threads race. As its destructor does not run, its modules
// are unloaded only by an explicit UnloadAll.
IModulePluginMgr* IModulePluginMgr::getInstance()
{
    // Never destroyed: modules still call in while static objects of the process go away.
    static IModulePluginMgr* instance =
        new modhost::CModulePluginMgr(journaler::installFolder() + "/bin");
    return instance;
}
