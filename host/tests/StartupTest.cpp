// The start-up and shut-down of the application object against stand-ins for the services
// that are not built yet, each call recorded in order.
#include <gtest/gtest.h>

#include "common/ErrorReport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "CommandLineArgs.h"
#include "HostLog.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "MainFrame.h"
#include "QuorvinApp.h"
#include "SundryBase.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "UpdateObjBase.h"
#include "common/VersionDefine.h"
#include "InfopopBase.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/winmonitor.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/InstanceLock.h"
#include "platform/winuser.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the login window: it returns the scripted code at once and leaves the LoginResult
// untouched, so the start-up has only that code to branch on. The fixture hands it out under
// "Login.LoginObj" while withLogin is set.
class ScriptedLogin : public IDoLogin {
public:
    // The tests set this before InitInstance. With 2 the start-up goes on to its panels, with 1 it
    // ends early (see EarlyEnds), and 3, 4 and 5 change which panels open.
    int answer = 2;
    int Login(int viewType, int mode, LoginResult*) override
    {
        // Both arguments go into the entry, so a test can check how the login was asked for: view
        // type 1 with mode 8 reads "login(1,8)".
        host::traceCall("login(" + std::to_string(viewType) + "," + std::to_string(mode) + ")");
        return answer;
    }
};

// An update engine that has finished at once, finds a forced update and gets a refusal from the
// user. The calls whose order or presence matters are traced; the setters stay silent so that they
// add nothing to the compared traces.
class ScriptedUpdate : public UpdateObjBase {
public:
    // Has to equal the versionName of the scripted replies ("9.0"): the hand-off goes on without
    // asking the user when the two differ. It is a member because GetServerVersion returns a
    // reference to it.
    std::string serverVersion = "9.0";
    void Release() override { host::traceCall("update.Release"); }
    // Reported from the first poll on, so the hand-off doesn't wait. VersionCheckTest's "engine
    // never done" row shows the other side, a state that stays at 0x2 until the poll limit.
    int GetUpdateState() override { return 0xA; }
    void CheckVersion() override { host::traceCall("update.CheckVersion"); }
    void LoadLog() override { host::traceCall("update.LoadLog"); }
    EUpdateType CheckVersionResult() override { return UPDATE_FORCE; }
    int AskUserUpdate(HWND, int) override
    {
        host::traceCall("update.AskUserUpdate");
        // 0 declines the update. Together with UPDATE_FORCE above this makes InitInstance return
        // false.
        return 0;
    }
    void SetUpdateType(EUpdateType) override {}
    void SetUpdateText(const std::string&, const std::string&) override {}
    void SetUpdateServerAddress(const std::string&, int) override {}
    const std::string& GetServerVersion() override { return serverVersion; }
    void CheckVersionImpl(int) override { host::traceCall("update.CheckVersionImpl"); }
};

// Builds a small install folder in a temporary home and replaces the host's services with scripted
// ones, so that a whole start-up runs without network, modules or real boxes. Tests change the
// public members or single services after SetUp and before InitInstance, then compare the trace.
class StartupTest : public ::testing::Test {
protected:
    // Called by the test framework before a test, and again by the tests that loop over cases on
    // the same fixture object. It must therefore put everything back itself and can't rely on the
    // member initialisers, which run once.
    void SetUp() override
    {
        settings = true;
        versionKind = 1;
        boxAnswer = host::HOST_IDCANCEL;
        withLogin = false;
        login.answer = 2;
        update = nullptr;
        versionReply = R"({"data":{"releaseState":0}})";
        fs::create_directories(home.path() / "system/kwoconfig");
        fs::create_directories(home.path() / "public/layout");
        fs::create_directories(home.path() / "bin/log");
        // Overwriting is needed when SetUp runs again in the same home: copy_file would otherwise
        // fail on the existing file. It also repairs sys_layout.xml after the EarlyEnds case that
        // replaces it with a broken document.
        fs::copy_file(testpaths::installFolder("/system/kwoconfig/sysconfig.xml"),
                      home.path() / "system/kwoconfig/sysconfig.xml",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(testpaths::installFolder("/public/layout/sys_layout.xml"),
                      home.path() / "public/layout/sys_layout.xml",
                      fs::copy_options::overwrite_existing);
        // The home must be set before InitInstance, so that the application works on the temporary
        // folder and not on a home inherited from the caller's environment.
        setenv("QUORVIN_HOME", home.path().c_str(), 1);

        // The reset comes before the assignments below, so a service that an earlier case replaced
        // and SetUp doesn't assign, such as createFrame, is dropped rather than carried over.
        host::resetHostServices();
        host::clearTrace();
        host::HostServices& s = host::hostServices();
        // No service object and no module is found by default, which is why kStartupOrder holds so
        // many "skip:" entries. Tests that need one replace this function or loadModule.
        s.serviceObject = [](const char*, void*) -> void* { return nullptr; };
        s.loadModule = [](const char*) -> IModuleRecord* { return nullptr; };
        s.frameNotify = [](int) {};
        s.unloadAll = [] {};
        s.registerMainWnd = [](IMainWnd*) {};
        s.setSystemConfig = [](TiXmlDocument*) {};
        s.preTranslate = [](MSG*) { return 0; };
        s.onIdle = [](long) { return 0; };
        s.menuCommand = [](const char*, const char*, const char*) { return 0; };
        s.feedstoreInit = [] {};
        s.feedstoreRelease = [] {};
        // These functions read the members when called, not now, so a test may still change
        // settings or versionKind after SetUp. In return they hold the fixture's address and must
        // be gone before it is, which TearDown sees to.
        s.hasSystemSettings = [this] { return settings; };
        s.versionKind = [this] { return versionKind; };
        s.exitType = [] { return 1; };
        s.exitNotify = [] { return 0; };
        s.tradeName = [] { return std::string("Brokerlink"); };
        s.apiUrl = [](const std::string& key) { return "http://127.0.0.1:1/" + key; };
        s.systemText = [](int, const std::string& text) { return text; };
        // Answers at once with the scripted button, so no test waits for a user. The caption is
        // traced and the text dropped; a test that needs the text installs its own function.
        s.messageBox = [this](HWND, const std::string&, const std::string& caption, UINT) {
            host::traceCall("messageBox:" + caption);
            return boxAnswer;
        };
        s.startProgram = [](const std::string& program, const std::string&) {
            host::traceCall("startProgram:" + program);
            return true;
        };
        s.endOtherCopy = [](const std::string&) {
            host::traceCall("endOtherCopy");
            return true;
        };
        // Records the end instead of carrying it out. ExitInstance then returns to the test, which
        // can still look at the trace.
        s.terminateProcess = [](int code) { host::traceCall("terminated:" + std::to_string(code)); };
        s.createUpdate = [this]() -> IUpdateObj* { return update; };
        // The version check gets its reply here without a connection. The default reply has
        // releaseState 0, no release, so the start-up runs on past "versionCheck".
        s.httpPost = [this](const std::string&, const std::string&, std::string& reply) {
            reply = versionReply;
            return true;
        };
        // The object manager outlives the fixture, and this lookup holds the fixture's address.
        // withLogin is read at each lookup, so it may be set after SetUp; while it is false the
        // trace shows "skip:login".
        GetObjectManager()->SetServiceLookup([this](const char* id, void*) -> void* {
            return std::string(id) == "Login.LoginObj" && withLogin ? &login : nullptr;
        });
    }

    // Undoes the process-wide state SetUp left: the lookup, the main window pointer, the services
    // and the environment variable. It may run twice in a row, once by hand at the end of a loop
    // and once by the framework. An application object should be destroyed before it runs, because
    // its destruction may still use the services.
    void TearDown() override
    {
        GetObjectManager()->SetServiceLookup({});
        GetObjectManager()->SetMainWnd(nullptr);
        host::resetHostServices();
        unsetenv("QUORVIN_HOME");
    }

    std::vector<std::string> trace() const { return host::traceSnapshot(); }

public:
    // These are public because the arrange functions of EarlyEnds reach them through a StartupTest
    // reference; from a derived test class, protected members can't be accessed that way.
    TestFolder home;
    bool settings = true;
    int versionKind = 1;
    int boxAnswer = host::HOST_IDCANCEL;
    bool withLogin = false;
    ScriptedLogin login;
    IUpdateObj* update = nullptr;
    std::string versionReply = R"({"data":{"releaseState":0}})";
};

// Test programs run side by side: only the single-instance test takes the lock.
const CCommandLineArgs kNoInstanceCheck(std::vector<std::string>{"checkrun=false"});

// The complete trace of a start with the fixture's defaults: no login object, no update engine, no
// modules and no saved placement. It is compared for equality, so an added, missing or moved call
// fails the test. TheFirstUseGuidePlaysAtTheFirstStartOnly derives its own list from it by the
// entries "showFrame" and the last one.
const std::vector<std::string> kStartupOrder = {
    "skip:update",
    "parse:sysconfig.xml,sys_layout.xml",
    "crashHandler",
    "step:Init environment",
    "step:create MainFrame",
    "registerMainWnd",
    "skip:Infopop",
    "step:DoLogin",
    "skip:login",
    "versionCheck",
    "waiting:start",
    "load:Infobar",
    "skip:status bar",
    "feedstore:init",
    "load:KeyBoard.dll",
    "skip:keyboard wizard",
    "setSystemConfig",
    "step:Load Snapkey",
    "load:Snapkey.dll",
    "skip:Snapkey",
    "OpenPanel:quote_diagram",
    "step:OpenPanel MENUFRAME",
    "OpenPanel:menu_frame",
    "step:OpenPanel STATUSBAR",
    "OpenPanel:status_bar",
    "OpenPanel:quote_diagram",
    "step:before MainFrame->ShowWindow",
    "showFrame",
    "step:end MainFrame->ShowWindow",
    "frameNotify:2",
    "skip:ZelTools.MessageCenter",
    "step:end",
    "waiting:end",
    "load:Infopop.dll",
    "skip:Infopop.dll",
    "load:Panehost.dll",
    "skip:Panehost",
    "startupDone",
};

// The trace from WM_CLOSE to the end of ExitInstance, compared for equality. The modules are
// unloaded and the feedstore released before the thread pool shuts down, and the process end comes
// last.
const std::vector<std::string> kShutdownOrder = {
    "frameNotify:1", // the frame's destruction
    "exit:readExitType", "unloadAll", "clearObjects", "feedstore:release", "threadPool:shutdown",
    "terminated:0",
};

// Linux lists one entry per thread of the process in /proc/self/task. A default-constructed
// directory_iterator is the end, so the distance is the number of threads.
size_t threadCount()
{
    return size_t(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// The threads down to at most `most` (a worker told to end leaves the process list only once
// it has run out, which a busy machine may take a while to let it do); false after 20 s.
bool threadsEndTo(size_t most)
{
    // The steady clock keeps the limit at 20 s even if the system time is set meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (threadCount() > most) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(StartupTest, StartsAndEndsInOrder)
{
    CQuorvinApp app;
    // Counted before InitInstance, so whatever threads earlier tests left are part of the base and
    // the threads this start adds are not.
    const size_t threadsBefore = threadCount();
    ASSERT_TRUE(app.InitInstance(kNoInstanceCheck));
    EXPECT_EQ(trace(), kStartupOrder);
    ASSERT_NE(app.MainFrame(), nullptr);
    // The lookup returns a plain pointer, so the frame is first cast to the interface it was
    // registered as. With several base classes the address of the IMainWnd part can differ from
    // that of the frame.
    EXPECT_EQ(GetObjectManager()->GetObject("IMainWnd", nullptr), static_cast<IMainWnd*>(app.MainFrame()));
    EXPECT_TRUE(IsWindowVisible(app.MainFrame()->Hwnd()));
    EXPECT_TRUE(IsZoomed(app.MainFrame()->Hwnd())); // no saved placement: maximised
    EXPECT_EQ(app.MainFrame()->IsStartupDone(), 1);
    EXPECT_EQ(app.MainFrame()->MinTrackWidth(), 1024); // sysconfig.xml's WindowMinSize
    EXPECT_EQ(app.CrashUploadAddress(), "http://127.0.0.1:28180/Dump/");

    // From here on the trace holds the shutdown alone, as kShutdownOrder expects.
    host::clearTrace();
    // The close is queued before Run starts its message loop. Without a waiting close message the
    // loop would have nothing to end it and the test would hang.
    PostMessage(app.MainFrame()->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    app.ExitInstance();
    EXPECT_EQ(trace(), kShutdownOrder);
    // The shared pool's workers are gone again (earlier tests of the program may have left more).
    EXPECT_TRUE(threadsEndTo(threadsBefore)) << threadCount() << " threads, " << threadsBefore << " before";
}

// A section the configuration store writes at its unload on a full disk: the user is told once,
// before the client ends, which file was not saved and why; the earlier file stays whole.
TEST_F(StartupTest, AFileTheModulesCouldNotWriteAtTheExitIsNamedToTheUserBeforeTheEnd)
{
    // The list of unwritten files belongs to the process, so failures left by an earlier test
    // would otherwise turn up in this test's box.
    platform::sys::forgetUnwrittenFilesForTests();
    const std::string settingsFile = (home.path() / "system/kwoconfig/ZelSystemUser.xml").string();
    const std::string formulaFile = (home.path() / "User/FormulaIndexUser.xml").string();
    // Gives the first file a content to lose; the last check of the test reads it back.
    ASSERT_TRUE(platform::sys::writeFileAtomic(settingsFile, "<earlier/>"));
    std::vector<std::string> boxes;
    host::HostServices& s = host::hostServices();
    s.unloadAll = [&] {
        host::traceCall("unloadAll");
        // The store saves on a thread of its own at its unload.
        platform::sys::failWritesForTests(ENOSPC);
        // The writes are made on another thread and joined before the failure is switched off
        // again, so both are sure to meet the full disk. It also shows that a failure noted on one
        // thread reaches the box shown by another.
        std::thread([&] {
            EXPECT_FALSE(platform::sys::writeFileAtomic(settingsFile, "<later/>"));
            EXPECT_FALSE(platform::sys::writeFileAtomic(formulaFile, "<formulas/>"));
        }).join();
        platform::sys::failWritesForTests(0);
    };
    s.messageBox = [&](HWND, const std::string& text, const std::string& caption, UINT flags) {
        host::traceCall("messageBox:" + caption);
        boxes.push_back(text);
        // The low four bits of the flags choose the buttons. Masking them out checks for a lone OK
        // button and leaves the icon free.
        EXPECT_EQ(flags & 0xF, host::HOST_MB_OK);
        return host::HOST_IDOK;
    };
    CQuorvinApp app;
    ASSERT_TRUE(app.InitInstance(kNoInstanceCheck));
    host::clearTrace();
    PostMessage(app.MainFrame()->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    app.ExitInstance();
    // The failure setting and the list outlive this test, so they are put back before the checks
    // below, where a failed ASSERT returns at once.
    platform::sys::failWritesForTests(0);
    platform::sys::forgetUnwrittenFilesForTests();

    const std::vector<std::string> calls = trace();
    // Gives the position of the first matching entry, or calls.size() if there is none. An entry
    // missing on the left of the comparisons below therefore fails them, since nothing is greater
    // than the size.
    const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    // Two writes failed but one box is expected; the loop below then looks for both paths in that
    // single text.
    ASSERT_EQ(boxes.size(), 1u) << "one box for every file not written";
    EXPECT_LT(at("unloadAll"), at("messageBox:保存失败"));
    EXPECT_LT(at("messageBox:保存失败"), at("terminated:0")) << "the box comes before the end";
    for (const std::string& file : {settingsFile, formulaFile})
        EXPECT_NE(boxes[0].find(file), std::string::npos) << file << " not named in:\n" << boxes[0];
    EXPECT_NE(boxes[0].find("磁盘空间已满"), std::string::npos) << boxes[0];
    std::string bytes;
    // The failed write must not have touched the file in place: the content from before the start
    // is still there, neither cut short nor emptied.
    ASSERT_TRUE(platform::sys::readWholeFile(settingsFile, bytes));
    EXPECT_EQ(bytes, "<earlier/>");
}

// Every file written at the exit: no box.
TEST_F(StartupTest, NothingIsToldWhenEveryFileWasWrittenAtTheExit)
{
    platform::sys::forgetUnwrittenFilesForTests();
    const std::string settingsFile = (home.path() / "system/kwoconfig/ZelSystemUser.xml").string();
    // A write that failed during the run and went through at the unload.
    platform::sys::failWritesForTests(ENOSPC);
    // This puts the file on the list of unwritten ones. Nothing clears the list afterwards except
    // the successful write in unloadAll, so the test passes only if that success takes the file
    // off again.
    ASSERT_FALSE(platform::sys::writeFileAtomic(settingsFile, "<earlier/>"));
    platform::sys::failWritesForTests(0);
    host::HostServices& s = host::hostServices();
    s.unloadAll = [&] { EXPECT_TRUE(platform::sys::writeFileAtomic(settingsFile, "<later/>")); };
    int boxes = 0;
    // Counts any box from the start-up onwards, not just one at the exit, and answers OK. The
    // comma makes the count happen before the value is returned.
    s.messageBox = [&](HWND, const std::string&, const std::string&, UINT) { return ++boxes, host::HOST_IDOK; };
    CQuorvinApp app;
    ASSERT_TRUE(app.InitInstance(kNoInstanceCheck));
    PostMessage(app.MainFrame()->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    app.ExitInstance();
    EXPECT_EQ(boxes, 0);
}

// An edition that offers the customer-service client starts it from the shared pool once the
// start-up is through, quietly (no box when no desk is assigned).
class CountingTools : public CSundryBase {
public:
    // Keeps the two ways of calling apart, so a start that would show the user a box is told from
    // a quiet one.
    void OpenCustomerService(bool tellUser) override { (tellUser ? loud : quiet).fetch_add(1); }
    // Atomic because the call comes from a pool thread while the starting thread polls the counts.
    std::atomic<int> quiet{0}, loud{0};
};

// The calls the start-up makes; the shared pool takes no task once a test before has shut it
// down, so this runs in a process of its own (the test program started afresh).
int customerServiceCallsOfAStart(const std::string& home)
{
    // Static, so it is still there if a pool task gets to it after this function has returned.
    static CountingTools tools;
    fs::create_directories(fs::path(home) / "system/kwosetting");
    std::ofstream(fs::path(home) / "system/kwosetting/version.ini")
        << "[Version]\nCustomService=1\n";
    // The version definition is a single shared instance that may have been read before the ini
    // file was written. Reloading makes it see CustomService=1 ahead of InitInstance.
    IVersionDefine::instance()->Reload();
    host::hostServices().serviceObject = [](const char* id, void*) -> void* {
        if (std::string(id) != "ZelTools.MainInterface")
            return nullptr;
        // Cast to the interface before it becomes a void pointer, because the caller can only turn
        // the pointer back into the type it was made from.
        return static_cast<ISundry*>(&tools);
    };
    CQuorvinApp app;
    // 99 can't be mistaken for the expected result of 1, so a failed start shows up as such in the
    // exit code.
    if (!app.InitInstance(kNoInstanceCheck))
        return 99;
    // The task runs on the pool some time after InitInstance returns, so the function waits for
    // it, at most 10 s. If it never comes the result is 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tools.quiet.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Packs both counts into one exit code: one quiet call gives 1, one loud call at least 10, one
    // of each 11. The test accepts 1 alone, which rules out a second quiet call seen by then as
    // well.
    return tools.quiet.load() + 10 * tools.loud.load();
}

TEST_F(StartupTest, CustomerServiceStartsQuietlyWhenTheEditionOffersIt)
{
    // In the "threadsafe" style the test program is started afresh for the statement instead of
    // being forked in the middle of the run, which gives the child an untouched pool and its own
    // SetUp.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The start-up runs first, as the argument, and its application object is destroyed on return.
    // _Exit then passes the result on as the exit code without running static destructors or exit
    // handlers.
    EXPECT_EXIT(std::_Exit(customerServiceCallsOfAStart(home.path().string())),
                ::testing::ExitedWithCode(1), "");
}

TEST_F(StartupTest, SavedPlacementAtTheRightEdgeComesBackToTheLeft)
{
    CQuorvinApp app;
    // Left edge 30 pixels left of the right screen edge, one monitor.
    ASSERT_TRUE(app.StoreWindowPlacement(CRect(1920 - 30, 100, 1920 - 30 + 800, 700), 0, SW_SHOWNORMAL));
    ASSERT_TRUE(app.InitInstance(kNoInstanceCheck));
    RECT rect;
    GetWindowRect(app.MainFrame()->Hwnd(), &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 100);
    EXPECT_EQ(rect.right - rect.left, 800);
    EXPECT_FALSE(IsZoomed(app.MainFrame()->Hwnd()));
    EXPECT_EQ(AfxGetMainWnd(), app.MainFrame());

    // The application's pre-translation reaches the frame's: Alt released alone is swallowed.
    MSG alt {};
    alt.hwnd = app.MainFrame()->Hwnd();
    alt.message = WM_SYSKEYUP;
    alt.wParam = VK_MENU;
    EXPECT_TRUE(app.PreTranslateMessage(&alt));
}

// Maximised without a saved placement, the frame covers the screen's work area exactly: on a
// 1600 x 1000 screen its picture is 1600 x 1000 at 0,0 (its borders grown past the screen
// edges, the frame was 1606 x 1006 at -4,-4 and its screenshot as large).
TEST_F(StartupTest, TheMaximisedFrameCoversTheScreenExactly)
{
    // The screen size is process-wide and has to be set before the application is built, since the
    // frame is maximised during InitInstance.
    platform::setScreenSize(1600, 1000);
    // Puts the usual size back on any way out, including the return of a failed ASSERT. It is
    // declared ahead of the application and is therefore destroyed after it.
    struct DefaultScreen {
        ~DefaultScreen() { platform::setScreenSize(1920, 1080); }
    } defaultScreen;
    CQuorvinApp app;
    ASSERT_TRUE(app.InitInstance(kNoInstanceCheck));
    HWND frame = app.MainFrame()->Hwnd();
    ASSERT_TRUE(IsZoomed(frame));
    MONITORINFO monitor{};
    // GetMonitorInfo requires the size to be filled in by the caller and fails without it.
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &monitor));
    RECT placed{};
    GetWindowRect(frame, &placed);
    EXPECT_TRUE(EqualRect(&placed, &monitor.rcWork))
        << "frame " << placed.left << "," << placed.top << " " << placed.right - placed.left << "x"
        << placed.bottom - placed.top << ", work area " << monitor.rcWork.right - monitor.rcWork.left << "x"
        << monitor.rcWork.bottom - monitor.rcWork.top;
    HBITMAP picture = platform::renderWindow(frame, true);
    ASSERT_NE(picture, nullptr);
    BITMAP info{};
    // Copies the dimensions into info, so the bitmap, which the test has to delete, can go before
    // they are compared.
    GetObject(picture, sizeof info, &info);
    DeleteObject(picture);
    EXPECT_EQ(info.bmWidth, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_EQ(info.bmHeight, monitor.rcWork.bottom - monitor.rcWork.top);
    PostMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    app.ExitInstance();
}

TEST_F(StartupTest, TheFirstUseGuidePlaysAtTheFirstStartOnly)
{
    // The account manager's answer: due until it has played.
    int played = 0;
    // Both functions share the counter: the guide is due while it is 0, and playing it raises it
    // to 1. The counter lives outside the loop below, so the second start finds it already played.
    host::hostServices().guideDue = [&] { return played == 0; };
    host::hostServices().guidePlayed = [&] { ++played; };
    std::vector<std::string> guided = kStartupOrder;
    *std::find(guided.begin(), guided.end(), "showFrame") = "guide:hideFrame";
    // Goes in before the last entry, so the guide plays and the frame is shown just ahead of
    // "startupDone". The replaced "showFrame" above means the frame stays hidden until then.
    guided.insert(guided.end() - 1, {"guide:play", "guide:showWithGuide"});
    struct Start {
        const char* name;
        const std::vector<std::string>& order;
        int playedAfter;
    };
    // The count stays at 1 after the second start, which shows that the guide wasn't played again;
    // that start must give the plain order.
    const Start starts[] = {{"first start", guided, 1}, {"next start", kStartupOrder, 1}};
    // Each start gets a new application object, closed and ended before the next one is built. The
    // fixture, with its home folder and services, stays the same, as it would between two runs.
    for (const Start& start : starts) {
        host::clearTrace();
        CQuorvinApp app;
        ASSERT_TRUE(app.InitInstance(kNoInstanceCheck)) << start.name;
        EXPECT_EQ(trace(), start.order) << start.name;
        EXPECT_EQ(played, start.playedAfter) << start.name;
        // Either way the frame ends up shown with its show command.
        EXPECT_TRUE(IsWindowVisible(app.MainFrame()->Hwnd())) << start.name;
        EXPECT_TRUE(IsZoomed(app.MainFrame()->Hwnd())) << start.name;
        PostMessage(app.MainFrame()->Hwnd(), WM_CLOSE, 0, 0);
        EXPECT_EQ(app.Run(), 0);
        app.ExitInstance();
    }
}

TEST(LogTimeSpan, WritesItsNameAndElapsedTimeWhenItEnds)
{
    TestFolder logs;
    // The folder and the threshold are settings of the whole process. They are saved here and
    // restored before the first ASSERT that follows the span, so a failure doesn't leave later
    // tests logging into a deleted folder.
    const std::string before = journaler::logFolder();
    const int threshold = journaler::threshold();
    journaler::setLogFolder(logs.path().string());
    // The span logs at DEBUG level, so a higher threshold would drop its line and leave the file
    // empty.
    journaler::setThreshold(host::LOG_LEVEL_DEBUG);
    // Flushes before reading, because a line may still be waiting to be written. A log file that
    // doesn't exist yet reads as no lines, which the check inside the span relies on.
    const auto lines = [&] {
        journaler::flushAll();
        std::ifstream in(logs.path() / "Quorvin.log");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    {
        // The enclosing block ends the span: its destructor writes the line before the file is
        // read again.
        CLogTimeSapn span("OpenPanel");
        EXPECT_TRUE(lines().empty()) << "nothing until the span ends";
    }
    const auto written = lines();
    journaler::setLogFolder(before);
    journaler::setThreshold(threshold);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find(" DEBUG "), std::string::npos) << written[0];
    // The misspelt class name is part of the logged text and must match it. The time itself varies
    // from run to run and is left out of the comparison.
    EXPECT_NE(written[0].find(">CLogTimeSapn::~CLogTimeSapn [OpenPanel]span time = "), std::string::npos)
        << written[0];
}

// A module that notes which entities are asked for and creates none, so the start-up has to cope
// with a null window for each.
class RecordingModule : public IModuleRecord {
public:
    std::vector<std::string> entities;
    const char* GetModuleId() const override { return "Module"; }
    const char* GetFileName() const override { return "Module.so"; }
    void* GetHandle() const override { return nullptr; }
    IBizWindow* GetEntityInstance(const char* name, HWND parent) override
    {
        // A parent window, if passed, marks the entry: "CCMDlg" without one, "CCMDlg(parent)" with
        // one. The expected lists have no mark, so they also check that no parent is given.
        entities.push_back(std::string(name) + (parent ? "(parent)" : ""));
        return nullptr;
    }
    void* GetDiagramInstance(const char*) override { return nullptr; }
};

TEST_F(StartupTest, EndOfStartUpEntitiesOfInfopopAndPanehost)
{
    RecordingModule infopop, panehost;
    // The two modules are found by file name and any other stays missing, as in the fixture's
    // default, so the rest of the start-up skips its modules as usual.
    host::hostServices().loadModule = [&](const char* file) -> IModuleRecord* {
        std::string name = file;
        return name == "Infopop.dll" ? &infopop : name == "Panehost.dll" ? &panehost : nullptr;
    };
    CQuorvinApp app;
    ASSERT_TRUE(app.InitInstance(kNoInstanceCheck));
    EXPECT_EQ(infopop.entities, (std::vector<std::string>{"QuestionnaireDlg", "CCMDlg"}));
    EXPECT_EQ(panehost.entities, (std::vector<std::string>{"NewUserDlg", "AdPopDlg"}));
}

// The browser plug-in's runtime starts before the login (whose pages live in it) and ends
// when the program does.
class RuntimeInfopop : public quorvin_test::CInfopopBase {
public:
    // Both calls write into the same trace as the host's own steps, which is what allows their
    // order to be compared with "step:DoLogin" and "unloadAll".
    void InitBrowserRuntime() override { host::traceCall("runtime:start"); }
    void ShutdownBrowserRuntime() override { host::traceCall("runtime:stop"); }
};

TEST_F(StartupTest, TheBrowserRuntimeStartsBeforeTheLoginAndStopsAtTheEnd)
{
    // Static, so the pointer handed out stays valid until the application object is gone.
    static RuntimeInfopop infopop;
    host::hostServices().serviceObject = [](const char* id, void*) -> void* {
        return std::string(id) == "Infopop.MainInterface" ? static_cast<IInfopop*>(&infopop) : nullptr;
    };
    CQuorvinApp app;
    ASSERT_TRUE(app.InitInstance(kNoInstanceCheck));
    std::vector<std::string> started = trace();
    auto at = [&](const std::vector<std::string>& list, const std::string& entry) {
        return std::find(list.begin(), list.end(), entry) - list.begin();
    };
    // A missing entry gives the size of the list. Checking that first tells a runtime that never
    // started from one that started too late.
    ASSERT_LT(at(started, "runtime:start"), long(started.size()));
    EXPECT_LT(at(started, "runtime:start"), at(started, "step:DoLogin"));
    // The position equals the size, so the runtime was not stopped during the start-up; the stop
    // has to show up in the trace after the close.
    EXPECT_EQ(at(started, "runtime:stop"), long(started.size()));
    host::clearTrace();
    PostMessage(app.MainFrame()->Hwnd(), WM_CLOSE, 0, 0);
    app.Run();
    app.ExitInstance();
    std::vector<std::string> ended = trace();
    // The runtime stops while the modules are still loaded. The plug-in that provides it is one of
    // them, so the other order would call into unloaded code.
    EXPECT_LT(at(ended, "runtime:stop"), at(ended, "unloadAll"));
}

// Breaks the start-up at five points, one per case, and checks that each leads to the same end:
// InitInstance returns false, "endStartup" is traced, "startupDone" is not, and no frame is left
// behind.
TEST_F(StartupTest, EarlyEnds)
{
    const struct {
        const char* name;
        // Run after SetUp, so it changes one thing in an otherwise working start. It gets the
        // fixture as an argument, since the table's functions capture nothing.
        std::function<void(StartupTest&)> arrange;
        // The entry right before "endStartup", which tells where the start-up broke off.
        // "frameNotify:1" comes from the destruction of the frame, so the cases that show it had
        // got as far as creating one.
        const char* lastBeforeEnd;
    } cases[] = {
        {"a document that does not parse",
         [](StartupTest& t) {
             std::ofstream(t.home.path() / "public/layout/sys_layout.xml") << "<SysLayout><broken>";
         },
         "parse:sysconfig.xml,sys_layout.xml"},
        {"a frame that cannot load",
         [](StartupTest&) {
             host::hostServices().createFrame = [] {
                 struct FailingFrame : CMainFrame {
                     // Returning FALSE here refuses the creation of the window, so the frame
                     // object exists but never gets its window.
                     BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
                 };
                 return std::unique_ptr<CMainFrame>(std::make_unique<FailingFrame>());
             };
         },
         "frameNotify:1"},
        {"login answers 1",
         [](StartupTest& t) {
             t.withLogin = true;
             t.login.answer = 1;
         },
         "frameNotify:1"},
        {"a compulsory update declined",
         [](StartupTest& t) {
             // Static, because the start-up uses the engine after this function has returned.
             static ScriptedUpdate engine;
             t.update = &engine;
             t.versionReply = R"({"data":{"releaseState":1,"updateType":1,"versionName":"9.0","downloadUrl":"http://127.0.0.1:1/u"}})";
         },
         "frameNotify:1"},
        {"no configuration service at the start panels",
         [](StartupTest& t) { t.settings = false; }, "skip:Snapkey"},
    };
    for (const auto& c : cases) {
        // The framework has called SetUp already; calling it again per case clears the trace and
        // whatever the case before arranged.
        SetUp();
        c.arrange(*this);
        {
            // The inner block destroys the application before TearDown takes the services away
            // from under it.
            CQuorvinApp app;
            EXPECT_FALSE(app.InitInstance(kNoInstanceCheck)) << c.name;
            std::vector<std::string> calls = trace();
            auto end = std::find(calls.begin(), calls.end(), "endStartup");
            ASSERT_NE(end, calls.end()) << c.name;
            // Makes the step back to the entry before "endStartup" below valid; at the beginning
            // of the list there is none.
            ASSERT_NE(end, calls.begin()) << c.name;
            EXPECT_EQ(*(end - 1), c.lastBeforeEnd) << c.name << ": " << ::testing::PrintToString(calls);
            EXPECT_EQ(std::find(calls.begin(), calls.end(), "startupDone"), calls.end()) << c.name;
            EXPECT_EQ(app.MainFrame(), nullptr) << c.name;
            EXPECT_EQ(GetObjectManager()->MainWnd(), nullptr) << c.name;
        }
        TearDown();
    }
}

TEST_F(StartupTest, LoginAndCompulsoryUpdateCalls)
{
    static ScriptedUpdate engine;
    update = &engine;
    withLogin = true;
    versionReply = R"({"data":{"releaseState":1,"updateType":1,"versionName":"9.0","downloadUrl":"http://127.0.0.1:1/u"}})";
    CQuorvinApp app;
    EXPECT_FALSE(app.InitInstance(kNoInstanceCheck));
    std::vector<std::string> calls = trace();
    // With an engine present, its check starts before the documents are parsed: these three
    // entries stand where the default order has "skip:update".
    const std::vector<std::string> expected = {"step:CheckVersion&LoadLog", "update.CheckVersion",
                                               "update.LoadLog"};
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3), expected);
    // Checked for presence, not for order.
    for (const char* call : {"login(1,8)", "update.CheckVersionImpl", "step:CheckUpdate",
                             "update.AskUserUpdate", "update.Release"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    // The login step gave the error reporter its address.
    EXPECT_EQ(CErrorReport::instance()->reportUrl(), "http://127.0.0.1:1/HttpErrorReport");
    // The reporter is a single instance for the whole program; clearing the address keeps later
    // tests from inheriting it.
    CErrorReport::instance()->setReportUrl("");
}

// The panels opened depend on two values. Kind 3 opens the diagram alone, and kind 2 adds
// "information" and "iTP" at the end. Codes 3 and 4 add the trade panel, and code 5 leaves out the
// second diagram. "Brokerlink" is the trade panel's name because the fixture's tradeName returns
// it.
TEST_F(StartupTest, StartPanelsByVersionKindAndLoginCode)
{
    const struct {
        int kind;
        int code;
        std::vector<std::string> panels;
    } cases[] = {
        {3, 2, {"quote_diagram"}},
        {2, 2, {"quote_diagram", "menu_frame", "status_bar", "quote_diagram", "information", "iTP"}},
        {2, 4, {"quote_diagram", "menu_frame", "status_bar", "quote_diagram", "Brokerlink", "information", "iTP"}},
        {1, 4, {"quote_diagram", "menu_frame", "status_bar", "quote_diagram", "Brokerlink"}},
        // The trade panel opens, and once open it is maximised (which opens it again).
        {1, 3, {"quote_diagram", "menu_frame", "status_bar", "quote_diagram", "Brokerlink", "Brokerlink"}},
        {1, 5, {"quote_diagram", "menu_frame", "status_bar"}},
    };
    for (const auto& c : cases) {
        SetUp();
        versionKind = c.kind;
        withLogin = true;
        login.answer = c.code;
        {
            CQuorvinApp app;
            ASSERT_TRUE(app.InitInstance(kNoInstanceCheck));
            std::vector<std::string> panels;
            // Keeps the entries that begin with the prefix, so "step:OpenPanel MENUFRAME" is
            // passed over. The prefix is 10 characters long: "OpenPanel:menu_frame" becomes
            // "menu_frame".
            for (const std::string& call : trace())
                if (call.rfind("OpenPanel:", 0) == 0)
                    panels.push_back(call.substr(10));
            EXPECT_EQ(panels, c.panels) << "kind " << c.kind << " code " << c.code;
        }
        TearDown();
    }
}

TEST(CommandLine, KeysAsTheStartUpReadsThem)
{
    // Each row gives the arguments and the four flags expected from them; the first row holds the
    // defaults. The values are compared strictly for three of the keys, while disable_crush is
    // read as a number by its leading digits: "2abc" counts as 2 and turns crash handling off,
    // "abc" counts as 0 and leaves it on.
    const struct {
        std::vector<std::string> args;
        bool checkRun, hidden, crashHandling, globalHotkey;
    } cases[] = {
        {{}, true, false, true, true},
        {{"checkrun=false"}, false, false, true, true},
        {{"checkrun=False"}, true, false, true, true},  // only the lower-case value skips
        {{"checkrun"}, true, false, true, true},        // no "=": the empty key
        {{"Runbyhof=1"}, true, true, true, true},
        {{"Runbyhof=true"}, true, false, true, true},
        {{"disable_crush=0"}, true, false, true, true},
        {{"disable_crush=2abc"}, true, false, false, true},
        {{"disable_crush=abc"}, true, false, true, true},
        {{"notGlobalHotkey=true"}, true, false, true, false},
        {{"notGlobalHotkey=TRUE"}, true, false, true, true},
        {{"checkrun=false", "checkrun=true"}, true, false, true, true}, // a later key replaces
    };
    for (const auto& c : cases) {
        StartupFlags flags = StartupFlags::from(CCommandLineArgs(c.args));
        std::string name = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(flags.checkRun, c.checkRun) << name;
        EXPECT_EQ(flags.hidden, c.hidden) << name;
        EXPECT_EQ(flags.crashHandling, c.crashHandling) << name;
        EXPECT_EQ(flags.globalHotkey, c.globalHotkey) << name;
    }
    // The split is at the first "=", so the rest of the value may hold more of them. An argument
    // without one is a value under the empty key, not a key, hence the default for "plain".
    CCommandLineArgs args(std::vector<std::string>{"a=b=c", "plain"});
    EXPECT_EQ(args.Get("a"), "b=c");
    EXPECT_EQ(args.Get(""), "plain");
    EXPECT_EQ(args.Get("plain", "dflt"), "dflt");
}

TEST(SingleInstance, LockNamesByInstallFolder)
{
    // The colon, backslashes and dot drop out and the letters become lower case, which leaves a
    // name made from the full path.
    EXPECT_EQ(CQuorvinApp::InstanceLockName("C:\\Quorvin\\Pellavo.exe"), "cquorvinpellavoexe");
    std::string first = CQuorvinApp::InstanceLockName("/opt/one/bin/Pellavo");
    std::string second = CQuorvinApp::InstanceLockName("/opt/two/bin/Pellavo");
    EXPECT_NE(first, second);
    platform::sys::CInstanceLock a, b;
    // The first lock is still held when the second is taken, so success shows that the two names
    // don't shut each other out.
    EXPECT_TRUE(a.acquire(first));
    EXPECT_TRUE(b.acquire(second)); // another install folder runs side by side
}

// A second copy from the same folder: the box; Cancel leaves the first running, OK ends it.
TEST_F(StartupTest, SecondCopyFromTheSameFolder)
{
    // readlink doesn't end the text with a zero. Reading one byte less than the zeroed buffer
    // holds leaves that zero in place.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The path of the running test program gives the name the application works out for itself, so
    // the child's lock is the one InitInstance runs into.
    const std::string lockName = CQuorvinApp::InstanceLockName(self);
    for (int answer : {host::HOST_IDCANCEL, host::HOST_IDOK}) {
        // Lets the child say when it holds the lock. The parent blocks in read until then, so the
        // second copy can't start too early.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t first = fork();
        if (first == 0) {
            platform::sys::CInstanceLock lock;
            char ok = lock.acquire(lockName) ? 1 : 0;
            (void)!write(ready[1], &ok, 1);
            // Holds the lock until a signal ends the child. The _exit behind it keeps the child
            // from ever returning into the test framework.
            pause();
            _exit(0);
        }
        char ok = 0;
        ASSERT_EQ(read(ready[0], &ok, 1), 1);
        ASSERT_EQ(ok, 1);
        close(ready[0]);
        close(ready[1]);

        host::resetHostServices();
        auto realEnd = host::hostServices().endOtherCopy; // the real one: our lock's holder
        SetUp();
        boxAnswer = answer;
        host::hostServices().endOtherCopy = realEnd;
        {
            CQuorvinApp app;
            // Without arguments the instance check is on, unlike in the other tests. InitInstance
            // returns false for both answers.
            EXPECT_FALSE(app.InitInstance(CCommandLineArgs()));
            std::vector<std::string> calls = trace();
            EXPECT_NE(std::find(calls.begin(), calls.end(), "messageBox:提示"), calls.end());
        }
        int status = 0;
        if (answer == host::HOST_IDOK) {
            // Blocks until the child is gone and collects it; the status must show that SIGTERM
            // ended it, not the _exit.
            ASSERT_EQ(waitpid(first, &status, 0), first);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        } else {
            // WNOHANG returns 0 while the child is alive. It is then killed and collected, so the
            // next round can take the same lock.
            EXPECT_EQ(waitpid(first, &status, WNOHANG), 0); // still running
            kill(first, SIGKILL);
            waitpid(first, &status, 0);
        }
        TearDown();
    }
}

} // namespace
