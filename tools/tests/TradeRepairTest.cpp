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
#include "trade/TradeRepairDlg.h"
#include "wirevale/HttpManager.h"

using namespace tools;

namespace {

constexpr const char* kInstallerBytes = "abc";
constexpr const char* kInstallerDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Writes the installer on a thread of its own and reports 50 and 100, or a failure; with
// `hold` it waits until released (or cancelled) before it writes.
class StandInDownloads final : public wirevale::IHttpManager {
public:
    bool fail = false;
    bool hold = false;
    int cancels = 0;

    ~StandInDownloads() { join(); }
    int OpenHandle() override { return 7; }
    int StartDownload(int, const char* const* addresses, int count, const char* savePath,
                      wirevale::DownloadCallback callback, void* user) override
    {
        if (count < 1 || !addresses[0])
            return 0;
        const std::string path = savePath;
        join();
        m_released = m_cancelled = false; // a new download
        m_worker = std::thread([this, path, callback, user] {
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [this] { return !hold || m_released || m_cancelled; });
                if (m_cancelled)
                    return;
            }
            callback(50, 1, 0, user);
            if (fail) {
                callback(0, 1, 1, user);
                return;
            }
            std::ofstream(path, std::ios::binary) << kInstallerBytes;
            callback(100, 3, 0, user);
        });
        return 1;
    }
    void Cancel(int) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++cancels;
        m_cancelled = true;
        m_wake.notify_all();
    }
    void ReleaseHandle(int) override { join(); }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_released = true;
        m_wake.notify_all();
    }

private:
    void join()
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_released = false, m_cancelled = false;
    std::thread m_worker;
};

struct TradeRepairFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        // One repair first: the skin keeps what it makes for the first dialog of the kind.
        static const bool warmed = [] {
            quorvin_test::ScriptOwner first;
            quorvin_test::BoxResponder boxes({IDOK});
            std::string installed;
            first.play({[&first](HWND) { --first.next; }});
            runTradeRepair(CWnd::FromHandle(first.handle), TradeProgram(), "/nonexistent/temp.exe",
                           TradeRepairServices(), installed);
            return true;
        }();
        (void)warmed;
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
            installerThere = std::filesystem::exists(path);
            return true;
        };
        services.findInstalled = [](const TradeProgram&) { return std::string("/home/u/.wine/drive_c/ht/ht.exe"); };
        services.store = [this](int type, const std::string& name, const std::string& path) {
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
    std::ofstream(path, std::ios::binary) << kInstallerBytes;
    EXPECT_EQ(fileSha256(path), kInstallerDigest);
    TradeProgram program;
    EXPECT_FALSE(installerAccepted(program, path)) << "no digest, no run";
    program.downloads = {{"a", ""}, {"b", std::string(64, '0')}};
    EXPECT_FALSE(installerAccepted(program, path));
    program.downloads.push_back({"c", kInstallerDigest});
    EXPECT_TRUE(installerAccepted(program, path));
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
    EXPECT_TRUE(installerThere);
    EXPECT_FALSE(std::filesystem::exists(installer)) << "the installer is deleted after it ran";
    EXPECT_EQ(stored, (std::vector<std::string>{"1 海通证券 /home/u/.wine/drive_c/ht/ht.exe"}));
}

TEST_F(TradeRepairFixture, AWrongDigestOrNoShortcutEndsWithoutAProgramme)
{
    program.downloads[0].sha256 = std::string(64, 'f');
    std::string installed;
    owner->play({waitForTheEnd()});
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    EXPECT_TRUE(ran.empty()) << "an installer of another digest never runs";
    EXPECT_FALSE(std::filesystem::exists(installer));
    EXPECT_TRUE(stored.empty());

    program.downloads[0].sha256 = kInstallerDigest;
    services.findInstalled = [](const TradeProgram&) { return std::string(); };
    owner->play({waitForTheEnd()});
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    EXPECT_EQ(ran.size(), 1u);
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
}

TEST_F(TradeRepairFixture, TheStopQuestionKeepsTheRepairOnCancelAndEndsItOnOk)
{
    downloads.hold = true;
    quorvin_test::BoxResponder boxes({IDCANCEL, IDOK});
    std::string installed;
    bool keptAfterCancel = false;
    owner->play({
        [](HWND dialog) {
            HBITMAP picture = platform::renderWindow(dialog, true);
            EXPECT_TRUE(quorvin_test::matchesGolden(picture, "trade-repair"));
            DeleteObject(picture);
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kTradeRepairCancelId, BN_CLICKED), 0);
        },
        [&](HWND dialog) {
            keptAfterCancel = ::IsWindow(dialog) != FALSE;
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kTradeRepairCancelId, BN_CLICKED), 0);
        },
    });
    EXPECT_FALSE(runTradeRepair(ownerWnd(), program, installer, services, installed));
    EXPECT_TRUE(keptAfterCancel);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "当前正在修复中，是否需要中止修复？");
    EXPECT_GE(downloads.cancels, 1);
    EXPECT_TRUE(ran.empty());
}
