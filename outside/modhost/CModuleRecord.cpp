/*
 * Answers for one plug-in module: its handle, its entities and its diagrams. Each answer first
 * depends on an atomic loaded flag, so once markUnloaded has cleared it, later requests get null
 * and no longer reach the module's functions. Calls into the module run inside try blocks, and
 * whatever they throw is logged and turned into a null answer.
 */
#include "CModuleRecord.h"

#include "ModhostLog.h"

#include <exception>

namespace modhost {

CModuleRecord::CModuleRecord(std::string moduleId, std::string fileName, std::string path,
                             void* handle, const ModuleEntries& entries)
    : m_moduleId(std::move(moduleId)), m_fileName(std::move(fileName)), m_path(std::move(path)),
      m_handle(handle), m_entries(entries)
{
}

void* CModuleRecord::GetHandle() const
{
    return isLoaded() ? m_handle : nullptr;
}

void* CModuleRecord::markUnloaded()
{
    // This release store pairs with the acquire load in isLoaded, so a thread that reads false
    // also sees what this thread wrote before it.
    m_loaded.store(false, std::memory_order_release);
    // Read from the member directly, because GetHandle already answers null at this point.
    return m_handle;
}

IBizWindow* CModuleRecord::GetEntityInstance(const char* name, HWND parent)
{
    if (!isLoaded()) {
        MXLOG_ERROR(modhostLogger(), "entity \"%s\" asked of module %s after it was unloaded",
                    name ? name : "", m_moduleId.c_str());
        return nullptr;
    }
    // An optional entry that the module does not export is logged as information, while asking an
    // unloaded module is logged as an error.
    if (!m_entries.getEntityInstance) {
        MXLOG_INFO(modhostLogger(), "module %s (%s) exports no GetEntityInstance; entity \"%s\"",
                   m_moduleId.c_str(), m_fileName.c_str(), name ? name : "");
        return nullptr;
    }
    try {
        return m_entries.getEntityInstance(name ? name : "", parent);
    } catch (const std::exception& error) {
        MXLOG_ERROR(modhostLogger(), "GetEntityInstance(\"%s\") of module %s threw: %s",
                    name ? name : "", m_moduleId.c_str(), error.what());
    } catch (...) {
        MXLOG_ERROR(modhostLogger(), "GetEntityInstance(\"%s\") of module %s threw",
                    name ? name : "", m_moduleId.c_str());
    }
    return nullptr;
}

void* CModuleRecord::GetDiagramInstance(const char* name)
{
    // Two causes share this branch, and the message asks isLoaded again to tell which one it was.
    if (!isLoaded() || !m_entries.getDiagramInstance) {
        MXLOG_INFO(modhostLogger(), "module %s (%s) %s; diagram \"%s\" not made",
                   m_moduleId.c_str(), m_fileName.c_str(),
                   isLoaded() ? "exports no GetDiagramInstance" : "is unloaded", name ? name : "");
        return nullptr;
    }
    try {
        return m_entries.getDiagramInstance(name ? name : "");
    } catch (const std::exception& error) {
        MXLOG_ERROR(modhostLogger(), "GetDiagramInstance(\"%s\") of module %s threw: %s",
                    name ? name : "", m_moduleId.c_str(), error.what());
    } catch (...) {
        MXLOG_ERROR(modhostLogger(), "GetDiagramInstance(\"%s\") of module %s threw",
                    name ? name : "", m_moduleId.c_str());
    }
    return nullptr;
}

} // namespace modhost
