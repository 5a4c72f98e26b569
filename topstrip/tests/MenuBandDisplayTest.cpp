// The menu band on a real X server (Xvfb) with real input through XTest: a title hovered and
// clicked, the popup slid to another title, an entry chosen and its command arriving at the
// main window, Alt with a title's letter held under auto-repeat opening it once. The screen
// shows what the headless render gives.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "BandTestFrame.h"
#include "DisplayTestSupport.h"
#include "DlgMenuBar.h"
#include "DlgMenuFrame.h"
#include "InstallFolder.h"
#include "MenuMng.h"
#include "RecordingMainWnd.h"
#include "TestPaths.h"
#include "TopstripApp.h"
#include "modhost/IModulePluginMgr.h"

using namespace quorvin_test;
using namespace topstrip;

namespace {

const auto* kHome = ::testing::AddGlobalTestEnvironment(bandtest::SkinnedHome());
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

class FrameMainWnd : public RecordingMainWnd {
public:
    FrameMainWnd()
    {
        frame = bandtest::MakeTopWindow("TopstripDisplayFrame", "Quorvin Band", WS_POPUP, 1000, 31);
    }
    ~FrameMainWnd() override { DestroyWindow(frame); }
    HWND GetHwnd() override { return frame; }
    HWND frame = nullptr;
};

// A step of a popup's life: when its condition holds as the menu's loop goes idle, its action
// runs; otherwise it waits for the next idle (X input arrives on its own time).
struct Step {
    std::function<bool()> ready;
    std::function<void()> action;
};
std::deque<Step>& steps()
{
    static std::deque<Step> queue;
    return queue;
}
HHOOK g_idleHook = nullptr;
LRESULT CALLBACK onCall(int code, WPARAM wParam, LPARAM lParam)
{
    auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU && !steps().empty() && steps().front().ready()) {
        Step step = std::move(steps().front());
        steps().pop_front();
        step.action();
        platform::flushDisplay();
    }
    return CallNextHookEx(g_idleHook, code, wParam, lParam);
}

void press(const char* key)
{
    xKey(key, true);
    xKey(key, false);
}

class MenuBandOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        CTopstripApp::Instance().InitInstance();
        frame = CTopstripApp::Instance().Manager()->MenuFrame(main.frame);
        ASSERT_NE(frame, nullptr);
        frame->SetBizContext(&main, nullptr, nullptr);
        frame->MoveWindow(0, 0, 1000, 31, TRUE);
        frame->ShowWindow(SW_SHOW);
        ShowWindow(main.frame, SW_SHOW);
        bar = frame->MenuBar();
        ASSERT_NE(bar, nullptr);
        g_idleHook = SetWindowsHookEx(WH_CALLWNDPROC, onCall, nullptr, GetCurrentThreadId());
        ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Quorvin Band"); }));
        SetFocus(bar->m_hWnd);
    }
    void TearDown() override
    {
        steps().clear();
        UnhookWindowsHookEx(g_idleHook);
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        CTopstripApp::Instance().ExitInstance();
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
    }
    int Title(const std::string& caption) const
    {
        for (size_t i = 0; i < bar->Menus().size(); ++i)
            if (bar->Menus()[i]->caption == caption)
                return int(i);
        return -1;
    }
    POINT Centre(int title) const
    {
        const RECT& r = bar->TitleRects()[size_t(title)];
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    FrameMainWnd main;
    CDlgMenuFrame* frame = nullptr;
    CDlgMenuBar* bar = nullptr;
};

} // namespace

TEST_F(MenuBandOnScreen, HoverClickSlideAndChoose)
{
    const int quote = Title("报价(&Q)"), system = Title("系统(&F)");
    ASSERT_GE(quote, 0);
    ASSERT_GE(system, 0);
    // Hovered: the title takes its hover face on screen as in the render.
    const POINT at = Centre(quote);
    xMove(at.x, at.y);
    ASSERT_TRUE(runUntil([&] { return bar->HotMenu() == quote; }));
    expectScreenIsTheRender(bar->m_hWnd, "band_hovered");
    // Clicked, slid to "系统(&F)", its last entry chosen with the keys.
    steps().push_back({[&] { return bar->OpenMenu() == quote; }, [&] {
                           const POINT next = Centre(system);
                           xMove(next.x, next.y);
                       }});
    steps().push_back({[&] { return bar->OpenMenu() == system; }, [] { press("Up"); press("Return"); }});
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return !main.commands.empty(); }));
    EXPECT_EQ(main.commands, std::vector<std::string>{"Quorvin.ExitApp()"});
    EXPECT_TRUE(steps().empty());
}

TEST_F(MenuBandOnScreen, AltWithALetterOpensItsTitleOnceUnderAutoRepeat)
{
    const int quote = Title("报价(&Q)");
    ASSERT_GE(quote, 0);
    int opened = 0;
    steps().push_back({[&] { return bar->OpenMenu() == quote; }, [&] { ++opened; press("Escape"); }});
    xKey("Alt_L", true);
    for (int i = 0; i < 4; ++i)
        xKey("q", true); // the key held: the server repeats the press
    xKey("q", false);
    xKey("Alt_L", false);
    ASSERT_TRUE(runUntil([&] { return steps().empty() && bar->TrackingState() == 1; }));
    // Escape leaves the title highlighted, not open; the picture shows it.
    EXPECT_EQ(bar->HotMenu(), quote);
    EXPECT_EQ(opened, 1);
    expectScreenIsTheRender(bar->m_hWnd, "band_escaped");
    press("Escape");
    ASSERT_TRUE(runUntil([&] { return bar->HotMenu() == -1; }));
}
