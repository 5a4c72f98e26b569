// The update launcher: one run per install folder, the progress window's answers to the
// engine's states and progress reports, and the whole road from the main program's saved
// server list through the download to the patch installer over HTTPS.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "InstallerLook.h"
#include "PatchInstaller.h"
#include "UpdateObjBase.h"
#include "UpdateServerFixture.h"
#include "UpdaterDialogs.h"
#include "UpdaterSteps.h"
#include "common/VersionDefine.h"
#include "common/FilePath.h"
#include "platform/headless.h"
#include "platform/sys/InstanceLock.h"
#include "skin/SkinBase.h"
#include "skin/VeneerApi.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace updatetest;

namespace {

// An engine whose state the test sets; it records what the window asked of it.
class ScriptedEngine : public UpdateObjBase {
public:
    // state is a set of STATE_ bits. The Download calls raise just the STARTED bits; a test raises
    // the DONE bit itself and so decides when a stage ends.
    int state = 0, listResult = 0, filesResult = 0;
    int listStarts = 0, filesStarts = 0, terminates = 0;
    int GetUpdateState() override { return state; }
    int AskUserUpdate(HWND, int) override { return 1; }
    void DownloadList() override
    {
        ++listStarts;
        state |= STATE_LIST_STARTED;
    }
    int DownloadListResult() override { return listResult; }
    void DownloadFiles(HWND) override
    {
        ++filesStarts;
        state |= STATE_FILES_STARTED;
    }
    void DownloadFilesTerminate() override
    {
        // A termination finishes the files stage at once with the failed result 0, so no worker
        // has to be waited for.
        ++terminates;
        filesResult = 0;
        state |= STATE_FILES_DONE;
    }
    int DownloadFilesResult() override { return filesResult; }
};

// The progress window with its end dialog recorded instead of shown.
class ProgressWindow : public CUpdaterDlg {
public:
    using CUpdaterDlg::CUpdaterDlg;
    // Kept as a list, so a dialog shown twice fails the comparison as surely as a wrong text.
    std::vector<std::pair<std::string, std::string>> ends;
    void ShowEnd(const std::string& first, const std::string& second) override { ends.emplace_back(first, second); }
    // Runs the timer handler directly, so a test advances the window one step at a time without
    // waiting for the real timer.
    void tick() { OnTimer(1001); }
    // The tests create the window without DoModal, so the outcome is read from the field that its
    // return value would come from.
    int result() const { return m_nModalResult; }
};

// The programs' skin from the run's install folder, for the tests that show the windows as the
// programs do; removed afterwards so no painter outlives the test.
class SkinnedWindows : public ::testing::Test {
protected:
    // Loading and unloading enclose each test, so a test has to destroy its windows before it
    // returns.
    void SetUp() override { CUpdateStatusDlg::LoadSkin(); }
    void TearDown() override { CUpdateStatusDlg::UnloadSkin(); }
    // The skin record the window's painter draws from ("" without a painter).
    static std::string painterSkin(HWND window)
    {
        // The painter is looked up afresh at each call, because a progress report can change the
        // skin behind the window.
        CSkinBase* painter = CSkinBase::FromWindow(window);
        return painter ? painter->m_skinName : std::string();
    }
};

} // namespace

TEST(UpdaterInstance, OneRunPerInstallFolder)
{
    // The colon and both backslashes drop out and the rest is lower-cased; in the next case the
    // digit 2 stays while its dot goes.
    EXPECT_EQ(updater::instanceName("D:\\Soft\\Client"), "dsoftclientupdatermutex");
    EXPECT_EQ(updater::instanceName("/opt/Quorvin.2"), "optquorvin2updatermutex");
    TestFolder one, other;
    // All three locks live to the end of the test, so the first is still held when the second asks
    // for the same name.
    platform::sys::CInstanceLock first, second, elsewhere;
    ASSERT_TRUE(first.acquire(updater::instanceName(one.path().string())));
    EXPECT_FALSE(second.acquire(updater::instanceName(one.path().string())));
    EXPECT_TRUE(elsewhere.acquire(updater::instanceName(other.path().string())));
}

TEST(UpdaterFolders, DownloadAndBackupFoldersAreCleared)
{
    TestFolder home;
    writeFile(home.path() / "updatetemp/bin/x", "x");
    writeFile(home.path() / "updatebackup/bin/y", "y");
    // A pause of 0 keeps the retries from sleeping, should a folder resist removal.
    EXPECT_TRUE(updater::clearFolders(home.path().string(), 20, 0));
    EXPECT_FALSE(fs::exists(home.path() / "updatetemp"));
    EXPECT_FALSE(fs::exists(home.path() / "updatebackup"));
}

// The version folder of a run stays only when something was put in it.
TEST(UpdaterFolders, TheVersionFolderGoesWhenEmpty)
{
    // This folder belongs to the run's common library, not to a TestFolder, so it is removed by
    // hand before and after the test.
    const fs::path folder = fs::path(IFilePath::instance()->GetProgramFolder(1)) / IVersionDefine::instance()->GetVersion();
    fs::remove_all(folder);
    updater::prepareVersionPath();
    EXPECT_TRUE(fs::is_directory(folder));
    updater::prepareVersionPath(); // the run makes it more than once
    updater::releaseVersionPath();
    EXPECT_FALSE(fs::exists(folder));
    updater::releaseVersionPath(); // nothing there: nothing happens
    updater::prepareVersionPath();
    writeFile(folder / "kept.txt", "x");
    updater::releaseVersionPath();
    EXPECT_TRUE(fs::exists(folder / "kept.txt"));
    fs::remove_all(folder);
}

TEST(UpdaterProgress, StatesLeadThroughListAndFilesToTheEnd)
{
    // One row is one path through the window: the results the engine reports, whether the user
    // cancels, the two lines of the end dialog and the modal result.
    struct Case {
        const char* what;
        int listResult, filesResult;
        bool cancel;
        std::pair<std::string, std::string> end;
        int result;
    };
    // The empty pair in the cancel row is never compared; that row expects no dialog at all.
    const Case cases[] = {
        {"a whole download", 1, 1, false, {"升级文件下载完毕", "即将为您安装新版本"}, IDOK},
        {"a failed list", 0, 0, false, {"更新列表下载失败，无法继续升级", ""}, IDCANCEL},
        {"failed files", 1, 0, false, {"下载升级文件失败，无法继续升级", "请卸载重新安装"}, IDCANCEL},
        {"cancel during the files", 1, 0, true, {}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedEngine engine;
        // The check and the log count as finished from the start, so the first tick goes straight
        // to the list.
        engine.state = STATE_CHECK_STARTED | STATE_CHECK_DONE | STATE_LOG_STARTED | STATE_LOG_DONE;
        ProgressWindow window(engine);
        ASSERT_TRUE(window.CreateShown());
        EXPECT_EQ(window.status(), "正在下载更新列表 ...");
        window.tick();
        EXPECT_EQ(engine.listStarts, 1);
        // Playing the engine's worker: the DONE bit and the result are both in place before the
        // next tick looks at them.
        engine.state |= STATE_LIST_DONE;
        engine.listResult = c.listResult;
        window.tick();
        if (c.listResult) {
            // The tick that sees the finished list also starts the files, so no further tick lies
            // between the two stages.
            EXPECT_EQ(engine.filesStarts, 1);
            EXPECT_EQ(window.status(), "开始下载升级文件 ...");
            // The cancel arrives as the button's own click message and takes effect inside
            // SendMessage; no tick follows it.
            if (c.cancel) {
                ::SendMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(CUpdaterDlg::kCancelId, BN_CLICKED),
                              reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, CUpdaterDlg::kCancelId)));
                EXPECT_EQ(engine.terminates, 1);
            } else {
                // A result of 1 leads to IDOK and the installing text, 0 to IDCANCEL and the
                // failure text.
                engine.filesResult = c.filesResult;
                engine.state |= STATE_FILES_DONE;
                window.tick();
            }
        } else {
            // A failed list must end the run without asking for any file.
            EXPECT_EQ(engine.filesStarts, 0);
        }
        // A user who cancels gets no end dialog, while the other paths show exactly one.
        if (c.cancel)
            EXPECT_TRUE(window.ends.empty());
        else
            ASSERT_EQ(window.ends, (std::vector<std::pair<std::string, std::string>>{c.end}));
        EXPECT_EQ(window.result(), c.result);
        // The window holds a reference to this row's engine, so it is taken down while that engine
        // still exists.
        window.DestroyWindow();
    }
}

class UpdaterSkinned : public SkinnedWindows {};

TEST_F(UpdaterSkinned, ReportsMoveTheStepsAndAFullOneChangesNothing)
{
    ScriptedEngine engine;
    ProgressWindow window(engine);
    ASSERT_TRUE(window.CreateShown());
    ::KillTimer(window.m_hWnd, 4); // the animation stays on its first frame for the pictures
    // The window starts on a skin of its own; the numbered ones come with the first report.
    EXPECT_EQ(painterSkin(window.m_hWnd), "UpdateDlg");
    // Before the first report the ground shows where the bar will be.
    auto barPixel = [&] {
        // Pending messages are handled first, so the picture shows the state after the last
        // report.
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(window.m_hWnd);
        HDC memory = ::CreateCompatibleDC(nullptr);
        HGDIOBJ previous = ::SelectObject(memory, picture);
        // This one point lies where the bar is drawn: it has the dark ground colour before the
        // reports and the bar's blue after them.
        const COLORREF colour = ::GetPixel(memory, 45, 175);
        ::SelectObject(memory, previous);
        ::DeleteDC(memory);
        DeleteObject(picture);
        return colour;
    };
    EXPECT_EQ(barPixel(), RGB(0x12, 0x12, 0x12));
    // The percentages cover the first step, a value between two steps and the last step.
    const std::pair<int, const char*> pictures[] = {{0, "updater_progress_0"}, {35, "updater_progress_35"},
                                                    {90, "updater_progress_90"}};
    for (const auto& [percent, golden] : pictures) {
        ::SendMessage(window.m_hWnd, CUpdaterDlg::kProgressMessage, percent, 0);
        // Whole-number division picks the step: 35 / 10 gives 3, hence the skin updaterDlg3, and
        // 90 gives 9.
        EXPECT_EQ(window.step(), percent / 10);
        EXPECT_EQ(painterSkin(window.m_hWnd), "updaterDlg" + std::to_string(percent / 10));
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(window.m_hWnd);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, golden));
        DeleteObject(picture);
    }
    ::SendMessage(window.m_hWnd, CUpdaterDlg::kProgressMessage, 100, 0);
    // By the same division 100 would be step 10, yet the window stays on step 9 and keeps the skin
    // it had.
    EXPECT_EQ(window.step(), 9);
    EXPECT_EQ(painterSkin(window.m_hWnd), "updaterDlg9");
    EXPECT_EQ(barPixel(), RGB(0x2B, 0x87, 0xE8));
    window.DestroyWindow();
}

TEST_F(UpdaterSkinned, TheAnimationRunsAlongTheTopEveryTenthOfASecond)
{
    ScriptedEngine engine;
    ProgressWindow window(engine);
    ASSERT_TRUE(window.CreateShown());
    // The file is loaded a second time here just to learn its number of frames, which the window
    // does not tell.
    platform::CImage animation;
    ASSERT_TRUE(animation.LoadFile(testpaths::installFolder("/skin/ZelSkins/Login/updater/updater.gif")));
    ASSERT_GT(animation.FrameCount(), 1);
    const int start = window.animationFrame();
    // The loop runs once through all frames, so its last pass checks the wrap: with 4 frames and a
    // start of 0 the values are 1, 2, 3, 0. No messages are pumped meanwhile, so queued timer
    // ticks can't add a step.
    for (int i = 1; i <= animation.FrameCount(); ++i) {
        ::SendMessage(window.m_hWnd, WM_TIMER, 4, 0);
        EXPECT_EQ(window.animationFrame(), (start + i) % animation.FrameCount());
    }
    window.DestroyWindow();
}

TEST(UpdaterCheck, HidesItselfAsItPaintsAndDrawsTheBusyMark)
{
    ScriptedEngine engine;
    engine.state = STATE_CHECK_STARTED; // the check is under way: the timer asks nothing
    CCheckVerDlg check(engine);
    ASSERT_TRUE(check.CreateModeless());
    ::KillTimer(check.m_hWnd, 100); // the busy mark stays on its first frame for the picture
    ::ShowWindow(check.m_hWnd, SW_SHOW);
    ::UpdateWindow(check.m_hWnd);
    // Lets what the paint left in the queue run before the visibility is checked.
    platform::pumpMessages();
    EXPECT_FALSE(::IsWindowVisible(check.m_hWnd));
    RECT client{};
    ::GetClientRect(check.m_hWnd, &client);
    EXPECT_EQ(client.right, 470);
    EXPECT_EQ(client.bottom, 200);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, with its first row at the top; the size is
    // that of the client area checked above.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 470, -200, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, picture);
    // The window is hidden by now, so its content is drawn straight into a memory context instead
    // of being taken from the screen.
    check.Draw(memory);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "updater_check"));
    DeleteObject(picture);
    // The busy mark walks with the 50 ms timer.
    const int frame = check.frame();
    ::SendMessage(check.m_hWnd, WM_TIMER, 100, 0);
    // The timer was killed above, so the message sent by hand is the one step counted.
    EXPECT_EQ(check.frame(), frame + 1);
    check.DestroyWindow();
}

class UpdaterRoad : public UpdateServerTest {};

TEST_F(UpdaterRoad, TheSavedServerIsCheckedDownloadedAndInstalled)
{
    writeFile(home.path() / "bin/tool.txt", "old tool\n");
    // The larger file has 200 x 1024 = 204800 bytes, and its size is checked again after the
    // install.
    makeRelease({{"bin/tool.txt", "new tool\n"}, {"bin/big.dat", std::string(200 * 1024, 'q')},
                 {"system/kwoconfig/notes.txt", "notes\n"}});
    startServer();
    // The main program's hand-off saves the server list.
    engine()->SetUpdateServerAddress(address(), 0);

    // Created after the address is saved, because the constructor reads the server list; an engine
    // made earlier would not have it.
    CUpdaterEngine* launcher = new CUpdaterEngine(home.path().string());
    // The engine is given back through Release(), so the holder needs a deleter of its own in
    // place of delete.
    std::unique_ptr<CUpdaterEngine, void (*)(CUpdaterEngine*)> held(launcher, [](CUpdaterEngine* e) { e->Release(); });
    launcher->EnableAskUserDialog(0);
    launcher->CheckVersion();
    // Each stage runs in the background: its result is read after its DONE bit is seen, and the
    // next stage starts after that.
    ASSERT_TRUE(waitForState(*launcher, STATE_CHECK_DONE));
    EXPECT_EQ(launcher->CheckVersionResult(), UPDATE_ASK);
    launcher->DownloadList();
    ASSERT_TRUE(waitForState(*launcher, STATE_LIST_DONE));
    ASSERT_EQ(launcher->DownloadListResult(), 1);
    launcher->DownloadFiles(nullptr);
    ASSERT_TRUE(waitForState(*launcher, STATE_FILES_DONE));
    // A failed download prints the engine's last error along with the assertion.
    ASSERT_EQ(launcher->DownloadFilesResult(), 1) << launcher->getLastError();

    CPatchInstaller installer(home.path().string());
    // The installer gets the install folder, the folder the download filled and the one for
    // backups; Scan has to come before Install, which works on what it found.
    installer.Scan({}, home.path().string(), home.path().string() + "/updatetemp",
                   home.path().string() + "/updatebackup");
    ASSERT_TRUE(installer.Install());
    // The old text was written at the start, so this shows that an existing file is replaced,
    // while the next two did not exist before.
    EXPECT_EQ(readFile(home.path() / "bin/tool.txt"), "new tool\n");
    EXPECT_EQ(fs::file_size(home.path() / "bin/big.dat"), 200u * 1024);
    EXPECT_EQ(readFile(home.path() / "system/kwoconfig/notes.txt"), "notes\n");
    // The installed manifest now carries the release's version, which the next check would compare
    // with.
    EXPECT_NE(readFile(home.path() / "system/kwoconfig/update.xml").find("3.5.7.0"), std::string::npos);
    EXPECT_EQ(installer.autorun(), "bin/Pellavo");
    // A successful install leaves neither work folder behind.
    EXPECT_FALSE(fs::exists(home.path() / "updatetemp"));
    EXPECT_FALSE(fs::exists(home.path() / "updatebackup"));
}

class HotmendWindow : public SkinnedWindows {};

TEST_F(HotmendWindow, StatusAndErrorPictures)
{
    InstallerLook window;
    ASSERT_TRUE(window.CreateShown());
    ::KillTimer(window.m_hWnd, 4); // the animation stays on its first frame for the pictures
    window.SetStatus("正在安装升级文件 ....");
    // Progress 0 puts the window on the first numbered skin, which both status pictures show.
    window.ApplyProgress(0);
    EXPECT_EQ(painterSkin(window.m_hWnd), "updaterDlg0");
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(window.m_hWnd);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "hotmend_status"));
    DeleteObject(picture);
    // A failed file: the roll-back's status, then the error as the program shows it.
    window.SetStatus("正在执行回滚操作 ....");
    // The new status text has to be painted before the picture is taken, or the earlier one could
    // still show.
    platform::pumpMessages();
    picture = platform::renderWindow(window.m_hWnd);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "hotmend_rollback"));
    DeleteObject(picture);
    window.DestroyWindow();

    const std::string error = "在安装\"/opt/quorvin/bin/Pellavo\"时出错\r\n错误原因：磁盘空间不足。";
    std::string shown;
    // The responder stands in for the user: it gets the box while it is open, keeps its text and
    // picture, and its IDOK becomes the return value of AfxMessageBox.
    auto previous = platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& box) {
        shown = box.text;
        HBITMAP boxPicture = platform::renderWindow(box.box);
        EXPECT_TRUE(quorvin_test::matchesGolden(boxPicture, "hotmend_error"));
        DeleteObject(boxPicture);
        return IDOK;
    });
    EXPECT_EQ(AfxMessageBox(error, MB_OK), IDOK);
    // The responder refers to a local string, so the earlier one must be back before this test
    // returns.
    platform::setMessageBoxResponder(previous);
    EXPECT_EQ(shown, error);
}

// bin/Updater on an install folder of the test's own, without a display: a second run in the
// same folder ends at once and touches nothing; a run of its own clears the folders first.
TEST(UpdaterProgram, ASecondRunInTheSameFolderEndsAtOnce)
{
    TestFolder home;
    writeFile(home.path() / "updatetemp/bin/x", "x");
    // Runs the real program in a child process, so its environment changes stay out of the test,
    // and returns its exit code.
    auto run = [&] {
        pid_t child = fork();
        if (child == 0) {
            ::setenv("QUORVIN_HOME", home.path().c_str(), 1);
            ::unsetenv("DISPLAY");
            const std::string program = testpaths::installFolder("/bin/Updater");
            execl(program.c_str(), program.c_str(), "-mod", "fromquorvin", static_cast<char*>(nullptr));
            // Reached when the program could not be started; 127 differs from both the 0 and the 1
            // expected below.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal has no exit code; -1 can't be mistaken for one, as those run
        // from 0 to 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    {
        // The test process holds the lock itself, under the name the launcher derives from the
        // same folder. The block's end frees it, so the run after it counts as the first.
        platform::sys::CInstanceLock first;
        ASSERT_TRUE(first.acquire(updater::instanceName(home.path().string())));
        EXPECT_EQ(run(), 0);
        // The file is still there, so the refused run ended before it reached the clearing.
        EXPECT_TRUE(fs::exists(home.path() / "updatetemp/bin/x"));
    }
    EXPECT_EQ(run(), 1); // no display: nobody to ask
    // The folder is gone although the run failed, so the clearing comes before the display is
    // needed.
    EXPECT_FALSE(fs::exists(home.path() / "updatetemp"));
}
