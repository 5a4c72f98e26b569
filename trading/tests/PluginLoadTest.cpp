// Orderdesk loaded the way the host loads it: by service id through the plug-in manager, with
// the trade configuration and data source stand-ins beside it in bin/. This program does not
// link the trading library.
#include "TestPaths.h"
#include "modhost/IModulePluginMgr.h"
#include "programmes/TradeProgrammes.h"
#include "trading/IAccountAnswers.h"
#include "trading/IMxDSEngine.h"
#include "trading/IOrderdeskObj.h"
#include "trading/OrderdeskIds.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace trading;
namespace fs = std::filesystem;

namespace {

// An install folder of its own whose bin/ is the build's, with a trade configuration that
// answers the forwarded query 7 with 70.
class PluginLoadEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* built = std::getenv("QUORVIN_HOME");
        fs::path dist = built ? fs::path(built) : fs::path(testpaths::installFolder());
        root = fs::temp_directory_path() / ("orderdesk-plugin-" + std::to_string(::getpid()));
        // A folder left by an earlier process of the same id (the logs of its exit are written
        // after its teardown, into a bin/ of their own) would refuse the link below.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        fs::create_directories(root / "system" / "kwoconfig");
        fs::create_directory_symlink(fs::absolute(dist / "bin"), root / "bin");
        std::ofstream(root / "system" / "kwoconfig" / "TradeConfig.xml")
            << "<TradeConfig><Queries><Query value=\"7\" answer=\"70\"/></Queries></TradeConfig>";
        ::setenv("QUORVIN_HOME", root.c_str(), 1);
    }
    void TearDown() override
    {
        IModulePluginMgr::getInstance()->UnloadAll();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PluginLoadEnvironment);

IOrderdeskObj* service()
{
    return static_cast<IOrderdeskObj*>(
        IModulePluginMgr::getInstance()->GetServiceObject(kOrderdeskServiceId, nullptr));
}

} // namespace

TEST(PluginLoadTest, ServiceIdLoadsTheModuleAndAnswersOneObject)
{
    IOrderdeskObj* first = service();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(service(), first);
    IModuleRecord* record = IModulePluginMgr::getInstance()->GetModule("Orderdesk");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetModuleId(), "Orderdesk");
    EXPECT_EQ(first->SetSharedValue(5), 5);
    EXPECT_EQ(service()->GetSharedValue(), 5);
    EXPECT_EQ(first->GetAnalogAccountList(), first->GetAnalogAccountList());
    EXPECT_EQ(first->GetAnalogAccountList()->GetCount(), 0);
}

TEST(PluginLoadTest, TradeConfigurationQueriesReachTheStandIn)
{
    ASSERT_NE(service(), nullptr);
    EXPECT_EQ(service()->QueryTradeConfig(7), 70);
    EXPECT_EQ(service()->QueryTradeConfig(8), 0);
}

TEST(PluginLoadTest, ProfitMonitorKeepsTheDataSourceEngine)
{
    ASSERT_NE(service(), nullptr);
    CTradeProfitMonitor* monitor = service()->GetProfitMonitor();
    ASSERT_NE(monitor, nullptr);
    auto* engine = static_cast<IMxDSEngine*>(
        IModulePluginMgr::getInstance()->GetServiceObject(kDataSourceEngineServiceId, nullptr));
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(monitor->engine(), engine);
    EXPECT_EQ(service()->GetProfitMonitor(), monitor);
}

// Modules uninitialise in the reverse order of loading: the engine and the channels the
// accounts keep are loaded before the trading library, so they outlive its closing of them.
TEST(PluginLoadTest, TheServicesTheAccountsKeepAreLoadedBeforeIt)
{
    ASSERT_NE(service(), nullptr);
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto placeOf = [&](const std::string& module) {
        for (int index = 0; index < manager->GetModuleCount(); ++index)
            if (IModuleRecord* record = manager->GetModuleAt(index); record && record->GetModuleId() == module)
                return index;
        return -1;
    };
    const int orderdesk = placeOf("Orderdesk");
    ASSERT_GE(orderdesk, 0);
    for (const char* module : {"Tickwell", "Wirevale"}) {
        const int place = placeOf(module);
        EXPECT_GE(place, 0) << module;
        EXPECT_LT(place, orderdesk) << module;
    }
}
