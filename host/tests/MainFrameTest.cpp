// The main frame: IMainWnd slot by slot (also from a worker thread), its timer table, closing,
// activation, followers, WM_COPYDATA and the channel for other programs, and its picture.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/IFrameWidget.h"
#include "host/IToolBar.h"
#include "platform/winicon.h"

#include <atomic>
#include <cstring>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "FrameChannel.h"
#include "FrameTimerTable.h"
#include "FiveQuoteDialog.h"
#include "GoldenImage.h"
#include "GuideDialogs.h"
#include "HostLog.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "HostTestSupport.h"
#include "MainFrame.h"
#include "SolidPaint.h"
#include "platform/commdlg.h"
#include "platform/headless.h"
#include "platform/winmonitor.h"
#include "common/FilePath.h"
#include "datacenter/IUpdateUseTimeServer.h"
#include "userkeep/LoginAccount.h"
#include "userkeep/UserLog.h"

#include <filesystem>

namespace {

class RecordingSink : public ITimerSink {
public:
    std::vector<int> fired;
    int closing = 0;
    std::function<void(int)> onTimer;
    void OnTimerTableClosing() override { ++closing; }
    void OnTimer(int id) override
    {
        fired.push_back(id);
        if (onTimer)
            onTimer(id);
    }
};

class RecordingClock : public IClockListener {
public:
    std::vector<std::pair<int, int>> ticks;
    void OnClock(int value, int seconds) override { ticks.emplace_back(value, seconds); }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::resetHostServices();
        host::HostServices& s = host::hostServices();
        s.serviceObject = [](const char*, void*) -> void* { return nullptr; };
        s.frameNotify = [this](int code) { notices.push_back(code); };
        s.versionKind = [this] { return versionKind; };
        s.exitNotify = [this] { return exitNotify; };
        s.systemText = [](int, const std::string& text) { return text; };
        s.homeToolbarId = [] { return std::string("kwohomePage3"); };
        s.f10Url = [] { return std::string(); };
        s.menuCommand = [this](const char* module, const char* command, const char*) {
            menuCommands.push_back(std::string(module) + "." + command);
            return 1;
        };
        s.messageBox = [this](HWND, const std::string& text, const std::string&, UINT) {
            questions.push_back(text);
            return boxAnswer;
        };
        s.startProgram = [this](const std::string& program, const std::string& commandLine) {
            started.push_back(program + " " + commandLine);
            return true;
        };
        GetLinkageMsgManager()->Clear();
        ASSERT_TRUE(frame.LoadFrame(128, 0xCF8000, nullptr, nullptr));
        ShowWindow(frame.Hwnd(), SW_SHOWNORMAL);
    }
    void TearDown() override
    {
        if (IsWindow(frame.Hwnd()))
            DestroyWindow(frame.Hwnd());
        platform::pumpMessages();
        GetLinkageMsgManager()->Clear();
        host::resetHostServices();
    }

    // Runs the UI thread's loop until the worker is done.
    void runWhile(std::thread& worker, std::atomic<bool>& done)
    {
        while (!done) {
            MSG msg;
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                WaitMessage();
        }
        worker.join();
        platform::pumpMessages();
    }

    CMainFrame frame;
    std::vector<int> notices;
    std::vector<std::string> menuCommands;
    std::vector<std::string> questions;
    std::vector<std::string> started;
    int versionKind = 1;
    int exitNotify = 1;
    int boxAnswer = host::HOST_IDNO;
};

// Every slot in order; `pump` lets posted work reach the calling thread's windows.
// What the calls so far posted to the frame has run: on the UI thread by pumping, from a worker
// by a call posted after it and waited for. (Full screen posts its maximise and restore as system
// commands, and a waiting call from a worker goes ahead of them: the guide was placed over the
// maximised frame and the restore came after.)
void settlePosted(CMainFrame& frame)
{
    if (GetWindowThreadProcessId(frame.Hwnd(), nullptr) == GetCurrentThreadId()) {
        platform::pumpMessages();
        return;
    }
    auto ran = std::make_shared<std::atomic<bool>>(false);
    auto* call = new std::function<void()>([ran] { *ran = true; });
    ASSERT_TRUE(PostMessage(frame.Hwnd(), WM_FRAME_CALL, 1, reinterpret_cast<LPARAM>(call)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!*ran && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(*ran) << "the frame did not run what was posted to it";
}

void exerciseSlots(CMainFrame& frame, std::vector<std::string>& menuCommands)
{

    IMainWnd* service = &frame;
    // 0-6: no panel exists yet.
    EXPECT_EQ(service->ShowPanel("quote_diagram", 1, "public_owner"), 0);
    EXPECT_EQ(service->ClosePanel("quote_diagram", "public_owner"), 0);
    EXPECT_EQ(service->IsPanelInDocumentArea("quote_diagram", "public_owner"), 0);
    EXPECT_EQ(service->IsPanelVisible("quote_f10_browse", "public_owner"), 0);
    EXPECT_EQ(service->IsPanelActive("quote_diagram", "public_owner"), 0);
    EXPECT_EQ(service->IsPanelOpen("quote_diagram", "public_owner"), 0);
    EXPECT_EQ(service->IsPanelPopup("quote_diagram", "public_owner"), 0);
    // 7-9: the linkage manager.
    TestBizWindow listener;
    EXPECT_EQ(service->SendLinkage(4711, nullptr, 0, 0), -1);
    EXPECT_EQ(service->AddLinkageListener(4711, &listener), 1);
    CLinkageParam record(4711);
    EXPECT_EQ(service->SendLinkage(4711, &record, 3, 0), 0);
    EXPECT_EQ(listener.linkages.size(), 1u);
    EXPECT_EQ(service->RemoveLinkageListener(4711, &listener), 1);
    // 10: own commands and the plug-in manager's.
    EXPECT_EQ(service->ExecuteCommand("Quorvin", "LayoutSetting", ""), 0);
    EXPECT_EQ(service->ExecuteCommand("Candleview", "OpenKLine", "600000"), 0);
    EXPECT_EQ(menuCommands, std::vector<std::string>{"Candleview.OpenKLine"});
    // 11, 12: full screen on and off.
    EXPECT_EQ(service->IsFullScreen(), 0);
    service->ToggleFullScreen();
    EXPECT_EQ(service->IsFullScreen(), 1);
    service->ToggleFullScreen();
    EXPECT_EQ(service->IsFullScreen(), 0);
    settlePosted(frame);
    // 13, 14, 16
    EXPECT_EQ(service->GetHwnd(), frame.Hwnd());
    // 14: the program icon of the edition (0: resource 128), the same handle each time.
    HICON icon = service->LoadMainIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(service->LoadMainIcon(), icon);
    ICONINFO iconInfo;
    ASSERT_TRUE(GetIconInfo(icon, &iconInfo));
    BITMAP iconBitmap{};
    GetObject(iconInfo.hbmColor, sizeof iconBitmap, &iconBitmap);
    EXPECT_EQ(iconBitmap.bmWidth, 48);
    DeleteObject(iconInfo.hbmColor);
    DeleteObject(iconInfo.hbmMask);
    EXPECT_EQ(service->GetProductName(), "Quorvin");
    // 15: version kind 1 sends the home tool-bar linkage.
    TestBizWindow toolbar;
    service->AddLinkageListener(1004, &toolbar);
    service->GoHome();
    service->IsStartupDone(); // a waiting call: what was posted before it has run
    platform::pumpMessages();
    ASSERT_EQ(toolbar.linkages.size(), 1u);
    EXPECT_EQ(toolbar.linkages[0].params.at(0), (std::pair<std::string, std::string>("toolbar_id", "home")));
    // 17, 18
    HWND follower = toolbar.GetHwnd();
    EXPECT_EQ(service->AddFollowerWindow(follower), 0);
    EXPECT_EQ(service->RemoveFollowerWindow(follower), 1);
    EXPECT_EQ(service->RemoveFollowerWindow(follower), 0);
    // 19
    EXPECT_EQ(service->IsStartupDone(), 0);
    frame.AfterStartup();
    EXPECT_EQ(service->IsStartupDone(), 1);
    // 20, 21: the clock (a tick by hand).
    RecordingClock clock;
    EXPECT_EQ(service->AddClockListener(&clock, 77), 1);
    EXPECT_EQ(service->AddClockListener(&clock, 77), 1);
    SendMessage(frame.Hwnd(), WM_TIMER, 1, 0);
    ASSERT_EQ(clock.ticks.size(), 1u);
    EXPECT_EQ(clock.ticks[0].first, 77);
    service->RemoveClockListener(&clock);
    SendMessage(frame.Hwnd(), WM_TIMER, 1, 0);
    EXPECT_EQ(clock.ticks.size(), 1u);
    // 22-24: timers.
    RecordingSink sink;
    EXPECT_EQ(service->AddTimeOfDayTimer(&sink, 24, 0, 0), -1);
    int interval = service->AddIntervalTimer(&sink, 100000);
    EXPECT_EQ(interval, 1000);
    EXPECT_TRUE(service->RemoveTimer(interval));
    EXPECT_FALSE(service->RemoveTimer(interval));
    // 25-28
    EXPECT_FALSE(service->GoBack());
    service->Restart(0);
    service->SetF10Target("600000", 1, "x");
    service->IsStartupDone();
    EXPECT_EQ(frame.F10Code(), "600000");
    EXPECT_EQ(frame.F10Market(), 1);
    EXPECT_EQ(service->IsF10WindowVisible(), 0);
    // 29-36
    service->SetCurrentTabCaption("自选股");
    EXPECT_EQ(service->GetCurrentTabCaption(), "自选股");
    service->SetCurrentMenuCaption("行情");
    EXPECT_EQ(service->GetCurrentMenuCaption(), "行情");
    EXPECT_EQ(service->IsTopBarShown(), 1);
    service->SetTopBarShown(0);
    EXPECT_EQ(service->IsTopBarShown(), 0);
    EXPECT_EQ(service->IsBottomBarShown(), 1);
    service->SetBottomBarShown(0);
    EXPECT_EQ(service->IsBottomBarShown(), 0);
    // 37-46: the five-quote window is made once and placed; the flags are kept.
    EXPECT_EQ(service->CreateFiveQuoteWindow(), 1);
    service->IsStartupDone();
    CDlgNewFiveQuote* panel = frame.FiveQuotePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(service->CreateFiveQuoteWindow(), 1);
    EXPECT_EQ(frame.FiveQuotePanel(), panel);
    EXPECT_EQ(GetParent(panel->m_hWnd), frame.Hwnd());
    service->SetFiveQuoteSize(297, 254);
    service->SetFiveQuotePos(11, 12);
    service->SetCurrentBusinessWindow("TechAnalysis");
    service->IsStartupDone();
    RECT placed;
    GetWindowRect(panel->m_hWnd, &placed);
    MapWindowPoints(nullptr, frame.Hwnd(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.right - placed.left, 297);
    EXPECT_EQ(placed.bottom - placed.top, 254);
    EXPECT_EQ(frame.CurrentBusinessWindow(), "TechAnalysis");
    service->SetFiveQuoteForBusinessWindow("TechAnalysis", 0);
    service->SetFiveQuoteForBusinessWindow("Elsewhere", 0);
    service->IsStartupDone();
    EXPECT_EQ(frame.FiveQuoteFlag("TechAnalysis"), 0);
    EXPECT_EQ(frame.FiveQuoteFlag("PriceBook"), 1);
    service->ShowFiveQuoteForCurrent(); // flag 0 for the current window: stays hidden
    service->IsStartupDone();
    EXPECT_FALSE(IsWindowVisible(panel->m_hWnd));
    service->SetCurrentBusinessWindow("PriceBook");
    service->ShowFiveQuoteForCurrent();
    service->IsStartupDone();
    EXPECT_TRUE(IsWindowVisible(panel->m_hWnd));
    service->HideFiveQuote();
    service->CloseFiveQuoteByUser();
    service->IsStartupDone();
    EXPECT_FALSE(IsWindowVisible(panel->m_hWnd));
    EXPECT_TRUE(frame.FiveQuoteClosedByUser());
    // The figures reach page 0; an id outside the grid changes nothing.
    service->SetFiveQuoteValue(10250);
    service->SetFiveQuoteField(10004, "10.30");
    service->SetFiveQuoteField(3, "99.99");
    service->IsStartupDone();
    EXPECT_EQ(panel->QuotePage()->ReferencePrice(), 10250);
    char last[32] = {};
    GetDlgItemText(panel->QuotePage()->m_hWnd, 1152, last, sizeof last);
    EXPECT_STREQ(last, "10.30");
    EXPECT_EQ(panel->QuotePage()->TextColourOf(1152), CDlgPanKouInfo::kUp);
    // 47: the guide goes over the frame with one page per picture.
    EXPECT_EQ(service->ShowGuideImages({"a.png", "b.png"}), 1);
    ASSERT_NE(frame.GuideWindow(), nullptr);
    EXPECT_EQ(frame.GuideWindow()->PageCount(), 2);
    EXPECT_TRUE(IsWindowVisible(frame.GuideWindow()->m_hWnd));
    // Called from a worker, the guide is placed on the UI thread: its place is waited for.
    RECT guide{}, whole{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        GetWindowRect(frame.GuideWindow()->m_hWnd, &guide);
        GetWindowRect(frame.Hwnd(), &whole);
        if (EqualRect(&guide, &whole) || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::yield();
    } while (true);
    EXPECT_TRUE(EqualRect(&guide, &whole))
        << "guide " << guide.left << "," << guide.top << " " << guide.right - guide.left << "x" << guide.bottom - guide.top
        << ", frame " << whole.left << "," << whole.top << " " << whole.right - whole.left << "x" << whole.bottom - whole.top
        << (IsZoomed(frame.Hwnd()) ? " (maximised)" : "");
    ShowWindow(frame.GuideWindow()->m_hWnd, SW_HIDE);
    // IDockablePaneMng
    IDockablePaneMng* panes = &frame;
    EXPECT_EQ(panes->OpenPanel("anything", 3), 9999);
    EXPECT_EQ(panes->RemovePanel(0), 1);
    service->RemoveLinkageListener(1004, &toolbar);
}

TEST_F(FrameTest, ServiceSlotsInOrder)
{
    exerciseSlots(frame, menuCommands);
}

TEST_F(FrameTest, ServiceSlotsFromAWorkerThread)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        exerciseSlots(frame, menuCommands);
        done = true;
        PostMessage(frame.Hwnd(), WM_NULL, 0, 0);
    });
    runWhile(worker, done);
}

// Once the frame is destroyed (the UI thread on its way out, unloading the modules) a call from
// another thread is dropped: it neither waits for the UI thread nor runs on the calling thread.
TEST_F(FrameTest, CallsFromAWorkerThreadAfterTheFrameIsGoneAreDropped)
{
    TestBizWindow listener;
    frame.AddLinkageListener(10003, &listener);
    DestroyWindow(frame.Hwnd());
    int sent = -1;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        CLinkageParam record(10003);
        sent = static_cast<IMainWnd&>(frame).SendLinkage(10003, &record, 0, 0);
        done = true;
        PostMessage(listener.GetHwnd(), WM_NULL, 0, 0);
    });
    runWhile(worker, done); // (this thread answers what the worker might send it)
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(listener.linkages.empty()) << "the record reached the listener";
    frame.RemoveLinkageListener(10003, &listener);
}

TEST_F(FrameTest, CallsFromAWorkerThreadRunOnTheUiThread)
{
    TestBizWindow listener;
    RecordingSink sink;
    const DWORD uiThread = GetCurrentThreadId();
    DWORD sinkThread = 0;
    sink.onTimer = [&](int) { sinkThread = GetCurrentThreadId(); };
    std::atomic<bool> done{false};
    std::string caption;
    int timerId = 0, sent = 0, popupAnswer = -1;
    std::thread worker([&] {
        IMainWnd* service = &frame;
        service->AddLinkageListener(10003, &listener);
        service->SetCurrentTabCaption("板块");            // posted
        caption = service->GetCurrentTabCaption();         // sent: sees the posted one first
        CLinkageParam record(10003);
        sent = service->SendLinkage(10003, &record, 0, 0); // delivered on the UI thread
        service->SendLinkage(10003, &record, 0, 1);
        timerId = service->AddIntervalTimer(&sink, 10);
        popupAnswer = service->IsPanelPopup("x", "y");
        done = true;
        PostMessage(frame.Hwnd(), WM_NULL, 0, 0);
    });
    runWhile(worker, done);
    EXPECT_EQ(caption, "板块");
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(popupAnswer, 0);
    ASSERT_EQ(listener.linkages.size(), 2u);
    EXPECT_EQ(timerId, 1000);
    // The timer is the UI thread's: it fires there.
    while (sink.fired.empty()) {
        MSG msg;
        if (GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
    }
    EXPECT_EQ(sinkThread, uiThread);
    frame.RemoveTimer(timerId);
    frame.RemoveLinkageListener(10003, &listener);
}

TEST(FrameTimerTable, TableCases)
{
    TestBizWindow owner;
    CFrameTimerTable table;
    table.SetOwner(1000, owner.GetHwnd());
    RecordingSink a, b;
    EXPECT_EQ(table.AddIntervalTimer(nullptr, 100), -1);
    const struct {
        int h, m, s;
    } bad[] = {{24, 0, 0}, {-1, 0, 0}, {0, 60, 0}, {0, 0, 60}, {0, -1, 0}};
    for (const auto& t : bad)
        EXPECT_EQ(table.AddClockTimer(&a, t.h, t.m, t.s), -1);
    EXPECT_EQ(table.AddClockTimer(nullptr, 1, 1, 1), -1);
    int first = table.AddIntervalTimer(&a, 100000);
    int clock = table.AddClockTimer(&b, 23, 59, 59);
    EXPECT_EQ(first, 1000); // bad input used no id
    EXPECT_EQ(clock, 1001);
    EXPECT_FALSE(table.DispatchTimer(1)); // the frame's own timer
    EXPECT_TRUE(table.DispatchTimer(first));
    EXPECT_TRUE(table.DispatchTimer(first)); // interval timers keep running
    EXPECT_TRUE(table.DispatchTimer(clock)); // a clock timer fires once
    EXPECT_FALSE(table.Has(clock));
    EXPECT_FALSE(table.RemoveTimer(clock));
    EXPECT_EQ(a.fired, (std::vector<int>{first, first}));
    EXPECT_EQ(b.fired, (std::vector<int>{clock}));
    // A sink that removes its own clock timer while it fires; ids are never reused.
    int again = table.AddClockTimer(&b, 1, 2, 3);
    EXPECT_EQ(again, 1002);
    b.onTimer = [&](int id) { table.RemoveTimer(id); };
    EXPECT_TRUE(table.DispatchTimer(again));
    EXPECT_EQ(table.AddIntervalTimer(&b, 5), 1003);
    table.StopAll();
    EXPECT_EQ(a.closing, 1);
    EXPECT_EQ(b.closing, 1);
    EXPECT_EQ(table.Count(), 0u);

    CFrameTimerTable zero;
    zero.SetOwner(0, owner.GetHwnd());
    EXPECT_EQ(zero.AddIntervalTimer(&a, 100000), 1);
    zero.StopAll();
}

TEST(FrameTimerTable, ClockDelays)
{
    struct tm base {};
    base.tm_year = 2026 - 1900;
    base.tm_mon = 5;
    base.tm_mday = 15;
    base.tm_hour = 10;
    base.tm_min = 30;
    base.tm_sec = 0;
    base.tm_isdst = -1;
    time_t now = mktime(&base);
    EXPECT_EQ(CFrameTimerTable::ClockDelayMs(now, 10, 30, 0), 0);          // now: at once
    EXPECT_EQ(CFrameTimerTable::ClockDelayMs(now, 10, 30, 5), 5000);
    EXPECT_EQ(CFrameTimerTable::ClockDelayMs(now, 10, 29, 59), (24 * 3600 - 1) * 1000LL); // tomorrow
}

TEST_F(FrameTest, TableTimersNeverReachTheFramesOwn)
{
    RecordingSink sink;
    RecordingClock clock;
    frame.AddClockListener(&clock, 1);
    int id = frame.AddIntervalTimer(&sink, 100000);
    SendMessage(frame.Hwnd(), WM_TIMER, WPARAM(id), 0);
    EXPECT_EQ(sink.fired.size(), 1u);
    EXPECT_TRUE(clock.ticks.empty());
    frame.RemoveTimer(id);
    frame.RemoveClockListener(&clock);
}

TEST_F(FrameTest, ExitQuestionByVersionKind)
{
    const struct {
        int kind;
        int notify;
        int answer;
        WPARAM wParam;
        bool asked;
        bool closed;
    } cases[] = {
        {1, 1, host::HOST_IDNO, 0, true, false},
        {2, 1, host::HOST_IDYES, 0, true, true},
        {1, 0, host::HOST_IDNO, 0, false, true},  // exit notify off
        {1, 1, host::HOST_IDNO, 1, false, true},  // wParam 1 skips the question
        {0, 1, host::HOST_IDNO, 0, false, true},
        {4, 1, host::HOST_IDNO, 0, false, true},
        {3, 1, host::HOST_IDNO, 0, false, true},  // no web frame service: the close goes on
    };
    for (const auto& c : cases) {
        CMainFrame another;
        ASSERT_TRUE(another.LoadFrame(128, 0, nullptr, nullptr));
        versionKind = c.kind;
        exitNotify = c.notify;
        boxAnswer = c.answer;
        questions.clear();
        notices.clear();
        SendMessage(another.Hwnd(), WM_CLOSE, c.wParam, 0);
        EXPECT_EQ(!questions.empty(), c.asked) << "kind " << c.kind;
        if (c.asked) {
            EXPECT_EQ(questions[0], "是否退出程序？");
        }
        EXPECT_EQ(!IsWindow(another.Hwnd()), c.closed) << "kind " << c.kind;
        EXPECT_EQ(notices, c.closed ? std::vector<int>{1} : std::vector<int>{}) << "kind " << c.kind;
        platform::pumpMessages();
    }
    // 1026 skips the question too.
    CMainFrame last;
    ASSERT_TRUE(last.LoadFrame(128, 0, nullptr, nullptr));
    questions.clear();
    SendMessage(last.Hwnd(), WM_FRAME_CLOSE_NO_ASK, 0, 0);
    SendMessage(last.Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(IsWindow(last.Hwnd()));
}

class ScriptedWidget : public IFrameWidget {
public:
    int ShowPage(const std::string& page, int mode) override
    {
        calls.push_back("show " + page + " " + std::to_string(mode));
        return answer;
    }
    void Release(int flag) override { calls.push_back("release " + std::to_string(flag)); }
    int answer = 1;
    std::vector<std::string> calls;
};

class CountingToolBar : public IToolBar {
public:
    int SetButtonState(const std::string&, int) override { return 1; }
    int IsToolBarReady(int) override { return 1; }
    void HideToolBar() override {}
    void ShowToolBar() override {}
    int IsToolBarShown() override { return 1; }
    void MarkButton(const std::string&) override {}
    void WaitToolBarPaint() override { ++follows; }
    int IsAutoHide() override { return 0; }
    int follows = 0;
};

TEST_F(FrameTest, TheSystemCloseCommandAsksTheExitQuestionAndClosesOnYes)
{
    // The band's close button and Alt+F4 send SC_CLOSE: it reaches WM_CLOSE and its question.
    for (int answer : {host::HOST_IDNO, host::HOST_IDYES}) {
        CMainFrame another;
        ASSERT_TRUE(another.LoadFrame(128, 0, nullptr, nullptr));
        boxAnswer = answer;
        questions.clear();
        SendMessage(another.Hwnd(), WM_SYSCOMMAND, 0xF060, 0); // SC_CLOSE
        ASSERT_EQ(questions.size(), 1u) << "answer " << answer;
        EXPECT_EQ(questions[0], "是否退出程序？");
        EXPECT_EQ(IsWindow(another.Hwnd()) == FALSE, answer == host::HOST_IDYES);
        platform::pumpMessages();
    }
}

TEST_F(FrameTest, ThePrintSetUpCommandShowsTheApplicationsPrintSetUpOverTheFrame)
{
    // 打印设置 posts the framework's print set-up command to the frame; the application answers it
    // with the print set-up dialog owned by its main window.
    CWinApp* app = AfxGetApp();
    std::unique_ptr<CWinApp> own;
    if (!app) {
        own = std::make_unique<CWinApp>("test");
        app = own.get();
    }
    CWnd* previousMain = app->m_pMainWnd;
    app->m_pMainWnd = CWnd::FromHandle(frame.Hwnd());
    std::vector<std::pair<std::string, HWND>> asked;
    auto previous = platform::setCommonDialogResponder([&](HWND dialog, const std::string& kind) {
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        asked.emplace_back(kind + " " + caption, GetWindow(dialog, GW_OWNER));
        return IDCANCEL;
    });
    PostMessage(frame.Hwnd(), WM_COMMAND, 57606, 0);
    platform::pumpMessages();
    platform::setCommonDialogResponder(previous);
    app->m_pMainWnd = previousMain;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "printsetup 打印设置");
    EXPECT_EQ(asked[0].second, frame.Hwnd());
}

TEST_F(FrameTest, ExitPageOfKind3ToolBarFollowsAndInterfaceFont)
{
    ScriptedWidget widget;
    CountingToolBar toolBar;
    host::hostServices().serviceObject = [&](const char* id, void*) -> void* {
        if (std::string(id) == "Pagecraft.FrameWidget")
            return static_cast<IFrameWidget*>(&widget);
        if (std::string(id) == "ZelMenuBar.ToolBar")
            return static_cast<IToolBar*>(&toolBar);
        return nullptr;
    };
    // Kind 3: the exit page decides; the widget is released after each page.
    versionKind = 3;
    for (int answer : {0, 1}) {
        CMainFrame another;
        ASSERT_TRUE(another.LoadFrame(128, 0, nullptr, nullptr));
        widget.answer = answer;
        widget.calls.clear();
        SendMessage(another.Hwnd(), WM_CLOSE, 0, 0);
        EXPECT_EQ(widget.calls, (std::vector<std::string>{"show msg_ewm 2", "release 1"}));
        EXPECT_EQ(!IsWindow(another.Hwnd()), answer == 1) << answer;
        platform::pumpMessages();
    }
    // A move of the frame: the tool bar follows.
    const int before = toolBar.follows;
    RECT placed{};
    GetWindowRect(frame.Hwnd(), &placed);
    MoveWindow(frame.Hwnd(), placed.left + 20, placed.top + 10, placed.right - placed.left,
               placed.bottom - placed.top, TRUE);
    platform::pumpMessages();
    EXPECT_GT(toolBar.follows, before);
    // A change of the system settings makes the interface font anew.
    afxGlobalData.fontRegular.DeleteObject();
    SendMessage(frame.Hwnd(), WM_SETTINGCHANGE, 0, 0);
    LOGFONT font{};
    ASSERT_NE(afxGlobalData.fontRegular.m_hObject, nullptr);
    ASSERT_GT(GetObject(afxGlobalData.fontRegular.m_hObject, sizeof font, &font), 0);
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_STREQ(font.lfFaceName, "宋体");
}

TEST_F(FrameTest, ActivationNotices)
{
    notices.clear();
    SendMessage(frame.Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessage(frame.Hwnd(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
    SendMessage(frame.Hwnd(), WM_ACTIVATE, 0, 0);
    EXPECT_EQ(notices, (std::vector<int>{3, 5}));
}

TEST_F(FrameTest, CopyDataSwitchesTheActiveSecurity)
{
    TestBizWindow page;
    frame.AddLinkageListener(10003, &page);
    const char text[] = "600000\0tail";
    COPYDATASTRUCT data;
    data.cbData = sizeof text;
    data.lpData = const_cast<char*>(text);
    SendMessage(frame.Hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    ASSERT_EQ(page.linkages.size(), 1u);
    const auto& got = page.linkages[0];
    EXPECT_EQ(got.msgType, 10003);
    EXPECT_EQ(got.release, 0);
    EXPECT_EQ(got.code.code, "600000");
    EXPECT_EQ(got.code.kind, 2);
    EXPECT_EQ(got.code.market, 6);
    const std::vector<std::pair<std::string, std::string>> params = {{"diagram_msg_id", "1005"},
                                                                      {"active_quote", "1"}};
    EXPECT_EQ(got.params, params);

    // Market type words.
    const struct {
        WORD word;
        int kind, market;
    } words[] = {{0x1100, 2, 0}, {0x1203, 3, 1}, {0x1109, 1, 0}, {0x110E, 2, 0}, {0x1107, 0, 0},
                 {0xA005, 2, 6}, {0xA001, 4, 6}, {0x2000, 0, 0}};
    for (const auto& w : words) {
        page.linkages.clear();
        frame.SwitchActiveQuote("0000012345", w.word);
        ASSERT_EQ(page.linkages.size(), 1u);
        EXPECT_EQ(page.linkages[0].code.code, "000001"); // the first six characters
        EXPECT_EQ(page.linkages[0].code.kind, w.kind) << std::hex << w.word;
        EXPECT_EQ(page.linkages[0].code.market, w.market) << std::hex << w.word;
    }
    frame.RemoveLinkageListener(10003, &page);
}

TEST_F(FrameTest, ChannelForOtherPrograms)
{
    TestBizWindow page;
    frame.AddLinkageListener(10003, &page);
    CFrameChannel channel;
    const std::string name = "hosttest-" + std::to_string(getpid());
    ASSERT_TRUE(channel.Start(frame.Hwnd(), name));
    struct stat info {};
    ASSERT_EQ(stat(channel.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto sendLine = [&](const std::string& line) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, channel.Path().c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(write(fd, line.data(), line.size()), ssize_t(line.size()));
        close(fd);
    };
    sendLine("copydata 600000;rm -rf x\n"); // not a security code: refused
    sendLine("copydata 000001\n");
    while (page.linkages.empty()) {
        MSG msg;
        if (GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
    }
    ASSERT_EQ(page.linkages.size(), 1u);
    EXPECT_EQ(page.linkages[0].code.code, "000001");
    channel.Stop();
    EXPECT_FALSE(CFrameChannel::IsSecurityCode("12345678901234567"));
    EXPECT_TRUE(CFrameChannel::IsSecurityCode("IF2406"));
    frame.RemoveLinkageListener(10003, &page);
}

TEST_F(FrameTest, AltOrF10AloneOpenNoSystemMenu)
{
    for (WPARAM key : {WPARAM(VK_MENU), WPARAM(0x79)}) {
        MSG msg {};
        msg.hwnd = frame.Hwnd();
        msg.message = WM_SYSKEYUP;
        msg.wParam = key;
        EXPECT_TRUE(frame.PreTranslateMessage(&msg)) << key;
    }
    MSG other {};
    other.message = WM_SYSKEYUP;
    other.wParam = 'A';
    EXPECT_FALSE(frame.PreTranslateMessage(&other));
}

TEST_F(FrameTest, MinimiseHidesFollowersAndMaximiseRestoresThem)
{
    TestBizWindow one, two, toolbar;
    ShowWindow(one.GetHwnd(), SW_SHOW);
    ShowWindow(two.GetHwnd(), SW_SHOW);
    frame.AddFollowerWindow(one.GetHwnd());
    frame.AddFollowerWindow(two.GetHwnd());
    frame.AddLinkageListener(1004, &toolbar);
    // What the window system sends the frame when it is minimised.
    SendMessage(frame.Hwnd(), WM_SIZE, SIZE_MINIMIZED, 0);
    platform::pumpMessages();
    EXPECT_FALSE(IsWindowVisible(one.GetHwnd()));
    EXPECT_FALSE(IsWindowVisible(two.GetHwnd()));
    ASSERT_EQ(toolbar.linkages.size(), 2u); // one refresh per follower
    EXPECT_EQ(toolbar.linkages[0].params.at(0).second, "refresh");
    SendMessage(frame.Hwnd(), WM_SYSCOMMAND, 0xF030, 0); // SC_MAXIMIZE
    platform::pumpMessages();
    EXPECT_TRUE(IsWindowVisible(one.GetHwnd()));
    EXPECT_TRUE(IsWindowVisible(two.GetHwnd()));
    frame.RemoveLinkageListener(1004, &toolbar);
}

TEST_F(FrameTest, ForcedRestartActsOnce)
{
    frame.OnHttpNotice(-2, "登录已失效 \"x\"");
    frame.OnHttpNotice(-2, "second");
    platform::pumpMessages();
    SendMessage(frame.Hwnd(), WM_TIMER, 2, 0);
    ASSERT_EQ(started.size(), 1u);
    // One argument after "restart", quoted so that the program start keeps it whole.
    EXPECT_NE(started[0].find("/bin/Reboot restart \"登录已失效 \\\"x\\\"\""), std::string::npos) << started[0];
    // Then the frame closes without asking, so that Reboot can start the client again.
    questions.clear();
    platform::pumpMessages();
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(IsWindow(frame.Hwnd()));
}

TEST_F(FrameTest, HelpAndForcedUpgradeCommands)
{
    boxAnswer = host::HOST_IDOK;
    frame.ExecuteCommand("Quorvin", "update", "");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "即将开始强制升级，点击确定将强制升级程序。");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].find("/bin/Updater -mod fromquorvin"), std::string::npos);
    EXPECT_EQ(menuCommands, std::vector<std::string>{"Quorvin.update"}); // also handed on
    frame.ExecuteCommand("Quorvin", "ExitApp", "");
    boxAnswer = host::HOST_IDNO;
    platform::pumpMessages(); // the posted close asks (kind 1) and No keeps the frame
    EXPECT_TRUE(IsWindow(frame.Hwnd()));
}

TEST_F(FrameTest, HeadlessPicture)
{
    frame.SetStatusProvider([] {
        return std::vector<std::string>{"服务器连接：", "  MainQuote  127.0.0.1:28101  已连接"};
    });
    MoveWindow(frame.Hwnd(), 0, 0, 480, 160, TRUE);
    HBITMAP picture = platform::renderWindow(frame.Hwnd());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "main_frame"));
    DeleteObject(picture);
}

} // namespace

namespace {

TEST_F(FrameTest, ZoomedCoversTheWorkAreaAndFullScreenTheMonitor)
{
    platform::setWorkArea(RECT{0, 0, 1920, 1040});
    // Exactly, its borders on the screen: the X server shows what lies past the screen edges
    // to nobody, and a screenshot of the frame would be larger than the screen.
    const RECT work {0, 0, 1920, 1040}, whole {0, 0, 1920, 1080};
    auto covers = [&](const RECT& expected) {
        RECT rect;
        GetWindowRect(frame.Hwnd(), &rect);
        return EqualRect(&rect, &expected) != FALSE;
    };
    SendMessage(frame.Hwnd(), WM_SYSCOMMAND, 0xF030, 0); // SC_MAXIMIZE
    platform::pumpMessages();
    EXPECT_TRUE(covers(work));
    frame.ToggleFullScreen();
    EXPECT_TRUE(covers(whole));
    frame.ToggleFullScreen();
    EXPECT_TRUE(covers(work));
    MINMAXINFO info {};
    SendMessage(frame.Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top);
    EXPECT_GE(info.ptMaxTrackSize.y, whole.bottom - whole.top);
    platform::setWorkArea(RECT{0, 0, 0, 0});
}

} // namespace

namespace {

TEST_F(FrameTest, ContextHelpReachesTheDialogUnderTheCursor)
{
    WNDCLASS dialogClass {};
    if (!GetClassInfo(nullptr, "#32770", &dialogClass)) {
        dialogClass.lpfnWndProc = DefWindowProc;
        dialogClass.lpszClassName = "#32770";
        RegisterClass(&dialogClass);
    }
    HWND dialog = CreateWindowEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, 300, 300, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    TestBizWindow inside(dialog); // a child of the dialog: the walk goes up to the dialog
    MoveWindow(inside.GetHwnd(), 10, 10, 50, 50, TRUE);
    ShowWindow(inside.GetHwnd(), SW_SHOW);
    // The dialog records 2024 through a subclass of ours.
    static std::vector<WPARAM> helps;
    helps.clear();
    static WNDPROC previous = nullptr;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER + 1000)
                helps.push_back(wp);
            return CallWindowProc(previous, w, m, wp, lp);
        })));
    // The release comes to the capture window (the frame) once the command has captured.
    SetCapture(frame.Hwnd());
    platform::injectMouseButton(platform::MouseButton::Left, false, 325, 325);
    frame.ExecuteCommand("Quorvin", "Context", "");
    EXPECT_EQ(helps, std::vector<WPARAM>{9});
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(dialog);
}

} // namespace

namespace {

TEST(FrameChannelLines, WhatOtherProgramsMaySay)
{
    using R = CFrameChannel::Request;
    const struct {
        const char* line;
        R::Kind kind;
        const char* code;
        int param;
    } cases[] = {
        {"copydata 600000\n", R::CopyData, "600000", 0},
        {"copydata IF2406\r\n", R::CopyData, "IF2406", 0},
        {"copydata 1234567890123456", R::CopyData, "1234567890123456", 0},
        {"copydata 12345678901234567", R::None, "", 0},  // longer than 16
        {"copydata 600000;rm -rf x", R::None, "", 0},
        {"copydata ../../etc", R::None, "", 0},
        {"copydata ", R::None, "", 0},
        {"customnotify 1", R::CustomNotify, "", 1},
        {"customnotify -1", R::None, "", 0},
        {"customnotify 99999999999", R::None, "", 0},
        {"COPYDATA 600000", R::None, "", 0},
        {"", R::None, "", 0},
    };
    for (const auto& c : cases) {
        R request = CFrameChannel::Parse(c.line);
        EXPECT_EQ(request.kind, c.kind) << c.line;
        EXPECT_EQ(request.code, c.code) << c.line;
        EXPECT_EQ(request.notifyParam, c.param) << c.line;
    }
    EXPECT_FALSE(CFrameChannel::Deliver(nullptr, "copydata 600000")); // no frame: nothing queued
}

// The usage-time recorder makes its final report when the frame accepts the close, not when
// the exit question keeps the client open.
TEST_F(FrameTest, AnAcceptedCloseMakesTheUsageTimesFinalReport)
{
    const std::string user = "frameclose" + std::to_string(::getpid());
    ILoginAccount::instance()->setAccountInfo({user, "token"});
    IUpdateUseTimeServer::instance()->start();
    auto reports = [&user] {
        size_t count = 0;
        for (const IUserLog::Record& record : IUserLog::instance()->recentRecords())
            count += record.eventName == "使用时长" && !record.values.empty() &&
                     record.values[0] == user;
        return count;
    };
    // Records of an earlier run of this case in the same process (a repeated run) stay in the
    // user log: count from what is there now.
    const size_t earlier = reports();
    versionKind = 1;
    exitNotify = 1;
    {
        CMainFrame kept;
        ASSERT_TRUE(kept.LoadFrame(128, 0, nullptr, nullptr));
        boxAnswer = host::HOST_IDNO;
        SendMessage(kept.Hwnd(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(IsWindow(kept.Hwnd()));
        EXPECT_EQ(reports() - earlier, 0u) << "reported although the client stays";
        SendMessage(kept.Hwnd(), WM_CLOSE, 1, 0); // no question
        EXPECT_EQ(reports() - earlier, 1u);
        platform::pumpMessages();
    }
    IUpdateUseTimeServer::instance()->start(); // a stopped recorder reports nothing more
    CMainFrame closed;
    ASSERT_TRUE(closed.LoadFrame(128, 0, nullptr, nullptr));
    boxAnswer = host::HOST_IDYES;
    SendMessage(closed.Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(closed.Hwnd()));
    EXPECT_EQ(reports() - earlier, 2u);
    platform::pumpMessages();
    IUpdateUseTimeServer::instance()->stop();
    std::error_code ignored;
    std::filesystem::remove(IFilePath::instance()->GetProgramFolder() + "/system/kwoconfig/" +
                                user + ".xml",
                            ignored);
    ILoginAccount::instance()->setAccountInfo({});
}

} // namespace

namespace {

// A bar that painted itself at once (as the tool bar does when its marks arrive) while the
// frame still had a repaint due keeps its picture when the frame's repaint comes after it.
TEST_F(FrameTest, ABarThatPaintedAtOnceIsNotCoveredByTheFramesLaterRepaint)
{
    static const char* const kBarClass = "QuorvinTestRedBar";
    WNDCLASS barClass{};
    if (!GetClassInfo(nullptr, kBarClass, &barClass)) {
        barClass.lpfnWndProc = +[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            return m == WM_PAINT ? paintSolid(w, RGB(200, 0, 0)) : DefWindowProc(w, m, wp, lp);
        };
        barClass.lpszClassName = kBarClass;
        RegisterClass(&barClass);
    }
    MoveWindow(frame.Hwnd(), 0, 0, 480, 200, TRUE);
    // The band above the documents, as the frame lays out its bars; it clips its rows, as the
    // tool bar's carrier does, and the row lies inside it.
    MoveWindow(frame.m_hWndMDIClient, 0, 50, 480, 140, TRUE);
    HWND band = CreateWindowEx(0, kBarClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 40,
                               frame.Hwnd(), nullptr, nullptr, nullptr);
    HWND row = CreateWindowEx(0, kBarClass, "", WS_CHILD | WS_VISIBLE, 10, 5, 100, 30, band, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    platform::pumpMessages();
    // The whole frame is due a repaint (a frame change does this); the row paints first.
    RedrawWindow(frame.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    RedrawWindow(row, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    platform::pumpMessages();
    // What the row's own picture holds now (read without painting anything again).
    HDC dc = GetDC(row);
    const COLORREF shown = GetPixel(dc, 50, 15);
    ReleaseDC(row, dc);
    EXPECT_EQ(shown, RGB(200, 0, 0));
    DestroyWindow(band);
}

} // namespace
