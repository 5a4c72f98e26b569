// The "ZelTools" commands reach the tools service slots and the host as the menu expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <string>
#include <vector>

#include "SundryBase.h"
#include "SundryCommands.h"
#include "TestPaths.h"

namespace {

// Records every slot a command reaches.
class RecordingSundry : public CSundryBase {
public:
    std::vector<std::string> calls;
    int downloading = 0;

    void ShowCalculator() override { calls.push_back("6"); }
    void ShowBlockCalc(CWnd* parent) override { calls.push_back(parent ? "22 parent" : "22"); }
    void ShowSystemSettings(int page, CWnd*) override { calls.push_back("23 page " + std::to_string(page)); }
    void UploadLog() override { calls.push_back("43"); }
    void ShowUserDataMgr() override { calls.push_back("27"); }
    void CaptureScreen() override { calls.push_back("28"); }
    void ShowUserFeedback(int, int) override { calls.push_back("29"); }
    void ShowWarningSystem(int show) override { calls.push_back("30 show " + std::to_string(show)); }
    void OpenCustomerService(bool tell) override { calls.push_back(tell ? "40 tell" : "40"); }
    void ShowTradeClientLauncher(CWnd*) override { calls.push_back("44"); }
    int ShowDownloadData(const std::vector<common::CodeID>& codes, int show) override
    {
        calls.push_back("33 codes " + std::to_string(codes.size()) + " show " + std::to_string(show));
        return 0;
    }
    int IsDownloading() override { return downloading; }
    int ToggleClipboardMonitor() override { calls.push_back("35"); return 1; }
    void ShowFontScaleSetting() override { calls.push_back("42"); }
};

class RecordingHost : public tools::CommandHost {
public:
    std::vector<std::string> calls;

    IMainWnd* mainWindow() override { return nullptr; }
    IMxMiscellany* miscellany() override { return nullptr; }
    void launchTradeClient(int type, const std::string& name, const std::string& path,
                           const std::string& cell) override
    {
        calls.push_back("launch " + std::to_string(type) + "|" + name + "|" + path + "|" + cell);
    }
    int systemMessageBox(HWND, const std::string& text, const std::string& caption, UINT type) override
    {
        calls.push_back("box " + caption + "|" + text + "|" + std::to_string(type));
        return 1;
    }
    std::string text(int, const char*, const char* fallback) override { return fallback; }
    void openDataBrowser() override { calls.push_back("browser"); }
};

TEST(SundryCommands, EachCommandReachesItsSlot)
{
    const struct {
        const char* command;
        const char* slot;
    } table[] = {
        {"ZelTools.OpenCalc", "6"},
        {"ZelTools.OpenBlockCalc", "22"},
        {"ZelTools.OpenSystemSet", "23 page 0"},
        {"ZelTools.UploadLog", "43"},
        {"ZelTools.OpenUserDefinedMgr", "27"},
        {"ZelTools.OpenCatchScreen", "28"},
        {"ZelTools.OpenUserFeedBack", "29"},
        {"ZelTools.OpenWarningSystem", "30 show 5"},
        {"ZelTools.OpenIntellCustSer", "40 tell"},
        {"ZelTools.TradeSetting", "44"},
        {"ZelTools.DownLoadData", "33 codes 0 show 5"},
        {"ZelTools.ClipboardMonitor", "35"},
        {"ZelTools.OpenFontSetting", "42"},
        // The plug-in manager hands the command without the module id.
        {"OpenCalc", "6"},
    };
    for (const auto& row : table) {
        RecordingSundry sundry;
        RecordingHost host;
        tools::dispatchCommand(row.command, "", sundry, host);
        ASSERT_EQ(sundry.calls.size(), 1u) << row.command;
        EXPECT_EQ(sundry.calls[0], row.slot) << row.command;
        EXPECT_TRUE(host.calls.empty()) << row.command;
    }
}

TEST(SundryCommands, UnknownNullAndOtherCaseDoNothing)
{
    for (const char* command : {static_cast<const char*>(nullptr), "ZelTools.opencalc", "ZelTools.Nothing", ""}) {
        RecordingSundry sundry;
        RecordingHost host;
        tools::dispatchCommand(command, nullptr, sundry, host);
        EXPECT_TRUE(sundry.calls.empty());
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST(SundryCommands, OpenTradeSplitsItsParameter)
{
    const struct {
        const char* param;
        const char* launch; // empty: nothing starts
    } table[] = {
        {"3@@@券商A@@@/opt/trade/a@@@cellid=7", "launch 3|券商A|/opt/trade/a|cellid=7"},
        // An empty part is dropped and the following parts move forward.
        {"3@@@@@@券商A@@@/opt/trade/a@@@cellid=7", "launch 3|券商A|/opt/trade/a|cellid=7"},
        {"3@@@券商A@@@/opt/trade/a", ""},
        {"", ""},
    };
    for (const auto& row : table) {
        RecordingSundry sundry;
        RecordingHost host;
        tools::dispatchCommand("ZelTools.OpenTrade", row.param, sundry, host);
        if (*row.launch) {
            ASSERT_EQ(host.calls.size(), 1u) << row.param;
            EXPECT_EQ(host.calls[0], row.launch);
        } else {
            EXPECT_TRUE(host.calls.empty()) << row.param;
        }
    }
}

TEST(SundryCommands, DefaultTradeWithoutConfigurationOpensTheLauncher)
{
    RecordingSundry sundry;
    RecordingHost host;
    tools::dispatchCommand("ZelTools.OpenDefaultTrade", "", sundry, host);
    EXPECT_EQ(sundry.calls, std::vector<std::string>{"44"});
    EXPECT_TRUE(host.calls.empty());
}

TEST(SundryCommands, ClearHistoryDataRefusesOnlyWhileDownloading)
{
    RecordingSundry idle;
    RecordingHost idleHost;
    tools::dispatchCommand("ZelTools.ClearHisData", "", idle, idleHost);
    EXPECT_TRUE(idleHost.calls.empty());

    // The shipped string table holds a price column's name under 10408: the box keeps its own text.
    struct ShippedTableHost : RecordingHost {
        std::string text(int id, const char*, const char* fallback) override
        {
            return id == 10408 ? "最低价" : fallback;
        }
    };
    RecordingSundry busy;
    busy.downloading = 1;
    ShippedTableHost busyHost;
    tools::dispatchCommand("ZelTools.ClearHisData", "", busy, busyHost);
    ASSERT_EQ(busyHost.calls.size(), 1u);
    EXPECT_EQ(busyHost.calls[0], "box 提示|数据下载还未完成，请取消后再试！|64");
}

TEST(SundryCommands, OpenBlockCancelledSendsNothing)
{
    // The sector picker of the test service answers "cancelled"; without a main window nothing
    // could be sent either, so the host must see no call at all.
    RecordingSundry sundry;
    RecordingHost host;
    tools::dispatchCommand("ZelTools.OpenBlock", "", sundry, host);
    EXPECT_TRUE(host.calls.empty());
}

TEST(SundryCommands, DataBrowserGoesToTheHost)
{
    RecordingSundry sundry;
    RecordingHost host;
    tools::dispatchCommand("ZelTools.DataBrowser", "", sundry, host);
    EXPECT_EQ(host.calls, std::vector<std::string>{"browser"});
}

// Every edition's tools menu leads to the data tools.
TEST(SundryCommands, EveryShippedMenuBarReachesTheDataTools)
{
    namespace fs = std::filesystem;
    int menus = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(testpaths::sourceFolder()) / "lang/resources/xml")) {
        if (entry.path().filename().string().find("-menubar.xml") == std::string::npos)
            continue;
        ++menus;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        for (const char* action : {"\"ZelTools.OpenCalc\"", "\"ZelTools.DownLoadData\"", "\"ZelTools.DataBrowser\"",
                                   "\"ZelTools.ClipboardMonitor\" check=\"true\""})
            EXPECT_NE(text.str().find(action), std::string::npos) << entry.path().filename() << " " << action;
    }
    EXPECT_EQ(menus, 10);
}

} // namespace
