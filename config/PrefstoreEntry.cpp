// The plug-in entry family of the configuration library.
#include "PrefstoreApp.h"
#include "PrefstoreLog.h"

#include "modhost/PluginEntry.h"

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(prefstore::logger(), "Prefstore");
    try {
        return prefstore::CPrefstoreApp::instance().InitInstance();
    } catch (const std::exception& e) {
        MXLOG_ERROR(prefstore::logger(), "start-up failed: %s", e.what());
        return 0;
    }
}

// The manager and its sections live until the library is unloaded (ExitInstance runs then):
// modules uninitialised after this one may still read the configuration.
QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(prefstore::logger(), "Prefstore");
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*param*/)
{
    try {
        return prefstore::serviceObject(name);
    } catch (const std::exception& e) {
        MXLOG_ERROR(prefstore::logger(), "service %s failed: %s", name ? name : "(null)", e.what());
        return nullptr;
    }
}
