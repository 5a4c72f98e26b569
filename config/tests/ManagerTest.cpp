// The configuration service: service ids, the getters and their sections, shared storages.
#include "FixtureLanguage.h"
#include "PrefstoreApp.h"
#include "modhost/PluginEntry.h"
#include "config/ICodeConvert.h"
#include "config/IGraphCfg.h"
#include "config/IMxStringTable.h"
#include "config/IShareSetting.h"
#include "config/IUrlMng.h"
#include "platform/sys/FileSystem.h"
#include "storage/SharedStorages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

FixtureLanguage& language()
{
    static FixtureLanguage library;
    return library;
}

fs::path& home()
{
    static fs::path folder =
        fs::temp_directory_path() / ("qv-manager-" + std::to_string(::getpid()));
    return folder;
}

// One install folder for the whole program: the library starts once per process.
class ManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A folder left by an earlier process of the same id (its logs may be written after
        // its teardown) does not carry over.
        std::error_code ignored;
        fs::remove_all(home(), ignored);
        fs::create_directories(home() / "system" / "kwoconfig");
        setenv("QUORVIN_HOME", home().c_str(), 1);
        language().documents[3023] = R"(<?xml version="1.0" encoding="GB2312"?>
<root><ViDevore name="系统配置"><ExitAppType value="1"/></ViDevore><code_convert_config/></root>)";
        prefstore::setLanguageLibrary(&language());
    }
    void TearDown() override
    {
        prefstore::CPrefstoreApp::instance().ExitInstance();
        prefstore::CPrefstoreApp::instance().ForgetExitForReload();
        prefstore::setLanguageLibrary(nullptr);
        std::error_code ignored;
        fs::remove_all(home(), ignored);
    }
};
const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(new ManagerEnvironment);

IMxInterfaceMng* manager()
{
    return static_cast<IMxInterfaceMng*>(prefstore::serviceObject("QuoteConfig"));
}

TEST(ManagerTest, ServiceIdsCompareWholeAndIgnoringCase)
{
    void* service = prefstore::serviceObject("QuoteConfig");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(prefstore::serviceObject("quoteconfig"), service);
    EXPECT_EQ(prefstore::serviceObject("QUOTECONFIG"), service);
    EXPECT_EQ(prefstore::serviceObject("QuoteConfigX"), nullptr);
    EXPECT_EQ(prefstore::serviceObject("Quote"), nullptr);
    EXPECT_EQ(prefstore::serviceObject(""), nullptr);
    EXPECT_EQ(prefstore::serviceObject(nullptr), nullptr);
    EXPECT_EQ(prefstore::serviceObject("TradeConfigObj"), nullptr);
}

TEST(ManagerTest, GettersBuildTheirSectionOnce)
{
    IMxInterfaceMng* config = manager();
    IUrlMng* urls = config->GetUrlMng();
    ASSERT_NE(urls, nullptr);
    EXPECT_EQ(config->GetUrlMng(), urls);
    EXPECT_EQ(prefstore::CPrefstoreApp::instance().manager()->BuildCount(36), 1);
    // Slot 36 through the table of virtual operations, as other libraries call it.
    using Getter = IUrlMng* (*)(IMxInterfaceMng*);
    Getter slot36 = (*reinterpret_cast<Getter**>(config))[36];
    EXPECT_EQ(slot36(config), urls);
    // A section of this build is built once; one it does not carry answers null.
    IMxGraph* graph = config->GetGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(config->GetGraph(), graph);
    EXPECT_EQ(prefstore::CPrefstoreApp::instance().manager()->BuildCount(3), 1);
    // The keyboard section's storage has the overlay KeyboardUser.xml beside Keyboard.xml.
    ASSERT_NE(config->GetKeyboardCfg(), nullptr);
    EXPECT_EQ(prefstore::sharedStorage(prefstore::StorageId::Keyboard)->UserFilePath(),
              (home() / "system/kwoconfig/KeyboardUser.xml").string());
    // The code conversion object is built at load, from an empty list here.
    ICodeConvert* codes = config->GetCodeConvert();
    ICodeConvertIniter* initer = config->GetCodeConvertIniter();
    ASSERT_NE(codes, nullptr);
    ASSERT_NE(initer, nullptr);
    EXPECT_NE(static_cast<void*>(codes), static_cast<void*>(initer));
    EXPECT_EQ(initer->GetFiles(0), nullptr);
    EXPECT_EQ(codes->GetLongCode("600000", 0x1101), nullptr);
}

// Every one of the 38 getters answers a section, the same one each time, through the table of
// virtual operations as other libraries call them.
TEST(ManagerTest, EveryGetterAnswersASection)
{
    IMxInterfaceMng* config = manager();
    using Getter = void* (*)(IMxInterfaceMng*);
    Getter* slots = *reinterpret_cast<Getter**>(config);
    for (int slot = 0; slot < prefstore::kSectionSlotCount; ++slot) {
        void* section = slots[slot](config);
        EXPECT_NE(section, nullptr) << "slot " << slot;
        EXPECT_EQ(slots[slot](config), section) << "slot " << slot;
    }
    EXPECT_NE(slots[29](config), slots[30](config));
}

TEST(ManagerTest, ShareSettingHandsOutAnObjectPerRequest)
{
    auto* first = static_cast<IShareSetting*>(prefstore::serviceObject("ShareSetting"));
    auto* second = static_cast<IShareSetting*>(prefstore::serviceObject("sharesetting"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    first->Release();
    ShareProxySetting record{};
    record.port = 9;
    EXPECT_EQ(second->GetSetting(&record), 0);
    EXPECT_EQ(record.port, 0);
    second->Release();
}

TEST(ManagerTest, StringTableIsBuiltAtLoad)
{
    IMxStringTable* table = manager()->GetStringTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(manager()->GetStringTable(), table);
    char buffer[16];
    ASSERT_EQ(table->GetTextById(10061, buffer, sizeof buffer, "system"), 5);
    EXPECT_STREQ(buffer, "确定");
}

TEST(ManagerTest, SystemDocumentsAreLoadedAtStart)
{
    manager();
    ASSERT_TRUE(prefstore::sharedStorageExists(prefstore::StorageId::System));
    CConfigBase* system = prefstore::sharedStorage(prefstore::StorageId::System);
    EXPECT_EQ(system->GetInt("//ViDevore/ExitAppType", "value", -1), 1);
    EXPECT_EQ(system->UserFilePath(), (home() / "system/kwoconfig/ZelSystemUser.xml").string());
}

TEST(ManagerTest, DataCacheStorageSeesSystemChangesOnlyAfterItsOwnReload)
{
    CConfigBase* system = prefstore::sharedStorage(prefstore::StorageId::System);
    CConfigBase* cache = prefstore::sharedStorage(prefstore::StorageId::DataCache);
    ASSERT_NE(system, cache);
    EXPECT_EQ(prefstore::sharedStorage(prefstore::StorageId::System), system); // initialised once
    system->SetInt("//ViDevore/ExitAppType", "value", 0, "", "");
    system->Save("");
    EXPECT_EQ(cache->GetInt("//ViDevore/ExitAppType", "value", -1), 1);
    cache = prefstore::reloadSharedStorage(prefstore::StorageId::DataCache,
                                           CConfigBase::ReloadMode::Keeping);
    EXPECT_EQ(cache->GetInt("//ViDevore/ExitAppType", "value", -1), 0);
    // The next test (in any order) finds the documents as the start left them.
    system->SetInt("//ViDevore/ExitAppType", "value", 1, "", "");
    system->Save("");
    prefstore::reloadSharedStorage(prefstore::StorageId::DataCache,
                                   CConfigBase::ReloadMode::Keeping);
}

TEST(ManagerTest, MenuBarDocumentFollowsTheEdition)
{
    EXPECT_EQ(prefstore::menuBarResourceForEdition(0), 3166);
    EXPECT_EQ(prefstore::menuBarResourceForEdition(9), 3183);
    EXPECT_EQ(prefstore::menuBarResourceForEdition(10), 0);
    EXPECT_EQ(prefstore::menuBarResourceForEdition(-1), 0);
    EXPECT_EQ(prefstore::storageRow(prefstore::StorageId::Safety).resourceId, 3164);
}

// It ends the library's manager as the unload does, then lets the next test load it again.
TEST(ManagerTest, TheManagerLivesUntilTheUnloadAndIsNeverBuiltAgain)
{
    IMxInterfaceMng* before = manager();
    ASSERT_NE(before, nullptr);
    prefstore::CPrefstoreApp& app = prefstore::CPrefstoreApp::instance();
    // The plug-in manager uninitialises every module before it unloads any: modules after this
    // one may still read the configuration.
    EXPECT_EQ(UninitEntity(), 1);
    EXPECT_EQ(static_cast<IMxInterfaceMng*>(app.manager()), before) << "torn down at UninitEntity";
    EXPECT_EQ(manager(), before);

    app.ExitInstance(); // what the unload runs
    EXPECT_EQ(app.manager(), nullptr);
    EXPECT_EQ(manager(), nullptr) << "a call after the unload built the manager again";
    EXPECT_EQ(app.manager(), nullptr);
    EXPECT_EQ(InitEntity(), 0);
    EXPECT_EQ(app.manager(), nullptr);
    app.ForgetExitForReload(); // the tests after this one (in any order) load it "again"
}

// The unload writes the modified user overlays; one it cannot write (a full disk) is known after
// it, with the reason, for the host's word to the user, and the file on disk stays as it was.
TEST(ManagerTest, AnOverlayTheUnloadCannotWriteIsKnownAfterIt)
{
    ASSERT_NE(manager(), nullptr);
    platform::sys::forgetUnwrittenFilesForTests();
    CConfigBase* system = prefstore::sharedStorage(prefstore::StorageId::System);
    system->SetInt("//ViDevore/ExitAppType", "value", 1, "", "");
    system->Save("");
    const std::string file = system->UserFilePath();
    std::string before;
    ASSERT_TRUE(platform::sys::readWholeFile(file, before));
    system->SetInt("//ViDevore/ExitAppType", "value", 0, "", ""); // left for the unload

    prefstore::CPrefstoreApp& app = prefstore::CPrefstoreApp::instance();
    platform::sys::failWritesForTests(ENOSPC);
    app.ExitInstance(); // what the unload runs
    platform::sys::failWritesForTests(0);
    app.ForgetExitForReload(); // the tests after this one (in any order) load it "again"

    const std::vector<platform::sys::UnwrittenFile> unwritten = platform::sys::unwrittenFiles();
    platform::sys::forgetUnwrittenFilesForTests();
    const auto found = std::find_if(unwritten.begin(), unwritten.end(),
                                    [&](const platform::sys::UnwrittenFile& entry) { return entry.path == file; });
    ASSERT_NE(found, unwritten.end()) << file << " is not known as unwritten";
    EXPECT_EQ(found->error, ENOSPC);
    std::string after;
    ASSERT_TRUE(platform::sys::readWholeFile(file, after));
    EXPECT_EQ(after, before);
}

} // namespace
