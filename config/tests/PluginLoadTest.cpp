// "Prefstore.QuoteConfig" and "Lexipack.CLexipack" answer through the plug-in manager from an
// install folder, and the store takes its built-in documents from the language library.
#include "TestPaths.h"
#include "config/IMxInterfaceMng.h"
#include "config/IMxStringTable.h"
#include "config/IUrlMng.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "storage/SharedStorages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path& home()
{
    static fs::path folder =
        fs::temp_directory_path() / ("qv-plugins-" + std::to_string(::getpid()));
    return folder;
}

// An install folder of its own whose bin/ holds the built modules, so the test writes
// nothing into the build's install folder.
class InstallFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        const fs::path dist = testpaths::installFolder();
        // A folder of this name left by an ended program of the same process id goes first.
        std::error_code ignored;
        fs::remove_all(home(), ignored);
        fs::create_directories(home() / "bin");
        fs::create_directories(home() / "system" / "kwoconfig");
        for (const char* module : {"Prefstore.so", "Lexipack.so"})
            fs::create_symlink(dist / "bin" / module, home() / "bin" / module);
        fs::copy_file(dist / "system" / "kwoconfig" / "Url.xml",
                      home() / "system" / "kwoconfig" / "Url.xml");
        setenv("QUORVIN_HOME", home().c_str(), 1);
    }
    void TearDown() override
    {
        IModulePluginMgr::getInstance()->UnloadAll();
        std::error_code ignored;
        fs::remove_all(home(), ignored);
    }
};
const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(new InstallFolder);

TEST(PluginLoadTest, BothServicesAnswerThroughThePluginManager)
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    auto* config =
        static_cast<IMxInterfaceMng*>(plugins->GetServiceObject("Prefstore.QuoteConfig", nullptr));
    ASSERT_NE(config, nullptr);
    auto* language =
        static_cast<ILexipack*>(plugins->GetServiceObject("Lexipack.CLexipack", nullptr));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(plugins->GetServiceObject("Prefstore.quoteconfig", nullptr), config);
    EXPECT_EQ(plugins->GetServiceObject("Lexipack.clexipack", nullptr), nullptr);
    EXPECT_EQ(plugins->GetServiceObject("Prefstore.TradeConfigObj", nullptr), nullptr);

    EXPECT_EQ(language->GetText(4022), "连接行情服务器失败！");
    char buffer[16];
    ASSERT_EQ(config->GetStringTable()->GetTextById(10061, buffer, sizeof buffer, "system"), 5);
    EXPECT_STREQ(buffer, "确定");
    IUrlMng* urls = config->GetUrlMng();
    ASSERT_NE(urls, nullptr);
    EXPECT_STREQ(urls->GetApiUrl("StockNews"), "http://127.0.0.1:28180/busshangqing");

    // The system documents loaded at start took their built-in layer from the language library.
    CConfigBase* system = prefstore::sharedStorage(prefstore::StorageId::System);
    ASSERT_NE(system->GetDocument(LAYER_BUILTIN), nullptr);
    EXPECT_EQ(system->GetInt("//ViDevore/ExitAppType", "value", -1), 1);
    EXPECT_EQ(system->GetString("//Block/SelfBlockName", "names", ""),
              "自选股*自选1*自选2*自选3*自选4*自选5*自选6*自选7*自选8");
    EXPECT_EQ(system->GetDocument(LAYER_DEFAULT_FILE), nullptr); // no ZelSystem.xml installed
}

} // namespace
