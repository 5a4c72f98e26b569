// The data centre's settings through "Prefstore.QuoteConfig", loaded by the plug-in manager
// from an install folder of the test's own.
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "support/QuoteSettings.h"

namespace fs = std::filesystem;

namespace {

fs::path home()
{
    static const fs::path folder =
        fs::temp_directory_path() / ("feedstore-settings-" + std::to_string(::getpid()));
    return folder;
}

void makeInstallFolder(bool withConfiguration)
{
    const fs::path dist = QUORVIN_DIST_DIR;
    // Log lines of the previous phase are written into the folder by the log writer thread.
    journaler::flushAll();
    std::error_code ignored;
    fs::remove_all(home(), ignored);
    fs::create_directories(home() / "bin");
    fs::create_directories(home() / "system" / "kwoconfig");
    if (withConfiguration) {
        for (const char* module : {"Prefstore.so", "Lexipack.so"})
            fs::create_symlink(dist / "bin" / module, home() / "bin" / module);
        fs::copy_file(dist / "system" / "kwoconfig" / "Url.xml",
                      home() / "system" / "kwoconfig" / "Url.xml");
    }
    setenv("QUORVIN_HOME", home().c_str(), 1);
}

} // namespace

TEST(QuoteSettingsTest, AbsentWithoutTheConfigurationServiceThenReadThroughIt)
{
    makeInstallFolder(false);
    std::string url;
    EXPECT_FALSE(feedstore::configuredSettings().announcePageUrl(url));
    std::vector<int> times;
    EXPECT_FALSE(feedstore::configuredSettings().reconnectTimes(times));

    makeInstallFolder(true);
    ASSERT_TRUE(feedstore::configuredSettings().announcePageUrl(url));
    EXPECT_EQ(url, "http://127.0.0.1:28180/announce/page");
    IModulePluginMgr::getInstance()->UnloadAll();
    journaler::flushAll();
    std::error_code ignored;
    fs::remove_all(home(), ignored);
}
