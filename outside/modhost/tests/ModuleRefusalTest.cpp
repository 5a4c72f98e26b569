// Modules that must not load: ids that name paths, ids that name no file, and the broken
// fixtures (an InitEntity that fails, a missing required export). The host carries on.
#include "CModulePluginMgr.h"
#include "EventRecorder.h"
#include "ModhostTestSupport.h"
#include "SampleService.h"
#include "modhost/IModulePluginMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using modhost_test::LogWatch;
namespace fs = std::filesystem;

namespace {

// Works on the shared manager from getInstance, so each test has to leave it without loaded
// modules; the recorded events are cleared beforehand because the assertions compare complete
// lists.
class ModuleRefusalTest : public testing::Test {
protected:
    void SetUp() override { modhost_test::clearEvents(); }
    void TearDown() override { manager->UnloadAll(); }

    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
};

TEST_F(ModuleRefusalTest, IdsThatNamePathsAreRefusedWithALogLine)
{
    // Even a full path into the manager's own bin folder has to be refused, since an id is a plain
    // name and not a path.
    const std::string absolute = modhost_test::distBin() + "/SampleModule";
    for (const std::string& id :
         {std::string("../SampleModule"), std::string("/tmp/x"), std::string("a\\b"),
          std::string(".."), std::string("bin/SampleModule.dll"), absolute}) {
        // A new watch for each id, so that a line logged for an earlier id cannot satisfy the
        // check.
        LogWatch log;
        EXPECT_EQ(manager->LoadModule(id.c_str()), nullptr) << id;
        // The same id goes through three entry points, because each of them takes a module name
        // from its caller.
        EXPECT_EQ(manager->GetModuleHandle(id.c_str()), nullptr) << id;
        EXPECT_EQ(manager->OnMenuMessage(id.c_str(), "Command", ""), 0) << id;
        EXPECT_NE(log.newText().find("module \"" + id + "\" refused: "), std::string::npos) << id;
    }
    EXPECT_EQ(manager->GetModuleCount(), 0);
    // An empty list shows that no refused id got as far as a module's InitEntity.
    EXPECT_TRUE(modhost_test::recordedEvents().empty());
}

TEST_F(ModuleRefusalTest, MissingModuleAnswersNullAndNamesTheFileItLookedFor)
{
    LogWatch log;
    EXPECT_EQ(manager->LoadModule("NoSuchModule.dll"), nullptr);
    // Here the module name is the part before the point, so the entity route ends at the same
    // missing file.
    EXPECT_EQ(manager->GetEntityInstance("NoSuchModule.Window", nullptr), nullptr);
    // The path in the log is bin, the file stem and ".so"; the requested ".dll" does not appear in
    // it.
    EXPECT_NE(log.newText().find("module NoSuchModule not found: no file " +
                                 modhost_test::distBin() + "/NoSuchModule.so"),
              std::string::npos);
}

TEST_F(ModuleRefusalTest, ModuleWhoseInitEntityFailsIsUnloadedAndNeverAskedAgain)
{
    LogWatch log;
    EXPECT_EQ(manager->LoadModule("FailingInitModule"), nullptr);
    // The second request is answered from the remembered refusal, which the "refused earlier" line
    // checked below confirms.
    EXPECT_EQ(manager->GetServiceObject("FailingInitModule.Anything", nullptr), nullptr);
    EXPECT_EQ(manager->GetModule("FailingInitModule"), nullptr);
    // A frame notification and UnloadAll would add OnFrameNotify or UninitEntity events if the
    // failed module were still on the list.
    manager->OnFrameNotify(modhost::kFrameActivated);
    manager->UnloadAll();
    // InitEntity ran once; no other entry of the failed module ever ran.
    EXPECT_EQ(modhost_test::recordedEvents(),
              std::vector<std::string>{"FailingInitModule.InitEntity"});
    // Read once and kept, since two different messages are looked up in it and shown on failure.
    std::string text = log.newText();
    EXPECT_NE(text.find("module FailingInitModule (" + modhost_test::distBin() +
                        "/FailingInitModule.so) refused: InitEntity returned 0; unloaded again"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("module FailingInitModule was refused earlier: InitEntity returned 0"),
              std::string::npos)
        << text;
}

TEST_F(ModuleRefusalTest, ModuleMissingARequiredExportIsRefusedBeforeItRuns)
{
    LogWatch log;
    EXPECT_EQ(manager->LoadModule("MissingExportModule.dll"), nullptr);
    EXPECT_EQ(manager->GetModuleHandle("MissingExportModule.dll"), nullptr);
    // No InitEntity event means the exports were checked before the module was started.
    EXPECT_TRUE(modhost_test::recordedEvents().empty());
    EXPECT_NE(log.newText().find("module MissingExportModule (" + modhost_test::distBin() +
                                 "/MissingExportModule.so) refused: it does not export "
                                 "GetServiceObject"),
              std::string::npos);
}

TEST_F(ModuleRefusalTest, PlainLibraryInBinIsNotTakenForAModule)
{
    LogWatch log;
    // The service id splits into module Journaler and object Logger. Journaler.so does exist in
    // bin, so the refusal comes from its missing InitEntity and not from a missing file.
    EXPECT_EQ(manager->GetServiceObject("Journaler.Logger", nullptr), nullptr);
    EXPECT_EQ(manager->LoadModule("ModhostTestExportDonor"), nullptr);
    std::string text = log.newText();
    EXPECT_NE(text.find("module Journaler (" + modhost_test::distBin() +
                        "/Journaler.so) refused: it does not export InitEntity"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("module ModhostTestExportDonor (" + modhost_test::distBin() +
                        "/ModhostTestExportDonor.so) refused: it does not export InitEntity"),
              std::string::npos)
        << text;
}

TEST_F(ModuleRefusalTest, HostCarriesOnAfterBrokenModules)
{
    EXPECT_EQ(manager->LoadModule("FailingInitModule"), nullptr);
    EXPECT_EQ(manager->LoadModule("MissingExportModule"), nullptr);
    auto* calculator =
        static_cast<ISampleService*>(manager->GetServiceObject("SampleModule.Calculator", nullptr));
    // The cast pointer is used on the next line, so the test has to stop here if it is null.
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->Add(1, 1), 2);
    // The two are SampleModule and SampleHelper, which SampleModule loads from its InitEntity; the
    // broken modules are not counted.
    EXPECT_EQ(manager->GetModuleCount(), 2);
}

// A manager over an install folder of the test's own, with real module files placed beside bin/
// and under an alias name.
class PrivateInstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        modhost_test::clearEvents();
        // The process id in the folder name keeps parallel runs apart.
        root = fs::temp_directory_path() / ("modhost-install-" + std::to_string(getpid()));
        fs::create_directories(root / "bin");
        const fs::path helper = fs::path(modhost_test::distBin()) / "SampleHelper.so";
        // Stored under the stem that the alias ZelTools resolves to, so the alias leads to a real
        // module.
        fs::copy_file(helper, root / "bin" / "Sundry.so", fs::copy_options::overwrite_existing);
        // A real, loadable module one level above bin: if a path got through, the load would
        // succeed and the test would notice.
        fs::copy_file(helper, root / "Outside.so", fs::copy_options::overwrite_existing);
        manager = std::make_unique<modhost::CModulePluginMgr>((root / "bin").string());
    }
    void TearDown() override
    {
        // The manager goes first, while the files its modules were loaded from are still in place.
        manager.reset();
        fs::remove_all(root);
    }

    fs::path root;
    std::unique_ptr<modhost::CModulePluginMgr> manager;
};

TEST_F(PrivateInstallTest, AliasIdReachesTheModuleFileItNames)
{
    auto* counter =
        static_cast<ISampleService*>(manager->GetServiceObject("ZelTools.Counter", nullptr));
    ASSERT_NE(counter, nullptr);
    // The name comes from the code in the file, which is a copy of SampleHelper, whatever id it
    // was loaded under.
    EXPECT_STREQ(counter->Name(), "SampleHelper");
    IModuleRecord* record = manager->GetModule("ZelTools.dll");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetModuleId(), "ZelTools");
    EXPECT_STREQ(record->GetFileName(), "Sundry.so");
    // Alias and file stem lead to one record, and the single InitEntity event below shows the file
    // was not started a second time.
    EXPECT_EQ(manager->GetModule("Sundry"), record);
    EXPECT_EQ(manager->LoadModule("Sundry.dll"), record);
    EXPECT_EQ(modhost_test::recordedEvents(), std::vector<std::string>{"SampleHelper.InitEntity"});
}

TEST_F(PrivateInstallTest, ModuleFileOutsideBinIsNeverLoaded)
{
    const std::string outside = (root / "Outside").string();
    // The first four ids contain a path separator and are refused as names. Plain "Outside" is a
    // valid name, but it is looked for as bin/Outside.so, which does not exist.
    for (const std::string& id : {std::string("../Outside"), std::string("../Outside.dll"), outside,
                                  outside + ".so", std::string("Outside")}) {
        EXPECT_EQ(manager->LoadModule(id.c_str()), nullptr) << id;
        // Adding ".Counter" tries the same names as service ids, the other way to trigger a load.
        EXPECT_EQ(manager->GetServiceObject((id + ".Counter").c_str(), nullptr), nullptr) << id;
    }
    EXPECT_TRUE(modhost_test::recordedEvents().empty());
    EXPECT_EQ(manager->GetModuleCount(), 0);
}

} // namespace
