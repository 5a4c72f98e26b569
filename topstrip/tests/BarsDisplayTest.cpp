// The tool bars on a real X server (Xvfb) with real input through XTest: the auto-hide tool bar
// dropping down under the menu bar and going up after the mouse leaves, its page buttons, and a
// watch-list group clicked switching the self-selected report. The screen shows what the
// headless render gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "BandTestFrame.h"
#include "../../tests/support/SelfBlockBase.h"
#include "DisplayTestSupport.h"
#include "DlgMenuFrame.h"
#include "DlgSelfBlockList.h"
#include "DlgToolBar.h"
#include "DlgToolBarEx.h"
#include "InstallFolder.h"
#include "MenuMng.h"
#include "RecordingMainWnd.h"
#include "TopstripApp.h"
#include "modhost/IModulePluginMgr.h"
#include "quoteboard/IDrawQuoteReportSelfBlock.h"

using namespace quorvin_test;
using namespace topstrip;

namespace {

const auto* kHome = ::testing::AddGlobalTestEnvironment(bandtest::SkinnedHome());
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

class FrameMainWnd : public RecordingMainWnd {
public:
    FrameMainWnd()
    {
        frame = bandtest::MakeTopWindow("TopstripBarsDisplayFrame", "Quorvin Bars", WS_POPUP, 1000, 500);
    }
    ~FrameMainWnd() override { DestroyWindow(frame); }
    HWND GetHwnd() override { return frame; }
    HWND frame = nullptr;
};

class BarsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        CTopstripApp::Instance().InitInstance();
        CDlgToolBar::SetBusinessBaseSource([] { return std::string(); });
        frame = CTopstripApp::Instance().Manager()->MenuFrame(main.frame);
        ASSERT_NE(frame, nullptr);
        frame->SetBizContext(&main, nullptr, nullptr);
        frame->MoveWindow(0, 0, 1000, 31, TRUE);
        frame->ShowWindow(SW_SHOW);
        ShowWindow(main.frame, SW_SHOW);
        ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Quorvin Bars"); }));
    }
    void TearDown() override
    {
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        CDlgToolBar::SetBusinessBaseSource({});
        CDlgSelfBlockList::SetServices(nullptr, nullptr, nullptr);
        CTopstripApp::Instance().ExitInstance();
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
    }
    void Click(HWND window, const RECT& r)
    {
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(window, &at);
        xMove(at.x, at.y);
        xButton(1, true);
        xButton(1, false);
    }

    FrameMainWnd main;
    CDlgMenuFrame* frame = nullptr;
};

class Groups : public CSelfBlockBase {
public:
    common::Result getGroupList(std::vector<std::string>& names) override
    {
        names = {"默认分组", "短线", "长线"};
        return common::Result::ok();
    }
    int getGroupStockCount(const std::string&) override { return 2; }
};

class Report : public IDrawQuoteReportSelfBlock {
public:
    int ShowBlock(const std::string&) override { return 1; }
    void SetCurBlock(const std::string& group) override { shown.push_back(group); }
    std::vector<std::string> shown;
};

} // namespace

// The tool bar in auto-hide mode: over the menu bar it drops down; left for the tool bar it stays;
// left for elsewhere it goes up after the bar's 50 ms; its page buttons switch pages by a click.
TEST_F(BarsOnScreen, AutoHideToolBarDropsDownAndGoesUpAfterLeaving)
{
    if (!frame->IsAutoHide())
        frame->ToggleAutoHide();
    ASSERT_TRUE(frame->IsAutoHide());
    HWND dropped = frame->PopupFrame()->m_hWnd;
    ASSERT_FALSE(IsWindowVisible(dropped));
    // Over the menu bar's empty middle.
    xMove(600, 15);
    ASSERT_TRUE(runUntil([&] { return IsWindowVisible(dropped) != 0; }));
    RECT drop{};
    GetWindowRect(dropped, &drop);
    EXPECT_EQ(drop.top, 31);
    EXPECT_EQ(drop.bottom - drop.top, 57);
    // Down onto the tool bar's first button: the menu bar's leave does not lift it.
    CDlgToolBar* begin = frame->ToolBar()->BeginBar();
    CDlgToolBar* end = frame->ToolBar()->EndBar();
    RECT first = *begin->Buttons()[0]->getRectInfo().GetRect(1);
    POINT onFirst{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
    ClientToScreen(begin->m_hWnd, &onFirst);
    xMove(onFirst.x, onFirst.y);
    ASSERT_TRUE(runUntil([&] { return begin->Buttons()[0]->hoverButton(); }));
    expectScreenIsTheRender(dropped, "toolbar_dropped_on_screen");
    EXPECT_TRUE(IsWindowVisible(dropped)); // well past the menu bar's 50 ms
    // A page button of the end row (1000 pixels leave it two pages).
    ASSERT_GE(end->PageButtons().size(), 2u);
    RECT second = *end->PageButtons()[1]->getRectInfo().GetRect(1);
    Click(end->m_hWnd, second);
    ASSERT_TRUE(runUntil([&] { return end->CurrentPage() == 1; }));
    // Away below the band: 50 ms later the tool bar goes up.
    xMove(600, 400);
    ASSERT_TRUE(runUntil([&] { return !IsWindowVisible(dropped); }));
    frame->ToggleAutoHide();
}

TEST_F(BarsOnScreen, AGroupClickedSwitchesTheSelfSelectedReport)
{
    Groups groups;
    Report report;
    CDlgSelfBlockList::SetServices(&groups, &report, nullptr);
    CDlgSelfBlockList list(false);
    ASSERT_TRUE(list.CreateList(CWnd::FromHandle(main.frame)));
    list.MoveWindow(0, 60, 150, 400, TRUE);
    list.ShowWindow(SW_SHOW);
    ASSERT_TRUE(runUntil([&] { return IsWindowVisible(list.m_hWnd) != 0; }));
    CDlgToolBar* bar = list.GroupBar();
    Click(bar->m_hWnd, *bar->Buttons()[3]->getRectInfo().GetRect(1));
    ASSERT_TRUE(runUntil([&] { return !report.shown.empty() && report.shown.back() == "长线"; }));
    expectScreenIsTheRender(list.m_hWnd, "selfblock_on_screen");
    list.DestroyWindow();
}
