/*
 * Gathers the settings for the embedded browser runtime, starts it and stops it. The start path
 * first asks the platform layer whether the runtime already runs, and only then reads the folders,
 * the debugging flag and the URL configuration into one settings value that it passes on. Nothing
 * is remembered here: the running state belongs to the platform layer.
 */
#include "BrowserRuntime.h"

#include <algorithm>

#include "InfopopService.h"
#include "common/FilePath.h"
#include "common/PerformanceTesting.h"
#include "common/VersionDefine.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"
#include "protocol/PageProtocol.h"

namespace infopop {

platform::web::RuntimeSettings runtimeSettingsFor(const std::string& programFolder,
                                                  const std::string& cacheFolder, bool debugging,
                                                  IUrlMng* urls)
{
    platform::web::RuntimeSettings settings;
    settings.extensionFolder = programFolder + "/webext";
    settings.cacheFolder = cacheFolder;
    settings.userAgent = kUserAgent;
    settings.inspector = debugging;
    // Without a URL configuration the list of service origins stays empty and the rest of the
    // settings is still usable.
    if (urls)
        for (const std::string& address : urls->GetAllUrls()) {
            std::string origin = pageproto::originOf(address);
            // Addresses that yield no origin are skipped, and the others keep the order in which
            // they first appear.
            if (!origin.empty() && std::find(settings.serviceOrigins.begin(), settings.serviceOrigins.end(),
                                             origin) == settings.serviceOrigins.end())
                settings.serviceOrigins.push_back(origin);
        }
    return settings;
}

platform::web::StartResult InitBrowserRuntime()
{
    if (platform::web::runtimeStarted()) {
        MXLOG(logger(), journaler::LOG_INFO, "浏览器运行时已启动，不再启动", __LINE__, "InitBrowserRuntime");
        return platform::web::StartResult::AlreadyStarted;
    }
    CPerformanceTesting outer("CDlgCEF::OnInitDialog");
    // Begins before the settings are gathered, so its span covers the configuration lookup as well
    // as the start itself.
    CPerformanceTesting inner("CDlgCEF::OnInitDialog->Initialize");
    IMxInterfaceMng* config = configuration();
    platform::web::RuntimeSettings settings = runtimeSettingsFor(
        platform::web::programFolder(), IFilePath::instance()->GetBrowserCacheFolder(),
        IVersionDefine::instance()->IsRemoteDebugging(), config ? config->GetUrlMng() : nullptr);
    platform::web::StartResult result = platform::web::startRuntime(settings);
    inner.testEnd();
    return result;
}

void ShutdownBrowserRuntime()
{
    platform::web::stopRuntime();
}

} // namespace infopop
