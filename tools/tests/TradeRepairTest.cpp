// "委托修复" with a stand-in download manager whose thread writes the installer: a good digest
// runs the installer and keeps the found path, a wrong one deletes the file unrun, a failed
// download tells of the time-out, and the stop question keeps or ends the repair.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "trade/TradeLaunch.h"
#include "trade/TradeRepairDlg.h"
#include "StandInDownloads.h"

using namespace tools;
using tools_test::kInstallerBytes;
using tools_test::kInstallerDigest;
using tools_test::StandInDownloads;

namespace {

// Holds the inputs of runTradeRepair and records what it did through them. Tests change single
// services before the call, and the owner window's script drives the dialog while the call is
// blocking.
struct TradeRepairFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        // One repair first: the skin keeps what it makes for the first dialog of the kind.
        static const bool warmed = [] {
            quorvin_test::ScriptOwner first;
            quorvin_test::BoxResponder boxes({IDOK});
            std::string installed;
            // Setting the script back by one makes the same step come again, so this dialog too
            // runs until it ends by itself.
            first.play({[&first](HWND) { --first.next; }});
            // A programme without downloads and services left empty are enough here: the dialog
            // only has to be made once.
            runTradeRepair(CWnd::FromHandle(first.handle), TradeProgram(), "/nonexistent/temp.exe",
                           TradeRepairServices(), installed);
            return true;
        }();
        (void)warmed;
        // Comes after the warm-up, which uses an owner window of its own.
        OwnerFixture::SetUp();
        folder = std::filesystem::path(testing::TempDir()) / "trade-repair";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        installer = (folder / "temp.exe").string();
        program.type = kTradeStock;
        program.name = "海通证券";
        program.shortName = "海通";
        program.programName = "ht.exe";
        program.downloads = {{"http://127.0.0.1:1/ht.exe", kInstallerDigest}};
        services.downloads = &downloads;
        services.runInstaller = [this](const std::string& path) {
            ran.push_back(path);
            // Noted at the moment of the run, because the file is deleted afterwards and could not
            // be checked later.
            installerThere = std::filesystem::exists(path);
            return true;
        };
        services.findInstalled = [](const TradeProgram&) { return std::string("/home/u/.wine/drive_c/ht/ht.exe"); };
        services.store = [this](int type, const std::string& name, const std::string& path) {
            // One line for each call, such as "1 海通证券 /home/u/.wine/drive_c/ht/ht.exe", so a test
            // compares type, name and path at once.
            stored.push_back(std::to_string(type) + " " + name + " " + path);
        };
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        OwnerFixture::TearDown();
    }
    // A step that comes back until the dialog ends by itself (or the deadline passes).
    std::function<void(HWND)> waitForTheEnd()
    {
        // The 20 seconds count from the making of the step, not from its first run, so each repair
        // needs a new step.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        return [this, deadline](HWND) {
            if (std::chrono::steady_clock::now() < deadline)
                --owner->next;
            else
                ADD_FAILURE() << "the repair did not end";
        };
    }
    std::filesystem::path folder;
    std::string installer;
    TradeProgram program;
    StandInDownloads downloads;
    TradeRepairServices services;
    std::vector<std::string> ran, stored;
    bool installerThere = false;
};

} // namespace

TEST(TradeRepairDigest, TheFileDigestIsSha256AndOnlyAListedOneIsAccepted)
{
    const std::string path = (std::filesystem::path(testing::TempDir()) / "digest-abc").string();
    // The temporary stream closes at the end of this statement, so the whole file is there when it
    // is read for the digest.
    std::ofstream(path, std::ios::binary) << kInstallerBytes;
    EXPECT_EQ(fileSha256(path), kInstallerDigest);
    TradeProgram program;
    EXPECT_FALSE(installerAccepted(program, path)) << "no digest, no run";
    // One entry without a digest and one well-formed digest of other bytes: neither may accept the
    // file.
    program.downloads = {{"a", ""}, {"b", std::string(64, '0')}};
    EXPECT_FALSE(installerAccepted(program, path));
    // A single matching entry is enough, even behind others that do not match.
    program.downloads.push_back({"c", kInstallerDigest});
    EXPECT_TRUE(installerAccepted(program, path));
    // A file that is missing gives an empty digest and no error.
    EXPECT_EQ(fileSha256(path + ".missing"), "");
    std::filesystem::remove(path);
}

TEST_F(TradeRepairFixture, AGoodDigestRunsTheInstallerAndKeepsTheFoundPath)
{
    std::string installed;
    owner->play({waitForTheEnd()});
    EXPECT_TRUE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    EXPECT_EQ(installed, "/home/u/.wine/drive_c/ht/ht.exe");
    EXPECT_EQ(ran, (std::vector<std::string>{installer}));
    // The installer was still there when it was run; only then is it deleted.
    EXPECT_TRUE(installerThere);
    EXPECT_FALSE(std::filesystem::exists(installer)) << "the installer is deleted after it ran";
    EXPECT_EQ(stored, (std::vector<std::string>{"1 海通证券 /home/u/.wine/drive_c/ht/ht.exe"}));
}

TEST_F(TradeRepairFixture, AWrongDigestOrNoShortcutEndsWithoutAProgramme)
{
    // Well formed but not the digest of the delivered bytes, so the comparison is what stops the
    // run.
    program.downloads[0].sha256 = std::string(64, 'f');
    std::string installed;
    owner->play({waitForTheEnd()});
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    EXPECT_TRUE(ran.empty()) << "an installer of another digest never runs";
    EXPECT_FALSE(std::filesystem::exists(installer));
    EXPECT_TRUE(stored.empty());

    // The second round has the right digest, and now no shortcut is found after the installer ran.
    program.downloads[0].sha256 = kInstallerDigest;
    services.findInstalled = [](const TradeProgram&) { return std::string(); };
    owner->play({waitForTheEnd()});
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    // The first round added nothing, so this one entry is the run of the second round. Nothing is
    // stored without a found path.
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_TRUE(stored.empty());
}

TEST_F(TradeRepairFixture, ABrokersPackageIsInstalledWithoutWineAndARefusedOneAddsNothing)
{
    services.installerRunnable = [] { return false; }; // no wine: a package needs none
    // Zeros with "ustar" at offset 257, where a tar header has its magic. That is enough to be
    // taken for a package; its content is not examined, since installPackage is replaced below.
    std::string package(1024, '\0');
    package.replace(257, 5, "ustar");
    downloads.bytes = package;
    program.downloads[0].sha256.clear(); // a package has no digest in the list
    for (bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        std::vector<std::string> packages;
        services.installPackage = [&](const TradeProgram& of, const std::string& path) {
            // Records whether the file was there when the package was to be installed, as it is
            // gone by the end of the repair.
            packages.push_back(of.name + (std::filesystem::exists(path) ? " there" : " missing"));
            return accepted;
        };
        // Follows the same outcome: only an accepted package leaves a programme to be found and
        // stored.
        services.findInstalled = [accepted](const TradeProgram&) {
            return std::string(accepted ? "/home/u/.local/share/QuorvinTrade/ht/ht" : "");
        };
        stored.clear();
        std::string installed;
        quorvin_test::BoxResponder boxes({IDOK});
        owner->play({waitForTheEnd()});
        EXPECT_EQ(runTradeRepair(ownerWnd(), program, installer, services, installed), accepted);
        EXPECT_EQ(packages, (std::vector<std::string>{"海通证券 there"}));
        EXPECT_TRUE(ran.empty()) << "no Windows installer ran";
        EXPECT_TRUE(boxes.boxes.empty()) << "no box: not the wine message";
        EXPECT_FALSE(std::filesystem::exists(installer));
        EXPECT_EQ(stored, accepted ? std::vector<std::string>{"1 海通证券 /home/u/.local/share/QuorvinTrade/ht/ht"}
                                   : std::vector<std::string>{});
    }
}

// The digest is the right one here, so only the lacking wine keeps the installer from running. It
// is deleted all the same.
TEST_F(TradeRepairFixture, WithoutWineTheInstallerIsDeletedAndTheUserTold)
{
    services.installerRunnable = [] { return false; };
    quorvin_test::BoxResponder boxes({IDOK});
    std::string installed;
    owner->play({waitForTheEnd()});
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kTradeNeedsWine);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(std::filesystem::exists(installer));
    EXPECT_TRUE(stored.empty());
}

TEST_F(TradeRepairFixture, AFailedDownloadTellsOfTheTimeOut)
{
    downloads.fail = true;
    quorvin_test::BoxResponder boxes({IDOK});
    std::string installed;
    owner->play({waitForTheEnd()});
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "网络超时，请检查网络后重试!");
    EXPECT_EQ(boxes.boxes[0].caption, "提示");
    EXPECT_TRUE(ran.empty());

    // The server answered without the installer: the box names the programme and the address.
    downloads.failure = wirevale::kServerRefused;
    owner->play({waitForTheEnd()});
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    // The responder collects the boxes of both repairs, so the second message is at index 1.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text,
              "服务器上没有" + program.name + "的安装程序（" + program.downloads.at(0).address + "），请联系券商后重试!");
    EXPECT_TRUE(ran.empty());
}

TEST_F(TradeRepairFixture, TheStopQuestionKeepsTheRepairOnCancelAndEndsItOnOk)
{
    // The held download does not finish, so the dialog stays open until the script answers the
    // question.
    downloads.hold = true;
    // The answers are used in this order: Cancel for the first question keeps the repair going, OK
    // for the second ends it.
    quorvin_test::BoxResponder boxes({IDCANCEL, IDOK});
    std::string installed;
    bool keptAfterCancel = false;
    owner->play({
        [](HWND dialog) {
            // The picture is taken before the button is pressed, so it shows the dialog at work
            // without the question.
            HBITMAP picture = platform::renderWindow(dialog, true);
            EXPECT_TRUE(quorvin_test::matchesGolden(picture, "trade-repair"));
            DeleteObject(picture);
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kTradeRepairCancelId, BN_CLICKED), 0);
        },
        [&](HWND dialog) {
            // Looked up in a step of its own, after the first question was answered, and checked
            // once the repair has returned.
            keptAfterCancel = ::IsWindow(dialog) != FALSE;
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kTradeRepairCancelId, BN_CLICKED), 0);
        },
    });
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    EXPECT_TRUE(keptAfterCancel);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "当前正在修复中，是否需要中止修复？");
    // A lower bound only: cancelling the download more than once is allowed.
    EXPECT_GE(downloads.cancels, 1);
    EXPECT_TRUE(ran.empty());
}
