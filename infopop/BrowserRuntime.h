// The embedded browser runtime of the process, started and ended through the Infopop
// service (its operations 10 and 11).
#pragma once

#include <string>
#include <vector>

#include "platform/web.h"

class IUrlMng;

namespace infopop {

inline constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/49.0.2623.110 Safari/537.36 scheme/ktw";

// The settings the runtime gets: the extension folder beside the program, the browser cache
// folder, the user agent, the inspector on the debugging query, the service origins of the
// URL configuration's addresses (each origin once).
platform::web::RuntimeSettings runtimeSettingsFor(const std::string& programFolder,
                                                  const std::string& cacheFolder, bool debugging,
                                                  IUrlMng* urls);
// Starts the runtime once per process (with the timing probes); a second call does nothing.
platform::web::StartResult InitBrowserRuntime();
void ShutdownBrowserRuntime();

} // namespace infopop
