// The configuration service "Prefstore.QuoteConfig" as the data centre reaches it.
#pragma once

class IMxInterfaceMng;
class IMxQuoteSys;

namespace feedstore {

// The service while the configuration library is loaded, else null. The data centre never
// loads the library itself: its threads run until its release, which comes after the host has
// unloaded the plug-ins, and must not load the library again then.
IMxInterfaceMng* configurationService();

// The service's system settings section, or null while the service is not there.
IMxQuoteSys* systemSettings();

} // namespace feedstore
