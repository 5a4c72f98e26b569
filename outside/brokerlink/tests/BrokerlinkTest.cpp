// The trade panel's plug-in loaded the way the host loads it (by module id from bin/), and the
// shipped menus, panel table and layout that lead to it.
#include "MainWndBase.h"
#include "modhost/IModulePluginMgr.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

// A throwaway home folder, its bin linked to the installed one, stands behind the whole program;
// the tests then send menu commands through the plug-in manager to a recording main window and
// search the shipped XML files for the same names. The environment's SetUp runs before the first
// test, so QUORVIN_HOME is set by the time a test calls the manager.
class BrokerlinkEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("brokerlink-" + std::to_string(::getpid()));
        std::error_code ignored;
        // A folder left by an earlier process with the same id goes first, because creating the
        // link throws when bin already exists.
        fs::remove_all(root, ignored);
        fs::create_directories(root);
        fs::create_directory_symlink(fs::absolute(fs::path(testpaths::installFolder()) / "bin"),
                                     root / "bin");
        ::setenv("QUORVIN_HOME", root.c_str(), 1);
    }
    void TearDown() override
    {
        // The modules are unloaded while the folder they are reached through still stands.
        // remove_all then deletes the link itself, not the installed bin behind it.
        IModulePluginMgr::getInstance()->UnloadAll();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

// This initializer runs before main, in time for RUN_ALL_TESTS. GoogleTest owns the environment,
// so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BrokerlinkEnvironment);

class CRecordingMainWnd : public quorvin_test::CMainWndBase {
public:
    int ShowPanel(std::string name, int type, std::string owner) override
    {
        shown.push_back(name + " " + std::to_string(type) + " " + owner);
        return 1;
    }
    std::vector<std::string> shown;
};

std::string sourceFile(const char* path)
{
    // A file that cannot be opened gives an empty string, so the searches on it fail.
    std::ifstream in(fs::path(testpaths::sourceFolder()) / path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(BrokerlinkTest, TheMenuCommandOpensTheTradePanelShown)
{
    CRecordingMainWnd main;
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    manager->RegisterMainWnd(&main);
    EXPECT_EQ(manager->OnMenuMessage("Brokerlink", "OpenTradePanel", ""), 1);
    // An unknown command also answers 1, so only the recorded calls tell that it opened nothing.
    EXPECT_EQ(manager->OnMenuMessage("Brokerlink", "SomethingElse", ""), 1);
    EXPECT_EQ(manager->OnMenuMessage("Brokerlink", "OpenFundPanel", ""), 1);
    EXPECT_EQ(manager->OnMenuMessage("Brokerlink", "OpenFuturesPanel", ""), 1);
    // The manager outlives this test's local window and must not keep its address.
    manager->RegisterMainWnd(nullptr);
    // Type 1 opens and shows the panel; 3 would open it hidden.
    EXPECT_EQ(main.shown, (std::vector<std::string>{"Brokerlink 1 public_owner", "BrokerlinkFund 1 public_owner",
                                             "BrokerlinkFutures 1 public_owner"}));
}

TEST(BrokerlinkTest, ShippedMenusPanelAndLayoutLeadToThePanel)
{
    for (const char* menu :
         {"lang/resources/xml/3166-menubar.xml", "lang/resources/xml/3183-menubar.xml"})
        for (const char* action : {"action=\"Brokerlink.OpenTradePanel\"", "action=\"Brokerlink.OpenFundPanel\"",
                                   "action=\"Brokerlink.OpenFuturesPanel\""})
            EXPECT_NE(sourceFile(menu).find(action), std::string::npos) << menu << " " << action;
    // The closing quote keeps "Brokerlink" from matching "BrokerlinkFund". These are plain text
    // searches, so the attribute order counts.
    for (const char* panel : {"<Panel name=\"Brokerlink\"", "<Panel name=\"BrokerlinkFund\" position=\"B\"",
                              "<Panel name=\"BrokerlinkFutures\" position=\"B\""})
        EXPECT_NE(sourceFile("host/ship/kwoconfig/sysconfig.xml").find(panel), std::string::npos) << panel;
    for (const char* window : {"location=\"Brokerlink.WndTradePanel\"", "location=\"Brokerlink.WndFundPanel\"",
                               "location=\"Brokerlink.WndFuturesPanel\""})
        EXPECT_NE(sourceFile("host/ship/layout/sys_layout.xml").find(window), std::string::npos) << window;
}
