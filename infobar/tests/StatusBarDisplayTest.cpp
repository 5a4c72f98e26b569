// The status bar on a real X server (Xvfb) with real input through XTest: the news stops while
// the pointer rests on an item and runs again after it leaves, a drag to the right turns it,
// and the screen shows what the headless render gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../topstrip/tests/BandTestFrame.h"
#include "DisplayTestSupport.h"
#include "InstallFolder.h"
#include "RealTimeQuoteBase.h"
#include "RecordingMainWnd.h"
#include "StatuBar.h"
#include "modhost/IModulePluginMgr.h"
#include "TestPaths.h"

using namespace quorvin_test;
using namespace infobar;

namespace {

const auto* kHome = ::testing::AddGlobalTestEnvironment(new testhome::InstallFolder(testhome::Reset::OncePerProgram, [] {
    std::filesystem::create_directory_symlink(std::filesystem::path(testpaths::installFolder()) / "skin",
                                              testhome::home() / "skin");
    std::filesystem::create_directories(testhome::home() / "system/kwosetting");
    std::filesystem::copy_file(std::filesystem::path(testpaths::installFolder()) / "system/kwosetting/dynnews.ini",
                               testhome::home() / "system/kwosetting/dynnews.ini",
                               std::filesystem::copy_options::overwrite_existing);
}));
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::string fixedClock() { return "10:30:00"; }

class StatusOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        CStatuBar::clockSource = &fixedClock;
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        host = bandtest::MakeTopWindow("InfobarDisplayHost", "Quorvin Status", WS_POPUP, 1200, 56);
        bar = new CStatuBar(StatusServices{&router, nullptr});
        ASSERT_TRUE(bar->CreateBar(host));
        ASSERT_EQ(bar->SetBizContext(&main, nullptr, nullptr), 1);
        bar->MoveWindow(0, 0, 1200, 56, TRUE);
        bar->ShowWindow(SW_SHOW);
        ShowWindow(host, SW_SHOW);
        ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Quorvin Status"); }));
        news = bar->NewsBar();
        ASSERT_NE(news, nullptr);
    }
    void TearDown() override
    {
        xMove(1500, 900);
        if (bar && bar->m_hWnd)
            bar->DestroyWindow();
        DestroyWindow(host);
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        CStatuBar::clockSource = nullptr;
    }
    POINT OnScreen(POINT client) const
    {
        ClientToScreen(news->m_hWnd, &client);
        return client;
    }
    // Waits for `count` more scroll ticks.
    bool Ticks(int count)
    {
        const int target = news->Ticks() + count;
        return runUntil([&] { return news->Ticks() >= target; });
    }

    CRealTimeQuoteBase router;
    RecordingMainWnd main;
    HWND host = nullptr;
    CStatuBar* bar = nullptr;
    CScrollNewsBar* news = nullptr;
};

} // namespace

TEST_F(StatusOnScreen, NewsRestsUnderThePointerAndTurnsWithADrag)
{
    ASSERT_TRUE(Ticks(3));
    ASSERT_FALSE(news->Strip().Items().empty());
    const RECT item = news->Strip().Items()[1].rect;
    const POINT at = OnScreen(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    xMove(at.x, at.y);
    ASSERT_TRUE(runUntil([&] { return !news->ScrollEnabled(); }));
    const LONG rested = news->Strip().Items().front().rect.left;
    ASSERT_TRUE(Ticks(5));
    EXPECT_EQ(news->Strip().Items().front().rect.left, rested);
    expectScreenIsTheRender(bar->m_hWnd, "status_bar_paused");

    // Dragged 40 pixels to the right: the items follow and the ticker runs to the right.
    xButton(1, true);
    ASSERT_TRUE(runUntil([&] { return GetCapture() == news->m_hWnd; }));
    for (int dx = 10; dx <= 40; dx += 10)
        xMove(at.x + dx, at.y);
    ASSERT_TRUE(runUntil([&] { return news->Strip().Direction() == SCROLL_RIGHT; }));
    xButton(1, false);
    xMove(at.x, at.y + 200); // off the bar
    ASSERT_TRUE(runUntil([&] { return news->ScrollEnabled(); }));
    const LONG before = news->Strip().Items().front().rect.left;
    ASSERT_TRUE(Ticks(5));
    EXPECT_GT(news->Strip().Items().front().rect.left, before);
    // Back to the left, so the stored direction stays the shipped one (pressed elsewhere than
    // the first press, so the two presses make no double click).
    const int x = at.x + 120;
    xMove(x, at.y);
    xButton(1, true);
    ASSERT_TRUE(runUntil([&] { return GetCapture() == news->m_hWnd; }));
    for (int dx = 5; dx <= 20; dx += 5)
        xMove(x - dx, at.y);
    EXPECT_TRUE(runUntil([&] { return news->Strip().Direction() == SCROLL_LEFT; }));
    xButton(1, false);
}
