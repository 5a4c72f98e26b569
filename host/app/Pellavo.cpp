// Pellavo: the main program. Starts the client (CQuorvinApp), runs its message loop and shuts it
// down; exports the object registry and the module table to the plug-ins.
//
// Options of our own (besides the system's key=value arguments):
//   --screenshot=FILE   saves the main frame as a PNG once it is up on the quote server and its
//                       quote tables show quotes (at most 20 s), and closes the client
//   --open=NAME[,NAME]  opens these panels (by their names in sysconfig.xml) once the frame is up
#include <atomic>
#include <dlfcn.h>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CommandLineArgs.h"
#include "FrameChannel.h"
#include "GuideDialogs.h"
#include "HostLog.h"
#include "HostObjects.h"
#include "MainFrame.h"
#include "QuorvinApp.h"
#include "StatusLines.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/winuser.h"

extern "C" {

__attribute__((visibility("default"))) void* MxwGetObject(const char* id, void* param)
{
    return GetObjectManager()->GetObject(id, param);
}

__attribute__((visibility("default"))) int MxwGetModuleHandle(const char* moduleName)
{
    IModuleRecord* record = moduleName ? IModulePluginMgr::getInstance()->GetModule(moduleName) : nullptr;
    // The handle as the system's int: a non-zero token of the loaded module.
    return record && record->GetHandle()
               ? int(reinterpret_cast<uintptr_t>(record->GetHandle()) & 0x7FFFFFFF) | 1
               : 0;
}

} // extern "C"

namespace {

struct ScreenshotTimer {
    std::string path;
    HWND frame = nullptr;
    HWND guide = nullptr; // the first-use guide over the frame (paged through by the user)
    int ticks = 0;
    bool settling = false; // the tables have painted quotes: one more tick for the rest of the page
};
ScreenshotTimer g_screenshot;

int g_endPipe[2] = {-1, -1};
// An end asked for by a signal, and the frame it closes once the start-up has shown it. Both
// under one lock: either the signal's thread finds the frame and closes it, or main finds the
// request as it takes the frame over and closes it itself.
std::mutex g_endLock;
bool g_endRequested = false;
HWND g_frameWindow = nullptr;
void onEndSignal(int signal)
{
    const char code = char(signal);
    (void)!write(g_endPipe[1], &code, 1);
}
constexpr UINT_PTR kScreenshotTimer = 0x5C5C;

// The frame closed without the exit question.
void closeFrame(HWND frameWindow)
{
    PostMessage(frameWindow, WM_FRAME_CLOSE_NO_ASK, 0, 0);
    PostMessage(frameWindow, WM_CLOSE, 1, 0);
}

// How many shown quote tables of the quote table plug-in hold quotes: -1 while one is busy,
// -2 when the plug-in is not loaded (nothing to wait for).
int filledQuoteTables()
{
    IModuleRecord* record = IModulePluginMgr::getInstance()->GetModule("Quoteboard");
    void* handle = record != nullptr ? record->GetHandle() : nullptr;
    using Count = int (*)();
    auto count = handle != nullptr ? reinterpret_cast<Count>(dlsym(handle, "QuoteboardFilledTables")) : nullptr;
    return count != nullptr ? count() : -2;
}

void CALLBACK screenshotTick(HWND, UINT, UINT_PTR id, DWORD)
{
    // Wait for the data centre's first connections (at most 10 s) and then for the page's quote
    // tables to show their first quotes (at most 20 s in all), then save and close.
    ++g_screenshot.ticks;
    // The picture is the main window as the user sees it: while the first-use guide covers the
    // frame (a first start: the user pages through it), wait for it (at most a minute).
    if (g_screenshot.guide != nullptr && IsWindowVisible(g_screenshot.guide)) {
        if (g_screenshot.ticks < 120)
            return;
        if (g_screenshot.ticks == 120)
            std::fprintf(stderr, "Pellavo: the first-use guide is still shown after a minute; the screenshot shows it\n");
    }
    const bool connected = host::quoteServerConnected();
    if (!connected && g_screenshot.ticks < 20)
        return;
    const int filled = connected ? filledQuoteTables() : -2;
    const bool waiting = filled == 0 || filled == -1;
    if (connected && filled == -2) // saved at this tick
        std::fprintf(stderr, "Pellavo: the quote table plug-in is not loaded; the screenshot does not wait for quotes\n");
    if (waiting && g_screenshot.ticks < 40)
        return;
    if (waiting && !g_screenshot.settling)
        std::fprintf(stderr, "Pellavo: no quote table shows quotes after 20 s; the screenshot shows the window as it is\n");
    // One more tick once the tables have painted their quotes: the page's other diagrams, told
    // of the same quotes, paint theirs.
    if (!waiting && filled >= 0 && !g_screenshot.settling) {
        g_screenshot.settling = true;
        return;
    }
    KillTimer(g_screenshot.frame, id);
    bool saved = false;
    // The whole frame, its border too: zoomed it covers the work area exactly, so the picture of
    // a maximised frame is the screen's.
    const bool withFrame = true;
    if (platform::displayStarted()) {
        platform::flushDisplay();
        saved = platform::saveScreenshotPng(g_screenshot.frame, g_screenshot.path, withFrame);
    } else {
        saved = platform::saveWindowPng(g_screenshot.frame, g_screenshot.path, withFrame);
    }
    if (saved)
        std::printf("Pellavo: screenshot saved to %s\n", g_screenshot.path.c_str());
    else
        std::fprintf(stderr, "Pellavo: the screenshot could not be saved to %s\n", g_screenshot.path.c_str());
    std::fflush(stdout);
    PostMessage(g_screenshot.frame, WM_CLOSE, 1, 0);
    PostMessage(g_screenshot.frame, WM_FRAME_CLOSE_NO_ASK, 0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> systemArgs;
    std::string screenshot;
    std::string openPanels;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0)
            screenshot = argv[i] + 13;
        else if (std::strncmp(argv[i], "--open=", 7) == 0)
            openPanels = argv[i] + 7;
        else
            systemArgs.emplace_back(argv[i]);
    }
    CCommandLineArgs args(systemArgs);
    CCommandLineArgs::SetProcessArgs(args);

    // With a desktop the windows are shown on it; without one the client runs headless.
    if (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) {
        if (platform::startDisplay())
            std::printf("Pellavo: the client shows on display %s, the login dialog first\n", platform::displayName().c_str());
        else
            std::fprintf(stderr, "Pellavo: display %s cannot be opened; running without a screen\n",
                         std::getenv("DISPLAY"));
        std::fflush(stdout);
    }

    // SIGINT, SIGTERM and SIGHUP (Ctrl-C, the other copy's "end it", the run script, the
    // desktop's logout, which sends SIGTERM and SIGHUP) close the client in order: the handler
    // only writes to a pipe; a thread reads it and closes the frame without the exit question.
    if (pipe2(g_endPipe, O_CLOEXEC) == 0) {
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }

    // A signal during the start-up (the login dialog, say) ends the start-up: the quit message
    // cancels a modal dialog and the host stops there. Once the frame is up it closes the frame.
    const DWORD uiThread = GetCurrentThreadId();
    MSG first;
    PeekMessage(&first, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists from now on
    std::thread endWaiter([uiThread] {
        char received = 0;
        while (read(g_endPipe[0], &received, 1) < 0 && errno == EINTR) {
        }
        if (received == 0)
            return; // the client ended by itself
        std::printf("Pellavo: signal %d, closing\n", int(received));
        std::fflush(stdout);
        std::lock_guard lock(g_endLock);
        g_endRequested = true;
        if (g_frameWindow)
            closeFrame(g_frameWindow);
        else
            PostThreadMessage(uiThread, WM_QUIT, 0, 0);
    });
    auto stopEndWaiter = [&endWaiter] {
        const char ended = 0;
        (void)!write(g_endPipe[1], &ended, 1);
        endWaiter.join();
    };

    static CQuorvinApp app;
    if (!app.InitInstance(args)) {
        stopEndWaiter();
        journaler::flushAll();
        // A start-up that a signal ended (its login dialog cancelled) ends as the user asked.
        std::lock_guard lock(g_endLock);
        return g_endRequested ? 0 : 1;
    }
    CMainFrame* frame = app.MainFrame();
    {
        // A signal after the login ended no start-up step but the modal ones: its quit is taken
        // back, and the frame now up closes in order (its exit saves, the modules unloaded after
        // it is gone), as it does for a signal from here on.
        std::lock_guard lock(g_endLock);
        g_frameWindow = frame->Hwnd();
        if (g_endRequested) {
            MSG quit;
            PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
            closeFrame(g_frameWindow);
        }
    }
    std::printf("Pellavo: the main window is up\n");
    std::fflush(stdout);
    frame->SetStatusProvider(host::statusLines);
    for (size_t at = 0; at < openPanels.size();) {
        size_t comma = openPanels.find(',', at);
        std::string name = openPanels.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!name.empty())
            frame->ShowPanel(name, 1, "public_owner");
        at = comma == std::string::npos ? openPanels.size() : comma + 1;
    }
    InvalidateRect(frame->Hwnd(), nullptr, FALSE);

    CFrameChannel channel;
    if (!channel.Start(frame->Hwnd(), app.LockName().empty() ? "pellavo" : app.LockName()))
        host::hostLog(host::LOG_LEVEL_ERROR, "main", "外部消息通道无法建立");

    if (!screenshot.empty()) {
        g_screenshot.path = screenshot;
        g_screenshot.frame = frame->Hwnd();
        // Only on a screen: without one nobody can page through the guide, and the picture is
        // taken as the frame stands.
        if (platform::displayBackendActive())
            g_screenshot.guide = frame->GuideWindow() != nullptr ? frame->GuideWindow()->m_hWnd : nullptr;
        // A timer of the frame with a procedure of its own (the platform layer's DispatchMessage
        // does not run the procedures of thread timers).
        SetTimer(frame->Hwnd(), kScreenshotTimer, 500, screenshotTick);
    }
    int code = app.Run();
    // The loop ends when the frame is destroyed; a quit of another kind (posted by a module, say)
    // that ended it before must not leave the frame up while the modules unload: its calls from
    // other threads would wait for a thread that no longer answers.
    if (IsWindow(frame->Hwnd())) {
        host::hostLog(host::LOG_LEVEL_INFO, "main", "消息循环在主窗口关闭前结束，先关闭主窗口");
        closeFrame(frame->Hwnd());
        code = app.Run();
        if (IsWindow(frame->Hwnd()))
            DestroyWindow(frame->Hwnd());
    }
    channel.Stop();
    stopEndWaiter();
    int exitCode = app.ExitInstance();
    journaler::flushAll();
    return exitCode ? exitCode : code;
}
