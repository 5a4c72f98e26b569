// The data centre's settings through "Prefstore.QuoteConfig", loaded by the plug-in manager
// from an install folder of the test's own.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FakeQuoteServer.h"
#include "TestPaths.h"
#include "basedata/BaseDataSettings.h"
#include "config/IQuoteSysCfg.h"
#include "journaler/MxLogger.h"
#include "maintain/MaintainThread.h"
#include "modhost/IModulePluginMgr.h"
#include "support/ConfigurationService.h"
#include "support/QuoteSettings.h"

namespace fs = std::filesystem;

namespace {

fs::path home()
{
    static const fs::path folder =
        fs::temp_directory_path() / ("feedstore-settings-" + std::to_string(::getpid()));
    return folder;
}

void removeInstallFolder()
{
    // Log lines of the previous phase are written into the folder by the log writer thread.
    journaler::flushAll();
    std::error_code ignored;
    fs::remove_all(home(), ignored);
}

// The install folder; with the configuration library in bin/ and, when given, the user's
// system settings.
void makeInstallFolder(bool withConfiguration, const std::string& userSystemSettings = "")
{
    const fs::path dist = testpaths::installFolder();
    removeInstallFolder();
    fs::create_directories(home() / "bin");
    fs::create_directories(home() / "system" / "kwoconfig");
    if (withConfiguration) {
        for (const char* module : {"Prefstore.so", "Lexipack.so"})
            fs::create_symlink(dist / "bin" / module, home() / "bin" / module);
        fs::copy_file(dist / "system" / "kwoconfig" / "Url.xml",
                      home() / "system" / "kwoconfig" / "Url.xml");
    }
    if (!userSystemSettings.empty())
        std::ofstream(home() / "system" / "kwoconfig" / "ZelSystemUser.xml", std::ios::binary)
            << userSystemSettings;
    setenv("QUORVIN_HOME", home().c_str(), 1);
}

bool anythingConfigured()
{
    std::string url;
    std::vector<int> times;
    feedstore::BaseDataAddresses addresses;
    const bool announce = feedstore::configuredSettings().announcePageUrl(url);
    const bool reconnect = feedstore::configuredSettings().reconnectTimes(times);
    const bool baseData = feedstore::productionBaseDataSettings()->addresses(addresses);
    EXPECT_EQ(announce, reconnect);
    EXPECT_EQ(announce, baseData);
    return announce;
}

const char* const kUserSettings = R"(<?xml version="1.0" encoding="GB2312"?>
<root><ViDevore><ReconnectDaily value="10:15:00,14:50:30"/></ViDevore></root>)";

} // namespace

// The data centre reads the configuration only while the host has the library loaded: its
// threads run on after the host unloaded the plug-ins and must not load the library again.
TEST(QuoteSettingsTest, ReadOnlyWhileTheHostHasTheConfigurationLoaded)
{
    makeInstallFolder(false);
    // The manager takes the install folder of its first use.
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    EXPECT_FALSE(anythingConfigured());

    makeInstallFolder(true, kUserSettings);
    EXPECT_FALSE(anythingConfigured());
    EXPECT_EQ(plugins->GetModuleCount(), 0); // not loaded by the data centre

    ASSERT_TRUE(plugins->LoadModule("Prefstore"));
    std::string url;
    ASSERT_TRUE(feedstore::configuredSettings().announcePageUrl(url));
    EXPECT_EQ(url, "http://127.0.0.1:28180/announce/page");
    std::vector<int> times;
    ASSERT_TRUE(feedstore::configuredSettings().reconnectTimes(times));
    EXPECT_EQ(times, (std::vector<int>{101500000, 145030000}));
    // The shipped addresses point at the loopback HTTP peer.
    feedstore::BaseDataAddresses addresses;
    ASSERT_TRUE(feedstore::productionBaseDataSettings()->addresses(addresses));
    EXPECT_EQ(addresses.bussMacd, "http://127.0.0.1:28180/bussmacd");
    EXPECT_EQ(addresses.stockNews, "http://127.0.0.1:28180/busshangqing");
    EXPECT_EQ(addresses.base, "http://127.0.0.1:28180");
    EXPECT_EQ(addresses.detailBaseUrl(), "http://127.0.0.1:28180/busshangqing/sjzData");

    plugins->UnloadAll();
    EXPECT_FALSE(anythingConfigured());
    EXPECT_EQ(plugins->GetModuleCount(), 0);
    removeInstallFolder();
}

// A reader holds the library for the whole of its use: the host's unload in the middle of it
// leaves the service alive until the reader lets go, and loads nothing again.
TEST(QuoteSettingsTest, AnUnloadWhileTheDataCentreReadsWaitsForTheReader)
{
    makeInstallFolder(true, kUserSettings);
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    ASSERT_TRUE(plugins->LoadModule("Prefstore"));
    {
        feedstore::ConfigurationHold reading;
        IMxQuoteSys* system = reading.systemSettings();
        ASSERT_NE(system, nullptr);
        plugins->UnloadAll();
        EXPECT_EQ(plugins->GetModuleCount(), 0);
        EXPECT_EQ(system->GetReconnectTimes(), (std::vector<int>{101500000, 145030000}))
            << "the service went away under its reader";
        feedstore::ConfigurationHold late;
        EXPECT_EQ(late.service(), nullptr);
    }
    EXPECT_FALSE(anythingConfigured());
    EXPECT_EQ(plugins->GetModuleCount(), 0) << "loaded again after the host's unload";
    removeInstallFolder();
}

// The maintenance thread over the configured times under a hand-set clock: the reset runs at
// the configured 10:15:00, not at the default 09:02:00.
TEST(QuoteSettingsTest, AConfiguredReconnectTimeDrivesTheScheduledReset)
{
    makeInstallFolder(true, kUserSettings);
    ASSERT_TRUE(IModulePluginMgr::getInstance()->LoadModule("Prefstore"));

    feedstore::testing::FakeClock clock;
    clock.set(20261216, 83000000);
    int resets = 0;
    std::vector<int> notices;
    feedstore::MaintainServices services;
    services.clock = &clock;
    services.loadReconnectTimes = [](std::vector<int>& times) {
        return feedstore::configuredSettings().reconnectTimes(times);
    };
    services.isTradingDay = [](int) { return false; }; // no trading-day notice in the way
    services.resetQuoteConnections = [&] {
        ++resets;
        return common::Result::ok();
    };
    services.pushMessage = [&](common::MessageItem& item) { notices.push_back(item.linkageType); };
    services.resetDelaySeconds = [] { return 0; };
    feedstore::MaintainThread thread(services);

    struct Step {
        int time;
        int resets;
    };
    const Step steps[] = {{83000000, 0},  {90200000, 0},  {101459999, 0}, {101500000, 1},
                          {120000000, 1}, {145030000, 2}, {160000000, 2}};
    for (const Step& step : steps) {
        clock.set(20261216, step.time);
        clock.seconds += 60;
        thread.runPass();
        EXPECT_EQ(resets, step.resets) << "at " << step.time;
    }
    EXPECT_EQ(notices, (std::vector<int>{1005, 1005}));

    IModulePluginMgr::getInstance()->UnloadAll();
    removeInstallFolder();
}
