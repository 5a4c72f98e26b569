// The update launcher and the patch installer as programs on a real X display (an Xvfb of
// their own), driven with XTest as a user would: the main program's hand-off has saved the
// update server, bin/Updater asks (its check window stays hidden), downloads with its progress
// window, tells the end, and bin/Hotmend installs, runs the release's script and starts the
// client again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DisplayTestSupport.h"
#include "InstallerLook.h"
#include "UpdateObjBase.h"
#include "UpdateServerFixture.h"
#include "UpdaterDialogs.h"

using namespace updatetest;

namespace {

const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new quorvin_test::DisplayEnvironment);

const std::string kTitle = reinterpret_cast<const char*>(u8"自动升级");

// Waits for what another program does (its windows, its files): the other process gives no
// message to wait on, so its state is looked at until it holds or the failure guard passes.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

// The topmost window of the title once `count` of them are shown.
bool waitForWindows(int count, Place& place)
{
    return waitFor([&] {
        return quorvin_test::xWindowsNamed(kTitle, place.x, place.y, place.width, place.height) == count;
    });
}

void click(int x, int y)
{
    quorvin_test::xMove(x, y);
    quorvin_test::xButton(1, true);
    quorvin_test::xButton(1, false);
}

class UpdaterOnScreen : public UpdateServerTest {
protected:
    void SetUp() override
    {
        UpdateServerTest::SetUp();
        plainLoopback = true;
        // The installed client is a recording stand-in: the installer's restart leaves a mark.
        writeFile(home.path() / "bin/Pellavo", "#!/bin/sh\necho started > \"$(dirname \"$0\")/restarted\"\n");
        ::chmod((home.path() / "bin/Pellavo").c_str(), 0755);
        fs::create_symlink(testpaths::installFolder("/bin/Hotmend"), home.path() / "bin/Hotmend");
        fs::create_directory_symlink(testpaths::installFolder("/skin"), home.path() / "skin");
    }
    void TearDown() override
    {
        if (m_launcher > 0) {
            ::kill(m_launcher, SIGTERM);
            ::waitpid(m_launcher, nullptr, 0);
        }
        UpdateServerTest::TearDown();
    }

    // bin/Updater as the host's hand-off starts it, on the test's display and install folder.
    void startLauncher()
    {
        m_launcher = fork();
        if (m_launcher == 0) {
            ::setenv("QUORVIN_HOME", home.path().c_str(), 1);
            ::setenv("DISPLAY", quorvin_test::xvfb()->name().c_str(), 1);
            ::setenv("QUORVIN_UPDATER_CLEAR_PAUSE_MS", "0", 1);
            const std::string program = testpaths::installFolder("/bin/Updater");
            execl(program.c_str(), program.c_str(), "-mod", "fromquorvin", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // The launcher's exit code once it has ended (-1: it did not end in time).
    int launcherEnd()
    {
        int status = 0;
        const bool ended = waitFor([&] { return ::waitpid(m_launcher, &status, WNOHANG) == m_launcher; });
        if (!ended)
            return -1;
        m_launcher = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_launcher = 0;
};

} // namespace

TEST_F(UpdaterOnScreen, AWholeUpdateFromTheHandOffToTheRestartedClient)
{
    writeFile(home.path() / "bin/tool.txt", "old tool\n");
    writeFile(home.path() / "updatetemp/bin/left.txt", "from an earlier run");
    makeRelease({{"bin/tool.txt", "new tool\n"},
                 {"bin/step.sh", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/script.ran\"\n"}},
                "3.5.7.0", 100, {"bin/step.sh"});
    startServer();
    // The main program's hand-off saves the server list, then starts the launcher and ends.
    engine()->SetUpdateServerAddress(address(), 0);
    startLauncher();

    // The question; the check window that asked it hid itself as it painted, so the question
    // is the only window on the screen.
    Place question;
    ASSERT_TRUE(waitForWindows(1, question)) << "no question";
    EXPECT_EQ(question.width, 536);
    EXPECT_EQ(quorvin_test::xViewableWindows(), 1);
    click(question.x + 415 + 52, question.y + 240 + 18); // "立即升级"

    // The progress window, then the end dialog over it.
    Place end;
    ASSERT_TRUE(waitForWindows(2, end)) << "no end dialog over the progress window";
    click(end.x + 415 + 52, end.y + 240 + 18); // "确定"
    EXPECT_EQ(launcherEnd(), 0);

    // The installer runs on its own and starts the client again.
    ASSERT_TRUE(waitFor([&] { return fs::exists(home.path() / "bin/restarted"); })) << "the client was not started";
    EXPECT_EQ(readFile(home.path() / "bin/tool.txt"), "new tool\n");
    EXPECT_NE(readFile(home.path() / "system/kwoconfig/update.xml").find("3.5.7.0"), std::string::npos);
    EXPECT_EQ(readFile(home.path() / "bin/script.ran"), "ran\n");
    EXPECT_FALSE(fs::exists(home.path() / "updatetemp"));
    EXPECT_FALSE(fs::exists(home.path() / "updatebackup"));
    EXPECT_FALSE(fs::exists(home.path() / "bin/left.txt"));
}

TEST_F(UpdaterOnScreen, AFailedListEndsWithTheEndDialogAndNoInstaller)
{
    makeRelease({{"bin/tool.txt", "new tool\n"}});
    startServer();
    // The manifest no longer matches its signature: the list is refused.
    ASSERT_TRUE(served->breakSignature("update.xml"));
    engine()->SetUpdateServerAddress(address(), 0);
    startLauncher();

    Place question;
    ASSERT_TRUE(waitForWindows(1, question));
    click(question.x + 415 + 52, question.y + 240 + 18);
    Place end;
    ASSERT_TRUE(waitForWindows(2, end));
    click(end.x + 415 + 52, end.y + 240 + 18);
    EXPECT_EQ(launcherEnd(), 1);
    EXPECT_FALSE(fs::exists(home.path() / "updatetemp/system/kwoconfig/ready4copy"));
    EXPECT_FALSE(fs::exists(home.path() / "bin/restarted"));
}

// The skinned windows on the screen are what their headless renders give (QUORVIN_SCREENSHOTS
// keeps what the screen showed).
TEST(UpdateWindowsOnScreen, ProgressAndInstallerShowAsRendered)
{
    CUpdateStatusDlg::LoadSkin();
    UpdateObjBase engine;
    CUpdaterDlg progress(engine);
    ASSERT_TRUE(progress.CreateShown());
    ::KillTimer(progress.m_hWnd, 1001); // no engine steps: only the reports below
    ::KillTimer(progress.m_hWnd, 4);    // the animation holds still for the comparison
    for (int percent : {0, 35, 90}) {
        ::SendMessage(progress.m_hWnd, CUpdaterDlg::kProgressMessage, percent, 0);
        quorvin_test::expectScreenIsTheRender(progress.m_hWnd, "updater_progress_" + std::to_string(percent));
    }
    progress.DestroyWindow();

    InstallerLook installer;
    ASSERT_TRUE(installer.CreateShown());
    ::KillTimer(installer.m_hWnd, 4);
    installer.SetStatus("正在安装升级文件 ....");
    installer.ApplyProgress(0);
    quorvin_test::expectScreenIsTheRender(installer.m_hWnd, "hotmend_status");
    installer.SetStatus("正在执行回滚操作 ....");
    quorvin_test::expectScreenIsTheRender(installer.m_hWnd, "hotmend_rollback");
    installer.DestroyWindow();
    CUpdateStatusDlg::UnloadSkin();
    // Nothing of this program stays on the screen the launcher's cases click on.
    platform::pumpMessages();
    EXPECT_EQ(quorvin_test::xViewableWindows(), 0);
}
