// The configuration service "Prefstore.QuoteConfig" as the data centre reaches it.
#pragma once

class IMxInterfaceMng;
class IMxQuoteSys;

namespace feedstore {

// The service while the configuration library is loaded, held for as long as this object
// lives: the library cannot be unloaded under a caller that is still using the service. The
// data centre never loads the library itself: its threads run until its release, which comes
// after the host has unloaded the plug-ins, and must not load the library again then. So the
// service is asked of the loaded library directly, never through the plug-in manager (which
// would load it again once it has been unloaded).
class ConfigurationHold {
public:
    ConfigurationHold();
    ~ConfigurationHold();
    ConfigurationHold(const ConfigurationHold&) = delete;
    ConfigurationHold& operator=(const ConfigurationHold&) = delete;

    // Null while the library is not loaded.
    IMxInterfaceMng* service() const { return m_service; }
    // The service's system settings section, or null.
    IMxQuoteSys* systemSettings() const;

private:
    void* m_library = nullptr; // our own reference to the loaded library
    IMxInterfaceMng* m_service = nullptr;
};

} // namespace feedstore
